// The merge world's scene: what it holds once built, and the models of the
// 30 animal levels.
#include <algorithm>
#include <set>
#include <vector>

#include <cmath>
#include "core/AnimalModels.h"
#include "core/GameActionManager.h"
#include "core/PoolEnums.h"
#include "merge/AnimalBehavior.h"
#include "merge/DragAnimal.h"
#include "merge/MergeLayout.h"
#include "merge/MergeViews.h"
#include "merge/PointManager.h"
#include "merge/Trash.h"
#include "merge/UIGameManager.h"
#include "mergeview/MergeViewFixture.h"
#include "platform/device/AdKit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/input/TouchDrag.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animation.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"
#include "scenes/MergeEffects.h"
#include "services/AdsManager.h"
#include "services/NativeAds.h"

namespace meadow {
namespace {

using Id = PoolEnums::PoolId;

// Looks at direct children only and returns the first with this name, or null. Deeper parts such
// as bones need Find below.
GameObject* Child(GameObject* go, const std::string& name) {
    for (Transform* t : go->transform()->children())
        if (t->gameObject()->name() == name) return t->gameObject();
    return nullptr;
}

// Depth-first search that tests the root itself before its children, so the first match in that
// order wins when a name occurs twice. Returns null when nothing under the root has the name.
Transform* Find(GameObject* root, const std::string& name) {
    if (root->name() == name) return root->transform();
    for (Transform* t : root->transform()->children())
        if (Transform* f = Find(t->gameObject(), name)) return f;
    return nullptr;
}

using MergeSceneTest = MergeViewFixture;

// The scene must be loaded first, because the pools, the points, the HUD and the plugged views are
// all looked up in what the load leaves behind.
TEST_F(MergeSceneTest, BuildsWithEveryPoolTheFieldAndThePluggedViews) {
    LoadScene();
    for (int level = 1; level <= 30; ++level)
        EXPECT_TRUE(Pool::IsRegistered(int(PoolEnums::AnimalPool(level)))) << "animal " << level;
    for (Id id : {Id::FxRaiseGold, Id::FxExplose_Firework, Id::FxSunshine, Id::FxItem_Diamond, Id::FxStarExp,
                  Id::FxItem_Coins, Id::FxUIDisplaySpeedUp, Id::Particle_Merge, Id::Particle_CircleEffect,
                  Id::Score_Text})
        EXPECT_TRUE(Pool::IsRegistered(int(id))) << PoolEnums::GetPoolKey(id);

    PointManager* points = PointManager::Instance();
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->animalTrans.size(), 15u);
    // Positions go in as whole tenths of a unit, so tiny float differences don't count as separate
    // places: x = 1.24 becomes 12. Two points on the same spot collapse into one entry, and the
    // size then falls below 15.
    std::set<std::pair<int, int>> spots;
    for (Transform* t : points->animalTrans) {
        Vector3 p = t->position();
        spots.insert({int(std::lround(p.x * 10)), int(std::lround(p.z * 10))});
        EXPECT_NE(Child(t->gameObject(), "Patch"), nullptr);
    }
    EXPECT_EQ(spots.size(), 15u) << "every point has a place of its own";
    // Neighbouring points leave room for two animals.
    for (size_t i = 0; i < points->animalTrans.size(); ++i)
        for (size_t j = i + 1; j < points->animalTrans.size(); ++j)
            EXPECT_GT(Vector3::Distance(points->animalTrans[i]->position(), points->animalTrans[j]->position()), 1.9f);

    int trashes = 0;
    for (const auto& o : engine->activeScene()->objects())
        if (o->GetComponent<Trash>()) {
            ++trashes;
            auto* box = o->GetComponent<BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isTrigger());
            EXPECT_NE(Child(o.get(), "Prop"), nullptr) << "the bin is drawn";
        }
    EXPECT_EQ(trashes, 1);

