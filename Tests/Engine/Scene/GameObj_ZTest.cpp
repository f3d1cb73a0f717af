// Game-object libraries: loading, the default light of their nodes, lookups and marking; and the
// refusal of library records that run past their block.
#include "Tests/Engine/Scene/LibraryFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

using GameObj_ZTest = LibraryTest;

// Loading keeps one slot per listed id, in record order. An id that resolves to nothing leaves a
// null handle, so {A, MISSING, B} gives three entries with the middle one null.
TEST_F(GameObj_ZTest, LoadingResolvesTheNodesAndGivesThemTheDefaultLight) {
    const Node_ZHdl a = NewNode("A"), b = NewNode("B");
    // A gets a light of its own before the load, so the last check shows that loading replaces an
    // existing light and does not merely fill an empty one.
    LightData_ZHdl own = gData.ClassMgr->NewObject(Name_Z("LightData_Z"));
    static_cast<Node_Z*>(a)->SetLight(static_cast<LightData_Z*>(own));
    const GameObj_ZHdl lib = Load(LibraryRecord("GameObj_Z", "DB:>G.VGAMEOBJ", {RscId("A"), RscId("MISSING"), RscId("B")}));
    ASSERT_TRUE(lib.IsValid());
    const GameObj_Z* g = lib;
    ASSERT_EQ(g->Nodes.GetSize(), 3);
    EXPECT_EQ(g->Nodes[0], a);
    EXPECT_EQ(g->Nodes[1], Node_ZHdl());
    EXPECT_EQ(g->Nodes[2], b);
    for (const Node_ZHdl& n : {a, b})
        EXPECT_EQ(static_cast<Node_Z*>(n)->GetLight(), static_cast<LightData_Z*>(Sys().GetDefaultLight()));
}

// The lookup answers the first match in list order, and type 0 accepts a node whatever it carries.
// With the order {bare, mesh, lod}, type 0 stops at bare, while OBJ_MESH passes over bare, which
// was given no object, and answers mesh.
TEST_F(GameObj_ZTest, TheFirstNodeOfANameAnswersAndTheTypeSelectsAmongThem) {
    const Node_ZHdl mesh = NewNodeOfType("TWIN", OBJ_MESH);
    const Node_ZHdl lod = NewNodeOfType("TWIN#LOD", OBJ_LOD);
    const Node_ZHdl bare = NewNode("TWIN#BARE");
    const GameObj_ZHdl lib = Load(LibraryRecord("GameObj_Z", "DB:>G.VGAMEOBJ", {RscId("TWIN#BARE"), RscId("TWIN"), RscId("TWIN#LOD")}));
    ASSERT_TRUE(lib.IsValid());
    // Ids resolve by name during the load, so the nodes need distinct names until then; they get
    // the shared name afterwards.
    for (const Node_ZHdl& n : {lod, bare}) static_cast<Node_Z*>(n)->SetName(Name_Z("TWIN"), false);
    const GameObj_Z* g = lib;
    const struct {
        s16 type;
        Node_ZHdl want;
    } cases[] = {{0, bare}, {OBJ_MESH, mesh}, {OBJ_LOD, lod}, {OBJ_CAMERA, Node_ZHdl()}};
    for (const auto& c : cases) EXPECT_EQ(g->GetObjectByName(Name_Z("TWIN"), c.type), c.want) << c.type;
    EXPECT_EQ(g->GetObjectByName(Name_Z("OTHER"), 0), Node_ZHdl());
}

// A count of zero is a valid record: the library loads, and its lookups answer a null handle.
TEST_F(GameObj_ZTest, AnEmptyLibraryAnswersNullToEveryLookup) {
    const GameObj_ZHdl lib = Load(LibraryRecord("GameObj_Z", "DB:>EMPTY.VGAMEOBJ", {}));
    ASSERT_TRUE(lib.IsValid());
    EXPECT_EQ(static_cast<GameObj_Z*>(lib)->Nodes.GetSize(), 0);
    EXPECT_EQ(static_cast<GameObj_Z*>(lib)->GetObjectByName(Name_Z(""), 0), Node_ZHdl());
    const MaterialObj_ZHdl mats = Load(LibraryRecord("MaterialObj_Z", "DB:>EMPTY.VARNOBITMAP", {}));
    ASSERT_TRUE(mats.IsValid());
    EXPECT_EQ(static_cast<MaterialObj_Z*>(mats)->GetMaterialByName(Name_Z("")), MaterialAnim_ZHdl());
}

