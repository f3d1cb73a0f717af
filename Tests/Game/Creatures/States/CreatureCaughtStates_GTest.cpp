// The catch by humans through real states in the rig: SEENBYHUMAN's two camera phases and their
// eased distances and fields of view, its short cuts (hero behind its catcher, on water), a
// missing or stale watcher, no camera; CAUGHTBYHUMAN's alternating shakes, squeezes by difficulty,
// cheats, the killing squeeze and the immunity; the dog's release and the killing guard.
#include <cmath>
#include <string>
#include <vector>

#include "Tests/Support/CreatureRigHurt.h"

class CreatureCaughtStatesTest : public CreatureHurtRigTest {
protected:
    void SetUp() override {
        CreatureHurtRigTest::SetUp();
        const f32 p[] = {0.2f, 0.1f, 1.0f, 2.0f, 0.5f, 1.0f, 0.2f, 0.1f, 0.5f, 1.0f, 0.8f, 0.4f};
        for (s32 i = 0; i < 12; ++i) Param(240 + i, p[i]);
        Param(226, 4.0f);
        Param(227, 4.0f);
        Param(228, 1.5f);
        for (s32 id : {103, 104, 106}) HeroAnims.push_back({id, 1.0f});
        HeroAnims.push_back({107, 0.5f});
    }
    // The hero at p watched by a creature standing at (45, 0, -27) facing +z.
    Rig& Watched(const Vec3f& p = FloorAt) {
        Rig& h = Hero(p);
        RigOwnerSettings s;
        Rig& w = Spawn(s, Vec3f(45, 0, -27), "WATCHER");
        Step();
        Watcher = &w;
        MoveOfHero(h)->ViewerCreature = Creatures_GHdl(w.Owner->GetHandle());
        return h;
    }
    // The hero already caught by the watcher (CAUGHTBYHUMAN entered). The watching creature turns
    // to face the hero the moment it is made to catch, so the close-up always plays: 0.6 s here.
    Rig& Caught() {
        Rig& h = Watched(Vec3f(45, 0, -29));
        h.M->ForceCurrentState(SEENBYHUMAN);
        StepUntil(h, CAUGHTBYHUMAN, 100);
        EXPECT_EQ(h.M->CurrentState, CAUGHTBYHUMAN) << h.Dump();
        return h;
    }
    // A guard (not a killing one) on the watcher's node catches instead: a guard does not turn to
    // the hero when it catches, so a hero behind it stays behind it.
    void GuardCatches() {
        static Agent_Z* guard = nullptr;
        static Node_Z* node = nullptr;
        guard = GroundAgent(HurtBumper, 0);
        node = Watcher->M->FastNode;
        gCreatureStateHooks.GetCatcher = [](CreaturesMove_G*, StateCatcher_G& out) {
            out = StateCatcher_G{};
            out.Guard = guard;
            out.Node = node;
            return true;
        };
    }
    // The remote's sideways values of the coming frames, one a frame.
    static void Swings(Rig& r, std::vector<f32> values) {
        while (r.Pad.size() < r.Next) r.Pad.push_back(RigPadFrame{});
        for (f32 v : values) {
            RigPadFrame f;
            f.RaccX = v;
            r.Pad.push_back(f);
        }
    }
    void StepUntil(Rig& r, MOVE_STATES s, s32 n) {
        for (s32 i = 0; i < n && r.M->CurrentState != s; ++i) Step();
    }
    static f32 Ease(f32 t, f32 start, f32 length) {
        f32 r = t > start + length ? 1.0f : (t - start) / length;
        return std::sqrt(std::sqrt(r));
    }
    Rig* Watcher = nullptr;
};

