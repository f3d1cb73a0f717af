// CameraEngineZone_Z: the per-frame placement from the camera zones, the triggers and their
// transitions, the defaults and the camera's messages.
#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Scene/CameraEngineZone_Z.h"
#include "Engine/World/World_Z.h"

namespace {

// Turns the zone records around the followed character into one camera placement a frame. Update
// marks records when the mover has a camera switched off, queries the zone at the character's
// position, blends its records through GetCameraZoneInterpol, then smooths the result and writes
// it to camera, node and mover. Target, Focus, DistanceOffset and the blend clock carry over
// between frames, so SetDefaults has to run before a fresh start. Marking comes before the zone
// query because GetCameraZoneData copies records by value, and an earlier copy would hold the old
// flags.
const Vec3f Origin(0.0f, 0.0f, 0.0f);

Camera_Z* CameraOf(Node_Z* node) {
    Object_Z* o = node ? node->GetObject() : nullptr;
    // The type tag is tested first because static_cast checks nothing at run time. With a null
    // result, Apply still moves the node.
    return o && o->GetType() == OBJ_CAMERA ? static_cast<Camera_Z*>(o) : nullptr;
}

// Writes a placement into the camera and its node.
void Apply(Camera_Z* camera, Node_Z* node, const Vec3f& target, f32 fov, f32 far, const Vec3f& position) {
    if (camera) {
        camera->SetTarget(target);
        // SetFov refuses angles outside 0 to 120 degrees (both ends excluded) and keeps the
        // previous one, so a bad zone value leaves the view angle unchanged.
        camera->SetFov(fov);
        camera->SetFarClip(far);
    }
    if (node) {
        node->SetTranslation(position);
        node->Changed();
    }
}

// v turned by a about the vertical axis (right-handed).
Vec3f TurnY(const Vec3f& v, f32 a) {
    const f32 c = O_Cos(a), s = O_Sin(a);
    return Vec3f(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

}  // namespace

// A virtual call in a destructor runs this class's CaptureEnd, since the derived part is already
// gone; a derived override has to be ended by its own destructor.
CameraEngineZone_Z::~CameraEngineZone_Z() { CaptureEnd(); }

void CameraEngineZone_Z::SetDefaults() {
    Target = Origin;
    Blending = 0;
    BlendTime = 0.0f;
    PositionFactor = 8.0f;
    Focus = Vec3f(0.0f, 1.0f, 1.0f);
    DistanceOffset = Origin;
    FirstFrame = 1;
}

void CameraEngineZone_Z::Init() {
    CameraEngine_Z::Init();
    SetGroup(12);
    CaptureInit();
    SetDefaults();
}

void CameraEngineZone_Z::Reset() {
    if (LodMove_Z* mover = Mover) {
        mover->SetFixCameraEnable(true);
        mover->SetFocusCameraEnable(true);
    }
    SetDefaults();
}

void CameraEngineZone_Z::InterpMessage(const int& message, f32 value) {
    switch (message) {
    case CAMZONE_MSG_CAPTURE_PATCH:
    case CAMZONE_MSG_CAPTURE_FRAME:
    case CAMZONE_MSG_CAPTURE_TEXT: CaptureStart(message - CAMZONE_MSG_CAPTURE_PATCH); break;
    case CAMZONE_MSG_CAPTURE_END: CaptureEnd(); break;
    case CAMZONE_MSG_CAPTURE_PARAM0:
    case CAMZONE_MSG_CAPTURE_PARAM0 + 1:
    case CAMZONE_MSG_CAPTURE_PARAM0 + 2: CaptureParams(message - CAMZONE_MSG_CAPTURE_PARAM0, value); break;
    // Leaves Blending as it is: a transition under way skips the snapped frame and resumes on the
    // next interpolated one.
    case CAMZONE_MSG_SNAP: Target = Origin; break;
    default: break;
    }
}

Vec3f CameraEngineZone_Z::CameraGameColl(const World_Z*, Vec3f, Vec3f position, f32) { return position; }

void CameraEngineZone_Z::Update(f32 dt) {
    if (Capturing) {
        CaptureDo(dt);
        UpdateFX(dt);
        return;
    }
    Node_Z* camNode = GetCameraNode();
    Camera_Z* camera = CameraOf(camNode);
    World_Z* world = GetWorld();
    CameraZoneData_Z data;
    CameraZoneInterpolData_Z out;
    LodMove_Z* mover = Mover;
    if (!world) {
        UpdateFX(dt);
        return;
    }
    if (!mover) {
        // With nobody to follow, the zone at the world origin is used and its placement is applied
        // without smoothing.
        if (world->GetCameraZone(Origin, data, -1)) {
            CameraZone_Z* zone = data.Handle;
            if (zone && zone->GetCameraZoneInterpol(Origin, Origin, data, out)) {
                Apply(camera, camNode, out.Target, out.Fov, out.Far, out.Position);
                if (camNode) camNode->Update();
            }
        }
        UpdateFX(dt);
        return;
    }
    Node_Z* node = mover->GetNode(0);

    // A character that switched a camera off marks the records of the zone it stands in.
    const bool fixOff = !mover->IsFixCameraEnable(), focusOff = !mover->IsFocusCameraEnable();
    // The switch-off is a one-shot request: it becomes flags on the records under the trigger
    // node, and both cameras are enabled again below, even when no zone was hit. The flags last
    // until CameraZone_Z::Reset.
    if (fixOff || focusOff) {
        const Node_Z* trigger = mover->GetCameraNodeDisable();
        CameraZoneData_Z hit;
        if (trigger && world->GetCameraZone(trigger->GetWorldTranslation(), hit, mover->GetCameraId())) {
            if (CameraZone_Z* zone = hit.Handle) {
                const u16 bits = u16((fixOff ? CAMZONE_POINT_OFF : 0) | (focusOff ? CAMZONE_FOCUS_OFF : 0));
                for (s32 k = 0; k < hit.Count; ++k) zone->EnableTriggerFlag(hit.Indices[k], bits);
            }
            Blending = 1;
            BlendTime = 0.0f;
        }
        mover->SetFixCameraEnable(true);
        mover->SetFocusCameraEnable(true);
    }

    const Vec3f pos = mover->GetPos(0) + mover->GetVehiculeDelta() + mover->GetCameraDelta();
    Vec3f delta;
    // pos above already holds the full camera delta; the value smoothed toward zero here counts
    // from the next frame.
    Smooth(mover->GetCameraDelta(), Origin, 1.1f, dt, delta);
    mover->SetCameraDelta(delta);

    if (!world->GetCameraZone(pos, data, mover->GetCameraId())) {
        FirstFrame = 0;
        if (camNode) camNode->Update();
        UpdateFX(dt);
        return;
    }

    const Vec3f& wanted = mover->GetCameraFocus();
    if (FirstFrame) Focus = wanted;
    else Smooth(Focus, wanted, 1.1f, dt, Focus);
    const Vec3f forward = node ? node->GetRotInWorld() * Vec3f(0.0f, 0.0f, 1.0f) : Vec3f(0.0f, 0.0f, 1.0f);
    // Focus is an offset in the character's own heading. Facing +x gives an angle of a quarter
    // turn, so (0, 1, 1) becomes (1, 1, 0): one unit up and one ahead.
    const Vec3f look = pos + TurnY(Focus, Atan2(forward.x, forward.z));

    CameraZone_Z* zone = data.Handle;
    if (!zone || !zone->GetCameraZoneInterpol(pos, look, data, out)) return;

    const bool targetSet = !(Target == Origin);
    if (out.Interpolated && targetSet) {
        Smooth(DistanceOffset, mover->GetCameraDistance(), 1.5f, dt, DistanceOffset);
        out.Position += DistanceOffset;
    }
    // Taken before the blend and the target smoothing below, so the mover gets the direction of
    // the zone's placement, not of the eased camera.
    Vec3f dir = out.Target - out.Position;
    dir.Normalize();
    mover->SetCameraDirFromZone(dir);

    if (!out.Interpolated || !targetSet) {
        Target = out.Target;
    } else {
        if (Blending) {
            if (BlendTime >= CAMZONE_BLEND_TIME) {
                BlendTime = CAMZONE_BLEND_TIME;
                Blending = 0;
            }
            const f32 share = BlendTime / CAMZONE_BLEND_TIME;
            // The factor grows with the square of the elapsed share: 1.01 at 0 s, about 2.76 at
            // 2.5 s and 8.0 at 5 s. After that last step Blending is off and the zone's position
            // is used directly.
            PositionFactor = 1.01f + 6.99f * share * share;
            if (camNode) Smooth(camNode->GetTranslation(), out.Position, PositionFactor, dt, out.Position);
            BlendTime += dt;
        }
        Smooth(Target, out.Target, 1.2f, dt, Target);
    }
    // Runs after all smoothing, so an override corrects the position that is really applied and
    // that the mover is told.
    out.Position = CameraGameColl(world, Target, out.Position, dt);
    Apply(camera, camNode, Target, out.Fov, out.Far, out.Position);
    mover->SetCameraPos(out.Position);
    FirstFrame = 0;
    if (camNode) camNode->Update();
    UpdateFX(dt);
}
