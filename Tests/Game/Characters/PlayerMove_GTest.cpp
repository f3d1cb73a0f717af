// The player's mover: the pad from the real input action map (sticks made relative to the camera,
// the seventeen buttons, the command stack first, frozen and padless cases), the input lock and
// the pad's menus, the frame's order and countdowns, hazards and impact volumes, the detection
// gauge and danger, CanBeSeen, repulsion and wrath, the collectables and the debug teleport.
#include "Game/Characters/PlayerMove_G.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Render/Renderer_Z.h"
#include "Tests/Support/AssertCapture.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/InputAction_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/World/ColSphereResult_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/States/CreatureStateHooks_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Services/MenuParams.h"
#include "Game/Missions/FXVolumeAgent_G.h"
#include "Game/Missions/ImpactVolumeAgent_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Tests/Support/CreatureFixture.h"

namespace {

// Drives a real player mover call by call and checks the commands, events, timers and states it
// leaves behind. The fixture builds a hero on pad 0, a viewport with a camera and the game's
// action map over this one-device input; tests write values straight into the actions and then ask
// for a command. Services outside the mover are hooks that take their answers from a MoveLog and
// record their calls in it. The hooks reach the log and the map through globals, so those are set
// before the hooks are used and cleared after the hooks are reset.
struct MovePads : InputPlatForm_Z {
    explicit MovePads(s32 n) { m_Devices.SetSize(n, false); }
};

// Holds both directions of the hooks: answers a test sets beforehand, and calls recorded for it to
// check afterwards. The defaults describe a quiet game with no cheat, no removed pad and no
// teleport request.
struct MoveLog {
    std::vector<s32> Menus;
    // The fourth word of each menu's parameters, parallel to Menus. A menu opened without
    // parameters records -100, which cannot be confused with the -1 or the player numbers the
    // tests expect.
    std::vector<s32> LastWords;
    std::vector<std::string> Steps;
    bool Forbidden = false;
    s32 Launcher = 0;
    f32 Progress = 0.0f;
    bool PadRemoved = false;
    bool Player1Removed = false;
    // One bit per cheat number: 1u << n switches cheat n on.
    u32 Cheats = 0;
    f32 Difficulty = 0.0f;
    bool TeleportOn = false;
    // A negative index together with a null or empty name means that no teleport is requested.
    s32 DummyIndex = -1;
    const char* DummyName = nullptr;
    Node_Z* Dummies = nullptr;
    PlayerCarried_G Carried;
    s32 Drops = 0;
    Agent_Z* Logic = nullptr;
};
// The hook lambdas capture nothing, so they find the running test's log through this pointer.
MoveLog* gLog = nullptr;
HVBGameMgr_G* gMap = nullptr;

// Most of these hooks use gLog without checking it, so it must point to a log for as long as they
// are installed.
void InstallMoveHooks() {
    // Without a map the context is -1, which SetUp would refuse, so gMap is set before the hero
    // asks for its context.
    gPlayerHooks.GetGameplayContext = [] { return gMap ? gMap->ActionContext : -1; };
    gPlayerHooks.GetLogicAgent = [](Player_G*) { return gLog->Logic; };
    gPlayerHooks.PauseGame = [](Agent_Z*, s32, s32 menu, MenuParams* p) {
        gLog->Menus.push_back(menu);
        gLog->LastWords.push_back(p ? p->Words[3] : -100);
    };
    PlayerMoveHooks_G& h = gPlayerMoveHooks;
    h.InputForbidden = [] { return gLog->Forbidden; };
    h.Launcher = [] { return gLog->Launcher; };
    h.LogicAdvancement = [] { return gLog->Progress; };
    h.OnePadRemoved = [] { return gLog->PadRemoved; };
    // Only player 1 can be reported as having lost the pad; the other numbers answer false even
    // while PadRemoved is set.
    h.PlayerPadRemoved = [](s32 k) { return k == 1 && gLog->Player1Removed; };
    h.IsCheatOn = [](s32 cheat) { return (gLog->Cheats & (1u << cheat)) != 0; };
    h.Difficulty = [](s32) { return gLog->Difficulty; };
    // The step is recorded even when the switch is off, so the frame test can see where the
    // teleport comes without one taking place.
    h.TeleportSwitchOn = [] {
        gLog->Steps.push_back("teleport");
        return gLog->TeleportOn;
    };
    // Index and name are written even when the answer is false. An index of 0 or more is enough by
    // itself; otherwise the name must not be empty.
    h.DummyRequest = [](s32& index, const char*& name) {
        index = gLog->DummyIndex;
        name = gLog->DummyName;
        return index >= 0 || (name && name[0]);
    };
    // Both halves are cleared; a name left behind would count as a new request.
    h.ClearDummyRequest = [] {
        gLog->DummyIndex = -1;
        gLog->DummyName = nullptr;
    };
    // The name is ignored: whatever node the test put in Dummies is returned, null by default.
    h.RetrieveNode = [](const char*) { return gLog->Dummies; };
    h.GetCarried = [](Creatures_G*) { return gLog->Carried; };
    h.StopCarry = [](Creatures_G*) { ++gLog->Drops; };
    h.SightPageNeedToBeDrawn = [] { gLog->Steps.push_back("sight"); };
    // The result is the number of positions written to the array; 0 means that no gang member
    // pushes. The decay test puts in a version that writes one.
    h.GangRepulsers = [](Vec3f*, s32) {
        gLog->Steps.push_back("repulse");
        return 0;
    };
    h.PlayParticleOriented = [](const char*, Node_Z*, const Quat&) { gLog->Steps.push_back("fx"); };
}

// A player that is the hero.
struct KavoRig : Player_G {
    static BaseObject_Z* New() { return new KavoRig; }
    // The wrath test compares this rig with the plain Player_G, so that the hero's answer is what
    // separates the two.
    bool HasKavo() override { return true; }
};

// Runs the real animation start first and then records it, so a test can count how often the
// volume struck.
struct LogImpactVolume : ImpactVolumeAgent_G {
    void StartAnimations() override {
        ImpactVolumeAgent_G::StartAnimations();
        if (gLog) gLog->Steps.push_back("impact");
    }
};
// A collectable whose two conditions are plain switches. GotoPlayer does not call the base, so the
// object stays where it is and the call is just counted.
struct LogCollect : IT_COLLECT_G {
    bool CollectFarFormCamera() override { return Far; }
    bool CanTakeThisCollect(Player_G*, bool) override { return CanTake; }
    void GotoPlayer(Player_G* p) override {
        GoingTo = p;
        ++GotoPlayerCalls;
        if (gLog) gLog->Steps.push_back("collect");
    }
    void Place(Node_Z* n) {
        Node_ZHdl h(n->GetHandle());
        UseNode(h);
    }
    bool Far = false, CanTake = true;
    Player_G* GoingTo = nullptr;
    s32 GotoPlayerCalls = 0;
};

}  // namespace

