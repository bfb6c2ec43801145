#pragma once
// The stand-in for skeletal 2D animation: skeleton data read from our own JSON format (see
// docs/skeleton-format.md), a per-object animation state with tracks, and two components that
// play it: SkeletonAnimation in the world and SkeletonGraphic in the user interface.
//
// Data: named animations with their durations, slots in drawing order, skins (per slot, a picture
// and its rectangle) and the pictures' files. The data is shared and never changes once read.
//
// State: each track plays one animation, looping or once; track time advances in Update by the
// frame's time (scaled, or unscaled with `useUnscaledTime`) times the component's `timeScale`,
// the state's `timeScale` and the entry's `timeScale`. A non-looping entry holds its last frame
// once complete and stays current until replaced or cleared.
//
// Drawing: the animation code keeps no pictures and no meshes. In LateUpdate, each skeleton
// hands its quads for the frame to `SkeletonBase::drawHook`, which the render and UI code fill
// (the world writes them into the object's mesh renderer, the UI into its canvas). BuildQuads
// gives the quads in the component's local space (y up), in drawing order: one per slot with an
// attachment in the current skin (or, failing that, the default skin), naming the attachment's
// picture, or marked as a placeholder when the picture is unknown; a skeleton whose data has no
// attachment at all gives one placeholder of the data's size. A component without data, or not
// initialised, gives none, so the hook clears what was drawn.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

struct SkeletonAnimationData {
    std::string name;
    float duration = 0;  // seconds
};

struct SkeletonAttachment {
    std::string image;  // the picture's key in the data's "images"
    // Its path (a file, or an asset key inside a bundle), resolved against the folder of the
    // skeleton's own path; empty when unknown.
    std::string imagePath;
    // Rectangle in skeleton pixels relative to the skeleton's origin, y up: (x, y) is the
    // bottom-left corner.
    float x = 0, y = 0, width = 0, height = 0;
};

struct SkeletonSkin {
    std::string name;
    std::vector<std::pair<std::string, SkeletonAttachment>> attachments;  // slot name, attachment
    const SkeletonAttachment* Find(std::string_view slot) const;
};

class SkeletonData {
public:
    // Reads the JSON text of a skeleton. `baseDir` is the folder (of a file, or of an asset key)
    // that image paths are relative to; `name` is used when the text names no skeleton. Null (and a log line)
    // when the text is not a skeleton; parts that cannot be read are logged and left out.
    static std::shared_ptr<const SkeletonData> Parse(std::string_view json, std::string_view name = {},
                                                     std::string_view baseDir = {});
    // Reads a skeleton file; image paths are relative to its folder.
    static std::shared_ptr<const SkeletonData> LoadFile(const std::string& path);

    const std::string& name() const { return m_Name; }
    // World units per skeleton pixel (SkeletonAnimation); the UI draws one canvas unit per pixel.
    float scale() const { return m_Scale; }
    // Size of the placeholder drawn when there is no attachment, in skeleton pixels.
    float width() const { return m_Width; }
    float height() const { return m_Height; }

    const std::vector<std::string>& slots() const { return m_Slots; }
    const std::vector<SkeletonSkin>& skins() const { return m_Skins; }
    const SkeletonSkin* FindSkin(std::string_view name) const;
    // The skin named "default", else the first skin, else null.
    const SkeletonSkin* defaultSkin() const;
    const std::vector<SkeletonAnimationData>& animations() const { return m_Animations; }
    const SkeletonAnimationData* FindAnimation(std::string_view name) const;

private:
    std::string m_Name;
    float m_Scale = 0.01f;
    float m_Width = 100;
    float m_Height = 100;
    std::vector<std::string> m_Slots;
    std::vector<SkeletonSkin> m_Skins;
    std::vector<SkeletonAnimationData> m_Animations;
};

// One animation playing on one track. Handed out as a shared pointer, so a caller may keep it
// and change its loop or time scale; it is no longer played once its track was set again.
class TrackEntry {
public:
    TrackEntry(SkeletonAnimationData animation, int trackIndex, bool loop_)
        : loop(loop_), m_Animation(std::move(animation)), m_TrackIndex(trackIndex) {}

    const SkeletonAnimationData& animation() const { return m_Animation; }
    const std::string& animationName() const { return m_Animation.name; }
    int trackIndex() const { return m_TrackIndex; }
    bool loop;
    float timeScale = 1;

