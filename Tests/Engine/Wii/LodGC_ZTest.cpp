// The console Lod classes: made for the generic names, they read the generic records unchanged.
#include "Engine/Wii/LodGC_Z.h"

#include "Engine/Wii/LodGCData_Z.h"
#include "Tests/Engine/Scene/SkelFixture.h"
#include "Tests/Support/ResourceRecord.h"

namespace {

class LodGC_ZTest : public SkelTest {
protected:
    void SetUp() override {
        SkelTest::SetUp();
        gData.ClassMgr->RegisterClass("Lod_Z", "Object_Z", LodGC_Z::NewObject);
        gData.ClassMgr->RegisterClass("LodData_Z", "ObjectData_Z", LodGCData_Z::NewObject);
    }
};

TEST_F(LodGC_ZTest, ALodRecordLoadsIntoTheConsoleClass) {
    LodBlock b;
    b.NearFade = 2.0f;
    b.FarCut = 50.0f;
    b.Spheres.resize(1);
    b.Spheres[0].Flag = 0x400;
    ResourceRecord r("Lod_Z", "CONSOLE_LOD");
    ObjectImage image;
    image.Type = OBJ_LOD;
    r.ObjectLinks(image);
    r.DataBlock(b);
    LoadRecords({r});
    LodGC_Z* lod = dynamic_cast<LodGC_Z*>(gData.ClassMgr->GetResourceObject("CONSOLE_LOD").GetPtr());
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(lod->GetNearFadeDist(), 2.0f);
    EXPECT_EQ(lod->GetFarCutDist(), 50.0f);
    EXPECT_EQ(lod->GetColSpheres().GetSize(), 1);

    ResourceRecord d("LodData_Z", "CONSOLE_LOD_DATA");
    d.ResourceLinks().InstanceBlock(0x30);
    d.DataBlock(LodDataBlock{});
    LoadRecords({d});
    EXPECT_NE(dynamic_cast<LodGCData_Z*>(gData.ClassMgr->GetResourceObject("CONSOLE_LOD_DATA").GetPtr()), nullptr);
}

}  // namespace
