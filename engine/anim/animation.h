#pragma once
// The legacy clip player: clips added under names, each with its own state (time, speed, layer,
// wrap mode), played, stopped and sampled by name.
//
// - Play(name) plays a state and stops (and rewinds) the other states of its layer. A state that
//   is already playing goes on from where it is; a stopped one starts from its time, which is 0
//   after Stop, Rewind or the end of a Once run, or whatever SetTime/SetNormalizedTime gave it.
//   Play(name, normalizedTime) always starts from that point.
// - States advance in Update by the frame's scaled time (unscaled with `useUnscaledTime`) times
//   their speed, and their values are applied in layer order, so a higher layer wins where two
//   states animate the same property.
// - Wrap modes: Once plays to the end, applies the last frame, then stops and rewinds; Loop and
//   PingPong repeat; ClampForever holds the last frame and keeps playing. A state's Default wrap
//   mode falls back to its clip's, then to the player's `wrapMode`, then to Once.
// - Events of a clip are raised as a playing state's time passes them (see clip.h); those at
//   the starting time are raised too. Events are raised only while a state plays forwards.
// - Stop leaves the animated properties where they are; Sample applies the playing states' values
//   at their current times at once.
// - With `playAutomatically`, the default clip plays whenever the component becomes enabled and
//   nothing is playing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/core/game_object.h"

namespace engine {

class AnimationState {
public:
    const std::string& name() const { return m_Name; }
    const std::shared_ptr<const AnimationClip>& clip() const { return m_Clip; }
    float length() const { return m_Clip->length(); }

    // Seconds since the state started, not wrapped (a looping state's time keeps growing).
    float time() const { return m_Time; }
    void SetTime(float seconds);
    // time / length (0 for a clip of no length).
    float normalizedTime() const;
    void SetNormalizedTime(float value);

    // A state is playing while it is enabled.
    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool value);

    float speed = 1;
    int layer = 0;
    WrapMode wrapMode = WrapMode::Default;

private:
    friend class Animation;
    AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip)
        : m_Name(std::move(name)), m_Clip(std::move(clip)) {}

    std::string m_Name;
    std::shared_ptr<const AnimationClip> m_Clip;
    float m_Time = 0;
    bool m_Enabled = false;
    bool m_IncludeFrom = true;   // events at the current time are still to be raised
    std::uint64_t m_PlayId = 0;  // changes at every start, stop and time jump
    ClipSampler m_Sampler;
};

class Animation : public Behaviour {
public:
    Animation() = default;
    // A copy has the same clips, default clip and state settings; nothing is playing.
    Animation(const Animation& other);

    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;
    bool useUnscaledTime = false;

    // The default clip, played by Play().
    const std::shared_ptr<const AnimationClip>& clip() const { return m_DefaultClip; }
    void SetClip(std::shared_ptr<const AnimationClip> clip) { m_DefaultClip = std::move(clip); }

    // Adds a clip under a name; a state of the same name is replaced.
    void AddClip(std::shared_ptr<const AnimationClip> clip, std::string name);
    void RemoveClip(std::string_view name);
    int GetClipCount() const { return static_cast<int>(m_States.size()); }

    // The state of that name, or null. Valid until the clip of that name is replaced or removed.
    AnimationState* GetState(std::string_view name) const;
    AnimationState* operator[](std::string_view name) const { return GetState(name); }

    // False (and a log line) when there is no such clip.
    bool Play();
    bool Play(std::string_view name);
    bool Play(std::string_view name, float normalizedTime);
    void Stop();
    void Stop(std::string_view name);
    void Rewind();
    void Rewind(std::string_view name);
    void Sample();

    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;

    void OnEnable() override;
    void Update() override;

private:
    void Step(float deltaTime);
    void Begin(AnimationState& state);
    void StopState(AnimationState& state);
    void Advance(AnimationState& state, float deltaTime);
    void Apply(AnimationState& state);
    WrapMode EffectiveWrap(const AnimationState& state) const;
    std::vector<AnimationState*> PlayingByLayer() const;
    // The one playing state when exactly one plays; null otherwise, with `several` set when more
    // than one does.
    AnimationState* OnlyPlaying(bool& several) const;

    std::shared_ptr<const AnimationClip> m_DefaultClip;
    std::vector<std::unique_ptr<AnimationState>> m_States;
    std::uint64_t m_Version = 0;  // changes when states are added or removed
};

}  // namespace engine
