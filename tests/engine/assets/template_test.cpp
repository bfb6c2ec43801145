/*
 * Tests templates, the JSON descriptions from which trees of game objects with components are
 * built. The first part defines component types with fields of many kinds and registers them by
 * name; the tests then parse a template, instantiate it and compare the tree with the data.
 * Instantiating goes through a kept build plan, so later tests check that copies stay independent
 * and that a plan is given up when assets or registered types change. The last tests let a
 * background reader prepare the plan and demand the same tree and the same log lines as on the
 * main thread. The component registry is shared by all tests, so types registered inside a test
 * are unregistered at its end.
 */
#include <boost/describe/class.hpp>
#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

#include "assets_fixture.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_writer.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/parse_ahead.h"
#include "engine/assets/template.h"

namespace fixture {
// A value that remembers the thread that read it from a template.
struct ReadOn {
    std::thread::id thread;
};
}  // namespace fixture

// Teaches templates to read a ReadOn, so that a field of this type can show on which thread a plan
// was read.
template <>
struct engine::FieldCodec<fixture::ReadOn> {
    // The value holds no path to another object, so nothing in it has to be looked up anew in each
    // copy.
    static constexpr bool HAS_REFERENCES = false;
    // Read overwrites the only member, so nothing of the field's former value survives. A value
    // that keeps a part of it, such as a vector given only its y, has to be read for each copy
    // instead.
    static bool Whole(const JsonNode&) { return true; }
    static bool Read(const JsonNode& node, fixture::ReadOn& out, TemplateContext&) {
        // The node's content is not used. Its type alone decides the result, which is why the data
        // says "read": true.
        out.thread = std::this_thread::get_id();
        return node.IsBool();
    }
};

namespace fixture {

using namespace engine;

// The numbers are spelled out because the data refers to them: "side": 2 is Right.
enum class Side { None = 0, Left = 1, Right = 2 };

// A record inside a component. Its defaults matter: a member the data does not name keeps its
// value, so duration stays 1 when only alpha and side are given.
struct Effect {
    bool alpha = false;
    float duration = 1;
    Side side = Side::None;
};
// Boost.Describe makes the member names available to code at compile time, which lets an object in
// the data be matched to the record without registering each member by hand.
BOOST_DESCRIBE_STRUCT(Effect, (), (alpha, duration, side))

class Label : public Behaviour {
public:
    // The members cover the kinds of value a template can set directly: plain values, vectors and
    // rectangles, an enumeration, lists, a nested record and references to other objects.
    std::string text;
    int count = 0;
    // The narrow type is there for clamping: 300 in the data must become 255 and not wrap round to
    // 44.
    std::uint8_t small = 0;
    float speed = 0;
    bool flag = false;
    Vector2 offset;
    Vector3 position;
    Vector2Int cell;
    Rect area;
    Color tint;
    Side side = Side::None;
    std::vector<int> numbers;
    std::vector<std::string> words;
    // References come in several shapes, as a Ref to an object, a raw pointer, a Ref to a
    // component and a list of Refs. The data writes each as a path.
    Ref<GameObject> target;
    Transform* anchor = nullptr;
    Ref<Label> other;
    std::vector<Ref<Label>> peers;
    Effect show;

