/*
 * Plays clips by advancing the time of each enabled state and writing the sampled values to the
 * game object. Update leads through Step to Advance, which moves the time, applies the values,
 * raises the events passed and ends a finished Once run. Event handlers may call back into the
 * player, so m_Version marks changes to the set of states and a state's m_PlayId marks its starts,
 * stops and time jumps. Code that continues after a handler compares both with the values it noted
 * before.
 */
#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

// --- AnimationState ---------------------------------------------------------------------------

void AnimationState::SetTime(float seconds) {
    // An infinite or NaN time would stay in the state through every later addition, so it becomes
    // 0.
    m_Time = std::isfinite(seconds) ? seconds : 0.0f;
    m_IncludeFrom = true;
    // The new id makes an event pass under way in Advance stop, as its range of times no longer
    // applies.
    ++m_PlayId;
}

float AnimationState::normalizedTime() const {
    const float len = length();
    return len > 0 ? m_Time / len : 0.0f;
}

void AnimationState::SetNormalizedTime(float value) {
    // For a clip of no length this gives time 0, whatever the value.
    SetTime(value * length());
}

void AnimationState::SetEnabled(bool value) {
    // Enabling a state that already plays changes nothing, which is why Play lets a running state
    // go on.
    if (m_Enabled == value) return;
    m_Enabled = value;
    m_IncludeFrom = true;
    ++m_PlayId;
}

// --- Animation --------------------------------------------------------------------------------

Animation::Animation(const Animation& other)
    : Behaviour(other),
      playAutomatically(other.playAutomatically),
      wrapMode(other.wrapMode),
      useUnscaledTime(other.useUnscaledTime),
      m_DefaultClip(other.m_DefaultClip) {
    // States are built anew so that time, enabled flag and sampler start at their defaults; the
    // sampler binds to the copy's own objects when it is first applied.
    for (const auto& s : other.m_States) {
        std::unique_ptr<AnimationState> copy(new AnimationState(s->m_Name, s->m_Clip));
        copy->speed = s->speed;
        copy->layer = s->layer;
        copy->wrapMode = s->wrapMode;
        m_States.push_back(std::move(copy));
    }
}

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
    if (!clip) {
        Log::Warning("Animation: no clip given for '", name, "' on '", gameObject() ? gameObject()->name : "",
                     "'");
        return;
    }
    std::unique_ptr<AnimationState> state(new AnimationState(std::move(name), std::move(clip)));
    // Replacing a state frees the old one, to which Step or Advance may still hold a pointer. The
    // new version tells them not to touch it.
    ++m_Version;
    for (auto& s : m_States) {
        if (s->m_Name == state->m_Name) {
            s = std::move(state);
            return;
        }
    }
    m_States.push_back(std::move(state));
}

void Animation::RemoveClip(std::string_view name) {
    const auto it =
        std::find_if(m_States.begin(), m_States.end(), [&](const auto& s) { return s->m_Name == name; });
    if (it == m_States.end()) return;
    m_States.erase(it);
    ++m_Version;
}

AnimationState* Animation::GetState(std::string_view name) const {
    for (const auto& s : m_States)
        if (s->m_Name == name) return s.get();
    return nullptr;
}

bool Animation::Play() {
    if (!m_DefaultClip) {
        Log::Warning("Animation: '", gameObject()->name, "' has no default clip to play");
        return false;
    }
    // The clip may have been added under a name other than its own, so the search goes by clip and
    // not by name.
    for (const auto& s : m_States) {
        if (s->m_Clip == m_DefaultClip) return Play(s->m_Name);
    }
    // This replaces a state that has the clip's name but holds another clip.
    AddClip(m_DefaultClip, m_DefaultClip->name);
    return Play(m_DefaultClip->name);
}

bool Animation::Play(std::string_view name) {
    AnimationState* state = GetState(name);
    if (!state) {
        Log::Warning("Animation: '", gameObject()->name, "' has no clip named '", name, "'");
        return false;
    }
    Begin(*state);
    return true;
}

bool Animation::Play(std::string_view name, float normalizedTime) {
    AnimationState* state = GetState(name);
    if (!state) {
        Log::Warning("Animation: '", gameObject()->name, "' has no clip named '", name, "'");
        return false;
    }
    // Set before Begin, since Begin leaves an already playing state untouched; the time jump alone
    // restarts that one.
    state->SetNormalizedTime(normalizedTime);
    Begin(*state);
    return true;
}

void Animation::Begin(AnimationState& state) {
    // States on other layers keep playing.
    for (const auto& s : m_States)
        if (s.get() != &state && s->layer == state.layer && s->m_Enabled) StopState(*s);
    state.SetEnabled(true);
}

// Unlike SetEnabled this also rewinds, and it renews the play id even for a state that was not
// playing.
void Animation::StopState(AnimationState& state) {
    state.m_Enabled = false;
    state.m_Time = 0;
    state.m_IncludeFrom = true;
    ++state.m_PlayId;
}