// The close-up: the item dropped, the watcher made to catch, phase 1 for P240 + P241 and phase 2
// for P246 + P247 with the eased distance and field of view, then CAUGHTBYHUMAN.
TEST_F(CreatureCaughtStatesTest, TheCloseUpRunsItsTwoPhases) {
    Rig& r = Watched();
    Carry(r, 0);
    r.M->ForceCurrentState(SEENBYHUMAN);
    Step();
    ASSERT_EQ(r.M->CurrentState, SEENBYHUMAN) << r.Dump();
    EXPECT_EQ(Watcher->M->CurrentState, SURPRISEDBYRATCAUGHT);
    ASSERT_EQ(EventsOf("drop").size(), 1u);
    EXPECT_EQ(EventsOf("drop")[0].Id, 2);  // StopCarryObject(true, false, -1)
    EXPECT_EQ(EventsOf("rumble").back().Id, 1);
    EXPECT_EQ(CountKind("sightpage"), 1);
    EXPECT_EQ(r.M->IgnoredNode.GetPtr(), Watcher->M->FastNode);
    const size_t first = RigTrace::Calls.size();
    const s32 entered = RigTrace::FrameNo - 1;
    // Phase 1 hides the hero, phase 2 the catcher; leaving shows both.
    ObjectDatas_Z* hero = r.M->FastNode->GetObjectDatas();
    ObjectDatas_Z* catcher = Watcher->M->FastNode->GetObjectDatas();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(catcher, nullptr);
    Steps(5);
    EXPECT_FLOAT_EQ(hero->GetDfltColor().a, 0.0f);
    EXPECT_FLOAT_EQ(catcher->GetDfltColor().a, 1.0f);
    Steps(15);
    EXPECT_FLOAT_EQ(hero->GetDfltColor().a, 1.0f);
    EXPECT_FLOAT_EQ(catcher->GetDfltColor().a, 0.0f);
    StepUntil(r, CAUGHTBYHUMAN, 100);
    ASSERT_EQ(r.M->CurrentState, CAUGHTBYHUMAN) << r.Dump();
    EXPECT_NEAR((RigTrace::FrameNo - 1 - entered) * Dt, 0.6f, 1.5f * Dt);
    EXPECT_EQ(CountSound("sound", 37), 1);
    // Each frame's command 21 against the formula at the state's time. The camera stands on the
    // line through the focus (22: the hand, then the head) at the eased distance; its height may be
    // raised, so the horizontal part of its offset, over the eased distance, is the same share of
    // the line's direction on every frame of a phase.
    s32 checked1 = 0, checked2 = 0;
    f32 share1 = -1.0f, share2 = -1.0f;
    auto share = [](const CamRecord& place, const CamRecord& focus, f32 distance) {
        const Vec3f o = place.Cmd.Point - focus.Cmd.Point;
        return std::sqrt(o.x * o.x + o.z * o.z) / distance;
    };
    for (size_t i = first; i < RigTrace::Calls.size(); ++i) {
        const RigCall& call = RigTrace::Calls[i];
        if (call.Who != r.M || call.State != SEENBYHUMAN || call.Leaving || call.FirstFrame) continue;
        const f32 t = call.TimeInState;
        const CamRecord* place = nullptr;
        const CamRecord* focus = nullptr;
        for (const CamRecord& c : Commands) {
            if (c.Frame == call.Frame && c.Id == 21) place = &c;
            if (c.Frame == call.Frame && c.Id == 22) focus = &c;
        }
        if (t >= 0.6f - 1e-4f) continue;
        ASSERT_NE(place, nullptr) << t;
        ASSERT_NE(focus, nullptr) << t;
        EXPECT_TRUE(place->Cmd.Restart);
        if (t < 0.3f - 1e-5f) {
            const f32 e = Ease(t, 0.0f, 0.2f);
            EXPECT_NEAR(place->Cmd.Fov, 0.5f + e * 0.5f, 1e-4f) << t;
            const f32 k = share(*place, *focus, 1.0f + e * (2.0f - 1.0f));
            if (share1 < 0.0f) share1 = k;
            EXPECT_NEAR(k, share1, 1e-3f) << t;
            // The focus of phase 1 is the catcher's hand (the watcher's node here).
            EXPECT_NEAR(focus->Cmd.Point.z, -27.0f, 1e-3f) << t;
            ++checked1;
        } else if (t > 0.3f + 1e-5f) {
            const f32 e = Ease(t, 0.3f, 0.2f);
            EXPECT_NEAR(place->Cmd.Fov, 0.8f + e * (0.4f - 0.8f), 1e-4f) << t;
            const f32 k = share(*place, *focus, 0.5f + e * (1.0f - 0.5f));
            if (share2 < 0.0f) share2 = k;
            EXPECT_NEAR(k, share2, 1e-3f) << t;
            // Phase 2 looks at the hero's head, from the catcher's side of it.
            EXPECT_NEAR(focus->Cmd.Point.z, r.M->FramePos.z, 1e-3f) << t;
            EXPECT_LT(place->Cmd.Point.z, focus->Cmd.Point.z) << t;
            ++checked2;
        }
    }
    EXPECT_GE(checked1, 10);
    EXPECT_GE(checked2, 10);
    EXPECT_GT(share1, 0.1f);
    EXPECT_GT(share2, 0.1f);
    // Phase 1 locks the camera stick; 6 asks for no smoothing.
    bool lock = false, smooth = false;
    for (const CamRecord& c : Commands) {
        lock |= c.Id == 16;
        smooth |= c.Id == 6 && c.Cmd.PosSmooth == 0.0f && c.Cmd.FocusSmooth == 0.0f;
    }
    EXPECT_TRUE(lock);
    EXPECT_TRUE(smooth);
    EXPECT_FLOAT_EQ(hero->GetDfltColor().a, 1.0f);
    EXPECT_FLOAT_EQ(catcher->GetDfltColor().a, 1.0f);
    // Going on to CAUGHTBYHUMAN leaves the camera scripted: no 17 or 12 yet.
    for (const CamRecord& c : Commands) EXPECT_TRUE(c.Id != 17 && c.Id != 12) << c.Id;
}

