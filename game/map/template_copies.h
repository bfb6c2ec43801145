#pragma once
// Copies of the map objects' templates made while the loading bar fills, taken by the farm's
// build (MapObjectBehaviour::Instantiate) in place of instantiating its templates there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/held_effects.h"

namespace engine {
class Collider2D;
class GameObject;
class RendererComponent;
class Template;
class Transform;
}  // namespace engine

namespace farm {

template <class K, class V>
class OrderedDictionary;

namespace records {
struct ChestLocation;
struct FieldData;
struct HurdleLocation;
struct MapData;
struct TreeData;
struct TreeInfo;
}  // namespace records

// One copy of its type's template for every object the farm's build makes from its records and
// the catalogue's places (MapObjectsManager::SetData: the locked land patches, the hurdles not
// cleared, the chests not opened, then the player's objects), in that order, a few per Step. A copy is
// what Template::Instantiate builds, in an inactive tree held outside the scene: no lifecycle
// call runs for it and no walk of the scene meets it. The lines its build logs are held with it.
// Take moves the next copy of a template into the scene: its lines are written there, its
// renderers and colliders rank as if made there, and its Awake and OnEnable calls run as they do
// at the end of an instantiation there. Copies nothing took go with this object. A copy is only
// taken while no build plan was dropped since this was made (what a plan looked up may have
// changed). One lives at a time: the start-up's. Main thread.
//
// What the load of a field or a tree plants under it (the crop, the fruit) is copied too: after
// the copy of each field and tree, one copy of the template its load will plant, asked of the
// copy and its record (the answers below); those are made after the objects' copies and taken by
// the planting (Take) in the order it asks for them.
class TemplateCopies {
public:
    // `hurdles` and `chests`: the catalogue's places of the hurdles and the chests; `trees`: the
    // store's tree records, by name id (a tree's record tells whether its load plants a fruit).
    TemplateCopies(const records::MapData& farm, const std::vector<records::HurdleLocation>& hurdles,
                   const std::vector<records::ChestLocation>& chests,
                   const OrderedDictionary<std::string, records::TreeInfo>& trees);
    ~TemplateCopies();
    TemplateCopies(const TemplateCopies&) = delete;
    TemplateCopies& operator=(const TemplateCopies&) = delete;

    // Makes at most `copies` more copies; true once every copy is made.
    bool Step(std::size_t copies);
    bool done() const { return m_Next >= m_Order.size(); }
    // Copies made and not taken.
    std::size_t waiting() const;

    // The next copy of `source` that the living TemplateCopies holds, moved under `parent` (made
    // a root of the scene when null); null when there is none. A copy made before a build plan
    // was dropped is not taken: its held lines are written and it stays with the others.
    static engine::GameObject* Take(const std::shared_ptr<const engine::Template>& source,
                                    engine::Transform* parent);

    // How many copies the start-up makes per frame of the fill (0: none).
    static std::size_t perFrame;
    static constexpr std::size_t PER_FRAME = 100;
    static void ResetStatics();

    // The template the load of a field (a tree) from `record` plants under it, read from the
    // object's copy (built, none of its own calls run); null when it plants none. A tree's
    // `info` is its store record, a default one when the store has none. Given once as the
    // program starts by the kind that plants (its source registers it); while none is given,
    // no such copy is made.
    using CropAnswer = std::shared_ptr<const engine::Template> (*)(engine::GameObject& copy,
                                                                   const records::FieldData& record);
    using FruitAnswer = std::shared_ptr<const engine::Template> (*)(engine::GameObject& copy,
                                                                    const records::TreeData& record,
                                                                    const records::TreeInfo& info);
    static bool AnswerCrops(CropAnswer answer);
    static bool AnswerFruits(FruitAnswer answer);

private:
    struct Copy {
        engine::GameObject* root = nullptr;
        engine::HeldEffects effects;
        // Its renderers and its colliders, each in the order they were made.
        std::vector<engine::RendererComponent*> renderers;
        std::vector<engine::Collider2D*> colliders;
        // The cache lines its take reads first, in the order it reads them: each object and the
        // lifecycle state of each of its components.
        std::vector<const void*> lines;
    };
    struct Kind {
        std::string type;
        bool looked = false;  // the template was looked up
        std::shared_ptr<const engine::Template> source;
        // Inactive, outside the scene; its children are the copies not yet taken, the next to
        // take last.
        std::unique_ptr<engine::GameObject> holder;
        std::vector<Copy> copies;  // in the order made
        std::size_t taken = 0;
    };
    engine::GameObject* TakeOf(Kind& kind, engine::Transform* parent);

    // The fields' and trees' records with the order of their copies (template_copies.cpp).
    struct Plantings;
    // Plans the copy of what the load of the object copied at `order` plants, made after the
    // objects' copies. It may add a kind: no reference into m_Kinds outlives this call.
    void PlanPlanting(std::size_t order, engine::GameObject& copy);

    std::vector<Kind> m_Kinds;
    std::vector<std::size_t> m_Order;  // the kind of each object, in the order of the build
    std::size_t m_Next = 0;
    std::uint64_t m_PlanDrops = 0;
    std::unique_ptr<Plantings> m_Plantings;
};

}  // namespace farm
