/*
 * Poses child transforms from functions of time, relative to a recorded rest pose. Play copies a
 * clip, records the local pose of the descendants and samples time 0; Update then moves the clock,
 * fires the events it passed and samples again, and Stop writes the recorded poses back. Names are
 * looked up among the object's own clips first, then in one shared library. Event handlers may
 * call Play or Stop themselves, so the playback serial is compared after callbacks before any more
 * work is done.
 */
#include "platform/render/Animation.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace meadow {

namespace {

void PoseIf(Animation& a, const char* bone, Vector3 offset, Quaternion rot = Quaternion::Identity(),
            Vector3 scale = Vector3::One()) {
    if (Transform* t = a.Bone(bone)) a.Pose(t, offset, rot, scale);
}

std::map<std::string, AnimationClip> BuiltIns() {
    std::map<std::string, AnimationClip> lib;
    const float tau = 2.0f * Mathf::PI;
    {
        AnimationClip walk;
        walk.name = "Walk";
        walk.length = 0.5f;
        walk.sample = [tau](Animation& a, float t) {
            // One loop is a full turn of phase. At t = 0.125 the sine is 1, so the body is up
            // 0.04, one diagonal pair of legs is at +28 and the other at -28. The absolute value
            // makes the body rise twice per loop.
            float ph = t / 0.5f * tau;
            float swing = 28.0f * std::sin(ph);
            PoseIf(a, "Body", {0, 0.04f * std::fabs(std::sin(ph)), 0}, Quaternion::Euler(0, 0, 3.0f * std::sin(ph)));
            PoseIf(a, "LegFL", {}, Quaternion::Euler(swing, 0, 0));
            PoseIf(a, "LegBR", {}, Quaternion::Euler(swing, 0, 0));
            PoseIf(a, "LegFR", {}, Quaternion::Euler(-swing, 0, 0));
            PoseIf(a, "LegBL", {}, Quaternion::Euler(-swing, 0, 0));
            PoseIf(a, "Head", {}, Quaternion::Euler(4.0f * std::sin(ph * 2.0f), 0, 0));
            PoseIf(a, "Tail", {}, Quaternion::Euler(0, 15.0f * std::sin(ph), 0));
        };
        lib[walk.name] = walk;
    }
    {
        AnimationClip idle;
        idle.name = "Idle A";
        idle.length = 2.0f;
        idle.sample = [tau](Animation& a, float t) {
            float b = std::sin(t / 2.0f * tau);
            PoseIf(a, "Body", {}, Quaternion::Identity(), {1.0f + 0.025f * b, 1.0f + 0.045f * b, 1.0f + 0.025f * b});
            PoseIf(a, "Tail", {}, Quaternion::Euler(0, 12.0f * std::sin(t / 2.0f * tau * 2.0f), 0));
        };
        lib[idle.name] = idle;
    }
    {
        AnimationClip look;
        look.name = "Idle B";
        look.length = 3.0f;
        look.sample = [tau](Animation& a, float t) {
            float s = std::sin(t / 3.0f * tau);
            // Multiplying by the absolute value keeps the sign but flattens the curve near zero: s
            // = 0.5 turns the head 8.75, not 17.5, so it lingers around the middle.
            PoseIf(a, "Head", {}, Quaternion::Euler(0, 35.0f * s * std::fabs(s), 0));
        };
        lib[look.name] = look;
    }
    {
        AnimationClip jump;
        jump.name = "Jump";
        jump.length = 0.4f;
        jump.wrap = AnimationWrap::Once;
        jump.sample = [](Animation& a, float t) {
            float k = t / 0.4f;
            // Squash for the first 30%, then a fading stretch. Both branches are zero at k = 0.3
            // and the second is zero again at k = 1, so the body never jumps in size. At k = 0.15
            // squash is -0.25: height 0.75, sides 1.125.
            float squash = k < 0.3f ? -0.25f * std::sin(k / 0.3f * Mathf::PI)
                                    : 0.15f * std::sin((k - 0.3f) / 0.7f * Mathf::PI) * (1.0f - k);
            float side = 1.0f - squash * 0.5f;
            PoseIf(a, "Body", {}, Quaternion::Identity(), {side, 1.0f + squash, side});
        };
        lib[jump.name] = jump;
    }
    return lib;
}

// Built on the first call, so clips can be registered even during static initialisation of another
// source file.
std::map<std::string, AnimationClip>& Library() {
    static std::map<std::string, AnimationClip> lib = BuiltIns();
    return lib;
}

}  // namespace

