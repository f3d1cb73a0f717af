// Mission_PushLift: the swap to the button-mashing character and back, the forced camera on the
// lift, the JUMP presses counted while the character pushes, and the station's lift raised stage
// by stage.
#include "Game/Missions/Mission_PushLift.h"

#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/InputAction_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Framework/CourseMissionTools_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Items/ItemTrace_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/CInputDef_G.h"
#include "Game/Services/HVBGameMgr_G.h"

namespace {
// The camera of the player whose move this is (its game's camera agent of the player's index).
CameraMove_G* PushLiftCamera(CreaturesMove_G* move) {
    Player_G* player = move ? dynamic_cast<Player_G*>(move->GetAgent()->GetPtr()) : nullptr;
    // CleanMission can pass a null move once the pushing character's handle no longer resolves.
    // The main player then stands in, so the camera can still be given back.
    if (!player) player = CourseMission::MainPlayer();
    Game_Z* game = player ? static_cast<Game_Z*>(player->GetGame().GetPtr()) : nullptr;
    if (!game || game->CameraAgents.GetSize() == 0) return nullptr;
    s32 index = player->GetPlayerId();
    // A player id outside the camera list falls back to the first camera. The empty list was ruled
    // out above, so index 0 exists here.
    if (index < 0 || index >= game->CameraAgents.GetSize()) index = 0;
    CameraAgent_Z* agent = static_cast<CameraAgent_Z*>(game->CameraAgents[index].GetPtr());
    return agent ? dynamic_cast<CameraMove_G*>(agent->GetCameraManipulator(-1).GetPtr()) : nullptr;
}
// Sends one camera command with a full block of parameters. The block starts zeroed, so a field
// not set below goes out as zero. Target and camera may be empty handles, as in CleanMission.
// Without a camera nothing is sent and the caller is not told.
void PushLiftCommand(CreaturesMove_G* move, s32 command, const Node_ZHdl& target, const Node_ZHdl& camera) {
    CameraMove_G* cam = PushLiftCamera(move);
    if (!cam) return;
    CAM_COMMUNICATION com = CAM_COMMUNICATION::Zeroed();
    com.Focus = target;
    com.TalkingTo = camera;
    com.Shot = 1;
    com.Pos = VEC3F_NULL;
    com.Fov = 0.0f;
    com.PosSmooth = 1.0f;
    com.TargetSmooth = 1.0f;
    cam->SendCAMCommand(command, &com);
}
// The JUMP press edge of the player's own action context.
bool PushLiftJumpPressed(CreaturesMove_G* move) {
    Player_G* player = move ? dynamic_cast<Player_G*>(move->GetAgent()->GetPtr()) : nullptr;
    const HVBGameMgr_G* mgr = HVBGameMgr_G::GetCurrent();
    InputPlatForm_Z* input = gData.InputMgr;
    if (!player || !mgr || !input) return false;
    const Name_Z jump("JUMP");
    for (s32 row = 0; row < INPUTDEF_NB_ROWS; ++row) {
        if (ActionName[row] != jump) continue;
        // The first row named JUMP decides the result. A negative id or handle means the action is
        // not bound, and it must be caught here because the cast to u32 below would turn -1 into a
        // huge index.
        if (CInputDef_G::GetRowActionId(row) < 0 || mgr->ActionHandle[row] < 0) return false;
        const InputAction_Z* a = input->GetInputAction(player->GetActionContext(), static_cast<u32>(mgr->ActionHandle[row]));
        return a && a->JustPressed;
    }
    return false;
}
void PushLiftFadeAndSwap(const char* character) {
    CourseMission::FadeToBlack(0.0f);
    // The flag goes up before ChangePerso is called, so it is already in place if the swap
    // registers the new character at once.
    if (LevelAgent_G* level = CourseMission::Level()) level->FadeInOnRegister = 1;
    if (ScriptManager_G* s = ScriptManager_G::Get()) s->ChangePerso(character, "_lift");
}
}  // namespace

