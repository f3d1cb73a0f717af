// The standing states through the rig: INIT's hand-over in frame 0, the re-entry idiom, INACTIVE,
// WAITRTC's wait for the cutscene and the freeze, WAIT's idle variations, remark and fade, and the
// smell search with its hold time, its carried-item animations and its hit.
#include <cmath>
#include <string>
#include <vector>

#include "Tests/Support/CreatureRig.h"

class CreatureStandStatesTest : public CreatureRigTest {
protected:
    static RigOwnerSettings Player() {
        RigOwnerSettings s;
        s.Player = true;
        return s;
    }
    static bool Has(const std::vector<s32>& v, s32 x) { return std::find(v.begin(), v.end(), x) != v.end(); }
};

// INIT: speeds zeroed, the normal-state bit, the standing animation, then the starting state runs
// in frame 0 (INIT's own frame is the same frame).
TEST_F(CreatureStandStatesTest, InitHandsOverToTheStartingStateInFrameZero) {
    struct Row {
        MOVE_STATES Start;
        bool Player;
        std::vector<s32> Chain;  // the states entered in frame 0
        s32 Anim;                // the animation playing after it
    };
    // (WAITRTC without a cutscene or a freeze goes on to WAIT in the same frame.)
    const Row rows[] = {{WAIT, false, {INIT, WAIT}, 1},
                        {WAIT, true, {INIT, WAIT}, 1},
                        {INACTIVE, false, {INIT, INACTIVE}, 7},
                        {WAITRTC, true, {INIT, WAITRTC, WAIT}, 1}};
    const char* objects[] = {"A", "B", "C", "D"};
    s32 i = 0;
    for (const Row& row : rows) {
        RigOwnerSettings s;
        s.Player = row.Player;
        s.Start = row.Start;
        s.AnimWait = 7;
        Rig& r = Spawn(s, Vec3f(static_cast<f32>(2 * i), 0, 0), objects[i]);
        ++i;
        ASSERT_NE(r.M, nullptr);
        r.M->TotalSpeed = Vec3f(1, 0, 1);
        r.M->RunForce = Vec3f(0.5f, 0, 0);
        r.M->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        Step();
        const RigFrame& f = r.Frames[0];
        EXPECT_EQ(f.Entered, row.Chain) << i;
        EXPECT_EQ(f.State, row.Chain.back()) << i;
        EXPECT_EQ(r.M->PreviousState, row.Chain[row.Chain.size() - 2]) << i;
        EXPECT_EQ(r.M->RunForce, VEC3F_NULL);
        EXPECT_NE(r.M->GetMoveFlagsHigh() & STATE_MOVE_HIGH_NORMAL_STATE, 0u);
        EXPECT_EQ(r.M->CurrentAnim, row.Anim) << i;
        // A state never entered has no time since.
        EXPECT_EQ(r.M->TimeSinceState[RUN], -1.0f);
        EXPECT_EQ(r.M->TimeSinceState[INIT], 0.0f);
        Step();
        EXPECT_FLOAT_EQ(r.M->TimeSinceState[INIT], Dt);
        EXPECT_EQ(r.CountOf(INIT), 1);
    }
}

// A re-entry of the current state: no leaving call of its own (INVALIDSTATE takes it), then the
// entry with FirstFrame 1, TimeInState 0 and PreviousState INVALIDSTATE.
TEST_F(CreatureStandStatesTest, ASelfReEntryStartsAfreshWithoutItsLeavingCall) {
    Rig& r = Spawn({});
    ASSERT_NE(r.M, nullptr);
    Steps(10);
    ASSERT_EQ(r.M->CurrentState, WAIT);
    const f32 before = r.M->TimeInState;
    EXPECT_GT(before, 0.15f);
    PST_TOOLS_ChangeState(r.M, WAIT);
    const size_t first = RigTrace::Calls.size();
    Step();
    std::vector<RigCall> calls(RigTrace::Calls.begin() + static_cast<long>(first), RigTrace::Calls.end());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].State, INVALIDSTATE);
    EXPECT_TRUE(calls[0].Leaving);
    EXPECT_EQ(calls[1].State, WAIT);
    EXPECT_TRUE(calls[1].FirstFrame);
    EXPECT_EQ(calls[1].TimeInState, 0.0f);
    EXPECT_EQ(calls[1].Previous, INVALIDSTATE);
    EXPECT_EQ(r.M->PreviousState, INVALIDSTATE);
    EXPECT_FLOAT_EQ(r.M->TimeInState, Dt);
}

