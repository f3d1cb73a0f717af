// The fishing game: the releases' kinds and places, the travel and fade, the strike and the hook,
// holding and dropping, the landing's knock-outs, the crate, the time limit, the pointer, the
// ray under the pointer and the bisection against a plane, and the unlocked hand after scoring.
#include "Game/MiniGames/Mission_Wii_Fish.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Game/Interface/PageWiiFish.h"
#include "Game/Items/IT_FISH_G.h"
#include "Game/Items/IT_FishMove_G.h"
#include "Tests/Support/MiniGameFixture.h"

namespace {

// A fishing game over a plane y = 0 that ends at x = Edge (casts past it miss).
class PlaneFishing : public Mission_Wii_Fish {
public:
    // Largest x at which a cast still counts as a hit; far enough by default that the plane is
    // endless for most tests.
    f32 Edge = 1000.0f;
    // When false, each cast misses, as over a scene with no ground at all.
    bool Ground = true;

protected:
    // Solves p.y + t * dir.y = 0 for t. A level or rising ray is refused first, which also keeps
    // the division away from zero. From (0, 5, -5) along (0, -0.7071, 0.7071), t is 7.07 and the
    // hit is the origin. Past Edge the point has been written but the result is false, so hit
    // means something just when the call returns true. Casts goes up before any of the refusals,
    // so misses are counted too.
    bool Cast(const Vec3f& p, const Vec3f& dir, Vec3f& hit) override {
        ++Casts;
        if (!Ground || dir.y >= 0.0f) return false;
        const f32 t = -p.y / dir.y;
        if (t > FISH_RAY_LENGTH) return false;
        hit = p + dir * t;
        return hit.x <= Edge;
    }
};

// One recorded PlayParticle call: which effect, and where it was asked for.
struct FishParticle {
    std::string Name;
    Vec3f At;
};

// Fixture for the fishing game. Fish makes one item with its agent, Make puts items, start places
// and markers into a level and begins a PlaneFishing. Tests then drive Release, UpdateItems or
// UpdateHand directly with chosen values, or Step for a whole frame.
class FishingGame : public MiniGameTest {
protected:
    // Points at Fx of the running test, since the particle hook cannot capture the fixture; null
    // between tests.
    static inline std::vector<FishParticle>* Particles = nullptr;
    static inline bool Button = false;
    // How long the button has been down, in seconds, as handed out by the ButtonState hook next to
    // Button.
    static inline f32 Held = 0.0f;

