// InGame3D: one 3D object of the shared system data shown inside a rectangle of the screen, lit by
// its own lights (one directional, up to three omnis) and seen by its own camera, over what the
// renderer draws (the menus' book and case scenery). A thin owner of an engine InGameObjects_Z,
// which it creates, fills from an InGame3DParam and switches on and off. It holds handles only:
// nothing is freed here, unreferenced objects go with the next collection (MarkHandles keeps them
// while it is used). Users keep it as a member: Reset, Init, InitObject, the lights, then
// SetVisible. Main thread only.
#pragma once

#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/Vec3f.h"
#include "Game/Interface/InGame3DParam.h"

constexpr s32 INGAME3D_MAX_OMNIS = 3;
// The drawn tree's root node flags, and the omni's flag word bits set and cleared.
constexpr u32 INGAME3D_ROOT_FLAGS = 0x180;
constexpr u32 INGAME3D_OMNI_SET = 0x00100000 | 0x02000000;
constexpr u32 INGAME3D_OMNI_CLEAR = 0x00400000 | 0x00800000 | 0x01000000 | 0x10000000;
// The full-screen viewport it draws in.
constexpr s32 INGAME3D_VIEWPORT = 6;

class InGame3D {
public:
    // Every handle null, both counts 0, not visible.
    void Reset();
    // No animation player, no light, not visible.
    void Init();
    // Builds the tree: the engine object, the root, the cloned object with its sons, its
    // animation player, its colour. An unknown object leaves an empty view (the root only).
    void InitObject(InGame3DParam& param);
    // False when the light cannot be added (a second directional, a fourth omni).
    bool AddDirLight(InGame3DParam& param);
    bool AddOmniLight(InGame3DParam& param);
    void SetPos(const Vec3f& pos);
    void SetRot(const Quat& rot);
    // On: drawn in the full-screen viewport, the object shown and its animation running; off:
    // none of these.
    void SetVisible(bool visible);
    void DeleteObject();
    // Plays animation index (a negative index is 0) of the object's animation class: blended from
    // the pose on screen, or at once from its first pose when blend is false. False when there is
    // no object, no animation class or no such animation (nothing changes then).
    bool SetAnim(s32 index, bool blend = true);
    const InGameObjects_ZHdl& GetInGameObject() const { return Objects; }
    void MarkHandles();

    InGameObjects_ZHdl Objects;
    Node_ZHdl ObjectNode;
    s32 NbDirLights = 0;
    BaseObject_ZHdl Light;
    Node_ZHdl LightNode;
    s32 NbOmnis = 0;
    BaseObject_ZHdl Omnis[INGAME3D_MAX_OMNIS];
    Node_ZHdl OmniNodes[INGAME3D_MAX_OMNIS];
    PlayAnim_ZHdl Anim;
    u8 Visible = 0;

private:
    // The lights into the engine object, then the root updated and the nodes gathered again.
    void RefreshLights();
};
