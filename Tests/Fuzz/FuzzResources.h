// What the packed-file fuzz targets share: a resource class that reads a few words of its data,
// the registry made with it and the text resource, and the end-of-load passes over what a run
// built (the last built first) followed by its deletion.
#pragma once

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Core/Txt_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OSHost.h"

// Reads a few words of its data and passes over the rest.
class FuzzRsc : public ResourceObject_Z {
public:
    static BaseObject_Z* New() { return new FuzzRsc; }
    void Load(ReadCursor_Z& c) override {
        Sum = c.ReadU32();
        Sum += c.ReadU16();
        c.Skip(c.Remaining());
    }
    u32 Sum = 0;
};

// Engine buffers from the host allocator (where AddressSanitizer sees them), reports quiet, and
// the registry with "FuzzRsc" and "Txt_Z".
inline ClassManager_Z& MakeFuzzRegistry() {
    MemHostUseHostAllocator(true);
    OSHostSetQuietReport(true);
    gData.ClassMgr = new ClassManager_Z;
    gData.ClassMgr->RegisterClass("FuzzRsc", "ResourceObject_Z", FuzzRsc::New);
    gData.ClassMgr->RegisterClass("Txt_Z", "ResourceObject_Z", Txt_Z::NewObject);
    return *gData.ClassMgr;
}

template <class List> void RunEndPasses(List& built) {
    for (s32 pass = 0; pass < 3; ++pass)
        for (s32 i = built.GetSize() - 1; i >= 0; --i)
            if (BaseObject_Z* object = built[i].GetPtr()) {
                if (pass == 0) object->EndLoad();
                else if (pass == 1) object->AfterEndLoad();
                else object->LoadDone();
            }
}

template <class List> void DeleteBuilt(List& built) {
    for (s32 i = 0; i < built.GetSize(); ++i)
        if (built[i].GetPtr()) gData.ClassMgr->DeleteHandle(built[i]);
    built.Flush();
}

template <class List> void EndAndDelete(List& built) {
    RunEndPasses(built);
    DeleteBuilt(built);
}
