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

    // The packed-file folder and root ("SetBFPath") and the reading and writing modes ("EnableBF").
    void SetBigFilePath(const char* folder, const char* root);
    const char* GetBigFilePath() const { return m_BigFilePath; }
    const char* GetBigFileRoot() const { return m_BigFileRoot; }
    void SetBigFileMode(bool read, bool write) { m_BigFileRead = read; m_BigFileWrite = write; }
    bool IsBigFileRead() const { return m_BigFileRead; }
    bool IsBigFileWrite() const { return m_BigFileWrite; }

protected:
    bool m_CollectionRan = false;
    char m_BigFilePath[256] = {};
    char m_BigFileRoot[256] = {};
    bool m_BigFileWrite = false;
    bool m_BigFileRead = false;
};
