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

namespace records {
struct ChestLocation;
struct HurdleLocation;
struct MapData;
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
class TemplateCopies {
public:
    // `hurdles` and `chests`: the catalogue's places of the hurdles and the chests.
    TemplateCopies(const records::MapData& farm, const std::vector<records::HurdleLocation>& hurdles,
                   const std::vector<records::ChestLocation>& chests);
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

    std::vector<Kind> m_Kinds;
    std::vector<std::size_t> m_Order;  // the kind of each object, in the order of the build
    std::size_t m_Next = 0;
    std::uint64_t m_PlanDrops = 0;
};

}  // namespace farm
