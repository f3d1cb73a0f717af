// The washing game: the hand from the remote's tilt and from the directions (smoothing over dt),
// the spots' fading, the plate cycle with its two actions, the dirt drawn per plate, the tenth
// plate's win, the device choice and broken data.
#include "Game/MiniGames/Mission_Wii_Wash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Game/Interface/PageWiiWash.h"
#include "Tests/Support/MiniGameFixture.h"

namespace {

// A small skeleton: a root and its sons, named as the boy's bones.
struct WashSkeleton {
    // Makes a flat tree: the unnamed root at index 0 and one son per name from index 1, hence the
    // extra element. Sons are chained through Next and Prev, with the first one as the root's head
    // son. InitNode comes last, when all links are set. Count is declared before Bones, so it is
    // initialised first.
    explicit WashSkeleton(std::initializer_list<const char*> names) : Count(static_cast<s32>(names.size())), Bones(new BoneNode_Z[names.size() + 1]) {
        BoneNode_Z* root = &Bones[0];
        root->SetRotation(QUAT_NULL), root->SetScale(Vec3f(1, 1, 1)), root->SetTranslation(Vec3f(0, 0, 0));
        s32 i = 1;
        BoneNode_Z* prev = nullptr;
        for (const char* n : names) {
            BoneNode_Z* b = &Bones[i++];
            b->SetName(Name_Z(n));
            b->SetRotation(QUAT_NULL), b->SetScale(Vec3f(1, 1, 1)), b->SetTranslation(Vec3f(0, 1, 0));
            b->SetParent(root);
            if (prev) prev->SetNext(b), b->SetPrev(prev);
            else root->SetHeadSon(b);
            prev = b;
        }
        root->InitNode();
    }
    // Looks through the named bones only. An unknown name gives null, as for a hero without that
    // bone.
    BoneNode_Z* Get(const char* name) {
        for (s32 i = 1; i <= Count; ++i)
            if (Bones[i].GetNameRef() == Name_Z(name)) return &Bones[i];
        return nullptr;
    }
    s32 Count;
    std::unique_ptr<BoneNode_Z[]> Bones;
};

// Fixture for the washing game. As the hooks cannot capture, the skeleton pointer, the choice of
// device and the count of ClearWashed calls are static and are set again for each test. Make
// builds the level; Plate, Visible and Wash look at or change the spots, which are the sons of the
// plate node.
class WashGame : public MiniGameTest {
protected:
    static inline WashSkeleton* Skeleton = nullptr;
    static inline bool Remote = true;

