// CameraUser_C: the free-fly camera's activation, motion from the first player's input actions,
// and its fog.
#include "Game/Framework/CameraUser_C.h"

#include "Engine/Core/Quat.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/InputAction_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/RVInput_Z.h"
#include "Engine/World/World_Z.h"
#include "Platform/PAD/WPAD.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Services/HVBGameMgr_G.h"

namespace {

constexpr f32 kFlyDeadZone = 96.0f;

// The analog value (0 to 1) of a row of the game's input action map in the live context; 0
// without the game manager or for a marker row.
f32 FlyAction(InputPlatForm_Z* input, s32 live, s32 row) {
    const HVBGameMgr_G* mgr = HVBGameMgr_G::GetCurrent();
    if (!mgr || row < 0 || row >= INPUTDEF_NB_ROWS || CInputDef_G::GetRowActionId(row) < 0) return 0.0f;
    const s32 handle = mgr->ActionHandle[row];
    if (handle < 0) return 0.0f;
    const InputAction_Z* a = input->GetInputAction(live, u32(handle));
    return a ? a->Output : 0.0f;
}

// One axis: the positive action less the negative one, in 255ths, through the dead zone.
f32 FlyAxis(InputPlatForm_Z* input, s32 live, s32 plus, s32 minus) {
    return CameraUser_C::Windowize((FlyAction(input, live, plus) - FlyAction(input, live, minus)) * 255.0f, kFlyDeadZone);
}

// v turned by angle about axis as it is (not normalised: a tilted view gives shorter axes), then
// renormalised, so that the view vector does not drift in length from turn to turn.
Vec3f FlyTurn(const Vec3f& v, const Vec3f& axis, f32 angle) {
    Vec3f r = Quat(angle, axis) * v;
    if (r.GetNorm2() > 0.000001f) r.Normalize();
    return r;
}

}  // namespace

f32 CameraUser_C::Windowize(f32 v, f32 dead) {
    if (v > dead) return v - dead;
    if (v < -dead) return v + dead;
    return 0.0f;
}

void CameraUser_C::ActionOnActivate() {
    if (!Player_G::GetIndAgent(0)) {
        // The frame drawn next is already the view of the level's camera: the world's own update of
        // this frame has run, so the node's world transform is brought up to date here.
        FlyWithoutPlayer(0.0f);
        const Viewport_Z* vp = GetCameraViewport(Viewport);
        if (Node_Z* node = vp ? static_cast<Node_Z*>(vp->GetCamera()) : nullptr) node->Update();
    }
    const Viewport_Z* vp = GetCameraViewport(Viewport);
    const GameManager_Z* mgr = gData.GameMgr;
    if (!vp || !mgr) return;
    const s32 id = mgr->GetGameIdByWorld(vp->GetWorld());
    if (id < 0) return;
    if (Game_Z* game = mgr->GetGame(id)) Fog.SetGame(Game_ZHdl(game->GetHandle()));
    if (Player_G::GetIndAgent(0)) return;
    // Without a player the fog is not carried with the camera: the world draws the level's first
    // fog where the level puts it.
    World_Z* w = vp->GetWorld();
    if (!w) return;
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> fogs;
    w->GetNodesByObjectType(fogs, OBJ_HFOG);
    for (s32 i = 0; i < fogs.GetSize(); ++i) {
        const Node_Z* n = fogs[i];
        if (HFogData_Z* f = n ? dynamic_cast<HFogData_Z*>(n->GetObjectDatas()) : nullptr) {
            w->FogOverride = Object_ZHdl(BaseObject_ZHdl(f->GetHandle()));
            return;
        }
    }
}

void CameraUser_C::Update(f32 dt) {
    if (!Player_G::GetIndAgent(0)) {
        FlyWithoutPlayer(dt);
        return;
    }
    MoveCamera(dt);
    const Viewport_Z* vp = GetCameraViewport(Viewport);
    if (!vp) return;
    Fog.UpdateRay(vp->GetWorld(), vp->GetCamera(), dt);
}

