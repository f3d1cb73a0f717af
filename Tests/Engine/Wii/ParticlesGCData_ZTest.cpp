// ParticlesGCData_Z: the quads written from the particle pool's items, cluster by cluster.
#include "Engine/Wii/ParticlesGCData_Z.h"

#include <gtest/gtest.h>

#include "Engine/Anim/ParticlesManager_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Wii/GCParticlesManager_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"

namespace {

// Each test builds one element with Make, calls Data->Draw(Di), then reads back the display list
// through List and the counters WrittenParticles and DroppedParticles. Make and Fill put live
// particles into the pool behind gData.ParticlesMgr, and the draw turns them into quads in a list
// held by gData.GCParticlesMgr. Both managers are global state created in SetUp, so they must
// outlive Data. SetUp leaves a frame open, and the draws happen inside it.
class ParticlesGCData_ZTest : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        gData.MainRdr = R.get();
        gData.GCParticlesMgr = new GCParticlesManager_Z;
        gData.ParticlesMgr = new ParticlesManager_Z;
        for (int i = 0; i < 2; ++i) {
            R->BeginRender();
            R->EndRender(1.0f / 60.0f);
        }
        R->BeginRender();
        Di.Pass = 4;
    }
    void TearDown() override {
        // Data goes first: its destructor gives its entry back to gData.GCParticlesMgr, so that
        // manager must still exist. It also holds a plain pointer to Obj.
        Data.reset();
        Obj.reset();
        Mats.clear();
        delete gData.ParticlesMgr;
        gData.ParticlesMgr = nullptr;
        delete gData.GCParticlesMgr;
        gData.GCParticlesMgr = nullptr;
        GCRenderer_ZTest::TearDown();
    }
    // The white texture leaves the drawn colour to the particle and the diffuse value. Mats keeps
    // the handle until TearDown, so a test may build several materials.
    Material_Z* Mat(u32 flags, f32 diffuse = 1.0f) {
        Mats.push_back(NewMaterial());
        Material_Z* m = Mats.back();
        m->SetBitmap(FlatBitmap(GXColor{255, 255, 255, 255})->GetHandle(), 0);
        m->Diffuse = Color(diffuse, diffuse, diffuse, 1.0f);
        for (f32& c : m->Combiner) c = 0.0f;
        m->RdrFlags = flags;
        return m;
    }
    // One element of material m, capacity cap, holding the given particles in its first cluster.
    void Make(Material_Z* m, const std::vector<_ParticleElement_Z>& ps, s16 cap = 8, u32 eleFlags = 0) {
        Obj = std::make_unique<Particles_Z>();
        Obj->Elements.Add();
        Obj->Elements[0].Flag = eleFlags;
        Obj->Elements[0].MaxQuantity = cap;
        Obj->Elements[0].Material = m ? m->GetHandle() : Material_ZHdl();
        Data = std::make_unique<ParticlesGCData_Z>();
        Data->Particles = Obj.get();
        // CloneEle comes before Fill, which writes into the DataEles[0] record.
        Data->CloneEle(Obj->Elements, Sphere_Z(Vec3f(0, 0, 0), 1.0f));
        Fill(ps, cap);
    }
    // Gives element 0's record a new pool entry of capacity cap whose live items are the particles
    // (in order), all in cluster 0.
    void Fill(const std::vector<_ParticleElement_Z>& ps, s16 cap) {
        ParticlesManager_Z& pm = *gData.ParticlesMgr;
        ParticlesDataEle_Z& de = Data->DataEles[0];
        // The entry from an earlier call is released first, so refilling does not leave it held in
        // the pool.
        pm.ReleaseObjectEntry(de.DataHdl);
        de.DataHdl = pm.NewObjectEntry(cap);
        ParticlesManager_Z::Entry* e = pm.UpdateObjectEntry(de.DataHdl);
        ASSERT_NE(e, nullptr);
        for (const _ParticleElement_Z& p : ps) {
            const s16 i = e->AllocEle();
            ASSERT_GE(i, 0);
            // Assigns only the particle part of the item. The Next link that AllocEle set up stays
            // intact, and the draw needs it to walk the cluster.
            static_cast<_ParticleElement_Z&>(pm.Items[i]) = p;
        }
        // A negative First ends the cluster list, so an element without particles has no cluster
        // at all, rather than one cluster of zero.
        de.SphList[0].First = ps.empty() ? s16(-1) : e->First;
        de.SphList[0].Nb = s16(ps.size());
        // The sphere is wide enough to hold every position the tests use, from depth -3 to depth
        // 10.
        de.SphList[0].Sph = Sphere_Z(Vec3f(0, 0, 5), 100.0f);
    }
    static _ParticleElement_Z At(f32 x, f32 y, f32 z, f32 sx = 1.0f, f32 sy = 1.0f) {
        _ParticleElement_Z p{};
        p.DrawPos = Vec3f(x, y, z);
        p.Color = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
        p.SizeX = sx, p.SizeY = sy;
        return p;
    }
    // The element's display list (its item, the head of chain A).
    const DisplayList_Z* List() {
        // Goes from the element's handle to its entry, then to the entry's first item. It gives
        // null while the entry has no item. Call it again after each draw, because a draw with
        // more particles can leave a larger list.
        auto& pool = *gData.GCParticlesMgr;
        const auto& e = pool.Entries[Data->EleHandles[0]];
        return e.First >= 0 ? pool.Items[e.First].List : nullptr;
    }
    // Display list words are big-endian whatever the host's byte order, so the word is assembled
    // first and then reinterpreted as a float.
    static f32 F(const u8* p) { return std::bit_cast<f32>(LoadBE32(p)); }

    std::unique_ptr<Particles_Z> Obj;
    std::unique_ptr<ParticlesGCData_Z> Data;
    std::vector<Material_ZHdl> Mats;
    DrawInfo_Z Di;
};

}  // namespace