    // Seconds played, not wrapped.
    float trackTime() const { return m_TrackTime; }
    void SetTrackTime(float seconds) { m_TrackTime = seconds > 0 ? seconds : 0; }
    // The position within the animation: wrapped when looping, held at the end otherwise.
    float animationTime() const;
    // True once the animation has played to its end at least once.
    bool isComplete() const { return m_TrackTime >= m_Animation.duration; }

private:
    friend class SkeletonAnimationState;
    SkeletonAnimationData m_Animation;
    int m_TrackIndex;
    float m_TrackTime = 0;
};

class SkeletonAnimationState {
public:
    static constexpr int MAX_TRACKS = 16;

    explicit SkeletonAnimationState(std::shared_ptr<const SkeletonData> data) : m_Data(std::move(data)) {}

    // Plays an animation of the data on a track from its start. Null (and a log line) when the
    // data has no such animation or the track index is outside 0..MAX_TRACKS-1; the track then
    // keeps what it played.
    std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, std::string_view animationName, bool loop);
    std::shared_ptr<TrackEntry> GetCurrent(int trackIndex) const;
    void ClearTrack(int trackIndex);
    void ClearTracks();
    void Update(float deltaTime);

    float timeScale = 1;
    const std::shared_ptr<const SkeletonData>& data() const { return m_Data; }

private:
    std::shared_ptr<const SkeletonData> m_Data;
    std::vector<std::shared_ptr<TrackEntry>> m_Tracks;
};

// A quad of a skeleton in its local space, y up. Corners in the order top-left, top-right,
// bottom-right, bottom-left, as in the draw list.
struct SkeletonQuad {
    std::string slot;
    std::string image;  // path of the picture (SkeletonAttachment::imagePath); empty for a placeholder
    bool placeholder = false;
    Vector2 corners[4];
    Color color = Color::White();
};

class SkeletonBase : public Behaviour {
public:
    SkeletonBase() = default;
    // A copy has the same data and settings and initialises itself afresh when it wakes.
    SkeletonBase(const SkeletonBase& other);

    // Applied by Initialize: the skin (empty: the data's default skin) and an animation set on
    // track 0 (empty: none).
    std::string initialSkinName;
    std::string startingAnimation;
    bool startingLoop = false;
    float timeScale = 1;
    bool useUnscaledTime = false;
    Color color = Color::White();

    // Sets the data; the component is uninitialised until Initialize (state and skin cleared).
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
    const std::shared_ptr<const SkeletonData>& skeletonData() const { return m_Data; }
    bool hasData() const { return m_Data != nullptr; }
    // Initialised with data: there is a state and a skin.
    bool valid() const { return m_State != nullptr; }

    // Builds the state from the data: fresh tracks, the initial skin, the starting animation.
    // Without `overwrite` an initialised component is left as it is. Without data it clears.
    void Initialize(bool overwrite);
    // Forgets state and skin; the data stays.
    void Clear();

    // The animation state, null until initialised with data.
    SkeletonAnimationState* state() const { return m_State.get(); }
    // Shorthands on the state that log and give null when there is none.
    std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, std::string_view animationName, bool loop);
    std::shared_ptr<TrackEntry> GetCurrent(int trackIndex) const;
    const SkeletonAnimationData* FindAnimation(std::string_view name) const;

    // Switches skin; false (and a log line) when there is no such skin or no data. Empty: the
    // default skin.
    bool SetSkin(std::string_view name);
    const SkeletonSkin* skin() const { return m_Skin; }
    std::string skinName() const { return m_Skin ? m_Skin->name : std::string(); }

    // Local units per skeleton pixel.
    virtual float unitsPerPixel() const = 0;

    // Appends this frame's quads to `out`.
    void BuildQuads(std::vector<SkeletonQuad>& out) const;
    // Called in every LateUpdate of every skeleton (world and UI forms) with its quads.
    static inline std::function<void(SkeletonBase&, const std::vector<SkeletonQuad>&)> drawHook;

    void Awake() override { Initialize(false); }
    void Update() override;
    void LateUpdate() override;

private:
    std::shared_ptr<const SkeletonData> m_Data;
    std::unique_ptr<SkeletonAnimationState> m_State;
    const SkeletonSkin* m_Skin = nullptr;
    std::vector<SkeletonQuad> m_Quads;  // reused every frame
};

// The world form: local units are world units, `scale` of the data per skeleton pixel.
class SkeletonAnimation final : public SkeletonBase {
public:
    float unitsPerPixel() const override { return skeletonData() ? skeletonData()->scale() : 1.0f; }
};

// The user-interface form (portraits in dialogs): local units are canvas units, one per pixel.
class SkeletonGraphic final : public SkeletonBase {
public:
    float unitsPerPixel() const override { return 1.0f; }
};

}  // namespace engine
