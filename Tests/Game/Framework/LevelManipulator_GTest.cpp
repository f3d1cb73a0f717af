// The level manipulator: difficulty events, the fade watch, the collection check and the end of
// a video.
#include "Game/Framework/LevelManipulator_G.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Tests/Support/ProgramState.h"

namespace {

// Steps a LevelManipulator_G by calling Update with chosen time steps and watches its timers, its
// difficulty values and the lines it queues. The doubles in this file stand for what it observes:
// a movie that can be switched on and off, a menu manager that counts ended videos and a fade that
// counts cancellations. The fixture builds the global managers itself, and a test adds a fade or a
// game with a menu where it needs one. Global state is reset both before and after a test.
struct MovieDouble : Movie_Z {
    bool Playing = false;
    bool IsPlaying() const override { return Playing; }
};

struct MenuDouble : MenuManager_G {
    static BaseObject_Z* New() { return new MenuDouble; }
    s32 Ended = 0;
    void MovieEnded() override { ++Ended; }
};

struct FadeDouble : GlobalInGameDatas_G {
    static BaseObject_Z* New() { return new FadeDouble; }
    s32 Disabled = 0;
    void DisableFade(bool instant) override {
        // Instant requests are counted, and the base version still runs so that the fade state
        // really returns to 0.
        if (instant) ++Disabled;
        GlobalInGameDatas_G::DisableFade(instant);
    }
};

class LevelManipulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        gData.ClassMgr = new ClassManager_Z;
        gData.ManipulatorMgr = new ManipulatorManager_Z;
        gData.Cons = new Console_Z;
        gData.Cons->Init();
        Reg().RegisterClass("LevelManipulator_G", "Manipulator_Z", &LevelManipulator_G::NewObject);
        Reg().RegisterClass("FadeDouble", "Manipulator_Z", &FadeDouble::New);
        Reg().RegisterClass("MenuDouble", "Manipulator_Z", &MenuDouble::New);
        Reg().RegisterClass("LogicAgent_G", "Agent_Z", [] { return static_cast<BaseObject_Z*>(new LogicAgent_G); });
        Reg().RegisterClass("Game_Z", "BaseObject_Z", &Game_Z::NewObject);
        Reg().RegisterClass("World_Z", "BaseObject_Z", &World_Z::NewObject);
        scripts = new ScriptManager_G;
        gData.ScriptMgr = scripts;
        gData.MovieMgr = &movie;
        // The manipulator is created through the registry after the global managers are in place.
        manip = static_cast<LevelManipulator_G*>(Reg().NewObject("LevelManipulator_G").GetPtr());
        ASSERT_NE(manip, nullptr);
    }
    void TearDown() override {
        // The movie is a fixture member and the matrix pool is a local of a finished test, so both
        // pointers are dropped before any object is destroyed.
        gData.MovieMgr = nullptr;
        gData.MatrixBuffer = nullptr;
        gData.ScriptMgr = nullptr;
        // The game manager holds its games, so it has to go before CheckHandles can release them.
        // The class manager has to outlive that check and is deleted later.
        delete gData.GameMgr;
        gData.GameMgr = nullptr;
        Reg().CheckHandles();  // nothing holds anything: every object goes
        delete scripts;
        delete gData.Cons;
        gData.Cons = nullptr;
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
        delete gData.ManipulatorMgr;
        gData.ManipulatorMgr = nullptr;
        ResetProgramState();
    }
    ClassManager_Z& Reg() { return *gData.ClassMgr; }
    // The command lines queued, bottom first.
    std::vector<std::string> Queued() {
        std::vector<std::string> out;
        // This walks up from index 0, but the tests here expect at most one line, so the order
        // does not affect them.
        if (ConsoleInterp_Z* interp = gData.Cons->GetInterp())
            for (s32 i = 0; i < interp->GetNbPushed(); ++i) out.push_back(interp->GetPushed(i).Text);
        return out;
    }
    void ClearQueue() {
        gData.Cons->DeleteInterp();  // the next queued line makes a new, empty one
    }
    FadeDouble* MakeFade() {
        // The script manager's handle is where the manipulator finds the fade, so a test that
        // skips this call runs without one.
        const BaseObject_ZHdl h = Reg().NewObject("FadeDouble");
        *scripts->GetInGameDatas() = GlobalInGameDatas_GHdl(h);
        return static_cast<FadeDouble*>(h.GetPtr());
    }
    // A game on a world, with a logic agent that has a menu manager.
    MenuDouble* MakeGameWithMenu() {
        gData.GameMgr = new GameManager_Z;
        const BaseObject_ZHdl g = Reg().NewObject("Game_Z");
        Game_Z* game = static_cast<Game_Z*>(g.GetPtr());
        // The world is needed because the end of a video clears a flag on it.
        game->World = World_ZHdl(Reg().NewObject("World_Z"));
        gData.GameMgr->Games.Add(Game_ZHdl(g));
        logic = LogicAgent_GHdl(Reg().NewObject("LogicAgent_G"));
        const BaseObject_ZHdl menu = Reg().NewObject("MenuDouble");
        // This completes the path a finished video takes: from the game to its logic agent and
        // from there to the menu manager that is told.
        logic->MenuMgr = MenuManager_GHdl(menu);
        scripts->AddLogicAgent(logic, Game_ZHdl(g));
        return static_cast<MenuDouble*>(menu.GetPtr());
    }

    MovieDouble movie;
    ScriptManager_G* scripts = nullptr;
    LevelManipulator_G* manip = nullptr;
    LogicAgent_GHdl logic;
};

