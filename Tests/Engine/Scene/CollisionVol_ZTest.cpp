// CollisionVol_Z: the record with its links, the getters, the animations it starts, the world box,
// points given in a volume's frame, the sphere query, and refused records.
#include "Engine/Scene/CollisionVol_Z.h"

#include <array>
#include <optional>

#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Tests/Support/SceneAnimRecord.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ResourceRecord.h"

namespace {

// The data block of a volume.
struct VolumeBlock {
    // Each box is 16 floats in row order. Write follows them with 64 filler bytes, so a box takes
    // 128 bytes in the block.
    std::vector<std::array<float, 16>> Boxes;
    int32_t In = 0, Out = 0;
    uint32_t Nodes[12] = {};
    float Floats[12] = {};
    std::vector<uint32_t> NodeAnims, MatAnims;
    uint32_t AgentClass = 0;
    float AnimParam = 0.0f;
    // When set, these replace the true list sizes in the written counts while the lists themselves
    // are written unchanged, so a count can disagree with the data behind it.
    std::optional<uint32_t> BoxCount, NodeAnimCount, MatAnimCount;
    // The order and widths here are the record's layout: each count stands directly before its
    // list, and a change must match what the volume reads.
    void Write(ByteWriter& w) const {
        w.U32(BoxCount ? *BoxCount : static_cast<uint32_t>(Boxes.size()));
        for (const auto& m : Boxes) {
            for (float f : m) w.F32(f);
            w.Fill(64, 0xAB);
        }
        w.S32(In).S32(Out);
        for (uint32_t id : Nodes) w.U32(id);
        for (float f : Floats) w.F32(f);
        w.U32(NodeAnimCount ? *NodeAnimCount : static_cast<uint32_t>(NodeAnims.size()));
        for (uint32_t id : NodeAnims) w.U32(id);
        w.U32(MatAnimCount ? *MatAnimCount : static_cast<uint32_t>(MatAnims.size()));
        for (uint32_t id : MatAnims) w.U32(id);
        w.U32(AgentClass).F32(AnimParam);
    }
};

// The translation sits in the last row, elements 12 to 14, and the scales lie on the diagonal.
std::array<float, 16> ScaleAt(float sx, float sy, float sz, float tx, float ty, float tz) {
    return {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, tx, ty, tz, 1};
}

class CollisionVol_ZTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        // Registration needs the class manager, so it follows the base SetUp, and it must come
        // before a test loads records or makes objects of these classes.
        c.RegisterClass("CollisionVol_Z", "Object_Z", CollisionVol_Z::NewObject);
        // The counting class is registered under the AnimFrame_Z name, so a loaded ANIM record
        // becomes an object whose starts and resets can be read.
        c.RegisterClass("AnimFrame_Z", "ResourceObject_Z", CountingSceneAnim::New);
    }
    CollisionVol_Z* LoadVolume(const char* name, const VolumeBlock& b, std::vector<ResourceRecord> others = {}) {
        ResourceRecord r("CollisionVol_Z", name);
        ObjectImage image;
        image.Type = OBJ_COLLISIONVOL;
        r.ObjectLinks(image);
        r.DataBlock(b);
        // The volume goes in ahead of the records it names, so its links must resolve to objects
        // that come later in the batch.
        others.insert(others.begin(), r);
        LoadRecords(others);
        // The lookup is by name. A refused volume is not found, and the cast of its null pointer
        // gives the nullptr that the refusal test expects.
        return dynamic_cast<CollisionVol_Z*>(gData.ClassMgr->GetResourceObject(name).GetPtr());
    }
    Node_Z* Placed(const Vec3f& t, f32 s = 1.0f) {
        Node_Z* n = NewNode("N");
        n->SetTranslation(t);
        n->SetScale(s);
        n->Changed();
        n->Update();
        return n;
    }
};