// A hero behind its catcher (a guard: it does not turn to the hero), or on water, is caught on
// the next frame; without a camera the sequence runs with no command at all.
TEST_F(CreatureCaughtStatesTest, TheCloseUpsShortCutsAndNoCamera) {
    for (s32 k = 0; k < 3; ++k) {
        TearDown();
        SetUp();
        CameraOn = k != 2;
        Rig& r = Watched(k == 0 ? Vec3f(45, 0, -29) : FloorAt);
        if (k == 0) GuardCatches();
        r.M->ForceCurrentState(SEENBYHUMAN);
        Step();
        if (k == 1) r.M->GroundFlags = 0xC00000;
        Step();
        SCOPED_TRACE(k);
        if (k < 2) {
            EXPECT_EQ(r.M->CurrentState, CAUGHTBYHUMAN) << r.Dump();
        } else {
            StepUntil(r, CAUGHTBYHUMAN, 100);
            EXPECT_EQ(r.M->CurrentState, CAUGHTBYHUMAN);
            EXPECT_EQ(CountKind("cam"), 0);
        }
    }
}

// No watcher: WAIT at once, the camera untouched; a stale guard handle falls back to the creature;
// a non-player goes to WAIT.
TEST_F(CreatureCaughtStatesTest, AMissingOrStaleWatcher) {
    {
        Rig& r = Hero();
        r.M->ForceCurrentState(SEENBYHUMAN);
        Step();
        EXPECT_EQ(r.M->CurrentState, WAIT) << r.Dump();
        EXPECT_EQ(CountKind("cam"), 0);
    }
    TearDown();
    SetUp();
    {
        Rig& r = Watched();
        Agent_Z* gone = GroundAgent(HurtFloor, 0);
        ASSERT_NE(gone, nullptr);
        const BaseObject_ZHdl h = gone->GetHandle();
        HurtFloor->SetAgent(Agent_ZHdl());
        gData.ClassMgr->DeleteHandle(h);
        MoveOfHero(r)->ViewerGuard = GuardAgent_GHdl(h);
        r.M->ForceCurrentState(SEENBYHUMAN);
        Step();
        EXPECT_EQ(r.M->CurrentState, SEENBYHUMAN) << r.Dump();
        EXPECT_EQ(Watcher->M->CurrentState, SURPRISEDBYRATCAUGHT);
    }
    TearDown();
    SetUp();
    RigOwnerSettings s;
    Rig& c = Spawn(s, FloorAt, "OTHER");
    InstallHurt();
    Step();
    for (MOVE_STATES st : {SEENBYHUMAN, CAUGHTBYHUMAN}) {
        c.M->ForceCurrentState(st);
        Step();
        EXPECT_EQ(c.M->CurrentState, WAIT) << StateName(st);
    }
}

// With P227 4: alternating values past 0.8 free the hero on the fifth swing (WAIT, "AFTER_HUMAN",
// the immunity of P226, the camera given back); a value held to one side counts once.
TEST_F(CreatureCaughtStatesTest, AlternatingShakesFreeTheHero) {
    {
        Rig& r = Caught();
        Swings(r, {1.0f, -1.0f, 1.0f, -1.0f});
        Steps(4);
        ASSERT_EQ(r.M->CurrentState, CAUGHTBYHUMAN) << r.Dump();
        EXPECT_EQ(r.M->StateWorkInt, 4);
        Swings(r, {1.0f});
        Step();
        EXPECT_EQ(r.M->CurrentState, WAIT) << r.Dump();
        EXPECT_EQ(EventsOf("dialog").back().Id, static_cast<s32>(Name_Z("AFTER_HUMAN").GetID()));
        // (WAIT on the ground clears the immunity flag itself; the time stays.)
        EXPECT_NEAR(MoveOfHero(r)->UnseenTime, 4.0f, 2.0f * Dt);
        ASSERT_GE(Commands.size(), 2u);
        EXPECT_EQ(Commands[Commands.size() - 2].Id, 17);
        EXPECT_EQ(Commands.back().Id, 12);
        EXPECT_TRUE(Commands.back().Cmd.Restart);
        EXPECT_EQ(CountKind("shakepage"), 2);
        EXPECT_EQ(r.M->IgnoredNode.GetPtr(), nullptr);
    }
    TearDown();
    SetUp();
    Rig& r = Caught();
    Swings(r, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.9f, 0.9f});
    Steps(40);
    EXPECT_EQ(r.M->CurrentState, CAUGHTBYHUMAN);
    EXPECT_EQ(r.M->StateWorkInt, 1);
}

