// MissionVolumeAgent_G: a mission's trigger volume, typed by its setting (for example "GLISSADE",
// the volume of a slide mission) and numbered within its type; a slide mission's volume names the
// track the slide follows (TrackNode, TrackSpline). (Least form: the class-wide list of registered
// volumes, the type lookup, the track fields and the slide-track tangent the creature states ask
// for; the volume's settings are read from its node with the trigger volumes.) Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/Node_Z.h"

class CreaturesMove_G;

// The type name of a slide mission's volume.
inline constinit const Name_Z GLISSADEName{"GLISSADE"};

class MissionVolumeAgent_G : public VolumeAgent_Z {
public:
    static BaseObject_Z* NewObject() { return new MissionVolumeAgent_G; }
    ~MissionVolumeAgent_G() override { RemoveFromList(); }

    // The registered volumes, each once, in registration order.
    static inline DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4> instances;
    void AddToList() {
        for (u32 i = 0; i < instances.GetSize(); ++i)
            if (instances[i] == this) return;
        instances.Add(this);
    }
    void RemoveFromList() {
        const u32 n = instances.GetSize();
        for (u32 i = 0; i < n; ++i) {
            if (instances[i] != this) continue;
            for (u32 j = i + 1; j < n; ++j) instances[j - 1] = instances[j];
            instances.SetSize(n - 1, false);
            return;
        }
    }
    static void FreeInstances() { instances.Flush(); }

    // The registered volume of the type with the number; null when there is none.
    static MissionVolumeAgent_G* GetVolumeType(const Name_Z& type, s32 number) {
        for (u32 i = 0; i < instances.GetSize(); ++i)
            if (instances[i]->VolumeType == type && instances[i]->VolumeNumber == number) return instances[i];
        return nullptr;
    }
    // The unit tangent of the "GLISSADE" volume number 0's track at the point nearest the
    // creature's position: false without the volume, without a track node that resolves, without a
    // spline or with a tangent too short to be one (nothing constrains the slide then).
    static bool SlideTrackTangent(CreaturesMove_G* creature, Vec3f& tangent);

    Name_Z VolumeType;
    s32 VolumeNumber = 0;
    // The track's node and the spline it carries (a spline object, by handle).
    Node_ZHdl TrackNode;
    BaseObject_ZHdl TrackSpline;
};
