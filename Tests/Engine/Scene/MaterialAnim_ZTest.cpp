/*
 * Checks materials, their animations and keyframe tracks, and how they load from bytes. The
 * fixture puts a class manager and a material manager into gData; objects are made by class name,
 * belong to the class manager and are deleted through it at tear-down. Material tests set public
 * fields, call an update method and read back flags, time or matrix. Record tests write data
 * blocks, load them and follow the links from animation to material to bitmap, or cut the blocks
 * short and expect nothing to load.
 */
#include <gtest/gtest.h>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Render/WaterHeightMap_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/MaterialManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/ByteWriter.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/ResourceRecord.h"

class MaterialTest : public ::testing::Test {
protected:
    // The reset comes first so that no state of an earlier test is carried in. Parents are
    // registered before the classes that derive from them.
    void SetUp() override {
        ResetProgramState();
        MathInitTables();
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("Bitmap_Z", "Object_Z", Bitmap_Z::NewObject);
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] () -> BaseObject_Z* { return new Material_Z; });
        c.RegisterClass("MaterialAnim_Z", "Material_Z", MaterialAnim_Z::NewObject);
        gData.MaterialMgr = new MaterialManager_Z;
    }
    void TearDown() override {
        // Objects are deleted by handle while both managers still exist; records with a null
        // ObjPtr hold no object and are skipped.
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.MaterialMgr;
        delete gData.ClassMgr;
        gData.MaterialMgr = nullptr;
        gData.ClassMgr = nullptr;
        ResetProgramState();
    }
    // The cast is unchecked: T has to match what the creator registered under cls makes. The class
    // manager keeps the object, so a caller must not delete the pointer.
    template <class T> T* New(const char* cls, const char* name) {
        return static_cast<T*>(gData.ClassMgr->NewObject(Name_Z(cls), Name_Z(name)).GetPtr());
    }
};

TEST_F(MaterialTest, ChangedSetsTransparencyFromAlphaFlagsAndBitmap) {
    Material_Z* m = New<Material_Z>("Material_Z", "M");
    m->Diffuse.a = 0.99f;
    m->Changed();
    EXPECT_EQ(m->RdrFlags & 0x60, 0x20u);
    // Alpha goes back to 1 so that the bitmap alone decides. Kind 1 gives cut-out, 0x40, kind 2
    // gives blended, 0x20, and kind 255 gives neither, which also shows that Changed clears the
    // bits left from the round before.
    m->Diffuse.a = 1.0f;
    Bitmap_Z* b = New<Bitmap_Z>("Bitmap_Z", "B");
    m->Bitmaps[0] = Bitmap_ZHdl(b->GetHandle());
    const struct { u8 kind; u32 want; } cases[] = {{1, 0x40}, {2, 0x20}, {255, 0}};
    for (const auto& t : cases) {
        b->Transparency = t.kind;
        m->Changed();
        EXPECT_EQ(m->RdrFlags & 0x60, t.want) << int(t.kind);
    }
    EXPECT_EQ(m->State & 0x0F, 1);
    // The bitmap is still at kind 255, which gave 0, so the 0x20 here comes from the flag alone.
    m->RdrFlags |= MAT_ADD_SRCALPHA;
    m->Changed();
    EXPECT_EQ(m->RdrFlags & 0x60, 0x20u);
}