// The fixture owns Input, Map and Rdr and deletes them itself. The hero, its mover and the camera
// node come from the creature fixture and are not deleted here.
class PlayerMoveTest : public CreatureTest {
protected:
    // The order matters: log and map before the hooks that read them, camera and hooks before the
    // hero, and pad and context before the mover looks up its actions.
    void SetUp() override {
        CreatureTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("GuardAgent_G", "Agent_Z", GuardAgent_G::NewObject);
        c.RegisterClass("FXVolumeAgent_G", "Agent_Z", FXVolumeAgent_G::NewObject);
        c.RegisterClass("UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject);
        c.RegisterClass("KavoRig", "Player_G", KavoRig::New);
        gLog = &Log;
        gPlayerMoveHooks = PlayerMoveHooks_G{};
        // The countdown is static and would otherwise carry over from a previous test, holding
        // back the first teleport here.
        PlayerMove_G::TeleportCountdown = 0.0f;
        Input = new MovePads(1);
        gData.InputMgr = Input;
        Map = new HVBGameMgr_G;
        Map->InitInputs(Input);
        gMap = Map;
        InstallMoveHooks();
        gData.MainRdr = Rdr = new Renderer_Z;
        Rdr->InitViewport(1);
        CamNode = CreatureNode("CAMERA", false);
        // The sticks are turned by the camera of this viewport, so Look() works by rotating this
        // node.
        Rdr->Viewports[0].SetCamera(H(CamNode));
        Hero = NewCreature<Player_G>("Player_G");
        ASSERT_NE(Hero, nullptr);
        Hero->SetPlayerPad(0);
        Hero->SetActionContext();
        // Action() looks actions up in this context, so a negative one must stop the setup here.
        ASSERT_GE(Hero->GetActionContext(), 0);
        Move = dynamic_cast<PlayerMove_G*>(Hero->GetObjectMove().GetPtr());
        ASSERT_NE(Move, nullptr);
        Move->LookUpActions();
        Game->Objects = ObjectsGame_ZHdl(gData.ClassMgr->NewObject(Name_Z("ObjectsGame_Z")));
        Game->Objects->FirstVp = 0;
        Logic.EnableKindFlag(0x20);
        Log.Logic = &Logic;
        // The parameters are global and SetParam overwrites them, so the whole array is saved and
        // TearDown writes it back.
        for (s32 i = 0; i < PARAMETER_COUNT; ++i) SavedParams.push_back(ParameterValues[i]);
    }
    void TearDown() override {
        for (s32 i = 0; i < PARAMETER_COUNT; ++i) ParameterValues[i] = SavedParams[static_cast<size_t>(i)];
        // The hooks go back to their defaults before the base teardown, so that nothing it
        // destroys can write to the log or ask the map.
        gPlayerMoveHooks = PlayerMoveHooks_G{};
        gPlayerHooks = PlayerHooks_G{};
        CreatureTest::TearDown();
        gData.MainRdr = nullptr;
        // The renderer, map and input outlive the base teardown, and each global pointer is
        // cleared before its object is deleted.
        delete Rdr;
        gMap = nullptr;
        delete Map;
        gData.InputMgr = nullptr;
        delete Input;
        gLog = nullptr;
        Player_G::FreeInstances();
        Friends_G::FreeInstances();
        ImpactVolumeAgent_G::FreeInstances();
        // The list is static and the frame test leaves a local collectable in it; emptying it
        // keeps that pointer from reaching the next test.
        IT_COLLECT_G::STC_Instances().Flush();
    }
    // Returns the live action in the hero's current context, so a value written here is what the
    // next command reads. The row must have an action; ClearActions skips those without one.
    InputAction_Z& Action(s32 row) {
        return *gData.InputMgr->GetInputAction(Hero->GetActionContext(), u32(Map->ActionHandle[row]));
    }
    // The camera looks along dir.
    void Look(const Vec3f& dir) {
        // The camera looks along its own +z, so this is the turn that brings +z onto dir. Changed
        // and Update then refresh the node before it is read.
        CamNode->SetRotation(Quat(Vec3f(0, 0, 1), dir));
        CamNode->Changed();
        CamNode->Update();
    }
    // n counts from the hero's own parameter base, and the modulo keeps the sum inside the array.
    void SetParam(s32 n, f32 v) { ParameterValues[(Hero->ParamBase + n) % PARAMETER_COUNT] = v; }
    void ClearActions() {
        for (s32 row = 0; row < INPUTDEF_NB_ROWS; ++row)
            if (CInputDef_G::GetRowActionId(row) >= 0) {
                InputAction_Z& a = Action(row);
                a.Output = 0.0f;
                a.Pressed = a.JustPressed = false;
            }
    }
    Node_Z* NodeAt(const char* name, const Vec3f& p) { return CreatureNode(name, false, p); }
    // The guard gets a node at p, since the gauge works with the watcher's distance. It is not
    // registered with the game, so a test announces it itself through OnSightGuard or
    // OnDangerGuard.
    GuardAgent_G* NewGuard(const Vec3f& p) {
        auto* g = static_cast<GuardAgent_G*>(gData.ClassMgr->NewObject(Name_Z("GuardAgent_G"), Name_Z("GUARD")).GetPtr());
        Node_ZHdl n = H(NodeAt("GUARD", p));
        g->UseNode(n);
        return g;
    }
    static GuardAgent_GHdl Hdl(GuardAgent_G* g) { return GuardAgent_GHdl(g->GetHandle()); }
    FXVolumeAgent_G* NewFx() {
        return static_cast<FXVolumeAgent_G*>(gData.ClassMgr->NewObject(Name_Z("FXVolumeAgent_G"), Name_Z("FX")).GetPtr());
    }

    // A member and not a local, so it is still alive while the base teardown runs.
    MoveLog Log;
    Player_G Logic;
    MovePads* Input = nullptr;
    HVBGameMgr_G* Map = nullptr;
    Renderer_Z* Rdr = nullptr;
    Node_Z* CamNode = nullptr;
    Player_G* Hero = nullptr;
    PlayerMove_G* Move = nullptr;
    std::vector<f32> SavedParams;
};

TEST_F(PlayerMoveTest, TheSticksFollowTheScreen) {
    // Stick is (right - left, up - down), shortened to length 1 when longer; Move is the same
    // vector turned by the camera's heading. Right 1 and down 0.5 give (1, -0.5) of length 1.118,
    // hence (0.894, -0.447), while up 0.5 is left at 0.5. With the camera along -x, the screen's
    // left is -z.
    struct Row {
        Vec3f Camera;
        f32 Left, Right, Up, Down;
        Vec3f Stick, Move;
    } const rows[] = {
        {{1, 0, 0}, 0, 0, 0.6f, 0, {0, 0, 0.6f}, {0.6f, 0, 0}},
        {{0, 0, 1}, 0, 1, 0, 0.5f, {0.894427f, 0, -0.447214f}, {0.894427f, 0, -0.447214f}},
        {{0, 0, 1}, 0, 1, 1, 0, {0.707107f, 0, 0.707107f}, {0.707107f, 0, 0.707107f}},
        {{0, 0, 1}, 0, 0, 0.5f, 0, {0, 0, 0.5f}, {0, 0, 0.5f}},
        {{-1, 0, 0}, 1, 0, 0, 0, {-1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, 0, 0, 1, 0, {0, 0, 1}, {0, 0, 0}},  // looking straight down: no direction
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.Camera.x << "," << r.Camera.y << "," << r.Camera.z);
        Look(r.Camera);
        ClearActions();
        Action(INPUTDEF_LEFT_ACTION).Output = r.Left;
        Action(INPUTDEF_RIGHT_ACTION).Output = r.Right;
        Action(INPUTDEF_UP_ACTION).Output = r.Up;
        Action(INPUTDEF_DOWN_ACTION).Output = r.Down;
        const PCommand_Z c = Move->GetPlayerCommand(Dt);
        EXPECT_NEAR(c.Stick.x, r.Stick.x, 1e-4f);
        EXPECT_EQ(c.Stick.y, 0.0f);
        EXPECT_NEAR(c.Stick.z, r.Stick.z, 1e-4f);
        EXPECT_NEAR(c.Move.x, r.Move.x, 1e-4f);
        EXPECT_NEAR(c.Move.y, 0.0f, 1e-6f);
        EXPECT_NEAR(c.Move.z, r.Move.z, 1e-4f);
    }
    // The camera stick, from its own four actions.
    ClearActions();
    // Left and up at full give (-1, 1), shortened by 1.414 to (-0.707, 0.707).
    Action(INPUTDEF_CAMERA_LEFT_ACTION).Output = 1.0f;
    Action(INPUTDEF_CAMERA_UP_ACTION).Output = 1.0f;
    const PCommand_Z c = Move->GetPlayerCommand(Dt);
    EXPECT_NEAR(c.CamStick.x, -0.707107f, 1e-4f);
    EXPECT_NEAR(c.CamStick.z, 0.707107f, 1e-4f);
}

TEST_F(PlayerMoveTest, ButtonsFollowTheirActions) {
    // The place in this array is the button's index in the command: Button(0) is the fight row and
    // Button(1) the jump row, which later tests rely on.
    const s32 rows[PAD_BUTTON_COUNT] = {INPUTDEF_FIGHT,         INPUTDEF_JUMP,        INPUTDEF_CONTEXT,
                                        INPUTDEF_DASH,          INPUTDEF_HUD,         INPUTDEF_SEARCH,
                                        INPUTDEF_CONTEXT_AGRIP, INPUTDEF_CONTEXT_USE, INPUTDEF_CONTEXT_UNUSE,
                                        INPUTDEF_MINIGAME_0,    INPUTDEF_MINIGAME_0 + 1, INPUTDEF_MINIGAME_0 + 2,
                                        INPUTDEF_MINIGAME_0 + 3, INPUTDEF_MINIGAME_0 + 4, INPUTDEF_MINIGAME_0 + 5,
                                        INPUTDEF_MINIGAME_0 + 6, INPUTDEF_MINIGAME_7};
    for (s32 b = 0; b < PAD_BUTTON_COUNT; ++b) {
        SCOPED_TRACE(b);
        ClearActions();
        Action(rows[b]).Pressed = true;
        const PCommand_Z c = Move->GetPlayerCommand(Dt);
        // All the buttons are checked for each press, so two buttons sharing one action, or two
        // rows swapped, fail as well.
        for (s32 i = 0; i < PAD_BUTTON_COUNT; ++i) EXPECT_EQ(c.Button(i).Down, i == b ? 1 : 0) << i;
    }
}

// The states' remote gestures (the caught hero's shakes, the punch's swing) and stick actions are
// read from the same action map as the pad, on the player's live context; the first mover made
// while the service is empty installs it.
TEST_F(PlayerMoveTest, TheStatesReadTheRemoteThroughTheActionMap) {
    ClearActions();
    Action(INPUTDEF_WII_RACC_X).Output = -0.9f;
    Action(INPUTDEF_RIGHT_ACTION).Output = 1.0f;
    EXPECT_FLOAT_EQ(PlayerMove_G::ActionValueOf(Move, "WII_RACC_X"), -0.9f);
    EXPECT_FLOAT_EQ(PlayerMove_G::ActionValueOf(Move, "RIGHT_ACTION"), 1.0f);
    // An action at rest, an unknown name, a null name and a null mover all read as 0, so a caller
    // cannot tell a missing action from an idle one.
    EXPECT_EQ(PlayerMove_G::ActionValueOf(Move, "LEFT_ACTION"), 0.0f);
    EXPECT_EQ(PlayerMove_G::ActionValueOf(Move, "NO_SUCH_ACTION"), 0.0f);
    EXPECT_EQ(PlayerMove_G::ActionValueOf(Move, nullptr), 0.0f);
    EXPECT_EQ(PlayerMove_G::ActionValueOf(nullptr, "WII_RACC_X"), 0.0f);
    // A row looked up by name when asked (not one of the registration's handles).
    Action(INPUTDEF_WII_RACC_Y).Output = 0.25f;
    EXPECT_FLOAT_EQ(PlayerMove_G::ActionValueOf(Move, "WII_RACC_Y"), 0.25f);
    // Without a pad nothing is read.
    Hero->SetPlayerPad(-1);
    EXPECT_EQ(PlayerMove_G::ActionValueOf(Move, "WII_RACC_X"), 0.0f);
    Hero->SetPlayerPad(0);
    // The service is global, so the old function is kept and put back at the end for the tests
    // that follow.
    const auto saved = gCreatureStateHooks.GetInputAnalog;
    gCreatureStateHooks.GetInputAnalog = nullptr;
    // With the service empty, making a mover is enough to install the reader; the mover needs no
    // player for that.
    const BaseObject_ZHdl made = gData.ClassMgr->NewObject(Name_Z("PlayerMove_G"));
    ASSERT_NE(made.GetPtr(), nullptr);
    EXPECT_EQ(gCreatureStateHooks.GetInputAnalog, &PlayerMove_G::ActionValueOf);
    // The states' own helper reaches the same function and gives the value set at the top of the
    // test.
    EXPECT_FLOAT_EQ(PST_TOOLS_GetInputAnalog(Move, "WII_RACC_X"), -0.9f);
    gData.ClassMgr->DeleteHandle(made);
    gCreatureStateHooks.GetInputAnalog = saved;
}

TEST_F(PlayerMoveTest, ACommandOnTheStackStandsAndThePadIsNotRead) {
    Action(INPUTDEF_UP_ACTION).Output = 1.0f;
    Action(INPUTDEF_PAUSE_MODE).JustPressed = true;
    // The command waits five seconds, far longer than one step, so it is still on the stack when
    // the command is asked for.
    Move->PCom_WAITFOR(true, 5.0f);
    PCommand_Z c;
    // The qualified name calls the mover's own function directly and passes by any override in the
    // fixture's scripted mover.
    Move->PlayerMove_G::GetCurrentCommand(Dt, c);
    EXPECT_EQ(c.Stick.z, 0.0f);
    // The pause press was already waiting, so an empty menu list shows that the pad was not read
    // at all, and not just that the stick was dropped.
    EXPECT_TRUE(Log.Menus.empty());
    // Without a command the pad is read: the stick and the pause menu.
    Move->ResetCommandStack();
    Move->PlayerMove_G::GetCurrentCommand(Dt, c);
    EXPECT_NEAR(c.Stick.z, 1.0f, 1e-6f);
    EXPECT_EQ(Log.Menus, (std::vector<s32>{2}));
}

TEST_F(PlayerMoveTest, OutOfControlFrozenAndPadlessCommands) {
    Look(Vec3f(0, 0, 1));
    Action(INPUTDEF_FIGHT).Pressed = true;
    Action(INPUTDEF_UP_ACTION).Output = 1.0f;
    // Puts a pressed button in the stored command, which the cases below fall back on.
    ASSERT_EQ(Move->GetPlayerCommand(Dt).Button(0).Down, 1);
    // DROWN: an empty command; the stored one keeps its buttons.
    Move->SetCurrentState(DROWN);
    PCommand_Z c = Move->GetPlayerCommand(Dt);
    EXPECT_EQ(c.Button(0).Down, 0);
    EXPECT_EQ(c.Stick.z, 0.0f);
    // The empty command is returned but not stored, so the earlier press survives the drowning
    // state.
    EXPECT_EQ(Move->PlayerCommand.Button(0).Down, 1);
    Move->SetCurrentState(WAIT);
    // Without a pad, or without a viewport: the stored command with zero sticks.
    Action(INPUTDEF_FIGHT).Pressed = false;
    // One fault at a time: first pad -1 with viewport 0, then pad 0 with viewport -1.
    for (const bool noPad : {true, false}) {
        SCOPED_TRACE(noPad);
        Hero->SetPlayerPad(noPad ? -1 : 0);
        Hero->SetViewportId(noPad ? 0 : -1);
        c = Move->GetPlayerCommand(Dt);
        EXPECT_EQ(c.Button(0).Down, 1);
        EXPECT_EQ(c.Stick.z, 0.0f);
        EXPECT_EQ(c.Move.z, 0.0f);
    }
    Hero->SetViewportId(0);
    // Frozen interactions: empty.
    gPlayerHooks.InteractionsFrozen = [] { return true; };
    Hero->SetPlayerPad(0);
    // The button is pressed again, so the 0 below comes from the freeze and not from a released
    // action.
    Action(INPUTDEF_FIGHT).Pressed = true;
    EXPECT_EQ(Move->GetPlayerCommand(Dt).Button(0).Down, 0);
    EXPECT_EQ(Move->GetPlayerCommand(Dt).Stick.z, 0.0f);
}

TEST_F(PlayerMoveTest, TheInputLockLocksThreeCommandsWithHeldButtonsStillHeld) {
    Action(INPUTDEF_JUMP).Pressed = true;
    // Commands 0, 1 and 2 are locked and use up the count; command 3 is free. The lock marks the
    // buttons but leaves Down alone, so the held jump reads 1 in all four.
    Hero->InputLockFrames = 3;
    for (s32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const PCommand_Z c = Move->GetPlayerCommand(Dt);
        EXPECT_EQ(c.Button(1).Down, 1);
        for (s32 b = 0; b < PAD_BUTTON_COUNT; ++b) EXPECT_EQ(c.Button(b).Locked, i < 3 ? 1 : 0);
    }
    // The fourth command must not take the count below zero.
    EXPECT_EQ(Hero->InputLockFrames, 0);
}

TEST_F(PlayerMoveTest, PauseOpensTheMenuOncePerPress) {
    // The player's number is the menu's fourth parameter word, hence the zeros expected in
    // LastWords.
    Hero->SetPlayerId(0);
    InputAction_Z& pause = Action(INPUTDEF_PAUSE_MODE);
    // The second press follows the first without a release and opens nothing; the third comes
    // after a released frame. Four commands therefore give two menus.
    const bool presses[] = {true, true, false, true};
    for (const bool p : presses) {
        pause.JustPressed = p;
        // An opened menu starts the input lock. Clearing it here leaves the latch as the one thing
        // that can hold a menu back.
        Hero->InputLockFrames = 0;
        Move->GetPlayerCommand(Dt);
    }
    EXPECT_EQ(Log.Menus, (std::vector<s32>{2, 2}));
    EXPECT_EQ(Log.LastWords, (std::vector<s32>{0, 0}));
    // An open menu locks the next commands: no menu then.
    pause.JustPressed = false;
    // This released frame frees the latch, but the lock from the last menu is still running, so
    // the next press is refused by the lock alone.
    Move->GetPlayerCommand(Dt);
    pause.JustPressed = true;
    Move->GetPlayerCommand(Dt);
    EXPECT_EQ(Log.Menus.size(), 2u);
}

// Menu 12 is the objectives page and menu 2 the pause menu. With launcher 0 the objectives give
// way to the pause menu once progress reaches 1.0; launcher 3 opens the objectives and launcher 1
// opens nothing.
TEST_F(PlayerMoveTest, InfosOpensObjectivesOrPauseByProgressAndLauncher) {
    struct Row {
        s32 Launcher;
        f32 Progress;
        std::vector<s32> Menus;
    } const rows[] = {{0, 0.5f, {12}}, {0, 1.0f, {2}}, {3, 0.2f, {12}}, {1, 0.5f, {}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Launcher);
        Log.Menus.clear();
        Log.Launcher = r.Launcher;
        Log.Progress = r.Progress;
        // The latch and the lock left by the row before would suppress this row's menu.
        Move->MenuLatch = 0;
        Hero->InputLockFrames = 0;
        Action(INPUTDEF_INFOS).JustPressed = true;
        Move->GetPlayerCommand(Dt);
        EXPECT_EQ(Log.Menus, r.Menus);
    }
}

TEST_F(PlayerMoveTest, ARemovedPadOpensThePauseMenuForItsPlayer) {
    Log.PadRemoved = true;
    Log.Player1Removed = true;
    Move->GetPlayerCommand(Dt);
    // The pad is still missing but no player is named for it, so the menu's last word becomes -1
    // in place of player 1.
    Log.Player1Removed = false;
    // Clearing the lock is enough for the second menu: a removal needs no release in between,
    // unlike the pause button.
    Hero->InputLockFrames = 0;
    Move->GetPlayerCommand(Dt);
    EXPECT_EQ(Log.Menus, (std::vector<s32>{2, 2}));
    EXPECT_EQ(Log.LastWords, (std::vector<s32>{1, -1}));
}

TEST_F(PlayerMoveTest, NoMenuWhilePausedLockedOrForbidden) {
    // Both a removed pad and a pause press ask for the menu, so each of the three conditions has
    // to refuse both.
    Log.PadRemoved = true;
    Action(INPUTDEF_PAUSE_MODE).JustPressed = true;
    for (s32 c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        // Each round turns on one condition and turns the other two off: paused, then locked, then
        // forbidden.
        scripts->Paused = c == 0;
        Hero->InputLockFrames = c == 1 ? 2 : 0;
        Log.Forbidden = c == 2;
        Move->MenuLatch = 0;
        Move->GetPlayerCommand(Dt);
        EXPECT_TRUE(Log.Menus.empty());
    }
    scripts->Paused = false;
}

TEST_F(PlayerMoveTest, AQueuedConsoleCommandHoldsTheMenuButtonsNotThePadRemoval) {
    Console_Z cons;
    cons.Init();
    gData.Cons = &cons;
    // The command is queued and not run, so it stays pending through both calls below.
    cons.PushCommand("VOID", false);
    ASSERT_EQ(cons.NbPushedCommand(), 1);
    Action(INPUTDEF_PAUSE_MODE).JustPressed = true;
    Action(INPUTDEF_INFOS).JustPressed = true;
    Move->GetPlayerCommand(Dt);
    EXPECT_TRUE(Log.Menus.empty());
    // The queue is unchanged; only the removal is new, so the menu that now opens is the
    // removal's.
    Log.PadRemoved = true;
    Move->GetPlayerCommand(Dt);
    EXPECT_EQ(Log.Menus, (std::vector<s32>{2}));
    // The console is a local, so the global pointer must be cleared before it goes out of scope.
    gData.Cons = nullptr;
}

TEST_F(PlayerMoveTest, TheFrameRunsItsStepsInOrderAndTheCountdownsStopAtZero) {
    // A particle volume, an impact volume around the hero, a collectable within reach, a watcher.
    FXVolumeAgent_G* fx = NewFx();
    Move->SetFxVolume(BaseObject_ZHdl(fx->GetHandle()));
    LogImpactVolume vol;
    vol.Place(Vec3f(-1, -1, -1), Vec3f(1, 1, 1));
    // The volume list keeps a pointer to this local, so it is taken out again at the end of the
    // test.
    vol.AddToList();
    LogCollect collect;
    collect.Place(NodeAt("COIN", Vec3f(0.5f, 0, 0)));
    // The coin lies 0.5 away, inside this radius, so it is collected during the frame.
    collect.MagnetDist = 1.0f;
    IT_COLLECT_G::STC_Instances().Add(&collect);
    GuardAgent_G* guard = NewGuard(Vec3f(3, 0, 0));
    Move->OnSightGuard(true, Hdl(guard));
    // One step is 0.02 s: 0.03 leaves 0.01 after the first update and stops at 0 after the second,
    // while NoAttackTime goes from 0.01 straight to 0.
    Move->UnseenTime = 0.03f;
    Move->NoAttackTime = 0.01f;
    const s32 before = static_cast<ScriptedMove<PlayerMove_G>*>(Move)->Calls;
    Move->Update(Dt);
    EXPECT_EQ(static_cast<ScriptedMove<PlayerMove_G>*>(Move)->Calls, before + 1);
    // This is the order a frame must keep. The teleport check comes last, and it is recorded here
    // though its switch is off.
    EXPECT_EQ(Log.Steps, (std::vector<std::string>{"fx", "impact", "collect", "sight", "repulse", "teleport"}));
    EXPECT_NEAR(Move->UnseenTime, 0.01f, 1e-6f);
    EXPECT_EQ(Move->NoAttackTime, 0.0f);
    Move->Update(Dt);
    EXPECT_EQ(Move->UnseenTime, 0.0f);
    EXPECT_EQ(collect.GoingTo, Hero);
    vol.RemoveFromList();
}

// Material 7 is a hazard that hurts, 9 a hazard without damage, and 3 is none. A cheat takes away
// the damage of 7 but not the event or the two-second contact timer.
TEST_F(PlayerMoveTest, HazardContactsByMaterial) {
    struct Row {
        u32 Material;
        u32 Cheats;
        bool Hazard;
        s32 Damage;
    } const rows[] = {{7, 0, true, 1}, {7, 1u << PLAYER_CHEAT_NO_DAMAGE, true, 0}, {7, 1u << PLAYER_CHEAT_SHIELDED, true, 0},
                      {9, 0, true, 0}, {3, 0, false, -5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Material);
        Log.Cheats = r.Cheats;
        Move->EventFlags = 0;
        // A damage of -5 cannot come from a hazard, so finding it afterwards shows that material 3
        // left the field alone.
        Move->ImpactDamage = -5;
        Move->ContactTimer = 0.0f;
        ColSphereResult_Z c;
        // The material number sits in the contact's flags from bit 22 upwards.
        c.Flags = static_cast<u64>(r.Material) << 22;
        // Flattened, the contact is (0, 0, 2), which normalises to (0, 0, 1); its height of 1 must
        // not show.
        c.Pos = Vec3f(0, 1, 2);
        Move->TouchHazard(c);
        EXPECT_EQ((Move->EventFlags & PLAYER_EVENT_HAZARD) != 0, r.Hazard);
        EXPECT_EQ(Move->ContactTimer, r.Hazard ? 2.0f : 0.0f);
        EXPECT_EQ(Move->ImpactDamage, r.Damage);
        if (r.Hazard) {
            EXPECT_NEAR(Move->ImpactVector.z, 1.0f, 1e-6f);  // flattened, normalised
            EXPECT_EQ(Move->ImpactVector.y, 0.0f);
        }
    }
    // A touched enemy's mover gets move flag 0x1.
    Enemies_G* enemy = NewCreature<Enemies_G>("Enemies_G", false, "ENEMY");
    ASSERT_NE(enemy, nullptr);
    ColSphereResult_Z c;
    c.Flags = u64(7) << 22;
    c.Node = enemy->GetNode();
    // Cleared first, so that finding it set afterwards proves the touch did it.
    enemy->GetCreatureMove()->DisableMoveFlagsLow(PLAYER_TOUCHED_ENEMY_MOVE_FLAG);
    Move->TouchHazard(c);
    EXPECT_NE(enemy->GetCreatureMove()->GetMoveFlagsLow() & PLAYER_TOUCHED_ENEMY_MOVE_FLAG, 0u);
}

TEST_F(PlayerMoveTest, ImpactVolumesSetTheirFlagAndTarget) {
    LogImpactVolume vol;
    vol.Place(Vec3f(-1, -1, -1), Vec3f(1, 1, 1));
    vol.NrjLost = 3;
    Node_ZHdl vn = H(NodeAt("VOLUME", Vec3f(0, 0, 4)));
    vol.UseNode(vn);
    vol.AddToList();
    // The flags are compared as a whole: fire picks one event or the other, never both, and no
    // target flag is set without a locator.
    for (const bool fire : {true, false}) {
        vol.Fire = fire;
        Move->EventFlags = 0;
        Move->UpdateImpactVolumes();
        EXPECT_EQ(Move->EventFlags, fire ? PLAYER_EVENT_FIRE_VOLUME : PLAYER_EVENT_IMPACT_VOLUME);
        EXPECT_EQ(Move->ImpactDamage, 3);
        // With the volume's node at (0, 0, 4), the impact vector is a direction of length 1.
        EXPECT_NEAR(Move->ImpactVector.z, 1.0f, 1e-6f);
    }
    // A first child without an object is a locator: the impact's target point.
    Node_ZHdl lh = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("LOCATOR"));
    Node_Z* locator = lh;
    locator->SetTranslation(Vec3f(2, 0, 0));
    // The locator at (2, 0, 0) under the node at (0, 0, 4) lies at (2, 0, 4) in the world.
    // ImpactVector then holds that point and no longer a direction, and PLAYER_EVENT_IMPACT_TARGET
    // tells a reader which of the two it is.
    vn->AddSon(lh, false, true);
    vn->Changed();
    vn->Update();
    Move->EventFlags = 0;
    Move->UpdateImpactVolumes();
    EXPECT_EQ(Move->EventFlags, PLAYER_EVENT_IMPACT_VOLUME | PLAYER_EVENT_IMPACT_TARGET);
    EXPECT_NEAR(Move->ImpactVector.x, 2.0f, 1e-5f);
    EXPECT_NEAR(Move->ImpactVector.z, 4.0f, 1e-5f);
    // Two strikes from the loop and one with the locator.
    EXPECT_EQ(std::count(gLog->Steps.begin(), gLog->Steps.end(), std::string("impact")), 3);
    // Outside: nothing.
    vol.Place(Vec3f(5, 5, 5), Vec3f(6, 6, 6));
    Move->EventFlags = 0;
    Move->UpdateImpactVolumes();
    EXPECT_EQ(Move->EventFlags, 0u);
    vol.RemoveFromList();
}