TEST_F(LevelManipulatorTest, InitMakesSixtyFourFreeSlotsInGroupZero) {
    EXPECT_EQ(manip->GetGroup(), 0);
    EXPECT_EQ(manip->GetNbSlots(), 64);
    EXPECT_EQ(manip->GetNbUsedSlots(), 0);
    for (s32 t = 0; t < 4; ++t) EXPECT_EQ(manip->GetDifficultyValue(t), 0.0f);
    // There are four types, 0 to 3. A type on either side of that range reads as 0.
    EXPECT_EQ(manip->GetDifficultyValue(4), 0.0f);
    EXPECT_EQ(manip->GetDifficultyValue(-1), 0.0f);
}

TEST_F(LevelManipulatorTest, AnEventRaisesItsTypeWhileItLivesAndTheValueFallsBackAfter) {
    manip->AddNewDifficultyEvent(2, 33.0f, 180.0f);
    const f32 dt = 0.5f;
    f32 expected = 0.0f;
    f32 t = 0.0f;
    // The steps of 0.5 are exact in floating point, so 360 updates bring the event to exactly 180
    // seconds. It still counts at that moment, and the local value is smoothed in step with the
    // manipulator's.
    for (; t + dt <= 180.0f; t += dt) {
        manip->Update(dt);
        FastSmooth(expected, 33.0f, 1.01f, dt, expected);
    }
    EXPECT_FLOAT_EQ(manip->GetDifficultyValue(2), expected);
    EXPECT_GT(manip->GetDifficultyValue(2), 30.0f);
    EXPECT_EQ(manip->GetDifficultyValue(1), 0.0f);
    EXPECT_EQ(manip->GetNbUsedSlots(), 1);
    // An elapsed time of 180.5 is past the duration. The value does not drop at once: it eases
    // towards 0 with the same smoothing that raised it.
    manip->Update(dt);  // past the duration: the slot is freed and the target is 0
    FastSmooth(expected, 0.0f, 1.01f, dt, expected);
    EXPECT_EQ(manip->GetNbUsedSlots(), 0);
    EXPECT_FLOAT_EQ(manip->GetDifficultyValue(2), expected);
    for (s32 i = 0; i < 2000; ++i) manip->Update(dt);
    EXPECT_LT(manip->GetDifficultyValue(2), 1.0f);

    // Paused, nothing ages.
    manip->AddNewDifficultyEvent(0, 5.0f, 1.0f);
    scripts->Paused = true;
    // Ten updates make 5 seconds, well over the event's one second, yet neither its age nor its
    // value moves.
    for (s32 i = 0; i < 10; ++i) manip->Update(dt);
    EXPECT_EQ(manip->GetDifficultyValue(0), 0.0f);
    EXPECT_EQ(manip->GetSlot(0).Elapsed, 0.0f);
}

