// Fixtures of the object-model tests: a registry in gData, a root manager whose marking keeps
// chosen objects alive, and small resource classes that count their life.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/ProgramState.h"

// Marking stage 5: marks every handle in Roots.
struct RootDatas : SystemDatas_Z {
    std::vector<BaseObject_ZHdl> Roots;
    s32 MarkCalls = 0;
    u32 LastMarkFrame = 0;
    void MarkHandles() override {
        ++MarkCalls;
        LastMarkFrame = gData.FrameCount;
        for (const BaseObject_ZHdl& h : Roots) gData.ClassMgr->MarkHandles(h);
    }
};

// A resource that counts constructions, Init calls and destructions.
struct CountedRes : ResourceObject_Z {
    static inline s32 Alive = 0;
    static inline s32 Inits = 0;
    static inline s32 Deleted = 0;
    CountedRes() { ++Alive; }
    ~CountedRes() override {
        --Alive;
        ++Deleted;
    }
    void Init() override { ++Inits; }
    static BaseObject_Z* New() { return new CountedRes; }
    static void ResetCounts() { Alive = Inits = Deleted = 0; }
};

// A registry with ResourceObject_Z at index 0 and "CountedRes" at index 1, and the root manager.
class ObjectModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        CountedRes::ResetCounts();
        gData.ClassMgr = new ClassManager_Z;
        gData.ClassMgr->RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        gData.ClassMgr->RegisterClass("CountedRes", "ResourceObject_Z", CountedRes::New);
        roots = new RootDatas;
        gData.SystemDatas = roots;
    }
    void TearDown() override {
        DeleteAllObjects();
        delete gData.SystemDatas;
        gData.SystemDatas = nullptr;
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
        ResetProgramState();
    }
    // The registry frees its tables only: the tests delete what is still alive.
    static void DeleteAllObjects() {
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
    }
    ClassManager_Z& Reg() { return *gData.ClassMgr; }
    BaseObject_ZHdl NewCounted(const char* name = nullptr) {
        return name ? Reg().NewObject(Name_Z("CountedRes"), Name_Z(name)) : Reg().NewObject("CountedRes");
    }
    CountedRes* Obj(const BaseObject_ZHdl& h) { return static_cast<CountedRes*>(h.GetPtr()); }
    // Adds a link from `from` to `to`.
    void Link(const BaseObject_ZHdl& from, const BaseObject_ZHdl& to) { Obj(from)->GetLinks().Add(to); }

    RootDatas* roots = nullptr;
};
