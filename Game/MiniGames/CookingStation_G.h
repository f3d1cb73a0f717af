// CookingStation_G: what the cake and the plate stations share: the skeleton of a node and its
// named objects, a volume material's bitmap, console lines run at once, the rats' animations, the
// mini-game buttons, the travelling camera, and the time a won station gives its container (the
// cooking session or the heist). What they ask of the buttons and the rats goes through one hook
// table so that tests can answer (null entries: the main player's live actions, and the rat
// agent's own animation player). Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Includes/Types_Z.h"

class Agent_Z;
class MissionTemplate_G;
class Node_Z;
class Skel_Z;
struct Vec3f;

struct CookingStationHooks_G {
    // Mini-game button k (0 to 3: "MINIGAME_0" to "MINIGAME_3"): on, and how long it is held.
    bool (*Button)(s32 k, f32& timeHeld) = nullptr;
    // A rat plays anim (queued: after the one it plays); whether it plays anim; whether its
    // animation has passed the message.
    void (*RatAnim)(Agent_Z* rat, s32 anim, bool queued) = nullptr;
    bool (*RatPlaying)(Agent_Z* rat, s32 anim) = nullptr;
    bool (*RatAfterMessage)(Agent_Z* rat, s32 message) = nullptr;
    // Console lines run at once (null: the console).
    void (*RunNow)(const char* line) = nullptr;
    // The camera command 4 block sent (null: the main player's camera).
    void (*CameraForced)(Node_Z* target, Node_Z* position, f32 fov) = nullptr;
};
inline CookingStationHooks_G gCookingStationHooks;

struct CookingStation_G {
    // The skeleton of a node: the one its agent's animation player drives, else the node's
    // instance data when it is a skeleton; null without one.
    static Skel_Z* SkelOf(Node_Z* node);
    // Whether the skeleton holds an object of that name.
    static bool HasObject(const Skel_Z* skel, const Name_Z& name);
    // A decoration of a station's model: the object of that name of the model's skeleton, or,
    // for a model without skeleton (what the level tool builds), the node of that name in the
    // model's subtree. Found, shown (Skel_Z::UnhideObjectNamed, forced) or hidden.
    static bool HasDecoration(Node_Z* model, const Skel_Z* skel, const Name_Z& name);
    static void ShowDecoration(Node_Z* model, Skel_Z* skel, const Name_Z& name, bool show);
    // The material a volume material entry (a material animation) shows.
    static Material_ZHdl BitmapOf(const BaseObject_ZHdl& entry);
    static void RunNow(const char* line);
    static void RatAnim(const Agent_ZHdl& rat, s32 anim, bool queued);
    static bool RatPlaying(const Agent_ZHdl& rat, s32 anim);
    static bool RatAfterMessage(const Agent_ZHdl& rat, s32 message);
    // Mini-game button k: on, with the time it is held (0 when off).
    static bool Button(s32 k, f32& timeHeld);
    // Camera command 4 to the main player's camera: at position, looking at target, shot 1,
    // smoothings 1, the field of view fov (radians).
    static void CameraForced(Node_Z* target, Node_Z* position, f32 fov);
    // The won station's time given to its container: to the cooking session in session mode when
    // one runs, to the heist in heist mode when one runs.
    static void GiveTime(MissionTemplate_G* station, bool session, bool heist, f32 seconds);
};
