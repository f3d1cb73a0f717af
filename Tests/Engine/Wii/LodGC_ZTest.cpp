// The console Lod classes: made for the generic names, they read the generic records unchanged;
// they draw the chosen level (lending it flag 0x100) and the shadow caster.
#include "Engine/Wii/LodGC_Z.h"

#include "Engine/Wii/LodGCData_Z.h"
#include "Tests/Engine/Scene/LodFixture.h"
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

namespace {

// A level or shadow object that logs what reaches it: the data, its own flags during the draw.
struct LevelObject : Object_Z {
    static BaseObject_Z* New() { return new LevelObject; }
    void Draw(DrawInfo_Z&, ObjectDatas_Z* data) override {
        ++Draws;
        Data = data;
        FlagsInDraw = GetFlags();
    }
    void DrawCastingShadow(DrawInfo_Z&, ObjectDatas_Z* data) override {
        ++Casts;
        Data = data;
    }
    int Draws = 0, Casts = 0;
    ObjectDatas_Z* Data = nullptr;
    u32 FlagsInDraw = 0;
};

class LodGC_ZDraw : public LodTest {
protected:
    void SetUp() override {
        LodTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("LodGC_Z", "Object_Z", LodGC_Z::NewObject);
        c.RegisterClass("LodGCData_Z", "ObjectData_Z", LodGCData_Z::NewObject);
        c.RegisterClass("LevelObject", "Object_Z", LevelObject::New);
        lod = static_cast<LodGC_Z*>(c.NewObject(Name_Z("LodGC_Z"), Name_Z("LOD")).GetPtr());
        inst = static_cast<LodGCData_Z*>(c.NewObject(Name_Z("LodGCData_Z"), Name_Z("INST")).GetPtr());
        for (int i = 0; i < 2; ++i) {
            levels[i] = Level("LEVEL");
            levelData[i] = NewData("LEVEL_DATA");
            lod->GetLevels().Add(H(levels[i]));
            inst->GetLevelDatas().Add(D(levelData[i]));
        }
        node = Placed("N", Vec3f(0, 0, 5), 1.0f, inst);
        node->SetObject(lod);
    }
    LevelObject* Level(const char* name) {
        return static_cast<LevelObject*>(gData.ClassMgr->NewObject(Name_Z("LevelObject"), Name_Z(name)).GetPtr());
    }
    void Draw(Node_Z* at, ObjectDatas_Z* data) {
        DrawInfo_Z di;
        di.CurNode = at;
        di.CamPos = Vec4f(0, 0, 0, 1);
        di.InvDTang = 1.0f;
        di.LodFadeDist = 1.0f;
        di.LodDist = 10.0f;
        lod->Draw(di, data);
    }
    LodGC_Z* lod = nullptr;
    LodGCData_Z* inst = nullptr;
    LevelObject* levels[2] = {};
    TestData* levelData[2] = {};
    Node_Z* node = nullptr;
};

}  // namespace

TEST_F(LodGC_ZDraw, TheChosenLevelIsDrawnWithItsInstanceData) {
    Draw(node, inst);
    EXPECT_EQ(levels[0]->Draws, 1);
    EXPECT_EQ(levels[0]->Data, levelData[0]);
    EXPECT_EQ(levels[1]->Draws, 0);
    // Beyond the level distance: level 1 with its data.
    Node_Z* far = Placed("FAR", Vec3f(0, 0, 15), 1.0f, inst);
    Draw(far, inst);
    EXPECT_EQ(levels[1]->Draws, 1);
    EXPECT_EQ(levels[1]->Data, levelData[1]);
    // An instance that is no Lod instance: the level is drawn without data.
    TestData* other = NewData("OTHER");
    Draw(node, other);
    EXPECT_EQ(levels[0]->Draws, 2);
    EXPECT_EQ(levels[0]->Data, nullptr);
}

TEST_F(LodGC_ZDraw, NoLevelAFadedInstanceOrAMissingLevelObjectDrawsNothing) {
    // An instance faded to 0.005 draws nothing; 0.01 draws.
    inst->SetDfltColorAlpha(0.005f);
    Draw(node, inst);
    EXPECT_EQ(levels[0]->Draws, 0);
    inst->SetDfltColorAlpha(0.01f);
    Draw(node, inst);
    EXPECT_EQ(levels[0]->Draws, 1);
    inst->SetDfltColorAlpha(1.0f);
    // The chosen level's handle does not resolve.
    lod->GetLevels()[0] = Object_ZHdl();
    Draw(node, inst);
    EXPECT_EQ(levels[1]->Draws, 0);
    // No level at all.
    lod->GetLevels().Empty();
    Draw(node, inst);
    EXPECT_EQ(levels[0]->Draws + levels[1]->Draws, 1);
    // A Lod given as its own level is not drawn through itself.
    lod->GetLevels().Add(H(lod));
    Draw(node, inst);
    EXPECT_EQ(levels[0]->Draws + levels[1]->Draws, 1);
}

TEST_F(LodGC_ZDraw, Flag0x100IsLentToTheLevelForTheDrawOnly) {
    struct Row {
        u32 lodFlags, levelBefore;
        bool inDraw;
    } rows[] = {{0, 0, false}, {0x100, 0, true}, {0, 0x100, true}, {0x100, 0x100, true}};
    for (const Row& r : rows) {
        lod->DisableFlag(0x100);
        lod->EnableFlag(r.lodFlags);
        levels[0]->DisableFlag(0x100);
        levels[0]->EnableFlag(r.levelBefore);
        Draw(node, inst);
        EXPECT_EQ((levels[0]->FlagsInDraw & 0x100) != 0, r.inDraw) << r.lodFlags << " " << r.levelBefore;
        EXPECT_EQ(levels[0]->GetFlags() & 0x100, 0u) << r.lodFlags << " " << r.levelBefore;
    }
}

TEST_F(LodGC_ZDraw, TheShadowCasterDrawsOnlyWithShadowDataAndWithoutFlag0x20000) {
    LevelObject* caster = Level("SHADOW");
    lod->SetShadowObject(H(caster));
    DrawInfo_Z di;
    di.CurNode = node;
    inst->Draw(di);
    EXPECT_EQ(caster->Casts, 0);  // no shadow data
    TestData* shadowData = NewData("SHADOW_DATA");
    inst->SetShadowDataHdl(D(shadowData));
    inst->Draw(di);
    EXPECT_EQ(caster->Casts, 1);
    EXPECT_EQ(caster->Data, shadowData);
    EXPECT_EQ(caster->Draws, 0);
    inst->EnableFlag(0x20000);
    inst->Draw(di);
    EXPECT_EQ(caster->Casts, 1);
    inst->DisableFlag(0x20000);
    // The caster is that of the Lod the current node carries: none for another node.
    di.CurNode = Placed("PLAIN", Vec3f(0, 0, 0));
    inst->Draw(di);
    di.CurNode = nullptr;
    inst->Draw(di);
    EXPECT_EQ(caster->Casts, 1);
    // Receiving shadows draws nothing.
    lod->DrawReceiveShadow(di, inst, 0);
    EXPECT_EQ(levels[0]->Draws + levels[1]->Draws + caster->Draws + caster->Casts, 1);
}
