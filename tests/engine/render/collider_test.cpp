#include "engine/render/collider.h"
#include "render_fixture.h"

using namespace engine;

namespace {

class ColliderTest : public RenderTest {
protected:
    // A box at the origin on an object with (or without) a sprite renderer.
    static BoxCollider2D* Box(const std::string& name, const char* layer, int order, bool withRenderer = true,
                              Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->tag = name;
        if (withRenderer) {
            auto* r = go->AddComponent<SpriteRenderer>();
            r->SetSortingLayerName(layer);
            r->SetSortingOrder(order);
        }
        auto* box = go->AddComponent<BoxCollider2D>();
        box->SetSize({4, 4});
        return box;
    }
};

TEST_F(ColliderTest, TopmostDrawnColliderWinsAPointQuery) {
    Box("bare", "", 0, false);
    Box("high", "Default", 10);
    BoxCollider2D* sky = Box("sky", "Sky", -50);
    BoxCollider2D* low = Box("low", "Default", 3);
    GameObject* parent = Box("parent", "Default", 20)->gameObject();
    parent->GetComponent<BoxCollider2D>()->SetEnabled(false);
    BoxCollider2D* handle =
        Box("handle", "", 0, false, parent->transform());  // ranks by its parent's renderer
    Box("bare2", "", 0, false);
    // Two colliders sharing one renderer: the later-made is on top.
    auto* lowSecond = low->gameObject()->AddComponent<BoxCollider2D>();
    lowSecond->SetSize({4, 4});

    std::vector<std::string> order;
    for (Collider2D* c : Physics2D::OverlapPointAll({1, 1})) order.push_back(c->gameObject()->name);
    EXPECT_EQ(order, (std::vector<std::string>{"sky", "handle", "high", "low", "low", "bare2", "bare"}));
    EXPECT_EQ(Physics2D::OverlapPointAll({1, 1})[3], lowSecond);

    RaycastHit2D hit = Physics2D::OverlapPoint({1, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.colliderPtr(), sky);
    EXPECT_EQ(hit.gameObject(), sky->gameObject());
    EXPECT_EQ(hit.tag(), "sky");

    // A renderer that is not drawing still ranks its object (a skeleton may draw instead).
    sky->GetComponent<SpriteRenderer>()->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({1, 1}).colliderPtr(), sky);
    // A disabled collider takes no taps.
    sky->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({1, 1}).colliderPtr(), handle);

    const RaycastHit2D miss = Physics2D::OverlapPoint({50, 50});
    EXPECT_FALSE(miss);
    EXPECT_EQ(miss.gameObject(), nullptr);
    EXPECT_EQ(miss.tag(), "");
}