    // What the first lifecycle call saw.
    bool awakeSawReferences = false;
    std::string awakeText;
    int awakes = 0;
    // Records the state at the moment of the call, because looking after Instantiate could not
    // tell whether the references were set before or after Awake. The counter reveals a second
    // call or none.
    void Awake() override {
        ++awakes;
        awakeText = text;
        awakeSawReferences = static_cast<bool>(target) && anchor != nullptr;
    }
};

// Unlike Label, this component takes its values through setters, where the type to read follows
// from the setter's parameter. Only config is written directly; it is an asset named by its path.
class Panel : public Behaviour {
public:
    // Copies the characters, so the component does not depend on the text the view points into.
    void SetTitle(std::string_view title) { m_Title = std::string(title); }
    void SetTint(const Color& tint) { m_Tint = tint; }
    void SetLabel(Label* label) { m_Label = label; }
    const std::string& title() const { return m_Title; }
    Color tint() const { return m_Tint; }
    Label* label() const { return m_Label.Get(); }
    std::shared_ptr<const TextAsset> config;

private:
    std::string m_Title;
    Color m_Tint;
    Ref<Label> m_Label;
};

// A plain component (no enabled flag).
class Marker : public Component {
public:
    // Two members of the same type let a test bind the field "id" to the other one and see where
    // the value lands.
    int id = 0;
    int other = 0;
};

// Each new one holds a different value before the template sets any of its fields.
class Numbered : public Component {
public:
    // Counts every object made, by a template or otherwise, so a test must take the current count
    // as its starting point.
    static inline int made = 0;
    // The first object starts at (1, 0, 0), the second at (2, 0, 0). A template that sets only y
    // must leave this x alone, which shows whether the value was read for this very object or
    // copied from an earlier one.
    Vector3 spot{static_cast<float>(++made), 0, 0};
};

// Carries the thread mark out of a plan: the copy's field tells where the plan was read.
class Probe : public Component {
public:
    ReadOn read;
};

// Set through values handed to a function: the list adds to what the component holds.
class Tally : public Component {
public:
    // Appending instead of assigning makes a value that was handed over twice visible, as 1, 2, 1,
    // 2.
    std::vector<int> seen;
    const GameObject* pal = nullptr;
};

// Runs before every template test. Registering a name again replaces the former entry, so this
// also binds Marker's "id" back to its own member after a test has moved it. Tally and LateMarker
// are not registered here, because some tests need LateMarker to be unknown at first and the test
// using Tally registers it itself.
void RegisterTypes() {
    ComponentRegistry::Register<Label>("Label")
        .Field("text", &Label::text)
        .Field("count", &Label::count)
        .Field("small", &Label::small)
        .Field("speed", &Label::speed)
        .Field("flag", &Label::flag)
        .Field("offset", &Label::offset)
        .Field("position", &Label::position)
        .Field("cell", &Label::cell)
        .Field("area", &Label::area)
        .Field("tint", &Label::tint)
        .Field("side", &Label::side)
        .Field("numbers", &Label::numbers)
        .Field("words", &Label::words)
        .Field("target", &Label::target)
        .Field("anchor", &Label::anchor)
        .Field("other", &Label::other)
        .Field("peers", &Label::peers)
        .Field("show", &Label::show);
    ComponentRegistry::Register<Panel>("Panel")
        .Field("title", &Panel::SetTitle)
        .Field("tint", &Panel::SetTint)
        .Field("label", &Panel::SetLabel)
        .Field("config", &Panel::config);
    ComponentRegistry::Register<Marker>("Marker").Field("id", &Marker::id);
    ComponentRegistry::Register<Numbered>("Numbered").Field("spot", &Numbered::spot);
    ComponentRegistry::Register<Probe>("Probe").Field("read", &Probe::read);
}

}  // namespace fixture

