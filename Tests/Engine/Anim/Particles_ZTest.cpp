// Particles_Z and ParticlesData_Z: construction, loading, the instance clone and its pool entries,
// the bounds and planes of the object update, the collision query and corrupt blocks.
#include <gtest/gtest.h>

#include <typeinfo>

#include "Engine/World/ColLineResult_Z.h"
#include "Tests/Engine/Anim/ParticlesFixture.h"
#include "Tests/Support/AssertCapture.h"

using namespace KeyWriter;

namespace {

// Two elements with keys on every curve, a plane, a trailing float.
ParticlesBlock Full(uint32_t animA, uint32_t animB) {
    // Several tests share this block, and the expected values in them are read back from here. A
    // changed number must be changed in those checks too.
    ParticlesBlock b;
    ParticlesEleRecord e;
    e.MaxQuantity = 40;
    e.EmitRate = 12;
    e.Speed = 2.5f;
    e.RotSpeed = 0.5f;
    e.Shape[0] = 1, e.Shape[1] = 2, e.Shape[2] = 3, e.Shape[3] = 4;
    e.EmitRange = 3.0f, e.Life = 1.5f, e.SizeX = 0.25f, e.SizeY = 0.75f;
    e.WobbleAmplitude = 0.1f, e.WobblePeriod = 0.2f, e.Variation = 30.0f, e.Gravity = 0.5f;
    e.Reflex0 = 0.6f, e.Reflex1 = 0.9f, e.Flag = 0x401;
    // The key counts differ between curves (1, 2, 1, 1, 2, 1 and 3 in the order set here), so
    // curves read in the wrong order show up as wrong counts.
    e.EmitLifeSpeed = {{0.0f, {4096, 2048}}};
    e.EmitCurve = {{0.0f, {4096, 0, 4096, 4096}}, {1.0f, {0, 0, 0, 0}}};
    e.PartSxRVA = {{0.0f, {1, 2, 3, 4}}};
    e.PartSy = {{0.0f, 4096}};
    e.EmitColor = {{0.0f, {255, 128, 0}}, {1.0f, {0, 0, 0}}};
    e.PartColor = {{0.5f, {10, 20, 30}}};
    e.PartGravity = {{0.0f, 1}, {0.5f, 2}, {1.0f, 3}};
    e.MaterialAnim = animA;
    b.Elements.push_back(e);
    // The second element has capacity 0 and a flag bit the first one lacks. That gives the flag
    // queries a bit which only this element can answer.
    ParticlesEleRecord f;
    f.MaxQuantity = 0;
    f.Flag = 0x10;
    f.MaterialAnim = animB;
    b.Elements.push_back(f);
    // Sixteen floats, row by row: the 2 is the fourteenth value, so it must come back as m[3][1],
    // in the translation row.
    b.Planes.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1});
    b.Trailing = 6.5f;
    return b;
}

}  // namespace

TEST_F(ParticlesTest, ConstructionSetsTheFlagsAndTheGeometryType) {
    Particles_Z o;
    EXPECT_EQ(o.GetType(), OBJ_PARTICLES);
    // The literal pins the number itself. If the enum were renumbered, the comparison above would
    // still pass.
    EXPECT_EQ(o.GetType(), 18);
    EXPECT_TRUE(o.GetFlags() & 0x40);
    // The mask covers two bits, and the check passes only when both are clear.
    EXPECT_FALSE(o.GetFlags() & 0x30);
    ParticlesData_Z d;
    EXPECT_TRUE(d.GetFlags() & 0x100);
    EXPECT_EQ(d.BSphere.Radius, 1.0f);
    ParticlesEle_Z e;
    EXPECT_EQ(e.MaxQuantity, 256);
    EXPECT_EQ(e.Flag, 1u);
    EXPECT_EQ(e.Gravity, 1.0f);
    ParticlesDataEle_Z r;
    // Handle -1 means no pool entry, and First -1 marks the end of the cluster list, so a new
    // record has no entry and an empty list.
    EXPECT_EQ(r.DataHdl, -1);
    EXPECT_EQ(r.MaxQuantity, 0);
    for (const ParticlesSphList_Z& c : r.SphList) EXPECT_EQ(c.First, -1);
    EXPECT_EQ(ParticlesDataEle_Z::GetSphListNb(), 8);
}