// INACTIVE has no exit and stands still; WAITRTC stands until no cutscene plays and the
// interactions are free.
TEST_F(CreatureStandStatesTest, WaitRtcLeavesOnlyWhenNoCutscenePlaysAndInteractionsAreFree) {
    static bool rtc = false, frozen = false;
    gCommandHooks.IsPlayingRtc = [] { return rtc; };
    gCommandHooks.InteractionsFrozen = [] { return frozen; };
    struct Row {
        bool Rtc, Frozen;
        MOVE_STATES After;
    };
    const char* objects[] = {"A", "B", "C", "D"};
    s32 i = 0;
    for (const Row& row : {Row{true, false, WAITRTC}, Row{false, true, WAITRTC}, Row{true, true, WAITRTC},
                           Row{false, false, WAIT}}) {
        rtc = row.Rtc;
        frozen = row.Frozen;
        RigOwnerSettings s = Player();
        s.Start = WAITRTC;
        Rig& r = Spawn(s, Vec3f(static_cast<f32>(2 * i), 0, 0), objects[i]);
        ++i;
        Steps(5);
        EXPECT_EQ(r.M->CurrentState, row.After) << i;
        EXPECT_EQ(r.CountOf(WAIT), row.After == WAIT ? 1 : 0) << i;
        for (Rig& other : Rigs) other.M->FastNode->EnableFlag(NODE_HIDDEN);
    }
    rtc = frozen = false;
    RigOwnerSettings s;
    s.Start = INACTIVE;
    Rig& r = Spawn(s, Vec3f(-4, 0, 0), "E");
    Hold(r, Stick(0, 1), 20);
    Steps(20);
    EXPECT_EQ(r.M->CurrentState, INACTIVE);
    EXPECT_EQ(r.CountOf(INACTIVE), 1);
    EXPECT_LT(std::fabs(r.M->FastNode->GetWorldTranslation().z), 1e-4f);
}

// A non-player in WAIT plays animation 1 only, never asks for a dialog, never draws.
TEST_F(CreatureStandStatesTest, ANonPlayerWaitsOnAnimationOneWithoutDrawsOrRemarks) {
    Rig& r = Spawn({});
    ASSERT_NE(r.M, nullptr);
    Step();
    InitRandom(7);
    Ran1State_Z predict(7);
    predict.Next();
    r.M->TimeInState = 358.0f;
    Steps(150);
    EXPECT_EQ(r.M->CurrentState, WAIT);
    EXPECT_EQ(r.M->CurrentAnim, 1);
    EXPECT_TRUE(EventsOf("dialog").empty());
    // The global sequence did not move.
    EXPECT_EQ(Random(), predict.Next());
}