namespace {

using engine::GameObject;
using engine::Resources;
using engine::Template;
using fixture::Label;
using fixture::Marker;
using fixture::Panel;
using fixture::Tally;

// Turns a reference into text that is equal for equal places in different copies. It climbs from
// the target to the root and puts each name in front: for the object Text it collects "/Text",
// then "/Body/Text", and returns "./Body/Text". The root itself gives ".", null gives "none", and
// a target in another tree ends at a null parent and gives "outside".
std::string PathBelow(const GameObject* root, const engine::Object* target) {
    if (target == nullptr) return "none";
    const auto* go = dynamic_cast<const GameObject*>(target);
    // What is not a game object must be a component, since the static cast does not check it. The
    // component then stands for the object that carries it.
    if (go == nullptr) go = static_cast<const engine::Component*>(target)->gameObject();
    std::string path;
    for (; go != nullptr && go != root;
         go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr)
        path = "/" + go->name + path;
    return go == root ? "." + path : "outside";
}

// Everything a template sets on a tree, with references as paths below its root.
std::string Describe(GameObject* root) {
    // The text serves for comparing whole trees: two copies are alike when their strings are
    // equal. Values follow each other mostly without separators, so it is made for comparison and
    // not for reading back.
    std::ostringstream out;
    auto v3 = [&](engine::Vector3 v) { out << '(' << v.x << ',' << v.y << ',' << v.z << ')'; };
    // A std::function instead of auto, so that the lambda can call itself through the captured
    // name.
    std::function<void(GameObject*)> walk = [&](GameObject* go) {
        out << go->name << " tag=" << go->tag << " layer=" << go->layer << " active=" << go->activeSelf()
            << ' ';
        v3(go->transform()->localPosition());
        v3(go->transform()->localEulerAngles());
        v3(go->transform()->localScale());
        if (auto* l = go->GetComponent<Label>()) {
            // The small number is cast to int because a stream would print a std::uint8_t as a
            // character.
            out << " Label " << l->enabled() << l->text << l->count << int(l->small) << l->speed << l->flag
                << l->offset.x << l->offset.y;
            v3(l->position);
            out << l->cell.x << l->cell.y << l->area.width << l->tint.r << l->tint.a << int(l->side)
                << l->show.alpha << l->show.duration << int(l->show.side) << PathBelow(root, l->target.Get())
                << PathBelow(root, l->anchor) << PathBelow(root, l->other.Get());
            for (int n : l->numbers) out << n;
            for (const auto& w : l->words) out << w;
            for (const auto& peer : l->peers) out << PathBelow(root, peer.Get());
        }
        if (auto* p = go->GetComponent<Panel>())
            out << " Panel " << p->title() << p->tint().r << p->tint().a << PathBelow(root, p->label())
                << (p->config ? p->config->text : "none");
        // The two numbers stand side by side: id 5 and other 0 print as "Marker 50", and the
        // reverse as "Marker 05". Later tests search for exactly these.
        if (auto* m = go->GetComponent<Marker>()) out << " Marker " << m->id << m->other;
        // One line for each object, the parent before its children and these in their order, so a
        // swapped or lost child changes the text.
        out << '\n';
        for (int i = 0; i < go->transform()->childCount(); ++i)
            walk(go->transform()->GetChild(i)->gameObject());
    };
    walk(root);
    return out.str();
}

class TemplateTest : public farm_test::AssetsTest {
protected:
    // The shared fixture is set up first, then the types are registered.
    void SetUp() override {
        AssetsTest::SetUp();
        fixture::RegisterTypes();
    }
    // Parses data that is expected to be good; on failure the JSON itself is shown. The name is
    // what a root without a name of its own would take.
    static std::shared_ptr<const Template> Make(std::string_view json, std::string name = "window") {
        auto t = Template::Parse(json, std::move(name));
        EXPECT_TRUE(t) << json;
        return t;
    }
};

// One tree with the different ways of writing a value: a transform with single numbers, lists or
// named axes, a colour as hex text or as a list, and references backward, forward and to the
// object itself. Reference paths start below the root, so they read "Body/Text" without
// "default_window".
constexpr std::string_view WINDOW = R"({
  "name": "default_window", "tag": "Window", "layer": 5,
  "transform": {"position": [1, 2, 3], "rotation": 90, "scale": 2},
  "components": [
    {"type": "Panel", "fields": {"title": "Hello", "tint": "#FF000080", "label": "Body/Text"}},
    {"type": "Marker", "fields": {"id": 7}}
  ],
  "children": [
    {"name": "Body", "transform": {"position": {"x": 5}, "rotation": [0, 0, 45], "scale": [1, 3]},
     "children": [
       {"name": "Text", "components": [{"type": "Label", "fields": {
          "text": "caption", "count": 2.9, "small": 300, "speed": 1.5, "flag": true,
          "offset": [1, 2], "position": {"x": 1, "z": 3}, "cell": [4, 5], "area": [0, 1, 20, 10],
          "tint": [0.5, 0.25, 1], "side": 2, "numbers": [1, 2, 3], "words": ["a", "b"],
          "target": "Hidden", "anchor": "Body", "other": "Body/Text", "peers": ["Body/Text", "Hidden/Other"],
          "show": {"alpha": true, "side": 1}}}]}
     ]},
    {"name": "Hidden", "active": false, "tag": "Off",
     "children": [{"name": "Other", "components": [{"type": "Label", "enabled": false, "fields": {"text": "other"}}]}]}
  ]
})";