TEST_F(MaterialTest, MaterialUserByKind) {
    Material_Z* m = New<Material_Z>("Material_Z", "M");
    m->RdrFlags = (m->RdrFlags & ~MAT_KIND_MASK) | 5;
    m->Changed();
    MaterialUser_Z* first = m->User;
    ASSERT_NE(first, nullptr);
    // A second Changed with the same kind has to keep the user it has, not make a new one.
    m->Changed();
    EXPECT_EQ(m->User, first);
    m->RdrFlags = (m->RdrFlags & ~MAT_KIND_MASK) | 7;
    m->Changed();
    EXPECT_EQ(m->UserKind, 7u);
    ASSERT_NE(m->User, nullptr);
    // Kind 0 leaves UserKind at 7, the last kind that had a user.
    m->RdrFlags &= ~MAT_KIND_MASK;
    m->Changed();
    EXPECT_EQ(m->UserKind, 7u);
    EXPECT_EQ(gData.MaterialMgr->GetMaterialUser(0), nullptr);
    EXPECT_EQ(gData.MaterialMgr->GetMaterialUser(3), nullptr);
    // Both calls for kind 5 make a new object that the caller owns, hence the Release and delete
    // of the two at the end.
    MaterialUser_Z* a = gData.MaterialMgr->GetMaterialUser(5);
    MaterialUser_Z* b = gData.MaterialMgr->GetMaterialUser(5);
    EXPECT_NE(a, b);
    EXPECT_NE(dynamic_cast<WaterHeightMap_Z*>(a), nullptr);
    a->Release(); delete a;
    b->Release(); delete b;
}

TEST_F(MaterialTest, TextureMatrixAndClone) {
    Material_Z* m = New<Material_Z>("Material_Z", "M");
    m->TexRotation = 0.0f;
    m->TexScale = Vec2f(1, 1);
    // Row 2 of the matrix holds the offset. With scale 1 and no rotation, x is 0 when centred and
    // -1 otherwise.
    m->State = MAT_STATE_CENTRED;
    m->UpdateTMatrix();
    EXPECT_NEAR(m->TMatrix.m[2][0], 0.0f, 1e-6f);
    EXPECT_NEAR(m->TMatrix.m[2][1], 0.0f, 1e-6f);
    m->State = 0;
    m->UpdateTMatrix();
    EXPECT_NEAR(m->TMatrix.m[2][0], -1.0f, 1e-6f);
    m->Diffuse.r = 0.25f;
    Material_ZHdl copy;
    m->Clone(copy);
    Material_Z* c = copy;
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, m);
    EXPECT_EQ(c->GetName(), m->GetName());
    EXPECT_FLOAT_EQ(c->Diffuse.r, 0.25f);
}

TEST_F(MaterialTest, UpdateLoopsPlaysOnceAndRestarts) {
    MaterialAnim_Z* a = New<MaterialAnim_Z>("MaterialAnim_Z", "A");
    a->Duration = 2.0f;
    a->StateFlags = MATANIM_RUNNING;
    // 1.5 + 1.0 passes the Duration of 2.0. A looping animation wraps to 0.5; with MATANIM_ONCE
    // the time is held at 2.0 and RUNNING gives way to FINISHED.
    a->Time = 1.5f;
    a->Update(1.0f);
    EXPECT_FLOAT_EQ(a->Time, 0.5f);
    a->StateFlags = MATANIM_RUNNING | MATANIM_ONCE;
    a->Time = 1.5f;
    a->Update(1.0f);
    EXPECT_FLOAT_EQ(a->Time, 2.0f);
    EXPECT_EQ(a->StateFlags, MATANIM_ONCE | MATANIM_FINISHED);
    a->DoStart();
    EXPECT_EQ(a->StateFlags & MATANIM_RUNNING, MATANIM_RUNNING);
    // DoStart on an animation that is already running must not rewind it.
    a->Time = 1.0f;
    a->DoStart();
    EXPECT_FLOAT_EQ(a->Time, 1.0f);
    a->StateFlags = MATANIM_ONCE | MATANIM_FINISHED | MATANIM_NO_RESTART;
    a->DoStart();
    EXPECT_EQ(a->StateFlags & MATANIM_RUNNING, 0);
    // A Duration of 0 leaves no span to play: Reset does not start it even with
    // MATANIM_RESTART_ON_RESET, and after Update the time is 0, where a wrap by 0 would have no
    // usable result.
    a->StateFlags = MATANIM_RESTART_ON_RESET;
    a->Duration = 0.0f;
    a->Reset();
    EXPECT_EQ(a->StateFlags & MATANIM_RUNNING, 0);
    a->StateFlags = MATANIM_RUNNING;
    a->Update(1.0f);
    EXPECT_FLOAT_EQ(a->Time, 0.0f);
}