TEST_F(ParticlesTest, AnObjectLoadsEveryFieldInFileOrderAndTakesItsMaterials) {
    // The animation is loaded before the object, so its id can be found when the object's element
    // asks for it. The collision word 0x5 later identifies the material reached through it.
    const uint32_t animA = MaterialWithAnim("MATA", 0x5);
    const auto made = LoadRecords({ObjectRecord("FX", Full(animA, RscId("MISSING")))});
    ASSERT_EQ(made.size(), 1u);
    Particles_Z* o = dynamic_cast<Particles_Z*>(made[0].GetPtr());
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->Elements.GetSize(), 2);
    const ParticlesEle_Z& e = o->Elements[0];
    EXPECT_EQ(e.MaxQuantity, 40);
    EXPECT_EQ(e.EmitRate, 12);
    EXPECT_EQ(e.Speed, 2.5f);
    EXPECT_EQ(e.RotSpeed, 0.5f);
    EXPECT_EQ(e.Shape.w, 4.0f);
    EXPECT_EQ(e.EmitRange, 3.0f);
    EXPECT_EQ(e.Life, 1.5f);
    EXPECT_EQ(e.SizeY, 0.75f);
    EXPECT_EQ(e.Variation, 30.0f);
    EXPECT_EQ(e.Reflex0, 0.6f);
    EXPECT_EQ(e.Reflex1, 0.9f);
    EXPECT_EQ(e.Flag, 0x401u);
    // Each curve has its own key count: the gravity curve came last in the file.
    EXPECT_EQ(e.EmitLifeSpeed.GetNbKeys(), 1);
    EXPECT_EQ(e.EmitCurve.GetNbKeys(), 2);
    EXPECT_EQ(e.PartSxRVA.GetNbKeys(), 1);
    EXPECT_EQ(e.PartSy.GetNbKeys(), 1);
    EXPECT_EQ(e.EmitColor.GetNbKeys(), 2);
    EXPECT_EQ(e.PartColor.GetNbKeys(), 1);
    EXPECT_EQ(e.GetPartGravity().GetNbKeys(), 3);
    Vec3f colour;
    // The curve has a single key at 0.5, so sampling there must give exactly its colour {10, 20,
    // 30}.
    e.GetPartColor().GetValue(0.5f, colour);
    EXPECT_EQ(colour.z, 30.0f);
    // The material from the animation; an animation that is not there leaves none.
    Material_Z* m = e.Material;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->CollisionFlags, 0x5u);
    // The missing animation does not fail the load: the object is still made, and only this
    // material pointer stays null.
    EXPECT_EQ(o->Elements[1].Material.GetPtr(), nullptr);
    ASSERT_EQ(o->PlaneMatrices.GetSize(), 1);
    EXPECT_EQ(o->PlaneMatrices[0].m[3][1], 2.0f);
    EXPECT_EQ(o->PlaneMatrices[0].m[1][1], 1.0f);
    EXPECT_EQ(o->TrailingFloat, 6.5f);
    // The flag queries.
    EXPECT_TRUE(o->HasEmittersFlag(1));
    // One matching bit in one element is enough: 0x10 is set in the second element and 0x8000 in
    // neither, yet the answer is true.
    EXPECT_TRUE(o->HasEmittersFlag(0x10 | 0x8000));
    EXPECT_FALSE(o->HasEmittersFlag(0x100));
    // With no elements there is nothing to match, so even a mask of all bits answers false.
    EXPECT_FALSE(Particles_Z().HasEmittersFlag(~0u));
    // Clean empties the object.
    o->Clean();
    EXPECT_EQ(o->Elements.GetSize(), 0);
    EXPECT_EQ(o->PlaneMatrices.GetSize(), 0);
}