// Seconds the gauge takes to fill, at the fixed step.
static f32 FillTime(PlayerMove_G* m, f32 dt) {
    // Counting from 1 makes the result include the frame that fills the gauge. The loop gives up
    // after 1999 frames, and the -1 then fails the caller's comparison.
    for (s32 i = 1; i < 2000; ++i) {
        m->UpdateDetection(dt);
        if (m->DetectionGauge >= 1.0f) return static_cast<f32>(i) * dt;
    }
    return -1.0f;
}

TEST_F(PlayerMoveTest, TheGaugeFillsByDistanceDifficultyAndFixedTime) {
    // The fill time runs from 1 s at distance 2 to 5 s at distance 10. The guard at 6 is halfway,
    // which gives 3 s before difficulty is counted.
    SetParam(PLAYER_PARAM_DIST_MIN, 2.0f);
    SetParam(PLAYER_PARAM_VALUE_MIN, 1.0f);
    SetParam(PLAYER_PARAM_DIST_MAX, 10.0f);
    SetParam(PLAYER_PARAM_VALUE_MAX, 5.0f);
    SetParam(PLAYER_PARAM_HOLD_TIME, 0.5f);
    GuardAgent_G* guard = NewGuard(Vec3f(6, 0, 0));
    // Difficulty lengthens the time from 3 s to 4 s at 50 and 6 s at 150, and 400 adds nothing
    // more. A guard that kills uses its own time and not the distance; a time of 0 fills the gauge
    // in one frame.
    struct Row {
        f32 Difficulty;
        bool Kills;
        f32 KillTime;
        f32 Seconds;
    } const rows[] = {{0, false, 0, 3.0f}, {50, false, 0, 4.0f}, {150, false, 0, 6.0f}, {400, false, 0, 6.0f},
                      {0, true, 2.0f, 2.0f}, {0, true, 0.0f, 0.02f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.Difficulty << " " << r.KillTime);
        // Forgetting the last viewer makes the same guard count as a new watcher in each row.
        Move->SightGuards.Clear();
        Move->ViewerNode = Node_ZHdl();
        Move->DetectionGauge = 0.0f;
        Log.Difficulty = r.Difficulty;
        guard->Kills = r.Kills;
        guard->KillTime = r.KillTime;
        Move->OnSightGuard(true, Hdl(guard));
        // The first frame of a new watcher restarts the gauge and counts as unseen.
        Move->UpdateDetection(Dt);
        EXPECT_EQ(Move->Seen, 0);
        EXPECT_NEAR(Move->ViewerGuard.GetValue(), Hdl(guard).GetValue(), 0);
        // The first update already took one step, so it is added to FillTime, or stands alone if
        // the gauge is full by then. The tolerance is just over one frame.
        EXPECT_NEAR(Move->DetectionGauge >= 1.0f ? Dt : Dt + FillTime(Move, Dt), r.Seconds, 0.021f);
        EXPECT_EQ(Move->DetectionHold, 0.5f);
    }
}