// The squeeze comes every 12, 6, 1.5, 0.99 and 0.495 s from Baby to Nightmare (P228 1.5), each
// costing 1 and setting cause 1; the cheats spare the health, not the cause; a difficulty out of
// range reads no table entry beyond the five.
TEST_F(CreatureCaughtStatesTest, TheSqueezeComesByDifficulty) {
    const struct {
        s32 Difficulty;
        f32 Period;
        u32 Cheats;
    } rows[] = {{0, 12.0f, 0}, {1, 6.0f, 0}, {2, 1.5f, 0}, {3, 0.99f, 0}, {4, 0.495f, 0},
                {2, 1.5f, 1u << CHEAT_NO_DAMAGE}, {2, 1.5f, 1u << CHEAT_SHIELDED},
                // A difficulty outside the options' five is held to the nearest one.
                {9, 0.495f, 0}, {-2, 12.0f, 0}};
    for (const auto& row : rows) {
        TearDown();
        SetUp();
        SetDifficulty(row.Difficulty);
        Rig& r = Caught();
        CheatsOn = row.Cheats;
        r.M->DeathType = 5;
        const s32 start = RigTrace::FrameNo - 1;
        for (s32 i = 0; i < 800 && CountKind("diff") == 0; ++i) Step();
        SCOPED_TRACE(row.Difficulty);
        ASSERT_EQ(CountKind("diff"), 1);
        const RigEvent d = EventsOf("diff")[0];
        EXPECT_EQ(d.Id, 0);
        EXPECT_FLOAT_EQ(d.Value, 20.0f);
        EXPECT_NEAR((d.Frame - start) * Dt, row.Period, 1.01f * Dt);
        EXPECT_EQ(HealthTaken(), row.Cheats ? 0 : 1);
        EXPECT_EQ(r.M->DeathType, 1);
        EXPECT_EQ(r.M->CurrentState, CAUGHTBYHUMAN);
    }
}

// A killing squeeze goes to DEATHBLUR with the camera left scripted.
TEST_F(CreatureCaughtStatesTest, AKillingSqueezeLeavesTheCameraScripted) {
    Rig& r = Caught();
    Health = 1;
    StepUntil(r, DEATHBLUR, 200);
    ASSERT_EQ(r.M->CurrentState, DEATHBLUR) << r.Dump();
    for (const CamRecord& c : Commands) EXPECT_TRUE(c.Id != 17 && c.Id != 12) << c.Id;
    EXPECT_EQ(MoveOfHero(r)->CatchImmune, 1);
}

// A dog's catch: animation 106, cause 2; freed, RELEASEDBYDOG pushes 1.5 over its animation with
// 0.3 of P226 of immunity, then RUN and "AFTER_DOG".
TEST_F(CreatureCaughtStatesTest, ADogLetsGoIntoARun) {
    Rig& r = Caught();
    Settings(Watcher->M->FastNode, "ISDOG 1");
    Step();
    EXPECT_EQ(r.M->CurrentAnim, 106);
    Steps(80);
    EXPECT_EQ(r.M->DeathType, 2);
    Swings(r, {1.0f, -1.0f, 1.0f, -1.0f, 1.0f});
    StepUntil(r, RELEASEDBYDOG, 10);
    ASSERT_EQ(r.M->CurrentState, RELEASEDBYDOG) << r.Dump();
    const Vec3f from = r.M->FastNode->GetWorldTranslation();
    Step();
    EXPECT_NEAR(MoveOfHero(r)->UnseenTime, 0.3f * 4.0f, 2.0f * Dt);
    EXPECT_EQ(MoveOfHero(r)->CatchImmune, 1);
    StepUntil(r, RUN, 60);
    ASSERT_EQ(r.M->CurrentState, RUN) << r.Dump();
    EXPECT_EQ(EventsOf("dialog").back().Id, static_cast<s32>(Name_Z("AFTER_DOG").GetID()));
    const Vec3f to = r.M->FastNode->GetWorldTranslation();
    const f32 moved = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.z - from.z) * (to.z - from.z));
    EXPECT_NEAR(moved, 1.5f, 0.3f) << r.Dump();
}

