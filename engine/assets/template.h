#pragma once
// Templates: object trees with their components and settings, stored as JSON data (see
// docs/template-format.md). Window templates, list-row templates and map-object templates are
// templates; they ship among the built-in resources ("Templates/<name>") and in bundles.
//
// A template is parsed once and kept as data. Each Instantiate builds a new tree from it: the
// objects with their names, tags, layers, active flags and transforms, the registered components
// (component_registry.h) with their fields, then the references between objects of the tree.
// Until all of that is done the tree is inactive, so every Awake and OnEnable sees a finished
// tree; then the root takes the template's active flag and the lifecycle runs as for any
// Instantiate. Unknown component types and fields, and values of the wrong kind, are logged
// (once per template) and skipped; the rest of the tree is built.
//
// Load one at once with Resources::Load<Template>(path) or AssetBundle::LoadAsset<Template>, or
// over frames with their LoadAsync variants. Main thread.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/json/json.h"

namespace engine {

class AssetBundle;
class GameObject;
class Transform;

class Template {
public:
    // Reads template data; null (logged) when the text is no JSON object. `name` names the root
    // when the data gives it no name. `bundle`: the bundle the template came from, searched
    // first for the assets its fields name.
    static std::shared_ptr<const Template> Parse(std::string_view json, std::string name = {},
                                                 const AssetBundle* bundle = nullptr);
    // The same from a parsed object.
    static std::shared_ptr<const Template> FromNode(const JsonNode& root, std::string name = {},
                                                    const AssetBundle* bundle = nullptr);

    const std::string& name() const { return m_Name; }
    const JsonNode& data() const { return m_Data; }

    // Builds a new tree under `parent` (or as a root of the scene) and returns its root.
    GameObject* Instantiate(Transform* parent = nullptr) const;

private:
    Template() = default;

    std::string m_Name;
    JsonNode m_Data;
    std::weak_ptr<AssetBundle> m_Bundle;
    mutable std::set<std::string> m_Said;  // log lines said for this template
};

// Instantiates a template like any other source of objects.
inline GameObject* Instantiate(const Template& source, Transform* parent = nullptr) {
    return source.Instantiate(parent);
}

template <>
struct AssetDecoder<Template> {
    static bool Accepts(AssetType type) { return type == AssetType::Template || type == AssetType::Text; }
    static std::vector<std::shared_ptr<const Template>> Decode(const AssetSource& source);
};

}  // namespace engine
