// Mission_WireConnect: its set-up from the station volume (terminals, wires, splines, buttons, the
// path table, icons), the start, the frame (pointer, the lone time limit, presses, steps, spark),
// the pad it reads and the rumble, the clean-up.
#include "Game/MiniGames/Mission_WireConnect.h"

#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/MissionObjectiveTools_G.h"
#include "Game/MiniGames/Mission_Heist.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/MiniGames/StationHero_G.h"
#include "Game/MiniGames/StationInput_G.h"

using namespace MissionObjective;

namespace {
Node_Z* WireFind(Node_Z* root, const char* name) { return MiniGameTools_G::FindInSubtree(root, name); }
// Gives an empty handle, not an error, when the volume is missing, has too few materials, or holds
// a material at i that is not an animation with a current material. Since i counts from 0, the
// icons at 3 and 4 need a volume of at least five materials.
Material_ZHdl WireIcon(MissionVolumeAgent_G* volume, s32 i) {
    if (!volume || i >= volume->GetNbMaterial()) return Material_ZHdl();
    auto* anim = dynamic_cast<MaterialAnim_Z*>(volume->GetMaterial(i).GetPtr());
    return anim && anim->GetMaterial() ? Material_ZHdl(*anim->GetMaterial()) : Material_ZHdl();
}
// The children of the named node into table, at most capacity (the others are ignored).
template <class F> void WireSons(Node_Z* root, const char* name, s32 capacity, F take) {
    // A missing holder, or one with fewer children than capacity, leaves the remaining entries as
    // they were, because take is not called for them. A table whose gaps must read as empty has to
    // be cleared first, as SetUpMission does for the splines and the spark.
    Node_Z* holder = WireFind(root, name);
    s32 i = 0;
    for (Node_Z* son = holder ? holder->GetHeadSon() : nullptr; son && i < capacity; son = son->GetNext(), ++i) take(i, son);
}
Node_ZHdl WireHdl(Node_Z* n) { return n ? Node_ZHdl(n->GetHandle()) : Node_ZHdl(); }
}  // namespace

// Both actions are fresh presses, not held buttons, so Update reads them once a frame and passes
// on that one reading.
WireConnectInput Mission_WireConnect::ReadInput() {
    WireConnectInput in;
    in.Action0 = StationInput::JustPressed(INPUTDEF_MINIGAME_0);
    in.Action1 = StationInput::JustPressed(INPUTDEF_MINIGAME_0 + 1);
    in.PointerX = StationInput::Value(INPUTDEF_WII_RPOINT_X);
    in.PointerY = StationInput::Value(INPUTDEF_WII_RPOINT_Y);
    return in;
}

void Mission_WireConnect::Rumble() {
    if (ScriptManager_G* scripts = ScriptManager_G::Get()) scripts->PlayVibration(0, 2, 255.0f);
}
// Stops all the script manager's vibrations, not just the one Rumble started.
void Mission_WireConnect::StopRumble() {
    if (ScriptManager_G* scripts = ScriptManager_G::Get()) scripts->StopAllVibrations();
}

