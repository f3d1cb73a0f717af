// LodMove_Z: the character mover. (Least form: what the game and the level camera use of it;
// the character's own movement completes it.) Main thread only.
#pragma once

#include "Engine/Agents/ObjectThrow_Z.h"

// What the character mover's Init switches on in the low flag word.
constexpr u64 LOD_MOVE_INIT_FLAGS = 0x30400004ull;

class LodMove_Z : public ObjectThrow_Z {
public:
    static BaseObject_Z* NewObject() { return new LodMove_Z; }

    // The thrown-object mover's Init, the flags LOD_MOVE_INIT_FLAGS, the standard bone ids 17, 5
    // and 6, the object ray's extra downward length 0.1, both camera enables on, down = world down.
    void Init() override;
    // Links the carried object again at the carrier's position and rotation (least form: nothing).
    virtual void LinkCarrying(const Vec3f&, const Quat&) {}
    // The camera's zone direction and position, and the edge values the ledge code reads; the
    // game's movers replace them.
    virtual Vec3f GetCameraDirFromZone() { return Vec3f(0.0f, 0.0f, 0.0f); }
    virtual Vec3f GetCameraPos() { return Vec3f(0.0f, 0.0f, 0.0f); }
    virtual f32 ClingEdgeBack() { return 0.0f; }
    virtual f32 ClingEdgeAddY() { return 0.0f; }
    virtual f32 ClingEdgeRayAdd() { return 0.0f; }
    virtual f32 ClingEdgeLandDist() { return 0.0f; }
    virtual f32 ClingEdgeLenMin() { return 0.0f; }

    f32 GetObject_Ray_Add_Down() const { return ObjectRayAddDown; }
    void SetObject_Ray_Add_Down(f32 length) { ObjectRayAddDown = length; }

    // Puts the character on the ground near the position (least form: at the position).
    virtual void SetAtGroundAndRot(const World_ZHdl&, const Vec3f& pos, const Quat& rot, f32, f32) {
        ResetPosAndRot(pos, rot);
    }

    // What the level camera reads of the followed character and hands back to it. The engine's
    // mover keeps plain values (the game's movers fill them) and ignores the camera's direction
    // and position.
    bool IsFixCameraEnable() const { return FixCameraEnable != 0; }
    bool IsFocusCameraEnable() const { return FocusCameraEnable != 0; }
    void SetFixCameraEnable(bool on) { FixCameraEnable = on ? 1 : 0; }
    void SetFocusCameraEnable(bool on) { FocusCameraEnable = on ? 1 : 0; }
    // The node whose position is taken when a camera is switched off.
    virtual const Node_ZHdl& GetCameraNodeDisable() { return CameraNodeDisable; }
    // The camera-zone object to ask (its index in the world), -1 for any.
    virtual s32 GetCameraId() { return -1; }
    virtual const Vec3f& GetVehiculeDelta() { return VehiculeDelta; }
    virtual const Vec3f& GetCameraDelta() { return CameraDelta; }
    virtual void SetCameraDelta(const Vec3f& delta) { CameraDelta = delta; }
    virtual const Vec3f& GetCameraFocus() { return CameraFocus; }
    virtual const Vec3f& GetCameraDistance() { return CameraDistance; }
    virtual void SetCameraDirFromZone(Vec3f&) {}
    virtual void SetCameraPos(Vec3f&) {}

    // The three standard bone ids (the last two: the bones of the ledge-cling test).
    s32 StdBoneId[3] = {17, 5, 6};
    // The object ray's extra downward length.
    f32 ObjectRayAddDown = 0.1f;
    Vec3f DownDirection{0.0f, -1.0f, 0.0f};
    // Filled by the game's creatures, left alone by the mover.
    Vec3f GroundNormalBelow{0.0f, 1.0f, 0.0f};
    u8 FixCameraEnable = 1;
    u8 FocusCameraEnable = 1;
    Node_ZHdl CameraNodeDisable;
    Vec3f VehiculeDelta{0.0f, 0.0f, 0.0f};
    Vec3f CameraDelta{0.0f, 0.0f, 0.0f};
    Vec3f CameraFocus{0.0f, 1.0f, 1.0f};
    Vec3f CameraDistance{0.0f, 0.0f, 0.0f};
};
