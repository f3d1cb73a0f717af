// AnimFrame_Z: one scene animation of a level, bound to the node it drives. It moves, turns and
// scales the node, or animates the light, height fog or omni light the node carries; it can make
// the node follow a spline path, start, stop or pause other scene animations at given times, and
// carries a note track of timed script messages. A world plays the animations of its list each
// frame: UpdateMessage (the time step, the start/stop keys and the note track) on all of them, then
// Update (the tracks applied) on all of them.
//
// Data block (big-endian, after the record header and link block): node id u32, length f32, the
// translation (KeyframerVec3f_Z), rotation (KeyframerRot_Z), scale (KeyframerVec3fComp_Z), follow
// progress (KeyframerFloatComp_Z), colour and ambient (KeyframerVec3fLinear_Z) and note track
// (KeyframerMessage_Z) in their stored forms; follow key count N u32 and N keys of 24 bytes (path
// node id, lock x, lock y, z flag, look-ahead, orient u32); start/stop key count M u32 and M keys
// (entry count K u32, time f32, K entries of target id u32 and action u32); time, delay, previous
// time (f32) and flags (u16). The ids stay unresolved until EndLoad. A block that runs short, or
// whose counts exceed what is left, is reported once and loads nothing (the class manager drops it).
//
// Time line. A cycle is `Length` seconds; the time wraps (or, with FRAME_ONCE, stops at the end).
// A length of 0 or less is one pose: the time stays 0 and a play-once animation ends at once. A
// delayed start (DoStart with a delay) runs the clock through the delay first, then starts from 0
// with the excess. Start/stop keys advance their targets; an animation already inside its own
// UpdateMessage is not advanced again by the keys it set off, so animations that start or stop each
// other end. Main thread only; no allocation per frame.
#pragma once

#include "Engine/Anim/Keyframer_Z.h"
#include "Engine/Anim/KeyframerMessage_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Core/Quat.h"

class Node_Z;
class Light_Z;
class HFog_Z;
class Omni_Z;
DECLARE_HDL_Z(AnimFrame_Z, ResourceObject_ZHdl);

// Flag bits of a scene animation.
constexpr u16 FRAME_RUNNING = 0x0001;     // the time advances
constexpr u16 FRAME_APPLIED = 0x0002;     // values are written to the node
constexpr u16 FRAME_STARTSTOP = 0x0004;   // the start/stop keys are run
constexpr u16 FRAME_ONCE = 0x0008;        // stops at its end instead of looping
constexpr u16 FRAME_ONE_SHOT = 0x0010;    // an ended play-once animation cannot start again
constexpr u16 FRAME_ENDED = 0x0020;       // a play-once animation reached its end, or was stopped
constexpr u16 FRAME_AUTO_START = 0x0040;  // ResetAnim leaves it running
constexpr u16 FRAME_ADVANCED = 0x0080;    // the time was advanced this frame, values not yet applied
constexpr u16 FRAME_PAUSED = 0x0100;      // stopped by a pause key; a start resumes at the time
constexpr u16 FRAME_FROZEN = 0x0200;      // Update applies nothing (stored flags only)

// The node flag that suspends the node's scene animation (cleared by its reset).
constexpr u32 NODE_ANIM_SUSPENDED = 0x10000000;
// The object flag of a light or omni light that is switched on.
constexpr u32 OBJ_FLAG_LIGHT_ON = 0x100000;
// The object flag of a spline whose path wraps.
constexpr u32 SPLINE_FLAG_LOOP = 0x200000;

// Note-track message numbers the engine acts on.
constexpr s32 FRAMEMSG_LIGHT_ON = 17;
constexpr s32 FRAMEMSG_LIGHT_OFF = 18;
constexpr s32 FRAMEMSG_HIDE = 19;
constexpr s32 FRAMEMSG_UNHIDE = 20;
constexpr s32 FRAMEMSG_PARTICLES_RESET = 21;
constexpr s32 FRAMEMSG_PARTICLES_REPLAY = 22;
constexpr s32 FRAMEMSG_PARTICLES_PAUSE = 23;
constexpr s32 FRAMEMSG_PARTICLES_RESUME = 24;
constexpr s32 FRAMEMSG_PLAY_SOUND = 33;
constexpr s32 FRAMEMSG_STOP_SOUND = 34;
constexpr s32 FRAMEMSG_HIDE_NODE = 35;
constexpr s32 FRAMEMSG_UNHIDE_NODE = 36;
constexpr s32 FRAMEMSG_PLAY_ANIM = 37;
constexpr s32 FRAMEMSG_MATANIM_START = 38;
constexpr s32 FRAMEMSG_MATANIM_STOP = 39;
constexpr s32 FRAMEMSG_MATANIM_NAME = 40;

// The most records InitNoteTrack collects from its window.
constexpr s32 ANIMFRAME_MAX_MSG_ARRAY_SIZE = 64;

// One follow key: the spline path to follow and how to look along it.
struct KeyFollow_Z {
    f32 Time = 0.0f;  // not stored: 0.0 after loading
    Node_ZHdl PathNode;
    f32 LockX = 0.0f;      // not 0: the look direction's x is set to 0
    f32 LockY = 0.0f;      // not 0: its y is set to 0
    f32 ZFlag = 0.0f;      // not 0: its z is set to 1
    f32 LookAhead = 0.0f;  // seconds along the path between the position and the point looked at
    u32 Orient = 0;        // not 0: the animated object is turned along the path
};