TEST_F(ColliderTest, ShapesFollowOffsetAndTransform) {
    GameObject* go = GameObject::Create("box");
    go->transform()->SetPosition({10, 0, 0});
    go->transform()->SetLocalScale({2, 2, 1});
    go->transform()->SetLocalEulerAngles({0, 0, 90});
    auto* box = go->AddComponent<BoxCollider2D>();
    box->SetSize({2, 1});
    box->SetOffset({1, 0});  // local x 0..2, y -0.5..0.5; in the world x 9..11, y 0..4
    const Bounds b = box->bounds();
    EXPECT_NEAR(b.min().x, 9, 1e-4);
    EXPECT_NEAR(b.min().y, 0, 1e-4);
    EXPECT_NEAR(b.max().x, 11, 1e-4);
    EXPECT_NEAR(b.max().y, 4, 1e-4);

    auto* tri = GameObject::Create("tri")->AddComponent<PolygonCollider2D>();
    tri->SetPoints({{0, 0}, {0, 2}, {2, 0}});  // clockwise works as well
    struct Case {
        const Collider2D* collider;
        Vector2 point;
        bool inside;
    };
    const Case cases[] = {
        {box, {10, 3.9f}, true},
        {box, {10, -0.1f}, false},
        {box, {11.5f, 2}, false},
        {box, {9, 2}, true},
        {tri, {0.5f, 0.5f}, true},
        {tri, {1.5f, 1.5f}, false},
        {tri, {1, 1}, true},
        {tri, {-0.1f, 1}, false},
        // The corners and sides of the polygon's box: points on its outline count as inside.
        {tri, {0, 2}, true},
        {tri, {2, 0}, true},
        {tri, {0, 1}, true},
        {tri, {0, 2.01f}, false},
        {tri, {2.01f, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.collider->OverlapPoint(c.point), c.inside)
            << c.collider->gameObject()->name << " (" << c.point.x << ", " << c.point.y << ")";
}

TEST_F(ColliderTest, PolygonTakesTheOpaqueOutlineOfTheSprite) {
    // 10x10 pixels, opaque where x <= y (rows from the top): the lower-left half, 1 by 1 unit.
    std::vector<std::uint8_t> px(10 * 10 * 4, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x <= y; ++x) px[static_cast<size_t>(y * 10 + x) * 4 + 3] = 255;
    auto sprite = Sprite::Create(Texture::Create(10, 10, px), {0.5f, 0.5f}, 10);
    auto* renderer = MakeSprite("tree", sprite, {5, 0});
    auto* poly = renderer->gameObject()->AddComponent<PolygonCollider2D>();
    EXPECT_FALSE(poly->points().empty());
    EXPECT_TRUE(poly->OverlapPoint({5 - 0.3f, -0.3f}));    // opaque corner
    EXPECT_FALSE(poly->OverlapPoint({5 + 0.35f, 0.25f}));  // transparent corner
    EXPECT_TRUE(Physics2D::OverlapPoint({5 - 0.3f, -0.3f}));
    EXPECT_NEAR(poly->bounds().size().x, 1, 1e-4);

    // A collider rebuilt after the sprite changed takes the new outline; an invisible sprite
    // has none.
    renderer->SetSprite(
        Sprite::Create(Texture::Create(10, 10, std::vector<std::uint8_t>(400, 0)), {0.5f, 0.5f}, 10));
    Destroy(poly);
    auto* rebuilt = renderer->gameObject()->AddComponent<PolygonCollider2D>();
    Frame();
    EXPECT_TRUE(rebuilt->points().empty());
    EXPECT_FALSE(Physics2D::OverlapPoint({5 - 0.3f, -0.3f}));
}

TEST_F(ColliderTest, AnOutlineTakenWhenFirstNeededAnswersAsOneTakenAtOnce) {
    std::vector<std::uint8_t> px(10 * 10 * 4, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x <= y; ++x) px[static_cast<size_t>(y * 10 + x) * 4 + 3] = 255;
    const auto sprite = Sprite::Create(Texture::Create(10, 10, px), {0.5f, 0.5f}, 10);
    const auto make = [](const char* name) {
        return GameObject::Create(name)->AddComponent<PolygonCollider2D>();
    };
    PolygonCollider2D* atOnce = make("at once");
    atOnce->SetShapeFromSprite(sprite.get());
    PolygonCollider2D* later = make("later");
    later->SetShapeFromSprite(sprite);
    // A copy made before anything asked takes the same outline; points set afterwards replace it.
    auto* copy = Instantiate(*later->gameObject(), nullptr)->GetComponent<PolygonCollider2D>();
    PolygonCollider2D* replaced = make("replaced");
    replaced->SetShapeFromSprite(sprite);
    const std::vector<Vector2> square{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    replaced->SetPoints(square);

    const Vector2 probes[] = {{-0.3f, -0.3f}, {0.35f, 0.25f}, {0.45f, -0.45f}, {2, 2}};
    for (const Vector2 p : probes) {
        EXPECT_EQ(later->OverlapPoint(p), atOnce->OverlapPoint(p)) << p.x << ", " << p.y;
        EXPECT_EQ(copy->OverlapPoint(p), atOnce->OverlapPoint(p)) << p.x << ", " << p.y;
    }
    EXPECT_EQ(later->points(), atOnce->points());
    EXPECT_EQ(copy->points(), atOnce->points());
    EXPECT_NEAR(later->bounds().size().x, atOnce->bounds().size().x, 1e-6);
    EXPECT_EQ(replaced->points(), square);
    EXPECT_TRUE(replaced->OverlapPoint({0.9f, 0.9f}));
}

}  // namespace
