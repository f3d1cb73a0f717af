// Fixture of the particle resource tests: the scene fixture with the particle, material and
// material animation classes registered ("ParticlesData_Z" made as the console's class, as the
// program registers it), the particle pool, and records of effects written by ParticlesRecord.h.
#pragma once

#include "Engine/Anim/ParticlesData_Z.h"
#include "Engine/Anim/ParticlesManager_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Wii/ParticlesGCData_Z.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/ParticlesRecord.h"
#include "Tests/Support/ResourceRecord.h"

class ParticlesTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Particles_Z", "Object_Z", Particles_Z::NewObject);
        c.RegisterClass("ParticlesData_Z", "ObjectData_Z", ParticlesGCData_Z::NewObject);
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Material_Z); });
        c.RegisterClass("MaterialAnim_Z", "ResourceObject_Z", MaterialAnim_Z::NewObject);
        gData.ParticlesMgr = new ParticlesManager_Z;
    }
    void TearDown() override {
        // The instances give their entries back while the pool exists; the pool goes before the
        // program state is reset (which forgets it).
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.ParticlesMgr;
        gData.ParticlesMgr = nullptr;
        SceneTest::TearDown();
    }
    static ResourceRecord ObjectRecord(const char* name, const ParticlesBlock& b, float fade = 0.0f) {
        ObjectImage image;
        image.Type = OBJ_PARTICLES;
        image.Fade = fade;
        ResourceRecord r("Particles_Z", name);
        r.ObjectLinks(image).DataBlock(b);
        return r;
    }
    static ResourceRecord DataRecord(const char* name, const ParticlesDataBlock& b, uint32_t flags = 0, float alpha = 1.0f) {
        ResourceRecord r("ParticlesData_Z", name);
        r.ResourceLinks().InstanceBlock(flags, 1, 1, 1, alpha).DataBlock(b);
        return r;
    }
    // A material of that collision word and its animation, loaded; answers the animation's id.
    uint32_t MaterialWithAnim(const char* name, uint32_t collision) {
        MaterialBlock mb;
        mb.CollisionFlags = collision;
        ResourceRecord m("Material_Z", name);
        m.ResourceLinks().DataBlock(mb);
        MaterialAnimBlock ab;
        ab.Material = m.Id();
        const std::string animName = std::string(name) + "_ANIM";
        ResourceRecord a("MaterialAnim_Z", animName);
        a.ResourceLinks().DataBlock(ab);
        EXPECT_EQ(LoadRecords({m, a}).size(), 2u);
        return a.Id();
    }
    // A plain object with elements of these capacities (no load).
    static std::unique_ptr<Particles_Z> Object(std::initializer_list<s16> capacities) {
        auto o = std::make_unique<Particles_Z>();
        for (s16 q : capacities) o->Elements[o->Elements.Add()].MaxQuantity = q;
        return o;
    }
    ParticlesManager_Z& Pool() { return *gData.ParticlesMgr; }
};