    void SetUp() override {
        MiniGameTest::SetUp();
        Skel = std::make_unique<WashSkeleton>(std::initializer_list<const char*>{"JET", "ASSIETTE_MAIN", "RightHand"});
        Skeleton = Skel.get();
        Remote = true;
        // The null test matters once TearDown has cleared the pointer.
        gMiniGameHooks.HeroBone = [](const char* name) { return Skeleton ? Skeleton->Get(name) : nullptr; };
        gMiniGameHooks.RemoteInUse = [] { return Remote; };
        gMiniGameHooks.ClearWashed = [] { ++Cleared; };
        Cleared = 0;
    }
    void TearDown() override {
        // Same order as the setup in reverse: the base lets go of the game while the bones still
        // exist, then the hook's pointer is cleared, then the bones are freed.
        MiniGameTest::TearDown();
        Skeleton = nullptr;
        Skel.reset();
    }
    // A washing volume with a plate of `spots` dirt spots (no plate node when spots < 0).
    Mission_Wii_Wash* Make(s32 spots = 8, f32 total = 1000.0f) {
        std::vector<LevelObjectEntry> level = {
            {"WASH", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"},
            {"CAMERA_POS", "WASH"}, {"CAMERA_TARGET", "WASH"}, {"LIQUID_FLOW", "WASH"},
        };
        if (spots >= 0) level.push_back({"PLATE", "WASH"});
        // Ten names, so `spots` must not exceed 10.
        static const char* kSpots[] = {"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9"};
        for (s32 i = 0; i < spots; ++i) level.push_back({kSpots[i], "PLATE"});
        Build(level);
        if (spots >= 0) {
            GiveLod(Named("PLATE"), nullptr);
            for (s32 i = 0; i < spots; ++i) GiveLod(Named(kSpots[i]), nullptr);
        }
        Icons = Materials("WASH", 3);
        Hero();
        // Kept short so that an action ends within a few frames.
        ActionTime = 0.1f;
        auto* m = Begin<Mission_Wii_Wash>("WASH", MISSION_TYPE_WII_WASH);
        if (m) m->TotalTime = total;
        return m;
    }
    Node_Z* Plate(Mission_Wii_Wash* m) { return static_cast<Node_Z*>(m->PlateNode.GetPtr()); }
    // Counts the sons that are not hidden; 0 when there is no plate.
    s32 Visible(Mission_Wii_Wash* m) {
        s32 n = 0;
        for (Node_Z* s = Plate(m) ? Plate(m)->GetHeadSon() : nullptr; s; s = s->GetNext()) n += (s->GetFlag() & NODE_HIDDEN) ? 0 : 1;
        return n;
    }
    // Every visible spot washed down to alpha 0.1 (what the stream leaves).
    void Wash(Mission_Wii_Wash* m) {
        for (Node_Z* s = Plate(m)->GetHeadSon(); s; s = s->GetNext())
            if (!(s->GetFlag() & NODE_HIDDEN)) MiniGameTools_G::SetAlpha(s, 0.1f);
    }
    // The angle of the turn from b to a (robust near 0: from the relative turn's parts).
    static f32 Angle(const Quat& a, const Quat& b) {
        const Quat r = a * -b;
        return 2.0f * std::atan2(std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z), std::fabs(r.w));
    }
    std::unique_ptr<WashSkeleton> Skel;
    std::vector<MaterialAnim_Z*> Icons;
    static inline s32 Cleared = 0;
};

TEST_F(WashGame, SetUpFindsTheNodesTheBonesAndTheIconsAndDirtsThePlate) {
    Seed(3);
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->LiquidNode.GetPtr(), Named("LIQUID_FLOW"));
    EXPECT_EQ(m->PlateNode.GetPtr(), Named("PLATE"));
    EXPECT_EQ(m->HandBone, Skel->Get("RightHand"));
    EXPECT_EQ(m->JetBone, Skel->Get("JET"));
    EXPECT_EQ(m->SlotIcon.GetPtr(), Icons[0]);
    EXPECT_EQ(m->CurrentIcon.GetPtr(), Icons[1]);
    EXPECT_EQ(m->WashedIcon.GetPtr(), Icons[2]);
    EXPECT_EQ(m->DirtCount, 8u);
    // Eight spots exist, but a plate shows two to five of them.
    EXPECT_GE(Visible(m), 2);
    EXPECT_LE(Visible(m), 5);
    // Starting the game draws the first dirt, and that clears the washed picture once.
    EXPECT_EQ(Cleared, 1);
    EXPECT_EQ(TextVariables, (std::vector<std::string>{"NBWASHPLATE=10", "NBWASHPUMPKIN=10"}));
    Step(0.033f);
    EXPECT_EQ(Played, std::vector<s32>{WASH_SOUND_LOOP});
}

