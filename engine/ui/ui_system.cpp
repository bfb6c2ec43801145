/*
 * Keeps the registered canvases and the running colour fades in one process-wide state and runs
 * the UI passes over them. The pointer pass, the layout pass and the emission first bring the root
 * canvases in line with the screen. One recursive walker then serves both the raycast and the
 * emission, so taps and drawing agree on order, rectangles and masks. It carries alpha, tap
 * blocking and the clip down the tree in screen pixels with y up, and the emission flips the
 * results to y down. RaycastAll does not update the canvases itself, so it relies on a pass having
 * done so.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <optional>

#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/render/particles.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/text_entry.h"

namespace engine {

namespace {

// Entries are Refs and can read as null, so users of the lists test or sweep them first. The three
// tokens mean something only while `installed` is true.
struct SystemState {
    std::vector<Ref<Canvas>> canvases;
    std::vector<Ref<Graphic>> fades;
    bool installed = false;
    EventToken pointerHook = 0, layoutHook = 0, overlay = 0;
};

// Built on the first call, so a caller that runs during static initialisation also finds it ready.
SystemState& State() {
    static SystemState s;
    return s;
}

// What a subtree inherits from above: group alpha, tap blocking, the mask clip (screen, y up).
struct Inherited {
    float alpha = 1;
    bool blocks = true;
    // No value means no mask above. A rectangle of zero size is different: it means that the masks
    // above leave nothing visible.
    std::optional<Rect> clip;
};

// Masks that do not meet give a zero size, never a negative one or "no clip": x 0..10 against x
// 20..30 gives x0 = 20, x1 = 10 and a width of max(0, -10) = 0.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    const float x0 = std::max(a->xMin(), b.xMin()), y0 = std::max(a->yMin(), b.yMin());
    const float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Sibling indices from the root down. Compared element by element they give hierarchy order: {0,
// 2} comes before its own child {0, 2, 1}, and both come before {1}.
std::vector<int> ScenePath(const Transform* t) {
    std::vector<int> path;
    for (; t; t = t->parent()) path.push_back(t->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

// The axis-aligned bounds of a rectangle under a matrix (screen pixels, y up).
Rect WorldBoundsOf(const Matrix2D& m, const Rect& r) {
    // All four corners are needed once the matrix rotates. A unit square turned by 45 degrees
    // spans about 1.41 across, yet the corners (0,0) and (1,1) alone would land on one vertical
    // line and give a width of zero.
    const Vector3 c[4] = {m.MultiplyPoint({r.xMin(), r.yMin(), 0}), m.MultiplyPoint({r.xMin(), r.yMax(), 0}),
                          m.MultiplyPoint({r.xMax(), r.yMax(), 0}), m.MultiplyPoint({r.xMax(), r.yMin(), 0})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Walks one canvas tree in drawing order; `visit(graphic, rect transform, inherited, hidden,
// depth)` sees every enabled graphic, with its rectangle applied and its rect current, and
// `after(object, inherited)` every active object once its own graphics have been seen.
class CanvasWalker {
public:
    // Depth starts at 0 for each canvas, so depths compare only within one canvas. A canvas
    // without a rectangle is skipped with its whole tree.
    template <class Visit, class After>
    static void Walk(Canvas* canvas, Visit&& visit, After&& after) {
        RectTransform* rt = canvas->rectTransform();
        if (!rt) return;
        const float scale = canvas->scaleFactor();
        int depth = 0;
        WalkObject(canvas->gameObject(), rt, rt->ParentRect(), Inherited{}, scale, depth, visit, after);
    }
    template <class Visit>
    static void Walk(Canvas* canvas, Visit&& visit) {
        Walk(canvas, visit, [](GameObject*, const Inherited&) {});
    }
    // Current only after the walk has applied the rectangle, so call it from inside a visit.
    static const Rect& RectOf(const RectTransform* rt) { return rt->m_AppliedRect; }

private:
    // `in` is passed by value, so what a group or mask changes reaches the descendants but not the
    // siblings. `depth` is a reference and keeps counting through the whole tree.
    template <class Visit, class After>
    static void WalkObject(GameObject* go, RectTransform* rt, const Rect& parentRect, Inherited in,
                           float scale, int& depth, Visit& visit, After& after) {
        if (!go->activeSelf()) return;
        Rect own{};
        const Mask* mask = nullptr;
        if (rt) {
            // Parents are applied before their children, because a child is laid out against the
            // parent's fresh rectangle. The dimension handlers run here, before the live list is
            // read.
            if (rt->ApplyWith(parentRect)) rt->NotifyDimensionsChanged();
            own = rt->m_AppliedRect;
            // Groups and masks are collected in a pass of their own, so a group affects the
            // graphics on its own object wherever it stands in the list.
            for (UIBehaviour* ui : rt->m_Live) {
                if (CanvasGroup* g = ui->AsCanvasGroup()) {
                    // Nested groups multiply: alpha 0.5 inside 0.5 gives 0.25, while a group that
                    // ignores its parents gives 0.5. Blocking switched off above stays off until
                    // such a group sets it anew. The clip is not affected either way.
                    if (g->ignoreParentGroups) {
                        in.alpha = g->alpha;
                        in.blocks = g->blocksRaycasts;
                    } else {
                        in.alpha *= g->alpha;
                        in.blocks = in.blocks && g->blocksRaycasts;
                    }
                } else if (const Mask* m = ui->AsMask()) {
                    mask = m;
                }
            }
            // Handlers run from inside the visit may change the list: walk a copy of it.
            const std::vector<UIBehaviour*> live = rt->m_Live;
            for (UIBehaviour* ui : live) {
                // Enabled state is asked again here, since an earlier handler may have switched
                // off a graphic that the copied list still holds.
                if (Graphic* g = ui->AsGraphic(); g && g->isActiveAndEnabled()) {
                    g->SetCanvasScale(scale);
                    // A mask's invisible graphic is flagged, not skipped: it still takes a depth
                    // number and can still be hit by a raycast.
                    visit(g, rt, in, mask && !mask->showMaskGraphic, depth++);
                }
            }
        }
        // Sees the object's own groups but not its own mask, which is added to the clip only
        // afterwards and so limits the children alone.
        after(go, in);
        // The clip is axis-aligned, so a rotated mask clips to its bounding box rather than to its
        // true outline.
        if (mask) in.clip = Intersect(in.clip, WorldBoundsOf(rt->transform()->localToWorldMatrix(), own));
        Transform* t = go->transform();
        const int n = t->childCount();
        for (int i = 0; i < n; ++i) {
            GameObject* child = t->GetChild(i)->gameObject();
            if (!child->activeSelf()) continue;
            // A child without a rectangle shows no graphics but still passes alpha, blocking and
            // clip on. Its own children are then laid out against a default-constructed Rect.
            WalkObject(child, child->GetComponent<RectTransform>(), own, in, scale, depth, visit, after);
        }
    }
};

// --- installation and passes -------------------------------------------------------------------

void UISystem::Install() {
    // The flag keeps a second call from adding the hooks twice, which would run each pass twice a
    // frame and overwrite the tokens needed to remove the first set.
    SystemState& s = State();
    if (s.installed) return;
    s.installed = true;
    s.pointerHook = FrameLoop::AddHook(FramePhase::Pointer, [] { PointerPass(); });
    s.layoutHook = FrameLoop::AddHook(FramePhase::Layout, [] { LayoutPass(); });
    s.overlay = RenderSystem::AddOverlayProducer(0, [](DrawList& list) { Emit(list); });
}

void UISystem::Uninstall() {
    SystemState& s = State();
    if (!s.installed) return;
    FrameLoop::RemoveHook(FramePhase::Pointer, s.pointerHook);
    FrameLoop::RemoveHook(FramePhase::Layout, s.layoutHook);
    RenderSystem::RemoveOverlayProducer(s.overlay);
    // The canvases and fades stay registered, so a later Install carries on with them; dropping
    // them is the job of Reset.
    s.installed = false;
}

bool UISystem::installed() {
    return State().installed;
}

// The canvases follow the screen before events are processed, so taps are tested against
// rectangles that fit the current screen size.
void UISystem::PointerPass() {
    TextEntry::DrainWindowInput();
    UpdateCanvases();
    EventSystem::Process();
}

void UISystem::LayoutPass() {
    SystemState& s = State();
    if (!s.fades.empty()) {
        // The list is copied and emptied before stepping, so a fade added from inside a step goes
        // into the new list and not into the one being iterated. Dead graphics and those whose
        // step returns false drop out by not being put back.
        const std::vector<Ref<Graphic>> fades = s.fades;
        s.fades.clear();
        for (const auto& ref : fades)
            if (Graphic* g = ref.Get(); g && g->StepCrossFade()) s.fades.push_back(ref);
    }
    // Comes before the rebuild, so dirty layouts are computed with the canvases already matched to
    // the screen.
    UpdateCanvases();
    LayoutRebuilder::RebuildDirty();
}

void UISystem::RegisterCanvas(Canvas* canvas) {
    SystemState& s = State();
    // Registering again changes nothing. A second entry would draw the canvas twice and list its
    // graphics twice in a raycast.
    for (const auto& c : s.canvases)
        if (c.Get() == canvas) return;
    s.canvases.emplace_back(canvas);
}

void UISystem::UnregisterCanvas(Canvas* canvas) {
    // Also sweeps out entries whose canvas is gone.
    std::erase_if(State().canvases, [canvas](const Ref<Canvas>& c) { return !c || c.Get() == canvas; });
}

void UISystem::AddCrossFade(Graphic* graphic) {
    SystemState& s = State();
    // One entry per graphic, however often a fade is started on it, so that it advances one step
    // per layout pass.
    for (const auto& g : s.fades)
        if (g.Get() == graphic) return;
    s.fades.emplace_back(graphic);
}

std::vector<Canvas*> UISystem::RootCanvases() {
    SystemState& s = State();
    // Dead entries go first, since the loop below uses each pointer without a null test. The
    // returned pointers are plain and keep nothing alive, so callers ask again for each pass.
    std::erase_if(s.canvases, [](const Ref<Canvas>& c) { return !c; });
    std::vector<std::pair<Canvas*, std::vector<int>>> roots;
    for (const auto& ref : s.canvases) {
        Canvas* c = ref.Get();
        // A canvas whose object is queued for destruction is left out at once, before the object
        // is actually gone.
        if (c->isActiveAndEnabled() && c->isRootCanvas() && !c->gameObject()->destroyQueued())
            roots.emplace_back(c, ScenePath(c->transform()));
    }
    // With order 0 at path {3}, order 0 at {1, 4} and order 5 at {0}, the result is {1, 4}, {3},
    // {0}. Canvases equal in both, such as two on one object, keep their registration order.
    std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
        if (a.first->sortingOrder != b.first->sortingOrder)
            return a.first->sortingOrder < b.first->sortingOrder;
        return a.second < b.second;
    });
    std::vector<Canvas*> out;
    out.reserve(roots.size());
    for (const auto& r : roots) out.push_back(r.first);
    return out;
}

void UISystem::UpdateCanvases() {
    for (Canvas* c : RootCanvases()) c->UpdateForScreen(Screen::width(), Screen::height());
}

// --- raycast -----------------------------------------------------------------------------------

void UISystem::RaycastAll(Vector2 p, std::vector<Hit>& hits) {
    hits.clear();
    const std::vector<Canvas*> canvases = RootCanvases();
    // The index in drawing order ranks the canvases, because two of them may share a sorting order
    // and the Hit alone could not tell them apart.
    struct Ranked {
        Hit hit;
        size_t canvasIndex;
    };
    std::vector<Ranked> ranked;
    for (size_t ci = 0; ci < canvases.size(); ++ci) {
        Canvas* canvas = canvases[ci];
        CanvasWalker::Walk(canvas, [&](Graphic* g, RectTransform* rt, const Inherited& in, bool, int depth) {
            // The hidden flag is ignored on purpose of the walk's contract: a mask that does not
            // show its graphic can still be tapped.
            if (!g->raycastTarget() || !in.blocks) return;
            if (in.clip && !(p.x >= in.clip->xMin() && p.x <= in.clip->xMax() && p.y >= in.clip->yMin() &&
                             p.y <= in.clip->yMax()))
                return;
            const Matrix2D& m = rt->transform()->localToWorldMatrix();
            // A scale of zero on an axis flattens the rectangle and leaves the matrix without an
            // inverse, so nothing can be hit.
            if (m.a * m.d - m.b * m.c == 0) return;
            // The point is taken into the rectangle's own space, so rotation and scale are tested
            // exactly. With a scale of 2 and an origin at (100, 100), the screen point (120, 110)
            // becomes (10, 5).
            const Vector3 local = m.Inverse().MultiplyPoint({p.x, p.y, 0});
            const Rect& r = CanvasWalker::RectOf(rt);
            if (local.x < r.xMin() || local.x > r.xMax() || local.y < r.yMin() || local.y > r.yMax()) return;
            // The graphic's own test comes last, for points already inside the rectangle, and it
            // receives the screen point rather than the local one.
            if (!g->Raycast(p)) return;
            ranked.push_back({{g, canvas->sortingOrder, depth}, ci});
        });
    }
    // Topmost first: later canvases draw over earlier ones, later graphics over earlier ones.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.canvasIndex != b.canvasIndex) return a.canvasIndex > b.canvasIndex;
        return a.hit.depth > b.hit.depth;
    });
    for (const Ranked& r : ranked) hits.push_back(r.hit);
}

// --- emission ----------------------------------------------------------------------------------

namespace {

// True when the texture area is an upright rectangle, mirrored or not. The corners run
// bottom-left, top-left, top-right, bottom-right, so a quarter turn of the coordinates fails the
// test and needs all four stored.
bool RectUv(const UIQuad& q) {
    return q.v[0].uv.x == q.v[1].uv.x && q.v[2].uv.x == q.v[3].uv.x && q.v[1].uv.y == q.v[2].uv.y &&
           q.v[0].uv.y == q.v[3].uv.y;
}

// The upper edge becomes the origin: with a height of 100, y 10..30 turns into a rectangle
// starting at 100 - 30 = 70 with its height of 20 unchanged.
Rect ToScreenDown(const Rect& up, float height) {
    return {up.x, height - up.yMax(), up.width, up.height};
}

}  // namespace

void UISystem::Emit(DrawList& list) {
    UpdateCanvases();
    // The target's own height is used for the flip when it has one, as it need not equal the
    // screen's.
    const float height = static_cast<float>(list.height > 0 ? list.height : Screen::height());
    // The objects that carry a particle system meant for a canvas: drawn where the walk meets them.
    std::vector<const GameObject*> emitters;
    for (const ParticleSystem* ps : ParticleSystem::All())
        if (ps->settings.drawOnCanvas && ps->isActiveAndEnabled()) emitters.push_back(ps->gameObject());
    // Sorted for the binary search made at each object of the walk. An object with several systems
    // appears several times, which does not disturb the search.
    std::sort(emitters.begin(), emitters.end());
    auto drawParticles = [&](GameObject* go, const Inherited& in) {
        if (emitters.empty() || !std::binary_search(emitters.begin(), emitters.end(), go)) return;
        if (in.alpha <= 0 || (in.clip && (in.clip->width <= 0 || in.clip->height <= 0))) return;
        const std::optional<Rect> clip =
            in.clip ? std::optional<Rect>(ToScreenDown(*in.clip, height)) : std::nullopt;
        for (const ParticleSystem* ps : go->GetComponents<ParticleSystem>()) {
            // Tested again per system, because an object found in the list may also carry systems
            // that are disabled or not meant for a canvas.
            if (!ps->settings.drawOnCanvas || !ps->isActiveAndEnabled()) continue;
            const Vector3 at = ps->transform()->position();
            ps->AppendCanvasQuads(list, {at.x, height - at.y}, ps->drawScale(), clip, in.alpha);
        }
    };
    for (Canvas* canvas : RootCanvases()) {
        const int order = canvas->sortingOrder;
        CanvasWalker::Walk(
            canvas,
            [&](Graphic* g, RectTransform* rt, const Inherited& in, bool hidden, int) {
                // Ends only this graphic's visit; the walk still goes on to the children.
                if (hidden) return;
                const CanvasRenderer* renderer = g->canvasRenderer();
                if (!renderer || renderer->cull) return;
                const Color tint = renderer->GetColor();
                // Renderer tint and group alpha combine here and each vertex alpha joins later:
                // 0.5 * 0.5 with an opaque vertex draws at 0.25.
                const float alpha = tint.a * in.alpha;
                if (alpha <= 0) return;
                if (in.clip && (in.clip->width <= 0 || in.clip->height <= 0)) return;
                const std::optional<Rect> clip =
                    in.clip ? std::optional<Rect>(ToScreenDown(*in.clip, height)) : std::nullopt;
                const Matrix2D& m = rt->transform()->localToWorldMatrix();
                const DrawMaterial material = g->material()->shader;
                const std::int64_t source = g->gameObject()->GetInstanceID();
                // Asked for at the rectangle just applied, and before meshBounds is read for the
                // mask test below.
                const VertexHelper& mesh = g->MeshFor(CanvasWalker::RectOf(rt));
                bool culled = false;
                if (clip) {  // a graphic wholly outside its mask is skipped without looking at its quads
                    const Rect b = ToScreenDown(WorldBoundsOf(m, g->meshBounds()), height);
                    culled = b.xMax() <= clip->xMin() || b.xMin() >= clip->xMax() ||
                             b.yMax() <= clip->yMin() || b.yMin() >= clip->yMax();
                }
                // Gives a culled graphic an empty loop instead of a return, so that a text still
                // reaches its own clip test further down.
                static const std::vector<UIQuad> NONE;
                for (const UIQuad& q : culled ? NONE : mesh.quads()) {
                    // An atlas quad takes whatever texture its atlas has at this moment. A quad
                    // with no texture is drawn only if it is marked solid.
                    std::shared_ptr<const Texture> texture = q.atlas ? q.atlas->texture() : q.texture;
                    if (!texture && !q.solid) continue;
                    DrawQuad d;
                    const int order4[4] = {1, 2, 3, 0};  // top-left, top-right, bottom-right, bottom-left
                    // The seeds lie far outside screen coordinates, so the first corner replaces
                    // them all.
                    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
                    for (int k = 0; k < 4; ++k) {
                        const UIVertex& v = q.v[order4[k]];
                        const Vector3 w = m.MultiplyPoint({v.position.x, v.position.y, 0});
                        d.corners[k] = {w.x, height - w.y};
                        x0 = std::min(x0, d.corners[k].x);
                        x1 = std::max(x1, d.corners[k].x);
                        y0 = std::min(y0, d.corners[k].y);
                        y1 = std::max(y1, d.corners[k].y);
                    }
                    // Nothing of it inside the clip (touching an edge shows nothing either): not drawn.
                    if (clip && (x1 <= clip->xMin() || x0 >= clip->xMax() || y1 <= clip->yMin() ||
                                 y0 >= clip->yMax()))
                        continue;
                    if (RectUv(q)) {
                        // Origin at the top-left corner with signed extents: a top-left of (0, 1),
                        // a top-right of (1, 1) and a bottom-left of (0, 0) give {0, 1, 1, -1}.
                        d.uv = {q.v[1].uv.x, q.v[1].uv.y, q.v[2].uv.x - q.v[1].uv.x,
                                q.v[0].uv.y - q.v[1].uv.y};
                    } else {
                        // Same corner order as d.corners; the two must stay in step.
                        d.cornerUv = std::array<Vector2, 4>{q.v[1].uv, q.v[2].uv, q.v[3].uv, q.v[0].uv};
                    }
                    // A quad carries a single colour, taken from its first vertex, so differing
                    // colours at the other vertices do not reach the draw list.
                    const Color vc = q.v[0].color;
                    d.color = {vc.r * tint.r, vc.g * tint.g, vc.b * tint.b, vc.a * alpha};
                    d.texture = std::move(texture);
                    d.clip = clip;
                    d.material = material;
                    d.sortingOrder = order;
                    d.sourceId = source;
                    list.quads.push_back(std::move(d));
                }
                // Besides its quads, a text leaves a record of its visible string. The bounds are
                // those of the whole rectangle, not of the glyphs, and the colour is the text's
                // own times the tint.
                if (auto* text = dynamic_cast<Text*>(g)) {
                    const TextGenerator& gen = text->cachedTextGenerator();
                    if (gen.lineCount() == 0) return;
                    const Rect screen = ToScreenDown(WorldBoundsOf(m, CanvasWalker::RectOf(rt)), height);
                    if (clip && !screen.Overlaps(*clip)) return;
                    DrawText t;
                    t.text = gen.visibleText();
                    t.font = text->font()->name();
                    t.size = gen.fontSizeUsedForBestFit();
                    t.rect = screen;
                    const Color c = text->color();
                    t.color = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * alpha};
                    t.clip = clip;
                    t.sourceId = source;
                    list.texts.push_back(std::move(t));
                }
            },
            drawParticles);
    }
}

// Leaves the frame hooks in place, so an installed UI keeps running with empty lists.
void UISystem::Reset() {
    SystemState& s = State();
    s.canvases.clear();
    s.fades.clear();
    LayoutRebuilder::Reset();
    EventSystem::Reset();
}

namespace {
// The engine-wide reset also removes the hooks, so Install has to be called again after it.
const RegisterReset uiReset(EngineStatics(), "UI system", ResetStage::State, [] {
    UISystem::Reset();
    UISystem::Uninstall();
});
}  // namespace

}  // namespace engine
