// MissionVolumeAgent_G: a trigger volume that starts or steers a mission, typed by its setting (for
// example "GLISSADE", the volume of a slide mission) and numbered within its type; a slide
// mission's volume names the track the slide follows (TrackNode, TrackSpline). Every volume is
// listed in instances, in creation order, while it exists. (Least form: the list, the type lookup,
// the track fields and the slide-track tangent the creature states ask for, and the volumes told
// that the player landed on a jump point, each counting it; the fields and calls a mission reads of
// its volume, the calls recorded; the volume's settings are read from its node, and the missions'
// reactions come, with the trigger volumes.) Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Services/MissionEnum_G.h"

class CreaturesMove_G;
class MissionDef_G;
class Player_G;

// The type name of a slide mission's volume.
inline constinit const Name_Z GLISSADEName{"GLISSADE"};

class MissionVolumeAgent_G;
DECLARE_HDL_Z(MissionVolumeAgent_G, VolumeAgent_ZHdl);

class MissionVolumeAgent_G : public VolumeAgent_Z {
public:
    static BaseObject_Z* NewObject() { return new MissionVolumeAgent_G; }
    MissionVolumeAgent_G();
    ~MissionVolumeAgent_G() override;

    // The volumes, each once, in creation order. AddToList lists a volume again after
    // FreeInstances (a volume is listed from its construction).
    static DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4> instances;
    void AddToList();
    void RemoveFromList();
    static void FreeInstances() { instances.Flush(); }

    // The listed volume of the type with the number; null when there is none.
    static MissionVolumeAgent_G* GetVolumeType(const Name_Z& type, s32 number);
    // The unit tangent of the "GLISSADE" volume number 0's track at the point nearest the
    // creature's position: false without the volume, without a track node that resolves, without a
    // spline or with a tangent too short to be one (nothing constrains the slide then).
    static bool SlideTrackTangent(CreaturesMove_G* creature, Vec3f& tangent);

    // Tells every mission volume (PlayerPointJump) that the player has landed on a jump point.
    static void CheckPlayerPointJump(Player_G* player);
    virtual void PlayerPointJump(Player_G* player);

    // ---- what a mission reads of its volume ----
    // The listed volume bound to the record; null when none is.
    static MissionVolumeAgent_G* GetVolumeForMissionDef(const MissionDef_G* def);
    // The start node: the son "START" of the volume's node (null handle without one).
    Node_ZHdl GetStartNode();
    // The mission's time limit in seconds (the game's difficulty applied).
    virtual f32 GetTotalTime() { return TotalTime; }
    // The volume's start and win animations. (Least form: counted, the last win asked kept.)
    virtual void StartVolumeStart() { ++VolumeStarts; }
    virtual void StartVolumeWin(bool win) { ++VolumeWins, LastVolumeWin = win; }
    // Hides or shows a volume named by a mission volume (a null handle: nothing). (Least form: each
    // call recorded, in order, with the volume and the request.)
    struct HideCall {
        BaseObject_ZHdl Volume;
        bool Hide;
    };
    static void VolumeHide(const BaseObject_ZHdl& volume, bool hide);
    static inline DynArray_Z<HideCall, 8, 1, 1, 4> HideCalls;
    // Every volume refreshes its animations. (Least form: counted.)
    static void CheckAnims() { ++AnimChecks; }
    static inline s32 AnimChecks = 0;

    MISSION_TYPE MissionType = MISSION_TYPE_NONE;
    MissionDef_G* MissionDef = nullptr;
    f32 TotalTime = 60.0f;
    s32 ObjectiveText = -1;      // OBJTT: the objective's text id, -1 none
    bool InSmello = false;       // MISSIONINSMELLO
    BaseObject_ZHdl MissionUnhideVolume, MissionHideVolume, HideByRtcVolume;
    // DESTINATIONLEVEL's level, character and start-point words, and ORIGINSUCCESSLEVEL's.
    char DestLevel[32] = {}, DestPerso[32] = {}, DestStartBase[32] = {};
    char SuccessLevel[32] = {}, SuccessPerso[32] = {}, SuccessStartBase[32] = {};
    s32 VolumeStarts = 0, VolumeWins = 0;
    bool LastVolumeWin = false;

    Name_Z VolumeType;
    s32 VolumeNumber = 0;
    // The track's node and the spline it carries (a spline object, by handle).
    Node_ZHdl TrackNode;
    BaseObject_ZHdl TrackSpline;
    // The landings told to this volume, and to all of them since the start (diagnostics, tests).
    s32 PointJumps = 0;
    static inline s32 PointJumpChecks = 0;
};