TEST_F(PlayerMoveTest, TheGaugeHoldsThenEmpties) {
    SetParam(PLAYER_PARAM_HOLD_TIME, 5.0f);  // held at most 0.9 s
    SetParam(PLAYER_PARAM_EMPTY_TIME, 2.0f);
    GuardAgent_G* guard = NewGuard(Vec3f(1, 0, 0));
    guard->Kills = true;
    // A time of 0 fills the gauge at once, so the rest of the test measures just the hold and the
    // emptying.
    guard->KillTime = 0.0f;
    Move->OnSightGuard(true, Hdl(guard));
    Move->OnSightGuard(true, Hdl(guard));  // twice: one removal drops both
    Move->UpdateDetection(Dt);
    Move->UpdateDetection(Dt);
    ASSERT_EQ(Move->DetectionGauge, 1.0f);
    Move->OnSightGuard(false, Hdl(guard));
    EXPECT_EQ(Move->SightGuards.GetSize(), 0);
    Move->UpdateDetection(Dt);
    // The frame that loses the watcher starts this timer at 0.6 and takes nothing off it yet.
    EXPECT_NEAR(Move->SightLostTime, 0.6f, 1e-6f);
    // Starts at one step because the update above already belongs to the hold. The limits on t end
    // the loops if the gauge never falls.
    f32 t = Dt;
    while (Move->DetectionGauge >= 1.0f && t < 5.0f) {
        Move->UpdateDetection(Dt);
        t += Dt;
    }
    EXPECT_NEAR(t, 0.9f, 0.05f);  // the hold, and the frame that ends it
    while (Move->DetectionGauge > 0.0f && t < 10.0f) {
        Move->UpdateDetection(Dt);
        t += Dt;
    }
    // The hold of 0.9 s and the emptying time of 2 s add up to 2.9 s.
    EXPECT_NEAR(t, 2.9f, 0.07f);
    // Once the gauge is empty the viewer is forgotten.
    EXPECT_FALSE(Move->ViewerNode.IsValid());
    // An emptying time of 0 empties at once after the hold.
    SetParam(PLAYER_PARAM_EMPTY_TIME, 0.0f);
    SetParam(PLAYER_PARAM_HOLD_TIME, 0.0f);
    // Starts half full with no hold left, so one update must take it straight to 0.
    Move->DetectionGauge = 0.5f;
    Move->DetectionHold = 0.0f;
    Move->UpdateDetection(Dt);
    EXPECT_EQ(Move->DetectionGauge, 0.0f);
}