    void RegisterMore(ClassManager_Z& c) override {
        MiniGameTest::RegisterMore(c);
        // Registered just when the name is still unknown, so a class manager that already has the
        // class is left alone.
        if (c.GetClassIndex(Name_Z("IT_FishMove_G")) < 0) c.RegisterClass("IT_FishMove_G", "ObjectMove_Z", IT_FishMove_G::NewObject);
    }
    void SetUp() override {
        MiniGameTest::SetUp();
        // The list of fish is shared by the whole process. Entries left by another test would turn
        // up as items of this game, so it is emptied here, in TearDown, and between two games of
        // one test.
        IT_FISH_G::Instances().Flush();
        // All four names are clones of the same class, so the class name is what tells one kind
        // from another.
        for (const char* cls : {"IT_FISH_GOOD01", "IT_FISH_BAD01", "IT_FISH_BAD02", "IT_FISH_OTHER"})
            gData.ClassMgr->CloneClass(cls, "IT_FISH_G");
        Particles = &Fx;
        Button = false, Held = 0.0f;
        gMiniGameHooks.PlayParticle = [](const char* name, Node_Z*, const Vec3f& at) { Particles->push_back({name, at}); };
        gMiniGameHooks.ButtonState = [](const char*, f32& held) {
            held = Held;
            return Button;
        };
        Motion = {{"WII_RPOINT_X", 0.5f}, {"WII_RPOINT_Y", 0.5f}};
    }
    void TearDown() override {
        MiniGameTest::TearDown();
        IT_FISH_G::Instances().Flush();
        Particles = nullptr;
    }
    // Makes one fish: the node first, then its hook box, then an agent of the wanted class tied to
    // the node and registered with the game. Must run before the mission begins, which is when
    // items are collected. Returns null if the class does not give an IT_FISH_G.
    IT_FISH_G* Fish(const char* name, const char* cls, const Vec3f& at) {
        Build({{name, nullptr, LevelObjectEntry::NODE, nullptr, nullptr, at}});
        Node_Z* node = Named(name);
        ItemsLod* lod = GiveLod(node, nullptr);
        BoxCol_Z box;
        // Unit axes: the box is not turned, so its centre can be read directly as an offset from
        // the node.
        for (s32 r = 0; r < 3; ++r)
            for (s32 k = 0; k < 4; ++k) box.Box.Axes.m[r][k] = r == k ? 1.0f : 0.0f;
        box.Box.SetCenter(Vec3f(0.0f, 0.05f, 0.0f));
        box.Box.Extents = Vec3f(0.05f, 0.05f, 0.05f);
        // Encloses the box, whose half diagonal is 0.05 * sqrt(3), about 0.087.
        box.Box.Radius = 0.1f;
        // The name by which the game finds the hook. The box centre at height 0.05 becomes the
        // item's Hook.
        box.Name = Name_Z("ACCROCHE");
        lod->GetColBoxes().Add(box);
        auto* f = dynamic_cast<IT_FISH_G*>(scripts->NewAgent(Name_Z(cls), nullptr).GetPtr());
        if (!f) return nullptr;
        Node_ZHdl h = H(node);
        f->UseNode(h);
        node->SetAgent(Agent_ZHdl(f->GetHandle()));
        f->RegisterWithGame(Game);
        return f;
    }
    // The game with `good` good and `bad` bad fish parked away from the stream, `places` start
    // places (x 3, y 0, z 0..), the crate light and the pointer marker.
    PlaneFishing* Make(s32 good, s32 bad, s32 places = 3, const char* lines = "ANIMWATER", f32 total = 1000.0f) {
        std::vector<LevelObjectEntry> level = {
            {"FISH", nullptr, LevelObjectEntry::VOLUME, lines, "MissionVolumeAgent_G"},
            {"CAMERA_POS", "FISH", LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 5, -5)},
            {"CAMERA_TARGET", "FISH", LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 0, 0)},
            {"POS_DEPART", "FISH"}, {"POINTEUR", "FISH"}, {"LIGHT_CAISSE", "FISH"}, {"LIGHT_ANIM", "LIGHT_CAISSE"},
        };
        // Four names, so `places` must not exceed 4. Static, so the strings and the table outlast
        // the call.
        static const char* kPlaces[] = {"P0", "P1", "P2", "P3"};
        for (s32 i = 0; i < places; ++i)
            level.push_back({kPlaces[i], "POS_DEPART", LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(3, 0, static_cast<f32>(i))});
        Build(level);
        for (s32 i = 0; i < good; ++i) Fish(("G" + std::to_string(i)).c_str(), "IT_FISH_GOOD01", Vec3f(-50, 10, static_cast<f32>(i)));
        // Bad items alternate between the two bad classes, so two of them cover both names.
        for (s32 i = 0; i < bad; ++i)
            Fish(("B" + std::to_string(i)).c_str(), i % 2 ? "IT_FISH_BAD02" : "IT_FISH_BAD01", Vec3f(-60, 10, static_cast<f32>(i)));
        Materials("FISH", 1);
        Hero();
        auto* m = Begin<PlaneFishing>("FISH", MISSION_TYPE_WII_FISH);
        if (m) m->TotalTime = total;
        return m;
    }
    static Node_Z* NodeOfFish(const InfosWiiFishObjects& r) { return static_cast<Node_Z*>(r.Agent->GetNode().GetPtr()); }
    std::vector<FishParticle> Fx;
};