// A player's idle cycle: no variation before 5.0 s, r < 0.5 -> 1, < 0.75 -> 272, else 273 at each
// cycle end, none within 3 s after a variation; each draw predicted from the seed.
TEST_F(CreatureStandStatesTest, APlayersIdleVariationsFollowTheSeededDraws) {
    for (f32 dt : {1.0f / 60.0f, 1.0f / 50.0f}) {
        Rigs.clear();
        RigTrace::Calls.clear();
        const char* object = dt < 0.018f ? "SIXTY" : "FIFTY";
        Rig& r = Spawn(Player(), Vec3f(0, 0, 0), object);
        Anim(object, 1, 1.0f);
        Anim(object, 272, 2.0f);
        Anim(object, 273, 1.5f);
        InitRandom(1234);
        Ran1State_Z predict(1234);
        predict.Next();
        // The cycle starts: (time in state, animation), read from the cycle end the state sets.
        std::vector<std::pair<f32, s32>> cycles;
        f32 end = -1.0f;
        const s32 frames = static_cast<s32>(40.0f / dt);
        for (s32 k = 0; k < frames; ++k) {
            const f32 t = r.M->TimeInState;
            Step(dt);
            if (r.M->StateWorkTimer2 != end) {
                end = r.M->StateWorkTimer2;
                cycles.push_back({k == 0 ? 0.0f : t, r.M->CurrentAnim});
            }
        }
        ASSERT_EQ(r.M->CurrentState, WAIT);
        // Replay the rule with the predicted draws.
        f32 earliest = 5.0f;
        s32 variations = 0;
        ASSERT_GT(cycles.size(), 10u);
        EXPECT_EQ(cycles[0].second, 1);
        for (size_t k = 1; k < cycles.size(); ++k) {
            const f32 t = cycles[k].first;
            s32 want = 1;
            if (t > earliest) {
                const f32 x = predict.Next();
                want = x < 0.5f ? 1 : (x < 0.75f ? 272 : 273);
            }
            EXPECT_EQ(cycles[k].second, want) << "cycle " << k << " at " << t;
            if (want != 1) {
                ++variations;
                earliest = t + (want == 272 ? 2.0f : 1.5f) + 3.0f;
                EXPECT_GT(t, 5.0f);
            }
            // Each cycle starts when the previous one's animation has played.
            const f32 length = cycles[k - 1].second == 272 ? 2.0f : (cycles[k - 1].second == 273 ? 1.5f : 1.0f);
            EXPECT_NEAR(t - cycles[k - 1].first, length, dt + 1e-4f) << k;
        }
        EXPECT_GT(variations, 1) << dt;
        // The global sequence drew exactly what was predicted.
        EXPECT_EQ(Random(), predict.Next());
    }
}

// Past 360 s in WAIT a player asks for the "NO_EVENT" remark at every cycle end.
TEST_F(CreatureStandStatesTest, TheLongWaitRemarkRepeatsAtEachCycleEnd) {
    Rig& r = Spawn(Player());
    Step();
    r.M->TimeInState = 355.5f;
    r.M->StateWorkTimer2 = 355.5f;
    r.M->StateWorkValue1 = 1000.0f;  // no variation: cycles of 1 s
    Steps(static_cast<s32>(8.0f / Dt));
    const std::vector<RigEvent> dialogs = EventsOf("dialog");
    // Cycles end near 356, 357, ... 363: those past 360 ask (361, 362, 363).
    ASSERT_GE(dialogs.size(), 3u);
    EXPECT_LE(dialogs.size(), 4u);
    for (const RigEvent& e : dialogs) EXPECT_EQ(static_cast<u32>(e.Id), Name_Z("NO_EVENT").GetID());
    for (size_t k = 1; k < dialogs.size(); ++k) EXPECT_NEAR((dialogs[k].Frame - dialogs[k - 1].Frame) * Dt, 1.0f, 2 * Dt);
}

// FadedToBlack: the next WAIT fades in once over 0.5 s and clears it; the entry clears the
// dangerous-fall bit of a player.
TEST_F(CreatureStandStatesTest, WaitFadesInOnceFromBlack) {
    Rig& r = Spawn(Player());
    r.M->FadedToBlack = 1;
    r.M->EventFlagsHigh |= STATE_EVENT_HIGH_DANGEROUS_FALL;
    Steps(3);
    const std::vector<RigEvent> fades = EventsOf("fade");
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_FLOAT_EQ(fades[0].Value, 0.5f);
    EXPECT_EQ(fades[0].Frame, 0);
    EXPECT_EQ(r.M->FadedToBlack, 0);
    EXPECT_EQ(r.M->EventFlagsHigh & STATE_EVENT_HIGH_DANGEROUS_FALL, 0u);
    PST_TOOLS_ChangeState(r.M, WAIT);
    Steps(2);
    EXPECT_EQ(EventsOf("fade").size(), 1u);
}