TEST_F(PlayerMoveTest, ANewWatcherRestartsTheGaugeWithOneUnseenFrame) {
    SetParam(PLAYER_PARAM_DIST_MIN, 2.0f);
    SetParam(PLAYER_PARAM_VALUE_MIN, 1.0f);
    SetParam(PLAYER_PARAM_DIST_MAX, 10.0f);
    SetParam(PLAYER_PARAM_VALUE_MAX, 5.0f);
    // Both guards stand 1 away, nearer than the minimum distance, so each fills the gauge in the
    // minimum time of 1 s.
    GuardAgent_G* first = NewGuard(Vec3f(1, 0, 0));
    GuardAgent_G* second = NewGuard(Vec3f(0, 0, 1));
    Move->OnSightGuard(true, Hdl(first));
    // Ten steps of 0.02 s bring the gauge near 0.2, well above the 0.02 expected after the
    // restart.
    for (s32 i = 0; i < 10; ++i) Move->UpdateDetection(Dt);
    ASSERT_GT(Move->DetectionGauge, 0.1f);
    ASSERT_EQ(Move->WasSeen, 1);
    Move->OnSightGuard(false, Hdl(first));
    // The change of guard takes place between two updates, so no frame passes without a watcher;
    // the restart comes from the viewer being a different one.
    Move->OnSightGuard(true, Hdl(second));
    Move->UpdateDetection(Dt);
    EXPECT_EQ(Move->Seen, 0);
    EXPECT_NEAR(Move->SightLostTime, 0.6f, 1e-6f);
    EXPECT_NEAR(Move->DetectionGauge, Dt / 1.0f, 1e-6f);  // from 0, this frame's growth only
    EXPECT_EQ(Move->ViewerNode.GetPtr(), second->GetNode().GetPtr());
    // The same guard again: the unseen frame is spent once per new viewer.
    Move->UpdateDetection(Dt);
    EXPECT_EQ(Move->Seen, 1);
}