TEST_F(WashGame, TheTiltAndTheDirectionsFollowByTheirSmoothingFactorsOverDt) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    for (f32 dt : {0.016f, 0.033f, 0.066f, 0.1f}) {
        // Remote: base 2.5; from the front toward a sideways reading.
        m->TiltDirection = VEC3F_FRONT;
        const Vec3f g = Vec3f(0.6f, 0.0f, 0.8f);  // raw (X, Y, Z) = (0.6, -0.8, 0)
        // The x of the reading is used as it is and its y becomes -z, so (0.6, -0.8, 0) means the
        // direction (0.6, 0, 0.8).
        m->HandFromRemote(dt, 0.6f, -0.8f, 0.0f);
        // At 0.033 s the share is 1 - 1 / 2.5 = 0.6, giving (0.36, 0, 0.88) before normalising. At
        // 0.066 s it is 1 - 1 / 6.25 = 0.84, the same as two shorter frames, which leave 0.4 * 0.4
        // = 0.16 of the way.
        Vec3f want = VEC3F_FRONT + (g - VEC3F_FRONT) * (1.0f - 1.0f / std::pow(2.5f, dt / 0.033f));
        want.Normalize();
        EXPECT_NEAR(m->TiltDirection.x, want.x, 1e-5f) << dt;
        EXPECT_NEAR(m->TiltDirection.z, want.z, 1e-5f) << dt;
        // Directions: base 1.1, the share of the angle to the target.
        const Quat full = m->RestRotation * Quat(VEC3F_FRONT, Vec3f(-0.4f, 0.0f, 1.0f) * InvSqrt(1.0f, 1.16f));
        const Quat step = m->HandFromPad(dt, m->RestRotation, 0.0f, 1.0f, 0.0f, 0.0f);
        // Much slower than the remote: 1 - 1 / 1.1, about 9 % of the angle in a frame of 0.033 s.
        // Starting from the rest rotation each time keeps the passes independent.
        const f32 share = 1.0f - 1.0f / std::pow(1.1f, dt / 0.033f);
        EXPECT_NEAR(Angle(step, m->RestRotation), share * Angle(full, m->RestRotation), 1e-3f) << dt;  // the engine's trigonometry tables
    }
    // 60 % of the way in a reference frame.
    EXPECT_NEAR(MiniGameTools_G::SmoothFactor(WASH_REMOTE_BASE, 0.033f), 0.6f, 1e-5f);
}

TEST_F(WashGame, TheConsolesRestReadingLeavesTheHandAtRestTimesTheFixedTilt) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    // A rest rotation other than the null one, so that the order of the product is tested as well.
    m->RestRotation = Quat(0.3f, Vec3f(0, 1, 0));
    const Quat hand = m->HandFromRemote(0.033f, 0.0f, -1.0f, 0.0f);
    // A fixed tilt of a tenth of pi, 18 degrees, is applied after the rest rotation.
    const Quat want = m->RestRotation * Quat(-3.14159265f / 10.0f, VEC3F_LEFT);
    EXPECT_LT(Angle(hand, want), 1e-3f);
    // Through the frame: the bone gets it.
    Motion = {{"WII_RACC_X", 0.0f}, {"WII_RACC_Y", -1.0f}, {"WII_RACC_Z", 0.0f}};
    m->RestRotation = QUAT_NULL;
    Step(0.033f);
    EXPECT_LT(Angle(*m->HandBone->GetRotation(), Quat(-3.14159265f / 10.0f, VEC3F_LEFT)), 1e-3f);
}

TEST_F(WashGame, TheDirectionsTurnTheHandOnlyWithoutARemote) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    // The direction is fully pressed throughout; only the device in use changes between the two
    // halves.
    Motion = {{"RIGHT_ACTION", 1.0f}, {"WII_RACC_Y", -1.0f}};
    Remote = true;
    Step(0.033f, 3);
    const Quat withRemote = *m->HandBone->GetRotation();
    EXPECT_LT(Angle(withRemote, Quat(-3.14159265f / 10.0f, VEC3F_LEFT)), 1e-3f);  // the remote at rest
    // Gives the second half a known starting pose, so any angle measured later comes from the
    // directions.
    m->HandBone->SetRotation(QUAT_NULL);
    Remote = false;
    Step(0.033f);
    const Quat turned = *m->HandBone->GetRotation();
    EXPECT_GT(Angle(turned, QUAT_NULL), 0.01f);
    // The product's sign gives the sense of the turn about y even if the quaternion comes out
    // negated.
    EXPECT_LT(turned.y * turned.w, 0.0f);  // right pushes the hand toward -x
}

