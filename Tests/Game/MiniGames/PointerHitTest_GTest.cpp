// The one pointer hit test of the pointer pages: check points behind the camera, the reach of 0.06
// on both axes (inclusive or strict by the caller), the later target winning, pointing off.
#include <gtest/gtest.h>

#include "Game/MiniGames/MiniGameTools_G.h"

namespace {

// A camera looking down +z: a point projects to (x, y) when it lies more than 0.1 in front.
bool HitFlatProject(void* calls, const Vec3f& w, f32& x, f32& y) {
    if (calls) ++*static_cast<s32*>(calls);
    if (w.z <= 0.1f) return false;
    x = w.x, y = w.y;
    return true;
}

struct HitCase {
    const char* name;
    s32 count;
    Vec3f checks[3];
    Vec3f targets[3];
    f32 px, py;
    bool inclusive;
    s32 expected;
};

TEST(PointerHitTable, PointsByReachAndOrder) {
    const Vec3f front(0.5f, 0.5f, 5.0f), behind(0.5f, 0.5f, -5.0f);
    const HitCase cases[] = {
        {"centre", 1, {front}, {Vec3f(0.5f, 0.5f, 5)}, 0.5f, 0.5f, false, 0},
        {"check point behind the camera, target on screen", 1, {behind}, {Vec3f(0.5f, 0.5f, 5)}, 0.5f, 0.5f, true, -1},
        {"target behind the camera", 1, {front}, {Vec3f(0.5f, 0.5f, -1)}, 0.5f, 0.5f, true, -1},
        {"two in reach: the later wins", 2, {front, front}, {Vec3f(0.48f, 0.5f, 5), Vec3f(0.53f, 0.5f, 5)},
         0.5f, 0.5f, false, 1},
        {"later one out of reach", 2, {front, front}, {Vec3f(0.48f, 0.5f, 5), Vec3f(0.6f, 0.5f, 5)}, 0.5f, 0.5f,
         false, 0},
        {"later one behind: the earlier stays", 2, {front, behind}, {Vec3f(0.5f, 0.5f, 5), Vec3f(0.5f, 0.5f, 5)},
         0.5f, 0.5f, false, 0},
        {"x at exactly 0.06, inclusive", 1, {front}, {Vec3f(0.0f, 0.5f, 5)}, 0.06f, 0.5f, true, 0},
        {"x at exactly 0.06, strict", 1, {front}, {Vec3f(0.0f, 0.5f, 5)}, 0.06f, 0.5f, false, -1},
        {"y at exactly 0.06, inclusive", 1, {front}, {Vec3f(0.5f, 0.0f, 5)}, 0.5f, 0.06f, true, 0},
        {"y at exactly 0.06, strict", 1, {front}, {Vec3f(0.5f, 0.0f, 5)}, 0.5f, 0.06f, false, -1},
        {"near on x only", 1, {front}, {Vec3f(0.5f, 0.5f, 5)}, 0.52f, 0.7f, true, -1},
        {"pointing off", 2, {front, front}, {Vec3f(0.5f, 0.5f, 5), Vec3f(0, 0, 5)}, -1000.0f, -1000.0f, true, -1},
        {"no targets", 0, {front}, {Vec3f(0.5f, 0.5f, 5)}, 0.5f, 0.5f, true, -1},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(MiniGameTools_G::PointedTarget(c.checks, c.targets, c.count, c.px, c.py, c.inclusive,
                                                 &HitFlatProject, nullptr),
                  c.expected)
            << c.name;
}

TEST(PointerHitTable, ExactReachOnBothAxes) {
    // At exactly the reach on both axes at once: pointed only when the caller says inclusive.
    const Vec3f check(0.5f, 0.5f, 5.0f), target(0.0f, 0.0f, 5.0f);
    const f32 r = MiniGameTools_G::POINTER_REACH;
    EXPECT_EQ(MiniGameTools_G::PointedTarget(&check, &target, 1, r, r, true, &HitFlatProject, nullptr), 0);
    EXPECT_EQ(MiniGameTools_G::PointedTarget(&check, &target, 1, r, r, false, &HitFlatProject, nullptr), -1);
    EXPECT_EQ(MiniGameTools_G::PointedTarget(&check, &target, 1, -r, -r, true, &HitFlatProject, nullptr), 0);
}

TEST(PointerHitTable, NullProjectionOrTablesPointNothingAndInstallSetsTheHook) {
    const Vec3f p(0.5f, 0.5f, 5.0f);
    EXPECT_EQ(MiniGameTools_G::PointedTarget(&p, &p, 1, 0.5f, 0.5f, true, nullptr, nullptr), -1);
    EXPECT_EQ(MiniGameTools_G::PointedTarget(nullptr, &p, 1, 0.5f, 0.5f, true, &HitFlatProject, nullptr), -1);
    s32 calls = 0;
    EXPECT_EQ(MiniGameTools_G::PointedTarget(&p, &p, 1, 0.5f, 0.5f, true, &HitFlatProject, &calls), 0);
    EXPECT_EQ(calls, 2);  // the check point, then the target
    const PagePointerHooks_G saved = gPagePointerHooks;
    gPagePointerHooks.HitTest = nullptr;
    MiniGameTools_G::InstallPointerHitTest();
    EXPECT_EQ(gPagePointerHooks.HitTest, &MiniGameTools_G::PointedTarget);
    gPagePointerHooks = saved;
}

}  // namespace