TEST_F(LevelManipulatorTest, ASixtyFifthEventGrowsTheSlotsByOneAndLosesNothing) {
    // The 65th event finds all 64 slots taken. The array grows to 65 and the earlier entries keep
    // their places and values.
    for (s32 i = 0; i < 65; ++i) manip->AddNewDifficultyEvent(i % 4, static_cast<f32>(i), 100.0f);
    EXPECT_EQ(manip->GetNbSlots(), 65);
    EXPECT_EQ(manip->GetNbUsedSlots(), 65);
    for (s32 i = 0; i < 65; ++i) EXPECT_EQ(manip->GetSlot(i).Value, static_cast<f32>(i));
    manip->Remove();
    EXPECT_EQ(manip->GetNbUsedSlots(), 0);
    // Remove frees the slots but keeps the grown array, and the next event takes the first free
    // slot, 0.
    EXPECT_EQ(manip->GetNbSlots(), 65);
    manip->AddNewDifficultyEvent(1, 9.0f, 1.0f);
    EXPECT_TRUE(manip->IsSlotUsed(0));
    EXPECT_EQ(manip->GetSlot(0).Type, 1);
}

TEST_F(LevelManipulatorTest, AFadeHeldOverTwentySecondsIsCancelledOnlyOutsideVideosAndErrors) {
    FadeDouble* fade = MakeFade();
    fade->FadeState = 1;
    // Twenty seconds exactly is not enough, since the limit must be exceeded; the extra half
    // second makes 20.5 and cancels the fade.
    for (s32 i = 0; i < 20; ++i) manip->Update(1.0f);
    EXPECT_EQ(fade->Disabled, 0);
    manip->Update(0.5f);
    EXPECT_EQ(fade->Disabled, 1);
    EXPECT_EQ(fade->GetFadeState(), 0);

    // A video or an error screen restarts the timer.
    fade->FadeState = 1;
    // Three runs of 15 seconds add up to 45, but the video and then the error set the timer back
    // to 0 in between, so no run passes 20 and the count stays at 1.
    for (s32 i = 0; i < 15; ++i) manip->Update(1.0f);
    movie.Playing = true;
    manip->Update(1.0f);
    EXPECT_EQ(manip->FadeTimer, 0.0f);
    movie.Playing = false;
    for (s32 i = 0; i < 15; ++i) manip->Update(1.0f);
    PermanentDrawCurError = 3;
    manip->Update(1.0f);
    EXPECT_EQ(manip->FadeTimer, 0.0f);
    // The error code is a global, so it is cleared to let the timer run again.
    PermanentDrawCurError = 0;
    for (s32 i = 0; i < 15; ++i) manip->Update(1.0f);
    EXPECT_EQ(fade->Disabled, 1);
    // The timer runs also while the game is paused.
    scripts->Paused = true;
    // The 15 seconds already counted plus 6 paused ones make 21, which passes the limit.
    for (s32 i = 0; i < 6; ++i) manip->Update(1.0f);
    EXPECT_EQ(fade->Disabled, 2);
}

