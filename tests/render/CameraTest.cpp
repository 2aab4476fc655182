/*
 * Checks the camera's mapping between window pixels, world points and rays, the choice of the main
 * camera, and billboards that turn with it. Most tests build their cameras through one helper and
 * read results straight from the camera, without drawing anything. The mapping depends on the
 * global screen size, which the fixture sets to 720x1280 before each test and puts back to zero
 * afterwards. Only the billboard test runs an engine frame, because the turning happens there.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Billboard.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace meadow {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(720, 1280); }
    void TearDown() override { Screen::SetSize(0, 0); }
    Camera* Make(bool ortho, float fov, Vector3 pos, Vector3 euler) {
        GameObject* go = GameObject::Create("cam");
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        Camera* c = go->AddComponent<Camera>();
        c->orthographic = ortho;
        c->fieldOfView = fov;
        // Used by the orthographic cases only; the perspective ones depend on the field of view.
        c->orthographicSize = 4;
        return c;
    }
    Engine engine;
};

// Window pixels have y down: the top-left corner at depth 1 of a 90-degree camera
// looking along +z is left (x = -aspect) and up (y = +1).
TEST_F(CameraTest, ScreenCornersMapWithYDown) {
    // At 90 degrees half the view height equals the depth. With an aspect of 720 / 1280 = 0.5625,
    // the bottom-right corner at depth 2 is therefore (1.125, -2, 2).
    Camera* c = Make(false, 90, {0, 0, 0}, {0, 0, 0});
    float aspect = 720.0f / 1280.0f;
    ExpectNear(c->ScreenToWorldPoint({0, 0, 1}), {-aspect, 1, 1});
    ExpectNear(c->ScreenToWorldPoint({720, 1280, 2}), {2 * aspect, -2, 2});
    ExpectNear(c->ScreenToWorldPoint({360, 640, 5}), {0, 0, 5});
    ExpectNear(c->WorldToScreenPoint({0, 1, 1}), {360, 0, 1});
    Ray r = c->ScreenPointToRay(Vector2{360, 640});
    ExpectNear(r.direction, {0, 0, 1});
}

struct RoundTrip {
    bool ortho;
    float fov;
    Vector3 position;
    Vector3 euler;
    Vector3 screen;  // x, y window pixels; z depth
};

TEST_F(CameraTest, ScreenWorldRayRoundTrips) {
    // Mixes tilted, turned and rolled cameras with pixels near the window's edges, so a swapped
    // axis or a wrong sign cannot cancel out. The orthographic rows pass 0 as field of view.
    const RoundTrip cases[] = {
        {false, 60, {0, 10, -10}, {45, 0, 0}, {100, 200, 7}},
        {false, 35, {3, 2, 1}, {10, 120, 5}, {700, 30, 20}},
        {false, 100, {-5, 1, 8}, {-30, -70, 0}, {360, 1279, 0.5f}},
        {true, 0, {0, 20, 0}, {90, 0, 0}, {50, 600, 3}},
        {true, 0, {1, 2, 3}, {20, 200, 10}, {719, 1, 12}},
    };
    for (const RoundTrip& t : cases) {
        SCOPED_TRACE(testing::Message() << "ortho " << t.ortho << " fov " << t.fov << " screen " << t.screen.x << ","
                                        << t.screen.y);
        Camera* c = Make(t.ortho, t.fov, t.position, t.euler);
        Vector3 world = c->ScreenToWorldPoint(t.screen);
        // The tolerance is wider here because x and y are in pixels, not world units.
        ExpectNear(c->WorldToScreenPoint(world), t.screen, 2e-2f);
        // The ray through the same pixel passes through that world point, in front of the camera.
        Ray ray = c->ScreenPointToRay(t.screen);
        EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-4f);
        Vector3 toPoint = world - ray.origin;
        // The direction has length 1, so this is the distance along the ray to the spot closest to
        // the point. If that spot is the point itself, the ray passes through it.
        float along = Vector3::Dot(toPoint, ray.direction);
        // Slightly below zero is allowed for rounding.
        EXPECT_GT(along, -1e-3f);
        ExpectNear(ray.GetPoint(along), world, 2e-3f);
        GameObject::DestroyImmediate(c->gameObject());
    }
}

TEST_F(CameraTest, PointsBehindHaveNegativeDepthAndMainPrefersTag) {
    Camera* a = Make(false, 60, {0, 0, 0}, {0, 0, 0});
    EXPECT_LT(a->WorldToScreenPoint({0, 0, -3}).z, 0);
    // Without a tagged camera an untagged one serves as the main one.
    EXPECT_EQ(Camera::main(), a);
    Camera* b = Make(false, 60, {0, 0, 0}, {0, 0, 0});
    b->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), b);
    // A disabled camera loses its place even with the tag, and the choice falls back to the
    // untagged one. With that object inactive too, the result is null.
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, AspectFollowsTheScreen) {
    Camera* c = Make(false, 60, {}, {});
    EXPECT_NEAR(c->aspect(), 9.0f / 16.0f, 1e-5f);
    // The same camera follows the new size without being told: 1000 / 500 = 2.
    Screen::SetSize(1000, 500);
    EXPECT_NEAR(c->aspect(), 2.0f, 1e-5f);
}

TEST_F(CameraTest, BillboardsFaceTheMainCamera) {
    Make(false, 60, {0, 10, -10}, {40, 25, 0});
    GameObject* sign = GameObject::Create("sign");
    sign->transform()->SetPosition({3, 0, 4});
    sign->AddComponent<Billboard>();
    GameObject* tag = GameObject::Create("tag");
    // An upright billboard takes only the camera's turn of 25 degrees about the vertical and
    // ignores its 40 degree tilt.
    tag->AddComponent<Billboard>()->upright = true;
    engine.Frame(1.0f / 60.0f);
    // The sign's front (-z) points back at the viewer along the camera's forward.
    Vector3 camForward = Quaternion::Euler(40, 25, 0) * Vector3::Forward();
    // The sign stands off the camera's axis, yet takes the camera's own direction instead of
    // aiming at its position.
    ExpectNear(sign->transform()->forward(), camForward);
    ExpectNear(tag->transform()->up(), Vector3::Up());
    EXPECT_NEAR(tag->transform()->eulerAngles().y, 25, 1e-2f);
}

}  // namespace
}  // namespace meadow
