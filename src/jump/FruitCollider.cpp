/*
 * Animates a bonus fruit and turns the player's touch into a boost offer. Update moves the model
 * until picked is set, OnTriggerEnter filters out everyone but the player, and Pick passes the
 * fruit's ability and kind to FruitBuffManager.
 */
#include "jump/FruitCollider.h"

#include <cmath>

#include "jump/FruitBuffManager.h"
#include "jump/Jump.h"
#include "jump/JumpEffects.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"

namespace meadow {

void FruitCollider::Update() {
    if (!model || picked) return;
    _t += Time::deltaTime();
    // A full turn takes about 5.1 s (360 / 70), and a bob of 0.06 up and down about 2.1 s.
    model->SetLocalEulerAngles({0, _t * 70.0f, 0});
    model->SetLocalPosition({0, 0.06f * std::sin(_t * 3.0f), 0});
}

void FruitCollider::OnTriggerEnter(Collider* other) {
    if (picked || !other) return;
    Jump* jump = other->gameObject()->GetComponentInParent<Jump>();
    if (!jump || !jump->IsPlayer()) return;
    Pick();
}

void FruitCollider::Pick() {
    if (picked) return;
    picked = true;
    // It no longer meets the jumper.
    if (bc) bc->SetEnabled(false);
    JumpEffects::Landing(transform()->position(), true);
    JumpEffects::Ring(transform()->position());
    // The tween's callback holds a Ref and checks it, because the fruit may be destroyed before
    // the 0.3 s are over.
    Ref<GameObject> self = gameObject();
    Tweens::Scale(transform(), 0.0f, 0.3f)->SetEase(Ease::InBack)->SetOwner(this)->OnComplete([self] {
        if (GameObject* go = self.Get()) go->SetActive(false);
    });
    if (FruitBuffManager* buff = FruitBuffManager::Instance()) {
        // The ability goes in before EnableHud, which writes the panel's texts from it.
        buff->offered = ability;
        buff->EnableHud();
        buff->ShowFruit(kind);
    }
}

}  // namespace meadow