TEST_F(ParticlesGCData_ZTest, ThreeParticlesWriteTheHeaderAndTheirCorners) {
    Make(Mat(0), {At(0, 0, 5, 2, 1), At(3, 1, 6), At(-2, 0, 7)});
    Data->Draw(Di);
    const DisplayList_Z* l = List();
    ASSERT_NE(l, nullptr);
    const u8* b = static_cast<const u8*>(l->GetData());
    EXPECT_EQ(b[0], 0x84);
    EXPECT_EQ(LoadBE16(b + 1), 12);
    // A 3-byte header and 3 particles of 4 corners x 24 bytes make 291 bytes, rounded up to the
    // next multiple of 32.
    EXPECT_EQ(l->GetCurSize(), 320u);
    // The allocated size follows the element's capacity of 8, not the 3 live particles.
    EXPECT_EQ(l->GetSize(), ParticlesGCData_Z::ListBytes(8));
    // Sizes 2 x 1 at angle 0 around the camera position (0, 0, -5).
    const f32 want[4][2] = {{-1, 0.5f}, {1, 0.5f}, {1, -0.5f}, {-1, -0.5f}};
    for (int j = 0; j < 4; ++j) {
        // A corner takes 24 bytes: position at 0, four colour bytes at 12, texture coordinates at
        // 16. The x and y are the centre plus or minus half the size, and depth 5 is written as
        // -5.
        const u8* v = b + 3 + 24 * j;
        EXPECT_FLOAT_EQ(F(v), want[j][0]) << j;
        EXPECT_FLOAT_EQ(F(v + 4), want[j][1]) << j;
        EXPECT_FLOAT_EQ(F(v + 8), -5.0f) << j;
        EXPECT_EQ(F(v + 16), ParticlesGCData_Z::ShapeUV[j].x);
        EXPECT_EQ(F(v + 20), ParticlesGCData_Z::ShapeUV[j].y);
    }
    // The padding must be zero, because the graphics processor reads the whole rounded size and
    // takes zero bytes as no-ops.
    for (u32 i = 3 + 96 * 3; i < 320; ++i) EXPECT_EQ(b[i], 0) << i;
}

TEST_F(ParticlesGCData_ZTest, ParticlesAtOrBehindTheEyeAreDropped) {
    // Depths 0 and -3 are dropped and only depth 5 is kept. The header must count the corners
    // really written, 4, not the 12 of the live particles.
    Make(Mat(0), {At(0, 0, 0), At(0, 0, 5), At(0, 0, -3)});
    Data->Draw(Di);
    EXPECT_EQ(Data->WrittenParticles, 1);
    EXPECT_EQ(Data->DroppedParticles, 2);
    EXPECT_EQ(LoadBE16(static_cast<const u8*>(List()->GetData()) + 1), 4);
}

