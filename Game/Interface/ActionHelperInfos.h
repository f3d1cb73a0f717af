// ActionHelperInfos: one action prompt, a plain record copied by value into the prompt manager's
// array (ActionHelper_G). Callers build it from these defaults and set the node, and the bone,
// offset, button and mission they need; they never write its fields by position.
//
// The node is held by handle and resolved at each use; the bone is reached again through the
// node's skeleton at each use (a bone that is no longer the node's is not followed). Main thread
// only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Game/Interface/SubParticlesActionHelper.h"

class BoneNode_Z;
class MissionDef_G;
class Node_Z;

// Within this distance of the camera a prompt is drawn (squared: 9).
constexpr f32 ACTIONHELPER_VIEW_DIST2 = 9.0f;
// Within this distance the button glyph is offered (squared: 1.5625), after this time in range.
constexpr f32 ACTIONHELPER_BUTTON_DIST2 = 1.5625f;
constexpr f32 ACTIONHELPER_BUTTON_DELAY = 3.5f;
constexpr s32 ACTIONHELPER_NB_SPARKLES = 6;

struct ActionHelperInfos {
    SubParticlesActionHelper Sparkles[ACTIONHELPER_NB_SPARKLES];
    u32 ShowButton = 0;        // non-zero: the prompt offers the button glyph
    u8 ButtonInRange = 0;      // the camera came within 1.25 units since the prompt came on screen
    u8 OnScreen = 0;           // it passed every visibility test at its last draw
    f32 TimeOnScreen = 0.0f;   // seconds since it came on screen
    f32 TimeInRange = 0.0f;    // seconds since ButtonInRange was set
    u8 Hidden = 0;             // hidden (HideAllHelpersOnNode, an item that cannot be used now)
    f32 PullToCamera = 0.1f;   // the drawn point moves this far toward the camera
    u8 UseOffset = 0;          // add Offset, turned by the node's world rotation
    Vec3f Offset{0.0f, 0.0f, 0.0f};
    Node_ZHdl Node;            // the node it follows
    BoneNode_Z* Bone = nullptr;  // a bone of the node's skeleton it follows instead, or null
    MissionDef_G* Mission = nullptr;  // a mission that gates it, or null

    // The node, null when it no longer resolves.
    Node_Z* GetNode() const;
    // The bone when it still belongs to the node's skeleton, else null.
    BoneNode_Z* GetBone() const;
    BoneNode_Z* GetBone(const Node_Z* node) const;
    // The world point: the bone's (or the node's) position, plus the turned offset. False (out
    // untouched) when the node no longer resolves.
    bool GetPos(Vec3f& out) const;
    // The same with the node already resolved.
    bool GetPos(const Node_Z* node, Vec3f& out) const;
    // Came on screen: timers at 0, every sparkle restarted.
    void StartOnScreen();
    // While on screen: the timers and the sparkles run.
    void Update(f32 dt) {
        if (!OnScreen) return;
        TimeInRange = ButtonInRange ? TimeInRange + dt : 0.0f;
        TimeOnScreen += dt;
        for (SubParticlesActionHelper& s : Sparkles) s.Update(dt);
    }
};
