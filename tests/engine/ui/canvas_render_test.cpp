#include <cmath>

#include "engine/render/particles.h"
#include "engine/render/recording_renderer.h"
#include "engine/render/render_system.h"
#include "engine/ui/ttf_font.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class CanvasRenderTest : public UITest {
protected:
    static std::shared_ptr<const Sprite> MakeSprite(int w, int h, SpriteBorder border = {}) {
        auto tex = Texture::Create(w, h, std::vector<std::uint8_t>(static_cast<size_t>(w * h * 4), 255), "t");
        return Sprite::Create(tex, Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.5f, 0.5f},
                              100, border);
    }
    static std::vector<DrawQuad> QuadsOf(const DrawList& list, const GameObject* go) {
        std::vector<DrawQuad> out;
        for (const DrawQuad& q : list.quads)
            if (q.sourceId == go->GetInstanceID()) out.push_back(q);
        return out;
    }
    // Screen area of a quad drawn as triangles (0,1,2) and (0,2,3).
    static float Area(const DrawQuad& q) {
        auto tri = [](Vector2 a, Vector2 b, Vector2 c) {
            return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        };
        return tri(q.corners[0], q.corners[1], q.corners[2]) + tri(q.corners[0], q.corners[2], q.corners[3]);
    }
};

TEST_F(CanvasRenderTest, CanvasesBySortOrderThenHierarchyOrder) {
    RectTransform* top = MakeCanvas(2, "top");
    RectTransform* bottom = MakeCanvas(1, "bottom");
    Image* a = MakeImage(top, "a", {0, 0, 10, 10});
    Image* b = MakeImage(bottom, "b", {0, 0, 10, 10});
    Image* c = MakeImage(bottom, "c", {0, 0, 10, 10});
    Image* child = MakeImage(b->rectTransform(), "b.child", {0, 0, 5, 5});
    const DrawList list = EmitFrame();
    std::vector<std::int64_t> order;
    for (const DrawQuad& q : list.quads) order.push_back(q.sourceId);
    EXPECT_EQ(order, (std::vector<std::int64_t>{
                         b->gameObject()->GetInstanceID(), child->gameObject()->GetInstanceID(),
                         c->gameObject()->GetInstanceID(), a->gameObject()->GetInstanceID()}));
    // Screen pixels, y down: a 10 x 10 image at the bottom-left corner.
    const DrawQuad& q = list.quads.front();
    EXPECT_EQ(q.corners[0], (Vector2{0, 590}));
    EXPECT_EQ(q.corners[2], (Vector2{10, 600}));
}

TEST_F(CanvasRenderTest, TheFrameDrawsTheCanvasesThroughTheRenderSystem) {
    auto recorder = std::make_shared<RecordingRenderer>();
    RenderSystem::SetBackend(recorder);
    Image* image = MakeImage(MakeCanvas(), "image", {0, 0, 10, 10});
    Frame();
    EXPECT_EQ(recorder->SourceOrder(), (std::vector<std::int64_t>{image->gameObject()->GetInstanceID()}));
    RenderSystem::SetBackend(nullptr);
}

TEST_F(CanvasRenderTest, MaskClipsAndCullsRowsOutsideIt) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* view = MakeRect(canvas, "view", {100, 100, 200, 100});
    view->gameObject()->AddComponent<Image>();
    auto* mask = view->gameObject()->AddComponent<Mask>();
    std::vector<Image*> rows;
    for (int i = 0; i < 5; ++i)  // rows 60 tall stacked upwards from 60 below the view's bottom
        rows.push_back(
            MakeImage(view, "row" + std::to_string(i), {0, -60 + 60.0f * static_cast<float>(i), 200, 60}));
    const DrawList list = EmitFrame();
    for (int i : {0, 3, 4})
        EXPECT_TRUE(QuadsOf(list, rows[static_cast<size_t>(i)]->gameObject()).empty()) << i;
    for (int i : {1, 2}) {
        auto quads = QuadsOf(list, rows[static_cast<size_t>(i)]->gameObject());
        ASSERT_EQ(quads.size(), 1u);
        ASSERT_TRUE(quads[0].clip.has_value());
        EXPECT_EQ(*quads[0].clip, (Rect{100, 400, 200, 100}));  // y down
    }
    ASSERT_EQ(QuadsOf(list, view->gameObject()).size(), 1u);
    EXPECT_FALSE(QuadsOf(list, view->gameObject())[0].clip.has_value());  // the mask is not cut by itself
    mask->showMaskGraphic = false;
    EXPECT_EQ(QuadsOf(EmitFrame(), view->gameObject()).size(), 0u);
}