    ASSERT_NE(UIGameManager::Instance(), nullptr);
    EXPECT_EQ(MergeViews::Hud(), UIGameManager::Instance());
    EXPECT_NE(MergeViews::offline.Get(), nullptr);
    EXPECT_NE(MergeViews::speedUp.Get(), nullptr);
    EXPECT_NE(MergeViews::diamondShop.Get(), nullptr);
    ASSERT_NE(GameActionManager::Instance(), nullptr);
    // The cast turns the HUD pointer into its ILevelView base before the comparison, since a
    // base's address can differ from that of the whole object.
    EXPECT_EQ(GameActionManager::Instance()->levelView, static_cast<ILevelView*>(UIGameManager::Instance()));
    // A fresh save starts with its first animal on the field.
    EXPECT_EQ(points->AnimalCount(), 1);
}

// Each effect is switched on and left to run, and the free count of its pool tells whether it came
// back by itself. The floating amount follows separately because it needs Begin to get its text.
TEST_F(MergeSceneTest, SelfEndingEffectsGoBackToTheirPools) {
    LoadScene();
    for (Id id : {Id::FxSunshine, Id::FxExplose_Firework, Id::FxUIDisplaySpeedUp, Id::Particle_Merge}) {
        GameObject* fx = Pool::Get(int(id), false);
        ASSERT_NE(fx, nullptr) << PoolEnums::GetPoolKey(id);
        // Read while the effect is already out, so one return gives exactly before + 1: with 4
        // free here, 5 are expected afterwards.
        int before = Pool::FreeCount(int(id));
        fx->SetActive(true);
        Seconds(3);
        EXPECT_FALSE(fx->activeSelf()) << PoolEnums::GetPoolKey(id);
        EXPECT_EQ(Pool::FreeCount(int(id)), before + 1) << PoolEnums::GetPoolKey(id);
        // Returned once, not again when deactivated before its time.
        fx = Pool::Get(int(id), true);
        // Put back by hand straight after being taken. The wait that follows outlasts the effect's
        // own life, so a second return by itself would show up as before + 2.
        Pool::Put(int(id), fx);
        Seconds(3);
        EXPECT_EQ(Pool::FreeCount(int(id)), before + 1) << PoolEnums::GetPoolKey(id);
    }
    // The floating amount shows its text, rises and returns.
    GameObject* gold = Pool::Get(int(Id::FxRaiseGold), true);
    auto* text = gold->GetComponent<IFloatingText>();
    ASSERT_NE(text, nullptr);
    // Begin gets the bare amount, and the plus sign in front of it is added by the effect itself.
    text->Begin({1, 1, 1}, "12.5K");
    auto* label = gold->GetComponentInChildren<TextMesh>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "+12.5K");
    Seconds(0.5f);
    // Checked halfway, while the text is still out: 1.5 is half a unit above the 1 handed to
    // Begin.
    EXPECT_GT(gold->transform()->position().y, 1.5f);
    // The raw pointer would stay non-null after the return, so a handle is taken while the text is
    // still in use and tested once it has gone back.
    Ref<GameObject> use(gold);
    Seconds(1);
    EXPECT_FALSE(use) << "back in its pool (which renews its handles)";
}

// What makes one level's look: every mesh part's vertex count, colour and size.
std::vector<std::tuple<size_t, uint32_t, int, int, int>> Signature(GameObject* model) {
    std::vector<MeshRenderer*> parts;
    model->GetComponentsInChildren(parts, true);
    std::vector<std::tuple<size_t, uint32_t, int, int, int>> out;
    for (MeshRenderer* r : parts) {
        // The world scale includes that of every parent, so models built from the same parts at
        // different sizes still get different signatures.
        Vector3 s = r->transform()->lossyScale();
        // Sizes are cut to whole hundredths, 0.256 becoming 25, which keeps float noise out of the
        // comparison. Where a part sits or how it is turned is not recorded, so models differing
        // only in that count as the same.
        out.emplace_back(r->mesh()->vertices().size(), r->sharedMaterial()->color().ToRGBA8(), int(s.x * 100),
                         int(s.y * 100), int(s.z * 100));
    }
    // Sorting makes the result independent of the order in which the parts are found, so equal
    // sets of parts compare equal.
    std::sort(out.begin(), out.end());
    return out;
}