TEST_F(TemplateTest, BuildsObjectsTransformsAndFieldsOfEveryKind) {
    auto t = Make(WINDOW);
    GameObject* parent = GameObject::Create("Canvas");
    // The free function takes a parent, while the template's own Instantiate is called without one
    // in the tests below.
    GameObject* root = engine::Instantiate(*t, parent->transform());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->transform()->parent(), parent->transform());
    EXPECT_EQ(root->name, "default_window");
    EXPECT_EQ(root->tag, "Window");
    EXPECT_EQ(root->layer, 5);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_EQ(root->transform()->localPosition(), engine::Vector3(1, 2, 3));
    // A single number is a turn about the z axis.
    EXPECT_EQ(root->transform()->localEulerAngles(), engine::Vector3(0, 0, 90));
    // A single number scales all three axes.
    EXPECT_EQ(root->transform()->localScale(), engine::Vector3(2, 2, 2));

    GameObject* body = root->transform()->Find("Body")->gameObject();
    // The data names only x, and the other axes stay at 0.
    EXPECT_EQ(body->transform()->localPosition(), engine::Vector3(5, 0, 0));
    EXPECT_EQ(body->transform()->localEulerAngles(), engine::Vector3(0, 0, 45));
    // A list of two leaves z at 1; a 0 there would flatten the object.
    EXPECT_EQ(body->transform()->localScale(), engine::Vector3(1, 3, 1));
    GameObject* hidden = root->transform()->Find("Hidden")->gameObject();
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_EQ(hidden->tag, "Off");

    auto* panel = root->GetComponent<Panel>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->title(), "Hello");
    EXPECT_FLOAT_EQ(panel->tint().r, 1);
    EXPECT_FLOAT_EQ(panel->tint().g, 0);
    // The last two hex digits are the alpha: 0x80 is 128 of 255, about 0.502.
    EXPECT_NEAR(panel->tint().a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(root->GetComponent<Marker>()->id, 7);

    auto* label = root->transform()->Find("Body/Text")->gameObject()->GetComponent<Label>();
    ASSERT_TRUE(label);
    EXPECT_EQ(panel->label(), label) << "a setter taking a reference";
    EXPECT_EQ(label->text, "caption");
    EXPECT_EQ(label->count, 2) << "truncated toward zero";
    EXPECT_EQ(label->small, 255) << "clamped to the field's range";
    EXPECT_FLOAT_EQ(label->speed, 1.5f);
    EXPECT_TRUE(label->flag);
    EXPECT_EQ(label->offset, engine::Vector2(1, 2));
    // The y left out of {"x": 1, "z": 3} stays 0.
    EXPECT_EQ(label->position, engine::Vector3(1, 0, 3));
    EXPECT_EQ(label->cell, engine::Vector2Int(4, 5));
    EXPECT_EQ(label->area, (engine::Rect{0, 1, 20, 10}));
    // Three numbers give a colour with full alpha.
    EXPECT_EQ(label->tint, engine::Color(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(label->side, fixture::Side::Right);
    EXPECT_EQ(label->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(label->words, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(label->show.alpha);
    EXPECT_EQ(label->show.side, fixture::Side::Left);
    EXPECT_FLOAT_EQ(label->show.duration, 1) << "a record field the data leaves out keeps its default";

    auto* other = root->transform()->Find("Hidden/Other")->gameObject()->GetComponent<Label>();
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->enabled());
    EXPECT_TRUE(m_Warnings.empty()) << m_Warnings.front();
}

TEST_F(TemplateTest, ReferencesLeadIntoTheirOwnCopyAndAreSetBeforeAwake) {
    auto t = Make(WINDOW);
    // Both copies are made before either is checked, so a reference that leads into the wrong copy
    // cannot pass by chance.
    GameObject* a = t->Instantiate();
    GameObject* b = t->Instantiate();
    for (GameObject* root : {a, b}) {
        auto* label = root->transform()->Find("Body/Text")->gameObject()->GetComponent<Label>();
        auto* other = root->transform()->Find("Hidden/Other")->gameObject()->GetComponent<Label>();
        EXPECT_EQ(label->target.Get(), root->transform()->Find("Hidden")->gameObject());
        EXPECT_EQ(label->anchor, root->transform()->Find("Body"));
        EXPECT_EQ(label->other.Get(), label) << "a reference to its own object";
        ASSERT_EQ(label->peers.size(), 2u);
        EXPECT_EQ(label->peers[0].Get(), label);
        // Hidden/Other comes after Body/Text in the data, so its component does not exist yet
        // while a single pass builds the label. References can therefore be set only once the
        // whole tree stands.
        EXPECT_EQ(label->peers[1].Get(), other) << "a reference to an object built after it";
        EXPECT_EQ(label->awakes, 1);
        EXPECT_TRUE(label->awakeSawReferences) << "Awake runs on the finished tree";
        EXPECT_EQ(label->awakeText, "caption");
        EXPECT_EQ(other->awakes, 0) << "under an inactive object nothing wakes";
    }
    // Each panel points to the label of its own tree.
    EXPECT_NE(a->GetComponent<Panel>()->label(), b->GetComponent<Panel>()->label());
}

TEST_F(TemplateTest, AnInactiveRootStaysAsleepUntilActivated) {
    auto t = Make(R"({"name": "row", "active": false,
                      "components": [{"type": "Label", "fields": {"text": "t", "target": "."}}]})");
    GameObject* root = t->Instantiate();
    auto* label = root->GetComponent<Label>();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(label->awakes, 0);
    EXPECT_EQ(label->target.Get(), root) << "\".\" is the root";
    // Activation is what brings the Awake call that was held back, and it comes once.
    root->SetActive(true);
    EXPECT_EQ(label->awakes, 1);
}

TEST_F(TemplateTest, BadDataIsLoggedOncePerTemplateAndSkipped) {
    // Nearly every entry is wrong in its own way, with good ones between them, to show that a
    // fault costs only the field, component or child it stands in.
    auto t = Make(R"({"name": "bad", "transform": {"position": "far", "spin": 1},
      "components": [
        {"type": "NoSuchType", "fields": {"x": 1}},
        {"fields": {}},
        {"type": "Marker", "enabled": false, "fields": {"id": 3}},
        {"type": "Label", "fields": {"count": "three", "text": 5, "nosuch": 1, "numbers": [1, "two"],
                                     "tint": "#12", "target": "Missing/Path", "anchor": 4, "speed": 2}}
      ],
      "children": [{"name": "Child"}, "not an object"]})");
    // Two copies are made and dropped from view; the third is examined. Had each copy logged its
    // faults, the count below would be 3.
    for (int i = 0; i < 2; ++i) t->Instantiate();
    GameObject* root = t->Instantiate();
    auto* label = root->GetComponent<Label>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->count, 0);
    // A number is not turned into text, so the field keeps its default.
    EXPECT_EQ(label->text, "");
    EXPECT_TRUE(label->numbers.empty()) << "a list with one bad element is left whole";
    EXPECT_EQ(label->tint, engine::Color());
    EXPECT_FALSE(label->target);
    EXPECT_FLOAT_EQ(label->speed, 2) << "good fields beside bad ones are set";
    // The "enabled" entry is logged, as Marker has no such flag, but the fields beside it are
    // still set.
    EXPECT_EQ(root->GetComponent<Marker>()->id, 3);
    EXPECT_TRUE(root->transform()->Find("Child"));

    // Each part is a piece of one expected line: the name of a type, a field or a path, or the
    // wording of the complaint.
    for (const char* part : {"NoSuchType", "without a type", "no field \"nosuch\"", "Label.count",
                             "Label.text", "Label.numbers", "Label.tint", "Missing/Path", "Label.anchor",
                             "transform.position", "no field \"spin\"", "not an object", "no enabled flag"})
        EXPECT_TRUE(Warned(part)) << part;
    const auto unknownType = std::count_if(m_Warnings.begin(), m_Warnings.end(), [](const std::string& l) {
        return l.find("NoSuchType") != std::string::npos;
    });
    EXPECT_EQ(unknownType, 1) << "said once for three instantiations";

    m_Warnings.clear();
    // The first text is valid JSON but not an object, the second breaks off. Both give null
    // instead of an empty template.
    EXPECT_FALSE(Template::Parse("[1, 2]", "list"));
    EXPECT_FALSE(Template::Parse("{\"name\": ", "cut"));
    EXPECT_TRUE(Warned("list"));
}