// Rewinds the lift's animation when down is true and starts it otherwise. The stage number goes to
// the trace alone: stages 1, 2 and 3 make the same DoStart call.
void Mission_PushLift::MoveLift(bool down, s32 stages) {
    World_Z* world = GetWorld();
    const Node_ZHdl lift = world ? world->GetNodeByName(Name_Z(PUSHLIFT_LIFT_NODE)) : Node_ZHdl();
    // The world pointer is used without a test of its own because lift can resolve only when a
    // world was found on the line above.
    AnimFrame_Z* anim = lift.GetPtr() ? static_cast<AnimFrame_Z*>(world->GetAnimationOnNode(lift, false).GetPtr()) : nullptr;
    if (!anim) return;
    if (down) anim->ResetAnim();
    else anim->DoStart(0.0f, 0.0f, -1.0f);
    ItemTrace("LIFT", static_cast<const Node_Z*>(lift.GetPtr()), stages);
}

void Mission_PushLift::StartMission() {
    MissionTemplate_G::StartMission();
    // Update does nothing while this handle is empty, so no press counts between the start of the
    // mission and RegisterPlayer.
    LiftPlayer = BaseObject_ZHdl();
    Rate = 0.0f;
    ResetProgress();
    FullTime = IdleTime = 0.0f;
    // The window bounds the presses: their room is taken once, none is allocated per frame.
    Presses.Empty();
    Presses.SetReserve(PUSHLIFT_PRESS_ROOM);
    MoveLift(true, 0);
    // The swap comes last, after LiftPlayer and the progress are cleared. A registration that
    // arrives during the swap is therefore not wiped out.
    PushLiftFadeAndSwap("P_R_BUT");
}

void Mission_PushLift::RegisterPlayer(Player_G* player) {
    CreaturesMove_G* move = player ? player->GetCreatureMove() : nullptr;
    if (!move) return;
    // A handle is kept instead of a pointer, and Update and CleanMission resolve it again each
    // time. A character that has gone gives null there.
    LiftPlayer = BaseObject_ZHdl(move->GetHandle());
    move->SetCurrentState(PUSHLIFTSTART);
    ScriptManager_G* s = ScriptManager_G::Get();
    const Node_ZHdl target = s ? s->RetrieveNode(Name_Z("LIFT_TARGET")) : Node_ZHdl();
    const Node_ZHdl camera = s ? s->RetrieveNode(Name_Z("LIFT_CAMERA")) : Node_ZHdl();
    // Both nodes are needed for the forced view. If one is missing the camera keeps its present
    // behaviour, while the player still enters PUSHLIFTSTART.
    if (target.GetPtr() && camera.GetPtr()) PushLiftCommand(move, CAM_CMD_FORCED, target, camera);
}

void Mission_PushLift::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    CreaturesMove_G* move = dynamic_cast<CreaturesMove_G*>(LiftPlayer.GetPtr());
    if (frozen || Won || !move) return;
    const bool pushing = move->GetCurrentState() == PUSHLIFTCURRENT;
    // The stage flags are copied before StepPresses, and comparing them afterwards shows which
    // stage changed in this frame. Without the copies the lift would be started again in each
    // frame after a stage was reached.
    const bool wasStage1 = Stage1Done, wasStage2 = Stage2Done;
    // StepPresses also runs while the character is not pushing, with no press, so that time spent
    // idle still reaches it. The input is read in PUSHLIFTCURRENT alone, because the && stops
    // before PushLiftJumpPressed otherwise.
    const bool done = StepPresses(dt, pushing, pushing && PushLiftJumpPressed(move));
    // The comma joins the trace and the lift move into one statement, so both depend on the if.
    if (Stage1Done && !wasStage1) MissionManager_G::TraceEvent("LIFTSTAGE1", this), MoveLift(false, 1);
    if (Stage2Done && !wasStage2) MissionManager_G::TraceEvent("LIFTSTAGE2", this), MoveLift(false, 2);
    // The player stopped after the first stage: the progress is lost and the lift goes back down.
    if (wasStage1 && !Stage1Done) MoveLift(true, 0);
    if (done) {
        MoveLift(false, 3);
        MissionSuccess();
    }
}

void Mission_PushLift::CleanMission() {
    MissionTemplate_G::CleanMission();
    Presses.Empty();
    // The result may be null, which PushLiftCommand accepts. The camera is released before the
    // swap below, while this handle can still name the character that pushed.
    CreaturesMove_G* move = dynamic_cast<CreaturesMove_G*>(LiftPlayer.GetPtr());
    PushLiftCommand(move, CAM_CMD_GAME, Node_ZHdl(), Node_ZHdl());
    PushLiftFadeAndSwap("P_Kavo");
}
