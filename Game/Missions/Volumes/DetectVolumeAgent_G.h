// DetectVolumeAgent_G: a trigger volume of a spawn point that watches the player and the carriable
// objects going through it; a thief enemy steals the last object it saw. (Least form: the last
// carried object and the place it was left, as the volume's own update will record them; tests
// and the level set them.) Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Game/Creatures/CommandHooks_G.h"

class DetectVolumeAgent_G : public Agent_Z {
public:
    static BaseObject_Z* NewObject() { return new DetectVolumeAgent_G; }
    DetectVolumeAgent_G() { EnableKindFlag(KIND_DETECT_VOLUME); }

    // The last carriable object seen in the volume (null: none, or it is gone).
    Agent_Z* GetLastCarryingObject() { return static_cast<Agent_Z*>(LastCarryingObject.GetPtr()); }
    // Where that object was last seen; false when the volume knows no such place.
    bool GetLastCarryingObjectPos(Vec3f& pos) const {
        if (!HasLastCarryingObjectPos) return false;
        pos = LastCarryingObjectPos;
        return true;
    }

    Agent_ZHdl LastCarryingObject;
    Vec3f LastCarryingObjectPos{0, 0, 0};
    bool HasLastCarryingObjectPos = false;
};
