// Templates name every engine component the map objects and windows are made of, with their
// fields, as each engine area registers them.
#include "assets_fixture.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "engine/assets/anim_assets.h"
#include "engine/assets/render_assets.h"
#include "engine/assets/template.h"
#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/png.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/bindings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;

// Checks that the component types and fields written in a template's JSON arrive in the live
// objects. SetUp registers the engine's types and writes the picture, skeleton and clips that the
// templates refer to by path; each test then parses a template, instantiates it and reads the
// components back through their own getters. The first two tests compare with literal values,
// while the last compares with a second tree built by calling the setters. Each test ends by
// requiring that no warning was collected, so a complaint logged along the way fails it even when
// the values are right.
class EngineTemplateTypesTest : public farm_test::AssetsTest {
protected:
    // The base set-up runs first because the rest builds on its folder and resource files. A fatal
    // failure in here, such as the picture not being saved, keeps the test body from running at
    // all.
    void SetUp() override {
        AssetsTest::SetUp();
        RegisterEngineTemplateTypes();
        // The templates name layers from this list (Default, Shadows and Sky), so a layer renamed
        // here has to be renamed in their JSON and in the expected values too.
        SortingLayer::SetNames({"Background", "DecorationTile", "Shadows", "Default", "Sky"});
        // A 4 x 4 picture with an opaque left half, and a skeleton with two animations.
        std::vector<std::uint8_t> rgba(4 * 4 * 4, 0);
        // Four bytes to a pixel, row by row, with alpha as the fourth: x = 1, y = 2 gives (2 * 4 +
        // 1) * 4 + 3 = 39. Only alpha is written, so columns 0 and 1 are opaque black and columns
        // 2 and 3 stay fully transparent.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 2; ++x) rgba[static_cast<size_t>((y * 4 + x) * 4 + 3)] = 255;
        const auto scratch = m_Dir.path() / "scratch.png";
        ASSERT_TRUE(SavePng(scratch, rgba, 4, 4));
        // A PNG is binary, so this copy relies on ReadText and WriteText passing the bytes through
        // unchanged. Templates then name the picture without its extension, as Images/half.
        farm_test::WriteText(ResourceFile("Images/half.png"), farm_test::ReadText(scratch));
        // The map object test starts "eat", the second entry, so simply taking the first animation
        // would not satisfy it.
        farm_test::WriteText(ResourceFile("Skeletons/cow_SkeletonData.json"),
                             R"({"animations": {"idle": {"duration": 2}, "eat": {"duration": 1}}})");
        // The clip files hold a length and no name. The names "idle" and "hover" that the test
        // looks for can therefore only come from the resource paths.
        farm_test::WriteText(ResourceFile("Animations/cow/idle.anim"), R"({"length": 2})");
        farm_test::WriteText(ResourceFile("Animations/cow/hover.anim"), R"({"length": 1})");
    }
};

