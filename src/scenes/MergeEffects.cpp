/*
 * Builds in code the effect objects that the merge world's pools hand out, and registers a builder
 * for each pool id. Register walks RegisteredIds and gives the pool a callback into Build, which
 * picks a helper by id; the helpers assemble their objects from Root, Quad, Burst and GroundRing.
 * An effect with a set lifetime carries a PooledEffect, which replays it on activation and puts it
 * back when its time is up. The floating gold puts itself back when its fade ends, while the
 * flyers and the score text have no timer here and must be put back by whoever took them. Since
 * instances are reused, state that a run changes has to be reset when the next run starts.
 */
#include "scenes/MergeEffects.h"

#include <array>

#include "core/ApplicationLanguage.h"
#include "core/PoolEnums.h"
#include "merge/MergeViews.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Pool.h"
#include "platform/render/Billboard.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/ShapeTextures.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextMesh.h"

namespace meadow {
namespace {

using Id = PoolEnums::PoolId;

constexpr Color Gold = Color::Bytes(255, 204, 52);
constexpr Color Sun = Color::Bytes(255, 236, 140);

// Holds the ids of the effects proper. Score_Text is not among them: RegisteredIds adds it behind
// these fourteen, so the array size here and the index used there have to change together.
const std::array<Id, 14>& EffectIds() {
    static const std::array<Id, 14> ids = {Id::FxRaiseGold,      Id::FxExplose_Firework, Id::FxSunshine,
                                           Id::FxItem_Diamond,   Id::FxStarExp,          Id::FxItem_Coins,
                                           Id::FxUIDisplaySpeedUp, Id::Fx_item_coins,     Id::Fx_item_diamonds,
                                           Id::Particle_Boom,    Id::Particle_Move,      Id::Particle_GoldFlash,
                                           Id::Particle_Merge,   Id::Particle_CircleEffect};
    return ids;
}

// An unlit picture on a quad (icons, rings), drawn over the scene's opaque parts.
std::shared_ptr<Material> PictureMaterial(Icon icon, Color tint, bool additive = false) {
    auto m = Material::Create(ShaderKind::Unlit, tint);
    m->blend = additive ? BlendMode::Additive : BlendMode::Alpha;
    // Both faces are drawn, so the picture does not vanish when its quad is seen from behind.
    m->cull = CullMode::Off;
    // Without a sprite the material keeps no texture and the quad shows as a plain tinted square.
    if (auto sprite = ShapeTextures::IconSprite(icon)) m->SetMainTexture(sprite->texture);
    return m;
}

// Makes a new additive material on each call, so rings with different tints do not share a colour.
std::shared_ptr<Material> RingMaterial(Color tint) {
    auto m = Material::Create(ShaderKind::Unlit, tint);
    m->blend = BlendMode::Additive;
    m->cull = CullMode::Off;
    if (auto sprite = ShapeTextures::Ring(0.25f)) m->SetMainTexture(sprite->texture);
    return m;
}

// Makes a square quad with sides of `size` units. The material is moved into the renderer; a
// caller that wants to go on using it must keep its own pointer.
GameObject* Quad(GameObject* parent, const char* name, std::shared_ptr<Material> material, float size) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<MeshRenderer>(Primitives::Quad(size, size), std::move(material));
    return go;
}

// Sets up a one-shot particle system: with no looping and an emission rate of 0, the particles
// come from the single burst of `count`. The Vector2 arguments are minimum and maximum, so {3, 6}
// as speed gives each particle something between 3 and 6. The system is returned so that callers
// can still change what has no parameter, such as endSizeScale or additive.
ParticleSystem* Burst(GameObject* parent, const char* name, int count, Color from, Color to, Vector2 speed,
                      Vector2 size, Vector2 life, float gravity = -3.0f, float spread = 180.0f) {
    GameObject* go = GameObject::Create(name, parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->duration = 0.1f;
    ps->emissionRate = 0;
    ps->burstCount = count;
    ps->spreadAngle = spread;
    ps->startSpeed = speed;
    ps->startSize = size;
    ps->startLifetime = life;
    ps->gravity = {0, gravity, 0};
    ps->startColor = from;
    ps->endColor = to;
    ps->drag = 1.5f;
    ps->endSizeScale = 0.3f;
    // The cap follows the burst with a little headroom: a burst of 34 gets room for 38, so none of
    // it is dropped.
    ps->maxParticles = count + 4;
    return ps;
}

// A flat ring on the ground that grows and fades.
void GroundRing(GameObject* parent, Color tint, float from, float to, float seconds) {
    GameObject* ring = Quad(parent, "Ring", RingMaterial(tint), 1.0f);
    // The quad's Back side is turned to face up, which lays the ring flat on the ground.
    ring->transform()->SetLocalRotation(Quaternion::FromToRotation(Vector3::Back(), Vector3::Up()));
    // Replays the ring from its OnEnable, because a pooled ring comes back with the full size and
    // zero alpha its last run ended on.
    struct Grow : Component {
        float from = 0.2f, to = 3.0f, seconds = 0.5f;
        Color tint;
        void OnEnable() override {
            Transform* t = transform();
            // A scale tween left from an earlier activation would fight the new one over the same
            // transform.
            Tweens::Kill(t);
            t->SetLocalScale(Vector3::One() * from);
            Tweens::Scale(t, to, seconds)->SetEase(Ease::OutCubic);
            if (auto* r = gameObject()->GetComponent<MeshRenderer>()) {
                Material* m = r->material();
                m->SetColor(tint);
                // Only the alpha changes, over the same `seconds` as the growth, so the ring
                // disappears just as it reaches its full size.
                Tweens::ToColor([m] { return m->color(); }, [m](Color c) { m->SetColor(c); }, tint.WithAlpha(0),
                                seconds)
                    ->SetTarget(gameObject());
            }
        }
    };
    auto* grow = ring->AddComponent<Grow>();
    grow->from = from;
    grow->to = to;
    grow->seconds = seconds;
    grow->tint = tint;
}

// Makes the object that the rest of an effect hangs under, named by its pool key. A positive
// lifetime adds the PooledEffect that sends it back to pool `id`; a lifetime of 0 leaves the
// return to other code, and popIn is then ignored.
GameObject* Root(Id id, GameObject* parent, float lifetime, float popIn = 0) {
    GameObject* go = GameObject::Create(PoolEnums::GetPoolKey(id), parent);
    if (lifetime > 0) {
        auto* fx = go->AddComponent<PooledEffect>();
        fx->poolId = int(id);
        fx->lifetime = lifetime;
        fx->popIn = popIn;
    }
    return go;
}

// The floating amount of an earning tick: a coin and "+amount" rising and fading.
class FloatingGold : public Component, public IFloatingText {
public:
    // BuildFloatingGold fills these three after adding the component. Begin checks each for null,
    // so an amount without a coin or a label still runs and still returns to its pool.
    TextMesh* label = nullptr;
    Transform* coin = nullptr;
    MeshRenderer* coinRenderer = nullptr;

    // Starts one showing at a world position. `text` is the amount without its sign, as the plus
    // is added here. The instance puts itself back into the pool at the end, so the caller must
    // not put it back too.
    void Begin(Vector3 position, const std::string& text) override {
        GameObject* go = gameObject();
        Transform* t = transform();
        Tweens::Kill(t);
        // The tweens are bound to two targets, scale and movement to the transform and the fade to
        // the game object, so both are killed. A surviving fade would put the instance back in the
        // middle of its new showing.
        Tweens::Kill(go);
        t->SetPosition(position);
        t->SetLocalScale(Vector3::One() * 0.45f);
        if (label) {
            label->SetText("+" + text);
            label->SetColor(Color::White());
            // The text is laid out now because the coin's place depends on its new width. A width
            // of 1.0 puts the coin at x = -0.7, half the width plus a gap of 0.2 to the left of
            // the centre.
            label->Refresh();
            if (coin) coin->SetLocalPosition({-(label->worldSize().x * 0.5f + 0.2f), 0, 0});
        }
        Material* coinMat = coinRenderer ? coinRenderer->material() : nullptr;
        // The last fade left the coin at alpha 0, so its full colour is restored before the new
        // run.
        if (coinMat) coinMat->SetColor(Gold);
        // Small and brief: a quick rise above the badge, gone well before the next payout.
        Tweens::Scale(t, 0.72f, 0.15f)->SetEase(Ease::OutBack);
        // The rise takes 0.75 s, and the fade starts at 0.45 s and lasts 0.3 s, so both end
        // together.
        Tweens::MoveY(t, position.y + 0.8f, 0.75f)->SetEase(Ease::OutQuad);
        TextMesh* text_ = label;
        // Runs alpha from the constant 1 down to 0 for text and coin together. Its completion is
        // what returns the instance to the pool, so it must not end before the other tweens do.
        Tweens::To([] { return 1.0f; },
                   [text_, coinMat](float a) {
                       if (text_) text_->SetColor(Color(1, 1, 1, a));
                       if (coinMat) coinMat->SetColor(Gold.WithAlpha(a));
                   },
                   0.0f, 0.3f)
            ->SetDelay(0.45f)
            ->SetTarget(go)
            ->OnComplete([go] { Pool::Put(int(Id::FxRaiseGold), go); });
    }
};

// Root gets a lifetime of 0 because FloatingGold returns the object itself; a PooledEffect on top
// would be a second return.
GameObject* BuildFloatingGold(GameObject* parent) {
    GameObject* go = Root(Id::FxRaiseGold, parent, 0);
    go->AddComponent<Billboard>();
    auto* view = go->AddComponent<FloatingGold>();
    GameObject* label = GameObject::Create("Amount", go);
    auto* text = label->AddComponent<TextMesh>();
    text->fontSize = 56;
    text->characterSize = 0.0062f;
    text->effect.kind = TextEffect::Kind::Outline;
    text->effect.color = Color::Bytes(150, 80, 0, 230);
    text->effect.size = 4;
    text->SetColor(Color::White());
    view->label = text;
    GameObject* coin = Quad(go, "Coin", PictureMaterial(Icon::Coin, Gold), 0.38f);
    view->coin = coin->transform();
    view->coinRenderer = coin->GetComponent<MeshRenderer>();
    return go;
}

// The lifetime of 1.2 s covers the slowest part: sparks emitted within 0.1 s live up to 0.9 s, and
// the ring is done after 0.55 s.
GameObject* BuildSunshine(GameObject* parent) {
    GameObject* go = Root(Id::FxSunshine, parent, 1.2f);
    // A single particle without speed, gravity or spread acts as a still glow, which swells to 1.6
    // times its size as it fades.
    Burst(go, "Glow", 1, Sun.WithAlpha(0.65f), Sun.WithAlpha(0), {0, 0}, {1.8f, 1.8f}, {0.5f, 0.5f}, 0, 0)
        ->endSizeScale = 1.6f;
    Burst(go, "Sparks", 34, Color::Bytes(255, 250, 200), Color::Bytes(255, 170, 40, 0), {3, 6}, {0.12f, 0.26f},
          {0.5f, 0.9f}, -4.0f);
    // Plain alpha blending keeps this puff white and soft instead of adding to the glow, and the
    // positive gravity lets it drift upwards.
    ParticleSystem* hearts = Burst(go, "Puff", 10, Color::Bytes(255, 255, 255, 230), Color(1, 1, 1, 0), {1, 2},
                                   {0.4f, 0.7f}, {0.5f, 0.8f}, 0.5f);
    hearts->additive = false;
    hearts->endSizeScale = 1.6f;
    GameObject* ring = GameObject::Create("GroundRing", go);
    // The ring lies 1.45 units below the effect's origin, so it meets the ground when the effect
    // is played at about that height.
    ring->transform()->SetLocalPosition({0, -1.45f, 0});
    GroundRing(ring, Color::Bytes(255, 240, 150), 0.3f, 3.2f, 0.55f);
    return go;
}

// A billboard icon with a fading trail.
GameObject* BuildFlyer(Id id, GameObject* parent, Icon icon, Color tint, float size, bool trail) {
    // The lifetime is 0 because a flight lasts as long as the code that moves it needs; that code
    // also has to return the object.
    GameObject* go = Root(id, parent, 0);
    // The billboard sits on a child so that turning towards the camera affects the icon alone and
    // leaves the root and the trail unturned.
    GameObject* face = GameObject::Create("Face", go);
    face->AddComponent<Billboard>();
    Quad(face, "Icon", PictureMaterial(icon, tint), size);
    if (trail) {
        GameObject* t = GameObject::Create("Trail", go);
        auto* ps = t->AddComponent<ParticleSystem>();
        // At 45 particles a second living at most 0.4 s, about 18 are alive at once, well under
        // the cap of 40.
        ps->emissionRate = 45;
        ps->startSpeed = {0, 0.2f};
        ps->startLifetime = {0.25f, 0.4f};
        ps->startSize = {size * 0.4f, size * 0.6f};
        ps->endSizeScale = 0.1f;
        ps->gravity = {};
        ps->startColor = tint.WithAlpha(0.9f);
        ps->endColor = tint.WithAlpha(0);
        ps->spreadAngle = 180;
        ps->maxParticles = 40;
    }
    return go;
}

GameObject* BuildFirework(GameObject* parent) {
    GameObject* go = Root(Id::FxExplose_Firework, parent, 0.9f);
    // Sized for the HUD plane, where flights end (about 10 units from the camera).
    Burst(go, "Sparks", 16, Color::Bytes(255, 245, 170), Color::Bytes(255, 120, 40, 0), {0.8f, 1.8f}, {0.05f, 0.1f},
          {0.3f, 0.55f}, -1.5f);
    Burst(go, "Flash", 1, Color(1, 1, 0.85f, 0.7f), Color(1, 1, 0.8f, 0), {0, 0}, {0.35f, 0.35f}, {0.22f, 0.22f}, 0, 0)
        ->endSizeScale = 1.5f;
    return go;
}

GameObject* BuildSpeedUpBanner(GameObject* parent) {
    GameObject* go = Root(Id::FxUIDisplaySpeedUp, parent, 2.2f, 0.3f);
    go->AddComponent<Billboard>();
    // Writes the caption on each activation, so a language change between two uses of a pooled
    // banner shows up. An empty translation falls back to the English words.
    struct Caption : Component {
        void OnEnable() override {
            if (auto* t = gameObject()->GetComponentInChildren<TextMesh>()) {
                std::string label = ApplicationLanguage::Text_label_speed_up.empty() ? std::string("Speed up")
                                                                                     : ApplicationLanguage::Text_label_speed_up;
                t->SetText(label + " x4.5");
            }
        }
    };
    GameObject* label = GameObject::Create("Caption", go);
    auto* text = label->AddComponent<TextMesh>();
    text->fontSize = 72;
    text->characterSize = 0.016f;
    text->effect.kind = TextEffect::Kind::Outline;
    text->effect.color = Color::Bytes(170, 60, 0, 240);
    text->effect.size = 5;
    text->SetColor(Color::Bytes(255, 230, 90));
    text->SetText("x4.5");
    // Added after the label exists, because its OnEnable looks for the TextMesh among the
    // children.
    go->AddComponent<Caption>();
    Burst(go, "Sparks", 30, Color::Bytes(255, 240, 150), Color::Bytes(255, 140, 40, 0), {3, 5}, {0.15f, 0.3f},
          {0.6f, 1.0f}, -2.0f);
    return go;
}

// Builds the Particle_ effects. An id without a case gives null, which Build passes on to its
// caller.
GameObject* BuildParticleFx(Id id, GameObject* parent) {
    switch (id) {
        case Id::Particle_Boom: {
            GameObject* go = Root(id, parent, 0.8f);
            Burst(go, "Boom", 26, Color::Bytes(255, 230, 120), Color::Bytes(255, 120, 30, 0), {2, 4}, {0.15f, 0.3f},
                  {0.4f, 0.7f});
            return go;
        }
        case Id::Particle_Move: {
            GameObject* go = Root(id, parent, 1.0f);
            auto* ps = GameObject::Create("Trail", go)->AddComponent<ParticleSystem>();
            ps->emissionRate = 40;
            ps->duration = 0.6f;
            ps->loop = false;
            ps->startSpeed = {0, 0.3f};
            ps->startLifetime = {0.3f, 0.5f};
            ps->startSize = {0.2f, 0.35f};
            ps->gravity = {};
            ps->startColor = Gold;
            ps->endColor = Gold.WithAlpha(0);
            return go;
        }
        case Id::Particle_GoldFlash: {
            GameObject* go = Root(id, parent, 0.7f);
            // One still particle that grows to three times its size, from 0.6 to 1.8 units, while
            // it fades out.
            Burst(go, "Flash", 1, Gold.WithAlpha(0.9f), Gold.WithAlpha(0), {0, 0}, {0.6f, 0.6f}, {0.5f, 0.5f}, 0, 0)
                ->endSizeScale = 3.0f;
            return go;
        }
        case Id::Particle_Merge: {
            GameObject* go = Root(id, parent, 1.0f);
            Burst(go, "Merge", 30, Color::Bytes(255, 180, 220), Color::Bytes(255, 255, 255, 0), {2, 4},
                  {0.15f, 0.3f}, {0.5f, 0.8f}, -1.0f);
            return go;
        }
        case Id::Particle_CircleEffect: {
            GameObject* go = Root(id, parent, 0.7f);
            GroundRing(go, Color::Bytes(255, 240, 160), 0.2f, 2.4f, 0.6f);
            return go;
        }
        default: return nullptr;
    }
}

GameObject* BuildScoreText(GameObject* parent) {
    GameObject* go = Root(Id::Score_Text, parent, 0);
    go->AddComponent<Billboard>();
    auto* text = go->AddComponent<TextMesh>();
    text->fontSize = 64;
    text->characterSize = 0.01f;
    text->effect.kind = TextEffect::Kind::Outline;
    text->effect.color = Color(0, 0, 0, 0.5f);
    text->SetColor(Color::White());
    return go;
}

}  // namespace

// Restarts the effect on each activation: particles, pop-in and the timer that returns it to the
// pool.
void PooledEffect::OnEnable() {
    for (auto* ps : [this] {
             std::vector<ParticleSystem*> all;
             gameObject()->GetComponentsInChildren(all, true);
             return all;
         }()) {
        // Particles left from the previous use are removed first, or they would appear at the
        // instance's new place.
        ps->Clear();
        ps->Play();
    }
    if (popIn > 0) {
        Transform* t = transform();
        Tweens::Kill(t);
        // The pop-in runs from zero to a scale of 1, so it replaces a scale given to the root
        // before activation.
        t->SetLocalScale(Vector3::Zero());
        Tweens::Scale(t, 1.0f, popIn)->SetEase(Ease::OutBack);
    }
    // Leaves one pending return at a time; an older timer would end this showing early.
    CancelInvoke("Return");
    GameObject* go = gameObject();
    int id = poolId;
    // The callback holds the object and a copy of the pool id, and does not go through this
    // component's fields.
    Invoke("Return", [go, id] {
        // Only an instance still out of its pool goes back (never twice).
        if (go->activeSelf()) Pool::Put(id, go);
    }, lifetime);
}

// An instance put back before its time drops its timer here, so it cannot cut short the next use.
void PooledEffect::OnDisable() { CancelInvoke("Return"); }

// The two coin ids share one look, as do the two diamond ids, but each passes its own id on so
// that the root carries the right pool key. Ids without a case here go to BuildParticleFx.
GameObject* MergeEffects::Build(int poolId, GameObject* parent) {
    switch (Id(poolId)) {
        case Id::FxRaiseGold: return BuildFloatingGold(parent);
        case Id::FxSunshine: return BuildSunshine(parent);
        case Id::FxExplose_Firework: return BuildFirework(parent);
        case Id::FxStarExp: return BuildFlyer(Id::FxStarExp, parent, Icon::Star, Color::Bytes(255, 222, 70), 0.62f, true);
        case Id::FxItem_Coins:
        case Id::Fx_item_coins: return BuildFlyer(Id(poolId), parent, Icon::Coin, Gold, 0.45f, false);
        case Id::FxItem_Diamond:
        case Id::Fx_item_diamonds:
            return BuildFlyer(Id(poolId), parent, Icon::Diamond, Color::Bytes(110, 210, 255), 0.45f, true);
        case Id::FxUIDisplaySpeedUp: return BuildSpeedUpBanner(parent);
        case Id::Score_Text: return BuildScoreText(parent);
        default: return BuildParticleFx(Id(poolId), parent);
    }
}

// The array is static and filled once, so the returned pointer stays valid for the whole run and
// must not be freed. The effect ids take places 0 to 13 and Score_Text takes 14.
const int* MergeEffects::RegisteredIds(int& count) {
    static std::array<int, 15> ids = [] {
        std::array<int, 15> out{};
        const auto& e = EffectIds();
        for (size_t i = 0; i < e.size(); ++i) out[i] = int(e[i]);
        out[14] = int(Id::Score_Text);
        return out;
    }();
    count = int(ids.size());
    return ids.data();
}

void MergeEffects::Register() {
    int count = 0;
    const int* ids = RegisteredIds(count);
    for (int i = 0; i < count; ++i) {
        int id = ids[i];
        // The id is captured by value because the callback outlives this loop.
        Pool::Register(id, PoolEnums::GetPoolKey(Id(id)), [id](GameObject* parent) { return Build(id, parent); });
    }
}

}  // namespace meadow