TEST_F(MaterialTest, TranslationTrackRebuildsTheMatrixWithoutChanged) {
    MaterialAnim_Z* a = New<MaterialAnim_Z>("MaterialAnim_Z", "A");
    Material_Z* m = New<Material_Z>("Material_Z", "M");
    a->Material = Material_ZHdl(m->GetHandle());
    m->TexRotation = 0.0f;
    m->TexScale = Vec2f(1, 1);
    m->Diffuse.a = 0.5f;  // Changed would set 0x20
    // Halfway between the keys x is 1, and the matrix holds -2: the uncentred offset of -1 less
    // the translation of 1. The alpha of 0.5 is a witness: MAT_BLENDED stays clear, so SetAnimTime
    // rebuilt the matrix without going through Changed.
    a->TranslationTrack.AddKey(KeyVec2fLinear_Z{0.0f, Vec2f(0, 0)});
    a->TranslationTrack.AddKey(KeyVec2fLinear_Z{2.0f, Vec2f(2, 0)});
    a->SetAnimTime(1.0f);
    EXPECT_FLOAT_EQ(m->TexTranslation.x, 1.0f);
    EXPECT_EQ(m->RdrFlags & MAT_BLENDED, 0u);
    EXPECT_NEAR(m->TMatrix.m[2][0], -2.0f, 1e-6f);
}

TEST_F(MaterialTest, ManagerRegistersOnceSkipsNotUpdatedAndPauses) {
    MaterialAnim_Z* a = New<MaterialAnim_Z>("MaterialAnim_Z", "A");
    MaterialAnim_Z* s = New<MaterialAnim_Z>("MaterialAnim_Z", "S");
    a->Duration = s->Duration = 10.0f;
    a->StateFlags = MATANIM_RUNNING;
    s->StateFlags = MATANIM_RUNNING | MATANIM_NOT_UPDATED;
    MaterialManager_Z& mgr = *gData.MaterialMgr;
    mgr.AddMaterialAnim(MaterialAnim_ZHdl(a->GetHandle()));
    // Adding the same handle again is ignored, so two animations are held, and s stays out of the
    // updated count because of its flag.
    mgr.AddMaterialAnim(MaterialAnim_ZHdl(a->GetHandle()));
    mgr.AddMaterialAnim(MaterialAnim_ZHdl(s->GetHandle()));
    EXPECT_EQ(mgr.GetNbAnims(), 2);
    EXPECT_EQ(mgr.GetNbUpdated(), 1);
    mgr.Update(1.0f);
    EXPECT_FLOAT_EQ(a->Time, 1.0f);
    EXPECT_FLOAT_EQ(s->Time, 0.0f);
    mgr.Paused = true;
    mgr.Update(1.0f);
    EXPECT_FLOAT_EQ(a->Time, 1.0f);
    MaterialAnim_ZHdl found;
    mgr.GetMaterialByName(Name_Z("S"), found);
    EXPECT_EQ(found.GetPtr(), s);
    // Nobody marked them in this pass: both leave the lists.
    mgr.MarkHandles();
    // The same variable is passed again: a failed lookup has to overwrite the old handle with an
    // invalid one.
    mgr.GetMaterialByName(Name_Z("S"), found);
    EXPECT_FALSE(found.IsValid());
    EXPECT_EQ(mgr.GetNbAnims(), 0);
}