// Puts each group of components on its own child, so that two renderers or two colliders never
// compete for one object. Object itself carries the case that depends on a neighbour: a collider
// without points beside a sprite.
TEST_F(EngineTemplateTypesTest, AMapObjectTemplateSetsEveryWorldComponent) {
    auto t = Template::Parse(R"({"name": "animal", "children": [{"name": "Object", "tag": "Animal",
      "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "Images/half", "sortingLayerName": "Default"}},
        {"type": "PolygonCollider2D"},
        {"type": "Animator", "fields": {"speed": 0.5}},
        {"type": "Animation", "fields": {"playAutomatically": false, "wrapMode": 2,
                                         "clips": ["Animations/cow/idle", "Animations/cow/hover"]}}],
      "children": [
        {"name": "shadow", "components": [
          {"type": "SpriteRenderer", "fields": {"sortingLayerName": "Shadows", "sortingOrder": -1}},
          {"type": "BoxCollider2D", "fields": {"size": [2, 1]}}]},
        {"name": "area", "components": [
          {"type": "PolygonCollider2D", "fields": {"points": [[0, 0], [1, 0], [0, 1]], "offset": [1, 2]}}]},
        {"name": "skeleton", "components": [
          {"type": "SkeletonAnimation", "fields": {"skeletonData": "Skeletons/cow_SkeletonData",
            "startingAnimation": "eat", "startingLoop": true, "timeScale": 2}},
          {"type": "MeshRenderer", "fields": {"sortingOrder": 4, "color": [1, 0, 0, 1]}}]},
        {"name": "fertilized", "components": [
          {"type": "ParticleSystem", "fields": {"duration": 2, "looping": true, "playOnAwake": false,
            "startColor": "#FF000080", "gravity": [0, -1], "maxParticles": 7, "sprite": "Images/half",
            "sortingLayerName": "Sky", "sortingOrder": 12}}]},
        {"name": "camera", "components": [
          {"type": "Camera", "fields": {"orthographicSize": 9, "backgroundColor": [0, 0, 1]}}]}]}]})");
    ASSERT_TRUE(t);
    GameObject* root = t->Instantiate();
    // The lookups further down start from this child and not from the template's root, hence
    // "shadow" and not "Object/shadow".
    Transform* object = root->transform()->Find("Object");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->gameObject()->tag, "Animal");

    // The collider without points took the outline of its object's sprite: the opaque half.
    auto* outline = object->GetComponent<PolygonCollider2D>();
    ASSERT_TRUE(outline);
    // Fatal, because an outline without points might have bounds of no width and so pass the width
    // check below for the wrong reason.
    ASSERT_FALSE(outline->points().empty());
    // At 100 pixels to the unit the two opaque columns are 0.02 wide and the whole picture 0.04,
    // so the limit leaves room for rounding but not for an outline around the full picture.
    EXPECT_LE(outline->bounds().max().x - outline->bounds().min().x, 0.021f);
    EXPECT_FLOAT_EQ(object->GetComponent<Animator>()->speed, 0.5f);
    EXPECT_FALSE(object->GetComponent<Animation>()->playAutomatically);
    // Enum fields are given as numbers in the data: 2 stands for Loop here.
    EXPECT_EQ(object->GetComponent<Animation>()->wrapMode, WrapMode::Loop);
    EXPECT_EQ(object->GetComponent<Animation>()->GetClipCount(), 2);
    // States are found by the clip's short name, although the data lists clips by their full path.
    EXPECT_TRUE(object->GetComponent<Animation>()->GetState("hover"));
    EXPECT_EQ(object->GetComponent<Animation>()->clip()->name, "idle");  // the first is the default

    auto* shadow = object->Find("shadow")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(shadow->sortingLayerName(), "Shadows");
    EXPECT_EQ(shadow->sortingOrder(), -1);
    EXPECT_EQ(object->Find("shadow")->GetComponent<BoxCollider2D>()->size(), Vector2(2, 1));
    auto* area = object->Find("area")->GetComponent<PolygonCollider2D>();
    // This object has no sprite, so its three points can only come from the data. The offset is
    // kept beside them and read back separately.
    EXPECT_EQ(area->points().size(), 3u);
    EXPECT_EQ(area->offset(), Vector2(1, 2));

    auto* skeleton = object->Find("skeleton")->GetComponent<SkeletonAnimation>();
    ASSERT_TRUE(skeleton && skeleton->valid());
    // The starting animation plays on track 0. The check is fatal because the lines below
    // dereference the entry.
    ASSERT_TRUE(skeleton->GetCurrent(0));
    EXPECT_EQ(skeleton->GetCurrent(0)->animationName(), "eat");
    EXPECT_TRUE(skeleton->GetCurrent(0)->loop);
    EXPECT_FLOAT_EQ(skeleton->timeScale, 2);
    auto* mesh = object->Find("skeleton")->GetComponent<MeshRenderer>();
    EXPECT_EQ(mesh->sortingOrder(), 4);
    // The renderer's "color" field is read back as the material's "_Color" property.
    EXPECT_EQ(mesh->GetMaterialColor("_Color"), Color(1, 0, 0, 1));

    auto* particles = object->Find("fertilized")->GetComponent<ParticleSystem>();
    ASSERT_TRUE(particles);
    EXPECT_FLOAT_EQ(particles->settings.duration, 2);
    EXPECT_TRUE(particles->settings.looping);
    EXPECT_FALSE(particles->isPlaying());  // not played on awake
    // The colour is given as hex text with alpha last: 80 in "#FF000080" is 128, and 128 / 255 is
    // about 0.502. The comparison allows for rounding in the conversion.
    EXPECT_NEAR(particles->settings.startColor.a, 128 / 255.0f, 1e-3);
    EXPECT_EQ(particles->settings.gravity, Vector2(0, -1));
    EXPECT_EQ(particles->settings.maxParticles, 7);
    // Loads the path a second time and expects a result equal to the sprite the particles hold, so
    // it depends on repeated loads of one path agreeing.
    EXPECT_EQ(particles->settings.sprite, Resources::Load<Sprite>("Images/half"));
    EXPECT_EQ(particles->sortingLayerName(), "Sky");
    EXPECT_EQ(particles->sortingOrder(), 12);

    auto* camera = object->Find("camera")->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 9);
    // The data gives three numbers for the colour; the alpha left out becomes 1.
    EXPECT_EQ(camera->backgroundColor(), Color(0, 0, 1, 1));
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(m_Warnings.empty()) << m_Warnings.front();
}

