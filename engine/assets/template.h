#pragma once
// Templates: object trees with their components and settings, stored as JSON data (see
// docs/template-format.md). Window templates, list-row templates and map-object templates are
// templates; they ship among the built-in resources ("Templates/<name>") and in bundles.
//
// A template is parsed once and kept as data. Its first Instantiate reads the data into a build
// plan: the objects in the order they are made, with their names, tags, layers, active flags and
// transforms, the registered components (component_registry.h) with their field values already
// read and their assets already looked up. Each Instantiate builds a new tree from that plan, then
// sets the references between objects of the tree; what depends on the copy (references, values
// that keep part of what a field held, a type's own setters) is read from the data for each copy.
// The plans go when what they looked up changes (DropBuildPlans), and the result is always the
// tree the data describes.
// Until all of that is done the tree is inactive, so every Awake and OnEnable sees a finished
// tree; then the root takes the template's active flag and the lifecycle runs as for any
// Instantiate. Unknown component types and fields, and values of the wrong kind, are logged
// (once per template) and skipped; the rest of the tree is built.
//
// Load one at once with Resources::Load<Template>(path) or AssetBundle::LoadAsset<Template>, or
// over frames with their LoadAsync variants. Main thread.

#include <cstdint>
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

    // Forgets every template's build plan; each template reads its data again at its next
    // Instantiate. Run when what the plans looked up changes: the built-in resources' root or
    // their unused assets, a bundle loaded, unloaded or gone, a component type registered or
    // removed.
    static void DropBuildPlans();
    // How many times the plans were dropped in this run: a tree built before a drop may differ
    // from one built after it.
    static std::uint64_t buildPlanDrops();

    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;
    ~Template();

    // What an instantiation does, read from the data (template.cpp).
    struct BuildPlan;

private:
    Template() = default;
    // The plan, read from the data at the first call after it was dropped.
    std::shared_ptr<const BuildPlan> Plan() const;

    std::string m_Name;
    JsonNode m_Data;
    std::weak_ptr<AssetBundle> m_Bundle;
    mutable std::set<std::string> m_Said;  // log lines said for this template
    mutable std::shared_ptr<const BuildPlan> m_Plan;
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