TEST_F(WashGame, ASpotBelowThreeTenthsFadesAndHidesOneAtThreeTenthsStays) {
    // Two spots are the fewest a plate shows when it has that many, so both are certain to be
    // visible.
    auto* m = Make(2);
    ASSERT_NE(m, nullptr);
    Node_Z* a = Plate(m)->GetHeadSon();
    Node_Z* b = a->GetNext();
    ASSERT_EQ(Visible(m), 2);
    MiniGameTools_G::SetAlpha(a, 0.29f);
    MiniGameTools_G::SetAlpha(b, 0.3f);
    Step(0.1f);
    // Fading takes 0.3 of alpha a second: 0.29 becomes 0.26 after 0.1 s, and the rest is gone in
    // about 0.87 s, within the nine steps below.
    EXPECT_NEAR(MiniGameTools_G::GetAlpha(a), 0.26f, 1e-5f);
    Step(0.1f, 9);  // under a second in all
    EXPECT_TRUE(a->GetFlag() & NODE_HIDDEN);
    EXPECT_EQ(MiniGameTools_G::GetAlpha(a), 0.0f);
    EXPECT_FALSE(b->GetFlag() & NODE_HIDDEN);
    EXPECT_EQ(MiniGameTools_G::GetAlpha(b), 0.3f);
    // The spot left at exactly 0.3 does not fade, so the plate is not clean and must not count.
    EXPECT_EQ(m->PlatesWashed, 0);
}

TEST_F(WashGame, ACleanPlateCountsOnceThenBothActionsThenWaitAndNothingCountsMeanwhile) {
    Seed(11);
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    Step(0.033f);
    // Leaves just the actions of the plate cycle for the comparison at the end.
    Actions.clear();
    Wash(m);
    const s32 cleared = Cleared;
    // Washed spots finish on their own; the plate is clean one frame after the last hides.
    Step(0.033f, 12);
    EXPECT_EQ(m->PlatesWashed, 1);
    EXPECT_TRUE(m->PlateDone);
    EXPECT_EQ(HeroMove()->StaticActionAnim, WASH_ANIM_CLEAN);
    EXPECT_NE(std::find(Played.begin(), Played.end(), WASH_SOUND_CLEAN), Played.end());
    EXPECT_STREQ(HudOf(Hero())->WiiWash.Text, (std::string(TT(WASH_TEXT_SCORE)) + "~1/10").c_str());
    // Still clean while 323 plays: not counted again.
    Step(0.033f, 2);
    EXPECT_EQ(m->PlatesWashed, 1);
    Step(0.033f, 2);  // 323 ends: new dirt and 324
    EXPECT_TRUE(m->TakingPlate);
    EXPECT_FALSE(m->PlateDone);
    EXPECT_EQ(Cleared, cleared + 1);
    EXPECT_GE(Visible(m), 2);
    Wash(m);
    // Clean at once while 324 runs: not counted until it has ended.
    for (Node_Z* s = Plate(m)->GetHeadSon(); s; s = s->GetNext()) s->Hide(false);
    Step(0.033f);
    EXPECT_EQ(m->PlatesWashed, 1);
    Step(0.033f, 2);  // 324 ends: the boy waits
    EXPECT_FALSE(m->TakingPlate);
    EXPECT_EQ(HeroMove()->GetCurrentState(), STATIC_WAIT);
    // The first frame after both actions counts the plate that has been clean all along, and this
    // starts the next cleaning action.
    Step(0.033f);
    EXPECT_EQ(m->PlatesWashed, 2);
    EXPECT_EQ(Actions, (std::vector<s32>{WASH_ANIM_CLEAN, WASH_ANIM_NEW_PLATE, WASH_ANIM_CLEAN}));
}

TEST_F(WashGame, NewDirtShowsTwoToFiveSpotsOrAllThereAre) {
    // More spots than the upper limit, exactly the limit, and fewer than the lower one.
    for (s32 spots : {8, 5, 1}) {
        auto* m = Make(spots);
        ASSERT_NE(m, nullptr);
        s32 low = 99, high = 0;
        // Two hundred seeds, enough for both ends of the range to turn up; the checks below want
        // them reached, not just respected. A single spot gives 1 and 1.
        for (s32 seed = 1; seed <= 200; ++seed) {
            Seed(seed);
            m->DirtAssiette();
            low = std::min(low, Visible(m));
            high = std::max(high, Visible(m));
            for (Node_Z* s = Plate(m)->GetHeadSon(); s; s = s->GetNext())
                EXPECT_EQ(MiniGameTools_G::GetAlpha(s), (s->GetFlag() & NODE_HIDDEN) ? 0.0f : 1.0f);
        }
        EXPECT_EQ(low, std::min(2, spots)) << spots;
        EXPECT_EQ(high, std::min(5, spots)) << spots;
        ReleaseAll();
    }
}

