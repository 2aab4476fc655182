/*
 * Sets up a small scene that exercises physics, particles, sound, touch and text in one place. Ten
 * boxes drop onto a floor, and each of them passes its collisions to one shared dust system and
 * one shared speaker, which is why these two are made before the boxes. A ball can be dragged
 * around, and a panel above shows the same line in eight languages. The pointer ray is set up near
 * the start and turns screen points into world rays through the main camera.
 */
#include "scenes/DemoScene.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/Haptics.h"
#include "platform/audio/SynthBank.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/input/PointerRay.h"
#include "platform/input/TouchDrag.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "scenes/SceneKit.h"

namespace meadow {
namespace {

// A falling box that puffs dust and thuds when it lands.
class LandingPuff : public Component {
public:
    // Runs for any new contact, so boxes that hit each other or the ball puff as well, not only
    // those that reach the floor. The shared dust system is moved to just under this box before it
    // emits. The offset is in world space, so the dust comes out below however the box is turned.
    void OnCollisionEnter(const Collision&) override {
        if (dust) {
            dust->transform()->SetPosition(transform()->position() + Vector3{0, -0.4f, 0});
            dust->Emit(24);
        }
        if (audio && thud) audio->PlayOneShot(thud, 0.6f);
    }
    ParticleSystem* dust = nullptr;
    AudioSource* audio = nullptr;
    AudioClipPtr thud;
};

GameObject* MakeBody(const char* name, std::shared_ptr<Mesh> mesh, Color color, Vector3 position) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->AddComponent<MeshRenderer>(std::move(mesh), Material::Create(ShaderKind::Lit, color));
    return go;
}

}  // namespace

void DemoScene::Build(Scene&) {
    Camera* cam = SceneKit::CreateCamera({0, 9, -13}, {0, 1, 0}, 50);
    // Looks up the main camera on each call and does not capture one, so the function still works
    // after the camera changes. With no camera it returns a ray pointing straight down from a
    // height of 10.
    PointerRay::Set([](Vector2 p) {
        Camera* c = Camera::main();
        return c ? c->ScreenPointToRay(p) : Ray{{0, 10, 0}, {0, -1, 0}};
    });
    (void)cam;

    SynthBank& bank = SynthBank::Shared();
    // The bank is shared, so its sounds are built only if nobody has done it before.
    if (!bank.Built()) bank.Build();
    GameObject* speaker = GameObject::Create("Speaker");
    AudioSource* audio = speaker->AddComponent<AudioSource>();

    // The box is 0.5 thick and centred at -0.25, which puts its top exactly at height 0. The
    // collider gets the same size as the mesh.
    GameObject* floor = MakeBody("Floor", Primitives::Box({16, 0.5f, 16}, Color::White()), Color::Bytes(118, 196, 96),
                                 {0, -0.25f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({16, 0.5f, 16});

    GameObject* dustObject = GameObject::Create("Dust");
    ParticleSystem* dust = dustObject->AddComponent<ParticleSystem>();
    dust->loop = false;
    dust->playOnAwake = false;
    // With a rate of 0 and no loop the system gives off nothing by itself; the dust comes from the
    // Emit calls of the boxes.
    dust->emissionRate = 0;
    dust->spreadAngle = 80;
    dust->startColor = Color::Bytes(250, 240, 210, 230);
    dust->endColor = Color(1, 1, 1, 0);
    dust->additive = false;
    dust->Play();

    const Color colors[] = {Color::Bytes(240, 120, 90), Color::Bytes(250, 200, 80), Color::Bytes(110, 170, 240),
                            Color::Bytes(200, 130, 220), Color::Bytes(120, 210, 200)};
    for (int i = 0; i < 10; ++i) {
        // Two rows of five columns, each box 1.3 higher than the one before, so they land one
        // after another. Box 7 is in column 2 of the second row: x = 0, y = 13.1, z = 1.4. Boxes i
        // and i + 5 share a column and a colour.
        Vector3 p{float(i % 5) * 1.6f - 3.2f, 4.0f + float(i) * 1.3f, float(i / 5) * 1.8f - 0.4f};
        GameObject* box = MakeBody("Box", Primitives::Box(Vector3::One(), Color::White()), colors[i % 5], p);
        // A different tilt for each box, so that they tumble in different ways; box 0 falls
        // straight.
        box->transform()->SetRotation(Quaternion::Euler(float(i * 17), float(i * 31), float(i * 7)));
        box->AddComponent<BoxCollider>();
        box->AddComponent<Rigidbody>();
        auto* puff = box->AddComponent<LandingPuff>();
        puff->dust = dust;
        puff->audio = audio;
        puff->thud = bank.Effect("BoxAppear");
    }

    // The centre is one radius above the floor, so the ball just touches it.
    GameObject* ball = MakeBody("Ball", Primitives::Sphere(0.7f, 2, Color::White()), Color::Bytes(255, 150, 170),
                                {0, 0.7f, -3});
    ball->AddComponent<SphereCollider>()->SetRadius(0.7f);
    Rigidbody* ballBody = ball->AddComponent<Rigidbody>();
    // Kinematic, so gravity and hits do not move the ball and only the drag does.
    ballBody->SetIsKinematic(true);
    ball->AddComponent<TouchDrag>();

    // The panel of languages.
    Canvas* hud = SceneKit::CreateHud();
    Image* panel = UIFactory::CreateImage("Languages", hud->gameObject(), {640, 430}, Color(1, 1, 1, 0.85f), {0, 360});
    panel->SetRoundedRect(28);
    const char* lines[] = {"English: Merge the animals!",  "Français : Fusionne les animaux !",
                           "Deutsch: Tiere verschmelzen!", "Русский: Объединяй животных!",
                           "中文：合成动物！",              "日本語：どうぶつを合体しよう！",
                           "한국어: 동물을 합쳐 보세요!",   "العربية: ادمج الحيوانات!"};
    // Eight lines with a step of 48 run from 170 down to -166, which fits the panel's half height
    // of 215.
    float y = 170;
    for (const char* line : lines) {
        Text* t = UIFactory::CreateText("Line", panel->gameObject(), line, 30, {600, 46}, {0, y});
        t->alignH = TextAlignH::Center;
        t->alignV = TextAlignV::Middle;
        t->color = Color::Bytes(50, 60, 70);
        y -= 48;
    }
    // The handler keeps a plain pointer to the speaker's source and a reference to the bank, so
    // both must outlive the button. The clip is looked up at each tap.
    Button* play = SceneKit::CreateLabelButton(hud->gameObject(), "Play a sound", {0, -480}, [audio, &bank] {
        if (audio) audio->PlayOneShot(bank.Effect("coin"));
        Haptics::Pulse(HapticPulse::Light);
    }, {360, 100});
    (void)play;
    Text* hint = UIFactory::CreateText("Hint", hud->gameObject(), "Drag the pink ball", 30, {600, 50}, {0, -380});
    hint->alignH = TextAlignH::Center;
    hint->color = Color::White();
    hint->effect.kind = TextEffect::Kind::Shadow;
}

}  // namespace meadow