TEST_F(TemplateTest, LoadsFromResourcesAndBundlesAtOnceOrOverFramesWithAssetsFromTheRightStore) {
    farm_test::WriteText(
        ResourceFile("Templates/default_info.json"),
        R"({"components": [{"type": "Panel", "fields": {"title": "built-in", "config": "Texts/config"}}]})");
    // The same kind of asset exists here and in the bundle with different text, so the text tells
    // which store answered.
    farm_test::WriteText(ResourceFile("Texts/config.txt"), "resource config");

    auto builtIn = Resources::Load<Template>("Templates/default_info");
    ASSERT_TRUE(builtIn);
    GameObject* info = builtIn->Instantiate();
    EXPECT_EQ(info->name, "default_info") << "a root without a name takes the template's";
    EXPECT_EQ(info->GetComponent<Panel>()->config->text, "resource config");

    // A bundle's template takes its assets from its own bundle first.
    engine::BundleWriter writer("assetsbundle");
    // The first template names its asset by the bundle's path, the second by a resource path that
    // the bundle does not hold.
    writer.Add("assets/assetsbundle/templates/default_shop.json", engine::AssetType::Template,
               R"({"components": [{"type": "Panel", "fields": {"title": "bundle",
                   "config": "assets/assetsbundle/texts/config.txt"}}]})");
    writer.Add("assets/assetsbundle/templates/default_mixed.json", engine::AssetType::Template,
               R"({"components": [{"type": "Panel", "fields": {"config": "Texts/config"}}]})");
    writer.Add("assets/assetsbundle/texts/config.txt", engine::AssetType::Text, "bundle config");
    auto bundle = engine::AssetBundle::LoadFromMemory(*writer.ToBytes());
    ASSERT_TRUE(bundle);
    auto shop = bundle->LoadAsset<Template>("assets/assetsbundle/templates/default_shop.json");
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->Instantiate()->GetComponent<Panel>()->config->text, "bundle config");
    auto mixed = bundle->LoadAsset<Template>("assets/assetsbundle/templates/default_mixed.json");
    EXPECT_EQ(mixed->Instantiate()->GetComponent<Panel>()->config->text, "resource config")
        << "a path the bundle lacks is found among the built-in resources";

    std::shared_ptr<const Template> fromCallback;
    // The handle is kept in a variable, because a dropped request is cancelled.
    auto request =
        bundle->LoadAssetAsync<Template>("assets/assetsbundle/templates/default_shop.json",
                                         [&](const std::shared_ptr<const Template>& t) { fromCallback = t; });
    auto builtInRequest = Resources::LoadAsync<Template>("Templates/default_info");
    // Nothing is delivered from inside the call, even though the bundle already holds this
    // template.
    EXPECT_FALSE(fromCallback);
    Frame();
    ASSERT_TRUE(request->isDone());
    // The comparison is by pointer: the asynchronous load returns the object that the earlier load
    // produced.
    EXPECT_EQ(fromCallback, shop) << "the bundle's kept template";
    EXPECT_EQ(builtInRequest->asset(), builtIn);
}