// A killing guard: the guard catches (CatchRat), the hero freed gets no immunity.
TEST_F(CreatureCaughtStatesTest, AKillingGuardGivesNoImmunity) {
    Rig& r = Watched(Vec3f(45, 0, -29));
    static Agent_Z* guard = nullptr;
    static Node_Z* node = nullptr;
    guard = GroundAgent(HurtBumper, 0);
    node = Watcher->M->FastNode;
    gCreatureStateHooks.GetCatcher = [](CreaturesMove_G*, StateCatcher_G& out) {
        out = StateCatcher_G{};
        out.Guard = guard;
        out.Node = node;
        out.Kills = true;
        return true;
    };
    static s32 caught = 0;
    caught = 0;
    gCreatureStateHooks.CatchRat = [](Agent_Z* g) { caught += g == guard; };
    r.M->ForceCurrentState(SEENBYHUMAN);
    Step();
    Step();
    ASSERT_EQ(r.M->CurrentState, CAUGHTBYHUMAN) << r.Dump();
    EXPECT_EQ(caught, 1);
    Swings(r, {1.0f, -1.0f, 1.0f, -1.0f, 1.0f});
    StepUntil(r, WAIT, 10);
    ASSERT_EQ(r.M->CurrentState, WAIT) << r.Dump();
    EXPECT_EQ(MoveOfHero(r)->CatchImmune, 0);
    EXPECT_FLOAT_EQ(MoveOfHero(r)->UnseenTime, 0.0f);
}

// The player's own update forces SEENBYHUMAN once the gauge is full and a guard sees it; the states
// of this family (flag 0x1000) are never forced again while they run.
TEST_F(CreatureCaughtStatesTest, ThePlayersSwitchForcesTheCloseUp) {
    Rig& r = Watched();
    gStateToolHooks.DetectionGauge = [](CreaturesMove_G*) { return 1.0f; };
    gStateToolHooks.SeeingGuards = [](CreaturesMove_G*) { return 1; };
    Step();
    Step();
    ASSERT_GE(r.CountOf(SEENBYHUMAN), 1) << r.Dump();
    const s32 first = r.FirstFrameIn(SEENBYHUMAN);
    EXPECT_GT(first, 0);
    Steps(10);
    EXPECT_EQ(r.CountOf(SEENBYHUMAN), 1) << r.Dump();
    EXPECT_EQ(r.M->CurrentState, SEENBYHUMAN) << r.Dump();
    EXPECT_EQ(Watcher->M->CurrentState, SURPRISEDBYRATCAUGHT);
}

// A killing guard that is a dog flings the hero twice as far (3.0 over the animation).
TEST_F(CreatureCaughtStatesTest, AKillingDogFlingsTwiceAsFar) {
    Rig& r = Watched(Vec3f(45, 0, -29));
    static Agent_Z* guard = nullptr;
    static Node_Z* node = nullptr;
    guard = GroundAgent(HurtBumper, 0);
    node = Watcher->M->FastNode;
    Settings(node, "ISDOG");
    gCreatureStateHooks.GetCatcher = [](CreaturesMove_G*, StateCatcher_G& out) {
        out = StateCatcher_G{};
        out.Guard = guard;
        out.Node = node;
        out.Kills = true;
        return true;
    };
    r.M->ForceCurrentState(SEENBYHUMAN);
    Step();
    Step();
    ASSERT_EQ(r.M->CurrentState, CAUGHTBYHUMAN) << r.Dump();
    Swings(r, {1.0f, -1.0f, 1.0f, -1.0f, 1.0f});
    StepUntil(r, RELEASEDBYDOG, 10);
    ASSERT_EQ(r.M->CurrentState, RELEASEDBYDOG) << r.Dump();
    const Vec3f from = r.M->FastNode->GetWorldTranslation();
    StepUntil(r, RUN, 60);
    ASSERT_EQ(r.M->CurrentState, RUN) << r.Dump();
    const Vec3f to = r.M->FastNode->GetWorldTranslation();
    const f32 moved = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.z - from.z) * (to.z - from.z));
    EXPECT_NEAR(moved, 3.0f, 0.5f) << r.Dump();
}