TEST_F(CollisionVol_ZTest, TheRecordGivesEveryFieldAndTheAnimationsStart) {
    ResourceRecord node("Node_Z", "TARGET");
    node.ResourceLinks();
    node.Node(NodeBlock());
    ResourceRecord anim("AnimFrame_Z", "ANIM");
    anim.ResourceLinks();
    anim.DataBlock(SceneAnimBlock());
    VolumeBlock b;
    b.Boxes = {ScaleAt(2, 4, 6, 0, 0, 0)};
    b.In = 12;
    // Slot 3 gets a link while the others keep id 0; slot 0 is read back below as an invalid
    // handle.
    b.Nodes[3] = RscId("TARGET");
    b.Floats[11] = 2.5f;
    b.NodeAnims = {RscId("ANIM"), RscId("ANIM")};
    b.AgentClass = Name_Z("DoorAgent").ID;
    b.AnimParam = 0.75f;
    CollisionVol_Z* v = LoadVolume("VOL", b, {node, anim});
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->GetVolumes().GetSize(), 1);
    // The last of the 64 filler bytes, which shows that the whole tail of the box was read.
    EXPECT_EQ(v->GetVolumes()[0].Reserved[63], 0xAB);
    s32 msg = -1;
    EXPECT_TRUE(v->GetInMessage(msg));
    EXPECT_EQ(msg, 12);
    // Reset so that a getter answering false can be seen to leave its argument alone; Out was left
    // at 0.
    msg = -1;
    EXPECT_FALSE(v->GetOutMessage(msg));
    EXPECT_EQ(msg, -1);
    EXPECT_EQ(v->GetNodeParam(3).GetPtr(), gData.ClassMgr->GetResourceObject("TARGET").GetPtr());
    EXPECT_FALSE(v->GetNodeParam(0).IsValid());
    EXPECT_FLOAT_EQ(v->GetFloatParam(11), 2.5f);
    Name_Z cls;
    EXPECT_TRUE(v->HasAgentClass(cls));
    EXPECT_EQ(cls, Name_Z("DoorAgent"));
    ASSERT_EQ(v->GetNodeAnims().GetSize(), 2);
    // The handle converts to AnimFrame_Z first, then the static downcast holds because SetUp
    // registered CountingSceneAnim as the maker of that class.
    auto* a = static_cast<CountingSceneAnim*>(static_cast<AnimFrame_Z*>(v->GetNodeAnims()[0]));
    ASSERT_NE(a, nullptr);
    v->StartNodeAnims();
    EXPECT_EQ(a->Starts, 2);  // listed twice
    EXPECT_FLOAT_EQ(a->LastStart[0], 0.75f);
    EXPECT_FLOAT_EQ(a->LastStart[1], 0.0f);
    EXPECT_FLOAT_EQ(a->LastStart[2], -1.0f);
    v->ResetNodeAnims();
    EXPECT_EQ(a->Resets, 2);
    // The world box: half-size (1, 2, 3), answer 6.
    Node_Z* n = Placed(Vec3f(0, 0, 0));
    Box_Z box;
    // The extents are half the matrix scales, 2, 4 and 6, so a volume's own frame runs from -0.5
    // to 0.5 on each axis.
    EXPECT_FLOAT_EQ(v->GetVolumeBox(n, 0, box), 6.0f);
    EXPECT_NEAR(box.Extents.x, 1.0f, 1e-5f);
    EXPECT_NEAR(box.Extents.y, 2.0f, 1e-5f);
    EXPECT_NEAR(box.Extents.z, 3.0f, 1e-5f);
}