TEST_F(TemplateTest, EveryCopyFromTheKeptPlanIsTheTreeItsDataDescribes) {
    auto t = Make(WINDOW);
    GameObject* first = t->Instantiate();
    const std::string described = Describe(first);
    // Guards against a description that is empty or wrong in both copies. The piece reads as
    // enabled 1, text "caption", count 2 (from 2.9) and small 255 (from 300).
    EXPECT_NE(described.find(" Label 1caption2255"), std::string::npos) << described;

    // A copy changed after it was made changes neither the plan nor the next copy.
    auto* label = first->transform()->Find("Body/Text")->gameObject()->GetComponent<Label>();
    // Lists and strings are changed because they own memory; a copy that shared it with the plan
    // would pass the change on.
    label->numbers.push_back(9);
    label->words[0] = "changed";
    label->text = "changed";
    first->GetComponent<Panel>()->SetTitle("changed");
    EXPECT_EQ(Describe(t->Instantiate()), described);

    // The next copy has to build its plan from the data again and must come out the same.
    Template::DropBuildPlans();
    EXPECT_EQ(Describe(t->Instantiate()), described) << "read anew from the data";
    EXPECT_EQ(Describe(Make(WINDOW)->Instantiate()), described) << "a template of the same data";
    EXPECT_TRUE(m_Warnings.empty()) << m_Warnings.front();
}

TEST_F(TemplateTest, AValueThatKeepsPartOfTheFieldIsReadForEachCopy) {
    auto t = Make(R"({"components": [{"type": "Numbered", "fields": {"spot": {"y": 2}}}]})");
    // The counter is shared by all objects of the type, so the expected x is relative: if 4 were
    // made before, the three copies start with 5, 6 and 7.
    const int before = fixture::Numbered::made;
    for (int i = 1; i <= 3; ++i) {
        auto* numbered = t->Instantiate()->GetComponent<fixture::Numbered>();
        // With a value kept in the plan, all copies would repeat the x of one object.
        EXPECT_EQ(numbered->spot, engine::Vector3(static_cast<float>(before + i), 2, 0)) << "copy " << i;
    }
}

TEST_F(TemplateTest, APlanGoesWhenTheStoresOrTheTypesItLookedUpChange) {
    farm_test::WriteText(ResourceFile("Texts/config.txt"), "first");
    auto t = Make(R"({"components": [{"type": "Panel", "fields": {"config": "Texts/config"}}]})");
    // The lambda captures t by reference, so giving t another template below also redirects it.
    // Every call makes a fresh copy, because only a new one shows what the plan now holds.
    auto config = [&] {
        const auto& held = t->Instantiate()->GetComponent<Panel>()->config;
        return held ? held->text : std::string("none");
    };
    EXPECT_EQ(config(), "first");

    // The built-in resources read again.
    farm_test::WriteText(ResourceFile("Texts/config.txt"), "second");
    EXPECT_EQ(config(), "first") << "a loaded asset is kept";
    // The root stays the same; setting it again is what makes the store forget its loaded assets,
    // and the plan must follow.
    Resources::SetRoot(Resources::root());
    EXPECT_EQ(config(), "second");

    // An asset only the plan still held is let go.
    std::weak_ptr<const engine::TextAsset> held = t->Instantiate()->GetComponent<Panel>()->config;
    // The copies hold the asset too, so they must go before the unloading. After that only the
    // store and the plan could keep it.
    engine::Scene::Current().Clear();
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(held.expired());

    // An asset found in a bundle is found there no more once the bundle is unloaded.
    engine::BundleWriter writer("extra");
    writer.Add("assets/extra/texts/config.txt", engine::AssetType::Text, "bundled");
    auto bundle = engine::AssetBundle::LoadFromMemory(*writer.ToBytes());
    ASSERT_TRUE(bundle);
    t = Make(R"({"components": [{"type": "Panel", "fields": {"config": "assets/extra/texts/config.txt"}}]})");
    EXPECT_EQ(config(), "bundled");
    // The plan found its asset in this bundle. If it were used again, the next copy would still
    // say "bundled".
    bundle->Unload();
    EXPECT_EQ(config(), "none");
    EXPECT_TRUE(Warned("no store holds the asset"));

    // A type registered again, here with another member behind the same field.
    t = Make(R"({"components": [{"type": "Marker", "fields": {"id": 4}}]})");
    EXPECT_EQ(t->Instantiate()->GetComponent<Marker>()->id, 4);
    // The field name in the data is the same, but 4 must now arrive in the other member. A plan
    // that kept the old binding would still write to id.
    engine::ComponentRegistry::Register<Marker>("Marker").Field("id", &Marker::other);
    auto* marker = t->Instantiate()->GetComponent<Marker>();
    EXPECT_EQ(marker->id, 0);
    EXPECT_EQ(marker->other, 4);

    // A type registered after a plan left its component out: the next copy carries it.
    t = Make(R"({"components": [{"type": "LateMarker", "fields": {"id": 5}}]})");
    // The copy is built without the unknown component, and this is also the state the plan
    // remembers.
    EXPECT_EQ(t->Instantiate()->GetComponent<Marker>(), nullptr);
    // A second name for the same C++ type, which is why GetComponent<Marker> finds it.
    engine::ComponentRegistry::Register<Marker>("LateMarker").Field("id", &Marker::id);
    marker = t->Instantiate()->GetComponent<Marker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->id, 5);
    // The reader tests below count on this name being unknown until they register it.
    engine::ComponentRegistry::Unregister("LateMarker");
}