TEST_F(ParticlesTest, AFileInMemoryOrderDoesNotLoadAsTheFileOrder) {
    ParticlesBlock b = Full(0, 0);
    // Only the order in which the curves are written changes; the values are the same as in the
    // test above, which loads them correctly.
    for (ParticlesEleRecord& e : b.Elements) e.MemoryOrder = true;
    const auto made = LoadRecords({ObjectRecord("FX", b)});
    // The curves after the colour curves are misread: either the load fails or the counts differ.
    const Particles_Z* o = made.empty() ? nullptr : dynamic_cast<Particles_Z*>(made[0].GetPtr());
    // A failed load or another element count already shows the misreading, so the counts are
    // compared only when the object looks whole.
    if (o && o->Elements.GetSize() == 2) {
        const ParticlesEle_Z& e = o->Elements[0];
        // In file order these counts are 2, 1 and 3. One or two may match by chance, so only all
        // three together count as a correct read.
        EXPECT_FALSE(e.EmitColor.GetNbKeys() == 2 && e.PartColor.GetNbKeys() == 1 && e.PartGravity.GetNbKeys() == 3);
    }
}

TEST_F(ParticlesTest, AnInstanceLoadsItsSphereFadesCapacitiesAndPlanesWithoutTakingEntries) {
    ParticlesDataBlock b;
    b.Sphere[0] = 1, b.Sphere[1] = 2, b.Sphere[2] = 3, b.Sphere[3] = 4;
    b.FarFade = 30.0f, b.NearFade = 2.0f;
    // One positive, one zero and one negative capacity. Loading keeps all three as they are; the
    // difference matters only when entries are requested.
    b.MaxQuantities = {16, 0, -3};
    b.Planes = {{{0, 1, 0}}, {{0, 0, 1}}};
    const auto made = LoadRecords({DataRecord("FXDATA", b, 0x10000, 0.5f)});
    ASSERT_EQ(made.size(), 1u);
    auto* d = dynamic_cast<ParticlesGCData_Z*>(made[0].GetPtr());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->BSphere.Center.y, 2.0f);
    EXPECT_EQ(d->BSphere.Radius, 4.0f);
    EXPECT_EQ(d->FarFade, 30.0f);
    EXPECT_EQ(d->NearFade, 2.0f);
    EXPECT_EQ(d->GetDfltColor().a, 0.5f);
    EXPECT_TRUE(d->GetFlags() & 0x10000);
    ASSERT_EQ(d->DataEles.GetSize(), 3);
    EXPECT_EQ(d->DataEles[0].MaxQuantity, 16);
    EXPECT_EQ(d->DataEles[2].MaxQuantity, -3);
    for (s32 i = 0; i < 3; ++i) EXPECT_EQ(d->DataEles[i].DataHdl, -1);
    // Loading an instance must not touch the pool. Entries come later, from Reset or from cloning
    // onto an object's elements.
    EXPECT_EQ(Pool().Entries.GetSize(), 0);
    ASSERT_EQ(d->Planes.GetSize(), 2);
    EXPECT_EQ(d->Planes[1].z, 1.0f);
    // A reset takes an entry per positive capacity: none for 0 and none for a negative one.
    d->Reset();
    EXPECT_GE(d->DataEles[0].DataHdl, 0);
    EXPECT_EQ(d->DataEles[1].DataHdl, -1);
    EXPECT_EQ(d->DataEles[2].DataHdl, -1);
    // The capacity is counted in NbFree as soon as the entry is reserved, although its items are
    // taken from the pool only at the first fetch.
    EXPECT_EQ(Pool().Entries[d->DataEles[0].DataHdl].NbFree, 16);
}

TEST_F(ParticlesTest, CloneMakesTheConsoleClassWithTheObjectsFarFadeAndTheSourcesNearFade) {
    ParticlesBlock ob;
    ParticlesEleRecord e;
    e.MaxQuantity = 24;
    ob.Elements = {e, e};
    ob.Elements[1].MaxQuantity = 0;
    const auto objects = LoadRecords({ObjectRecord("FX", ob, 12.0f)});
    ASSERT_EQ(objects.size(), 1u);
    ParticlesDataBlock db;
    // The far fade of 99 differs from the object's 12, so the check below can tell which of the
    // two the clone took.
    db.FarFade = 99.0f, db.NearFade = 3.0f;
    db.Sphere[3] = 5.0f;
    const auto datas = LoadRecords({DataRecord("FXDATA", db)});
    ASSERT_EQ(datas.size(), 1u);
    ParticlesData_Z* src = dynamic_cast<ParticlesData_Z*>(datas[0].GetPtr());
    ObjectDatas_ZHdl out;
    Object_ZHdl object(objects[0]);
    src->Clone(out, object);
    ParticlesData_Z* copy = dynamic_cast<ParticlesData_Z*>(out.GetPtr());
    ASSERT_NE(copy, nullptr);
    // The fixture registers ParticlesGCData_Z under the name "ParticlesData_Z". The typeid
    // comparison demands that exact class, where the cast above accepts the base class as well.
    EXPECT_EQ(typeid(*copy), typeid(ParticlesGCData_Z));
    EXPECT_EQ(copy->FarFade, 12.0f);
    EXPECT_EQ(copy->NearFade, 3.0f);
    EXPECT_EQ(copy->BSphere.Radius, 5.0f);
    // The records follow the object's elements, here two with capacities 24 and 0.
    ASSERT_EQ(copy->DataEles.GetSize(), 2);
    EXPECT_EQ(copy->DataEles[0].MaxQuantity, 24);
    EXPECT_GE(copy->DataEles[0].DataHdl, 0);
    EXPECT_EQ(copy->DataEles[1].DataHdl, -1);  // capacity 0: no entry
    EXPECT_EQ(Pool().Entries[copy->DataEles[0].DataHdl].State, ParticlesManager_Z::STATE_RESERVED);
}