TEST_F(CollisionVol_ZTest, PointsInAVolumesFrameAndTheSphereQuery) {
    CollisionVol_Z* v = static_cast<CollisionVol_Z*>(gData.ClassMgr->NewObject(Name_Z("CollisionVol_Z"), Name_Z("V")).GetPtr());
    // Three unit boxes at x = 0, 10 and 12 (node space), the node at (100, 0, 0) scaled 2.
    for (float x : {0.0f, 10.0f, 12.0f}) {
        CollisionVol c;
        const std::array<float, 16> m = ScaleAt(1, 1, 1, x, 0, 0);
        // Element i goes to row i / 4, column i % 4: element 12, the x translation, lands in
        // m[3][0].
        for (int i = 0; i < 16; ++i) c.Matrix.m[i / 4][i % 4] = m[static_cast<size_t>(i)];
        v->GetVolumes().Add(c);
    }
    Node_Z* n = Placed(Vec3f(100, 0, 0), 2.0f);
    // (0.25, 0.5, 0) in box 1's frame: node (10.25, 0.5, 0), world (120.5, 1, 0).
    const Vec3f w = v->GetWorldFromLocal(n, Vec3f(0.25f, 0.5f, 0), 1);
    EXPECT_NEAR(w.x, 120.5f, 1e-4f);
    EXPECT_NEAR(w.y, 1.0f, 1e-5f);
    EXPECT_NEAR(w.z, 0.0f, 1e-5f);
    // A sphere at world x = 122 (node 11) of radius 1.5 touches boxes 1 and 2, not 0.
    ColLineResult_Z res[2];
    res[1].Index = 77;
    // The kind mask occupies the upper 32 bits. The cast comes before the shift because shifting a
    // 32-bit value by 32 is undefined.
    const u64 volumes = static_cast<u64>(COL_KIND_VOLUME) << 32;
    // In world x the sphere spans 120.5 to 123.5, box 1 spans 119 to 121 and box 2 spans 123 to
    // 125. Both are touched, yet the answer is 1 and the lower index is reported.
    ASSERT_EQ(v->GetCollisions(n, nullptr, Sphere_Z(Vec3f(122, 0, 0), 1.5f), Vec3f(0, 0, 0), 0.0f, res, 2, volumes, 0), 1);
    EXPECT_TRUE(res[0].Hit);
    EXPECT_EQ(res[0].Index, 1);
    EXPECT_EQ(res[0].Flags, volumes);
    EXPECT_EQ(res[0].Node, n);
    EXPECT_EQ(res[0].Object, v);
    EXPECT_EQ(res[1].Index, 77);  // only res[0] is written
    // Without the volume kind, far away, or with max 0: nothing.
    EXPECT_EQ(v->GetCollisions(n, nullptr, Sphere_Z(Vec3f(122, 0, 0), 1.5f), Vec3f(0, 0, 0), 0.0f, res, 2, 0x400ull << 32, 0), 0);
    EXPECT_EQ(v->GetCollisions(n, nullptr, Sphere_Z(Vec3f(0, 50, 0), 1.0f), Vec3f(0, 0, 0), 0.0f, res, 2, volumes, 0), 0);
    // Hit was true after the touching query, so a miss clears it instead of leaving the old
    // result.
    EXPECT_FALSE(res[0].Hit);
    ColLineResult_Z untouched;
    untouched.Index = 5;
    // This sphere does touch boxes, so the 0 comes from the room given for results, and the entry
    // must stay unwritten.
    EXPECT_EQ(v->GetCollisions(n, nullptr, Sphere_Z(Vec3f(122, 0, 0), 1.5f), Vec3f(0, 0, 0), 0.0f, &untouched, 0, volumes, 0), 0);
    EXPECT_EQ(untouched.Index, 5);
    // No boxes: never touched.
    CollisionVol_Z* empty = static_cast<CollisionVol_Z*>(gData.ClassMgr->NewObject(Name_Z("CollisionVol_Z"), Name_Z("E")).GetPtr());
    EXPECT_EQ(empty->GetCollisions(n, nullptr, Sphere_Z(Vec3f(100, 0, 0), 100.0f), Vec3f(0, 0, 0), 0.0f, res, 1, volumes, 0), 0);
    // With no animations listed this must simply do nothing.
    empty->StartNodeAnims();
    Name_Z cls;
    EXPECT_FALSE(empty->HasAgentClass(cls));
}

TEST_F(CollisionVol_ZTest, BadRecordsAreReportedAndNotLoaded) {
    struct Row {
        const char* what;
        void (*Break)(VolumeBlock&);
    } rows[] = {
        {"box count", [](VolumeBlock& b) { b.BoxCount = 40u; }},
        {"node animation count", [](VolumeBlock& b) { b.NodeAnimCount = 0x20000000u; }},
        {"material animation count", [](VolumeBlock& b) { b.MatAnimCount = 3u; }},
    };
    // Each row spoils one count. Forty boxes need 5120 bytes where one box is written, 0x20000000
    // ids of 4 bytes come to 2^31 bytes, and 3 material ids need 12 bytes where 8 remain.
    for (const Row& r : rows) {
        VolumeBlock b;
        b.Boxes = {ScaleAt(1, 1, 1, 0, 0, 0)};
        r.Break(b);
        // Made anew for each row before loading, so a report from one row cannot satisfy the check
        // of the next.
        AssertCapture capture;
        EXPECT_EQ(LoadVolume(r.what, b), nullptr) << r.what;
        EXPECT_FALSE(capture.records.empty()) << r.what;
    }
}

}  // namespace
