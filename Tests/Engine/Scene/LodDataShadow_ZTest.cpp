// The ground shadow of a Lod actor (radius, local point, receivers on boxes and on patch
// surfaces), its refresh and release, the reflection plane handed to a carried object, and the
// patch neighbour table the receivers walk.
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/ObjectCollision_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Tests/Engine/Scene/LodFixture.h"
#include "Tests/Support/SurfaceWriter.h"

namespace {

std::vector<s32> Neighbours(const Surface_Z& s, s32 patch) {
    const u16* list = nullptr;
    const s32 n = s.GetNeighbours(patch, &list);
    return std::vector<s32>(list, list + n);
}

std::vector<s32> Indices(const ShadowReceiver_Z& r) {
    std::vector<s32> v;
    for (int i = 0; i < r.Indices.GetSize(); ++i) v.push_back(r.Indices[i]);
    return v;
}

class LodShadowTest : public LodTest {
protected:
    void SetUp() override {
        LodTest::SetUp();
        gData.ClassMgr->RegisterClass("Surface_Z", "Object_Z", Surface_Z::NewObject);
    }

    // A 3 x 3 grid of flat patches of side 2 (patch 3 j + i covers x 2i..2i+2, z 2j..2j+2), each
    // with its bounding sphere and a material of render flags `flags` (0 = default).
    Surface_Z* Grid3(u32 flags = 0) {
        Surface_Z* s = static_cast<Surface_Z*>(gData.ClassMgr->NewObject(Name_Z("Surface_Z"), Name_Z("GROUND")).GetPtr());
        const std::vector<uint8_t> bytes = SurfaceWriter::Grid(3, 3, 2.0f).Bytes();
        ReadCursor_Z c(bytes.data(), bytes.size());
        s->Load(c);
        EXPECT_FALSE(c.Failed());
        EXPECT_EQ(s->GetNbPatches(), 9);
        for (int p = 0; p < s->GetNbPatches(); ++p) {
            s->Patches[p].BSphere = Sphere_Z(Vec3f(2.0f * (p % 3) + 1, 0, 2.0f * (p / 3) + 1), 1.41421356f);
            Material_Z* m = static_cast<Material_Z*>(gData.ClassMgr->NewObject(Name_Z("Material_Z"), Name_Z("M")).GetPtr());
            if (flags) m->RdrFlags = flags;
            materials.push_back(m);
            s->Patches[p].Material = m;
        }
        return s;
    }
    // A downward line result at g on `object` carried by `node`.
    static ColLineResult_Z Ground(const Vec3f& g, Node_Z* node, Object_Z* object, u64 flags, s32 index) {
        ColLineResult_Z r;
        r.Hit = true;
        r.Pos = Vec4f(g.x, g.y, g.z, 1.0f);
        r.Normal = Vec4f(0, 1, 0, 1);
        r.Dist = 1.0f;
        r.Node = node;
        r.Object = object;
        r.Flags = flags;
        r.Index = index;
        return r;
    }
    std::vector<Material_Z*> materials;
};

TEST_F(LodShadowTest, TheNeighbourTableListsThePatchesSharingAnEdgeInEdgeOrder) {
    Surface_Z* s = Grid3();
    // Edges top, right, bottom, left of the centre patch lead to 1, 5, 7, 3.
    EXPECT_EQ(Neighbours(*s, 4), (std::vector<s32>{1, 5, 7, 3}));
    EXPECT_EQ(Neighbours(*s, 0), (std::vector<s32>{1, 3}));
    EXPECT_EQ(Neighbours(*s, 8), (std::vector<s32>{5, 7}));
    // A triangular patch is bounded by its first three edges only.
    s->Patches[4].PatchFlags |= PATCH_TRIANGLE;
    s->BuildNeighbours();
    EXPECT_EQ(Neighbours(*s, 4), (std::vector<s32>{1, 5, 7}));
    // Outside the surface, and a damaged entry, answer none.
    EXPECT_TRUE(Neighbours(*s, 9).empty());
    EXPECT_TRUE(Neighbours(*s, -1).empty());
    s->NeighbourOffsets[2] = u32(s->NeighbourTable.GetSize());
    EXPECT_TRUE(Neighbours(*s, 2).empty());
    s->NeighbourTable[s32(s->NeighbourOffsets[8])] = 60000;
    EXPECT_TRUE(Neighbours(*s, 8).empty());
}

TEST_F(LodShadowTest, TheRadiusShrinksToHalfOverFiveUnitsOfHeight) {
    struct Case {
        f32 height, size, radius;
    } cases[] = {{0, 1, 1}, {2, 1, 0.6f}, {5, 1, 0.5f}, {7, 1, 0.5f}, {-1, 1, 1}, {2.5f, 4, 2.0f}, {1, 4, 3.2f}};
    for (const Case& c : cases) {
        LodData_Z* inst = NewActor("A");
        Node_Z* n = Placed("ACTOR", Vec3f(0, c.height, 0), 1.0f, inst);
        Node_Z* box = Placed("BOX", Vec3f(0, 0, 0));
        inst->SetShadowData(n, Vec3f(0, c.height, 0), Ground(Vec3f(0, 0, 0), box, nullptr, u64(0x200) << 32, 3), c.size);
        EXPECT_NEAR(inst->GetActorData()->ShadowRadius, c.radius, 1e-5f) << c.height << " " << c.size;
    }
}

TEST_F(LodShadowTest, AShadowRecordsTheGroundInTheNodesFrameAndOneReceiver) {
    LodData_Z* inst = NewActor("A");
    Node_Z* n = Placed("ACTOR", Vec3f(1, 3, 2), 2.0f, inst);
    Node_Z* ground = Placed("G", Vec3f(0, 0, 0));
    Object_Z* lod = NewLod("BOXES");
    const ColLineResult_Z g = Ground(Vec3f(1, 1, 2), ground, lod, (u64(0x200) << 32) | 0x4, 5);
    inst->SetShadowData(n, Vec3f(1, 3, 2), g, 1.0f);
    const ActorData_Z& a = *inst->GetActorData();
    EXPECT_VEC3_NEAR(a.GroundPoint, 1, 1, 2, 1e-6f);
    EXPECT_VEC3_NEAR(a.GroundNormal, 0, 1, 0, 1e-6f);
    EXPECT_VEC3_NEAR(a.ShadowPoint, 0, -1, 0, 1e-5f);
    EXPECT_VEC3_NEAR(a.ShadowCenter, 0, -1, 0, 1e-5f);
    EXPECT_NEAR(a.ShadowSize, 0.5f, 1e-6f);
    EXPECT_TRUE(n->GetFlag() & NODE_SHADOW_DATA);
    ASSERT_EQ(a.Receivers.GetSize(), 1);
    EXPECT_EQ(a.Receivers[0].Node.GetPtr(), ground);
    EXPECT_EQ(a.Receivers[0].Object.GetPtr(), lod);
    EXPECT_FALSE(a.Receivers[0].ObjectDatas.IsValid());
    EXPECT_EQ(Indices(a.Receivers[0]), std::vector<s32>{5});
    // A box whose flag word has 0x100: one receiver, no index; a mesh box (0x40) gives its index.
    inst->SetShadowData(n, Vec3f(1, 3, 2), Ground(Vec3f(1, 1, 2), ground, lod, (u64(0x200) << 32) | 0x104, 5), 1.0f);
    ASSERT_EQ(a.Receivers.GetSize(), 1);
    EXPECT_TRUE(Indices(a.Receivers[0]).empty());
    inst->SetShadowData(n, Vec3f(1, 3, 2), Ground(Vec3f(1, 1, 2), ground, lod, u64(0x40) << 32, 2), 1.0f);
    EXPECT_EQ(Indices(a.Receivers[0]), std::vector<s32>{2});
    // Another kind on an object that is not a surface: a receiver without indices.
    inst->SetShadowData(n, Vec3f(1, 3, 2), Ground(Vec3f(1, 1, 2), ground, lod, u64(0x400) << 32, 2), 1.0f);
    ASSERT_EQ(a.Receivers.GetSize(), 1);
    EXPECT_TRUE(Indices(a.Receivers[0]).empty());
}

TEST_F(LodShadowTest, PatchReceiversAreTheHitPatchAndItsNeighboursWithinReach) {
    Surface_Z* s = Grid3();
    Node_Z* ground = Placed("G", Vec3f(0, 0, 0));
    LodData_Z* inst = NewActor("A");
    Node_Z* n = Placed("ACTOR", Vec3f(3.5f, 1, 3), 1.0f, inst);
    const ColLineResult_Z g = Ground(Vec3f(3.5f, 0, 3), ground, s, 0x7, 4);
    const ActorData_Z& a = *inst->GetActorData();
    // Patch 5 lies within reach (2.25 < 2 + 1), 1, 3 and 7 do not.
    inst->SetShadowData(n, Vec3f(3.5f, 1, 3), g, 1.0f);
    ASSERT_EQ(a.Receivers.GetSize(), 1);
    EXPECT_EQ(Indices(a.Receivers[0]), (std::vector<s32>{4, 5}));
    // A larger shadow reaches every neighbour, listed in the table's order.
    inst->SetShadowData(n, Vec3f(3.5f, 1, 3), g, 2.5f);
    EXPECT_EQ(Indices(a.Receivers[0]), (std::vector<s32>{4, 1, 5, 7, 3}));
    // A hit patch whose material takes no shadow is skipped, its neighbours still examined.
    materials[4]->RdrFlags |= 0x8;
    materials[7]->RdrFlags |= 0x100;
    inst->SetShadowData(n, Vec3f(3.5f, 1, 3), g, 2.5f);
    EXPECT_EQ(Indices(a.Receivers[0]), (std::vector<s32>{1, 5, 3}));
    // The spheres go through the ground node's world matrix.
    Node_Z* moved = Placed("G2", Vec3f(10, 0, 0));
    inst->SetShadowData(n, Vec3f(3.5f, 1, 3), Ground(Vec3f(13.5f, 0, 3), moved, s, 0x7, 4), 1.0f);
    EXPECT_EQ(Indices(a.Receivers[0]), (std::vector<s32>{5}));
    // A patch index the surface does not have gives no indices.
    inst->SetShadowData(n, Vec3f(3.5f, 1, 3), Ground(Vec3f(3.5f, 0, 3), ground, s, 0x7, 40), 1.0f);
    ASSERT_EQ(a.Receivers.GetSize(), 1);
    EXPECT_TRUE(Indices(a.Receivers[0]).empty());
}

TEST_F(LodShadowTest, NoReceiverActorsUpdatesAndFlushes) {
    Node_Z* ground = Placed("G", Vec3f(0, 0, 0));
    // An actor whose Lod takes no receivers still marks its node.
    LodData_Z* none = NewActor("N", LOD_ACTOR | LOD_NO_SHADOW_RECEIVERS);
    Node_Z* nn = Placed("NN", Vec3f(0, 2, 0), 1.0f, none);
    none->SetShadowData(nn, Vec3f(0, 2, 0), Ground(Vec3f(0, 0, 0), ground, nullptr, u64(0x200) << 32, 1), 1.0f);
    EXPECT_EQ(none->GetActorData()->Receivers.GetSize(), 0);
    EXPECT_TRUE(nn->GetFlag() & NODE_SHADOW_DATA);

    // UpdateShadowData before any ground contact changes nothing.
    LodData_Z* inst = NewActor("A");
    Node_Z* n = Placed("ACTOR", Vec3f(0, 2, 0), 1.0f, inst);
    ActorData_Z& a = *inst->GetActorData();
    a.ShadowRadius = 7.0f;
    inst->UpdateShadowData(n, Vec3f(0, 2, 0), 1.0f);
    EXPECT_EQ(a.ShadowRadius, 7.0f);
    // After one, the radius and the local point follow the object.
    inst->SetShadowData(n, Vec3f(0, 2, 0), Ground(Vec3f(0, 0, 0), ground, nullptr, u64(0x200) << 32, 1), 1.0f);
    EXPECT_NEAR(a.ShadowRadius, 0.6f, 1e-6f);
    n->SetTranslation(Vec3f(0, 2.25f, 0));
    n->Changed();
    n->Update();
    inst->UpdateShadowData(n, Vec3f(0, 2.25f, 0), 1.0f);
    EXPECT_NEAR(a.ShadowRadius, 0.55f, 1e-6f);
    EXPECT_VEC3_NEAR(a.ShadowPoint, 0, -2.25f, 0, 1e-5f);
    EXPECT_VEC3_NEAR(a.GroundPoint, 0, 0, 0, 1e-6f);
    // Flushing forgets the receivers; then updates stop, and the node keeps its flag.
    inst->FlushShadowData();
    EXPECT_EQ(a.Receivers.GetSize(), 0);
    inst->UpdateShadowData(n, Vec3f(0, 1, 0), 1.0f);
    EXPECT_NEAR(a.ShadowRadius, 0.55f, 1e-6f);
    EXPECT_TRUE(n->GetFlag() & NODE_SHADOW_DATA);

    // Without actor data everything is a no-op.
    LodData_Z* plain = NewLodData("P");
    Node_Z* p = Placed("P", Vec3f(0, 2, 0), 1.0f, plain);
    plain->SetShadowData(p, Vec3f(0, 2, 0), Ground(Vec3f(0, 0, 0), ground, nullptr, 0, 0), 1.0f);
    plain->UpdateShadowData(p, Vec3f(0, 2, 0), 1.0f);
    plain->FlushShadowData();
    plain->UpdateReflectData(p, Vec3f(0, 0, 0));
    EXPECT_FALSE(p->GetFlag() & NODE_SHADOW_DATA);
}

TEST_F(LodShadowTest, ReflectionsFollowTheNodeAndPassToACarriedObject) {
    Node_Z* ground = Placed("G", Vec3f(0, 0, 0));
    LodData_Z* carrier = NewActor("C");
    Node_Z* from = Placed("FROM", Vec3f(0, 2, 0), 1.0f, carrier);
    carrier->SetShadowData(from, Vec3f(0, 2, 0), Ground(Vec3f(0, 0.5f, 0), ground, nullptr, u64(0x200) << 32, 1), 1.0f);
    carrier->GetActorData()->GroundNormal = Vec3f(0, 0, 1);
    // UpdateReflectData keeps the local point only with instance flag 0x20.
    from->SetTranslation(Vec3f(0, 3, 0));
    from->Changed();
    from->Update();
    carrier->UpdateReflectData(from, Vec3f(0, 0, 0));
    EXPECT_VEC3_NEAR(carrier->GetActorData()->ShadowPoint, 0, -1.5f, 0, 1e-5f);
    carrier->EnableFlag(LODDATA_REFLECT_FOLLOWS);
    carrier->UpdateReflectData(from, Vec3f(0, 0, 0));
    EXPECT_VEC3_NEAR(carrier->GetActorData()->ShadowPoint, 0, -2.5f, 0, 1e-5f);

    // The carried object 3 units aside takes the reflection height under its own position.
    LodData_Z* held = NewActor("H");
    held->EnableFlag(LODDATA_REFLECT_SECOND);
    Node_Z* to = Placed("TO", Vec3f(3, 4, 0), 1.0f, held);
    carrier->HeritReflectData(from, to);
    EXPECT_TRUE(held->GetFlags() & LODDATA_REFLECT_FOLLOWS);
    EXPECT_FALSE(held->GetFlags() & LODDATA_REFLECT_SECOND);
    EXPECT_VEC3_NEAR(held->GetActorData()->GroundNormal, 0, 0, 1, 1e-6f);
    const Vec4f world = to->GetWorldMatrix() * Vec4f(held->GetActorData()->ShadowPoint.x,
                                                     held->GetActorData()->ShadowPoint.y,
                                                     held->GetActorData()->ShadowPoint.z, 1.0f);
    EXPECT_NEAR(world.x, 3.0f, 1e-5f);
    EXPECT_NEAR(world.y, 0.5f, 1e-5f);
    EXPECT_NEAR(world.z, 0.0f, 1e-5f);
    // Without a reflection bit only the bits pass.
    carrier->DisableFlag(LODDATA_REFLECT_FOLLOWS);
    held->GetActorData()->GroundNormal = Vec3f(1, 0, 0);
    carrier->HeritReflectData(from, to);
    EXPECT_FALSE(held->GetFlags() & (LODDATA_REFLECT_FOLLOWS | LODDATA_REFLECT_SECOND));
    EXPECT_VEC3_NEAR(held->GetActorData()->GroundNormal, 1, 0, 0, 1e-6f);
}

}  // namespace
