// The dispatcher over the rig's call log, the state requests from outside, and the interned
// state-function tables.
#include <gtest/gtest.h>

#include "Tests/Support/CreatureFixture.h"

using Dispatch = CreatureTest;

namespace {
// Builds the log entry expected for an entry call. Of the two flags the first marks a leaving call
// and the second an entry call; a normal call has both false. The time is 0 because the count
// starts again before the new state is first called.
StateCall Enter(s32 s, s32 prev) { return {s, false, true, 0.0f, prev}; }
// Unlike an entry call, a leaving call still carries the full time spent in the state, so the time
// is a parameter here.
StateCall Leave(s32 s, f32 t, s32 prev) { return {s, true, false, t, prev}; }
}  // namespace

// A new mover has CurrentState INIT but RunningState INVALIDSTATE. The first frame therefore sees
// a difference and runs a complete switch. The frame's time is added after the calls: the entry is
// logged with 0 and TimeInState ends at Dt.
TEST_F(Dispatch, TheFirstFrameLeavesInvalidAndEntersInit) {
    Creatures_G* a = NewCreature("Creatures_G", true);
    CreaturesMove_G* m = MoveOf(a);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->CurrentState, INIT);
    Frame(m);
    const std::vector<StateCall> want = {Leave(INVALIDSTATE, 0.0f, INVALIDSTATE), Enter(INIT, INVALIDSTATE)};
    EXPECT_EQ(StateRig::Log, want);
    EXPECT_FLOAT_EQ(m->TimeInState, Dt);
}

TEST_F(Dispatch, AStateKeptIsContinuedWithoutCalls) {
    CreaturesMove_G* m = MoveOf(NewCreature("Creatures_G", true));
    Frame(m);
    // Drops the entries of the first frame's switch, so that the indices below count from the
    // first continued frame.
    StateRig::Log.clear();
    // Requesting itself without resetting RunningState is no switch.
    StateRig::Scripts[INIT].OnNormal = INIT;
    // Each frame makes one normal call, logged with the time before that frame is added: Dt in the
    // first, 2 * Dt in the second.
    Frames(m, 2);
    ASSERT_EQ(StateRig::Log.size(), 2u);
    EXPECT_FALSE(StateRig::Log[0].FirstFrame);
    EXPECT_FLOAT_EQ(StateRig::Log[0].TimeInState, Dt);
    EXPECT_FLOAT_EQ(StateRig::Log[1].TimeInState, 2 * Dt);
}

// A restart sets RunningState back to INVALIDSTATE while the state runs. The dispatcher then
// leaves INVALIDSTATE instead of INIT, so INIT gets no leaving call, and the new entry sees
// INVALIDSTATE as its previous state.
TEST_F(Dispatch, TheRestartIdiomEntersTheStateAfresh) {
    CreaturesMove_G* m = MoveOf(NewCreature("Creatures_G", true));
    Frames(m, 2);
    StateRig::Log.clear();
    // Times = 1 limits the script to one restart.
    StateRig::Scripts[INIT] = {.Restart = true, .Times = 1};
    Frame(m);
    const std::vector<StateCall> want = {{INIT, false, false, 2 * Dt, INVALIDSTATE},
                                         Leave(INVALIDSTATE, 2 * Dt, INVALIDSTATE), Enter(INIT, INVALIDSTATE)};
    EXPECT_EQ(StateRig::Log, want);
    EXPECT_EQ(m->PreviousState, INVALIDSTATE);
    EXPECT_FLOAT_EQ(m->TimeInState, Dt);
}

