/*
 * Simulates particles on the CPU and turns them into a quad mesh for a given camera. Update passes
 * the frame time to Simulate, which moves the living particles, drops the expired ones and then
 * emits new ones through Emit and EmitOne. `_playing` and `_emitting` are separate so that a
 * one-shot can stop emitting yet keep playing until its last particle dies. BuildMesh only reads
 * the particles, so it can run once per camera between steps.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace meadow {

namespace {
ObjectRegistry<ParticleSystem>& Enabled() {
    static ObjectRegistry<ParticleSystem> systems;
    return systems;
}
uint32_t gSeedCounter = 1;
}  // namespace

ParticleSystem::ParticleSystem() : Renderer(Material::Create(ShaderKind::Particle)) {
    sharedMaterial()->name = "Particle";
    _mesh = Mesh::Create("Particles");
    // Multiplying by the counter gives each new system a different sequence.
    _rng = 0x9E3779B9u * (gSeedCounter++);
    // Xorshift never leaves zero, so a zero state would return 0 forever.
    if (_rng == 0) _rng = 1;
}

ParticleSystem::~ParticleSystem() { OnDisable(); }

const std::vector<ParticleSystem*>& ParticleSystem::enabledSystems() { return Enabled().items(); }

void ParticleSystem::OnEnable() {
    Enabled().Add(this);
    // Re-enabling replays; the first play waits for Start, so a system configured
    // right after AddComponent plays with its settings.
    if (playOnAwake && _startedOnce) Play();
}

void ParticleSystem::Start() {
    _startedOnce = true;
    // Any earlier Play sets `_autoPlayed`, so a system started by hand isn't restarted here with a
    // second burst.
    if (playOnAwake && !_autoPlayed) Play();
}

void ParticleSystem::OnDisable() { Enabled().Remove(this); }

float ParticleSystem::Rand01() {
    // xorshift32: small, fast and the same on every machine.
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    // The top 24 bits fit a float exactly, so the result can be 0 but stays below 1.
    return float(_rng >> 8) / float(1u << 24);
}

// Restarts the cycle but keeps the living particles; Clear removes them.
void ParticleSystem::Play() {
    _autoPlayed = true;
    _playing = true;
    _emitting = true;
    _cycleTime = 0;
    _emitCarry = 0;
    if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    _emitting = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { _particles.clear(); }

void ParticleSystem::Emit(int count) {
    // Particles over the limit are dropped, not postponed: with 990 of 1000 alive, Emit(50) adds
    // 10.
    for (int i = 0; i < count && int(_particles.size()) < maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    Particle p;
    // Direction inside the cone around local +y.
    float cosMax = std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone's cap. An
    // angle of 0 gives `cosMax` 1 and straight up; 90 gives cosines between 0 and 1.
    float cz = 1.0f - Rand01() * (1.0f - cosMax);
    float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
    float phi = Rand01() * 2.0f * Mathf::PI;
    Vector3 local{sz * std::cos(phi), cz, sz * std::sin(phi)};
    Vector3 offset;
    if (emitRadius > 0) {
        Vector3 r{Rand01() * 2 - 1, Rand01() * 2 - 1, Rand01() * 2 - 1};
        // The cube root spreads distances evenly by volume: a draw of 0.125 lands at half the
        // radius, which encloses an eighth of the sphere.
        offset = r.Normalized() * (emitRadius * std::cbrt(Rand01()));
    }
    float speed = RandRange(startSpeed);
    // World particles take the object's pose once, at birth, and don't follow it later; local ones
    // are placed by its matrix whenever they are drawn.
    if (space == ParticleSpace::World) {
        Transform* t = transform();
        p.position = t->position() + t->rotation() * offset;
        p.velocity = t->rotation() * local * speed;
    } else {
        p.position = offset;
        p.velocity = local * speed;
    }
    // The minimum keeps the lifetime above zero, because BuildMesh divides by it.
    p.lifetime = std::max(0.01f, RandRange(startLifetime));
    p.size = RandRange(startSize);
    p.rotation = Rand01() * 360.0f;
    p.spin = rotationSpeed * (Rand01() < 0.5f ? -1.0f : 1.0f);
    _particles.push_back(p);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move.
    Vector3 g = gravity;
    // Local velocities live in the object's frame, so gravity is turned into it to keep pulling
    // along its world direction.
    if (space == ParticleSpace::Local) g = transform()->rotation().Inverse() * gravity;
    // With drag 2 and a step of 0.1 s, 0.8 of the speed stays. The clamp makes a large step stop
    // the particle instead of reversing it.
    float keep = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Expired particles leave before new ones are emitted, which frees their places under
    // `maxParticles`.
    _particles.erase(std::remove_if(_particles.begin(), _particles.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     _particles.end());
    // Emit.
    if (_playing && _emitting) {
        _cycleTime += dt;
        if (emissionRate > 0) {
            // The carry keeps fractions between steps: at 10 per second and 0.25 s steps, the
            // first step emits 2 and carries 0.5, the next emits 3.
            _emitCarry += emissionRate * dt;
            int n = int(_emitCarry);
            _emitCarry -= float(n);
            Emit(n);
        }
        if (_cycleTime >= duration) {
            if (loop) {
                // The overrun counts towards the next cycle: 1.25 s with a duration of 1 continues
                // at 0.25. The minimum avoids a remainder by zero.
                _cycleTime = std::fmod(_cycleTime, std::max(duration, 1e-3f));
                if (burstCount > 0) Emit(burstCount);
            } else {
                _emitting = false;
            }
        }
    }
    // Stop clears `_playing`, so a system stopped by hand doesn't get here and its object isn't
    // destroyed.
    if (_playing && !_emitting && _particles.empty()) {
        _playing = false;
        if (destroyOnFinish && gameObject()) GameObject::Destroy(gameObject());
    }
}

Bounds ParticleSystem::bounds() const {
    Bounds b;
    const Matrix4x4* toWorld = space == ParticleSpace::Local ? &transform()->localToWorldMatrix() : nullptr;
    if (_particles.empty()) {
        b.center = transform()->position();
        return b;
    }
    bool first = true;
    for (const Particle& p : _particles) {
        Vector3 c = toWorld ? toWorld->MultiplyPoint3x4(p.position) : p.position;
        if (first) {
            b.center = c;
            first = false;
        } else {
            b.Encapsulate(c);
        }
    }
    // Padding by the full size covers a quad at any rotation: corners of a 0.3 quad lie about 0.21
    // from its centre. Shrinking particles still count at their start size.
    float pad = std::max(startSize.x, startSize.y) * std::max(1.0f, endSizeScale);
    b.extents += Vector3{pad, pad, pad};
    return b;
}

// The returned mesh belongs to the system and is overwritten by the next call, so draw it before
// building for another camera.
Mesh* ParticleSystem::BuildMesh(Vector3 right, Vector3 up) {
    if (_particles.empty()) return nullptr;
    size_t n = _particles.size();
    std::vector<Vector3> pos(n * 4);
    std::vector<Vector2> uv(n * 4);
    std::vector<Color> col(n * 4);
    std::vector<uint32_t> tri(n * 6);
    const Matrix4x4* toWorld = space == ParticleSpace::Local ? &transform()->localToWorldMatrix() : nullptr;
    Vector3 scale = space == ParticleSpace::Local ? transform()->lossyScale() : Vector3::One();
    // One averaged factor keeps the quads square under uneven scale: (2,1,3) gives 2.
    float s = (std::fabs(scale.x) + std::fabs(scale.y) + std::fabs(scale.z)) / 3.0f;
    for (size_t i = 0; i < n; ++i) {
        const Particle& p = _particles[i];
        float t = Mathf::Clamp01(p.age / p.lifetime);
        // Size 0.2 with an end scale of 3, halfway through life and unscaled, gives 0.5 * 0.2 * 2
        // = 0.2.
        float half = 0.5f * p.size * Mathf::LerpUnclamped(1.0f, endSizeScale, t) * s;
        Color c = Color::Lerp(startColor, endColor, t);
        Vector3 centre = toWorld ? toWorld->MultiplyPoint3x4(p.position) : p.position;
        float a = p.rotation * Mathf::Deg2Rad;
        float ca = std::cos(a), sa = std::sin(a);
        // Spins the quad within the camera plane; at 90 degrees `r` points along `up` and `u`
        // along minus `right`.
        Vector3 r = (right * ca + up * sa) * half;
        Vector3 u = (up * ca - right * sa) * half;
        size_t v = i * 4;
        pos[v + 0] = centre - r + u;
        pos[v + 1] = centre + r + u;
        pos[v + 2] = centre + r - u;
        pos[v + 3] = centre - r - u;
        uv[v + 0] = {0, 0};
        uv[v + 1] = {1, 0};
        uv[v + 2] = {1, 1};
        uv[v + 3] = {0, 1};
        col[v] = col[v + 1] = col[v + 2] = col[v + 3] = c;
        uint32_t b = uint32_t(v);
        uint32_t* q = &tri[i * 6];
        // Two clockwise triangles share the diagonal from corner 0 to corner 2; the second
        // particle uses 4,5,6 and 4,6,7.
        q[0] = b; q[1] = b + 1; q[2] = b + 2; q[3] = b; q[4] = b + 2; q[5] = b + 3;
    }
    _mesh->Clear();
    // Vertices go in before triangles, since SetTriangles would refuse indices into an empty mesh.
    _mesh->SetVertices(std::move(pos));
    _mesh->SetUV(std::move(uv));
    _mesh->SetColors(std::move(col));
    _mesh->SetTriangles(std::move(tri));
    return _mesh.get();
}

}  // namespace meadow