// Runs the same steps for a first start and a restart; the flag only goes to the base class. State
// is reset first, then the nodes are looked up, and the visuals and first path come last because
// they work on both.
void Mission_WireConnect::SetUpMission(bool restart) {
    MissionTemplate_G::SetUpMission(restart);
    Player_G* player = MainPlayer();
    if (player && gData.InputMgr) gData.InputMgr->Vibration(player->GetPlayerPad(), 0, 0);
    MiniGameTools_G::InstallPointerHitTest();
    TimeLimit = WIRE_TIME_LIMIT;
    Won = 0, Ended = false;
    HoveredButton = -1;
    SparkPos = VEC3F_NULL;
    SparkNode = Node_ZHdl();
    // Cleared here because the DEF_FIL_SPLINE pass below skips children that are not splines, and
    // a skipped entry would otherwise keep the previous set-up's spline.
    for (s32 w = 0; w < WIRE_NB_WIRES; ++w) WireSplines[w] = nullptr, WireSplineNodes[w] = Node_ZHdl();
    CursorIcon = WireIcon(GetMissionVolume(), 3);
    ExpectedIcon = WireIcon(GetMissionVolume(), 4);
    // Zeroed before InitChemin, which runs only with a player and a DEF_CHEMIN node; otherwise the
    // table stays all zero.
    std::memset(Paths, 0, sizeof Paths);
    Node_Z* root = VolumeNode(*this);
    // Without a main player no node is looked up and the page is not enabled, but the counters,
    // step and camera below are still set.
    if (player) {
        PageWireConnect* page = Page();
        if (page) page->Enabled = true;
        WireSons(root, "DEF_END", WIRE_NB_TERMINALS, [&](s32 i, Node_Z* n) { Ends[i] = WireHdl(n); });
        WireSons(root, "DEF_START_VERT", WIRE_NB_TERMINALS, [&](s32 i, Node_Z* n) { StartGreen[i] = WireHdl(n); });
        WireSons(root, "DEF_START_ROUGE", WIRE_NB_TERMINALS, [&](s32 i, Node_Z* n) { StartRed[i] = WireHdl(n); });
        WireSons(root, "DEF_FIL_NO_PATH", WIRE_NB_WIRES, [&](s32 i, Node_Z* n) { WireIdleNodes[i] = WireHdl(n); });
        WireSons(root, "DEF_FIL_PATH", WIRE_NB_WIRES, [&](s32 i, Node_Z* n) { WirePathNodes[i] = WireHdl(n); });
        WireSons(root, "DEF_FIL_VALIDATE", WIRE_NB_WIRES, [&](s32 i, Node_Z* n) { WireValidNodes[i] = WireHdl(n); });
        WireSons(root, "DEF_FIL_SPLINE", WIRE_NB_WIRES, [&](s32 i, Node_Z* n) {
            // The index is the child's place in the holder, not a count of splines found: if child
            // 2 is no spline, entry 2 stays null and child 3 still goes to entry 3. That keeps the
            // index in step with the other wire tables.
            if (auto* spline = dynamic_cast<Spline_Z*>(n->GetObject())) WireSplines[i] = spline, WireSplineNodes[i] = WireHdl(n);
        });
        WireSons(root, "DEF_BOUTON_PATH", WIRE_NB_BUTTONS, [&](s32 i, Node_Z* n) { ButtonPathNodes[i] = WireHdl(n); });
        WireSons(root, "DEF_BOUTON_VALIDATE", WIRE_NB_BUTTONS, [&](s32 i, Node_Z* n) {
            ButtonValidNodes[i] = WireHdl(n);
            // The prompt and the page's 3D pointer key share the button's index and its world
            // position, read once here; a button moved later would not take them along.
            if (page) page->PromptPos[i] = n->GetWorldTranslation(), page->SetKey3DMousePos(i, n->GetWorldTranslation());
        });
        // The spark: the last of the first three children of DEF_FX.
        WireSons(root, "DEF_FX", 3, [&](s32, Node_Z* n) { SparkNode = WireHdl(n); });
        if (Node_Z* chemin = WireFind(root, "DEF_CHEMIN")) InitChemin(chemin);
    }
    SetSoundNode("SOUND_NODE");
    CreateSoundAgent("SOUND_SOUP");
    // Counters and step go back to their start values before ResetGameVisual and InitCurrentPath,
    // so neither runs on what the last attempt left.
    CurrentStart = CurrentEnd = 0;
    RightPresses = PathsDone = 0;
    Step = WIRE_STEP_INPUT, StepTimer = 0.0f;
    ResetGameVisual();
    InitCurrentPath(true);
    SetFixCamera(0, 0.0f, 0.0f);
}

// Puts the hero in STATIC_WAIT for the length of the station; CleanMission sets WAIT again.
void Mission_WireConnect::StartMission() {
    MissionTemplate_G::StartMission();
    SetFixCamera(0, 0.0f, 0.0f);
    StationHero::State(STATIC_WAIT);
}

// Registering a player brings the station's camera back, except after a win, when the camera is
// left alone.
void Mission_WireConnect::RegisterPlayer(Player_G* player) {
    (void)player;
    if (!Won) SetFixCamera(0, 0.0f, 0.0f);
}

// The base class is updated even on frozen or won frames; the station's own work needs an unfrozen
// game, a main player and its move.
void Mission_WireConnect::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (frozen || Won || !MainPlayer() || !MainMove()) return;
    MiniGameTools_G::PointerOnlyForFirstPad();
    const WireConnectInput in = ReadInput();
    Pointer[0] = in.PointerX, Pointer[1] = in.PointerY;
    // Placed before the Ended test, so the cursor still follows the pointer after a time-out.
    if (PageWireConnect* page = Page()) page->UpdateWIICursor(dt);
    // Alone, the time limit fails the station once.
    if (!Ended && TimeLimit - GetMissionRunningTime() <= 0.0f && !Mission_Heist::Active()) {
        Ended = true;
        MissionFailure(true);
        return;
    }
    if (Ended) return;
    // The presses are packed as bits: the first action gives 1, the second 2, both in one frame 3.
    // Outside the input step they are dropped, not queued.
    if (Step == WIRE_STEP_INPUT) Press(static_cast<u8>((in.Action0 ? 1 : 0) | (in.Action1 ? 2 : 0)));
    else RunStep(dt);
    // Press or RunStep may have just won the station; the spark is then no longer advanced.
    if (Won) return;
    UpdateElecFX(dt);
}

// The rumble is stopped here too, so that a mission cleaned up in the middle of one does not leave
// the pad shaking.
void Mission_WireConnect::CleanMission() {
    MissionTemplate_G::CleanMission();
    StationHero::State(WAIT);
    StopRumble();
}
