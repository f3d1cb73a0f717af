// The book and the case: the book flies in over the first phase, turns upright and settles slowly
// into place, the dialog opening on the call after; the end runs back; the case only waits; a
// missing or zero opening time completes without NaN; the page-turn animations; the menu camera
// without a game camera.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Render/InGameObjects_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/Light_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Game/Menus/MenuManager_G.h"
#include "Tests/Game/Framework/GameCommandFixture.h"

namespace {
struct SceneryMenus : MenuManager_G {
    static BaseObject_Z* New() { return new SceneryMenus; }
    void PlayMenuSound(s32 sound) override { Sounds.push_back(sound); }
    void CollectAfterSceneryChange() override {}
    std::vector<s32> Sounds;
};

bool Finite(const Vec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
}  // namespace

class Menu3DSceneryTest : public GameCommandTest {
protected:
    void SetUp() override {
        GameCommandTest::SetUp();
        gData.ClassMgr->RegisterClass("SceneryMenus", "InGameDatas", &SceneryMenus::New);
        ParameterValues[22] = 1.2f;
        ParameterValues[23] = 0.4f;
        Menus = static_cast<SceneryMenus*>(gData.ClassMgr->NewObject(Name_Z("SceneryMenus")).GetPtr());
        ASSERT_NE(Menus, nullptr);
    }
    void TearDown() override {
        if (Menus) gData.ClassMgr->DeleteHandle(Menus->GetHandle());
        ParameterValues[22] = ParameterValues[23] = 0.0f;
        FirstTimeEnteringMManager = 0;
        GameCommandTest::TearDown();
    }
    SceneryMenus* Menus = nullptr;
};

TEST_F(Menu3DSceneryTest, TheBookFliesInTurnsUprightSettlesAndOpensTheDialogOnTheNextCall) {
    Book book(Menus);
    EXPECT_EQ(book.GetParam().Object, Name_Z("INT_BOOK"));
    EXPECT_EQ(book.GetCameraNode(), Name_Z("CAM_MENU"));
    EXPECT_EQ(book.GetCameraTarget(), Name_Z("TARGET_MENU"));
    book.SetToStart();
    EXPECT_EQ(Menus->Sounds, std::vector<s32>{5});
    EXPECT_EQ(book.GetPlayingAnim(), 325);
    EXPECT_NEAR(book.GetPos().y, -3.0f, 1e-6f);
    EXPECT_NEAR(book.GetPos().z, 12.0f, 1e-6f);
    book.StartAnim(0.0f);
    EXPECT_EQ(book.GetAnimState(), 0);
    // Half the first phase: half-way on a straight line, half-turned (45 degrees about x).
    book.StartAnim(0.24f);
    EXPECT_NEAR(book.GetPos().y, -1.485f, 1e-5f);
    EXPECT_NEAR(book.GetPos().z, 11.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(book.GetRot().w), std::cos(3.14159265f / 8.0f), 1e-5f);
    EXPECT_EQ(book.GetAnimState(), 0);
    // D = 0.48 s: upright at (0, 0.03, 10), and the second phase starts in the same call.
    book.StartAnim(0.48f);
    EXPECT_EQ(book.GetAnimState(), 1);
    EXPECT_NEAR(book.GetPos().y, 0.03f, 1e-6f);
    EXPECT_NEAR(std::fabs(book.GetRot().w), 1.0f, 1e-6f);
    // Slowly at first: a quarter of the way at half the second phase.
    book.StartAnim(0.84f);
    EXPECT_NEAR(book.GetPos().y, 0.03f - 0.02f * 0.25f, 1e-6f);
    book.StartAnim(1.2f);
    EXPECT_EQ(book.GetAnimState(), 2);
    EXPECT_NEAR(book.GetPos().y, 0.01f, 1e-6f);
    EXPECT_NEAR(book.GetPos().z, 10.0f, 1e-6f);
    Menus->ChangeState(MenuManager_G::MENUSTATE_OPENING);
    book.StartAnim(1.22f);
    EXPECT_EQ(book.GetAnimState(), 0);
    EXPECT_EQ(book.GetPlayingAnim(), 1);
    EXPECT_EQ(Menus->GetState(), MenuManager_G::MENUSTATE_RUNNING);
    // The end runs back over D.
    book.SetToEnd();
    EXPECT_EQ(book.GetPlayingAnim(), 326);
    book.EndAnim(0.0f);
    book.EndAnim(0.24f);
    EXPECT_NEAR(book.GetPos().y, 0.01f + (-3.0f - 0.01f) * 0.5f, 1e-5f);
    EXPECT_EQ(book.GetAnimState(), 0);
    book.EndAnim(0.48f);
    EXPECT_EQ(book.GetAnimState(), 2);
    EXPECT_NEAR(book.GetPos().y, -3.0f, 1e-6f);
    // Page turns: backward 324, forward 323.
    EXPECT_EQ(book.GetBackwardPageTurn(), 324);
    EXPECT_EQ(book.GetForwardPageTurn(), 323);
}

TEST_F(Menu3DSceneryTest, OpeningTimesOfNoLengthCompleteWithoutNaN) {
    const f32 settings[][2] = {{0.0f, 0.4f}, {1.2f, 0.0f}, {1.2f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& s : settings) {
        SCOPED_TRACE(testing::Message() << "T " << s[0] << " fraction " << s[1]);
        ParameterValues[22] = s[0];
        ParameterValues[23] = s[1];
        Book book(Menus);
        book.SetToStart();
        book.StartAnim(0.0f);
        book.StartAnim(0.02f);
        book.StartAnim(0.04f);
        for (f32 t = 0.06f; t < 1.3f && book.GetAnimState() != 2; t += 0.02f) book.StartAnim(t);
        EXPECT_EQ(book.GetAnimState(), 2);
        EXPECT_TRUE(Finite(book.GetPos()));
        EXPECT_TRUE(Finite(book.GetRot()));
        book.SetToEnd();
        book.EndAnim(0.0f);
        book.EndAnim(0.02f);
        EXPECT_TRUE(Finite(book.GetPos()));
        if (s[0] * s[1] <= 0.0f) {
            EXPECT_EQ(book.GetAnimState(), 2);
        }
    }
}

TEST_F(Menu3DSceneryTest, TheCaseStaysInPlaceWaitsTheFirstPhaseAndOpensOnTheFollowingCall) {
    Case box(Menus);
    EXPECT_EQ(box.GetParam().Object, Name_Z("CASIER"));
    EXPECT_EQ(box.GetCameraNode(), Name_Z("CASIER_CAM"));
    EXPECT_EQ(box.GetBackwardPageTurn(), 323);
    EXPECT_EQ(box.GetForwardPageTurn(), 323);
    EXPECT_FLOAT_EQ(box.GetCameraFov(), 1.0f);
    EXPECT_FLOAT_EQ(box.GetCameraFar(), 100.0f);
    box.SetToStart();
    EXPECT_TRUE(Menus->Sounds.empty());
    const Vec3f at = box.GetPos();
    box.StartAnim(0.0f);
    box.StartAnim(0.46f);
    EXPECT_EQ(box.GetAnimState(), 0);
    box.StartAnim(0.48f);
    EXPECT_EQ(box.GetAnimState(), 2);
    Menus->ChangeState(MenuManager_G::MENUSTATE_OPENING);
    box.StartAnim(0.5f);
    EXPECT_EQ(Menus->GetState(), MenuManager_G::MENUSTATE_RUNNING);
    EXPECT_EQ(box.GetPos().x, at.x);
    EXPECT_EQ(box.GetPos().z, at.z);
    box.EndAnim(0.0f);
    box.EndAnim(0.48f);
    EXPECT_EQ(box.GetAnimState(), 2);
}

TEST_F(Menu3DSceneryTest, WithoutCameraNodesOrAGameCameraTheCameraStaysAndTheNearClipIsMinusOne) {
    Menus->StartCamera();
    Menus->FollowCamera(0.02f);
    EXPECT_EQ(Menus->GetCameraFollows(), 0);
    EXPECT_EQ(Menus->GetCameraNearClip(), -1.0f);
}

// The scenery's 3D object lives while the manager does: a collection marks it through the manager
// (unmarked, a packed file's load on the menu level took the book's and the case's engine objects,
// and neither was drawn again).
TEST_F(Menu3DSceneryTest, TheManagerKeepsItsSceneryObjectThroughACollection) {
    ClassManager_Z& c = *gData.ClassMgr;
    c.RegisterClass("Light_Z", "Object_Z", Light_Z::NewObject);
    c.RegisterClass("LightData_Z", "ObjectData_Z", LightData_Z::NewObject);
    c.RegisterClass("InGameObjects_Z", "Manipulator_Z", [] () -> BaseObject_Z* { return new InGameObjects_Z; });
    for (const bool inCase : {false, true}) {
        if (inCase) Menus->SetMenu3DScenery(NEW_Z("Case") Case(Menus));
        else Menus->SetMenu3DScenery(NEW_Z("Book") Book(Menus));
        Menu3DScenery* scenery = Menus->GetMenu3DScenery();
        ASSERT_NE(scenery, nullptr);
        InGame3D& object = scenery->GetObject();
        ASSERT_NE(object.Objects.GetPtr(), nullptr) << inCase;
        ASSERT_NE(object.Light.GetPtr(), nullptr) << inCase;
        gData.ClassMgr->ClearMark();
        EXPECT_EQ(gData.ClassMgr->IsMarked(object.Objects), HandleRec_Z::UNMARKED);
        EXPECT_TRUE(Menus->MarkHandles());
        EXPECT_EQ(gData.ClassMgr->IsMarked(object.Objects), HandleRec_Z::MARKED) << inCase;
        EXPECT_EQ(gData.ClassMgr->IsMarked(object.Light), HandleRec_Z::MARKED) << inCase;
        EXPECT_EQ(gData.ClassMgr->IsMarked(object.LightNode), HandleRec_Z::MARKED) << inCase;
    }
}