void AnimationClip::Register(AnimationClip clip) {
    std::string key = clip.name;
    Library()[key] = std::move(clip);
}

// The pointer leads into the library's map. Adding other names leaves it valid, but registering
// the same name overwrites the clip it points to.
const AnimationClip* AnimationClip::Find(const std::string& name) {
    auto& lib = Library();
    auto it = lib.find(name);
    return it == lib.end() ? nullptr : &it->second;
}

void Animation::AddClip(AnimationClip clip) {
    std::string key = clip.name;
    _clips[key] = std::move(clip);
}

bool Animation::HasClip(const std::string& name) const { return FindClip(name) != nullptr; }

// The object's own clip hides a library clip of the same name.
const AnimationClip* Animation::FindClip(const std::string& name) const {
    auto it = _clips.find(name);
    if (it != _clips.end()) return &it->second;
    return AnimationClip::Find(name);
}

bool Animation::Play(const std::string& name) {
    // A ClampForever clip resting on its last pose still counts as playing, so this does not
    // restart it.
    if (_active && _playing.name == name) return true;
    const AnimationClip* clip = FindClip(name);
    if (!clip) {
        Log::Error("render: no animation clip '" + name + "' on " + (gameObject() ? gameObject()->name() : "?"));
        return false;
    }
    // Must come before CaptureRest, or the old clip's current pose would be recorded as the new
    // rest pose.
    if (_active) RestoreRest();
    _playing = *clip;
    _active = true;
    _time = 0;
    ++_playSerial;
    CaptureRest();
    SampleAt(0);
    return true;
}

void Animation::Stop() {
    if (!_active) return;
    RestoreRest();
    _active = false;
    _time = 0;
    ++_playSerial;
}

void Animation::Stop(const std::string& name) {
    if (_active && _playing.name == name) Stop();
}

bool Animation::IsPlaying(const std::string& name) const { return _active && _playing.name == name; }

const std::string& Animation::currentClip() const {
    // Gives the returned reference something that outlives the call when no clip is playing.
    static const std::string none;
    return _active ? _playing.name : none;
}

void Animation::SetEventHandler(const std::string& functionName, std::function<void()> handler) {
    // An empty function removes the handler.
    if (handler)
        _handlers[functionName] = std::move(handler);
    else
        _handlers.erase(functionName);
}

Transform* Animation::Bone(std::string_view name) {
    if (!gameObject()) return nullptr;
    // Any change in the hierarchy drops the whole cache, since the stored pointers may no longer
    // be right.
    if (_bonesAt != Transform::hierarchyChanges()) {
        _bones.clear();
        _bonesAt = Transform::hierarchyChanges();
    }
    for (const auto& [boneName, bone] : _bones)
        if (boneName == name) return bone;
    Transform* bone = transform()->FindDeep(name);
    // A null result is stored too, so a clip that names an absent part does not search the tree on
    // each sample.
    _bones.emplace_back(std::string(name), bone);
    return bone;
}

const Animation::Rest* Animation::FindRest(Transform* t) const {
    for (const RestEntry& e : _rest)
        if (e.transform == t && e.object.Get()) return &e.rest;
    return nullptr;
}

Vector3 Animation::RestPosition(Transform* t) const {
    const Rest* r = FindRest(t);
    // Without a recorded rest pose this falls back to the current local value, and to the default
    // for a null transform.
    return r ? r->position : (t ? t->localPosition() : Vector3{});
}
Quaternion Animation::RestRotation(Transform* t) const {
    const Rest* r = FindRest(t);
    return r ? r->rotation : (t ? t->localRotation() : Quaternion::Identity());
}
Vector3 Animation::RestScale(Transform* t) const {
    const Rest* r = FindRest(t);
    return r ? r->scale : (t ? t->localScale() : Vector3::One());
}

void Animation::Pose(Transform* t, Vector3 offset, Quaternion rotation, Vector3 scale) {
    if (!t) return;
    const Rest* r = FindRest(t);
    if (!r) return;  // not a child captured at Play: leave it alone
    // Starts from the rest pose rather than the current one, so repeated samples do not add up.
    t->SetLocalPosition(r->position + offset);
    t->SetLocalRotation(r->rotation * rotation);
    t->SetLocalScale(Vector3::Scale(r->scale, scale));
}

void Animation::CaptureRest() {
    _rest.clear();
    // Starts from the children, so the object's own transform is never recorded or posed and stays
    // free for the game to move. Descendants added later are ignored by Pose until a new capture.
    std::vector<Transform*> stack(transform()->children().begin(), transform()->children().end());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        _rest.push_back({Ref<GameObject>(t->gameObject()), t, {t->localPosition(), t->localRotation(), t->localScale()}});
        for (Transform* c : t->children()) stack.push_back(c);
    }
}

