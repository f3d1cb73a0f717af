// World_Z: a loaded world: its node tree, its collision grid, the viewports it shows on and its
// sub-world range records; SubWorld_Z, a piece streamed into it. (Least form: the world subsystem
// completes collision, visibility and level of detail.) Main thread only.
#pragma once

#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/CameraZone_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/SeadHandle_Z.h"

#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Runtime/ManipulatorSceneDraw_Z.h"
class DrawInfo_Z;
DECLARE_HDL_Z(SubWorld_Z, ResourceObject_ZHdl);

// A region of the x-z plane (least form: an axis-aligned rectangle, min inclusive, max exclusive).
struct SubWorldRange_Z {
    Vec2f Min{0, 0};
    Vec2f Max{0, 0};
    bool Inside(const Vec2f& xz) const { return xz.x >= Min.x && xz.x < Max.x && xz.y >= Min.y && xz.y < Max.y; }
};

// Record kinds and state bits.
constexpr s32 SUBWORLD_LEVEL = 1;
constexpr s32 SUBWORLD_DATA = 2;
constexpr u8 SUBWORLD_STATE_1 = 0x1;
constexpr u8 SUBWORLD_PRESENT = 0x2;
constexpr u8 SUBWORLD_STATE_4 = 0x4;

struct SubWorldRecord_Z {
    RAW_MOVABLE_Z;
    s32 Kind = 0;
    s32 Id = 0;
    SubWorldRange_Z Range;
    DynArray_Z<s32, 8, 0, 0, 4> Needed;
    DynArray_Z<s32, 8, 0, 0, 4> Covered;
    u8 State = 0;
    SubWorld_ZHdl SubWorld;
};

class World_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new World_Z; }
    // The node of that name under the root (depth first), null when none.
    virtual Node_ZHdl GetNodeByName(const Name_Z& name);
    virtual void Update(f32) {}
    virtual void Reset() {}
    virtual void UpdateLodData() {}
    // Takes the node out of the world (least form: nothing to take it out of beyond the grids,
    // which Node_Z::Remove leaves itself).
    virtual void UnRef(const Node_ZHdl&) {}
    virtual bool GetCollisionLines(const Segment_Z&, ColLineResult_Z&, u64 include, u64 exclude) {
        (void)include;
        (void)exclude;
        return false;
    }

    // Camera zones. GetCameraZone asks the camera-zone objects from the last to the first (only
    // the one of index cameraId when that is not negative) and answers 1 on the first that holds
    // pos, its handle stored in data; 0 when none does. GetCameraZoneSphere: the last object's
    // handle (0 when there is none) and its bounding sphere.
    virtual s32 GetCameraZone(const Vec3f& pos, CameraZoneData_Z& data, s32 cameraId);
    virtual CameraZone_ZHdl GetCameraZoneSphere(Sphere_Z& sphere);
    DynArray_Z<CameraZone_ZHdl, 4, 1, 1, 4> CameraZones;

    Node_ZHdl Root;
    OccludedSeadHandle_Z DisplayGrid;
    SeadHandle_Z CollisionGrid;
    s32 NbVp = 0;
    s32 FirstVp = 0;
    DynArray_Z<SubWorldRecord_Z, 8, 1, 1, 4> SubWorlds;
    // The zone occluder and whether the world has occluders (the camera occluder manipulator reads
    // both each frame).
    Occluder_ZHdl ZoneOccluder;
    bool HasOccluders = false;

    // ---- what the viewports draw (least form: the world's draw subsystem completes it) ----
    // The node carrying an object of that name under the root (depth first), null when none.
    virtual Node_ZHdl GetNodeByObjectName(const Name_Z& name);
    // Draws the world for the context's viewport, and empties the frame's debug lists.
    virtual void Draw(DrawInfo_Z&) {}
    virtual void EndDraw() {}
    // Appends a scene-draw manipulator unless it is listed already.
    void AddManipulatorSceneDraw(const ManipulatorSceneDraw_ZHdl& manip);
    DynArray_Z<ManipulatorSceneDraw_ZHdl, 16, 1, 1, 4> SceneDraws;
    // The spline-zone objects; the first one goes to each viewport given the world.
    static constexpr s32 MaxZoneObjects = 8;
    BaseObject_ZHdl ZoneObjects[MaxZoneObjects];
    s32 NbZoneObjects = 0;
};

class SubWorld_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new SubWorld_Z; }
    // Makes the sub-world live in the game, or takes it out again.
    virtual void UnHide(const Game_ZHdl&) {}
    virtual void Remove(const Game_ZHdl&) {}
};