TEST_F(TemplateTest, AValueFieldReachesEveryCopyWithItsReferencesInThatCopy) {
    // Value hands what was read to a function instead of storing it in a member, so the component
    // decides what to do with it.
    engine::ComponentRegistry::Register<Tally>("Tally")
        .Value<std::vector<int>>(
            "add",
            [](Tally& t, const std::vector<int>& v) { t.seen.insert(t.seen.end(), v.begin(), v.end()); })
        .Value<engine::Ref<Label>>("pal", [](Tally& t, const engine::Ref<Label>& l) {
            // The function gets the resolved component, or an empty reference, and keeps only the
            // object that carries it.
            t.pal = l ? l.Get()->gameObject() : nullptr;
        });
    auto t = Make(R"({"components": [{"type": "Tally", "fields": {"add": [1, 2], "pal": "Pal"}}],
                      "children": [{"name": "Pal", "components": [{"type": "Label"}]}]})");
    for (int i = 0; i < 2; ++i) {
        GameObject* root = t->Instantiate();
        const auto* tally = root->GetComponent<Tally>();
        // Each copy receives the list exactly once, and the second copy does not build on the
        // first.
        EXPECT_EQ(tally->seen, (std::vector<int>{1, 2})) << "copy " << i;
        EXPECT_EQ(tally->pal, root->transform()->Find("Pal")->gameObject()) << "copy " << i;
    }
    auto bad = Make(R"({"components": [{"type": "Tally", "fields": {"add": [1, "two"]}}]})");
    // One bad element spoils the list, and the function is not given the good part: seen stays
    // empty instead of holding 1.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(bad->Instantiate()->GetComponent<Tally>()->seen.empty());
    EXPECT_TRUE(Warned("Tally.add"));
    engine::ComponentRegistry::Unregister("Tally");
}