void Animation::Stop() {
    for (const auto& s : m_States) StopState(*s);
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = GetState(name)) StopState(*s);
}

void Animation::Rewind() {
    for (const auto& s : m_States) s->SetTime(0);
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* s = GetState(name)) s->SetTime(0);
}

bool Animation::isPlaying() const {
    return std::any_of(m_States.begin(), m_States.end(), [](const auto& s) { return s->m_Enabled; });
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationState* s = GetState(name);
    return s && s->m_Enabled;
}

void Animation::OnEnable() {
    if (playAutomatically && m_DefaultClip && !isPlaying()) Play();
}

void Animation::Update() {
    Step(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

WrapMode Animation::EffectiveWrap(const AnimationState& state) const {
    if (state.wrapMode != WrapMode::Default) return state.wrapMode;
    if (state.m_Clip->wrapMode != WrapMode::Default) return state.m_Clip->wrapMode;
    if (wrapMode != WrapMode::Default) return wrapMode;
    return WrapMode::Once;
}

std::vector<AnimationState*> Animation::PlayingByLayer() const {
    std::vector<AnimationState*> playing;
    for (const auto& s : m_States)
        if (s->m_Enabled) playing.push_back(s.get());
    // The stable sort keeps the order of adding within a layer, so of two states on the same layer
    // the one added later is applied last and wins.
    std::stable_sort(playing.begin(), playing.end(), [](auto* a, auto* b) { return a->layer < b->layer; });
    return playing;
}

void Animation::Apply(AnimationState& state) {
    // Binding is put off until the state is first applied.
    if (!state.m_Sampler.IsBoundTo(state.m_Clip.get())) state.m_Sampler.Bind(state.m_Clip, *gameObject());
    state.m_Sampler.Apply(anim_detail::WrapClipTime(state.m_Time, state.length(), EffectiveWrap(state)));
}

// The search ends at the second playing state. Null with `several` false means that nothing plays.
AnimationState* Animation::OnlyPlaying(bool& several) const {
    AnimationState* only = nullptr;
    several = false;
    for (const auto& s : m_States) {
        if (!s->m_Enabled) continue;
        if (only != nullptr) {
            several = true;
            return nullptr;
        }
        only = s.get();
    }
    return only;
}

void Animation::Sample() {
    bool several = false;
    if (AnimationState* only = OnlyPlaying(several)) return Apply(*only);
    if (!several) return;
    for (AnimationState* s : PlayingByLayer()) Apply(*s);
}

void Animation::Step(float deltaTime) {
    // Most animations play one clip at a time: that state steps without the layer-ordered list.
    bool several = false;
    if (AnimationState* only = OnlyPlaying(several)) return Advance(*only, deltaTime);
    if (!several) return;
    const std::uint64_t version = m_Version;
    for (AnimationState* s : PlayingByLayer()) {
        // An event handler of an earlier state may have added or removed clips, or stopped this one.
        if (m_Version != version) return;
        if (s->m_Enabled) Advance(*s, deltaTime);
    }
}

void Animation::Advance(AnimationState& s, float deltaTime) {
    const std::uint64_t version = m_Version;
    const WrapMode wrap = EffectiveWrap(s);
    const float length = s.length();
    const float from = s.m_Time;
    const bool includeFrom = s.m_IncludeFrom;
    const float delta = deltaTime * s.speed;
    // Cleared before handlers run, so that a handler's SetTime can raise the flag again for the
    // next step.
    s.m_IncludeFrom = false;
    s.m_Time += delta;

    bool finished = false;
    // With length 1, a step of 0.1 from 0.95 reaches 1.05 and is cut to 1, so the last frame is
    // what gets applied. Played backwards, a run must start above 0, or it finishes on its first
    // step.
    if (wrap == WrapMode::Once) {
        if (delta >= 0 && s.m_Time >= length) {
            s.m_Time = length;
            finished = true;
        } else if (delta < 0 && s.m_Time <= 0) {
            s.m_Time = 0;
            finished = true;
        }
    }

    Apply(s);

    const std::uint64_t playId = s.m_PlayId;
    const std::shared_ptr<const AnimationClip> clip = s.m_Clip;  // kept alive while handlers run
    if (delta >= 0 && !clip->events().empty()) {
        GameObject* target = gameObject();
        anim_detail::ForEachEventPassed(
            *clip, wrap, from, s.m_Time, includeFrom, [&](const AnimationEvent& e) {
                AnimationEventReceivers::Dispatch(*target, e);
                // The version is compared first: once it differs, `s` may be gone and its play id
                // can't be read.
                return m_Version == version && s.m_PlayId == playId && !target->destroyQueued();
            });
    }
    // A run that a handler restarted or moved to another time must go on, so only an undisturbed
    // one is stopped.
    if (finished && m_Version == version && s.m_PlayId == playId) StopState(s);
}

}  // namespace engine
