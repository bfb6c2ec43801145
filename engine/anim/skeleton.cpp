/*
 * Reads skeleton JSON into shared, unchanging data and plays it on game objects. LoadFile hands a
 * file's text to Parse, which logs and leaves out what it cannot use and gives null only when the
 * text is unreadable or not an object. Initialize then builds a component's state and picks its
 * skin; Update moves track time on, and LateUpdate turns the current skin into quads for the draw
 * hook. Skins, attachments and animations are handed out as raw pointers into the data, so they
 * last only while somebody holds the data's shared pointer.
 */
#include "engine/anim/skeleton.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace json = boost::json;

namespace {

// A finite number member, or `def` (with a log line when present but unusable).
float Number(const json::object& o, std::string_view key, float def, const std::string& where) {
    // A missing key is normal and gives `def` without a log line; a value of another type, or an
    // infinite one, falls through to the warning. Attachment sizes pass 0 as `def` so that a
    // missing size fails their later check.
    const json::value* v = o.if_contains(key);
    if (!v) return def;
    if (v->is_number()) {
        const double d = v->to_number<double>();
        if (std::isfinite(d)) return static_cast<float>(d);
    }
    Log::Warning("Skeleton ", where, ": '", key, "' is not a number; ", def, " is used");
    return def;
}

// An image path inside the data's folder: relative, no "..", no backslashes or drive letters.
bool SafeRelativePath(std::string_view path) {
    // A colon is refused anywhere, not just after a drive letter. Refusing the empty path lets an
    // empty `imagePath` stand for an unknown picture later on.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos)
        return false;
    size_t start = 0;
    // Whole parts between slashes are compared, so `a/../b.png` is refused while `a..b.png`
    // passes. The bound includes `path.size()` because a path ending in a slash leaves one empty
    // last part, a position substr still accepts.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string JoinPath(std::string_view dir, std::string_view file) {
    if (dir.empty()) return std::string(file);
    std::string out(dir);
    if (out.back() != '/') out.push_back('/');
    out.append(file);
    return out;
}

}  // namespace

// --- data -------------------------------------------------------------------------------------

const SkeletonAttachment* SkeletonSkin::Find(std::string_view slot) const {
    for (const auto& [s, a] : attachments)
        if (s == slot) return &a;
    return nullptr;
}

const SkeletonSkin* SkeletonData::FindSkin(std::string_view name) const {
    for (const auto& s : m_Skins)
        if (s.name == name) return &s;
    return nullptr;
}

// Initialize, SetSkin with an empty name and BuildQuads all rely on this choice, so the order of
// the skins matters when none is called "default". Callers must expect null from data without
// skins.
const SkeletonSkin* SkeletonData::defaultSkin() const {
    if (const SkeletonSkin* s = FindSkin("default")) return s;
    return m_Skins.empty() ? nullptr : &m_Skins.front();
}

const SkeletonAnimationData* SkeletonData::FindAnimation(std::string_view name) const {
    for (const auto& a : m_Animations)
        if (a.name == name) return &a;
    return nullptr;
}