void CameraUser_C::MoveCamera(f32 dt) {
    const Renderer_Z* rdr = gData.MainRdr;
    InputPlatForm_Z* input = gData.InputMgr;
    if (!rdr || !input || Viewport < 0 || Viewport >= rdr->GetNbViewport() || Pad < 0 || Pad >= input->GetNbDevices()) return;
    Viewport_Z* vp = GetCameraViewport(Viewport);
    Node_Z* node = vp ? static_cast<Node_Z*>(vp->GetCamera()) : nullptr;
    Object_Z* o = node ? node->GetObject() : nullptr;
    Camera_Z* cam = o && o->GetType() == OBJ_CAMERA ? static_cast<Camera_Z*>(o) : nullptr;
    Player_G* player = Player_G::GetIndAgent(0);
    if (!cam || !player) return;
    const s32 live = player->GetActionContext();

    const f32 s = FlyAxis(input, live, INPUTDEF_RIGHT_ACTION, INPUTDEF_LEFT_ACTION);
    const f32 f = FlyAxis(input, live, INPUTDEF_UP_ACTION, INPUTDEF_DOWN_ACTION);
    const f32 y = FlyAxis(input, live, INPUTDEF_CAMERA_RIGHT_ACTION, INPUTDEF_CAMERA_LEFT_ACTION);
    const f32 p = FlyAxis(input, live, INPUTDEF_CAMERA_UP_ACTION, INPUTDEF_CAMERA_DOWN_ACTION);

    const Vec3f P = node->GetWorldTranslation();
    Vec3f D = cam->GetTarget() - P;
    if (D.GetNorm2() > 0.000001f) D.Normalize();
    else D = Vec3f(0.0f, 0.0f, 1.0f);
    // L is the picture's right (+x for a view along +z), V the camera's down.
    const Vec3f L = Vec3f(0.0f, 1.0f, 0.0f) ^ D;
    const Vec3f V = L ^ D;

    // Controls follow the picture: "RIGHT_ACTION" moves toward its right.
    Vec3f to = P + D * (0.05f * dt * f) + L * (0.05f * dt * s);
    if (FlyAction(input, live, INPUTDEF_MINIGAME_0 + 5) > 0.5f) to -= V * (5.0f * dt);
    if (FlyAction(input, live, INPUTDEF_MINIGAME_7) > 0.5f) to += V * (5.0f * dt);
    // "CAMERA_RIGHT_ACTION" turns the view right: about the camera's down axis, against its sense.
    if (y != 0.0f) D = FlyTurn(D, V, -0.01f * y * dt);
    if (p != 0.0f) D = FlyTurn(D, L, -0.01f * p * dt);

    cam->SetTarget(to + D);
    node->SetTranslation(to);
    node->Changed();
    node->Update();
    if (CreaturesMove_G* m = dynamic_cast<CreaturesMove_G*>(static_cast<ObjectMove_Z*>(player->GetObjectMove().GetPtr())))
        m->SetMyFuturePos(to + D, true);
}

void CameraUser_C::FlyWithoutPlayer(f32 dt) {
    Viewport_Z* vp = GetCameraViewport(Viewport);
    Node_Z* node = vp ? static_cast<Node_Z*>(vp->GetCamera()) : nullptr;
    Object_Z* o = node ? node->GetObject() : nullptr;
    Camera_Z* cam = o && o->GetType() == OBJ_CAMERA ? static_cast<Camera_Z*>(o) : nullptr;
    if (!cam) return;
    if (!FreePlaced) {
        FreePlaced = true;
        // Where the camera stands and looks, unless the level has a camera of its own.
        node->Update();
        FreePosition = node->GetWorldTranslation();
        Vec3f view = cam->GetTarget() - FreePosition;
        if (view.GetNorm2() > 1e-6f) {
            view.Normalize();
            FreeYaw = O_Atan2(view.x, view.z);
            FreePitch = O_ASin(view.y < -1.0f ? -1.0f : view.y > 1.0f ? 1.0f : view.y);
        }
        if (const World_Z* w = vp->GetWorld()) {
            DynArray_Z<Node_ZHdl, 32, 1, 1, 4> cameras;
            w->GetNodesByObjectType(cameras, OBJ_CAMERA);
            for (s32 i = 0; i < cameras.GetSize(); ++i) {
                const Node_Z* c = cameras[i];
                if (!c || c == node) continue;
                // The level camera looks along its node's +z (third row of its world matrix).
                const Mat4x4& m = c->GetWorldMatrix();
                Vec3f f(m.m[2][0], m.m[2][1], m.m[2][2]);
                if (f.GetNorm2() > 1e-6f) {
                    f.Normalize();
                    FreeYaw = O_Atan2(f.x, f.z);
                    FreePitch = O_ASin(f.y < -1.0f ? -1.0f : f.y > 1.0f ? 1.0f : f.y);
                }
                FreePosition = c->GetWorldTranslation();
                if (const Camera_Z* level = dynamic_cast<const Camera_Z*>(c->GetObject())) {
                    cam->SetFov(level->GetFov());
                    cam->SetNearClip(level->GetNearClip());
                    cam->SetFarClip(level->GetFarClip());
                }
                break;
            }
        }
    }
    const RVInput_Z* input = dynamic_cast<const RVInput_Z*>(gData.InputMgr);
    if (input && Pad >= 0 && Pad < 4 && dt > 0.0f) {
        const RVPaddle_Z& p = input->GetPaddle(Pad);
        const f32 turn = FreeTurnSpeed * dt;
        if (p.Buttons & WPAD_BUTTON_LEFT) FreeYaw -= turn;
        if (p.Buttons & WPAD_BUTTON_RIGHT) FreeYaw += turn;
        if (p.Buttons & WPAD_BUTTON_UP) FreePitch += turn;
        if (p.Buttons & WPAD_BUTTON_DOWN) FreePitch -= turn;
        if (FreePitch > 1.4f) FreePitch = 1.4f;
        if (FreePitch < -1.4f) FreePitch = -1.4f;
        Vec2f y;
        O_SinCos(y, FreeYaw);
        const Vec3f ahead(y.x, 0.0f, y.y), right(y.y, 0.0f, -y.x);
        const f32 step = FreeMoveSpeed * dt;
        FreePosition += ahead * (p.Stick[1] * step) + right * (p.Stick[0] * step);
        if (p.Buttons & WPAD_BUTTON_C) FreePosition.y += step;
        if (p.Buttons & WPAD_BUTTON_Z) FreePosition.y -= step;
    }
    Vec2f yaw, pitch;
    O_SinCos(yaw, FreeYaw);
    O_SinCos(pitch, FreePitch);
    node->SetTranslation(FreePosition);
    cam->SetTarget(FreePosition + Vec3f(yaw.x * pitch.y, pitch.x, yaw.y * pitch.y));
    node->Changed();
}
