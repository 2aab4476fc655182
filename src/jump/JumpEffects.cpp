/*
 * Creates the short-lived visuals of a hop and animates them with tweens and particle bursts.
 * Score labels and rings come from two pools: an object is taken or built, reset to its starting
 * look, animated for one second, and handed back when its main tween completes. The pools outlive
 * a scene while their objects may not, so they hold references that are checked on use. Landing
 * puffs are not pooled and remove themselves, while the centre burst and the centre dot are handed
 * to the caller to keep.
 */
#include "jump/JumpEffects.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextMesh.h"

namespace meadow {
namespace {

// Holds idle objects, switched off; one in use is not listed, so it must be given back exactly
// once per Take. A second Give would let two effects share one object. made goes up when an object
// is built, not when it is reused.
struct Pool {
    std::vector<Ref<GameObject>> free;
    int made = 0;
    GameObject* Take() {
        // Entries whose object has been destroyed are dropped on the way, so the search ends with
        // a live object or an empty list. On nullptr the caller builds a new one.
        while (!free.empty()) {
            Ref<GameObject> r = free.back();
            free.pop_back();
            if (GameObject* go = r.Get()) {
                go->SetActive(true);
                return go;
            }
        }
        return nullptr;
    }
    void Give(GameObject* go) {
        // Null arrives here when the object was destroyed before its tween completed.
        if (!go) return;
        go->SetActive(false);
        free.emplace_back(go);
    }
};

Pool& Labels() {
    static Pool pool;
    return pool;
}
Pool& Rings() {
    static Pool pool;
    return pool;
}

// 1 point gives white, 2 to 5 yellow, 6 and more pink.
Color LabelColor(int gained) {
    if (gained >= 6) return Color::Bytes(255, 120, 200);
    if (gained >= 2) return Color::Bytes(255, 214, 64);
    return Color::Bytes(255, 255, 255);
}

}  // namespace

void JumpEffects::ScoreLabel(int gained, Vector3 at) {
    GameObject* go = Labels().Take();
    if (!go) {
        go = GameObject::Create("Score_Text");
        auto* text = go->AddComponent<TextMesh>();
        text->fontSize = 72;
        text->characterSize = 0.0085f;
        text->billboard = true;
        // A thick dark rim: the light figures sit on the light meadow and on white block tops.
        text->effect.kind = TextEffect::Kind::Outline;
        text->effect.color = Color(0.1f, 0.12f, 0.2f, 0.95f);
        text->effect.size = 5;
        ++Labels().made;
    }
    auto* text = go->GetComponent<TextMesh>();
    Color c = LabelColor(gained);
    // A reused label still has its last text, a faded colour and a raised position, so all of them
    // are set again, as is the scale.
    text->SetText("+" + std::to_string(gained));
    text->SetColor(c);
    go->transform()->SetPosition(at + Vector3{0, 1, 0});
    go->transform()->SetLocalScale(Vector3::One() * (gained >= 2 ? 1.35f : 1.0f));
    Ref<GameObject> ref = go;
    // The move is relative: the label starts 1 above `at` and ends 4 above it. The callback holds
    // a reference rather than a pointer because the label may be gone by then.
    Tweens::Move(go->transform(), {0, 3, 0}, 1.0f)->SetRelative()->SetEase(Ease::Linear)->OnComplete([ref] {
        Labels().Give(ref.Get());
    });
    // InQuad keeps the figure readable for most of the climb: halfway through, alpha is still 1 -
    // 0.5 * 0.5 = 0.75.
    Tweens::To([] { return 1.0f; }, [ref, c](float a) {
        if (GameObject* g = ref.Get())
            if (auto* t = g->GetComponent<TextMesh>()) t->SetColor(c.WithAlpha(a));
    }, 0.0f, 1.0f)->SetEase(Ease::InQuad)->SetTarget(go);
}

void JumpEffects::Ring(Vector3 at) {
    GameObject* go = Rings().Take();
    if (!go) {
        go = GameObject::Create("Particle_CircleEffect");
        // Each ring gets its own material, since the fade below writes to its colour; a shared one
        // would fade all visible rings together.
        auto m = Material::Create(ShaderKind::Unlit, Color(1, 0.92f, 0.5f, 0.9f));
        m->blend = BlendMode::Additive;
        go->AddComponent<MeshRenderer>(Primitives::Disc(0.5f, 24, Color(1, 1, 1, 0), Color(1, 1, 1, 1)), m);
        ++Rings().made;
    }
    // The small lift keeps the flat disc from lying in the same plane as the surface at `at`.
    go->transform()->SetPosition(at + Vector3{0, 0.05f, 0});
    go->transform()->SetLocalScale(Vector3::One() * 0.4f);
    Ref<GameObject> ref = go;
    Tweens::Scale(go->transform(), 3.2f, 1.0f)->SetEase(Ease::OutCubic)->OnComplete([ref] { Rings().Give(ref.Get()); });
    auto* r = go->GetComponent<MeshRenderer>();
    Material* m = r ? r->material() : nullptr;
    if (m)
        Tweens::To([] { return 0.9f; }, [ref, m](float a) {
            // The material is a plain pointer, so it is touched only while the ring object still
            // exists.
            if (ref.Get()) m->SetColor(Color(1, 0.92f, 0.5f, a));
        }, 0.0f, 1.0f)->SetTarget(go);
}

void JumpEffects::Landing(Vector3 at, bool centre) {
    GameObject* go = GameObject::Create("LandingPuff");
    go->transform()->SetPosition(at + Vector3{0, 0.08f, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->SetMaterial(Material::Create(ShaderKind::Particle, Color::White()));
    ps->loop = false;
    ps->duration = 0.2f;
    // No steady emission: the whole puff is the single burst, 26 particles on a centre hit and 14
    // otherwise.
    ps->emissionRate = 0;
    ps->burstCount = centre ? 26 : 14;
    ps->spreadAngle = 85;
    ps->startSpeed = {1.5f, 3.0f};
    ps->startLifetime = {0.35f, 0.6f};
    ps->startSize = {0.18f, 0.32f};
    ps->endSizeScale = 1.8f;
    ps->gravity = {0, -1.5f, 0};
    ps->drag = 2.5f;
    ps->additive = centre;
    ps->startColor = centre ? Color::Bytes(255, 230, 120) : Color(1, 1, 1, 0.85f);
    ps->endColor = centre ? Color::Bytes(255, 160, 60, 0) : Color(1, 1, 1, 0);
    ps->destroyOnFinish = true;
    ps->SetSeed(uint32_t(at.x * 131.0f + at.z * 17.0f) + 7u);
}

GameObject* JumpEffects::MakeCenterEffect() {
    GameObject* go = GameObject::Create("CenterEffect");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->SetMaterial(Material::Create(ShaderKind::Particle, Color::White()));
    // The burst does not start by itself and the object is returned switched off, so the caller
    // has to activate it, place it and play it. Unlike a landing puff it does not request its own
    // removal, which allows replays.
    ps->playOnAwake = false;
    ps->loop = false;
    ps->duration = 0.25f;
    ps->emissionRate = 0;
    ps->burstCount = 36;
    ps->spreadAngle = 70;
    ps->startSpeed = {3, 6};
    ps->startLifetime = {0.5f, 0.9f};
    ps->startSize = {0.12f, 0.24f};
    ps->gravity = {0, -6, 0};
    ps->startColor = Color::Bytes(255, 236, 110);
    ps->endColor = Color::Bytes(255, 120, 40, 0);
    ps->rotationSpeed = 240;
    go->SetActive(false);
    return go;
}

GameObject* JumpEffects::MakeCenterDot() {
    GameObject* go = GameObject::Create("CenterDot");
    auto m = Material::Create(ShaderKind::Unlit, Color(1, 1, 1, 0.85f));
    go->AddComponent<MeshRenderer>(Primitives::Disc(0.3f, 20, Color(1, 1, 1, 1), Color(1, 0.85f, 0.3f, 0.6f)), m);
    return go;
}

// Counts objects built, not effects shown: ten labels shown one after another through one object
// add 1.
int JumpEffects::PooledCount() { return Labels().made + Rings().made; }

}  // namespace meadow
