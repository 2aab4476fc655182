#pragma once
// ParticleSystem: a CPU particle emitter drawn as camera-facing quads. It
// emits along its object's up axis (+y) within a cone, at a rate while
// playing and as a burst when Play starts; particles fall with gravity and
// fade and grow along their life. A one-shot system stops playing by itself
// once its duration is over and its last particle has died (and then destroys
// its object when destroyOnFinish is set). Seconds of game time throughout;
// the draws use the system's own seeded generator, never the game's Random.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace meadow {

enum class ParticleSpace : uint8_t { Local, World };

class ParticleSystem : public Renderer {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Emission.
    float duration = 1.0f;        // seconds of one cycle
    bool loop = true;             // repeat cycles; false = one-shot
    bool playOnAwake = true;      // plays before its first update (unless played already) and on re-enable
    float emissionRate = 10.0f;   // particles per second while playing
    int burstCount = 0;           // emitted at once when a cycle starts
    int maxParticles = 1000;
    float spreadAngle = 25.0f;    // half angle of the emission cone, degrees (180 = every direction)
    float emitRadius = 0.0f;      // particles start within this sphere around the object

    // Each particle.
    Vector2 startLifetime{1.0f, 1.0f};  // seconds, random between x and y
    Vector2 startSpeed{2.0f, 3.0f};     // world units per second
    Vector2 startSize{0.2f, 0.3f};      // world units
    Vector3 gravity{0, -4.0f, 0};       // world units per second squared
    float drag = 0.0f;                  // share of the speed lost per second
    Color startColor = Color::White();  // colour over life: start -> end (times the material colour)
    Color endColor = Color(1, 1, 1, 0);
    float endSizeScale = 1.0f;          // size at death relative to the start size
    float rotationSpeed = 0.0f;         // degrees per second, random sign

    ParticleSpace space = ParticleSpace::World;
    bool additive = true;  // additive glow, else alpha blended
    bool destroyOnFinish = false;

    // Playback.
    void Play();
    // Stops emitting; living particles finish their life unless `clear`.
    void Stop(bool clear = false);
    // Emits `count` particles now (also while stopped).
    void Emit(int count);
    void Clear();
    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _playing && _emitting; }
    // Playing or still showing particles.
    bool isAlive() const { return _playing || !_particles.empty(); }
    int particleCount() const { return int(_particles.size()); }
    float time() const { return _cycleTime; }
    // Reseeds the generator (tests, replays).
    void SetSeed(uint32_t seed) { _rng = seed ? seed : 1; }

    // Advances by `dt` seconds (Update does this with the frame's game time).
    void Simulate(float dt);

    // The material of the quads is the renderer's (ShaderKind::Particle; a texture replaces
    // the soft dot; its colour multiplies the particle colours).
    // World box around the living particles (empty at the object without any).
    Bounds bounds() const override;

    // Renderer side: rebuilds the quads facing a camera with these world axes; null when empty.
    Mesh* BuildMesh(Vector3 cameraRight, Vector3 cameraUp);

    static const std::vector<ParticleSystem*>& enabledSystems();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;

    struct Particle {
        Vector3 position;  // world, or local to the system in Local space
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.2f;
        float rotation = 0;
        float spin = 0;
    };
    const std::vector<Particle>& particles() const { return _particles; }

private:
    float Rand01();
    float RandRange(Vector2 r) { return r.x + (r.y - r.x) * Rand01(); }
    void EmitOne();

    std::vector<Particle> _particles;
    std::shared_ptr<Mesh> _mesh;
    bool _playing = false;
    bool _emitting = false;
    bool _autoPlayed = false;
    bool _startedOnce = false;
    float _cycleTime = 0;
    float _emitCarry = 0;
    uint32_t _rng = 0x9E3779B9u;
};

}  // namespace meadow
