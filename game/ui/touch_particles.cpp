/*
 * Spawns a copy of the template emitter at each new press and destroys it once its particle system
 * stops playing, and works out a collider box in root space once at start. The copy is made by one
 * behaviour, which hands its removal to a second one it adds to the copy.
 */
#include "game/ui/touch_particles.h"

#include <algorithm>

#include "engine/core/input.h"
#include "engine/render/particles.h"
#include "engine/ui/rect_transform.h"

namespace farm {

void ParticleOnTouch::OnCloned(const engine::CloneMap& map) {
    m_particleEmitter = map.Remap(m_particleEmitter);
}

void ParticleOnTouch::Update() {
    engine::ParticleSystem* emitter = m_particleEmitter.Get();
    if (!emitter || engine::Input::touchCount() == 0) return;
    const engine::Touch& primary = engine::Input::GetTouch(0);
    // Later phases of the same touch are skipped, so a held or dragged finger gives one copy.
    if (primary.phase != engine::TouchPhase::Began) return;
    engine::GameObject* copy = engine::Instantiate(*emitter->gameObject(), transform());
    if (!copy) return;
    copy->SetActive(true);
    copy->transform()->SetPosition({primary.position.x, primary.position.y, 0});
    copy->transform()->SetLocalEulerAngles({0, 0, 0});
    if (auto* ps = copy->GetComponent<engine::ParticleSystem>()) {
        ps->settings.looping = false;
        ps->Play();
    }
    // Added after Play, because its Update destroys the object as soon as nothing plays; a copy
    // without a particle system goes the same way.
    copy->AddComponent<TouchParticleUIBehaviour>();
}

void TouchParticleUIBehaviour::Update() {
    auto* ps = GetComponent<engine::ParticleSystem>();
    if (!ps || !ps->isPlaying()) engine::Destroy(gameObject());
}

void CanvasParticleCollider::OnCloned(const engine::CloneMap& map) {
    ColliderTransform = map.Remap(ColliderTransform);
}

void CanvasParticleCollider::Start() {
    engine::RectTransform* source = ColliderTransform.Get();
    if (!source) return;
    ColliderBoxRect = source->rect();
    // The bounds of this component's rectangle relative to the root.
    auto* own = GetComponent<engine::RectTransform>();
    // Without an own rectangle the source's rect set above stays.
    if (!own) return;
    engine::Transform* root = transform();
    while (root->parent()) root = root->parent();
    engine::Vector3 corners[4];
    own->GetWorldCorners(corners);
    // Limits start far outside, so the first corner replaces all four.
    float xMin = 1e30f, xMax = -1e30f, yMin = 1e30f, yMax = -1e30f;
    for (const engine::Vector3& c : corners) {
        const engine::Vector3 p = root->InverseTransformPoint(c);
        xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
    }
    ColliderBoxRect = {xMin, yMax, xMax - xMin, yMax - yMin};
}

}  // namespace farm
