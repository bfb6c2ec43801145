#include "engine/assets/template.h"

#include <map>
#include <mutex>
#include <optional>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/parse_ahead.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

// --- TemplateContext and the field readers ---------------------------------------------------------

GameObject* TemplateContext::FindObject(std::string_view path) {
    std::string_view rest = path;
    while (rest.starts_with("./")) rest.remove_prefix(2);
    if (rest.empty() || rest == ".") return m_Root;
    Transform* found = m_Root->transform()->Find(rest);
    if (!found) {
        Warn(where + ": no object at the path \"" + std::string(path) + "\"");
        return nullptr;
    }
    return found->gameObject();
}

void TemplateContext::RunDeferred() {
    // A deferred step may defer more; they run after it.
    for (std::size_t i = 0; i < m_Deferred.size(); ++i) {
        Deferred step = std::move(m_Deferred[i]);
        if (step.plain) {
            step.plain(step.data, *step.component, *this);
        } else {
            step.step();
        }
    }
    m_Deferred.clear();
}

void TemplateContext::Warn(const std::string& text) {
    if (m_Held) {
        m_Held->push_back(text);
        return;
    }
    if (m_Said && !m_Said->insert(text).second) return;
    Log::Warning("Template ", m_Name, ": ", text);
}

namespace template_detail {

bool ReadFloats(const JsonNode& node, std::initializer_list<const char*> keys, std::size_t minCount,
                float* out) {
    const std::size_t count = keys.size();
    if (node.IsArray()) {
        if (node.Count() < minCount || node.Count() > count) return false;
        for (std::size_t i = 0; i < node.Count(); ++i)
            if (!node[i].IsNumber()) return false;
        for (std::size_t i = 0; i < node.Count(); ++i) out[i] = node[i].AsFloat();
        return true;
    }
    if (node.IsObject()) {
        std::size_t i = 0;
        for (const char* key : keys) {
            const JsonNode v = node[key];
            if (!v.IsNone() && !v.IsNumber()) return false;
            if (v.IsNumber()) out[i] = v.AsFloat();
            ++i;
        }
        return true;
    }
    return false;
}

bool GivesAllKeys(const JsonNode& node, std::initializer_list<const char*> keys) {
    if (!node.IsObject()) return true;
    for (const char* key : keys)
        if (node[key].IsNone()) return false;
    return true;
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool ReadColor(const JsonNode& node, Color& out) {
    if (node.IsString()) {
        const std::string text = node.AsString();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
        float channels[4] = {0, 0, 0, 1};
        for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
            const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
            if (hi < 0 || lo < 0) return false;
            channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    float v[4] = {out.r, out.g, out.b, node.IsArray() ? 1.0f : out.a};
    if (!ReadFloats(node, {"r", "g", "b", "a"}, 3, v)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

}  // namespace template_detail

// --- ComponentRegistry ---------------------------------------------------------------------------

namespace {
// Never destroyed, like the lock: the template reader may still read them while statics go.
std::map<std::string, std::unique_ptr<ComponentRegistry::Type>, std::less<>>& Types() {
    static auto* types = new std::map<std::string, std::unique_ptr<ComponentRegistry::Type>, std::less<>>();
    return *types;
}
// The type names that a plan held now left out for want of a registered type.
std::set<std::string, std::less<>>& LeftOutTypes() {
    static std::set<std::string, std::less<>> names;
    return names;
}
std::uint64_t& Changes() {
    static std::uint64_t changes = 0;
    return changes;
}
}  // namespace

std::mutex& ComponentRegistry::Lock() {
    static auto* lock = new std::mutex();
    return *lock;
}

std::uint64_t ComponentRegistry::changes() {
    return Changes();
}

void ComponentRegistry::Changed() {
    ++Changes();
}

ComponentRegistry::Type& ComponentRegistry::Add(std::string name) {
    // A replaced type goes, and with it what the plans know of it; a plan that left a component of
    // this name out is read again with it. Every other plan stays as it is: it names no such type.
    if (Types().contains(name) || LeftOutTypes().contains(name)) Template::DropBuildPlans();
    auto type = std::make_unique<Type>();
    type->name = name;
    Type& ref = *type;
    std::unique_ptr<Type> replaced;
    {
        std::lock_guard lock(Lock());
        Changed();
        std::unique_ptr<Type>& slot = Types()[std::move(name)];
        replaced = std::move(slot);
        slot = std::move(type);
    }
    return ref;
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second.get();
}

void ComponentRegistry::Unregister(std::string_view name) {
    auto it = Types().find(name);
    if (it == Types().end()) return;
    Template::DropBuildPlans();
    std::unique_ptr<Type> removed;
    std::lock_guard lock(Lock());
    Changed();
    removed = std::move(it->second);
    Types().erase(it);
}

// --- Template: the build plan --------------------------------------------------------------------

// What one instantiation does, read from the data once: the objects in the order they are made
// (each after its parent), their settings, their components with the field values already read
// and their assets already looked up. Fields whose value depends on the copy (references into the
// tree, values that keep part of what the field held, a type's own setters) keep their data and
// are read for each copy, at the moment the data-driven build read them.
struct Template::BuildPlan {
    struct FieldStep {
        const std::string* name = nullptr;
        const ComponentRegistry::Field* field = nullptr;
        JsonNode value;                  // read for each copy (no `apply`)
        ComponentRegistry::Apply apply;  // read once
        bool prepared = false;           // `apply` holds the read (empty: the value was refused)
        std::string refused;             // the log line of a value refused when it was read once
        const std::string* where = nullptr;
    };
    struct ComponentStep {
        const ComponentRegistry::Type* type = nullptr;
        std::string where;  // "<object path>: <type>"
        std::optional<bool> enabled;
        std::vector<FieldStep> fields;
    };
    struct ObjectStep {
        std::string name;
        int parent = -1;
        bool active = true;
        std::optional<std::string> tag;
        std::optional<int> layer;
        std::optional<Vector3> position, rotation, scale;
        std::vector<ComponentStep> components;
    };
    std::vector<ObjectStep> objects;
    bool active = true;
    std::size_t deferred = 0;  // fields set once the tree stands

    // A plan read off the main thread (template_detail::PlanAhead) holds back what only the main
    // thread may do, to be done when a template takes the plan: its log lines, the fields whose
    // values name assets (looked up in the stores), and the types it left out.
    struct AssetField {
        std::size_t object = 0, component = 0, field = 0;
        std::size_t warningsBefore = 0;  // the held lines said before its value is read
    };
    struct Ahead {
        std::string name;                   // the template's name it was read with
        std::uint64_t registry = 0;         // ComponentRegistry::changes() as it was read
        std::vector<std::string> warnings;  // in the order the reading met them
        std::vector<AssetField> assets;     // in the order the reading met them
        std::vector<std::string> leftOut;   // component types that were not registered
    };
    std::unique_ptr<Ahead> ahead;
};

namespace {

// The templates that hold a plan, so the plans can be dropped when what they looked up changes.
// Never destroyed: templates kept by other statics may go after it.
std::vector<const Template*>& PlannedTemplates() {
    static auto* planned = new std::vector<const Template*>();
    return *planned;
}

using Plan = Template::BuildPlan;

void ReadTransform(const JsonNode& node, Plan::ObjectStep& object, TemplateContext& context) {
    if (node.IsNone()) return;
    if (!node.IsObject()) {
        context.Warn(context.where + ": \"transform\" is not an object; ignored");
        return;
    }
    // What the read keeps of a value starts from a new object's transform.
    Vector3 position{}, rotation{}, scale{1, 1, 1};
    for (const auto& member : node) {
        const JsonNode& value = member.value;
        bool ok = true;
        if (member.key == "position") {
            Vector3 v = object.position.value_or(position);
            ok = FieldCodec<Vector3>::Read(value, v, context);
            if (ok) object.position = v;
        } else if (member.key == "rotation") {
            Vector3 v = object.rotation.value_or(rotation);
            if (value.IsNumber()) {
                v.z = value.AsFloat();
            } else {
                ok = FieldCodec<Vector3>::Read(value, v, context);
            }
            if (ok) object.rotation = v;
        } else if (member.key == "scale") {
            Vector3 v = object.scale.value_or(scale);
            if (value.IsNumber()) {
                v = {value.AsFloat(), value.AsFloat(), value.AsFloat()};
            } else {
                v.z = 1;
                ok = FieldCodec<Vector3>::Read(value, v, context);
            }
            if (ok) object.scale = v;
        } else {
            context.Warn(context.where + ": the transform has no field \"" + std::string(member.key) + "\"");
            continue;
        }
        if (!ok)
            context.Warn(context.where + ": transform." + std::string(member.key) + " " + value.ToString() +
                         " is of the wrong kind; ignored");
    }
}

std::string RefusedLine(const std::string& where, const std::string& field, const JsonNode& value) {
    return where + "." + field + ": the value " + value.ToString() +
           " is of the wrong kind; the field is left as it was";
}

// `ahead`: the plan is read off the main thread (see Plan::Ahead); null on the main thread.
void ReadComponents(const JsonNode& list, std::size_t objectIndex, Plan::ObjectStep& object,
                    TemplateContext& context, const std::string& objectPath, Plan::Ahead* ahead) {
    if (list.IsNone()) return;
    if (!list.IsArray()) {
        context.Warn(objectPath + ": \"components\" is not a list; ignored");
        return;
    }
    for (const auto& item : list) {
        const JsonNode& entry = item.value;
        const std::string typeName = entry["type"].AsString();
        if (!entry.IsObject() || typeName.empty()) {
            context.Warn(objectPath + ": a component without a type; left out");
            continue;
        }
        const ComponentRegistry::Type* type = ComponentRegistry::Find(typeName);
        if (!type) {
            if (ahead) {
                ahead->leftOut.push_back(typeName);
            } else {
                LeftOutTypes().insert(typeName);
            }
            context.Warn(objectPath + ": the component type \"" + typeName +
                         "\" is not registered; left out");
            continue;
        }
        Plan::ComponentStep& component = object.components.emplace_back();
        component.type = type;
        component.where = objectPath + ": " + typeName;
        context.where = component.where;
        if (entry.Has("enabled")) component.enabled = entry["enabled"].AsBool(true);
        const JsonNode fields = entry["fields"];
        if (!fields.IsNone() && !fields.IsObject()) {
            // The component is added with its enabled flag; its fields are left out.
            Plan::FieldStep& bad = component.fields.emplace_back();
            bad.prepared = true;
            bad.refused = context.where + ": \"fields\" is not an object; ignored";
            continue;
        }
        for (const auto& member : fields) {
            auto found = type->fields.find(member.key);
            if (found == type->fields.end()) {
                Plan::FieldStep unknown;
                unknown.prepared = true;
                unknown.refused = context.where + ": no field \"" + std::string(member.key) + "\"; ignored";
                component.fields.push_back(std::move(unknown));
                continue;
            }
            Plan::FieldStep& field = component.fields.emplace_back();
            field.name = &found->first;
            field.field = &found->second;
            if (ahead && !found->second.deferred && found->second.prepare && found->second.assets) {
                field.value = member.value;
                ahead->assets.push_back({objectIndex, object.components.size() - 1,
                                         component.fields.size() - 1, ahead->warnings.size()});
            } else if (!found->second.deferred && found->second.prepare &&
                       found->second.prepare(member.value, context, field.apply)) {
                field.prepared = true;
                if (!field.apply) field.refused = RefusedLine(component.where, found->first, member.value);
            } else {
                field.value = member.value;
            }
        }
    }
}

void ReadObject(const JsonNode& node, int parent, Plan& plan, TemplateContext& context,
                const std::string& fallbackName, const std::string& parentPath, bool isRoot,
                Plan::Ahead* ahead) {
    const JsonNode nameNode = node["name"];
    if (!nameNode.IsNone() && !nameNode.IsString())
        context.Warn((parentPath.empty() ? fallbackName : parentPath) + ": \"name\" is not a text; ignored");
    const int index = static_cast<int>(plan.objects.size());
    Plan::ObjectStep& object = plan.objects.emplace_back();
    object.name = nameNode.IsString() ? nameNode.AsString() : fallbackName;
    object.parent = parent;
    const std::string path =
        isRoot ? std::string(".") : (parentPath == "." ? object.name : parentPath + "/" + object.name);
    // The root stays inactive until the tree stands; it takes its own flag at the end.
    object.active = isRoot ? false : node["active"].AsBool(true);
    if (node.Has("tag")) object.tag = node["tag"].AsString("Untagged");
    if (node.Has("layer")) object.layer = node["layer"].AsInt(0);
    context.where = path;
    ReadTransform(node["transform"], object, context);
    ReadComponents(node["components"], static_cast<std::size_t>(index), object, context, path, ahead);

    const JsonNode children = node["children"];
    if (!children.IsNone() && !children.IsArray()) {
        context.Warn(path + ": \"children\" is not a list; ignored");
        return;
    }
    for (const auto& child : children) {
        if (!child.value.IsObject()) {
            context.Warn(path + ": a child that is not an object; left out");
            continue;
        }
        ReadObject(child.value, index, plan, context, "GameObject", path, false, ahead);
    }
}

std::shared_ptr<Plan> ReadPlan(const JsonNode& data, const std::string& name, TemplateContext& context,
                               Plan::Ahead* ahead) {
    auto plan = std::make_shared<Plan>();
    ReadObject(data, -1, *plan, context, name.empty() ? "GameObject" : name, "", true, ahead);
    plan->active = data["active"].AsBool(true);
    // The plan's parts stay where they are from here on.
    for (auto& object : plan->objects)
        for (auto& component : object.components)
            for (auto& field : component.fields) {
                field.where = &component.where;
                if (!field.prepared && field.field->deferred) ++plan->deferred;
            }
    return plan;
}

// Plans read ahead for templates made from the reader's trees, until each template's first
// instantiation takes its own. Main thread; never destroyed, like the list above.
std::map<const Template*, std::shared_ptr<Plan>>& AheadPlans() {
    static auto* plans = new std::map<const Template*, std::shared_ptr<Plan>>();
    return *plans;
}

// Does on the main thread what a plan read ahead held back, in the order the reading met it, so
// that the plan and the log lines are those of reading it here and now. False (nothing said or
// changed) when the registry has changed since the plan was read: its types may be gone.
bool FinishAhead(Plan& plan, const std::string& name, TemplateContext& context) {
    Plan::Ahead& ahead = *plan.ahead;
    if (ahead.name != name || ahead.registry != ComponentRegistry::changes()) return false;
    std::size_t said = 0;
    for (const Plan::AssetField& asset : ahead.assets) {
        while (said < asset.warningsBefore) context.Warn(ahead.warnings[said++]);
        Plan::ComponentStep& component = plan.objects[asset.object].components[asset.component];
        Plan::FieldStep& field = component.fields[asset.field];
        context.where = component.where;
        if (field.field->prepare(field.value, context, field.apply)) {
            field.prepared = true;
            if (!field.apply) field.refused = RefusedLine(component.where, *field.name, field.value);
            field.value = JsonNode();
        }
    }
    while (said < ahead.warnings.size()) context.Warn(ahead.warnings[said++]);
    for (std::string& type : ahead.leftOut) LeftOutTypes().insert(std::move(type));
    plan.ahead.reset();
    return true;
}

// A field read for each copy, once the tree stands.
void SetDeferredField(const void* data, Component& component, TemplateContext& context) {
    const auto& field = *static_cast<const Plan::FieldStep*>(data);
    if (!field.field->set(component, field.value, context))
        context.Warn(RefusedLine(*field.where, *field.name, field.value));
}

}  // namespace

Template::~Template() {
    if (m_Plan) std::erase(PlannedTemplates(), this);
    if (!AheadPlans().empty()) AheadPlans().erase(this);
}

namespace {
std::uint64_t g_BuildPlanDrops = 0;
}  // namespace

std::uint64_t Template::buildPlanDrops() {
    return g_BuildPlanDrops;
}

void Template::DropBuildPlans() {
    ++g_BuildPlanDrops;
    // A plan may hold the last reference to another template (a template field), which then
    // leaves the list itself as it goes.
    auto& planned = PlannedTemplates();
    LeftOutTypes().clear();
    while (!planned.empty()) {
        const Template* holder = planned.back();
        planned.pop_back();
        std::shared_ptr<const BuildPlan> plan = std::move(holder->m_Plan);
        plan.reset();
    }
}

std::shared_ptr<const Template::BuildPlan> Template::Plan() const {
    if (m_Plan) return m_Plan;
    TemplateContext context(m_Name, m_Bundle.lock(), nullptr, &m_Said);
    std::shared_ptr<BuildPlan> plan;
    if (!AheadPlans().empty()) {
        if (auto it = AheadPlans().find(this); it != AheadPlans().end()) {
            std::shared_ptr<BuildPlan> ahead = std::move(it->second);
            AheadPlans().erase(it);
            if (FinishAhead(*ahead, m_Name, context)) plan = std::move(ahead);
        }
    }
    if (!plan) plan = ReadPlan(m_Data, m_Name, context, nullptr);
    m_Plan = std::move(plan);
    PlannedTemplates().push_back(this);
    return m_Plan;
}

std::shared_ptr<const Template> Template::FromNode(const JsonNode& root, std::string name,
                                                   const AssetBundle* bundle) {
    if (!root.IsObject()) {
        Log::Warning("Template ", name, ": the data is not a JSON object");
        return nullptr;
    }
    std::shared_ptr<Template> result(new Template());
    result->m_Name = std::move(name);
    result->m_Data = root;
    if (bundle) result->m_Bundle = bundle->shared();
    return result;
}

std::shared_ptr<const Template> Template::Parse(std::string_view json, std::string name,
                                                const AssetBundle* bundle) {
    return FromNode(JsonNode::Parse(json), std::move(name), bundle);
}

GameObject* Template::Instantiate(Transform* parent) const {
    // Held for the whole build: a lifecycle call of the new tree may drop the plans.
    const std::shared_ptr<const BuildPlan> plan = Plan();
    TemplateContext context(m_Name, m_Bundle.lock(), nullptr, &m_Said);
    std::vector<GameObject*> made;
    made.reserve(plan->objects.size());
    context.ReserveDeferred(plan->deferred);
    for (const BuildPlan::ObjectStep& object : plan->objects) {
        GameObject* go =
            GameObject::Create(object.name, object.parent < 0 ? parent : made[object.parent]->transform());
        made.push_back(go);
        if (object.parent < 0) context.SetRoot(go);
        go->SetActive(object.active);
        if (object.tag) go->tag = *object.tag;
        if (object.layer) go->layer = *object.layer;
        Transform* transform = go->transform();
        if (object.position) transform->SetLocalPosition(*object.position);
        if (object.rotation) transform->SetLocalEulerAngles(*object.rotation);
        if (object.scale) transform->SetLocalScale(*object.scale);
        for (const BuildPlan::ComponentStep& entry : object.components) {
            Component* component = entry.type->add(*go);
            if (!component) continue;
            if (entry.enabled) {
                if (auto* behaviour = detail::ComponentCast<Behaviour>(component)) {
                    behaviour->SetEnabled(*entry.enabled);
                } else {
                    context.Warn(entry.where +
                                 ": \"enabled\" on a component that has no enabled flag; ignored");
                }
            }
            const bool hold = entry.type->holdFields && !entry.fields.empty();
            if (hold) entry.type->holdFields(*component);
            for (const BuildPlan::FieldStep& field : entry.fields) {
                if (field.prepared) {
                    if (field.apply) {
                        field.apply(*component);
                    } else {
                        context.Warn(field.refused);
                    }
                } else if (field.field->deferred) {
                    context.Defer(&SetDeferredField, &field, *component);
                } else {
                    context.where = entry.where;
                    if (!field.field->set(*component, field.value, context))
                        context.Warn(RefusedLine(entry.where, *field.name, field.value));
                }
            }
            if (hold) entry.type->releaseFields(*component);
        }
    }
    context.where = ".";
    context.RunDeferred();
    made.front()->SetActive(plan->active);
    return made.front();
}

std::shared_ptr<Template::BuildPlan> template_detail::PlanAhead(const JsonNode& tree,
                                                                const std::string& name) {
    auto ahead = std::make_unique<Plan::Ahead>();
    ahead->name = name;
    TemplateContext context(name, nullptr, nullptr, nullptr);
    context.HoldWarnings(&ahead->warnings);
    // No type changes while the plan reads the registry; the count tells its taker whether one
    // changed since.
    std::lock_guard lock(ComponentRegistry::Lock());
    ahead->registry = ComponentRegistry::changes();
    std::shared_ptr<Plan> plan = ReadPlan(tree, name, context, ahead.get());
    plan->ahead = std::move(ahead);
    return plan;
}

std::vector<std::shared_ptr<const Template>> AssetDecoder<Template>::Decode(const AssetSource& source) {
    // A tree parsed ahead from these very bytes is the one the parse here would give, and the plan
    // read with it is the one the first instantiation would read from it.
    std::optional<ParseAhead::Parsed> ahead = ParseAhead::Take(source);
    auto parsed = ahead ? Template::FromNode(ahead->tree, source.name, source.bundle)
                        : Template::Parse(source.text(), source.name, source.bundle);
    if (!parsed) return {};
    if (ahead && ahead->plan) AheadPlans()[parsed.get()] = std::move(ahead->plan);
    return {std::move(parsed)};
}

}  // namespace engine
