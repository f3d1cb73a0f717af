// The console material: made for "Material_Z", loaded, linked and cloned as the generic material.
#include "Engine/Wii/MaterialGC_Z.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/ByteWriter.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/ResourceRecord.h"

namespace {

class MaterialGC_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program state is global, so it is reset both before and after each test.
        ResetProgramState();
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("Bitmap_Z", "Object_Z", Bitmap_Z::NewObject);
        c.RegisterClass("Material_Z", "BaseObject_Z", MaterialGC_Z::NewObject);
    }
    void TearDown() override {
        // Live objects are deleted while the class manager still exists, since it is what resolves
        // and deletes them. The loop covers the whole capacity and skips slots without an object.
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
        ResetProgramState();
    }
    static ResourceRecord Record(const char* cls, const char* name) {
        ResourceRecord r(cls, name);
        r.ResourceLinks();
        return r;
    }
};

TEST_F(MaterialGC_ZTest, LoadsLinksAndClonesAsTheGenericMaterial) {
    ResourceRecord bitmap = Record("Bitmap_Z", "TEX");
    BitmapBlock().Write(bitmap.Data());
    MaterialBlock block;
    // The link is the id of the name "TEX", so it must match the name given to the bitmap record
    // above.
    block.Bitmaps[0] = RscId("TEX");
    block.Diffuse[0] = 0.25f;
    block.CollisionFlags = 0x30;
    block.RdrFlags = 0x800100;
    ResourceRecord material = Record("Material_Z", "MAT");
    block.Write(material.Data());
    // The results keep the order of the records: made[0] is the bitmap and made[1] the material.
    const auto made = LoadRecords({bitmap, material});
    ASSERT_EQ(made.size(), 2u);
    ASSERT_NE(made[1].GetPtr(), nullptr);
    // typeid compares the exact dynamic type, so a plain Material_Z would fail here although it
    // has the same fields.
    EXPECT_EQ(typeid(*made[1].GetPtr()), typeid(MaterialGC_Z));
    Material_Z* m = static_cast<Material_Z*>(made[1].GetPtr());
    EXPECT_EQ(m->Bitmaps[0].GetPtr(), made[0].GetPtr());  // linked at EndLoad
    EXPECT_EQ(m->Diffuse.r, 0.25f);
    EXPECT_EQ(*m->GetCollisionFlag(), 0x30u);
    EXPECT_EQ(m->State & 0x0F, 0x01);  // Changed ran: one bitmap

    Material_ZHdl copy;
    // The clone is asked for through the base type and must still be of the console class.
    m->Clone(copy);
    ASSERT_NE(copy.GetPtr(), nullptr);
    EXPECT_EQ(typeid(*copy.GetPtr()), typeid(MaterialGC_Z));
    Material_Z* c = copy;
    EXPECT_EQ(c->GetName(), m->GetName());
    EXPECT_EQ(c->Diffuse.r, 0.25f);
    EXPECT_EQ(c->RdrFlags, m->RdrFlags);
    // The copy refers to the same bitmap object; the texture itself is not duplicated.
    EXPECT_EQ(c->Bitmaps[0].GetPtr(), made[0].GetPtr());
}

}  // namespace