TEST_F(ParticlesTest, EntriesOfCloneEleResetAndTheDestructor) {
    auto o = Object({10, 0, 20});
    auto d = std::make_unique<ParticlesData_Z>();
    d->CloneEle(o->Elements, Sphere_Z(Vec3f(1, 2, 3), 4.0f));
    EXPECT_EQ(d->BSphere.Center.z, 3.0f);
    ASSERT_EQ(d->DataEles.GetSize(), 3);
    // The handles are kept to compare and to fetch with, but Reset gives the old entries back, so
    // after it the handles must be read from the records again.
    const s32 a = d->DataEles[0].DataHdl, c = d->DataEles[2].DataHdl;
    EXPECT_GE(a, 0);
    EXPECT_EQ(d->DataEles[1].DataHdl, -1);
    EXPECT_GE(c, 0);
    EXPECT_EQ(Pool().Entries.GetSize(), 2);
    // Reset: live particles dropped, fresh reserved entries of the same capacities.
    ASSERT_NE(Pool().UpdateObjectEntry(a), nullptr);
    // One live particle is needed here: without it the NbUsed check after the reset would pass
    // even if Reset did nothing.
    Pool().Entries[a].AllocEle();
    d->Reset();
    // Only records 0 and 2 have entries. Record 1 has handle -1, which must not be used as an
    // index.
    for (s32 i : {0, 2}) {
        const ParticlesManager_Z::Entry& e = Pool().Entries[d->DataEles[i].DataHdl];
        EXPECT_EQ(e.State, ParticlesManager_Z::STATE_RESERVED) << i;
        EXPECT_EQ(e.NbUsed, 0) << i;
        EXPECT_EQ(e.NbFree, d->DataEles[i].MaxQuantity) << i;
    }
    // A clone onto fewer elements gives the removed records' entries back.
    auto fewer = Object({5});
    d->CloneEle(fewer->Elements, Sphere_Z(Vec3f(0, 0, 0), 1.0f));
    ASSERT_EQ(d->DataEles.GetSize(), 1);
    s32 reserved = 0;
    // Entries given back stay in the array as free ones, so the array size does not tell how many
    // are held. Counting the entries that are not free does.
    for (s32 i = 0; i < Pool().Entries.GetSize(); ++i) reserved += Pool().Entries[i].State != ParticlesManager_Z::STATE_FREE;
    EXPECT_EQ(reserved, 1);
    // The destructor gives the rest back.
    d.reset();
    for (s32 i = 0; i < Pool().Entries.GetSize(); ++i) EXPECT_EQ(Pool().Entries[i].State, ParticlesManager_Z::STATE_FREE);
    // Without the pool every record keeps handle -1.
    delete gData.ParticlesMgr;
    // The instance was destroyed above, so no record still holds an entry of the deleted pool. The
    // null pointer is what CloneEle and Reset now have to cope with.
    gData.ParticlesMgr = nullptr;
    ParticlesData_Z alone;
    alone.CloneEle(o->Elements, Sphere_Z(Vec3f(0, 0, 0), 1.0f));
    for (s32 i = 0; i < 3; ++i) EXPECT_EQ(alone.DataEles[i].DataHdl, -1);
    alone.Reset();
    EXPECT_EQ(alone.DataEles[0].DataHdl, -1);
    // The fixture gets a pool back as SetUp left it, and the local instance is destroyed while
    // that pool exists.
    gData.ParticlesMgr = new ParticlesManager_Z;
}