TEST_F(FishingGame, SetUpReadsTheItemsTheirKindsThePlacesAndTheMode) {
    auto* m = Make(2, 2, 3);
    ASSERT_NE(m, nullptr);
    // Two good items, then two bad ones of different classes, in the order Make created them.
    ASSERT_EQ(m->Items.GetSize(), 4);
    EXPECT_EQ(m->Items[0].Good, 1);
    EXPECT_EQ(m->Items[2].Good, 0);
    EXPECT_EQ(m->Items[3].Good, 0);
    EXPECT_EQ(m->Items[0].Known, 1);
    EXPECT_NEAR(m->Items[0].Hook.y, 0.05f, 1e-6f);
    EXPECT_EQ(m->Starts.GetSize(), 3);
    EXPECT_TRUE(m->WaterMode);
    EXPECT_EQ(m->Pointer.GetPtr(), Named("POINTEUR"));
    // The goal is 40 in both modes, but the variable's name differs: the dry game below uses the
    // one ending in 2.
    EXPECT_EQ(TextVariables, std::vector<std::string>{"NBFISHTOMATOES=40"});
    EXPECT_STREQ(HudOf(Hero())->WiiFish.Text, "x 0");
    ReleaseAll();
    IT_FISH_G::Instances().Flush();
    auto* dry = Make(1, 0, 2, nullptr);
    ASSERT_NE(dry, nullptr);
    EXPECT_FALSE(dry->WaterMode);
    EXPECT_EQ(TextVariables, std::vector<std::string>{"NBFISHTOMATOES2=40"});
}

TEST_F(FishingGame, AFishNamingItsHookWithASphereHasItToo) {
    Build({{"SPH", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 0, 0)}});
    // Built by hand rather than with Fish, which would give a box. The same name on a sphere must
    // yield the hook at the sphere's centre, height 0.2.
    GiveLod(Named("SPH"), nullptr, {{"ACCROCHE", Vec3f(0, 0.2f, 0), 0.05f}});
    auto* f = dynamic_cast<IT_FISH_G*>(scripts->NewAgent(Name_Z("IT_FISH_GOOD01"), nullptr).GetPtr());
    ASSERT_NE(f, nullptr);
    Node_ZHdl h = H(Named("SPH"));
    f->UseNode(h);
    f->RegisterWithGame(Game);
    // Make adds no fish of its own, so the one item found is the fish registered above.
    auto* m = Make(0, 0, 2);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->Items.GetSize(), 1);
    EXPECT_NEAR(m->Items[0].Hook.y, 0.2f, 1e-6f);
}

TEST_F(FishingGame, SeededReleasesNeverRunThreeGoodOrFourBadNorRepeatAPlace) {
    auto* m = Make(1, 1, 3);
    ASSERT_NE(m, nullptr);
    for (s32 seed = 1; seed <= 20; ++seed) {
        Seed(seed);
        // The counts restart with each seed, and -1 is no place's index, so the first release of a
        // seed is not compared with the one before it.
        s32 good = 0, bad = 0, last = -1;
        for (s32 i = 0; i < 200; ++i) {
            // Both items go back to idle and the timer to 0 before each call, so every call is due
            // to release and always has one good and one bad item to pick from.
            m->Items[0].State = m->Items[1].State = FISH_IDLE;
            m->NextRelease = 0.0f;
            m->Release(0.01f);
            const bool g = m->Items[0].State == FISH_TRAVEL;
            // Exactly one of the two may travel: none or both would make the sides equal and fail.
            ASSERT_NE(g, m->Items[1].State == FISH_TRAVEL) << "one release a time";
            // A good release ends the bad run and the other way round. After two good ones the
            // third must be bad; after three bad ones the fourth must be good.
            good = g ? good + 1 : 0;
            bad = g ? 0 : bad + 1;
            ASSERT_LT(good, 3) << seed << " " << i;
            ASSERT_LT(bad, 4) << seed << " " << i;
            ASSERT_NE(m->LastStart, last) << seed << " " << i;
            last = m->LastStart;
        }
        // The next release lies 0.4 to 0.6 s after the spawn clock.
        EXPECT_GE(m->NextRelease, m->SpawnClock + 0.4f);
        EXPECT_LE(m->NextRelease, m->SpawnClock + 0.6f);
    }
}