TEST_F(ParticlesGCData_ZTest, OpaqueAtFullAlphaDrawsAtOnceOtherwiseDeferred) {
    struct Case {
        u32 flags;
        f32 alpha;
        s32 records;
        u8 layer;
    } cases[] = {{0, 1.0f, 0, 0}, {0, 0.5f, 1, 0x0C}, {MAT_BLENDED, 1.0f, 1, 0x0C}, {MAT_BLENDED | 0x100000, 1.0f, 1, 0x0B}};
    for (const Case& c : cases) {
        Make(Mat(c.flags), {At(0, 0, 5)});
        Data->SetDfltColorAlpha(c.alpha);
        Di.Alpha = 1.0f;
        // Records of earlier cases stay in PrimList, so each case looks at the growth and reads
        // its own record at index before.
        const s32 before = R->PrimList.GetSize();
        const GXHostStats stats = GXHostGetStats();
        Data->Draw(Di);
        GXHostPeekColor(0, 0);
        ASSERT_EQ(R->PrimList.GetSize() - before, c.records) << c.flags << " " << c.alpha;
        if (c.records) {
            const ExtPrimitiveInfo_Z& rec = R->PrimList[before];
            EXPECT_EQ(rec.Ds, 0x1D);
            EXPECT_EQ(rec.Do, c.layer);
            EXPECT_EQ(rec.Streams, &ParticlesGCData_Z::ParticleStreamList);
        } else {
            EXPECT_EQ(GXHostGetStats().primitives, stats.primitives + 1);
        }
    }
    // Draws the records the three deferred cases left queued, while Mats still holds their
    // materials.
    DrawInfo_Z flush;
    flush.Vp = &R->Viewports[0], flush.Pass = 4;
    R->DrawTransparent(flush);
}

TEST_F(ParticlesGCData_ZTest, KindTenAndEmptyElementsWriteNothing) {
    // This flags value stops the draw before a list is taken, so List is null. The empty element
    // below may have a list, provided its current size is 0.
    Make(Mat(10), {At(0, 0, 5)});
    Data->Draw(Di);
    EXPECT_EQ(Data->WrittenParticles, 0);
    EXPECT_EQ(List(), nullptr);
    Make(Mat(0), {});
    Data->Draw(Di);
    EXPECT_EQ(Data->WrittenParticles, 0);
    const DisplayList_Z* l = List();
    EXPECT_TRUE(l == nullptr || l->GetCurSize() == 0);
    // A cluster with no particles before the end of the list.
    Make(Mat(0), {At(0, 0, 5)});
    Data->DataEles[0].SphList[0].Nb = 0;
    Data->Draw(Di);
    EXPECT_EQ(Data->WrittenParticles, 0);
}

TEST_F(ParticlesGCData_ZTest, ColourBytesAreClampedAtBothEnds) {
    _ParticleElement_Z p = At(0, 0, 5);
    p.Color = Vec4f(2.0f, 0.5f, -1.0f, -0.5f);
    Make(Mat(0), {p});
    Data->Draw(Di);
    const u8* v = static_cast<const u8*>(List()->GetData()) + 3;
    EXPECT_EQ(v[12], 255);
    // 0.5 x 255 = 127.5, and the fraction is cut off rather than rounded. 2.0 stops at 255, and
    // both negative values stop at 0.
    EXPECT_EQ(v[13], 127);
    EXPECT_EQ(v[14], 0);
    EXPECT_EQ(v[15], 0);
}

