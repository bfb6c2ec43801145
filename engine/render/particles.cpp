/*
 * Simulates particles on the CPU and turns the live ones into quads, either through the world's
 * draw context or straight into a canvas's draw list. Play starts a cycle, Update feeds frame time
 * to Simulate, and Simulate moves, retires and emits particles. Positions are stored unscaled as
 * offsets from a birth point; ForEachQuad applies scale, size and colour when drawing or
 * measuring, so bounds and both drawing paths agree on what is visible. Every instance also
 * registers itself in one process-wide list.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace engine {

namespace {
std::vector<ParticleSystem*>& AllList() {
    static std::vector<ParticleSystem*> list;
    return list;
}
}  // namespace

ParticleSystem::ParticleSystem() {
    m_AllIndex = static_cast<std::ptrdiff_t>(AllList().size());
    AllList().push_back(this);
}

// Copies the running state, so the copy continues with the same particles and random sequence.
// m_AllIndex must not be copied: the copy needs its own slot in the list. A new member has to be
// added here by hand.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : RendererComponent(other),
      settings(other.settings),
      m_Particles(other.m_Particles),
      m_Emitting(other.m_Emitting),
      m_CycleTime(other.m_CycleTime),
      m_EmitDebt(other.m_EmitDebt),
      m_RandomState(other.m_RandomState) {
    m_AllIndex = static_cast<std::ptrdiff_t>(AllList().size());
    AllList().push_back(this);
}

ParticleSystem::~ParticleSystem() {
    auto& list = AllList();
    const auto index = static_cast<std::size_t>(m_AllIndex);
    // Removal in constant time: the last entry takes the freed slot and learns its new index, so
    // the list's order changes. With 5 systems, destroying the one at 1 moves the one at 4 there.
    // For the last entry this is a harmless self-assignment.
    list[index] = list.back();
    list[index]->m_AllIndex = m_AllIndex;
    list.pop_back();
}

const std::vector<ParticleSystem*>& ParticleSystem::All() {
    return AllList();
}

Vector2 ParticleSystem::drawScale() const {
    if (!transform()) return {1, 1};
    const Vector3 s = transform()->lossyScale();
    return {s.x, s.y};
}

void ParticleSystem::Awake() {
    if (settings.playOnAwake) Play();
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Play() {
    // Reseeds only from a stopped state, so a restart while emitting goes on with the sequence.
    // Seed 0 becomes 1 because xorshift never leaves zero.
    if (!m_Emitting) m_RandomState = settings.randomSeed ? settings.randomSeed : 1;
    m_Emitting = true;
    m_CycleTime = 0;
    m_EmitDebt = 0;
    Emit(settings.burstCount);
}

void ParticleSystem::Stop(bool clear) {
    m_Emitting = false;
    if (clear) m_Particles.clear();
}

float ParticleSystem::NextRandom() {
    // xorshift32: small, fast and the same on every platform.
    std::uint32_t x = m_RandomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_RandomState = x;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, still
    // below 1.
    return static_cast<float>(x >> 8) / 16777216.0f;
}

Vector2 ParticleSystem::EmitterOrigin() const {
    // Canvas particles are born at zero; AppendCanvasQuads adds the emitter's screen point when
    // drawing.
    if (settings.drawOnCanvas || !transform()) return {};
    const Vector3 p = transform()->position();
    return {p.x, p.y};
}

void ParticleSystem::Emit(int count) {
    // A full system, or a maxParticles lowered below the live count, leaves no room; a zero or
    // negative count emits nothing.
    const int room = std::max(0, settings.maxParticles - static_cast<int>(m_Particles.size()));
    count = std::min(count, room);
    const Vector2 origin = EmitterOrigin();
    constexpr float DEG = 3.14159265358979f / 180.0f;
    for (int i = 0; i < count; ++i) {
        // Centred on straight up: a spread of 90 gives angles from 45 up to 135 degrees. One
        // random number is used per particle.
        const float angle = (90.0f + (NextRandom() - 0.5f) * settings.spreadAngle) * DEG;
        const float speed = settings.startSpeed;
        // The lifetime floor keeps age / lifetime from dividing by zero.
        m_Particles.push_back({origin,
                               {},
                               {std::cos(angle) * speed, std::sin(angle) * speed},
                               0,
                               std::max(settings.startLifetime, 1e-4f)});
    }
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0)) return;
    for (Particle& p : m_Particles) {
        p.age += dt;
        p.velocity += settings.gravity * dt;
        p.position += p.velocity * dt;
    }
    // Dead particles go before emission, so their places count as room under maxParticles in the
    // same step. Particles emitted below start at age 0 and first move in the next step.
    std::erase_if(m_Particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!m_Emitting) return;
    float remaining = dt;
    // Splits the step at cycle ends so that no burst is missed. With duration 1, cycle time 0.75
    // and dt 0.5, the first 0.25 ends the cycle and fires the burst, and the other 0.25 runs in
    // the next cycle.
    while (remaining > 0 && m_Emitting) {
        const float left = std::max(0.0f, settings.duration - m_CycleTime);
        const float step = std::min(remaining, left);
        m_CycleTime += step;
        remaining -= step;
        m_EmitDebt += settings.emissionRate * step;
        // The fraction is carried over: a rate of 10 over 0.25 seconds owes 2.5, emits 2 and keeps
        // 0.5.
        const int whole = static_cast<int>(m_EmitDebt);
        m_EmitDebt -= static_cast<float>(whole);
        Emit(whole);
        if (m_CycleTime >= settings.duration) {
            // A looping system with no duration stops too; each pass would otherwise consume no
            // time and the loop would never end.
            if (settings.looping && settings.duration > 0) {
                m_CycleTime = 0;
                Emit(settings.burstCount);
            } else {
                m_Emitting = false;
            }
        }
    }
}

template <class Fn>
void ParticleSystem::ForEachQuad(Vector2 scale, Fn&& fn) const {
    // Half sizes use the scale's magnitude while offsets keep its sign: at x scale -2, an offset
    // of 3 lands 6 to the left and the quad is twice as wide, not inverted.
    const Vector2 extent{std::abs(scale.x), std::abs(scale.y)};
    for (const Particle& p : m_Particles) {
        const float t = mathf::Clamp01(p.age / p.lifetime);
        const float half = mathf::LerpUnclamped(settings.startSize, settings.endSize, t) * 0.5f;
        const Color c = Color::Lerp(settings.startColor, settings.endColor, t);
        if (half <= 0 || c.a <= 0) continue;
        const Vector2 h{half * extent.x, half * extent.y};
        if (h.x <= 0 || h.y <= 0) continue;
        fn(Vector2{p.origin.x + p.position.x * scale.x, p.origin.y + p.position.y * scale.y}, h, c);
    }
}

Bounds ParticleSystem::bounds() const {
    const float z = transform() ? transform()->position().z : 0;
    std::vector<Vector2> pts;
    ForEachQuad(drawScale(), [&](Vector2 pos, Vector2 half, Color) {
        pts.push_back(pos - half);
        pts.push_back(pos + half);
    });
    if (pts.empty()) {
        const Vector2 o = transform() ? Vector2(transform()->position()) : Vector2{};
        return {{o.x, o.y, z}, {}};
    }
    return Bounds::Enclosing(pts.begin(), pts.end(), z);
}

void ParticleSystem::AppendQuads(DrawContext& ctx) const {
    // A system with no live particle draws nothing: its scale (a walk up the hierarchy) and
    // material are not looked at.
    if (settings.drawOnCanvas || m_Particles.empty()) return;
    const Color tint = MaterialTint();
    const Color lighten = MaterialLighten();
    // ForEachQuad already gives world points with the scale applied, so the object's own matrix is
    // left out here.
    const Matrix2D m = ctx.view().PixelMatrix({});
    const Rect uv = settings.sprite ? settings.sprite->uvRect() : Rect{0, 0, 1, 1};
    const std::shared_ptr<const Texture> none;
    const std::shared_ptr<const Texture>& texture = settings.sprite ? settings.sprite->texture() : none;
    ForEachQuad(drawScale(), [&](Vector2 pos, Vector2 half, Color c) {
        const Vector2 local[4] = {{pos.x - half.x, pos.y + half.y},
                                  {pos.x + half.x, pos.y + half.y},
                                  {pos.x + half.x, pos.y - half.y},
                                  {pos.x - half.x, pos.y - half.y}};
        ctx.AddQuad(m, local, texture, uv, c * tint, lighten);
    });
}

void ParticleSystem::AppendCanvasQuads(DrawList& list, Vector2 screenPoint, Vector2 scale,
                                       std::optional<Rect> clip, float alpha) const {
    const Color tint = MaterialTint();
    const Color lighten = MaterialLighten();
    const Rect uv = settings.sprite ? settings.sprite->uvRect() : Rect{0, 0, 1, 1};
    // Screen pixels run downwards: the particle's y offset is turned over.
    ForEachQuad({scale.x, -scale.y}, [&](Vector2 pos, Vector2 h, Color c) {
        const Vector2 center{screenPoint.x + pos.x, screenPoint.y + pos.y};
        DrawQuad& q = list.quads.emplace_back();
        if (settings.sprite) q.texture = settings.sprite->texture();
        q.uv = uv;
        q.corners[0] = {center.x - h.x, center.y - h.y};
        q.corners[1] = {center.x + h.x, center.y - h.y};
        q.corners[2] = {center.x + h.x, center.y + h.y};
        q.corners[3] = {center.x - h.x, center.y + h.y};
        q.color = c * tint;
        q.color.a *= alpha;
        q.lighten = lighten;
        q.clip = clip;
        q.sortingLayer = sortingLayerID();
        q.sortingOrder = sortingOrder();
        q.sourceId = gameObject() ? gameObject()->GetInstanceID() : 0;
    });
}

}  // namespace engine