// References between components are written as paths from the template's root, even when the
// target is a child of the object that refers to it: the input field on Name says "Name/Label",
// and "Name" for the image beside it. The targets also stand later in the data than the components
// naming them, so they can be resolved only once those objects exist.
TEST_F(EngineTemplateTypesTest, AWindowTemplateSetsTheToolkitsLayoutAndInputComponents) {
    auto t = Template::Parse(R"({"name": "window", "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "fields": {"sortingOrder": 3, "scaleMode": 1, "referenceResolution": [1280, 720],
                                      "matchWidthOrHeight": 1}}],
      "children": [
        {"name": "List", "components": [{"type": "RectTransform"},
          {"type": "VerticalLayoutGroup", "fields": {"spacing": 4, "padding": {"left": 2, "top": 3},
                                                     "childAlignment": 4, "childControlHeight": false}},
          {"type": "ContentSizeFitter", "fields": {"verticalFit": 2}}],
         "children": [{"name": "Row", "components": [{"type": "RectTransform"},
          {"type": "LayoutElement", "fields": {"preferredHeight": 40, "flexibleWidth": 1, "ignoreLayout": true,
                                               "layoutPriority": 2}}]}]},
        {"name": "Grid", "components": [{"type": "RectTransform"},
          {"type": "GridLayoutGroup", "fields": {"cellSize": [64, 32], "spacing": [2, 2], "constraint": 1,
                                                 "constraintCount": 3, "startCorner": 1, "padding": [1, 2, 3, 4]}}]},
        {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "InputField", "fields": {"textComponent": "Name/Label", "placeholder": "Name/Hint",
                                            "characterLimit": 12, "text": "Jane", "targetGraphic": "Name"}}],
         "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                      {"name": "Hint", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "Amount", "components": [{"type": "RectTransform"},
          {"type": "Slider", "fields": {"value": 7, "minValue": 1, "maxValue": 10, "wholeNumbers": true,
                                        "direction": 2, "fillRect": "Amount/Fill"}}],
         "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]})");
    ASSERT_TRUE(t);
    GameObject* root = t->Instantiate();
    auto* canvas = root->GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->sortingOrder, 3);
    // Given as 1 in the data.
    EXPECT_EQ(canvas->scaleMode, Canvas::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(canvas->referenceResolution, Vector2(1280, 720));

    Transform* list = root->transform()->Find("List");
    auto* vertical = list->GetComponent<VerticalLayoutGroup>();
    ASSERT_TRUE(vertical);
    EXPECT_FLOAT_EQ(vertical->spacing, 4);
    // Padding by side name: left is the first number and top the third, and the sides not named
    // are 0. The grid below gives its padding as a plain list in the order of RectOffset's own
    // members.
    EXPECT_EQ(vertical->padding, (RectOffset{2, 0, 3, 0}));
    EXPECT_EQ(vertical->childAlignment, TextAnchor::MiddleCenter);
    EXPECT_FALSE(vertical->childControlHeight);
    // Given as 2 in the data.
    EXPECT_EQ(list->GetComponent<ContentSizeFitter>()->verticalFit,
              ContentSizeFitter::FitMode::PreferredSize);
    auto* row = list->Find("Row")->GetComponent<LayoutElement>();
    EXPECT_FLOAT_EQ(row->preferredHeight(), 40);
    EXPECT_FLOAT_EQ(row->flexibleWidth(), 1);
    EXPECT_FLOAT_EQ(row->minWidth(), -1);  // left out: states nothing
    EXPECT_TRUE(row->ignoreLayout());
    EXPECT_EQ(row->layoutPriority(), 2);

    auto* grid = root->transform()->Find("Grid")->GetComponent<GridLayoutGroup>();
    EXPECT_EQ(grid->cellSize, Vector2(64, 32));
    // The grid's constraint and startCorner are both 1 in the data, yet each is read in its own
    // enum: a fixed column count here, the upper right corner below.
    EXPECT_EQ(grid->constraint, GridLayoutGroup::Constraint::FixedColumnCount);
    EXPECT_EQ(grid->constraintCount, 3);
    EXPECT_EQ(grid->startCorner, GridLayoutGroup::Corner::UpperRight);
    EXPECT_EQ(grid->padding, (RectOffset{1, 2, 3, 4}));

    Transform* name = root->transform()->Find("Name");
    auto* input = name->GetComponent<InputField>();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->textComponent(), name->Find("Label")->GetComponent<Text>());
    EXPECT_EQ(input->placeholder(), name->Find("Hint")->GetComponent<Text>());
    // "Jane" has 4 characters, so the limit of 12 does not cut the text checked next.
    EXPECT_EQ(input->characterLimit(), 12);
    EXPECT_EQ(input->text(), "Jane");
    EXPECT_EQ(input->textComponent()->text(), "Jane");  // the label shows it once it is known
    EXPECT_EQ(input->targetGraphic(), name->GetComponent<Image>());

    // The value is set once the range stands, although the data gives it first.
    Transform* amount = root->transform()->Find("Amount");
    auto* slider = amount->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->minValue(), 1);
    EXPECT_FLOAT_EQ(slider->maxValue(), 10);
    EXPECT_FLOAT_EQ(slider->value(), 7);
    // Given as 2 in the data.
    EXPECT_EQ(slider->direction(), Slider::Direction::BottomToTop);
    EXPECT_EQ(slider->fillRect(), amount->Find("Fill")->GetComponent<RectTransform>());
    EXPECT_TRUE(m_Warnings.empty()) << m_Warnings.front();
}