TEST_F(FishingGame, OnePlaceIsReusedAndNoPlaceReleasesNothing) {
    auto* one = Make(2, 2, 1);
    ASSERT_NE(one, nullptr);
    // With a single place there is nothing to alternate with, so the rule against repeating gives
    // way and place 0 serves each time. Four items leave an idle one for each of the three calls.
    for (s32 i = 0; i < 3; ++i) {
        one->NextRelease = 0.0f;
        one->Release(0.01f);
    }
    EXPECT_EQ(one->LastStart, 0);
    ReleaseAll();
    IT_FISH_G::Instances().Flush();
    auto* none = Make(2, 2, 0);
    ASSERT_NE(none, nullptr);
    // The release is due and items are idle; the missing places alone hold it back.
    none->NextRelease = 0.0f;
    none->Release(0.01f);
    for (s32 i = 0; i < none->Items.GetSize(); ++i) EXPECT_EQ(none->Items[i].State, FISH_IDLE);
}

TEST_F(FishingGame, ATravellingItemFadesLinearlyOverATenthBeyondItsEndAndParksAtHome) {
    auto* m = Make(1, 0, 2, nullptr);
    ASSERT_NE(m, nullptr);
    InfosWiiFishObjects& r = m->Items[0];
    r.State = FISH_TRAVEL;
    r.Position = Vec3f(3, 0, 0);
    r.EndX = -1.0f;
    r.Position.x = -0.99f;  // 0.01 short of the end
    // The speed is 0.6 a second: 0.05 s moves x from -0.99 to -1.02, and 1 - 0.02 / 0.1 gives
    // alpha 0.8. The following calls reach -1.05 (alpha 0.5) and -1.11, beyond the tenth, where
    // the item is put away.
    m->UpdateItems(0.05f);   // 0.03 travelled, 0.02 past: alpha 0.8
    EXPECT_EQ(r.State, FISH_FADING);
    EXPECT_NEAR(MiniGameTools_G::GetAlpha(NodeOfFish(r)), 0.8f, 1e-4f);
    m->UpdateItems(0.05f);   // 0.05 past
    EXPECT_NEAR(MiniGameTools_G::GetAlpha(NodeOfFish(r)), 0.5f, 1e-4f);
    m->UpdateItems(0.1f);    // 0.11 past: home
    EXPECT_EQ(r.State, FISH_IDLE);
    EXPECT_EQ(MiniGameTools_G::GetAlpha(NodeOfFish(r)), 0.0f);
    EXPECT_EQ(r.Position, r.Home);
}

TEST_F(FishingGame, AStrikeStartsOnlyFromRestWithNothingHookedAndAFreshPress) {
    struct Case { f32 height; s32 hooked; f32 held; bool strikes; };
    // One condition is varied at a time. The hand must be at rest height (0.5 passes, 0.4 does
    // not), nothing may be hooked, and the press must be younger than 0.3 s: 0.29 strikes, 0.3
    // does not.
    for (const Case& c : {Case{0.5f, -1, 0.1f, true}, Case{0.4f, -1, 0.1f, false}, Case{0.5f, 0, 0.1f, false},
                          Case{0.5f, -1, 0.3f, false}, Case{0.5f, -1, 0.29f, true}}) {
        auto* m = Make(1, 0, 2);
        ASSERT_NE(m, nullptr);
        m->HandPoint = Vec3f(10, 0, 10);  // over nothing
        m->HandHeight = c.height;
        m->Hooked = c.hooked;
        // Keeps the item's state in step with Hooked, as it would be during play.
        if (c.hooked >= 0) m->Items[0].State = FISH_HELD;
        // Sounds from beginning the mission would otherwise be mistaken for the strike.
        Played.clear();
        m->UpdateHand(0.01f, true, c.held);
        EXPECT_EQ(!Played.empty() && Played[0] == FISH_SOUND_STRIKE, c.strikes) << c.height << " " << c.hooked << " " << c.held;
        ReleaseAll();
        IT_FISH_G::Instances().Flush();
    }
}