// Each case starts from a running WALK and lets one frame follow the requests. Entered lists the
// states entered in that frame, in order; Current and Previous are the fields at its end.
TEST_F(Dispatch, ChainsFromNormalLeavingAndEntryCalls) {
    struct Case {
        const char* Name;
        std::map<s32, StateRig::Script> Scripts;
        std::vector<s32> Entered;
        s32 Current, Previous;
    };
    const Case cases[] = {
        // WALK runs, RUN requested, RUN's entry asks for JUMP: WALK left, RUN entered and left, JUMP entered.
        {"entry chain", {{WALK, {.OnNormal = RUN}}, {RUN, {.OnEntry = JUMP}}}, {RUN, JUMP}, JUMP, RUN},
        // A leaving call that requests another state: that one is entered.
        {"leaving call", {{WALK, {.OnNormal = RUN, .OnLeaving = DASH}}}, {DASH}, DASH, WALK},
        // A state outside the table is replaced by INVALIDSTATE and never called.
        {"outside", {{WALK, {.OnNormal = 500}}}, {INVALIDSTATE}, INVALIDSTATE, WALK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        StateRig::Reset();
        CreaturesMove_G* m = MoveOf(NewCreature("Creatures_G", true));
        Frame(m);
        // WALK is entered in a frame of its own before the scripts are installed, so the tested
        // frame begins with WALK's normal call.
        m->SetCurrentState(WALK);
        Frame(m);
        StateRig::Log.clear();
        StateRig::Scripts = c.Scripts;
        Frame(m);
        EXPECT_EQ(StateRig::Entered(), c.Entered);
        EXPECT_EQ(m->CurrentState, c.Current);
        EXPECT_EQ(m->RunningState, c.Current);
        EXPECT_EQ(m->PreviousState, c.Previous);
        // Checks the leaving and normal calls too, which the list of entered states leaves out: a
        // request for 500 must never reach the function table.
        for (const StateCall& call : StateRig::Log) EXPECT_TRUE(IsStateInTable(call.State));
    }
}

// The dispatcher stops after nine passes, which keeps an endless chain of requests from hanging
// the frame. The normal call of 10 is the first pass and the entries of 11 to 18 are the other
// eight. The request for 19 stays in CurrentState while RunningState is 18.
TEST_F(Dispatch, NinePassesAFrameTheRestTheNext) {
    CreaturesMove_G* m = MoveOf(NewCreature("Creatures_G", true));
    Frame(m);
    m->SetCurrentState(static_cast<MOVE_STATES>(10));
    Frame(m);
    StateRig::Log.clear();
    // State 10 asks for 11 on a normal call; each state entered asks for the next one.
    StateRig::Scripts[10].OnNormal = 11;
    for (s32 s = 11; s < 40; ++s) StateRig::Scripts[s].OnEntry = s + 1;
    Frame(m);
    std::vector<s32> first;
    for (s32 s = 11; s <= 18; ++s) first.push_back(s);
    EXPECT_EQ(StateRig::Entered(), first);
    EXPECT_EQ(m->RunningState, 18);
    EXPECT_EQ(m->CurrentState, 19);
    StateRig::Log.clear();
    // Takes the requests away, so that 19 is entered and the chain ends there.
    for (s32 s = 19; s < 40; ++s) StateRig::Scripts[s].OnEntry = -1;
    Frame(m);
    EXPECT_EQ(StateRig::Entered(), std::vector<s32>{19});
    // The pending switch is finished first: 18 is left with the Dt of its single frame, and 17 is
    // still its previous state.
    EXPECT_EQ(StateRig::Log.front(), Leave(18, Dt, 17));
}

TEST_F(Dispatch, OutsideRequestsAndForcedStates) {
    CreaturesMove_G* m = MoveOf(NewCreature("Creatures_G", true));
    Frame(m);
    // These six states refuse a request made through SetExtCurrentState. The test writes
    // CurrentState directly to get into them without passing that guard.
    for (MOVE_STATES s : {TELEPORTFALL, SEENBYHUMAN, DROWN, CHECKPOINT, DEATHBLUR, DEATHEND}) {
        m->CurrentState = s;
        m->SetExtCurrentState(WAIT);
        EXPECT_EQ(m->CurrentState, s) << StateName(s);
    }
    m->CurrentState = WALK;
    m->SetExtCurrentState(WAIT);
    EXPECT_EQ(m->CurrentState, WAIT);

    // Forcing the current state re-enters it next frame with PreviousState INVALIDSTATE.
    m->CurrentState = m->RunningState = WALK;
    // Any non-null pointer serves here; the check is that forcing a state clears it.
    m->CurrentRope = m;
    m->RopeWork[0] = 5.0f;
    m->RopeWork[3] = 5.0f;
    m->PointJumpTime = 3.0f;
    bool dropped = false;
    static bool* s_dropped;
    // The hook's lambda captures nothing, so it reaches the local flag through a static pointer.
    s_dropped = &dropped;
    gCreatureHooks.IsCarrying = [](CreaturesMove_G*) { return true; };
    gCreatureHooks.StopCarry = [](CreaturesMove_G*, bool thrown, bool, f32 v) { *s_dropped = thrown && v == -1.0f; };
    // RunningState must become INVALIDSTATE here. With both fields at WALK the dispatcher would
    // see no difference and simply continue the state.
    m->ForceCurrentState(WALK);
    EXPECT_TRUE(dropped);
    EXPECT_EQ(m->RunningState, INVALIDSTATE);
    EXPECT_EQ(m->CurrentRope, nullptr);
    EXPECT_EQ(m->RopeWork[0], 1.0f);
    EXPECT_EQ(m->RopeWork[3], -1.0f);
    EXPECT_EQ(m->PointJumpTime, -1.0f);
    StateRig::Log.clear();
    Frame(m);
    EXPECT_EQ(StateRig::Entered(), std::vector<s32>{WALK});
    EXPECT_EQ(m->PreviousState, INVALIDSTATE);
}

// Movers with the same set of state functions point to one counted table. The rigged creature has
// other functions and so gets a second one. A table lives until its last user is deleted,
// whichever mover came first.
TEST_F(Dispatch, EqualFunctionSetsShareOneTableInAnyOrder) {
    EXPECT_EQ(CreaturesMove_G::GetSharedStateTableCount(), 0);
    Creatures_G* a = NewCreature("Creatures_G");
    Creatures_G* b = NewCreature("Creatures_G");
    Creatures_G* r = NewCreature("Creatures_G", true);
    EXPECT_EQ(CreaturesMove_G::GetSharedStateTableCount(), 2);
    EXPECT_EQ(MoveOf(a)->StateFuncs, MoveOf(b)->StateFuncs);
    EXPECT_EQ(MoveOf(a)->GetStateTableUsers(), 2);
    EXPECT_EQ(MoveOf(r)->GetStateTableUsers(), 1);
    // Taken from b, which outlives a, so the count can still be read after a is gone.
    const StateFuncSharedTab* shared = MoveOf(b)->StateFuncs;
    gData.ClassMgr->DeleteHandle(MoveOf(a)->GetHandle());
    EXPECT_EQ(shared->Count, 1);
    gData.ClassMgr->DeleteHandle(MoveOf(r)->GetHandle());
    EXPECT_EQ(CreaturesMove_G::GetSharedStateTableCount(), 1);
    gData.ClassMgr->DeleteHandle(MoveOf(b)->GetHandle());
    EXPECT_EQ(CreaturesMove_G::GetSharedStateTableCount(), 0);
}