TEST(Keyframer_Z, RecordRoundTripsAndShortCountFails) {
    ByteWriter w;
    // Flag word, count, then time and x, y, z for each key: (0, 0, 0) at time 0 and (2, 4, 6) at
    // time 2, so y is 2 at time 1.
    w.U16(0).U32(2).F32(0).F32(0).F32(0).F32(0).F32(2).F32(2).F32(4).F32(6);
    KeyframerVec3fLinear_Z k;
    ReadCursor_Z c(w.Vector().data(), w.Vector().size());
    k.Load(c);
    ASSERT_FALSE(c.Failed());
    Vec3f v;
    k.GetValue(1.0f, v);
    EXPECT_FLOAT_EQ(v.y, 2.0f);
    KeyframerVec3fLinear_Z copy;
    copy = k;
    EXPECT_EQ(copy.GetNbKeys(), 2);
    ByteWriter f;
    // The count claims 1,000 keys where the data holds one of 8 bytes. Load has to fail the cursor
    // and leave the track empty, not partly filled.
    f.U32(1000).F32(0).U32(5);
    KeyframerFlag_Z flags;
    ReadCursor_Z fc(f.Vector().data(), f.Vector().size());
    flags.Load(fc);
    EXPECT_TRUE(fc.Failed());
    EXPECT_EQ(flags.GetNbKeys(), 0);
    ByteWriter g;
    // The compressed value is fixed point with 4096 as 1.0. Time 3 lies past the single key, whose
    // value is held.
    g.U16(0).U32(1).F32(0).U16(4096).U16(0);
    KeyframerFloatLinearComp_Z fl;
    ReadCursor_Z gc(g.Vector().data(), g.Vector().size());
    fl.Load(gc);
    f32 x = 0;
    fl.GetValue(3.0f, x);
    EXPECT_FLOAT_EQ(x, 1.0f);
}

namespace {
ResourceRecord BitmapRecord(const char* name, const BitmapBlock& b) {
    ResourceRecord r("Bitmap_Z", name);
    r.ResourceLinks();
    b.Write(r.Data());
    return r;
}
ResourceRecord MaterialRecord(const char* name, const MaterialBlock& m) {
    ResourceRecord r("Material_Z", name);
    r.ResourceLinks();
    m.Write(r.Data());
    return r;
}
ResourceRecord MaterialAnimRecord(const char* name, const MaterialAnimBlock& a) {
    ResourceRecord r("MaterialAnim_Z", name);
    r.ResourceLinks();
    a.Write(r.Data());
    return r;
}
}  // namespace

TEST_F(MaterialTest, RecordsLoadAndLinkTogether) {
    BitmapBlock bitmap;
    bitmap.Transparency = 1;
    MaterialBlock material;
    // Records refer to each other by ids made from names, so "TEX" and "MAT" have to match the
    // names the records are given below.
    material.Bitmaps[0] = RscId("TEX");
    material.CollisionFlags = 0x30;
    MaterialAnimBlock anim;
    anim.Duration = 3.0f;
    anim.Material = RscId("MAT");
    const auto made = LoadRecords({BitmapRecord("TEX", bitmap), MaterialRecord("MAT", material),
                                   MaterialAnimRecord("ANIM", anim)});
    ASSERT_EQ(made.size(), 3u);
    Material_Z* m = static_cast<Material_Z*>(made[1].GetPtr());
    EXPECT_EQ(*m->GetCollisionFlag(), 0x30u);
    EXPECT_EQ(m->Bitmaps[0].GetPtr(), made[0].GetPtr());
    EXPECT_EQ(m->State & 0x0F, 0x01);
    EXPECT_EQ(m->RdrFlags & (MAT_CUTOUT | MAT_BLENDED), MAT_CUTOUT) << "the bitmap's cut-out alpha";
    MaterialAnim_Z* a = static_cast<MaterialAnim_Z*>(made[2].GetPtr());
    EXPECT_FLOAT_EQ(a->Duration, 3.0f);
    EXPECT_EQ(a->Material.GetPtr(), m);
}