TEST_F(FishingGame, TheHookTakesAnItemWithinATenthHorizontallyAndOnlyAHeldItemDrops) {
    auto* m = Make(1, 0, 2);
    ASSERT_NE(m, nullptr);
    InfosWiiFishObjects& r = m->Items[0];
    Node_Z* node = NodeOfFish(r);
    // Refreshes the node's world transform after the move, so that the hand looks for the item at
    // its new place.
    node->SetFromWorldTrans(Vec3f(1, 0, 0)), node->Changed(), node->Update();
    r.State = FISH_TRAVEL;
    m->HandPoint = Vec3f(1.11f, 0.5f, 0.0f);  // 0.11 away: missed, the hand strikes empty
    m->UpdateHand(0.01f, true, 0.0f);
    EXPECT_EQ(m->Hooked, -1);
    EXPECT_TRUE(m->Striking);
    // Puts the hand back at rest by hand, so the second press is again a fresh strike and does not
    // depend on how long the empty one takes.
    m->Striking = false, m->HandHeight = 0.5f;
    // 0.09 away horizontally and 3 up: the reach of 0.1 ignores height.
    m->HandPoint = Vec3f(1.09f, 3.0f, 0.0f);  // any height
    m->UpdateHand(0.01f, true, 0.0f);
    EXPECT_EQ(m->Hooked, 0);
    EXPECT_EQ(r.State, FISH_HOOKED);
    // Let go while still going down: kept.
    m->UpdateHand(0.01f, false, 0.0f);
    EXPECT_EQ(r.State, FISH_HOOKED);
    // Holding the button carries the hand to the bottom, where the hooked item becomes held. At
    // most 20 frames, so an item that stays hooked fails the check below.
    for (s32 i = 0; i < 20 && r.State == FISH_HOOKED; ++i) m->UpdateHand(0.01f, true, 0.1f);
    EXPECT_EQ(r.State, FISH_HELD);
    EXPECT_EQ(m->HandHeight, 0.0f);
    m->UpdateHand(0.01f, true, 0.2f);  // lifted
    EXPECT_GT(m->HandHeight, 0.0f);
    // The same release that was ignored on the way down now drops the item, and the hand is empty
    // at once.
    m->UpdateHand(0.01f, false, 0.0f);
    EXPECT_EQ(r.State, FISH_FALLING);
    EXPECT_EQ(m->Hooked, -1);
}