TEST_F(LevelManipulatorTest, CheckHandlesIsQueuedOncePerThirtySecondsWhenMatricesRunLow) {
    Mat4x4Buffer_Z pool;
    gData.MatrixBuffer = &pool;
    CacheState_Z state;
    pool.GetState(state);
    // The test needs a pool that starts with at least 1500 free matrices, so that the low state
    // comes from its own allocations.
    ASSERT_GE(state.Total - state.Used, 1500);
    for (s32 i = 0; i < 31; ++i) manip->Update(1.0f);
    EXPECT_TRUE(Queued().empty());  // plenty of free matrices
    // This leaves 1499 free matrices, one below 1500. With 2000 free at the start, 501 would be
    // taken.
    const s32 take = state.Total - state.Used - 1499;
    for (s32 i = 0; i < take; ++i) pool.GetAMatrix();
    // The timer is already past 30 seconds from the loop above, so one short step is enough once
    // matrices are low.
    manip->Update(0.1f);
    EXPECT_EQ(Queued(), std::vector<std::string>{"CheckHandles"});
    // The timer restarted: nothing for the next 30 s, and never while the queue holds a line.
    for (s32 i = 0; i < 29; ++i) manip->Update(1.0f);
    // This brings the time since the last line to 30.5 seconds, so the line still waiting in the
    // queue is what holds back a second one.
    manip->Update(1.5f);
    EXPECT_EQ(Queued().size(), 1u);
    ClearQueue();
    // The blocked step did not restart the timer, so the line comes at the next update after the
    // queue is emptied.
    manip->Update(0.1f);
    EXPECT_EQ(Queued(), std::vector<std::string>{"CheckHandles"});
    // Paused play does not count.
    ClearQueue();
    scripts->Paused = true;
    for (s32 i = 0; i < 40; ++i) manip->Update(1.0f);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(LevelManipulatorTest, TheEndOfAVideoTellsTheMenusAndClearsTheWorldFlag) {
    MenuDouble* menu = MakeGameWithMenu();
    World_Z* world = gData.GameMgr->GetGame(0)->World;
    // Flags 3 has bits 0 and 1 set. The end of the video clears bit 0 and leaves bit 1, which
    // gives 2.
    world->WorldFlags = 3;
    movie.Playing = true;
    manip->Update(0.1f);
    EXPECT_EQ(manip->VideoPlaying, 1);
    EXPECT_EQ(menu->Ended, 0);
    movie.Playing = false;
    // The end is noticed by comparing the movie with the VideoPlaying value kept from the previous
    // update, so the menus are told once per video.
    manip->Update(0.1f);
    EXPECT_EQ(manip->VideoPlaying, 0);
    EXPECT_EQ(menu->Ended, 1);
    EXPECT_EQ(world->WorldFlags, 2u);
    EXPECT_TRUE(Queued().empty());  // no fast play

    // With fast play on, the end of a video also queues the stf line.
    scripts->FastPlay = 1;
    manip->ResumeAfterVideo = 1;
    movie.Playing = true;
    manip->Update(0.1f);
    // The resume request must survive while the video plays; it is used up at the end, when it
    // turns into the unpause request.
    EXPECT_EQ(manip->ResumeAfterVideo, 1);
    EXPECT_FALSE(gData.UnpauseRequested);
    movie.Playing = false;
    manip->Update(0.1f);
    EXPECT_EQ(Queued(), std::vector<std::string>{"stf 1.5"});
    EXPECT_EQ(menu->Ended, 2);
    EXPECT_EQ(manip->ResumeAfterVideo, 0);
    EXPECT_TRUE(gData.UnpauseRequested);
    // The logic agent is deleted explicitly before the game it was registered for is released.
    Reg().DeleteHandle(logic);
    // This handle does not keep the game alive. It is taken while the game still exists, so that
    // its validity can be tested afterwards.
    const Game_ZHdl game = gData.GameMgr->Games[0];
    // The game manager holds the game: it goes once the manager lets it go.
    delete gData.GameMgr;
    // The pointer is cleared because TearDown deletes it again, and deleting null does nothing.
    gData.GameMgr = nullptr;
    Reg().CheckHandles();
    EXPECT_FALSE(game.IsValid());
}

}  // namespace