TEST_F(PlayerMoveTest, DangerOnlyWhileTheGaugeIsEmptyAndStaleWatchersAreDropped) {
    SetParam(PLAYER_PARAM_EMPTY_TIME, 2.0f);
    GuardAgent_G* guard = NewGuard(Vec3f(1, 0, 0));
    Move->OnDangerGuard(true, Hdl(guard));
    Move->UpdateDetection(Dt);
    EXPECT_EQ(Move->InDanger, 1);
    // With an emptying time of 2 s one update cannot bring this to zero, so the danger is dropped
    // while its guard is still registered.
    Move->DetectionGauge = 0.5f;
    Move->UpdateDetection(Dt);
    EXPECT_EQ(Move->InDanger, 0);
    // A watcher that went away without unregistering is dropped.
    Move->DetectionGauge = 0.0f;
    Enemies_G* enemy = NewCreature<Enemies_G>("Enemies_G", false, "ENEMY");
    Move->OnSightCreatures(true, Creatures_GHdl(enemy->GetHandle()));
    EXPECT_TRUE(Move->IsOnSightCreatures(Creatures_GHdl(enemy->GetHandle())));
    // The enemy is destroyed while still listed. The next update must find the dead handle, remove
    // it and not count it as a viewer.
    gData.ClassMgr->DeleteHandle(enemy->GetHandle());
    Move->UpdateDetection(Dt);
    EXPECT_EQ(Move->SightCreatures.GetSize(), 0);
    EXPECT_EQ(Move->Seen, 0);
}

TEST_F(PlayerMoveTest, AFullWatcherListRefusesWithOneReport) {
    GuardAgent_G* guard = NewGuard(Vec3f(1, 0, 0));
    AssertCapture asserts;
    // The same guard fills the list, since repeated entries are kept. The last three calls are
    // refused, yet they leave a single report between them.
    for (s32 i = 0; i < PLAYER_WATCHER_ROOM + 3; ++i) Move->OnSightGuard(true, Hdl(guard));
    EXPECT_EQ(Move->SightGuards.GetSize(), PLAYER_WATCHER_ROOM);
    EXPECT_EQ(asserts.records.size(), 1u);
}

