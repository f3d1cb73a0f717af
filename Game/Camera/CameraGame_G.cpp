// CameraMove_G: the lifecycle, the frame and the camera commands.
#include "Game/Camera/CameraGame_G.h"

#include "Engine/Core/Globals_Z.h"
#include "Engine/Render/Renderer_Z.h"

// Turns numbered commands into camera behaviour in two stages. SendCAMCommand either changes a
// member on the spot and returns, or leaves the switch to store the id in NextMode and the block
// in Com. The next Update moves NextMode into Mode, prepares the first frame of that mode, then
// runs the chase or the shot step, with fog and effects last. ClearState gives Init and Reset the
// same starting state.
f32 CameraMove_G::CurSpeedAltitudeC = 0.0f;
CameraQueryLog* CameraMove_G::QueryLog = nullptr;
u8 CAM_Debug_Fl = 0;
CameraPlayerHooks_G gCameraPlayerHooks;

namespace {
constexpr f32 kHalfPi = 1.5707964f;
}  // namespace

BaseObject_Z* CameraMove_G::NewObject() { return new CameraMove_G; }

CameraMove_G::CameraMove_G() {
    Viewport = -1;
    Fog.Init();
}

CameraMove_G::~CameraMove_G() { CaptureEnd(); }

void CameraMove_G::ClearState() {
    NextMode = 0;
    NextModePending = false;
    Mode = CAM_CMD_GAME;
    Com = CAM_COMMUNICATION::Zeroed();
    FarClip = 10.0f;
    GroundNormal = Vec3f(0.0f, 1.0f, 0.0f);
    GroundNormalRaw = Vec3f(0.0f, 1.0f, 0.0f);
    Slope = 0.0f;
    WallTimer = -1.0f;
    ShakeTime = -1.0f;
    ShakeStrength = 1.0f;
    HeadLock = false;
    Fov = kHalfPi;
}

void CameraMove_G::Init() {
    CAM_Chase_Init();
    CAM_RTC_Init();
    ClearState();
    BestPosHeight = 0.0f;
    CameraEngineZone_Z::Init();
    SetGroup(12);
    Fog.Init();
}

void CameraMove_G::Reset() {
    CameraEngineZone_Z::Reset();
    Cut = true;
    CAM_Chase_Reset();
    CAM_RTC_Reset();
    ClearState();
    CAM_Debug_Fl = 0;
    Fog.Reset();
}

void CameraMove_G::SetGame(const Game_ZHdl& game) {
    CameraEngine_Z::SetGame(game);
    Fog.SetGame(game);
}

void CameraMove_G::Update(f32 dt) {
    LodMove_Z* move = GetLodMove();
    if (!JoyLocked) CAM_GetJoystick(Joy, move);
    if (ShakeTime > 0.0f) {
        ShakeTime -= dt;
        // An expired countdown snaps to the idle value: 0.01 left with a dt of 0.03 gives -0.02,
        // stored as -1.
        if (ShakeTime < 0.0f) ShakeTime = -1.0f;
    }
    if (NextModePending) {
        NextModePending = false;
        Mode = NextMode;
        NextMode = 0;
        if (Mode == CAM_CMD_CHASE_FOCUS) FirstFrame = true;
        else if (Mode == CAM_CMD_GAME) {
            // Without Relock the chase carries on from where the previous mode left the camera. A
            // command sent without a block leaves the Relock of the earlier block in force.
            if (Com.Relock) FirstFrame = true;
        } else {
            CAM_RTC_PosInit();
        }
    }
    switch (Mode) {
    case CAM_CMD_FOCUS:
    case CAM_CMD_DIALOG:
    case CAM_CMD_TRAVELLING:
    case CAM_CMD_FORCED:
    case CAM_CMD_SEEN_FROM:
    case CAM_CMD_SEEN_LOOK: CAM_RTC_Update(dt); break;
    case CAM_CMD_CHASE_FOCUS:
    case CAM_CMD_GAME: CAM_Chase_Update(dt); break;
    default: break;  // a still mode: the camera node keeps its last placement
    }
    UpdateFog(dt);
    UpdateFX(dt);
}

bool CameraMove_G::SendCAMCommand(s32 id, CAM_COMMUNICATION* com) {
    // Clears the direction in the sender's own block, so the whole copy into Com below cannot
    // bring one in by accident.
    if (com && id != CAM_CMD_FORCE_DIR) com->ForcedDir = Vec3f(0.0f, 0.0f, 0.0f);
    if (Renderer_Z* rdr = gGlobals.MainRdr) rdr->DisableEffectFlag(CAM_RADIAL_BLUR_FLAG);
    switch (id) {
    case CAM_CMD_CUT: Cut = true; return true;
    case CAM_CMD_SMOOTH:
        Cut = false;
        if (com) {
            PosSmooth = com->PosSmooth;
            TargetSmooth = com->TargetSmooth;
        }
        return true;
    // These ids must return here: falling through to default would queue them as a still mode and
    // stop the chase.
    case 7:
    case 8:
    case 14:
    case 15: return true;
    case CAM_CMD_FORCE_DIR:
        // Scripts can send it without a block: nothing to take then.
        if (com) {
            Vec3f d = com->ForcedDir;
            // A nearly zero direction has no usable length to divide by, so it is stored
            // unchanged.
            if (d.GetNorm2() > 0.000001f) d.Normalize();
            Com.ForcedDir = d;
            Forced = true;
        }
        return true;
    case CAM_CMD_LOCK_STICK: JoyLocked = true; return true;
    case CAM_CMD_UNLOCK_STICK: JoyLocked = false; return true;
    case CAM_CMD_HEAD_LOCK:
        if (com) HeadLock = com->HeadLock;
        return true;
    case CAM_CMD_SHAKE:
        ShakeTime = 1.0f;
        ShakeStrength = com ? com->ShakeStrength : 0.3f;
        return true;
    case CAM_CMD_SET_POS:
        if (com) Com.Pos = com->Pos;
        return true;
    case CAM_CMD_SEEN_FROM:
    case CAM_CMD_SEEN_LOOK:
        // Both read their block; without one the command is dropped.
        if (!com) return true;
        if (id == CAM_CMD_SEEN_FROM) {
            EyeWanted = com->Pos;
            CamPos = com->Pos;
        } else {
            AimWanted = com->Pos;
            LookAt = com->Pos;
        }
        break;
    case CAM_CMD_GAME:
        // With no block to copy, the rest of Com stays as it was; only the old Focus is dropped.
        if (!com) Com.Focus = Node_ZHdl();
        break;
    default: break;
    }
    NextModePending = true;
    NextMode = id;
    // Com changes now but Mode only in Update. A Pos set by CAM_CMD_SET_POS therefore survives
    // only if sent after the mode command's block.
    if (com) Com = *com;
    return true;
}