// A particle system meant for a canvas draws in the canvas's hierarchy order, at its emitter's
// screen point, scaled by the canvas and its own scale, faded by groups and cut by masks.
TEST_F(CanvasRenderTest, CanvasParticlesDrawInHierarchyOrderAtTheEmitter) {
    RectTransform* canvas = MakeCanvas();
    canvas->gameObject()->GetComponent<Canvas>()->SetScaleFactor(2);
    Image* back = MakeImage(canvas, "back", {0, 0, 10, 10});
    RectTransform* holder = MakeRect(canvas, "holder", {100, 50, 20, 20});
    holder->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    holder->gameObject()->AddComponent<Mask>();
    RectTransform* emitter = MakeRect(holder, "emitter", {10, 10, 0, 0});
    emitter->SetLocalScale({1.5f, 1.5f, 1});
    auto* sparks = emitter->gameObject()->AddComponent<ParticleSystem>();
    sparks->settings.drawOnCanvas = true;
    sparks->settings.emissionRate = 0;
    sparks->settings.startSpeed = 0;
    sparks->settings.startSize = 4;
    sparks->settings.endSize = 4;
    sparks->settings.startColor = {1, 1, 1, 1};
    sparks->settings.endColor = {1, 1, 1, 1};
    sparks->Stop(true);
    sparks->Emit(1);
    Image* front = MakeImage(canvas, "front", {0, 0, 10, 10});

    const DrawList list = EmitFrame();
    std::vector<std::int64_t> order;
    for (const DrawQuad& q : list.quads)
        if (order.empty() || order.back() != q.sourceId) order.push_back(q.sourceId);
    EXPECT_EQ(order, (std::vector<std::int64_t>{back->gameObject()->GetInstanceID(),
                                                emitter->gameObject()->GetInstanceID(),
                                                front->gameObject()->GetInstanceID()}));
    auto quads = QuadsOf(list, emitter->gameObject());
    ASSERT_EQ(quads.size(), 1u);
    // The emitter stands at canvas (110, 60), screen (220, 120) with y up; 4 units at 2 x 1.5
    // pixels a unit are 12 pixels.
    const Vector3 at = emitter->transform()->position();
    EXPECT_FLOAT_EQ(at.x, 220);
    EXPECT_FLOAT_EQ(at.y, 120);
    EXPECT_EQ(quads[0].corners[0], (Vector2{214, 600 - 120 - 6}));
    EXPECT_EQ(quads[0].corners[2], (Vector2{226, 600 - 120 + 6}));
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.5f);
    ASSERT_TRUE(quads[0].clip.has_value());
    EXPECT_EQ(*quads[0].clip, (Rect{200, 600 - 140, 40, 40}));

    // Nothing is drawn by the world or by a canvas once the system is switched off.
    sparks->SetEnabled(false);
    EXPECT_TRUE(QuadsOf(EmitFrame(), emitter->gameObject()).empty());
}