// Walks all 30 levels, taking one animal of each from its pool, checking it while inactive, then
// activating it to play its clips and putting it back. The two sets gather looks and coat colours
// across the levels for the checks after the loop.
TEST_F(MergeSceneTest, EveryLevelHasItsOwnAnimatedModelAndItsBadge) {
    LoadScene();
    std::set<std::vector<std::tuple<size_t, uint32_t, int, int, int>>> looks;
    std::set<uint32_t> coats;
    for (int level = 1; level <= 30; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameObject* animal = Pool::Get(int(PoolEnums::AnimalPool(level)), false);
        ASSERT_NE(animal, nullptr);
        auto* behaviour = animal->GetComponent<AnimalBehavior>();
        ASSERT_NE(behaviour, nullptr);
        EXPECT_EQ(behaviour->level, level);
        EXPECT_EQ(behaviour->mPoolID, PoolEnums::AnimalPool(level));
        EXPECT_NE(animal->GetComponent<DragAnimal>(), nullptr);
        EXPECT_NE(animal->GetComponent<TouchDrag>(), nullptr);
        auto* box = animal->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
        // Big models are drawn smaller to stay in their patch: the height as drawn.
        GameObject* drawn = Child(animal, "Model");
        ASSERT_NE(drawn, nullptr);
        // Dividing by the look's size and multiplying by the scale really set gives the drawn
        // height. For instance, a height of 2.0 with size 1.25 and a drawn scale of 1.0 gives 1.6;
        // when scale and size agree, the height is unchanged.
        float top = AnimalModels::ModelHeight(level) * drawn->transform()->localScale().x / AnimalModels::Look(level).size;
        // The one per cent of slack absorbs rounding, so a box exactly as high as the model
        // passes.
        EXPECT_GE(box->size().y, top * 0.99f) << "the trigger covers the model";
        auto* body = animal->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic());

        GameObject* model = Child(animal, "Model");
        ASSERT_NE(model, nullptr);
        looks.insert(Signature(model));
        coats.insert(AnimalModels::Look(level).body.ToRGBA8());

        GameObject* badge = Child(animal, "Badge");
        ASSERT_NE(badge, nullptr);
        auto* number = badge->GetComponentInChildren<TextMesh>(true);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text(), std::to_string(level));
        EXPECT_GT(badge->transform()->localPosition().y, top);
        // The camera keeps the field clear of the HUD up to the top of the badge (a disc of 0.42).
        EXPECT_LE(badge->transform()->localPosition().y + 0.21f, MergeLayout::Get().animalHeight);

        // Glowing outlines on the mythical top levels only.
        bool glows = false;
        std::vector<MeshRenderer*> parts;
        model->GetComponentsInChildren(parts, true);
        // One glowing part is enough to mark the whole model. The comparison after the loop works
        // both ways: level 24 must have no such part and level 25 at least one.
        for (MeshRenderer* r : parts) glows = glows || r->sharedMaterial()->IsKeywordEnabled("_GLOWSET_OPEN");
        EXPECT_EQ(glows, level >= 25);

        // The clips move the bones they name.
        auto* animation = animal->GetComponent<Animation>();
        ASSERT_NE(animation, nullptr);
        EXPECT_TRUE(animation->HasClip("Walk"));
        EXPECT_TRUE(animation->HasClip("Idle A"));
        Transform* leg = Find(model, "LegFL");
        Transform* trunk = Find(model, "Body");
        ASSERT_NE(leg, nullptr);
        ASSERT_NE(trunk, nullptr);
        ASSERT_NE(Find(model, "Head"), nullptr);
        // LegFL, Body and Head are required of every model, while LegBL must be there for the
        // quadruped plan and absent for any other.
        EXPECT_EQ(Find(model, "LegBL") != nullptr, AnimalModels::Look(level).plan == AnimalLook::Plan::Quadruped);
        animal->SetActive(true);
        // The rest pose has to be read before Play and Advance move the bone, or there would be
        // nothing to measure the swing against.
        Quaternion restLeg = leg->localRotation();
        ASSERT_TRUE(animation->Play("Walk"));
        // The clip is stepped by hand, without running engine frames, so the pose is measured at a
        // fixed moment of the walk.
        animation->Advance(0.12f);
        EXPECT_GT(Quaternion::Angle(restLeg, leg->localRotation()), 10.0f) << "legs swing while walking";
        Vector3 restScale = trunk->localScale();
        ASSERT_TRUE(animation->Play("Idle A"));
        animation->Advance(0.5f);
        EXPECT_GT(std::fabs(trunk->localScale().y - restScale.y), 0.01f) << "the body breathes while idle";
        // The clip is ended before the animal goes back, so that the pool doesn't receive it in
        // the middle of playing.
        animation->Stop();
        Pool::Put(int(PoolEnums::AnimalPool(level)), animal);
    }
    // Identical signatures merge in the set, so 30 entries mean 30 different models. Coats are
    // judged more loosely: 24 distinct body colours suffice, which lets up to six levels repeat
    // one.
    EXPECT_EQ(looks.size(), 30u) << "no two levels share a model";
    EXPECT_GE(coats.size(), 24u) << "coats differ from level to level";
    EXPECT_GT(AnimalModels::ModelHeight(30), AnimalModels::ModelHeight(1) * 1.5f);
}