// The follow keys of a scene animation.
class KeyframerFollow_Z {
public:
    RAW_MOVABLE_Z;
    // Position on the path at t (of a path of `length` seconds), carried into the world by the path
    // node; when the key orients, the rotation looking along the path (forward, or backward when
    // the progress falls). Answers whether the rotation was written. The position is left alone
    // when the key's path node carries no spline.
    bool GetValue(f32 t, f32 length, Vec3f& position, Quat& rotation, bool forward) const;

    s32 GetNbKeys() const { return Keys.GetSize(); }
    bool HasKeys() const { return Keys.GetSize() > 0; }

    DynArray_Z<KeyFollow_Z, 4, 0, 1, 4> Keys;
};

// One action of a start/stop key on a scene animation (possibly the key's own).
constexpr u32 STARTSTOP_STOP = 0;
constexpr u32 STARTSTOP_START = 1;
constexpr u32 STARTSTOP_PAUSE = 2;
struct StartStop_Z {
    AnimFrame_ZHdl Target;
    u32 Action = STARTSTOP_STOP;
};
struct KeyStartStop_Z {
    RAW_MOVABLE_Z;
    f32 Time = 0.0f;
    DynArray_Z<StartStop_Z, 4, 0, 1, 4> Entries;
};

// The start/stop keys of a scene animation.
class KeyframerStartStop_Z {
public:
    RAW_MOVABLE_Z;
    // Runs the keys from `from` to `to` (both included; a window with to < from runs the end of the
    // cycle, then its start). False when `self` stopped or paused itself at a key: `to` is then the
    // key's time plus 0.001.
    bool GetValue(f32 from, f32& to, f32 length, class AnimFrame_Z* self) const;

    s32 GetNbKeys() const { return Keys.GetSize(); }
    bool HasKeys() const { return Keys.GetSize() > 0; }

    DynArray_Z<KeyStartStop_Z, 32, 1, 1, 4> Keys;

private:
    bool RunKeys(f32 from, f32& to, AnimFrame_Z* self) const;
};

class AnimFrame_Z : public ResourceObject_Z {
public:
    AnimFrame_Z();
    ~AnimFrame_Z() override;
    static BaseObject_Z* NewObject() { return new AnimFrame_Z; }

    // ---- the resource (AnimFrame_Z.cpp) ----
    void Load(ReadCursor_Z& cursor) override;
    // The link block, then the node, the path nodes, the start/stop targets and the note track's
    // handles; an id that names no loaded resource becomes the null handle.
    void EndLoad() override;
    // The node, the path nodes and the targets that still resolve, then the note track's handles.
    bool MarkHandles() override;
    // Nothing: the frame's work is UpdateMessage and Update.
    virtual void Update(f32) {}

    // ---- playback (AnimFramePlay_Z.cpp) ----
    // Whether a start may happen now: not running and not an ended play-once one, or an ended
    // play-once one that is not one shot.
    bool MayStart() const;
    // Starts (or resumes a paused one); with a delay the clock first runs through the delay.
    virtual void DoStart(f32 delay, f32 time, f32 previousTime);
    // Finishes the current frame and stops.
    void Stop(f32 frameTime);
    // Puts the animation at t: the values there applied, the note track of [0, t] replayed without
    // sounds.
    void SetAnimOnTime(f32 t);
    // Back to the start state, the values at the start applied (nothing when the node is gone).
    virtual void ResetAnim();
    // The time step: advances the time, runs the start/stop keys and the note track.
    virtual void UpdateMessage(f32 frameTime);
    // Applies the tracks at the current time.
    virtual void Update();
    // The type of the node's object (-1 without one) and the light, fog or omni light it is.
    static s32 GetAnimatedObjects(Node_Z* node, Light_Z** light, HFog_Z** fog, Omni_Z** omni);

    // ---- note track (AnimFrameNote_Z.cpp) ----
    // The time-0 visibility and lights of the note track; every material animation it names reset.
    void InitNoteTrack(Node_Z* node);
    // The messages of the window [previous time, time): appended to the animation manager's write
    // array, acted on, sent to the node's agent and handed to the script manager.
    void UpdateNoteTrack(Node_Z* node);

    // The node the animation drives.
    const Node_ZHdl& GetNode() const { return Node; }
    void SetNode(const Node_ZHdl& node) { Node = node; }
    bool IsRunning() const { return (Flags & FRAME_RUNNING) != 0; }
    f32 GetTime() const { return Time; }
    f32 GetLength() const { return Length; }

    Node_ZHdl Node;
    f32 Length = 0.0f;
    KeyframerVec3f_Z Translation;
    KeyframerRot_Z Rotation;
    KeyframerVec3fComp_Z Scale;
    KeyframerFloatComp_Z FollowProgress;
    KeyframerFollow_Z Follow;
    KeyframerStartStop_Z StartStop;
    KeyframerVec3fLinear_Z Color;
    KeyframerVec3fLinear_Z Ambient;
    KeyframerMessage_Z NoteTrack;
    f32 Time = 0.0f;
    f32 Delay = 0.0f;
    f32 PrevTime = 0.0f;
    u16 Flags = 0;

private:
    friend class KeyframerStartStop_Z;
    // Steps 2 to 7 of the time step (the node checked by the caller).
    void Step(f32 frameTime, Node_Z* node);
    // The end of the cycle: play-once end or wrap.
    void EndOfCycle();
    // Applies the tracks to the node (or its light, fog, omni); `progressOnStart` takes the time as
    // the follow progress when there are no progress keys (the reset's first pose).
    void ApplyTracks(Node_Z* node, bool progressOnStart);
    // Empties every track and key array.
    void FlushAll();

    // Inside UpdateMessage: keys set off in this chain do not advance it again.
    bool InStep = false;
};
