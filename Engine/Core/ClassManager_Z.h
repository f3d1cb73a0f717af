// ClassManager_Z: the class registry, owner of resource loading and of the collection of
// unreferenced resources.
#pragma once

#include "Engine/Includes/Types_Z.h"

class ClassManager_Z {
public:
    ClassManager_Z() = default;
    virtual ~ClassManager_Z() = default;

    // Resource loading and the time-sliced collection; once a frame.
    virtual void Update(f32 dt);
    // A full collection of unreferenced resources, at once.
    virtual void CheckHandles();
    // Reports the objects still alive at shut-down.
    virtual void CheckRemainingObjects();

    // Raised by a full collection; the frame reads and clears it every frame.
    bool GetCollectionFlag() const { return m_CollectionRan; }
    void ClearCollectionFlag() { m_CollectionRan = false; }

protected:
    bool m_CollectionRan = false;
};