TEST_F(FishingGame, ALandingKnocksOutTravellingItemsWithinThreeTenthsAtAnyHeight) {
    auto* m = Make(2, 2, 2);
    ASSERT_NE(m, nullptr);
    // Sets the node and the item's stored Position together, so both describe the same place when
    // UpdateItems runs.
    auto place = [&](s32 i, const Vec3f& at, u8 state) {
        Node_Z* n = NodeOfFish(m->Items[i]);
        n->SetFromWorldTrans(at), n->Changed(), n->Update();
        m->Items[i].State = state;
        m->Items[i].Position = at;
    };
    place(0, Vec3f(1, 0.05f, 0), FISH_FALLING);  // good, lands now
    place(1, Vec3f(1.2f, 5.0f, 0.1f), FISH_TRAVEL);  // 0.22 away, high up: out
    place(2, Vec3f(1.0f, 0.0f, 0.35f), FISH_TRAVEL);  // 0.35 away: stays
    place(3, Vec3f(0.75f, -2.0f, 0.0f), FISH_TRAVEL);  // 0.25: out
    m->UpdateItems(0.1f);
    EXPECT_EQ(m->Items[0].State, FISH_IDLE);
    EXPECT_EQ(m->Items[1].State, FISH_IDLE);
    EXPECT_EQ(m->Items[2].State, FISH_TRAVEL);
    EXPECT_EQ(m->Items[3].State, FISH_IDLE);
    // One splash for the landing and one for each of the two items knocked out; the item 0.35 away
    // adds none.
    ASSERT_EQ(Fx.size(), 3u);
    for (const FishParticle& p : Fx) EXPECT_EQ(p.Name, "FX_FISHDISP");
    // The effect belongs to the water surface, not to the height of the knocked-out item, which
    // was 2 below.
    EXPECT_EQ(Fx[2].At.y, m->WaterLevel());
    EXPECT_EQ(Played, (std::vector<s32>{FISH_SOUND_WATER, FISH_SOUND_WATER, FISH_SOUND_WATER}));
    ReleaseAll();
    IT_FISH_G::Instances().Flush();
    Fx.clear();
    // Dry mode: a good item bursts, a bad one splashes.
    auto* dry = Make(1, 1, 2, nullptr);
    ASSERT_NE(dry, nullptr);
    for (s32 i = 0; i < 2; ++i) {
        Node_Z* n = NodeOfFish(dry->Items[i]);
        // A hundredth above the ground, so the 0.1 s step lands both, each 5 apart from the other.
        n->SetFromWorldTrans(Vec3f(5.0f * i, 0.01f, 0)), n->Changed(), n->Update();
        dry->Items[i].State = FISH_FALLING;
    }
    dry->UpdateItems(0.1f);
    ASSERT_EQ(Fx.size(), 2u);
    // Effects come in item order, the good item first.
    EXPECT_EQ(Fx[0].Name, "FX_TOMATE");
    EXPECT_EQ(Fx[1].Name, "FX_FISHDISP");
    EXPECT_EQ(Played, (std::vector<s32>{FISH_SOUND_DRY_GOOD, FISH_SOUND_DRY_BAD}));
}

TEST_F(FishingGame, TheCrateScoresGoodItemsAndOnlyPlaysTheFailureForBadOnes) {
    auto* m = Make(1, 1, 2);
    ASSERT_NE(m, nullptr);
    // The volume argument is null: the entering agent alone identifies the item.
    m->ObjectEnterEndMissionVolume(nullptr, Agent_ZHdl(m->Items[1].Agent->GetHandle()));
    EXPECT_EQ(m->Score, 0);
    ASSERT_EQ(Fx.size(), 1u);
    EXPECT_EQ(Fx[0].Name, "FX_LOSE");
    EXPECT_EQ(Played, std::vector<s32>{FISH_SOUND_BAD});
    m->ObjectEnterEndMissionVolume(nullptr, Agent_ZHdl(m->Items[0].Agent->GetHandle()));
    EXPECT_EQ(m->Score, 1);
    EXPECT_EQ(Fx[1].Name, "FX_WIN");
    EXPECT_EQ(Played.back(), FISH_SOUND_GOOD);
    EXPECT_STREQ(HudOf(Hero())->WiiFish.Text, "x 1");
    // Another object is ignored.
    m->ObjectEnterEndMissionVolume(nullptr, Agent_ZHdl(Hero()->GetHandle()));
    EXPECT_EQ(m->Score, 1);
    EXPECT_EQ(Fx.size(), 2u);
}