// The order of the sections matters: the name comes first because it prefixes the log lines, and
// images and slots come before skins because attachments look up both. A section of the wrong type
// is logged and then treated as absent, so a non-null result may hold no slots, skins or
// animations.
std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string_view text, std::string_view fallbackName,
                                                        std::string_view baseDir) {
    boost::system::error_code ec;
    const json::value root = json::parse(json::string_view(text.data(), text.size()), ec);
    if (ec) {
        Log::Error("Skeleton '", fallbackName, "': not readable JSON (", ec.message(), ")");
        return nullptr;
    }
    if (!root.is_object()) {
        Log::Error("Skeleton '", fallbackName, "': the text is not a JSON object");
        return nullptr;
    }
    const json::object& top = root.get_object();
    auto data = std::make_shared<SkeletonData>();

    data->m_Name = std::string(fallbackName);
    if (const json::value* n = top.if_contains("name"); n && n->is_string())
        data->m_Name = std::string(n->get_string());
    const std::string where = "'" + data->m_Name + "'";

    if (const json::value* v = top.if_contains("version")) {
        if (!v->is_int64() || v->get_int64() != 1)
            Log::Warning("Skeleton ", where, ": format version ", json::serialize(*v),
                         " is not 1; reading what is known");
    }

    const float scale = Number(top, "scale", 0.01f, where);
    // A scale of 0 would shrink each world quad to a point and a negative one would mirror it. On
    // refusal the member keeps its initial 0.01, the same value a missing key gives.
    if (scale > 0) {
        data->m_Scale = scale;
    } else {
        Log::Warning("Skeleton ", where, ": 'scale' must be above 0; 0.01 is used");
    }
    if (const json::value* size = top.if_contains("size")) {
        const json::array* a = size->if_array();
        if (a && a->size() == 2 && (*a)[0].is_number() && (*a)[1].is_number() &&
            (*a)[0].to_number<double>() > 0 && (*a)[1].to_number<double>() > 0) {
            data->m_Width = static_cast<float>((*a)[0].to_number<double>());
            data->m_Height = static_cast<float>((*a)[1].to_number<double>());
        } else {
            Log::Warning("Skeleton ", where, ": 'size' is not [width, height] above 0; [100, 100] is used");
        }
    }

    // Images: key -> file relative to the data's folder.
    std::vector<std::pair<std::string, std::string>> images;
    if (const json::value* v = top.if_contains("images")) {
        if (const json::object* o = v->if_object()) {
            for (const auto& [key, file] : *o) {
                if (!file.is_string()) {
                    Log::Warning("Skeleton ", where, ": image '", key, "' has no file name; left out");
                    continue;
                }
                const std::string_view path(file.get_string().data(), file.get_string().size());
                if (!SafeRelativePath(path)) {
                    Log::Warning("Skeleton ", where, ": image '", key, "' path '", path,
                                 "' leaves the skeleton's folder; left out");
                    continue;
                }
                // With `baseDir` "art/boy", the file "img/face.png" is stored as
                // "art/boy/img/face.png". Attachments naming a picture that was left out above are
                // still kept and drawn as placeholders.
                images.emplace_back(std::string(key), JoinPath(baseDir, path));
            }
        } else {
            Log::Warning("Skeleton ", where, ": 'images' is not an object; no pictures");
        }
    }
    const auto imagePath = [&](const std::string& key) -> std::string {
        for (const auto& [k, p] : images)
            if (k == key) return p;
        return {};
    };

    if (const json::value* v = top.if_contains("slots")) {
        if (const json::array* a = v->if_array()) {
            for (const auto& s : *a) {
                if (s.is_string()) {
                    // The array's order becomes the drawing order, as BuildQuads walks this list
                    // from front to end. A repeated name is kept and can give a quad each time it
                    // is listed.
                    data->m_Slots.emplace_back(s.get_string());
                } else {
                    Log::Warning("Skeleton ", where, ": a slot name is not a text; left out");
                }
            }
        } else {
            Log::Warning("Skeleton ", where, ": 'slots' is not an array; no slots");
        }
    }
    const auto hasSlot = [&](std::string_view slot) {
        for (const auto& s : data->m_Slots)
            if (s == slot) return true;
        return false;
    };

    if (const json::value* v = top.if_contains("skins")) {
        if (const json::object* skins = v->if_object()) {
            for (const auto& [skinName, skinValue] : *skins) {
                SkeletonSkin skin;
                skin.name = std::string(skinName);
                const std::string skinWhere = where + " skin '" + skin.name + "'";
                const json::object* slots = skinValue.if_object();
                if (!slots) {
                    Log::Warning("Skeleton ", skinWhere, ": not an object; the skin is empty");
                    // The unreadable skin is still added under its name, so SetSkin finds it; when
                    // it is drawn, its slots fall back to the default skin.
                    data->m_Skins.push_back(std::move(skin));
                    continue;
                }
                for (const auto& [slotName, att] : *slots) {
                    const std::string slot(slotName);
                    const std::string attWhere = skinWhere + " slot '" + slot + "'";
                    // BuildQuads asks only for declared slots, so an attachment under another name
                    // would never be drawn, yet its presence would suppress the placeholder for
                    // data without attachments.
                    if (!hasSlot(slot)) {
                        Log::Warning("Skeleton ", attWhere, ": no such slot; left out");
                        continue;
                    }
                    const json::object* a = att.if_object();
                    if (!a) {
                        Log::Warning("Skeleton ", attWhere, ": the attachment is not an object; left out");
                        continue;
                    }
                    SkeletonAttachment attachment;
                    if (const json::value* img = a->if_contains("image"); img && img->is_string())
                        attachment.image = std::string(img->get_string());
                    attachment.x = Number(*a, "x", 0, attWhere);
                    attachment.y = Number(*a, "y", 0, attWhere);
                    attachment.width = Number(*a, "width", 0, attWhere);
                    attachment.height = Number(*a, "height", 0, attWhere);
                    // A missing size arrives here as 0 and is refused along with negative ones.
                    // Written as a negation, the test would refuse NaN too.
                    if (!(attachment.width > 0) || !(attachment.height > 0)) {
                        Log::Warning("Skeleton ", attWhere, ": width and height must be above 0; left out");
                        continue;
                    }
                    attachment.imagePath = imagePath(attachment.image);
                    if (attachment.imagePath.empty())
                        Log::Warning("Skeleton ", attWhere, ": no picture '", attachment.image,
                                     "'; a placeholder is drawn");
                    skin.attachments.emplace_back(slot, std::move(attachment));
                }
                data->m_Skins.push_back(std::move(skin));
            }
        } else {
            Log::Warning("Skeleton ", where, ": 'skins' is not an object; no skins");
        }
    }

    if (const json::value* v = top.if_contains("animations")) {
        if (const json::object* anims = v->if_object()) {
            for (const auto& [animName, anim] : *anims) {
                SkeletonAnimationData a;
                a.name = std::string(animName);
                const std::string animWhere = where + " animation '" + a.name + "'";
                if (const json::object* o = anim.if_object()) {
                    a.duration = Number(*o, "duration", 0, animWhere);
                    if (a.duration < 0) {
                        Log::Warning("Skeleton ", animWhere, ": negative duration; 0 is used");
                        a.duration = 0;
                    }
                } else {
                    Log::Warning("Skeleton ", animWhere, ": not an object; duration 0");
                }
                data->m_Animations.push_back(std::move(a));
            }
        } else {
            Log::Warning("Skeleton ", where, ": 'animations' is not an object; no animations");
        }
    }
    return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Skeleton: cannot open '", path, "'");
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // "art/boy/boy.v2.json" gives the folder "art/boy" for the images and the fallback name
    // "boy.v2", as just the last extension is cut. The `dot > 0` test keeps a file name such as
    // ".json" from becoming empty.
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::string stem = slash == std::string::npos ? path : path.substr(slash + 1);
    if (const size_t dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
    return Parse(text.str(), stem, dir);
}

// --- state ------------------------------------------------------------------------------------

float TrackEntry::animationTime() const {
    // With a duration of 2 and 5 seconds played, a looping entry is at 1 and a single play at 2;
    // at exactly 2 seconds the loop is back at 0. The early return keeps fmod from a zero divisor,
    // which gives NaN.
    const float d = m_Animation.duration;
    if (!(d > 0)) return 0;
    if (!loop) return std::min(m_TrackTime, d);
    return std::fmod(m_TrackTime, d);
}

std::shared_ptr<TrackEntry> SkeletonAnimationState::SetAnimation(int trackIndex,
                                                                 std::string_view animationName, bool loop) {
    if (trackIndex < 0 || trackIndex >= MAX_TRACKS) {
        Log::Warning("Skeleton: track ", trackIndex, " is outside 0..", MAX_TRACKS - 1);
        return nullptr;
    }
    const SkeletonAnimationData* animation = m_Data ? m_Data->FindAnimation(animationName) : nullptr;
    if (!animation) {
        Log::Warning("Skeleton '", m_Data ? m_Data->name() : std::string(), "' has no animation '",
                     animationName, "'");
        return nullptr;
    }
    // Places are made on demand: using track 3 first gives four places with 0 to 2 null, which is
    // why Update skips null entries. The index check above keeps the size within MAX_TRACKS.
    if (m_Tracks.size() <= static_cast<size_t>(trackIndex))
        m_Tracks.resize(static_cast<size_t>(trackIndex) + 1);
    // A new entry is made even when the same animation is already playing, so it starts again from
    // 0. The replaced entry lives on for callers that hold it, but Update no longer moves its
    // time.
    auto entry = std::make_shared<TrackEntry>(*animation, trackIndex, loop);
    m_Tracks[static_cast<size_t>(trackIndex)] = entry;
    return entry;
}

std::shared_ptr<TrackEntry> SkeletonAnimationState::GetCurrent(int trackIndex) const {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= m_Tracks.size()) return nullptr;
    return m_Tracks[static_cast<size_t>(trackIndex)];
}