TEST_F(ParticlesGCData_ZTest, MoreParticlesThanTheItemsListHoldsNeverWritePastIt) {
    // The item's list was made for two particles (another element's); ten are live.
    Make(Mat(0), {At(0, 0, 5), At(0, 0, 5)}, 2);
    Data->Draw(Di);
    ASSERT_EQ(List()->GetSize(), ParticlesGCData_Z::ListBytes(2));
    // Ten live in an entry of ten, the record still telling two.
    Fill(std::vector<_ParticleElement_Z>(10, At(0, 0, 5)), 10);
    Data->Draw(Di);
    EXPECT_EQ(Data->WrittenParticles, 10);
    EXPECT_GE(List()->GetSize(), 96u * 10 + 3);
    EXPECT_EQ(LoadBE16(static_cast<const u8*>(List()->GetData()) + 1), 40);
    // A next-index cycle ends at the items' count.
    auto& pm = *gData.ParticlesMgr;
    const ParticlesManager_Z::Entry& e = pm.Entries[Data->DataEles[0].DataHdl];
    // Linking the last item to the first makes the chain endless, and a count of 1000 would keep
    // the walk going round it. The number of items in the pool has to stop it.
    pm.Items[e.Last].Next = e.First;
    Data->DataEles[0].SphList[0].Nb = 1000;
    Data->Draw(Di);
    EXPECT_LE(Data->WrittenParticles, pm.Items.GetSize());
}

TEST_F(ParticlesGCData_ZTest, TheDestructorGivesTheEntriesBack) {
    Make(Mat(0), {At(0, 0, 5)});
    Data->Draw(Di);
    auto& pool = *gData.GCParticlesMgr;
    // The handle is copied because Data is gone by the time the entry's state is checked.
    const s32 h = Data->EleHandles[0];
    ASSERT_EQ(pool.Entries[h].State, GCParticlesManager_Z::STATE_INUSE);
    const s16 freeBefore = pool.NbFree;
    Data.reset();
    EXPECT_EQ(pool.Entries[h].State, GCParticlesManager_Z::STATE_FREE);
    EXPECT_EQ(pool.NbFree, freeBefore + 1);
    // The next element takes the same entry again.
    Make(Mat(0), {At(0, 0, 5)});
    EXPECT_EQ(Data->EleHandles[0], h);
}

TEST_F(ParticlesGCData_ZTest, AnOpaqueParticleCoversItsPixels) {
    // 64 pixels a unit at depth 10: a 2 x 2 particle straight ahead covers [256, 384) x [176, 304).
    Node_ZHdl node;
    NewCamera(node, Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.5f, 100.0f);
    Viewport_Z& vp = R->Viewports[0];
    vp.SetRenderer(R.get());
    vp.SetPosAndSize(0, 0, 640, 480);
    vp.SetCamera(node);
    // Half the width over ratio and depth gives 320 / (0.5 x 10) = 64 pixels a unit, and
    // vertically 240 / (0.375 x 10) = 64 as well.
    vp.HRatio = 0.5f, vp.VRatio = 0.375f, vp.HSize = 640.0f;
    R->Draw(0, 0.0f);
    R->DrawState(DS_DEFAULT_NO_CULL);
    _ParticleElement_Z p = At(0, 0, 10, 2, 2);
    p.Color = Vec4f(0.5f, 0.25f, 0.125f, 1.0f);
    Make(Mat(0), {p});
    const GXColor bg = GXHostPeekColor(10, 10);
    Data->Draw(Di);
    // Two opposite corners, two pixels inside the edges, and the centre. Green, for example, is
    // 0.25 x 255 = 63, doubled to 126, which is within the tolerance.
    for (auto [x, y] : {std::pair{258u, 178u}, {320u, 240u}, {382u, 302u}}) {
        const GXColor got = GXHostPeekColor(x, y);
        EXPECT_NEAR(got.r, 255, 4) << x << "," << y;  // the context doubles colour x texture
        EXPECT_NEAR(got.g, 127, 5) << x << "," << y;
        EXPECT_NEAR(got.b, 63, 5) << x << "," << y;
    }
    // One point about three pixels beyond each edge must still show the background read before the
    // draw.
    for (auto [x, y] : {std::pair{253u, 240u}, {387u, 240u}, {320u, 173u}, {320u, 307u}})
        EXPECT_EQ(Str(GXHostPeekColor(x, y)), Str(bg)) << x << "," << y;
}