TEST_F(FishingGame, ScoringTheHookedItemFreesTheHand) {
    auto* m = Make(1, 0, 2);
    ASSERT_NE(m, nullptr);
    m->Items[0].State = FISH_HELD;
    m->Hooked = 0;
    // The hand is part of the way up, as when the player lifts a held item into the crate.
    m->HandHeight = 0.2f;
    m->ObjectEnterEndMissionVolume(nullptr, Agent_ZHdl(m->Items[0].Agent->GetHandle()));
    EXPECT_EQ(m->Hooked, -1);
    EXPECT_FALSE(m->Striking);
    // 0.4 s without the button: the hand must climb from 0.2 back to rest by itself.
    for (s32 i = 0; i < 20; ++i) m->UpdateHand(0.02f, false, 0.0f);
    EXPECT_GE(m->HandHeight, FISH_HAND_REST);  // back at rest: a new strike may start
    Played.clear();
    m->UpdateHand(0.01f, true, 0.0f);
    EXPECT_EQ(Played, std::vector<s32>{FISH_SOUND_STRIKE});
}

TEST_F(FishingGame, FortyAtTheTimeLimitWinsThirtyNineLosesAndNothingEndsEarly) {
    for (s32 score : {40, 39}) {
        auto* m = Make(1, 0, 2, "ANIMWATER", 10.0f);
        ASSERT_NE(m, nullptr);
        // Far more than needed at half the time: the result stays 0 because the score is judged
        // just at the limit.
        m->Score = 100;
        m->RunningTime = 5.0f;
        Step(0.05f);
        EXPECT_EQ(m->Result, 0);
        m->Score = score;
        // Running time equal to the limit ends the game. 40 is the smallest winning score.
        m->RunningTime = 10.0f;
        Step(0.05f);
        EXPECT_EQ(m->Result, score == 40 ? 1 : -1);
        ReleaseAll();
        IT_FISH_G::Instances().Flush();
    }
}

TEST_F(FishingGame, ThePointerAimsTheHandAndOffScreenMovesNothing) {
    // The camera stands at (0, 5, -5) and looks at the origin, so the ray through the centre meets
    // the plane exactly there.
    CameraAt(Vec3f(0, 5, -5));
    Viewport_Z* vp = Rdr->GetViewport(0);
    vp->SetPosAndSize(0, 0, 640, 480);
    vp->HSize = vp->VSize = vp->DFov = 400.0f;
    auto* m = Make(1, 0, 2);
    ASSERT_NE(m, nullptr);
    Step(0.02f);
    // The centre pixel looks where the camera looks: the plane's origin, the hand above it.
    EXPECT_NEAR(m->HandPoint.x, 0.0f, 1e-3f);
    EXPECT_NEAR(m->HandPoint.z, 0.0f, 1e-3f);
    // The marker is drawn a hundredth above the hit, not in the plane itself.
    EXPECT_NEAR(Named("POINTEUR")->GetWorldTranslation().y, 0.01f, 1e-4f);
    const Vec3f before = m->HandPoint;
    Motion["WII_RPOINT_X"] = -200.0f;
    Step(0.02f);
    EXPECT_EQ(m->HandPoint, before);
    // Off the screen no ray is sent at all, so the hand point is untouched rather than aimed again
    // at the same place.
    EXPECT_EQ(m->Casts, 0);
}