void SkeletonAnimationState::ClearTrack(int trackIndex) {
    if (trackIndex >= 0 && static_cast<size_t>(trackIndex) < m_Tracks.size())
        m_Tracks[static_cast<size_t>(trackIndex)].reset();
}

void SkeletonAnimationState::ClearTracks() {
    m_Tracks.clear();
}

void SkeletonAnimationState::Update(float deltaTime) {
    const float dt = deltaTime * timeScale;
    for (const auto& entry : m_Tracks) {
        if (!entry) continue;
        // A negative scale plays backwards and stops at 0, even when looping: 0.1 seconds played
        // and a step of -0.3 give 0, not a place near the end. The upper end is left open, since
        // animationTime() wraps or holds.
        entry->m_TrackTime = std::max(0.0f, entry->m_TrackTime + dt * entry->timeScale);
    }
}

// --- components -------------------------------------------------------------------------------

SkeletonBase::SkeletonBase(const SkeletonBase& other)
    : Behaviour(other),
      initialSkinName(other.initialSkinName),
      startingAnimation(other.startingAnimation),
      startingLoop(other.startingLoop),
      timeScale(other.timeScale),
      useUnscaledTime(other.useUnscaledTime),
      color(other.color),
      m_Data(other.m_Data) {}

// `m_Skin` points into the old data, which the assignment may free. Clear() overwrites that
// pointer without reading through it, and it must run before anything else uses the skin.
void SkeletonBase::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    m_Data = std::move(data);
    Clear();
}