// The smell search: true in the frame the SEARCH hold reaches 0.2 s; a one-frame release restarts
// the count; two players count apart; no search for a non-player or the kitchen boy, or once the
// chase is won, or in the tutorial level before its mission is won.
TEST_F(CreatureStandStatesTest, TheSmellSearchAnswersAfterTwoTenthsOfHold) {
    for (f32 dt : {1.0f / 60.0f, 1.0f / 50.0f}) {
        Rig& r = Spawn(Player(), Vec3f(0, 0, 0), dt < 0.018f ? "P60" : "P50");
        CreaturesMove_G* c = r.M;
        PCommand_Z held, free;
        held.Button(PAD_SEARCH).Down = 1;
        // The frame the sum of frame times first reaches 0.2.
        s32 expect = 0;
        for (f32 sum = 0.0f; (sum += dt) < 0.2f;) ++expect;
        c->TimeSmellowAction = 0.0f;
        s32 got = -1;
        for (s32 k = 0; k < 30 && got < 0; ++k)
            if (PST_DoesSmelloSearch(c, dt, held)) got = k;
        EXPECT_EQ(got, expect) << dt;
        // A one-frame release restarts the count.
        c->TimeSmellowAction = 0.0f;
        for (s32 k = 0; k < expect; ++k) EXPECT_FALSE(PST_DoesSmelloSearch(c, dt, held));
        EXPECT_FALSE(PST_DoesSmelloSearch(c, dt, free));
        EXPECT_EQ(c->TimeSmellowAction, 0.0f);
        for (s32 k = 0; k < expect; ++k) EXPECT_FALSE(PST_DoesSmelloSearch(c, dt, held));
        EXPECT_TRUE(PST_DoesSmelloSearch(c, dt, held));
    }
    // Two players count apart.
    Rig& a = Rigs[0];
    Rig& b = Rigs[1];
    PCommand_Z held, free;
    held.Button(PAD_SEARCH).Down = 1;
    a.M->TimeSmellowAction = b.M->TimeSmellowAction = 0.0f;
    for (s32 k = 0; k < 11; ++k) PST_DoesSmelloSearch(a.M, Dt, held);
    PST_DoesSmelloSearch(b.M, Dt, free);
    EXPECT_FLOAT_EQ(b.M->TimeSmellowAction, 0.0f);
    EXPECT_NEAR(a.M->TimeSmellowAction, 11 * Dt, 1e-5f);
    EXPECT_FALSE(PST_DoesSmelloSearch(b.M, Dt, held));
    EXPECT_TRUE(PST_DoesSmelloSearch(a.M, Dt, held));

    // Who may search.
    static bool chaseWon = false, inTutorial = false, tutorialWon = false;
    gCreatureStateHooks.IsMissionWon = [](const char* level, const char* mission) {
        const std::string l(level), m(mission);
        return (l == "KN" && m == "MISSION_CHASE1" && chaseWon) || (l == "MB" && m == "MISSION_TUTORIAL5" && tutorialWon);
    };
    gCreatureStateHooks.IsCurrentLevel = [](const char* level) { return std::string(level) == "MB" && inTutorial; };
    auto searches = [&](CreaturesMove_G* c) {
        c->TimeSmellowAction = 0.3f;
        return PST_DoesSmelloSearch(c, Dt, held);
    };
    EXPECT_TRUE(searches(a.M));
    chaseWon = true;
    EXPECT_FALSE(searches(a.M));
    chaseWon = false;
    inTutorial = true;
    EXPECT_FALSE(searches(a.M));
    tutorialWon = true;
    EXPECT_TRUE(searches(a.M));
    inTutorial = tutorialWon = false;
    Rig& n = Spawn({}, Vec3f(-3, 0, 0), "NPC");
    EXPECT_FALSE(searches(n.M));
    RigOwnerSettings f = Player();
    f.Fenworth = true;
    Rig& k = Spawn(f, Vec3f(-5, 0, 0), "FEN");
    EXPECT_FALSE(searches(k.M));
}

