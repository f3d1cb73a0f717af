// SharedResource_Z: a recursive mutex of the operating system; SharedResourceGuard_Z holds it for
// a scope. Recursive, because code running under a lock (client call-backs) may take it again.
#pragma once

#include "Platform/OS/OS.h"

class SharedResource_Z {
public:
    SharedResource_Z() { OSInitMutex(&m_Mutex); }
    ~SharedResource_Z() { OSDestroyMutex(&m_Mutex); }
    SharedResource_Z(const SharedResource_Z&) = delete;
    SharedResource_Z& operator=(const SharedResource_Z&) = delete;
    void Lock() { OSLockMutex(&m_Mutex); }
    void Unlock() { OSUnlockMutex(&m_Mutex); }

private:
    OSMutex m_Mutex;
};

class SharedResourceGuard_Z {
public:
    explicit SharedResourceGuard_Z(SharedResource_Z& resource) : m_Resource(resource) { m_Resource.Lock(); }
    ~SharedResourceGuard_Z() { m_Resource.Unlock(); }
    SharedResourceGuard_Z(const SharedResourceGuard_Z&) = delete;
    SharedResourceGuard_Z& operator=(const SharedResourceGuard_Z&) = delete;

private:
    SharedResource_Z& m_Resource;
};
