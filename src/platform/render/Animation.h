#pragma once
// Animation: named procedural clips played on an object's child transforms.
// A clip is a function of time that poses children relative to their rest
// pose (taken when a clip starts playing and put back when it stops), with
// a length, a wrap mode and named events. Events call the handler set with
// SetEventHandler and every component's OnAnimationEvent on the object.
// Clips come from the object's own list (AddClip) or from the shared library
// (AnimationClip::Register), looked up by name. Seconds of game time.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace meadow {

class Animation;
class GameObject;
class Transform;

enum class AnimationWrap : uint8_t { Loop, Once, PingPong, ClampForever };

struct AnimationEvent {
    float time = 0;  // seconds into the clip
    std::string functionName;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds
    AnimationWrap wrap = AnimationWrap::Loop;
    // Poses the children for clip time t (0..length after wrapping).
    std::function<void(Animation& animation, float t)> sample;
    std::vector<AnimationEvent> events;

    // The shared library of clips by name (replaces one of the same name). It starts with
    // the built-in animal clips, which pose children named "Body", "Head", "Tail" and legs
    // "LegFL", "LegFR", "LegBL", "LegBR" (any that exist):
    //   "Walk"    0.5 s loop: body bob, legs swinging about x in diagonal pairs, head nod
    //   "Idle A"  2 s loop: body breathing (scale), tail sway
    //   "Idle B"  3 s loop: head looking left and right
    //   "Jump"    0.4 s once: squash, stretch and settle of the body
    static void Register(AnimationClip clip);
    static const AnimationClip* Find(const std::string& name);
};

class Animation : public Component {
public:
    // Clip played when the component is first enabled (empty: none).
    std::string defaultClip;
    bool playAutomatically = true;
    float speed = 1.0f;

    void AddClip(AnimationClip clip);
    bool HasClip(const std::string& name) const;
    // Starts the clip from its beginning unless it is the one already playing (then it
    // goes on). False (and a logged line) for an unknown name.
    bool Play(const std::string& name);
    bool Play() { return Play(defaultClip); }
    // Stops and restores the rest pose.
    void Stop();
    void Stop(const std::string& name);
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const { return _active; }
    const std::string& currentClip() const;
    // Seconds since the current clip started (unwrapped, times speed).
    float time() const { return float(_time); }

    // A named callback for events with this function name.
    void SetEventHandler(const std::string& functionName, std::function<void()> handler);

    // For clip functions: a descendant by name (depth first; null when missing), and its rest pose.
    Transform* Bone(std::string_view name);
    Vector3 RestPosition(Transform* t) const;
    Quaternion RestRotation(Transform* t) const;
    Vector3 RestScale(Transform* t) const;
    // Sets a bone's local pose as its rest pose plus an offset, times a rotation, times a scale.
    void Pose(Transform* t, Vector3 offset, Quaternion rotation = Quaternion::Identity(),
              Vector3 scale = Vector3::One());

    // Advances by `dt` seconds (Update does this with the frame's game time).
    void Advance(float dt);

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Rest {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    struct RestEntry {
        Ref<GameObject> object;
        Transform* transform;  // the object's, compared before the Ref is resolved
        Rest rest;
    };
    const AnimationClip* FindClip(const std::string& name) const;
    const Rest* FindRest(Transform* t) const;
    void CaptureRest();
    void RestoreRest();
    void FireEvents(double from, double to);
    void SampleAt(double time);

    std::map<std::string, AnimationClip> _clips;
    bool _active = false;
    AnimationClip _playing;  // copy of the playing clip (the library may change under it)
    double _time = 0;
    uint32_t _playSerial = 0;  // bumped by Play/Stop, so an event handler's Play/Stop wins
    std::vector<RestEntry> _rest;
    // Bones found by name, kept while the hierarchy stays as it was (Transform::hierarchyChanges()).
    std::vector<std::pair<std::string, Transform*>> _bones;
    uint64_t _bonesAt = 0;
    std::map<std::string, std::function<void()>> _handlers;
};

}  // namespace meadow
