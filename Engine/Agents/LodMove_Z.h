// LodMove_Z: the character mover. (Least form: what the game and the level camera use of it;
// the character's own movement completes it.) Main thread only.
#pragma once

#include "Engine/Agents/ObjectThrow_Z.h"

class LodMove_Z : public ObjectThrow_Z {
public:
    static BaseObject_Z* NewObject() { return new LodMove_Z; }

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

    u8 FixCameraEnable = 1;
    u8 FocusCameraEnable = 1;
    Node_ZHdl CameraNodeDisable;
    Vec3f VehiculeDelta{0.0f, 0.0f, 0.0f};
    Vec3f CameraDelta{0.0f, 0.0f, 0.0f};
    Vec3f CameraFocus{0.0f, 1.0f, 1.0f};
    Vec3f CameraDistance{0.0f, 0.0f, 0.0f};
};
