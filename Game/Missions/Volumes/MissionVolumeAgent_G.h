// MissionVolumeAgent_G: a trigger volume that starts or steers a mission, typed by its setting (for
// example "GLISSADE", the volume of a slide mission) and numbered within its type; a slide
// mission's volume names the track the slide follows (TrackNode, TrackSpline). Every volume is
// listed in instances, in creation order, while it exists. (Least form: the list, the type lookup,
// the track fields and the slide-track tangent the creature states ask for, and the volumes told
// that the player landed on a jump point, each counting it; the volume's settings are read from
// its node, and the missions' reactions come, with the trigger volumes.) Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/Node_Z.h"

class CreaturesMove_G;
class Player_G;

// The type name of a slide mission's volume.
inline constinit const Name_Z GLISSADEName{"GLISSADE"};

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

    Name_Z VolumeType;
    s32 VolumeNumber = 0;
    // The track's node and the spline it carries (a spline object, by handle).
    Node_ZHdl TrackNode;
    BaseObject_ZHdl TrackSpline;
    // The landings told to this volume, and to all of them since the start (diagnostics, tests).
    s32 PointJumps = 0;
    static inline s32 PointJumpChecks = 0;
};