// The primary network's facade and the native card live in the merge world:
// the scene's start asks for the banner, and the card under the settings
// card shows the kit's ad once the settings open; a tap on it is a click.
TEST_F(MergeSceneTest, ThePrimaryNetworkAndTheNativeCardLiveInTheMergeWorld) {
    // The capture has to exist before the scene loads, because both messages are logged while it
    // starts.
    Log::Capture log;
    LoadScene();
    ASSERT_NE(AdsManager::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("[Ad Manager] Init Event Completed!"));
    EXPECT_TRUE(log.Contains("[Ad Manager] ShowBanner!"));
    NativeAds* native = AdsManager::Instance()->gameObject()->GetComponent<NativeAds>();
    ASSERT_NE(native, nullptr);
    GameObject* card = native->rootTrans->gameObject();
    Seconds(0.2f);
    // IsShowing reports that the card has been filled, not that the player can see it: it is
    // already true while the card's parents are inactive.
    EXPECT_TRUE(native->IsShowing());
    EXPECT_FALSE(card->activeInHierarchy());  // filled, but the settings are closed
    UIGameManager::Instance()->OpenSettings();
    Seconds(0.5f);
    ASSERT_TRUE(card->activeInHierarchy());
    EXPECT_FALSE(native->t_title->text().empty());
    EXPECT_FALSE(native->t_install->text().empty());
    EXPECT_NE(native->img_mainAds->sprite, nullptr);
    // Only the increase is compared, so clicks counted before this point don't matter.
    int clicks = AdKit::Get()->nativeClicks();
    // The button component sits on the parent of the install label, not on the label itself.
    Button* cta = native->t_install->transform()->parent()->gameObject()->GetComponent<Button>();
    ASSERT_NE(cta, nullptr);
    cta->Click();
    EXPECT_EQ(AdKit::Get()->nativeClicks(), clicks + 1);
}

}  // namespace
}  // namespace meadow