TEST_F(ParticlesTest, TheClusterSphereMerge) {
    // Each case gives the sphere before the merge, the cluster merged into it and the sphere
    // expected after.
    const struct {
        const char* rule;
        Sphere_Z io, cluster, want;
    } cases[] = {
        {"same centre: the larger radius", {Vec3f(0, 0, 0), 1}, {Vec3f(0, 0, 0), 3}, {Vec3f(0, 0, 0), 3}},
        {"same centre, smaller cluster: unchanged", {Vec3f(1, 1, 1), 2}, {Vec3f(1, 1, 1), 1}, {Vec3f(1, 1, 1), 2}},
        {"inner cluster: unchanged", {Vec3f(0, 0, 0), 5}, {Vec3f(1, 0, 0), 1}, {Vec3f(0, 0, 0), 5}},
        {"enclosing cluster: replaces", {Vec3f(1, 0, 0), 1}, {Vec3f(0, 0, 0), 5}, {Vec3f(0, 0, 0), 5}},
        // R = (1 + 4 + 1) / 2 = 3; the centre moves by d x (3 - 1) / 4.
        {"partial overlap", {Vec3f(0, 0, 0), 1}, {Vec3f(4, 0, 0), 1}, {Vec3f(2, 0, 0), 3}},
    };
    for (const auto& c : cases) {
        ParticlesDataEle_Z r;
        r.SphList[0].Sph = c.cluster;
        // A First of 0 makes this slot live. The next slot still has its initial -1, so exactly
        // one cluster is merged.
        r.SphList[0].First = 0;
        Sphere_Z io = c.io;
        r.GetBSphere(io);
        EXPECT_FLOAT_EQ(io.Radius, c.want.Radius) << c.rule;
        EXPECT_FLOAT_EQ(io.Center.x, c.want.Center.x) << c.rule;
        EXPECT_FLOAT_EQ(io.Center.y, c.want.Center.y) << c.rule;
    }
    // The list ends at the first negative First.
    ParticlesDataEle_Z r;
    r.SphList[0] = {Sphere_Z(Vec3f(0, 0, 0), 2), 0, 1};
    r.SphList[1] = {Sphere_Z(Vec3f(0, 0, 0), 9), -1, 1};
    r.SphList[2] = {Sphere_Z(Vec3f(0, 0, 0), 20), 3, 1};
    Sphere_Z io(Vec3f(0, 0, 0), 1);
    r.GetBSphere(io);
    // Slot 0 raises the radius from 1 to 2. The sphere of radius 20 lies behind the end mark in
    // slot 1 and must not be reached.
    EXPECT_EQ(io.Radius, 2.0f);
}