TEST_F(ParticlesGCData_ZTest, ClustersAreReadUpToTheFirstNegativeFirst) {
    Make(Mat(0), {At(0, 0, 5), At(1, 0, 5), At(2, 0, 5), At(3, 0, 5)});
    ParticlesDataEle_Z& de = Data->DataEles[0];
    const ParticlesManager_Z& pm = *gData.ParticlesMgr;
    const s16 first = de.SphList[0].First;
    const s16 second = pm.Items[first].Next;
    const s16 third = pm.Items[second].Next;
    // Cluster 0: one particle; cluster 1: empty; cluster 2: two from the third; then the end,
    // a cluster after it never read.
    de.SphList[0].Nb = 1;
    de.SphList[1] = de.SphList[0];
    // A count of 0 with a valid First only skips this cluster; it does not end the list as a
    // negative First does.
    de.SphList[1].First = second, de.SphList[1].Nb = 0;
    de.SphList[2] = de.SphList[0];
    de.SphList[2].First = third, de.SphList[2].Nb = 2;
    de.SphList[3].First = -1;
    de.SphList[4] = de.SphList[0];
    de.SphList[4].Nb = 1;
    Data->Draw(Di);
    EXPECT_EQ(Data->WrittenParticles, 3);
    // The x of the first corner of each quad written: particles 0, 2 and 3.
    const u8* b = static_cast<const u8*>(List()->GetData()) + 3;
    // The left edge is x minus half the size of 1: 0 - 0.5, 2 - 0.5 and 3 - 0.5. The missing 0.5
    // shows that particle 1 was skipped.
    const f32 want[3] = {-0.5f, 1.5f, 2.5f};
    for (int q = 0; q < 3; ++q) EXPECT_FLOAT_EQ(F(b + 96 * q), want[q]) << q;
}

TEST_F(ParticlesGCData_ZTest, AReclaimedEntryDrawsNothingUntilItsNextUpdate) {
    Make(Mat(0), {At(0, 0, 5)});
    ParticlesManager_Z& pm = *gData.ParticlesMgr;
    const s32 h = Data->DataEles[0].DataHdl;
    // Idle past the limit, then another element needs more than the free items.
    pm.Update(3.0f);
    // Asking for one item more than is free makes the pool take back the idle entry's items. That
    // entry keeps its handle but falls back to the reserved state.
    const s32 other = pm.NewObjectEntry(s16(pm.NbFree + 1));
    ASSERT_NE(pm.UpdateObjectEntry(other), nullptr);
    ASSERT_EQ(pm.Entries[h].State, ParticlesManager_Z::STATE_RESERVED);
    const s32 items = pm.Items.GetSize();
    Data->Draw(Di);
    EXPECT_EQ(Data->WrittenParticles, 0);
    EXPECT_EQ(pm.Entries[h].State, ParticlesManager_Z::STATE_RESERVED);  // the draw took nothing
    EXPECT_EQ(pm.Items.GetSize(), items);
    // Its next update takes memory again: empty, then live particles draw.
    Fill({At(0, 0, 5)}, 8);
    Data->Draw(Di);
    EXPECT_EQ(Data->WrittenParticles, 1);
}

TEST_F(ParticlesGCData_ZTest, TheDrawsFetchRefreshesTheEntryTimeSoADrawnEffectIsNotReclaimed) {
    Make(Mat(0), {At(0, 0, 5)});
    ParticlesManager_Z& pm = *gData.ParticlesMgr;
    const s32 h = Data->DataEles[0].DataHdl;
    // Five seconds pass in all, more than the 3 that made an entry reclaimable in the test above.
    // Each draw sets the entry's time to the pool's, so its idle time never builds up.
    for (int frame = 0; frame < 5; ++frame) {
        pm.Update(1.0f);
        Data->Draw(Di);
        EXPECT_EQ(pm.Entries[h].Time, pm.Time) << frame;
    }
    // -1 means no entry has been idle long enough, so the large request below has to be met
    // without taking this one's items.
    EXPECT_EQ(pm.GetLRUObjectEntry(pm.LRUTime), -1);
    const s32 other = pm.NewObjectEntry(s16(pm.NbFree + 1));
    ASSERT_NE(pm.UpdateObjectEntry(other), nullptr);
    EXPECT_EQ(pm.Entries[h].State, ParticlesManager_Z::STATE_INUSE);
    Data->Draw(Di);
    EXPECT_EQ(Data->WrittenParticles, 1);
}
