#pragma once
// Touch particles: a burst of interface particles at every press, and the collider record of the
// interface particle emitter.
//
// ParticleOnTouch copies its emitter at the pointer for every press of the primary pointer. Each
// copy plays one emission cycle (a looping template is played once) and removes itself when its
// emission is over and its last particle has ended, so presses never pile up objects.

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class ParticleSystem;
class RectTransform;
}  // namespace engine

namespace farm {

class ParticleOnTouch : public engine::Behaviour {
public:
    ParticleOnTouch() = default;
    ParticleOnTouch(const ParticleOnTouch& other) = default;
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::ParticleSystem> m_particleEmitter;

    void Update() override;
};

// Ends its object once the particle system on it has stopped playing.
class TouchParticleUIBehaviour : public engine::Behaviour {
public:
    void Update() override;
};

class CanvasParticleCollider : public engine::Behaviour {
public:
    enum class ColliderType { Box = 0, Oval = 1 };

    CanvasParticleCollider() = default;
    CanvasParticleCollider(const CanvasParticleCollider& other) = default;
    void OnCloned(const engine::CloneMap& map) override;

    float Bounciness = 0;
    float Friction = 0;
    engine::Rect ColliderBoxRect{};
    engine::Vector2 ColliderOvalRadius{};
    engine::Ref<engine::RectTransform> ColliderTransform;

    void Start() override;
    // Particles pass through: no particle collides.
    bool Collides(engine::Vector2 particlePosition) const { return false; }
};

}  // namespace farm