void SkeletonBase::Clear() {
    m_State.reset();
    m_Skin = nullptr;
}

void SkeletonBase::Initialize(bool overwrite) {
    if (valid() && !overwrite) return;
    Clear();
    if (!m_Data) return;
    m_State = std::make_unique<SkeletonAnimationState>(m_Data);
    m_Skin = m_Data->defaultSkin();
    // The default skin is already set, so an unknown name, which SetSkin logs and refuses, leaves
    // it in place. An unknown starting animation likewise leaves the component valid, with nothing
    // on track 0.
    if (!initialSkinName.empty()) SetSkin(initialSkinName);
    if (!startingAnimation.empty()) m_State->SetAnimation(0, startingAnimation, startingLoop);
}

bool SkeletonBase::SetSkin(std::string_view name) {
    if (!m_Data) {
        Log::Warning("Skeleton on '", gameObject()->name, "': no data to take skin '", name, "' from");
        return false;
    }
    // An empty name on data without skins stores null and still counts as success, since
    // BuildQuads copes with a null skin. An unknown name leaves the present skin as it was.
    const SkeletonSkin* skin = name.empty() ? m_Data->defaultSkin() : m_Data->FindSkin(name);
    if (!skin && !name.empty()) {
        Log::Warning("Skeleton '", m_Data->name(), "' has no skin '", name, "'");
        return false;
    }
    m_Skin = skin;
    return true;
}

std::shared_ptr<TrackEntry> SkeletonBase::SetAnimation(int trackIndex, std::string_view animationName,
                                                       bool loop) {
    if (!m_State) {
        Log::Warning("Skeleton on '", gameObject()->name, "' is not initialised; animation '", animationName,
                     "' not set");
        return nullptr;
    }
    return m_State->SetAnimation(trackIndex, animationName, loop);
}

std::shared_ptr<TrackEntry> SkeletonBase::GetCurrent(int trackIndex) const {
    return m_State ? m_State->GetCurrent(trackIndex) : nullptr;
}

const SkeletonAnimationData* SkeletonBase::FindAnimation(std::string_view name) const {
    return m_Data ? m_Data->FindAnimation(name) : nullptr;
}

void SkeletonBase::Update() {
    if (!m_State) return;
    m_State->Update((useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * timeScale);
}

void SkeletonBase::LateUpdate() {
    if (!drawHook) return;
    // Clearing keeps the vector's capacity for the next frame. The hook gets a reference to this
    // buffer, which is refilled on the next call, so it must copy whatever it wants to keep.
    m_Quads.clear();
    BuildQuads(m_Quads);
    drawHook(*this, m_Quads);
}

// Quads come from skin rectangles alone; track times are not read. The state is tested only to
// tell whether the component is initialised.
void SkeletonBase::BuildQuads(std::vector<SkeletonQuad>& out) const {
    if (!m_Data || !m_State) return;
    const float k = unitsPerPixel();
    const auto push = [&](std::string slot, const std::string& image, float x, float y, float w, float h) {
        SkeletonQuad q;
        q.slot = std::move(slot);
        q.image = image;
        q.placeholder = image.empty();
        // Pixels become local units here. At 0.01 units per pixel, a rectangle at x -50, y 0, 100
        // wide and 200 high has its left edge at -0.5, right at 0.5, bottom at 0 and top at 2.
        q.corners[0] = {x * k, (y + h) * k};
        q.corners[1] = {(x + w) * k, (y + h) * k};
        q.corners[2] = {(x + w) * k, y * k};
        q.corners[3] = {x * k, y * k};
        q.color = color;
        out.push_back(std::move(q));
    };
    const SkeletonSkin* fallback = m_Data->defaultSkin();
    bool any = false;
    for (const auto& slot : m_Data->slots()) {
        const SkeletonAttachment* a = m_Skin ? m_Skin->Find(slot) : nullptr;
        // The fallback works slot by slot, so a skin can replace a few pictures and take the rest
        // from the default skin.
        if (!a && fallback) a = fallback->Find(slot);
        if (!a) continue;
        push(slot, a->imagePath, a->x, a->y, a->width, a->height);
        any = true;
    }
    // The whole-skeleton placeholder below is meant for data without a single attachment. When
    // some other skin has pictures but the current and default ones give none, the result stays
    // empty.
    if (any) return;
    for (const auto& s : m_Data->skins())
        if (!s.attachments.empty()) return;  // pictures exist, this skin just shows none
    push({}, {}, -m_Data->width() / 2, 0, m_Data->width(), m_Data->height());
}

}  // namespace engine
