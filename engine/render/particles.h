#pragma once
// Simple particle systems: particles are born at the emitter, fly in a straight line under
// gravity, change size and colour over their life and end by themselves when it is over.
//
// A system plays for `duration` seconds (forever with `looping`), emitting `burstCount`
// particles at the start of each cycle and `emissionRate` per second; it is playing while it
// emits or any particle lives. It steps with the frame's scaled time.
//
// World systems draw in the sorted world like any renderer (their own sorting layer and
// order); particles keep the world position they were born at. Canvas systems are not drawn
// by the world: the canvas they lie under draws them in its hierarchy order, at the emitter's
// screen point, their units canvas units relative to the emitter.
//
// Sizes, speeds and gravity are in the system's own units: the transform's scale (its lossy
// scale, every parent's included) multiplies what is drawn, so a particle's drawn offset from
// where it was born and its drawn size follow the object as it is scaled or mirrored, live
// particles included.

#include <boost/describe/class.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/renderer_component.h"
#include "engine/render/sprite.h"

namespace engine {

struct ParticleSettings {
    float duration = 1;  // seconds of one emission cycle
    bool looping = false;
    bool playOnAwake = true;
    float startLifetime = 1;  // seconds
    float startSpeed = 1;     // units per second
    float startSize = 0.1f;   // units; the size at birth, lerped to endSize
    float endSize = 0.1f;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float emissionRate = 10;  // particles per second
    int burstCount = 0;       // particles at the start of each cycle
    int maxParticles = 100;
    float spreadAngle = 360;               // degrees of launch directions about straight up (+y)
    Vector2 gravity{0, 0};                 // units per second squared
    std::shared_ptr<const Sprite> sprite;  // none: solid squares
    std::uint32_t randomSeed = 1;          // the same seed gives the same particles
    bool drawOnCanvas = false;
};
BOOST_DESCRIBE_STRUCT(ParticleSettings, (),
                      (duration, looping, playOnAwake, startLifetime, startSpeed, startSize, endSize,
                       startColor, endColor, emissionRate, burstCount, maxParticles, spreadAngle, gravity,
                       sprite, randomSeed, drawOnCanvas))

class ParticleSystem final : public RendererComponent {
public:
    struct Particle {
        Vector2 origin;    // where it was born: the emitter's world point (none for a canvas system)
        Vector2 position;  // its offset from `origin`, in the system's units
        Vector2 velocity;  // system units per second
        float age = 0;
        float lifetime = 1;
    };

    ParticleSystem();
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override;

    ParticleSettings settings;

    // Starts (or restarts) a cycle; particles still alive keep flying.
    void Play();
    // Stops emitting; live particles end by themselves, or at once with `clear`.
    void Stop(bool clear = false);
    void Clear() { m_Particles.clear(); }
    bool isPlaying() const { return m_Emitting || !m_Particles.empty(); }
    bool isEmitting() const { return m_Emitting; }
    int particleCount() const { return static_cast<int>(m_Particles.size()); }
    const std::vector<Particle>& particles() const { return m_Particles; }
    // Emits `count` particles now (within maxParticles).
    void Emit(int count);
    // Advances the system by `dt` seconds (the frame's Update does this with Time::deltaTime()).
    void Simulate(float dt);

    // The box of the live particles (for a canvas system, in canvas units about the emitter).
    Bounds bounds() const override;
    void AppendQuads(DrawContext& context) const override;
    // Canvas systems: appends the particles with the emitter at `screenPoint` (pixels, origin
    // top-left), `scale` pixels per particle unit on each axis (negative mirrors), their alpha
    // times `alpha`.
    void AppendCanvasQuads(DrawList& list, Vector2 screenPoint, Vector2 scale = {1, 1},
                           std::optional<Rect> clip = std::nullopt, float alpha = 1) const;
    // The transform's lossy scale on x and y: what the system's units are multiplied by.
    Vector2 drawScale() const;

    // Every particle system that exists, in no particular order (the UI finds its canvas systems
    // here).
    static const std::vector<ParticleSystem*>& All();

protected:
    void Awake() override;
    void Update() override;

private:
    float NextRandom();  // [0, 1)
    Vector2 EmitterOrigin() const;
    // fn(centre, half size, colour) of every visible particle, with `scale` applied to its
    // offset and size.
    template <class Fn>
    void ForEachQuad(Vector2 scale, Fn&& fn) const;

    std::vector<Particle> m_Particles;
    bool m_Emitting = false;
    float m_CycleTime = 0;
    float m_EmitDebt = 0;
    std::uint32_t m_RandomState = 1;
    std::ptrdiff_t m_AllIndex = -1;
};

}  // namespace engine
