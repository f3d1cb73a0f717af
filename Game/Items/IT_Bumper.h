// IT_Bumper: a springboard of the level (script class "IT_Bumper"): an animated object with a link
// bone the creature stands on and two child nodes, "DESTINATION" (where a catapult sends it) and
// "CANCEL" (where an aborted launch drops it). (Least form: the kind and the children from SetUp,
// the launch values in fields the level's settings and tests set, the animation requests counted,
// and the answers the bumper's animation player will give held in fields: CompressionDuration (the
// length of its animation 313) and EjectReady (animation 314 has passed its action marker 17).)
// Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Game/Creatures/BumperHdl_G.h"
#include "Game/Creatures/LightVolAnimatedAgent_Z.h"

class IT_Bumper : public LightVolAnimatedAgent_Z {
public:
    static BaseObject_Z* NewObject() { return new IT_Bumper; }

    // The kind of an editor keyword: "BUMPER_IMMEDIAT" 0, "BUMPER_IMMEDIAT_NOLINK" 1,
    // "BUMPER_COMPRESSION" 2, "BUMPER_CATAPULTE" 3, anything else (or none) 4.
    static s32 KindOfKeyword(const char* keyword);
    // The bumper of node (its own node, the agent bound to it): the kind of the keyword, the
    // "DESTINATION" and "CANCEL" children found among the node's sons; a missing child makes the
    // bumper inactive (kind 4).
    void SetUp(Node_Z* node, const char* keyword);

    // Its animations: compression 313, ejection 314, the cancel 312 queued.
    void StartCompression();
    void StartEjection();
    void StartCancel();
    f32 GetCompressionDuration() const { return CompressionDuration; }
    // The ejection has reached the moment the creature leaves (only after StartEjection).
    bool IsPlayerEjected() const { return Ejections > 0 && EjectReady; }
    // The world position and rotation of the link bone (bone 17); false without one.
    bool GetLinkInfos(Vec3f& pos, Quat& rot);

    static constexpr s32 BUMPER_ANIM_CANCEL = 312;
    static constexpr s32 BUMPER_ANIM_COMPRESSION = 313;
    static constexpr s32 BUMPER_ANIM_EJECTION = 314;

    s32 Kind = 4;
    Node_ZHdl DestinationNode, CancelNode;
    // The node standing for the link bone (null: the bumper has no bone 17).
    Node_ZHdl LinkBone;
    f32 HeightEjection = 1.0f;      // "HEIGHT_EJECTION"
    f32 CoefSpeedEjection = 3.0f;   // "COEF_SPEED_EJECTION"
    f32 HeightCancel = 0.2f;        // "HEIGHT_CANCEL"
    f32 CoefSpeedCancel = 1.0f;     // "COEF_SPEED_CANCEL"
    f32 CompressionDuration = 0.0f;
    bool EjectReady = true;
    // The animation requests (diagnostics, tests) and the last animation asked for.
    s32 Compressions = 0, Ejections = 0, Cancels = 0;
    s32 LastAnim = 0;
};
