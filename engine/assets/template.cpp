#include "engine/assets/template.h"

#include "engine/assets/asset_bundle.h"
#include "engine/assets/component_registry.h"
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
        auto step = std::move(m_Deferred[i]);
        step();
    }
    m_Deferred.clear();
}

void TemplateContext::Warn(const std::string& text) {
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
std::map<std::string, std::unique_ptr<ComponentRegistry::Type>, std::less<>>& Types() {
    static std::map<std::string, std::unique_ptr<ComponentRegistry::Type>, std::less<>> types;
    return types;
}
}  // namespace

ComponentRegistry::Type& ComponentRegistry::Add(std::string name) {
    auto type = std::make_unique<Type>();
    type->name = name;
    Type& ref = *type;
    Types()[std::move(name)] = std::move(type);
    return ref;
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second.get();
}

void ComponentRegistry::Unregister(std::string_view name) {
    auto it = Types().find(name);
    if (it != Types().end()) Types().erase(it);
}

// --- Template ------------------------------------------------------------------------------------

namespace {

void ApplyTransform(const JsonNode& node, Transform& transform, TemplateContext& context) {
    if (node.IsNone()) return;
    if (!node.IsObject()) {
        context.Warn(context.where + ": \"transform\" is not an object; ignored");
        return;
    }
    for (const auto& member : node) {
        const JsonNode& value = member.value;
        bool ok = true;
        if (member.key == "position") {
            Vector3 v = transform.localPosition();
            ok = FieldCodec<Vector3>::Read(value, v, context);
            if (ok) transform.SetLocalPosition(v);
        } else if (member.key == "rotation") {
            Vector3 v = transform.localEulerAngles();
            if (value.IsNumber()) {
                v.z = value.AsFloat();
            } else {
                ok = FieldCodec<Vector3>::Read(value, v, context);
            }
            if (ok) transform.SetLocalEulerAngles(v);
        } else if (member.key == "scale") {
            Vector3 v = transform.localScale();
            if (value.IsNumber()) {
                v = {value.AsFloat(), value.AsFloat(), value.AsFloat()};
            } else {
                v.z = 1;
                ok = FieldCodec<Vector3>::Read(value, v, context);
            }
            if (ok) transform.SetLocalScale(v);
        } else {
            context.Warn(context.where + ": the transform has no field \"" + std::string(member.key) + "\"");
            continue;
        }
        if (!ok)
            context.Warn(context.where + ": transform." + std::string(member.key) + " " + value.ToString() +
                         " is of the wrong kind; ignored");
    }
}

void AddComponents(const JsonNode& list, GameObject& go, TemplateContext& context,
                   const std::string& objectPath) {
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
            context.Warn(objectPath + ": the component type \"" + typeName +
                         "\" is not registered; left out");
            continue;
        }
        Component* component = type->add(go);
        if (!component) continue;
        context.where = objectPath + ": " + typeName;
        if (entry.Has("enabled")) {
            if (auto* behaviour = dynamic_cast<Behaviour*>(component)) {
                behaviour->SetEnabled(entry["enabled"].AsBool(true));
            } else {
                context.Warn(context.where +
                             ": \"enabled\" on a component that has no enabled flag; ignored");
            }
        }
        const JsonNode fields = entry["fields"];
        if (!fields.IsNone() && !fields.IsObject()) {
            context.Warn(context.where + ": \"fields\" is not an object; ignored");
            continue;
        }
        for (const auto& field : fields) {
            auto setter = type->fields.find(field.key);
            if (setter == type->fields.end()) {
                context.Warn(context.where + ": no field \"" + std::string(field.key) + "\"; ignored");
                continue;
            }
            setter->second(*component, field.value, context);
        }
    }
}

GameObject* BuildNode(const JsonNode& node, Transform* parent, TemplateContext& context,
                      const std::string& fallbackName, const std::string& parentPath, bool isRoot) {
    const JsonNode nameNode = node["name"];
    if (!nameNode.IsNone() && !nameNode.IsString())
        context.Warn((parentPath.empty() ? fallbackName : parentPath) + ": \"name\" is not a text; ignored");
    const std::string name = nameNode.IsString() ? nameNode.AsString() : fallbackName;
    GameObject* go = GameObject::Create(name, parent);
    const std::string path = isRoot ? std::string(".") : (parentPath == "." ? name : parentPath + "/" + name);
    if (isRoot) {
        go->SetActive(false);  // nothing wakes before the tree stands
        context.SetRoot(go);
    } else {
        go->SetActive(node["active"].AsBool(true));
    }
    if (node.Has("tag")) go->tag = node["tag"].AsString(go->tag);
    if (node.Has("layer")) go->layer = node["layer"].AsInt(go->layer);
    context.where = path;
    ApplyTransform(node["transform"], *go->transform(), context);
    AddComponents(node["components"], *go, context, path);

    const JsonNode children = node["children"];
    if (!children.IsNone() && !children.IsArray()) {
        context.Warn(path + ": \"children\" is not a list; ignored");
    } else {
        for (const auto& child : children) {
            if (!child.value.IsObject()) {
                context.Warn(path + ": a child that is not an object; left out");
                continue;
            }
            BuildNode(child.value, go->transform(), context, "GameObject", path, false);
        }
    }
    return go;
}

}  // namespace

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
    TemplateContext context(m_Name, m_Bundle.lock(), nullptr, &m_Said);
    GameObject* root = BuildNode(m_Data, parent, context, m_Name.empty() ? "GameObject" : m_Name, "", true);
    context.where = ".";
    context.RunDeferred();
    root->SetActive(m_Data["active"].AsBool(true));
    return root;
}

std::vector<std::shared_ptr<const Template>> AssetDecoder<Template>::Decode(const AssetSource& source) {
    auto parsed = Template::Parse(source.text(), source.name, source.bundle);
    if (!parsed) return {};
    return {std::move(parsed)};
}

}  // namespace engine