// The template reader's plans: the tree and the log lines of reading the plan on the main thread,
// or the main thread reads it itself when the types changed since.
class ReaderPlanTest : public TemplateTest {
protected:
    // Without extension, as loads use it; the extension is added only where the file is written.
    static constexpr std::string_view PATH = "Templates/ui/window";
    // Writes a template with faults spread over the tree: an unknown type, an asset that is not
    // there, a number for the title, a word for a count, an unknown field, a number for a tint,
    // the unregistered LateMarker and a child that is no object. The large window tree hangs below
    // it, so the comparison also covers fields of every other kind.
    void SetUp() override {
        TemplateTest::SetUp();
        farm_test::WriteText(ResourceFile("Texts/config.txt"), "config");
        // Lines held by the reader before, between and after the fields whose assets only the
        // main thread looks up.
        farm_test::WriteText(ResourceFile(std::string(PATH) + ".json"), R"({"name": "w",
          "components": [{"type": "NoSuchType"}, {"type": "Probe", "fields": {"read": true}},
                         {"type": "Panel", "fields": {"config": "Texts/missing", "title": 1}}],
          "children": [
            {"name": "A", "components": [{"type": "Label", "fields": {"count": "three", "nosuch": 1}}]},
            {"name": "B", "components": [{"type": "Panel", "fields": {"config": "Texts/config", "tint": 2}},
                                         {"type": "LateMarker", "fields": {"id": 5}}]},
            {"name": "C", "children": ["not an object"]},
            {"name": "Window", "children": [)" + std::string(WINDOW) + "]}]}");
    }
    // Until the reader is done with what was queued.
    static void AwaitReader() {
        // Waits in steps of a millisecond, up to 5000 of them, so a reader that hangs fails the
        // check below instead of blocking the test run.
        for (int i = 0; i < 5000 && engine::ParseAhead::parsed() < engine::ParseAhead::pending(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(engine::ParseAhead::parsed(), engine::ParseAhead::pending());
    }
    // Two copies of the template as loaded now: what they describe, and where the plan was read.
    struct Made {
        // The three results are taken together so that a run with the reader can be compared with
        // one without it.
        std::string described;
        std::vector<std::string> warnings;
        std::thread::id readOn;
    };
    Made Load() {
        // Lines of earlier loads must not mix with those of this one.
        m_Warnings.clear();
        auto t = Resources::Load<Template>(PATH);
        EXPECT_TRUE(t);
        // GoogleTest's ASSERT macros need a function returning void, so a failed load leaves here
        // by hand with an empty result.
        if (!t) return {};
        GameObject* first = t->Instantiate();
        // The warnings are copied before the second copy is made, so the comparison below can find
        // any line that copy adds.
        Made made{Describe(first), m_Warnings, first->GetComponent<fixture::Probe>()->read.thread};
        EXPECT_EQ(Describe(t->Instantiate()), made.described) << "the second copy";
        EXPECT_EQ(m_Warnings, made.warnings) << "said once per template";
        return made;
    }
    // Setting the root drops the template loaded earlier, or Load would get the kept one with its
    // finished plan. The order matters: first forget, then queue the reading, then wait for it.
    static void ReadAgain() {
        Resources::SetRoot(Resources::root());
        Resources::ParseTemplatesAhead(PATH);
        AwaitReader();
    }
};

TEST_F(ReaderPlanTest, APlanReadAheadGivesTheTreeAndTheLinesOfReadingItOnTheMainThread) {
    // Nothing was queued for the reader yet, so this run gives the tree and the lines to measure
    // against.
    const Made here = Load();
    EXPECT_EQ(here.readOn, std::this_thread::get_id());
    // The template plants eight faults, and each should leave at least one line.
    ASSERT_GE(here.warnings.size(), 8u);
    // In the panel under B the absent label prints "none" and the text of its config follows, so
    // "noneconfig" shows that the existing asset was found although its neighbours are faulty.
    EXPECT_NE(here.described.find("noneconfig"), std::string::npos) << here.described;

    m_Warnings.clear();
    ReadAgain();
    // The reader is done by now, but its lines are held back until the main thread makes use of
    // the plan.
    EXPECT_TRUE(m_Warnings.empty()) << "the reader says nothing: " << m_Warnings.front();
    const Made ahead = Load();
    EXPECT_NE(ahead.readOn, std::this_thread::get_id()) << "the reader read the plan";
    EXPECT_EQ(ahead.described, here.described);
    // Whole lists are compared, so the lines must agree in order as well as in wording.
    EXPECT_EQ(ahead.warnings, here.warnings);
    // Loading has used up what was queued.
    EXPECT_EQ(engine::ParseAhead::pending(), 0u);
}

TEST_F(ReaderPlanTest, APlanReadAheadIsLeftWhenTheRegistryChangedSince) {
    const auto marker = [](const Made& made) {
        // The window's own Marker prints as "Marker 70", so this finds only the LateMarker with id
        // 5.
        return made.described.find("Marker 50") != std::string::npos;
    };
    // The reader makes its plan while LateMarker is unknown, and only then is the type registered.
    // Used as it stands, that plan would lack the component.
    ReadAgain();
    engine::ComponentRegistry::Register<Marker>("LateMarker").Field("id", &Marker::id);
    const Made late = Load();
    EXPECT_EQ(late.readOn, std::this_thread::get_id()) << "read again on the main thread";
    EXPECT_TRUE(marker(late)) << "the type registered after the reader read the plan";

    ReadAgain();
    // This time the name was known to the reader, but its field now leads to another member. A
    // check for new names alone would miss the change; the 5 must move from id to other.
    engine::ComponentRegistry::Register<Marker>("LateMarker").Field("id", &Marker::other);
    const Made replaced = Load();
    EXPECT_EQ(replaced.readOn, std::this_thread::get_id());
    EXPECT_NE(replaced.described.find("Marker 05"), std::string::npos) << replaced.described;
    // Takes the name out of the shared registry again, as other tests expect it to be unknown.
    engine::ComponentRegistry::Unregister("LateMarker");
}

}  // namespace
