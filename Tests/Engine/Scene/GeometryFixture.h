// Fixtures of the geometry tests (points, meshes, volumes, rot-shapes): the scene registry with the
// geometry classes as the program registers them (the console shells for the generic names), the
// animation and material managers, materials to link, a second bank that keeps its blocks in host
// memory, and record helpers.
#pragma once

#include <string>
#include <vector>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/XRamManager_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/MaterialManager_Z.h"
#include "Engine/Scene/MeshData_Z.h"
#include "Engine/Scene/Mesh_Z.h"
#include "Engine/Scene/RotShapeData_Z.h"
#include "Engine/Scene/RotShape_Z.h"
#include "Engine/Wii/MaterialGC_Z.h"
#include "Engine/Wii/MeshDataGC_Z.h"
#include "Engine/Wii/MeshGC_Z.h"
#include "Engine/Wii/RotShapeGCData_Z.h"
#include "Engine/Wii/RotShapeGC_Z.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/GeometryRecord.h"

// A second bank that keeps each block in host memory, rounded to 32 bytes as the real one.
struct HostBank : XRamManager_Z {
    std::vector<std::vector<u8>> Blocks;
    s16 AllocBlock(u32 size, u32, s32) override {
        Blocks.emplace_back(size, 0);
        return static_cast<s16>(Blocks.size() - 1);
    }
    void* GetBlockPtr(s32 h) override { return Blocks[static_cast<size_t>(h)].data(); }
    u32 GetBlockSize(s32 h) override { return static_cast<u32>(Blocks[static_cast<size_t>(h)].size()); }
    void* Get(s32 h, s32) override { return Blocks[static_cast<size_t>(h)].data(); }
    void EndGet(void*) override {}
    void Write(const void* src, void* dst, u32 size, s32) override { std::memcpy(dst, src, size); }
};

// The console mesh, recording the load phases that reach it.
struct PhaseMesh : MeshGC_Z {
    static inline std::vector<std::string> Log;
    static BaseObject_Z* New() { return new PhaseMesh; }
    void Load(ReadCursor_Z& c) override {
        Log.push_back("Load");
        MeshGC_Z::Load(c);
    }
    void EndLoad() override {
        Log.push_back("EndLoad");
        MeshGC_Z::EndLoad();
    }
    void EndLoadLinks() override {
        Log.push_back("EndLoadLinks");
        MeshGC_Z::EndLoadLinks();
    }
    void AfterEndLoad() override {
        Log.push_back("AfterEndLoad");
        MeshGC_Z::AfterEndLoad();
    }
};

// A rot-shape instance that records the object its clone was given.
struct PointerRotShapeData : RotShapeGCData_Z {
    static BaseObject_Z* New() { return new PointerRotShapeData; }
    void UpdatePointers(Object_Z* o, s32 v) override {
        Of = o;
        Value = v;
    }
    Object_Z* Of = nullptr;
    s32 Value = -7;
};

class GeometryTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Material_Z", "BaseObject_Z", MaterialGC_Z::NewObject);
        c.RegisterClass("MaterialAnim_Z", "Material_Z", MaterialAnim_Z::NewObject);
        c.RegisterClass("Points_Z", "Object_Z", Points_Z::NewObject);
        c.RegisterClass("PointsData_Z", "ObjectData_Z", nullptr);
        c.RegisterClass("Mesh_Z", "Points_Z", PhaseMesh::New);
        c.RegisterClass("MeshData_Z", "ObjectData_Z", MeshDataGC_Z::NewObject);
        c.RegisterClass("RotShape_Z", "Points_Z", RotShapeGC_Z::NewObject);
        c.RegisterClass("RotShapeData_Z", "ObjectData_Z", PointerRotShapeData::New);
        gData.AnimationMgr = new AnimationManager_Z;
        gData.MaterialMgr = new MaterialManager_Z;
        PhaseMesh::Log.clear();
    }
    void TearDown() override {
        if (gData.XRamMgr == &bank) gData.XRamMgr = nullptr;
        // The base's tear-down resets the globals record: keep the managers to delete them after it.
        AnimationManager_Z* anims = gData.AnimationMgr;
        MaterialManager_Z* materials = gData.MaterialMgr;
        SceneTest::TearDown();
        delete anims;
        delete materials;
        gData.AnimationMgr = nullptr;
        gData.MaterialMgr = nullptr;
    }

    // Mesh data in the second bank, read on first use.
    void UseSecondBank() {
        gData.ClassMgr->RegisterClassType("Mesh_Z", ClassManager_Z::TYPE_XRAM, 0);
        gData.XRamMgr = &bank;
    }
    Material_ZHdl NewMaterial(const char* name) {
        return gData.ClassMgr->NewResource(Name_Z("Material_Z"), Name_Z(RscId(name)));
    }
    // A record of the class with the object image (flags, type) and the data block.
    template <class Block>
    static ResourceRecord Record(const char* cls, const char* name, const Block& block, u32 flags = 0x000FFE30,
                                 const std::vector<uint32_t>& links = {}) {
        ResourceRecord r(cls, name);
        ObjectImage image;
        image.Flags = flags;
        r.ObjectLinks(image, 0, links);
        block.Write(r.Data());
        return r;
    }
    // One record through the class manager and the end passes; null when it was not loaded.
    template <class T> static T* LoadOne(const ResourceRecord& r) {
        const std::vector<BaseObject_ZHdl> made = LoadRecords({r});
        return made.empty() ? nullptr : static_cast<T*>(made[0].GetPtr());
    }
    static ReadCursor_Z Cursor(const ByteWriter& w) { return ReadCursor_Z(w.Vector().data(), w.Vector().size()); }

    HostBank bank;
};
