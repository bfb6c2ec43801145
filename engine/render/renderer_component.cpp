#include "engine/render/renderer_component.h"

#include <algorithm>

namespace engine {
namespace {
// Never destroyed, so that renderers still alive when the process ends can leave it safely.
std::vector<RendererComponent*>& DrawingList() {
    static auto* list = new std::vector<RendererComponent*>();
    return *list;
}
std::uint64_t g_NextSequence = 0;

constexpr std::string_view COLOR = "_Color";
constexpr std::string_view LIGHTNESS = "_Lightness";
constexpr std::string_view LIGHTNESS_COLOR = "_LightnessColor";
}  // namespace

// --- DrawContext ---------------------------------------------------------------------------------

bool DrawContext::OffScreen(const Vector2 p[4]) const {
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, p[i].x);
        maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
    return maxX <= 0 || maxY <= 0 || minX >= static_cast<float>(m_View.width) ||
           minY >= static_cast<float>(m_View.height);
}

WorldQuad& DrawContext::Push(const Vector2 p[4], const std::shared_ptr<const Texture>& texture, Color color,
                             Color lighten) {
    // A reused slot: every field is set.
    WorldQuad& q = m_Quads.Next();
    q.texture = texture;
    for (int i = 0; i < 4; ++i) q.corners[i] = p[i];
    q.color = color;
    q.lighten = lighten;
    return q;
}

void DrawContext::AddQuad(const Matrix2D& m, const Vector2 local[4],
                          const std::shared_ptr<const Texture>& texture, Rect uv, Color color,
                          Color lighten) {
    Vector2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = m.MultiplyPoint(local[i]);
    if (OffScreen(p)) return;
    WorldQuad& q = Push(p, texture, color, lighten);
    q.uv = uv;
    q.cornerUv = 0;
}

void DrawContext::AddTriangle(const Matrix2D& m, const Vector2 local[3], const Vector2 uv[3],
                              const std::shared_ptr<const Texture>& texture, Color color, Color lighten) {
    Vector2 p[4];
    for (int i = 0; i < 3; ++i) p[i] = m.MultiplyPoint(local[i]);
    p[3] = p[2];
    if (OffScreen(p)) return;
    WorldQuad& q = Push(p, texture, color, lighten);
    q.uv = {0, 0, 1, 1};
    q.cornerUv = m_Quads.AddCornerUv({uv[0], uv[1], uv[2], uv[2]});
}

// --- RendererComponent ---------------------------------------------------------------------------

RendererComponent::RendererComponent() : m_Sequence(++g_NextSequence) {}

RendererComponent::RendererComponent(const RendererComponent& other)
    : Behaviour(other),
      m_Layer(other.m_Layer),
      m_Order(other.m_Order),
      m_Sequence(++g_NextSequence),
      m_Properties(other.m_Properties) {}

RendererComponent::~RendererComponent() {
    Unlist();
}

const std::vector<RendererComponent*>& RendererComponent::Drawing() {
    return DrawingList();
}

void RendererComponent::OnEnable() {
    if (m_DrawIndex >= 0) return;
    auto& list = DrawingList();
    m_DrawIndex = static_cast<std::ptrdiff_t>(list.size());
    list.push_back(this);
}

void RendererComponent::OnDisable() {
    Unlist();
}

void RendererComponent::Unlist() {
    if (m_DrawIndex < 0) return;
    auto& list = DrawingList();
    RendererComponent* last = list.back();
    list[static_cast<size_t>(m_DrawIndex)] = last;
    last->m_DrawIndex = m_DrawIndex;
    list.pop_back();
    m_DrawIndex = -1;
}

const RendererComponent::Property* RendererComponent::FindProperty(std::string_view name) const {
    for (const Property& p : m_Properties)
        if (p.name == name) return &p;
    return nullptr;
}

void RendererComponent::SetMaterialFloat(std::string_view property, float value) {
    for (Property& p : m_Properties)
        if (p.name == property) {
            p = {p.name, {value, 0, 0, 0}, false};
            return;
        }
    m_Properties.push_back({std::string(property), {value, 0, 0, 0}, false});
}

float RendererComponent::GetMaterialFloat(std::string_view property) const {
    const Property* p = FindProperty(property);
    return p && !p->isColor ? p->value.r : 0.0f;
}

void RendererComponent::SetMaterialColor(std::string_view property, Color value) {
    for (Property& p : m_Properties)
        if (p.name == property) {
            p = {p.name, value, true};
            return;
        }
    m_Properties.push_back({std::string(property), value, true});
}

Color RendererComponent::GetMaterialColor(std::string_view property) const {
    const Property* p = FindProperty(property);
    if (p && p->isColor) return p->value;
    if (property == COLOR) return Color::White();
    if (property == LIGHTNESS_COLOR) return {1, 1, 1, 0};
    return Color::Clear();
}

Color RendererComponent::MaterialTint() const {
    const Property* p = FindProperty(COLOR);
    return p && p->isColor ? p->value : Color::White();
}

Color RendererComponent::MaterialLighten() const {
    if (const Property* p = FindProperty(LIGHTNESS_COLOR); p && p->isColor) return p->value;
    if (const Property* p = FindProperty(LIGHTNESS); p && !p->isColor)
        return {1, 1, 1, mathf::Clamp01(p->value.r)};
    return {1, 1, 1, 0};
}

}  // namespace engine