TEST_F(ParticlesTest, TheObjectUpdateSetsTheNodeSphereAndCarriesThePlanes) {
    auto o = Object({8});
    o->PlaneMatrices.SetSize(1, false);
    Mat4x4& p = o->PlaneMatrices[0];
    p.SetIdentity();
    p.m[1][0] = 0.0f, p.m[1][1] = 2.0f;  // an up axis of length 2
    p.m[3][1] = 1.0f;
    ParticlesData_Z d;
    d.CloneEle(o->Elements, Sphere_Z(Vec3f(0, 0, 0), 1));
    // The cluster is given in world space: it sits 5 above the node's position, not 5 above the
    // origin.
    d.DataEles[0].SphList[0] = {Sphere_Z(Vec3f(10, 5, 0), 1), 0, 3};
    Node_Z* n = NewNode("FXNODE");
    n->SetTranslation(Vec3f(10, 0, 0));
    n->Changed();
    // The node has to be updated after the move, so that its world matrix holds the translation
    // when UpdateObject reads it.
    n->Update();
    o->UpdateObject(n, &d);
    // Centre (10, 0, 0) radius 1 merged with the cluster 5 above: R = (1 + 5 + 1) / 2.
    EXPECT_FLOAT_EQ(d.BSphere.Radius, 3.5f);
    EXPECT_FLOAT_EQ(d.BSphere.Center.y, 2.5f);
    EXPECT_FLOAT_EQ(n->GetWorldBSphere().Radius, 3.5f);
    // Each matrix gives two vectors: first the plane's point in world space, here the node's x of
    // 10 with the matrix's y of 1, then its up axis brought to length 1.
    ASSERT_EQ(d.Planes.GetSize(), 2);
    EXPECT_FLOAT_EQ(d.Planes[0].x, 10.0f);
    EXPECT_FLOAT_EQ(d.Planes[0].y, 1.0f);
    EXPECT_FLOAT_EQ(d.Planes[1].y, 1.0f);  // normalised
    // Flag 0x10000 stops the plane update; an object without planes never resizes them.
    d.Planes[0].x = -7.0f;
    d.EnableFlag(0x10000);
    o->UpdateObject(n, &d);
    // The value -7 is one no update would produce, so finding it again proves that the planes were
    // not written.
    EXPECT_EQ(d.Planes[0].x, -7.0f);
    d.DisableFlag(0x10000);
    o->PlaneMatrices.Flush();
    o->UpdateObject(n, &d);
    EXPECT_EQ(d.Planes.GetSize(), 2);
    EXPECT_EQ(d.Planes[0].x, -7.0f);
    // A zero up axis stays zero.
    DynArray_Z<Mat4x4, 1, 0, 0, 16> flat;
    flat.SetSize(1, false);
    flat[0].SetIdentity();
    // All three components of the up axis are now 0. Dividing by its length would give NaN, which
    // the equality checks below would reject.
    flat[0].m[1][1] = 0.0f;
    DynArray_Z<Vec3f, 8, 0, 0, 4> out;
    Mat4x4 world;
    world.SetIdentity();
    Particles_Z::UpdatePlane(world, flat, out);
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_EQ(out[1].x, 0.0f);
    EXPECT_EQ(out[1].y, 0.0f);
    EXPECT_EQ(out[1].z, 0.0f);
}

TEST_F(ParticlesTest, CollisionsAnswerOnlyTheParticleKindAndRecordTheSurface) {
    const uint32_t anim = MaterialWithAnim("MATC", 0x12);
    ParticlesBlock b;
    ParticlesEleRecord e;
    e.MaterialAnim = anim;
    ParticlesEleRecord lost;
    lost.MaterialAnim = RscId("NOWHERE");
    // The element without a material comes first, so the query has to get past it to reach the one
    // that can answer.
    b.Elements = {lost, e};
    const auto made = LoadRecords({ObjectRecord("FX", b)});
    ASSERT_EQ(made.size(), 1u);
    Particles_Z* o = dynamic_cast<Particles_Z*>(made[0].GetPtr());
    ParticlesData_Z d;
    d.CloneEle(o->Elements, Sphere_Z(Vec3f(0, 0, 0), 10));
    // Both elements get the same cluster, so position cannot separate them; the flags checked on a
    // hit show that it came from the element with the material.
    for (s32 i = 0; i < 2; ++i) d.DataEles[i].SphList[0] = {Sphere_Z(Vec3f(5, 0, 0), 1), 0, 1};
    Node_Z* n = NewNode("FXNODE");
    // This is bit 36 alone, the bit a query must include for particles to answer at all.
    const u64 kind = 0x1000000000ull;
    const struct {
        const char* rule;
        Sphere_Z query;
        u64 include, exclude;
        s32 hits;
    } cases[] = {
        {"on the cluster", {Vec3f(5, 0, 1.5f), 1}, kind | 0x2, 0, 1},
        {"without bit 36", {Vec3f(5, 0, 1.5f), 1}, 0x2, 0, 0},
        {"inside the sphere, no cluster", {Vec3f(-5, 0, 0), 1}, kind | 0x2, 0, 0},
        {"outside the sphere", {Vec3f(40, 0, 0), 1}, kind | 0x2, 0, 0},
        {"touching only: strict", {Vec3f(7, 0, 0), 1}, kind | 0x2, 0, 0},
        {"material word not included", {Vec3f(5, 0, 0), 1}, kind | 0x1, 0, 0},
        {"material word excluded", {Vec3f(5, 0, 0), 1}, kind | 0x2, 0x10, 0},
    };
    // In the hit the centres are 1.5 apart, less than the radii's sum of 2; at x = 7 they are
    // exactly 2 apart, which is a miss. The material word 0x12 shares 0x2 with the include mask
    // but nothing with 0x1, and the exclude mask 0x10 rejects it.
    for (const auto& c : cases) {
        ColLineResult_Z r;
        // A preset value that is neither the expected -1 nor a likely default shows that a hit
        // really writes the index.
        r.Index = 77;
        const s32 got = o->GetCollisions(n, &d, c.query, Vec3f(0, 0, 0), 0.0f, &r, 1, c.include, c.exclude);
        EXPECT_EQ(got, c.hits) << c.rule;
        if (!c.hits) continue;
        EXPECT_TRUE(r.Hit) << c.rule;
        EXPECT_EQ(r.Flags, kind | 0x12u) << c.rule;
        EXPECT_EQ(r.Index, -1) << c.rule;
        EXPECT_EQ(r.Node, n) << c.rule;
        EXPECT_EQ(r.Object, o) << c.rule;
    }
}

