// ObjectMoveData_Z: the throw record a caller fills (Reset writes the defaults) and hands to the
// throw operations of the movers; Throwable_Z::GetThrowParameters fills one for its object.
// A plain record: the mover handles are the only fields that own anything.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/Quat.h"

struct ObjectMoveData_Z {
    f32 Gravity;          // m/s², vertical acceleration of the flight
    f32 GroundFactor;
    f32 LiveTime;         // s
    f32 Reserved0;
    f32 ThrowSpeed;       // m/s, length of a character's throw velocity
    f32 ThrowSpeed2;      // m/s
    f32 ThrowPitch;       // radians, pitch of a character's throw velocity
    f32 ThrowPitch2;      // radians
    f32 Reserved1;
    f32 Reserved2;
    f32 BounceFactor;
    f32 RestSpeed;        // m/s
    Vec3f ReservedVec0;
    Vec3f ReservedVec1;
    s32 ReservedId;
    Quat ReservedRot;
    Vec3f Speed;          // m/s, the initial velocity
    ObjectMove_ZHdl Thrower;
    ObjectMove_ZHdl Target;

    ObjectMoveData_Z() { Reset(); }
    void Reset() {
        Gravity = -9.8f;
        GroundFactor = 0.8f;
        LiveTime = -1.0f;
        Reserved0 = 0.0f;
        ThrowSpeed = 5.0f;
        ThrowSpeed2 = 5.0f;
        ThrowPitch = -1.3962634f;  // -80 degrees
        ThrowPitch2 = -1.3962634f;
        Reserved1 = -1.0f;
        Reserved2 = 0.0f;
        BounceFactor = 1.1f;
        RestSpeed = 2.0f;
        ReservedVec0 = Vec3f(0.0f, 0.0f, 0.0f);
        ReservedVec1 = Vec3f(0.0f, 0.0f, 0.0f);
        ReservedId = -1;
        ReservedRot = Quat(1.0f, 0.0f, 0.0f, 0.0f);
        Speed = Vec3f(0.0f, 0.0f, 0.0f);
        Thrower = ObjectMove_ZHdl();
        Target = ObjectMove_ZHdl();
    }
};