TEST_F(PlayerMoveTest, SeenByHumanDropsACarriedStickAndForcesTheState) {
    GuardAgent_G* guard = NewGuard(Vec3f(1, 0, 0));
    Move->OnSightGuard(true, Hdl(guard));
    // Set directly to full; the state is forced at 1.0 and not at the 0.9 tried below.
    Move->DetectionGauge = 1.0f;
    Node_Z* stick = NodeAt("STICK", Vec3f(0, 0, 0));
    Log.Carried.Node = stick;
    Move->SetCurrentState(CARRYUSESTICK);
    Move->UpdateSeenByHuman();
    EXPECT_EQ(Log.Drops, 1);
    // The dropped stick's node is also hidden.
    EXPECT_NE(stick->GetFlag() & NODE_HIDDEN, 0u);
    EXPECT_EQ(Move->GetCurrentState(), SEENBYHUMAN);
    // Not below a full gauge.
    Move->SetCurrentState(WAIT);
    Move->DetectionGauge = 0.9f;
    Move->UpdateSeenByHuman();
    EXPECT_EQ(Move->GetCurrentState(), WAIT);
}

TEST_F(PlayerMoveTest, CanBeSeenRules) {
    EXPECT_TRUE(Move->CanBeSeen());
    // Each row applies one reason for not being seen. The lines after the check undo them all, and
    // the second CanBeSeen proves that no reason leaks into the next row.
    struct Row {
        const char* Rule;
        void (*Apply)(PlayerMove_G*);
    } const rows[] = {
        {"stealth", [](PlayerMove_G*) { gLog->Cheats = 1u << PLAYER_CHEAT_STEALTH; }},
        {"invincible", [](PlayerMove_G*) { gPlayerHooks.IsInvincible = [] { return true; }; }},
        {"seen", [](PlayerMove_G* m) { m->SetCurrentState(SEENBYHUMAN); }},
        {"caught", [](PlayerMove_G* m) { m->SetCurrentState(CAUGHTBYHUMAN); }},
        {"unseen", [](PlayerMove_G* m) { m->UnseenTime = 0.1f; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Rule);
        r.Apply(Move);
        EXPECT_FALSE(Move->CanBeSeen());
        Log.Cheats = 0;
        gPlayerHooks.IsInvincible = nullptr;
        Move->SetCurrentState(WAIT);
        Move->UnseenTime = 0.0f;
        EXPECT_TRUE(Move->CanBeSeen());
    }
    // Under a hiding item: hidden while the stick stays short.
    Log.Carried.Node = NodeAt("BOX", Vec3f(0, 0, 0));
    Log.Carried.AllowsHiding = true;
    // The limit is on the squared length, 0.2: a stick of 0.44 gives 0.1936 and stays hidden, 0.45
    // gives 0.2025 and is seen.
    for (const f32 len : {0.0f, 0.44f, 0.45f, 1.0f}) {
        Move->Command.Move = Vec3f(0, 0, len);
        EXPECT_EQ(Move->CanBeSeen(), len * len >= 0.2f) << len;
    }
    Move->Command.Move = Vec3f(0, 0, 0);
    // Walking with the item shows the player even with the stick at rest, so the state counts as
    // well as the stick.
    Move->SetCurrentState(CARRYWALK);
    EXPECT_TRUE(Move->CanBeSeen());
    // In this state the player stays hidden even with the stick fully pushed.
    Move->SetCurrentState(SMELLOSEARCH);
    Move->Command.Move = Vec3f(0, 0, 1);
    EXPECT_FALSE(Move->CanBeSeen());
}

TEST_F(PlayerMoveTest, RepulsionPushesAwayWithinItsLimit) {
    const Vec3f p = Move->GetPos(0);
    // At the player's horizontal position: along +z.
    Move->RepulseSpeed = VEC3F_NULL;
    // The push is strength times step, 5 * 0.02 = 0.1. With no horizontal direction between the
    // two points, +z is used in place of a division by zero.
    Move->RepulseFromPos(p, 0.25f, Dt, 5.0f);
    EXPECT_EQ(Move->Repulsed, 1);
    EXPECT_EQ(Move->RepulseSpeed.x, 0.0f);
    EXPECT_NEAR(Move->RepulseSpeed.z, 0.1f, 1e-6f);
    // Two in one direction never push beyond 2.
    Move->RepulseSpeed = VEC3F_NULL;
    // The source stands on the -x side, so the push goes to +x. With a strength of 15 over a whole
    // second, the limit of 2 and not the push decides the result.
    Move->RepulseFromPos(p - Vec3f(0.1f, 0, 0), 0.5f, 1.0f, 15.0f);
    Move->RepulseFromPos(p - Vec3f(0.1f, 0, 0), 0.5f, 1.0f, 15.0f);
    EXPECT_NEAR(Move->RepulseSpeed.x, 2.0f, 1e-5f);
    // Outside the radius, or too far above: nothing.
    Move->Repulsed = 0;
    // The distance equals the radius, which already counts as outside.
    Move->RepulseFromPos(p + Vec3f(0.5f, 0, 0), 0.5f, Dt, 5.0f);
    Move->RepulseFromPos(p + Vec3f(0, 0.5f, 0), 0.5f, Dt, 5.0f);
    EXPECT_EQ(Move->Repulsed, 0);
}

TEST_F(PlayerMoveTest, RepulsionDecaysAndSmallPushesAreNotApplied) {
    Move->RepulseSpeed = Vec3f(1.5f, 0, 0);
    Move->UpdateRepulsion(0.033f);
    // The speed shrinks in proportion and not by a fixed amount: 1.5 becomes 1.0 here and 0.06
    // becomes 0.04 below, two thirds in both cases for this step.
    EXPECT_NEAR(Move->RepulseSpeed.x, 1.0f, 1e-5f);
    EXPECT_EQ(Move->Repulsed, 0);
    // Leftover speed is not a push: without a repulser the flag and its time stay at zero.
    EXPECT_EQ(Move->RepulsedTime, 0.0f);
    const Vec3f before = Move->GetPos(0);
    Move->RepulseSpeed = Vec3f(0.06f, 0, 0);  // 0.04 after the decay: not applied
    Move->UpdateRepulsion(0.033f);
    EXPECT_EQ(Move->GetPos(0).x, before.x);
    // A repulser pushing sets the flag and counts its time.
    gPlayerMoveHooks.GangRepulsers = [](Vec3f* bones, s32) {
        bones[0] = Vec3f(0, 0, 0);
        return 1;
    };
    Move->UpdateRepulsion(Dt);
    Move->UpdateRepulsion(Dt);
    EXPECT_EQ(Move->Repulsed, 1);
    EXPECT_NEAR(Move->RepulsedTime, 2 * Dt, 1e-6f);
}

TEST_F(PlayerMoveTest, WrathKillsATouchedEnemyOnlyUnderTheCheatForTheHero) {
    KavoRig* kavo = NewCreature<KavoRig>("KavoRig", false, "KAVO");
    ASSERT_NE(kavo, nullptr);
    auto* kavoMove = dynamic_cast<PlayerMove_G*>(kavo->GetObjectMove().GetPtr());
    ASSERT_NE(kavoMove, nullptr);
    Enemies_G* enemy = NewCreature<Enemies_G>("Enemies_G", false, "ENEMY");
    ASSERT_NE(enemy, nullptr);
    Node_Z* n = enemy->GetNode();
    n->SetTranslation(Vec3f(0.7f, 0, 0));
    n->EnableFlag(PLAYER_REPULSING_NODE_FLAG);
    n->Changed();
    n->Update();
    // The first row meets all the conditions and kills. Each other row breaks one of them: cheat,
    // hero, wrath, a single player, or distance, where 0.7 is near enough and 0.81 is not.
    struct Row {
        const char* Case;
        bool Hero, Cheat, Wrath;
        s32 Players;
        f32 X;
        bool Kills;
    } const rows[] = {{"all", true, true, true, 1, 0.7f, true},     {"no cheat", true, false, true, 1, 0.7f, false},
                      {"not hero", false, true, true, 1, 0.7f, false}, {"no wrath", true, true, false, 1, 0.7f, false},
                      {"two players", true, true, true, 2, 0.7f, false}, {"too far", true, true, true, 1, 0.81f, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Case);
        enemy->Wrath = r.Wrath ? 1 : 0;
        Log.Cheats = r.Cheat ? 1u << PLAYER_CHEAT_WRATH : 0;
        Game->PlayerNb = r.Players;
        n->SetTranslation(Vec3f(r.X, 0, 0));
        n->Changed();
        n->Update();
        // Puts the enemy back to waiting, so the death in the first row cannot be mistaken for one
        // in a later row.
        enemy->GetCreatureMove()->SetCurrentState(WAIT);
        (r.Hero ? kavoMove : Move)->UpdateRepulsion(Dt);
        EXPECT_EQ(enemy->GetCreatureMove()->GetCurrentState() == DEATHENEMIES, r.Kills);
    }
}

TEST_F(PlayerMoveTest, CollectablesStrictlyWithinTheirRadiusFlyToThePlayer) {
    // The first row flies. The others fail for one reason each: a distance equal to the radius, a
    // negative radius, being far from the camera, and not being allowed to be taken.
    struct Row {
        f32 Distance, Radius;
        bool Far, CanTake, Flies;
    } const rows[] = {{0.5f, 1.0f, false, true, true},  {1.0f, 1.0f, false, true, false},
                      {0.5f, -1.0f, false, true, false}, {0.5f, 1.0f, true, true, false},
                      {0.5f, 1.0f, false, false, false}};
    for (const Row& r : rows) {
        LogCollect c;
        c.Place(NodeAt("COIN", Vec3f(r.Distance, 0, 0)));
        c.MagnetDist = r.Radius;
        c.Far = r.Far;
        c.CanTake = r.CanTake;
        IT_COLLECT_G::STC_Instances().Add(&c);
        Move->UpdateCollectNear();
        EXPECT_EQ(c.GotoPlayerCalls, r.Flies ? 1 : 0) << r.Distance << " " << r.Radius;
        // The list points to this round's local collectable, so it is emptied before the object
        // goes out of scope.
        IT_COLLECT_G::STC_Instances().Flush();
    }
}

TEST_F(PlayerMoveTest, TheParticleVolumeStopsWhenItsConditionFails) {
    std::vector<std::string> kills;
    // Static because the lambda captures nothing; it is pointed at this run's vector before the
    // hook can be called.
    static std::vector<std::string>* gKills;
    gKills = &kills;
    gPlayerMoveHooks.KillParticle = [](const char* e, Node_Z*) { gKills->push_back(e); };
    // Without a volume the stop does nothing.
    Move->StopParticleFXVolume();
    EXPECT_TRUE(kills.empty());
    FXVolumeAgent_G* fx = NewFx();
    std::snprintf(fx->Effect, sizeof(fx->Effect), "%s", "FX_STEAM");
    Move->SetFxVolume(BaseObject_ZHdl(fx->GetHandle()));
    Move->UpdateParticleVolume();
    EXPECT_EQ(Log.Steps, (std::vector<std::string>{"fx"}));
    // Raising the minimum speed breaks the volume's condition while the hero is still registered
    // with it.
    fx->MinSpeed = 1000.0f;  // the hero is slower
    Move->UpdateParticleVolume();
    EXPECT_EQ(kills, (std::vector<std::string>{"FX_STEAM"}));
    // Stopping also forgets the volume, so the second stop below finds nothing and does not kill
    // the effect twice.
    EXPECT_EQ(Move->GetFxVolume(), nullptr);
    Move->StopParticleFXVolume();  // the volume's own call when the player leaves
    EXPECT_EQ(kills.size(), 1u);
}

TEST_F(PlayerMoveTest, TheDebugTeleportByIndexOrNameAtMostOnceASecond) {
    Node_Z* root = NodeAt("DUMMY_TELEP", Vec3f(0, 0, 0));
    Node_Z* a = NodeAt("A", Vec3f(1, 0, 0));
    Node_Z* b = NodeAt("B", Vec3f(2, 0, 0));
    root->AddSon(H(b), false, true);  // each son becomes the head: a is child 0, b child 1
    root->AddSon(H(a), false, true);
    UserDefine_Z* ud = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z")).GetPtr());
    // The request "kitchen" finds this text: case is ignored and the number after the word need
    // not be given.
    const std::string text = "KITCHEN 3";
    ASSERT_TRUE(ud->GetCmd().Set(text.data(), static_cast<u32>(text.size())));
    b->SetUserDefine(ud);
    root->Changed();
    root->Update();
    Log.Dummies = root;
    Log.TeleportOn = true;
    // Index 0 is A at x 1 and the name leads to B at x 2. An index past the last son and an
    // unknown name both fall back to the root at x 0.
    struct Row {
        s32 Index;
        const char* Name;
        f32 X;
    } const rows[] = {{0, nullptr, 1.0f}, {-1, "kitchen", 2.0f}, {5, nullptr, 0.0f}, {-1, "NONE", 0.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.X);
        // A place no dummy has, so an unchanged StartPos can be told from a teleport to the root.
        Hero->StartPos = Vec3f(9, 9, 9);
        Log.DummyIndex = r.Index;
        Log.DummyName = r.Name;
        Move->SetCurrentState(WAIT);
        Move->UpdateTeleport(Dt);
        EXPECT_NEAR(Hero->StartPos.x, r.X, 1e-5f);
        EXPECT_EQ(Move->GetCurrentState(), CHECKPOINT);
        EXPECT_EQ(Log.DummyIndex, -1);
        // Within the second: nothing.
        Log.DummyIndex = 0;
        Hero->StartPos = Vec3f(9, 9, 9);
        // Half of the second passes with a request waiting, and nothing moves.
        Move->UpdateTeleport(0.5f);
        EXPECT_EQ(Hero->StartPos.x, 9.0f);
        Log.DummyIndex = -1;
        // The request was withdrawn, so this step just uses up the rest of the second and leaves
        // the next row free to teleport.
        Move->UpdateTeleport(0.5f);
    }
    // "MovePlayerTo": the requested target.
    Move->TeleportRequested = 1;
    Move->TeleportTarget = Vec3f(4, 5, 6);
    Move->UpdateTeleport(Dt);
    EXPECT_EQ(Hero->StartPos.z, 6.0f);
    EXPECT_EQ(Move->TeleportRequested, 0);
}

TEST_F(PlayerMoveTest, InitAndResetClearTheAwareness) {
    Move->DetectionGauge = 0.5f;
    Move->InDanger = 1;
    Move->UnseenTime = 2.0f;
    Move->FishingTime = 3.0f;
    Move->CatchImmune = 1;
    Move->RepulseSpeed = Vec3f(1, 0, 0);
    // The fields above were all given values other than zero, so the zeros below come from this
    // call.
    Move->Reset();
    EXPECT_EQ(Move->DetectionGauge, 0.0f);
    EXPECT_EQ(Move->InDanger, 0);
    EXPECT_EQ(Move->UnseenTime, 0.0f);
    EXPECT_EQ(Move->FishingTime, 0.0f);
    EXPECT_EQ(Move->CatchImmune, 0);
    EXPECT_EQ(Move->RepulseSpeed.x, 0.0f);
}