TEST_F(FishingGame, TheRayUnderThePointerProjectsBackOntoItsPixel) {
    Viewport_Z vp;
    vp.SetPosAndSize(0, 0, 640, 480);
    vp.HSize = vp.VSize = 400.0f;
    vp.DFov = 400.0f;
    struct Case { Vec3f dir; f32 px, py; };
    // The check goes the other way round: the returned ray is projected and must land on the pixel
    // asked for. For (0.75, 0.25) that is pixel (480, 120), so the ray must lean 0.4 to the right
    // and 0.3 up per unit of depth: 320 + 0.4 * 400 and 240 - 0.3 * 400. The pointer's y counts
    // downward, hence the minus.
    for (const Case& c : {Case{Vec3f(0, 0, 1), 0.5f, 0.5f}, Case{Vec3f(0, -1, 1), 0.75f, 0.25f},
                          Case{Vec3f(1, -0.5f, 2), 0.1f, 0.9f}, Case{Vec3f(-3, 0.2f, -1), 0.6f, 0.45f}}) {
        Vec2f pointer(c.px, c.py);
        const Vec3f s = Mission_Wii_Fish::GetShootingDir(&vp, Vec3f(0, 0, 0), c.dir, pointer);
        // The camera's basis (right: up x front, as the projection's x), the projection.
        Vec3f f = c.dir;
        f.Normalize();
        // The camera's height is dropped from its direction to get a horizontal right vector. This
        // needs a direction that is not vertical, which holds for each case above.
        Vec3f right = VEC3F_UP ^ Vec3f(f.x, 0, f.z);
        right.Normalize();
        const Vec3f up = f ^ right;
        const f32 depth = s * f;
        // The projection divides by the depth, and a ray behind the camera would give a mirrored
        // pixel.
        ASSERT_GT(depth, 0.0f);
        EXPECT_NEAR(320.0f + (s * right) * 400.0f / depth, c.px * 640.0f, 1e-2f) << c.px;
        EXPECT_NEAR(240.0f - (s * up) * 400.0f / depth, c.py * 480.0f, 1e-2f) << c.py;
        EXPECT_NEAR(s.GetNorm2(), 1.0f, 1e-5f);
        if (c.px == 0.5f && c.py == 0.5f) { EXPECT_NEAR((s - f).GetNorm2(), 0.0f, 1e-10f); }
    }
    // A null direction stays null.
    Vec2f centre(0.5f, 0.5f);
    const Vec3f none = Mission_Wii_Fish::GetShootingDir(&vp, Vec3f(0, 0, 0), Vec3f(0, 0, 0), centre);
    // A null vector cannot be normalised. A NaN would fail this comparison too, so it shows that
    // nothing was divided by zero.
    EXPECT_EQ(none.GetNorm2(), 0.0f);
}

TEST_F(FishingGame, OnAMissTheBisectionFindsThePlanesEdgeWithinTheTenthHalving) {
    auto* m = Make(1, 0, 2);
    ASSERT_NE(m, nullptr);
    m->Edge = 2.0f;
    const Vec3f p(0, 5, -5);
    // d meets the plane at the origin, inside the edge; s would meet it at x = 6, past it. The
    // search runs between the good ray and the bad one.
    Vec3f d(0, -5, 5), s(6, -5, 5);
    d.Normalize(), s.Normalize();
    Vec3f hit;
    // Drops the casts made while the mission began.
    m->Casts = 0;
    ASSERT_TRUE(m->Aim(p, d, s, hit));
    // One cast for the wanted ray, then ten halvings. The answer must be a real hit, at most 6 /
    // 512, about 0.012, short of the edge.
    EXPECT_EQ(m->Casts, 11);
    EXPECT_LE(hit.x, 2.0f);
    EXPECT_GT(hit.x, 2.0f - 6.0f / 512.0f);
    // With no ground the inner ray misses as well, and Aim has to report failure.
    m->Ground = false;
    EXPECT_FALSE(m->Aim(p, d, s, hit));
}

TEST_F(FishingGame, ThePageShowsTheCounterAndTheIcon) {
    PageWiiFish page;
    page.InitPage(nullptr);
    EXPECT_STREQ(page.Text, "x 0");
    InterfaceItem* text = page.GetItem(1);
    ASSERT_NE(text, nullptr);
    // Compares addresses, not characters: the item shows the page's own buffer, which is why
    // SetText below changes the item's text without touching the item.
    EXPECT_EQ(text->Text, page.Text);
    EXPECT_EQ(text->HAlign, 0);
    EXPECT_FLOAT_EQ(page.GetItem(3)->Height, 0.106663994f);
    page.SetText("x 12");
    EXPECT_STREQ(text->Text, "x 12");
}

}  // namespace