TEST_F(CanvasRenderTest, ColourIsGraphicTimesRendererTimesGroups) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* panel = MakeRect(canvas, "panel", {0, 0, 100, 100});
    panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* inner = MakeRect(panel, "inner", {0, 0, 50, 50});
    inner->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* image = MakeImage(inner, "image", {0, 0, 10, 10});
    image->SetColor({1, 0.5f, 1, 0.8f});
    image->canvasRenderer()->SetColor({0.5f, 1, 1, 0.5f});
    image->SetMaterial(Material::Grayscale());
    auto quads = QuadsOf(EmitFrame(), image->gameObject());
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(quads[0].color.g, 0.5f);
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.8f * 0.5f * 0.25f);
    EXPECT_EQ(quads[0].material, DrawMaterial::Grayscale);
    inner->gameObject()->GetComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(QuadsOf(EmitFrame(), image->gameObject())[0].color.a, 0.8f * 0.5f * 0.5f);
    image->canvasRenderer()->SetAlpha(0);
    EXPECT_TRUE(QuadsOf(EmitFrame(), image->gameObject()).empty());
}

TEST_F(CanvasRenderTest, SlicedImageKeepsItsBorders) {
    RectTransform* canvas = MakeCanvas();
    Image* image = MakeImage(canvas, "panel", {0, 0, 200, 100});
    image->SetSprite(MakeSprite(40, 40, {10, 10, 10, 10}));  // 100 pixels per unit: 1 px is 1 unit
    image->SetType(Image::Type::Sliced);
    auto quads = QuadsOf(EmitFrame(), image->gameObject());
    ASSERT_EQ(quads.size(), 9u);
    float area = 0;
    for (const DrawQuad& q : quads) area += Area(q);
    EXPECT_FLOAT_EQ(area, 200 * 100);
    // The first quad is the bottom-left corner: 10 x 10 on screen, the texture's bottom-left 10 x 10.
    const DrawQuad& corner = quads[0];
    EXPECT_EQ(corner.corners[3], (Vector2{0, 600}));
    EXPECT_EQ(corner.corners[1], (Vector2{10, 590}));
    EXPECT_NEAR(corner.uv.x, 0, 1e-6);
    EXPECT_NEAR(corner.uv.y, 0.75f, 1e-6);
    EXPECT_NEAR(corner.uv.width, 0.25f, 1e-6);
    EXPECT_NEAR(corner.uv.height, 0.25f, 1e-6);
    image->SetFillCenter(false);
    EXPECT_EQ(QuadsOf(EmitFrame(), image->gameObject()).size(), 8u);
}

TEST_F(CanvasRenderTest, FilledImagesCoverTheirFraction) {
    // Radial fills cut by angle, so the covered share of a rectangle follows its geometry.
    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float share;
    };
    const std::vector<Case> cases = {
        {Image::FillMethod::Horizontal, 0, true, 0.3f, 0.3f},
        {Image::FillMethod::Vertical, 1, true, 0.6f, 0.6f},
        {Image::FillMethod::Radial360, 0, true, 0.25f, 0.25f},  // bottom to left: the lower-left quarter
        {Image::FillMethod::Radial360, 2, false, 0.75f, 0.75f},
        {Image::FillMethod::Radial360, 0, true, 0.125f,
         0.075f},  // 45 degrees: a 60 x 60 triangle of 200 x 120
        {Image::FillMethod::Radial180, 1, true, 0.5f, 0.5f},
        {Image::FillMethod::Radial90, 3, false, 0.5f, 0.3f},  // from the lower-right corner up to 45 degrees
        {Image::FillMethod::Radial360, 0, true, 0, 0},
        {Image::FillMethod::Radial360, 0, true, 1, 1},
    };
    RectTransform* canvas = MakeCanvas();
    Image* image = MakeImage(canvas, "fill", {100, 100, 200, 120});
    image->SetSprite(MakeSprite(20, 12));
    image->SetType(Image::Type::Filled);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount);
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillClockwise(c.clockwise);
        image->SetFillAmount(c.amount);
        float area = 0;
        for (const DrawQuad& q : QuadsOf(EmitFrame(), image->gameObject())) area += Area(q);
        EXPECT_NEAR(area, 200 * 120 * c.share, 1.0);
    }
    // A tenth of a clockwise circle from the bottom ends on the bottom edge, left of the centre,
    // with its texture coordinate in step.
    image->SetFillMethod(Image::FillMethod::Radial360);
    image->SetFillOrigin(0);
    image->SetFillClockwise(true);
    image->SetFillAmount(0.1f);
    auto quads = QuadsOf(EmitFrame(), image->gameObject());
    ASSERT_EQ(quads.size(), 1u);
    ASSERT_TRUE(quads[0].cornerUv.has_value());
    const Vector2 edge = quads[0].corners[2];  // centre, start point, end point
    EXPECT_NEAR(edge.y, 500, 1e-3);
    EXPECT_LT(edge.x, 200);
    EXPECT_NEAR((*quads[0].cornerUv)[2].x, (edge.x - 100) / 200, 1e-4);
}