namespace meadow {
namespace {

TEST_F(MergeSceneTest, AnEarningPopUpRisesAboveTheBadgeSmallAndBrief) {
    // The field is set before the load, which builds the animals from it. With a single animal,
    // any pop-up found later must be its own, and its badge is the one to measure against.
    PlayerData::animalData.l_animalData = {6};
    PlayerData::Save<int>("FirstEgg", 1);  // no chick of the first start beside it
    LoadScene();
    ASSERT_EQ(PointManager::Instance()->Animals().size(), 1u);
    AnimalBehavior* animal = PointManager::Instance()->Animals()[0];
    Transform* badge = animal->transform()->Find("Badge");
    ASSERT_NE(badge, nullptr);
    // Returns the first floating text on an active object, or null. The search leaves out inactive
    // children, so texts waiting in their pool aren't taken for a payment. The interface isn't
    // itself a component, hence the cast to reach the object carrying it.
    auto activePopUp = [&]() -> GameObject* {
        for (const auto& root : engine->activeScene()->objects()) {
            std::vector<IFloatingText*> texts;
            root->GetComponentsInChildren(texts);
            for (IFloatingText* t : texts)
                if (auto* c = dynamic_cast<Component*>(t)) return c->gameObject();
        }
        return nullptr;
    };
    GameObject* popUp = nullptr;
    // Runs one frame at a time, for at most 600, so the pop-up is caught on the frame it appears
    // and the times below count from there.
    for (int frame = 0; frame < 60 * 10 && !popUp; ++frame) {
        engine->RunFrames(1);
        popUp = activePopUp();
    }
    ASSERT_NE(popUp, nullptr) << "the animal paid";
    EXPECT_GT(popUp->transform()->position().y, badge->position().y + 0.3f) << "above the badge";
    Seconds(0.3f);
    EXPECT_LT(popUp->transform()->localScale().x, 0.8f) << "smaller than the badge row";
    // Taken 0.3 s into the pop-up's life; the 0.55 s that follow make up the 0.85 s. An expired
    // handle and an inactive object both count as gone, and testing the handle first avoids
    // reading through an expired one.
    Ref<GameObject> use(popUp);
    Seconds(0.55f);
    EXPECT_FALSE(use && use->activeSelf()) << "gone within 0.85 s";
}

TEST_F(MergeSceneTest, EveryLevelStandsInsideItsPatchAndHighLevelsWearTheirRank) {
    LoadScene();
    float patch = MergeLayout::Get().patchRadius;
    for (int level = 1; level <= 30; ++level) {
        SCOPED_TRACE(std::string("level ") + std::to_string(level) + " " + AnimalModels::Look(level).name);
        GameObject* animal = Pool::Get(int(PoolEnums::AnimalPool(level)), false);
        ASSERT_NE(animal, nullptr);
        // The reach is compared with a patch radius in world units, so any scale left on the
        // pooled animal is reset to one first.
        animal->transform()->SetLocalScale(Vector3::One());
        // Only the model is measured; the badge and the rank rings are siblings or lie outside it
        // and must not widen the result.
        float reach = AnimalModels::Reach(Child(animal, "Model"));
        EXPECT_LE(reach, patch);
        // The lower bound catches models shrunk too far: with a patch radius of 1, the reach must
        // lie above 0.35 and not exceed 1.
        EXPECT_GT(reach, patch * 0.35f) << "still big enough to read";
        // The rank: a ring in the tier colour from 16, a second ring from 21 (the glow from 25 is checked above).
        EXPECT_EQ(Child(animal, "Aura") != nullptr, level >= 16);
        // Together with the check before it, this gives no ring up to level 15, one from 16 to 20
        // and two from 21. The inner ring is searched for at any depth, the outer one only
        // directly under the animal.
        EXPECT_EQ(animal->transform()->FindDeep("AuraInner") != nullptr, level >= 21);
        // The badge stands over the head, a little behind it.
        GameObject* badge = Child(animal, "Badge");
        ASSERT_NE(badge, nullptr);
        EXPECT_GT(badge->transform()->localPosition().z, 0.1f);
    }
}

}  // namespace
}  // namespace meadow