TEST_F(GameObj_ZTest, MaterialLibrariesAnswerTheFirstAnimationOfAResourceName) {
    const MaterialAnim_ZHdl water = gData.ClassMgr->NewResource(Name_Z("MaterialAnim_Z"), Name_Z("WATER"));
    const MaterialAnim_ZHdl fire = gData.ClassMgr->NewResource(Name_Z("MaterialAnim_Z"), Name_Z("FIRE"));
    // The null slot of GONE comes first, so the lookup of FIRE must step over it to reach index 1.
    // The repeated FIRE keeps its own slot, hence four entries.
    const MaterialObj_ZHdl lib =
        Load(LibraryRecord("MaterialObj_Z", "DB:>M.VARNOBITMAP", {RscId("GONE"), RscId("FIRE"), RscId("WATER"), RscId("FIRE")}));
    ASSERT_TRUE(lib.IsValid());
    const MaterialObj_Z* m = lib;
    ASSERT_EQ(m->Materials.GetSize(), 4);
    EXPECT_EQ(m->GetMaterialByName(Name_Z("WATER")), water);
    EXPECT_EQ(m->GetMaterialByName(Name_Z("FIRE")), fire);
    EXPECT_EQ(m->GetMaterialByName(Name_Z("GONE")), MaterialAnim_ZHdl());
}

TEST_F(GameObj_ZTest, ALibraryKeepsWhatItListsAlive) {
    const Node_ZHdl node = NewNode("N");
    const MaterialAnim_ZHdl anim = gData.ClassMgr->NewResource(Name_Z("MaterialAnim_Z"), Name_Z("ANIM"));
    const GameObj_ZHdl objects = Load(LibraryRecord("GameObj_Z", "DB:>G.VGAMEOBJ", {RscId("N")}));
    const MaterialObj_ZHdl mats = Load(LibraryRecord("MaterialObj_Z", "DB:>M.VARNOBITMAP", {RscId("ANIM")}));
    // Entering the libraries in the system data keeps them through CheckHandles, and they in turn
    // keep the node and the animation. The handles held by this test keep nothing alive.
    ASSERT_TRUE(Sys().LoadObjects("DB:>G.VGAMEOBJ"));
    ASSERT_TRUE(Sys().LoadMaterialLib("DB:>M.VARNOBITMAP"));
    gData.ClassMgr->CheckHandles();
    EXPECT_TRUE(node.IsValid());
    EXPECT_TRUE(anim.IsValid());
    ASSERT_TRUE(Sys().RemoveObjects("DB:>G.VGAMEOBJ"));
    ASSERT_TRUE(Sys().RemoveMaterialLib("DB:>M.VARNOBITMAP"));
    gData.ClassMgr->CheckHandles();
    for (const BaseObject_ZHdl& h : {BaseObject_ZHdl(node), BaseObject_ZHdl(anim), BaseObject_ZHdl(objects), BaseObject_ZHdl(mats)})
        EXPECT_FALSE(h.IsValid());
}

TEST_F(GameObj_ZTest, LibraryRecordsThatRunPastTheirBlockAreReportedAndNotLoaded) {
    for (const char* cls : {"GameObj_Z", "MaterialObj_Z"}) {
        ResourceRecord overCount(cls, "DB:>OVER");
        overCount.ResourceLinks();
        // The count claims three ids, 4 + 3 * 4 = 16 bytes, but the block holds 12.
        overCount.Data().U32(3).U32(RscId("A")).U32(RscId("B"));
        ResourceRecord huge(cls, "DB:>HUGE");
        huge.ResourceLinks();
        // In 32 bits this count times 4 wraps to 0xFFFFFFFC, and 4 more for the count itself gives
        // 0, so a size check must not overflow.
        huge.Data().U32(0xFFFFFFFFu);
        ResourceRecord noCount(cls, "DB:>NOCOUNT");
        noCount.ResourceLinks();
        // Two bytes are too few even for the count.
        noCount.Data().U16(0);
        ResourceRecord cut = LibraryRecord(cls, "DB:>CUT", {RscId("A"), RscId("B")});
        // Ten bytes leave the count, the first id and half of the second.
        cut.CutData(10);
        for (const ResourceRecord* r : {&overCount, &huge, &noCount, &cut}) {
            AssertCapture capture;
            EXPECT_FALSE(Load(*r).IsValid()) << cls;
            EXPECT_FALSE(capture.records.empty()) << cls;
            EXPECT_FALSE(gData.ClassMgr->GetResourceObject("DB:>OVER").IsValid()) << cls;
        }
    }
}

}  // namespace