void Animation::RestoreRest() {
    for (const RestEntry& e : _rest) {
        // Goes through the Ref, so objects destroyed during the clip are skipped.
        if (GameObject* go = e.object.Get()) {
            go->transform()->SetLocalPosition(e.rest.position);
            go->transform()->SetLocalRotation(e.rest.rotation);
            go->transform()->SetLocalScale(e.rest.scale);
        }
    }
    _rest.clear();
}

void Animation::SampleAt(double time) {
    if (!_playing.sample) return;
    // The floor keeps fmod from getting a zero divisor, which would give NaN.
    double len = std::max(1e-4, double(_playing.length));
    double t = time;
    switch (_playing.wrap) {
        case AnimationWrap::Loop: t = std::fmod(time, len); break;
        case AnimationWrap::PingPong: {
            double m = std::fmod(time, 2 * len);
            // Runs back after the end: with length 1, time 1.3 gives 0.7 and time 2.3 gives 0.3.
            t = m <= len ? m : 2 * len - m;
            break;
        }
        case AnimationWrap::Once:
        case AnimationWrap::ClampForever: t = std::min(time, len); break;
    }
    _playing.sample(*this, float(t));
}

// Fires the events in [from, to). An event exactly at `to` waits for the next call, so it is not
// fired twice. With a 0.5 s loop and an event at 0.1, going from 0.45 to 0.65 covers rounds 0 and
// 1: 0.1 is skipped and 0.6 fires.
void Animation::FireEvents(double from, double to) {
    if (_playing.events.empty() || to <= from) return;
    double len = std::max(1e-4, double(_playing.length));
    bool repeats = _playing.wrap == AnimationWrap::Loop || _playing.wrap == AnimationWrap::PingPong;
    // A PingPong round is there and back, so an event fires once per round trip.
    double period = _playing.wrap == AnimationWrap::PingPong ? 2 * len : len;
    // Copied because a handler that calls Play replaces _playing, and its event list, during the
    // loop.
    std::vector<AnimationEvent> events = _playing.events;
    uint32_t serial = _playSerial;
    long first = repeats ? long(std::floor(from / period)) : 0;
    long last = repeats ? long(std::floor(to / period)) : 0;
    for (long k = first; k <= last; ++k) {
        for (const AnimationEvent& e : events) {
            double at = double(k) * period + e.time;
            if (at < from || at >= to) continue;
            if (auto it = _handlers.find(e.functionName); it != _handlers.end()) {
                // Copied so that the handler can replace or remove itself through SetEventHandler
                // while it runs.
                auto fn = it->second;
                fn();
            }
            if (GameObject* go = gameObject()) {
                std::vector<Component*> comps;
                // Collected first because a callback may change the component list.
                for (auto& c : go->components()) comps.push_back(c.get());
                Ref<GameObject> alive(go);
                for (Component* c : comps) {
                    if (!alive) break;
                    if (!c->IsDestroyed()) c->OnAnimationEvent(e.functionName);
                }
            }
            if (serial != _playSerial || !_active) return;  // a handler played or stopped a clip
        }
    }
}

void Animation::Advance(float dt) {
    // A zero step, as in paused game time, leaves the pose as it is and fires nothing.
    if (!_active || dt <= 0) return;
    double from = _time;
    _time += double(dt) * double(speed);
    uint32_t serial = _playSerial;
    if (_playing.wrap == AnimationWrap::Once) {
        double len = double(_playing.length);
        // An event at the very end still fires on the frame the clip ends.
        FireEvents(from, _time >= len ? std::max(_time, len + 1e-6) : _time);
        // If a handler switched clips, going on would sample or stop the new clip on behalf of the
        // old one.
        if (serial != _playSerial || !_active) return;
        if (_time >= len) {
            SampleAt(len);
            // Puts the rest pose back, so a Once clip does not hold its last pose; ClampForever
            // does, and stays active.
            Stop();
            return;
        }
    } else {
        FireEvents(from, _time);
        if (serial != _playSerial || !_active) return;
    }
    SampleAt(_time);
}

void Animation::Start() {
    // A clip already started by other code is not replaced by the default one.
    if (playAutomatically && !defaultClip.empty() && !_active) Play(defaultClip);
}

void Animation::Update() { Advance(Time::deltaTime()); }

void Animation::OnDisable() { Stop(); }

}  // namespace meadow