// A record cut short is reported once (by the class manager) and not loaded.
TEST_F(MaterialTest, TruncatedRecordsAreReportedAndNotLoaded) {
    BitmapBlock palettised;
    palettised.Format = palettised.CreationFormat = 2;
    palettised.Width = 8;
    palettised.Pixels.assign(32, 1);
    palettised.Palette.assign(256 * 4, 9);
    struct Row {
        const char* rule;
        ResourceRecord record;
        size_t full;
    };
    std::vector<Row> rows;
    auto add = [&](const char* rule, ResourceRecord r) {
        const size_t full = r.Data().Size();
        rows.push_back({rule, r, full});
    };
    add("bitmap", BitmapRecord("BMP", BitmapBlock()));
    add("palettised bitmap", BitmapRecord("PAL", palettised));
    add("material", MaterialRecord("MAT", MaterialBlock()));
    add("material animation", MaterialAnimRecord("ANI", MaterialAnimBlock()));
    for (Row& row : rows) {
        // The cuts leave an empty block, break inside the first four bytes, fall on both sides of
        // byte 20, halve the block and drop its last byte. A fresh copy is cut in each round, so
        // row.full stays true for the next.
        for (size_t cut : {size_t(0), size_t(3), size_t(19), size_t(20), row.full / 2, row.full - 1}) {
            SCOPED_TRACE(std::string(row.rule) + " cut at " + std::to_string(cut));
            ResourceRecord r = row.record;
            r.CutData(cut);
            // It lives for one round, so the count below is of this load alone.
            AssertCapture asserts;
            const auto made = LoadRecords({r});
            EXPECT_EQ(asserts.records.size(), 1u);
            EXPECT_TRUE(made.empty());
            EXPECT_EQ(gData.ClassMgr->IsResourceRef(static_cast<s32>(r.Id())), -1);
        }
    }
}

TEST(Keyframer_Z, EveryKindRoundTripsItsRecord) {
    // Vec2f: flag word, count, then time and two floats a key.
    ByteWriter v2;
    // Time 2 is half of the way from 0 to 4: x = 1 + 0.5 * 4 = 3 and y = 2 + 0.5 * 8 = 6.
    v2.U16(0).U32(2).F32(0).F32(1).F32(2).F32(4).F32(5).F32(10);
    KeyframerVec2fLinear_Z k2;
    ReadCursor_Z c2(v2.Vector().data(), v2.Vector().size());
    k2.Load(c2);
    ASSERT_FALSE(c2.Failed());
    // The cursor has to stop exactly at the end of the record, or whatever follows a track in a
    // larger block would be read from the wrong place.
    EXPECT_EQ(c2.Offset(), v2.Size());
    Vec2f a;
    k2.GetValue(2.0f, a);
    EXPECT_FLOAT_EQ(a.x, 3.0f);
    EXPECT_FLOAT_EQ(a.y, 6.0f);
    // Vec4f: time and four floats a key.
    ByteWriter v4;
    v4.U16(0).U32(2).F32(0).F32(0).F32(0).F32(0).F32(0).F32(1).F32(4).F32(8).F32(12).F32(16);
    KeyframerVec4fLinear_Z k4;
    ReadCursor_Z c4(v4.Vector().data(), v4.Vector().size());
    k4.Load(c4);
    ASSERT_FALSE(c4.Failed());
    EXPECT_EQ(c4.Offset(), v4.Size());
    Vec4f b;
    // A quarter of the way from zero to (4, 8, 12, 16) is (1, 2, 3, 4).
    k4.GetValue(0.25f, b);
    EXPECT_FLOAT_EQ(b.x, 1.0f);
    EXPECT_FLOAT_EQ(b.w, 4.0f);
    KeyframerVec4fLinear_Z copy4;
    copy4 = k4;
    copy4.GetValue(0.25f, b);
    EXPECT_FLOAT_EQ(b.z, 3.0f);
    // Handles: no flag word, time and a resource id a key; the id stays unresolved until the links.
    ByteWriter h;
    h.U32(2).F32(0).U32(0).F32(1).U32(0);
    KeyframerHdl_Z kh;
    ReadCursor_Z ch(h.Vector().data(), h.Vector().size());
    kh.Load(ch);
    ASSERT_FALSE(ch.Failed());
    EXPECT_EQ(ch.Offset(), h.Size());
    EXPECT_EQ(kh.GetNbKeys(), 2);
    // A count past the block loads nothing.
    ByteWriter bad;
    // Three keys would need 36 bytes after the count, and 12 are there.
    bad.U16(0).U32(3).F32(0).F32(1).F32(2);
    KeyframerVec2fLinear_Z kb;
    ReadCursor_Z cb(bad.Vector().data(), bad.Vector().size());
    kb.Load(cb);
    EXPECT_TRUE(cb.Failed());
    EXPECT_EQ(kb.GetNbKeys(), 0);
}