// SMELLOSEARCH through WAIT: entered in the frame the hold reaches 0.2 s, the sound every frame,
// the display from entry to leaving, the animation by what is carried (layer-1 418 except for a
// HIDE item), back to WAIT or CARRYWAIT on the release.
TEST_F(CreatureStandStatesTest, SmellSearchPlaysItsAnimationByTheCarriedItem) {
    struct Row {
        bool Carry;
        u32 Flags;
        s32 Anim;
        bool Layer;
        MOVE_STATES After;
    };
    const Row rows[] = {
        {false, 0, 417, false, WAIT},
        {true, CARRY_FLAG_HIDE | CARRY_FLAG_BATON, 181, false, CARRYWAIT},
        {true, CARRY_FLAG_BATON, 174, true, CARRYWAIT},
        {true, CARRY_FLAG_FLY | CARRY_FLAG_SMALL, 200, true, CARRYWAIT},
        {true, CARRY_FLAG_SMALL, 207, true, CARRYWAIT},
        {true, CARRY_FLAG_CHILI, 214, true, CARRYWAIT},
        {true, 0x40, 191, true, CARRYWAIT},
    };
    for (const Row& row : rows) {
        Rigs.clear();
        Events().clear();
        RigTrace::FrameNo = 0;
        const std::string object = "S" + std::to_string(row.Anim);
        Rig& r = Spawn(Player(), Vec3f(0, 0, 0), object.c_str());
        if (row.Carry) Carry(r, row.Flags);
        Hold(r, RigPadFrame{{PAD_SEARCH}}, 20);
        Hold(r, RigPadFrame{}, 3);
        s32 expect = 0;
        for (f32 sum = 0.0f; (sum += Dt) < 0.2f;) ++expect;
        Steps(expect + 2);
        PlayAnim_Z* p = r.Owner->GetPlayAnim();
        ASSERT_NE(p, nullptr);
        const Animation_Z* layer = p->GetLayer(1).Anim;
        const Animation_Z* sniff = row.Layer ? AnimsMade[std::make_pair(object, 418)] : nullptr;
        EXPECT_EQ(layer, sniff) << row.Anim;
        Steps(23 - (expect + 2));
        EXPECT_EQ(r.FirstFrameIn(SMELLOSEARCH), expect) << row.Anim;
        const RigFrame& in = r.Frames[static_cast<size_t>(expect)];
        EXPECT_EQ(in.Anim, row.Anim);
        // The sound from the entry frame on, every frame while searching.
        s32 sounds = 0;
        for (const RigEvent& e : EventsOf("sound")) sounds += e.Id == 35;
        EXPECT_EQ(sounds, 20 - expect + 1) << row.Anim;
        EXPECT_EQ(EventsOf("smell").size(), 1u);
        EXPECT_EQ(EventsOf("smellend").size(), 1u);
        ASSERT_EQ(EventsOf("stopsound").size(), 1u);
        EXPECT_EQ(EventsOf("smellend")[0].Frame, 20);
        EXPECT_TRUE(Has(r.StatesBetween(20, 20), row.After)) << row.Anim;
        // (a player holding a hiding object goes under it at once)
        EXPECT_EQ(r.Frames[20].State, (row.Flags & CARRY_FLAG_HIDE) ? CARRYHIDE : row.After) << row.Anim;
        // The leaving call cleared layer 1 (418 ran on it while searching with an item).
        EXPECT_EQ(static_cast<const Animation_Z*>(p->GetLayer(1).Anim), nullptr) << row.Anim;
    }
}

// A hit during the search drops the carried item, then IMPACT.
TEST_F(CreatureStandStatesTest, AHitDuringTheSearchDropsTheItemBeforeImpact) {
    Rig& r = Spawn(Player());
    Carry(r, CARRY_FLAG_BATON);
    Hold(r, RigPadFrame{{PAD_SEARCH}}, 30);
    s32 expect = 0;
    for (f32 sum = 0.0f; (sum += Dt) < 0.2f;) ++expect;
    AnswerPending({"PST_DoesImpactPlayer"}, expect + 2);
    Steps(expect + 4);
    EXPECT_EQ(r.FirstFrameIn(SMELLOSEARCH), expect);
    EXPECT_EQ(r.FirstFrameIn(IMPACT), expect + 2);
    // The order of the frame: the drop (not thrown, not kept, -1), then the leaving call's end of
    // the display.
    std::vector<std::string> order;
    for (const RigEvent& e : Events())
        if (e.Frame == expect + 2 && e.Kind != "ask" && e.Kind != "sound") order.push_back(e.Kind);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "drop");
    EXPECT_EQ(order[1], "smellend");
    const RigEvent drop = EventsOf("drop")[0];
    EXPECT_EQ(drop.Id, 0);
    EXPECT_FLOAT_EQ(drop.Value, -1.0f);
}