TEST_F(WashGame, APlateWithoutSpotsIsCleanAtOnceAndAMissingPlateNeverIs) {
    auto* m = Make(0);
    ASSERT_NE(m, nullptr);
    // With no spot left to wash, the first frame already counts the plate.
    Step(0.033f);
    EXPECT_EQ(m->PlatesWashed, 1);
    ReleaseAll();
    auto* broken = Make(-1);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->PlateNode.GetPtr(), nullptr);
    // No plate is not the same as a clean plate: about a second passes without a count.
    Step(0.033f, 30);
    EXPECT_EQ(broken->PlatesWashed, 0);
}

TEST_F(WashGame, TheTenthPlateWinsEvenInTheFrameTheTimeRunsOutAndTheTimeOutLosesOtherwise) {
    auto* m = Make(8, 10.0f);
    ASSERT_NE(m, nullptr);
    m->PlatesWashed = 9;
    // The last plate is clean and the time is up in the same frame. The win must be settled before
    // the time-out is looked at.
    m->RunningTime = 10.0f;
    for (Node_Z* s = Plate(m)->GetHeadSon(); s; s = s->GetNext()) s->Hide(false);
    Step(0.05f);
    EXPECT_EQ(m->Result, 1);
    EXPECT_EQ(m->PlatesWashed, 10);
    EXPECT_EQ(Playing.count(WASH_SOUND_LOOP), 0u);
    ReleaseAll();
    auto* late = Make(8, 10.0f);
    ASSERT_NE(late, nullptr);
    late->RunningTime = 10.0f;
    Step(0.05f);
    EXPECT_EQ(late->Result, -1);
    // A further frame leaves the result as it was.
    Step(0.05f);
    EXPECT_EQ(late->Result, -1);
}

TEST_F(WashGame, ThePageShowsTheWashedSlotsAndTheCurrentOne) {
    PageWiiWash page;
    page.InitPage(nullptr);
    // Three plates washed: slots 0 to 2 show as done and slot 3 as the current one, while the
    // empty frames stay visible under all ten.
    page.SetGame(BaseObject_ZHdl(), BaseObject_ZHdl(), BaseObject_ZHdl(), 3);
    page.LayOutSlots();
    for (s32 k = 0; k < WII_SLOTS; ++k) {
        EXPECT_EQ(page.GetItem(WII_SLOT_EMPTY + k)->Hidden, 0) << k;
        EXPECT_EQ(page.GetItem(WII_SLOT_DONE + k)->Hidden, k < 3 ? 0 : 1) << k;
        EXPECT_EQ(page.GetItem(WII_SLOT_CURRENT + k)->Hidden, k == 3 ? 0 : 1) << k;
    }
    // Slot 0 at the bottom of the right column, slot 9 at the top of the left one.
    EXPECT_FLOAT_EQ(page.GetItem(WII_SLOT_EMPTY)->X, 0.885f);
    // Two columns of five: slot 0 is four rows below the top, at about 0.605, and the numbers
    // climb from there.
    EXPECT_FLOAT_EQ(page.GetItem(WII_SLOT_EMPTY)->Y, 0.101f + 4 * 0.12599751f);
    EXPECT_FLOAT_EQ(page.GetItem(WII_SLOT_EMPTY + 9)->X, 0.79499996f);
    EXPECT_FLOAT_EQ(page.GetItem(WII_SLOT_EMPTY + 9)->Y, 0.101f);
    // A text of any length is cut whole into the buffer.
    char out[32];
    // Each character takes two bytes and the buffer has room for 31 besides the end mark, so a
    // plain cut at the last byte would split one. An even length shows that the cut fell between
    // characters.
    MiniGameTools_G::ScoreText(out, sizeof out, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 1, 10);
    EXPECT_LE(std::strlen(out), 31u);
    EXPECT_EQ(std::strlen(out) % 2, 0u);  // no half character
    page.SetText(out);
    EXPECT_STREQ(page.Text, out);
}

}  // namespace