// Lifts every vertex by its x (a stand-in for text bending).
class Lift final : public BaseMeshEffect {
public:
    void ModifyMesh(VertexHelper& vh) override {
        for (UIQuad& q : vh.quads())
            for (UIVertex& v : q.v) v.position.y += v.position.x * 0.1f;
    }
};

TEST_F(CanvasRenderTest, TextRunsGlyphQuadsAndMeshEffects) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(canvas, "label", {0, 0, 60, 25});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->SetFontSize(20);
    text->SetText("<color=red>ab</color> cd ef");  // "ab cd" fits 60; "ef" wraps and is cut by the height
    DrawList list = EmitFrame();
    ASSERT_EQ(list.texts.size(), 1u);
    EXPECT_EQ(list.texts[0].text, "ab cd");
    EXPECT_EQ(list.texts[0].size, 20);
    EXPECT_EQ(list.texts[0].font, "fixed");
    // The fixed font draws nothing: no glyph quads reach the list.
    EXPECT_TRUE(QuadsOf(list, rt->gameObject()).empty());
    const TextGenerator& gen = text->cachedTextGenerator();
    ASSERT_EQ(gen.characterCount(), 5);
    EXPECT_EQ(gen.characters()[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(gen.characters()[3].color, Color::White());

    // Mesh effects see the glyph quads; the outline adds four copies under each.
    auto* outline = rt->gameObject()->AddComponent<Outline>();
    EXPECT_EQ(text->mesh().quadCount(), 4u * 5);
    outline->SetEnabled(false);
    rt->gameObject()->AddComponent<Lift>();
    const VertexHelper& lifted = text->mesh();
    ASSERT_EQ(lifted.quadCount(), 4u);
    EXPECT_FLOAT_EQ(lifted.quads()[1].v[0].position.y - lifted.quads()[0].v[0].position.y, 1.0f);
}

TEST_F(CanvasRenderTest, TrueTypeTextDrawsFromAnAtlas) {
    auto font = TtfFont::Open(Fonts::DEFAULT_FONT_PATH);
    if (!font) GTEST_SKIP() << "no " << Fonts::DEFAULT_FONT_PATH;
    RectTransform* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(canvas, "label", {0, 0, 300, 40});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->SetFont(font);
    text->SetFontSize(24);
    text->SetText("Hi you");
    const DrawList first = EmitFrame();
    auto glyphs = QuadsOf(first, rt->gameObject());
    ASSERT_EQ(glyphs.size(), 5u);  // the space has no image
    ASSERT_TRUE(glyphs[0].texture);
    EXPECT_EQ(glyphs[0].texture, glyphs[4].texture);  // one atlas page
    EXPECT_LT(glyphs[0].corners[0].x, glyphs[1].corners[0].x);
    // Glyphs are rasterised once: the next frame draws from the same published page.
    EXPECT_EQ(QuadsOf(EmitFrame(), rt->gameObject())[0].texture, glyphs[0].texture);
    EXPECT_EQ(first.texts.at(0).font, "DejaVuSans");
}

}  // namespace