// A template's rectangles end laid out as the setters of their fields, called one by one on a
// tree built by hand in the same order, lay them out: the Transforms' local positions as written
// (read before anything lays them out again), the rectangles, their world bounds, and a position
// written straight to a Transform afterwards taken as the new anchored position. The data gives
// fields in an unusual order, a Transform position that a rectangle overrides, a rectangle with
// one field only, and a fill whose anchors its slider sets once the tree stands, after the fill's
// own fields.
TEST_F(EngineTemplateTypesTest, ATemplatesRectanglesAreLaidOutAsTheirSettersLayThemOneByOne) {
    // Field order matters here: the setter calls further down repeat it rectangle by rectangle, so
    // a change to this JSON needs the same change there. The slider gives no minimum, and its
    // value of 3 with a maximum of 4 is chosen to leave the fill at a fraction other than its own
    // anchor of 1.
    auto t = Template::Parse(R"({"name": "Panel", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.1, 0.2], "anchorMax": [0.9, 0.8],
          "pivot": [0, 1], "anchoredPosition": [5, -7], "sizeDelta": [-20, -10]}}],
      "children": [
        {"name": "Header", "transform": {"position": [30, 40]}, "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
            "anchoredPosition": [0, -4], "sizeDelta": [-8, 60]}}],
         "children": [{"name": "Title", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [120, 30], "anchorMax": [0.75, 0.5],
            "anchorMin": [0.25, 0.5], "anchoredPosition": [3, 2], "pivot": [0, 0]}}]}]},
        {"name": "Amount", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
            "anchoredPosition": [0, 10], "sizeDelta": [-40, 24]}},
          {"type": "Slider", "fields": {"value": 3, "maxValue": 4, "fillRect": "Amount/Fill"}}],
         "children": [{"name": "Fill", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-2, -2]}}]}]},
        {"name": "Badge", "transform": {"scale": 2}, "components": [
          {"type": "RectTransform", "fields": {"anchoredPosition": [12, 3]}}]}]})");
    ASSERT_TRUE(t);
    // Both trees hang under this one rectangle, so their anchors are taken against the same parent
    // size.
    RectTransform* screen = CreateUIRect("Screen");
    screen->SetSizeDelta({800, 600});
    GameObject* copy = t->Instantiate(screen->transform());

    // The same tree by hand, built inactive as a template builds it.
    GameObject* panel = GameObject::Create("Panel", screen->transform());
    // Stays off until the slider has its fill and value; the matching SetActive(true) is the last
    // step of the build.
    panel->SetActive(false);
    auto* panelRect = panel->AddComponent<RectTransform>();
    panelRect->SetAnchorMin({0.1f, 0.2f});
    panelRect->SetAnchorMax({0.9f, 0.8f});
    panelRect->SetPivot({0, 1});
    panelRect->SetAnchoredPosition({5, -7});
    panelRect->SetSizeDelta({-20, -10});
    GameObject* header = GameObject::Create("Header", panel->transform());
    // Set before the RectTransform is added, because the point of this position is to be
    // overridden by the rectangle's own fields.
    header->transform()->SetLocalPosition({30, 40, 0});
    auto* headerRect = header->AddComponent<RectTransform>();
    headerRect->SetAnchorMin({0, 1});
    headerRect->SetAnchorMax({1, 1});
    headerRect->SetPivot({0.5f, 1});
    headerRect->SetAnchoredPosition({0, -4});
    headerRect->SetSizeDelta({-8, 60});
    auto* titleRect = GameObject::Create("Title", header->transform())->AddComponent<RectTransform>();
    // Size first, the anchors in reverse and the pivot last, as in the data for Title.
    titleRect->SetSizeDelta({120, 30});
    titleRect->SetAnchorMax({0.75f, 0.5f});
    titleRect->SetAnchorMin({0.25f, 0.5f});
    titleRect->SetAnchoredPosition({3, 2});
    titleRect->SetPivot({0, 0});
    GameObject* amount = GameObject::Create("Amount", panel->transform());
    auto* amountRect = amount->AddComponent<RectTransform>();
    amountRect->SetAnchorMin({0, 0});
    amountRect->SetAnchorMax({1, 0});
    amountRect->SetPivot({0.5f, 0});
    amountRect->SetAnchoredPosition({0, 10});
    amountRect->SetSizeDelta({-40, 24});
    auto* slider = amount->AddComponent<Slider>();
    // Only the range is set at this point. The fill does not exist yet, and the value waits for
    // it.
    slider->SetMaxValue(4);
    auto* fillRect = GameObject::Create("Fill", amount->transform())->AddComponent<RectTransform>();
    fillRect->SetAnchorMin({0, 0});
    fillRect->SetAnchorMax({1, 1});
    fillRect->SetSizeDelta({-2, -2});
    GameObject* badge = GameObject::Create("Badge", panel->transform());
    // The single number 2 in the data scales all three axes.
    badge->transform()->SetLocalScale({2, 2, 2});
    badge->AddComponent<RectTransform>()->SetAnchoredPosition({12, 3});
    // Comes after the fill's own setters: linked and given its value earlier, the slider's anchor
    // would be overwritten by SetAnchorMax({1, 1}) above. The value follows the link, so that
    // setting it moves the fill.
    slider->SetFillRect(fillRect);
    slider->SetValueWithoutNotify(3);
    panel->SetActive(true);

    std::vector<Transform*> made, byHand;
    // Lists a tree's Transforms in the order Visit walks it. Entries of the two lists are paired
    // by index, which holds because the hand-built children were created in the order the data
    // lists them.
    const auto collect = [](GameObject* root, std::vector<Transform*>& out) {
        root->Visit([&out](GameObject& go) {
            out.push_back(go.transform());
            return true;
        });
    };
    collect(copy, made);
    collect(panel, byHand);
    // Fatal, since the loops index byHand by the size of made.
    ASSERT_EQ(made.size(), byHand.size());
    // A loop of its own, run over the whole tree before anything else is asked of it. Joined with
    // the next loop, it would read positions after rect(), WorldBounds() or a moved parent had had
    // a chance to change them, and a wrong position left by the template could go unnoticed.
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(made[i]->gameObject()->name);
        EXPECT_EQ(made[i]->localPosition(), byHand[i]->localPosition());
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(made[i]->gameObject()->name);
        // Used without a null check, so an object added to the template needs a RectTransform of
        // its own.
        auto* a = made[i]->gameObject()->GetComponent<RectTransform>();
        auto* b = byHand[i]->gameObject()->GetComponent<RectTransform>();
        EXPECT_EQ(a->rect(), b->rect());
        EXPECT_EQ(a->anchorMax(), b->anchorMax());
        EXPECT_EQ(a->WorldBounds(), b->WorldBounds());
        // Both trees are changed alike and in step, so the bounds of objects visited later stay
        // comparable even when their parent has already been moved. The same local position gives
        // the same anchored position only if both rectangles work from the same anchors, pivot and
        // parent.
        a->transform()->SetLocalPosition({-9, 17, 0});
        b->transform()->SetLocalPosition({-9, 17, 0});
        EXPECT_EQ(a->anchoredPosition(), b->anchoredPosition());
    }
    // 3 out of 0 to 4 is 0.75 across, while the height keeps the fill's own 1. This looks at the
    // hand-built fill; the loop above has already shown the template's copy to be equal to it.
    // Without this line, both trees could agree on a fill that the slider never touched.
    EXPECT_EQ(fillRect->anchorMax(), Vector2(0.75f, 1));  // the slider's value did set the fill
    EXPECT_TRUE(m_Warnings.empty()) << m_Warnings.front();
}

}  // namespace