TEST_F(ParticlesTest, CorruptBlocksAreReportedOnceAndNotLoaded) {
    const ParticlesBlock full = Full(0, 0);
    // The sizes are measured by writing the same block, so the cuts near the end of an element or
    // of the object follow the layout if it changes.
    size_t objectSize = 0, eleSize = 0;
    {
        ByteWriter w;
        full.Write(w);
        objectSize = w.Vector().size();
        ByteWriter e;
        full.Elements[0].Write(e);
        eleSize = e.Vector().size();
    }
    struct Case {
        const char* What;
        ResourceRecord Record;
    };
    std::vector<Case> cases;
    // Cuts: in the count, inside the 76 bytes, inside each keyframer of the first element, in the
    // material id, in the second element, in the plane count, the matrices and the trailing float.
    const size_t first = 4;
    for (size_t cut : {size_t(2), first + 10, first + 75, first + 76 + 3, first + 76 + 9, first + 76 + 20,
                       first + 76 + 36, first + 76 + 50, first + 76 + 70, first + 76 + 100, first + eleSize - 2,
                       first + eleSize + 40, objectSize - 4 - 64 - 2, objectSize - 30, objectSize - 2}) {
        ResourceRecord r = ObjectRecord("BAD", full);
        r.CutData(cut);
        cases.push_back({"object cut", r});
    }
    ParticlesBlock b = full;
    // Only the written count changes; the block still holds two elements, so the reader runs out
    // of data.
    b.ElementCount = 1000;
    cases.push_back({"element count past the block", ObjectRecord("BAD", b)});
    b = full;
    // As a signed 32-bit number this count is -1, so a check for too large a value alone would
    // miss it if made on the signed value.
    b.ElementCount = 0xFFFFFFFFu;
    cases.push_back({"element count of 2^32 - 1", ObjectRecord("BAD", b)});
    b = full;
    b.PlaneCount = 2;
    cases.push_back({"plane count past the block", ObjectRecord("BAD", b)});
    b = full;
    b.Elements[0].PartColor = {};
    ParticlesDataBlock d;
    d.MaxQuantities = {4, 5};
    d.Planes = {{{0, 1, 0}}};
    for (size_t cut : {size_t(10), size_t(20 + 12), size_t(20 + 24 + 2), size_t(20 + 24 + 4 + 3), size_t(20 + 24 + 8 + 6)}) {
        ResourceRecord r = DataRecord("BADDATA", d);
        r.CutData(cut);
        cases.push_back({"instance cut", r});
    }
    ParticlesDataBlock dc = d;
    dc.RecordCount = 40000;
    cases.push_back({"record count past the block", DataRecord("BADDATA", dc)});
    dc = d;
    dc.PlaneCount = 3;
    cases.push_back({"plane vector count past the block", DataRecord("BADDATA", dc)});
    for (const Case& c : cases) {
        // A new capture for each case starts with no records, so the count of 1 below belongs to
        // this case alone.
        AssertCapture capture;
        EXPECT_TRUE(LoadRecords({c.Record}).empty()) << c.What;
        EXPECT_EQ(static_cast<int>(capture.records.size()), 1) << c.What;
    }
    // Instance blocks that broke off halfway must not have reserved anything either.
    EXPECT_EQ(Pool().Entries.GetSize(), 0);
}
