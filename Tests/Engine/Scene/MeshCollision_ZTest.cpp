// Mesh_Z collision queries: the mask and kind rules, the commit to world space, the tie rule, the
// full contact array, the physics collections, and the world answers against a brute-force loop
// over every primitive and face carried into world space.
#include <algorithm>
#include <array>
#include <tuple>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Mesh_Z.h"
#include "Engine/Scene/ObjectCollision_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/CollisionReference.h"
#include "Tools/MeshTree/MeshTreeBuilder.h"

namespace {

// A mask is two words: the high one selects kinds of primitive, the low one is compared with flag
// words.
constexpr u64 kAll = 0xFFFFFFFFFFFFFFFFull;
// The low word defaults to all ones, so a mask of kinds alone accepts a primitive with any bit set
// in its flag word. Kinds(0x40, 0x2) is 0x0000004000000002, which is also what a hit on the small
// mesh's box reports in Flags.
constexpr u64 Kinds(u32 kinds, u32 low = 0xFFFFFFFFu) { return (u64(kinds) << 32) | low; }

// Flag words of the small mesh's primitives.
constexpr u32 kSphereFlag = 0x1, kBoxFlag = 0x2, kCylFlag = 0x4, kTriFlag = 0x8;

// Needs a vector of non-zero length; the axes made in Build keep one component at 1 or more.
Vec3f Unit(Vec3f v) {
    v.Normalize();
    return v;
}

Box_Z MakeBox(const Vec3f& c, const Vec3f& half) {
    Box_Z b;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) b.Axes.m[r][k] = r == k ? 1.0f : 0.0f;
    b.SetCenter(c);
    b.Extents = half;
    // Radius is half the diagonal, about 1.732 for half sizes of 1, and has to follow Extents.
    // Turning the axes afterwards leaves it valid, which Build relies on.
    b.Radius = std::sqrt(half.GetNorm2());
    return b;
}

class MeshCollisionTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        gData.ClassMgr->RegisterClass("Material_Z", "ResourceObject_Z",
                                      [] { return static_cast<BaseObject_Z*>(new Material_Z); });
    }
    void TearDown() override {
        // The fixture owns the meshes, since one mesh may sit on several nodes, and deletes them
        // before the base class takes the scene down.
        for (Mesh_Z* m : meshes) delete m;
        meshes.clear();
        SceneTest::TearDown();
    }

    // A triangle has no flag word of its own; it uses the CollisionFlags of the material its face
    // names.
    Material_ZHdl NewMaterial(u32 flags) {
        Material_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Material_Z"), Name_Z("MAT"));
        static_cast<Material_Z*>(h)->CollisionFlags = flags;
        return h;
    }

    // A sphere at the origin (radius 1), a box about (5, 0, 0) (half 1), an upright cylinder about
    // x = 10 from y = -1 to 1 (radius 1) and a floor of two triangles at y = 0 over x 14..16,
    // z -1..1, facing up. Flag words as above unless zero is asked; bounding sphere about
    // (8, 0, 0), radius 10.
    Mesh_Z* SmallMesh(bool zeroFlags = false) {
        Mesh_Z* m = new Mesh_Z;
        meshes.push_back(m);
        // The sphere spans x from -2 to 18 and so encloses the four shapes. It has to, because a
        // query that misses it skips the whole mesh.
        m->SetBSphere(Sphere_Z(Vec3f(8, 0, 0), 10.0f));
        SphereCol_Z s;
        s.Sphere = Sphere_Z(Vec3f(0, 0, 0), 1.0f);
        s.Flag = zeroFlags ? 0 : kSphereFlag;
        m->EditColSpheres().Add(s);
        BoxCol_Z b;
        b.Box = MakeBox(Vec3f(5, 0, 0), Vec3f(1, 1, 1));
        b.Flag = zeroFlags ? 0 : kBoxFlag;
        m->EditColBoxes().Add(b);
        CylindreCol_Z c;
        c.SetCylindre(Cylindre_Z(Vec3f(10, -1, 0), Vec3f(0, 1, 0), 2.0f, 1.0f));
        c.Flag = zeroFlags ? 0 : kCylFlag;
        m->EditColCylindres().Add(c);
        m->GetMaterials().Add(NewMaterial(zeroFlags ? 0 : kTriFlag));
        // Packed vertices are 16-bit fixed point with 1024 as 1.0.
        std::vector<MeshTree::Vertex> vs = {{14 * 1024, 0, -1024}, {14 * 1024, 0, 1024}, {16 * 1024, 0, 1024},
                                            {16 * 1024, 0, -1024}};
        SetTriangles(m, vs, {{{0, 1, 2}, 0}, {{0, 2, 3}, 0}});
        return m;
    }

    // The tree is built, turned into bytes and read back through Load, so the queries run on
    // loaded data. The mesh's materials must be added before the call, because Validate checks the
    // faces against the vertex and material counts. A failed ASSERT leaves this function but not
    // the test that called it.
    static void SetTriangles(Mesh_Z* m, const std::vector<MeshTree::Vertex>& vs, const std::vector<MeshTree::Face>& fs) {
        const std::vector<uint8_t> bytes = MeshTree::Build(vs, fs).Bytes();
        ReadCursor_Z c(bytes.data(), bytes.size());
        ASSERT_TRUE(m->EditFaceTree().Load(c, "TEST"));
        for (const MeshTree::Vertex& v : vs) {
            Vec3f_S16_Z p;
            p.X = v.x, p.Y = v.y, p.Z = v.z;
            m->EditPackedVertices().Add(p);
        }
        ASSERT_TRUE(m->EditFaceTree().Validate(int(vs.size()), m->GetMaterials().GetSize(), "TEST"));
    }

    // Update comes last so that the world matrix takes in the values just set. One mesh may be
    // placed on several nodes; a query names the node whose matrix applies.
    Node_Z* Place(Mesh_Z* m, const Vec3f& t = Vec3f(0, 0, 0), f32 scale = 1.0f, const Quat& q = Quat(1, 0, 0, 0)) {
        Node_Z* n = NewNode("N");
        n->SetTranslation(t);
        n->SetScale(scale);
        n->SetRotation(q);
        n->SetObject(m);
        n->Update();
        return n;
    }

    // Straight down from (x, 5, z) over 20 units.
    static Segment_Z Down(f32 x, f32 z = 0.0f) { return Segment_Z(Vec3f(x, 5, z), Vec3f(0, -1, 0), 20.0f); }

    std::vector<Mesh_Z*> meshes;
};

// The lines start at y = 5, so a shape with its top at y = 1 is met at 4 and the floor at 5.
// Spheres, boxes and cylinders report their kind in the high word of Flags; a triangle leaves that
// word at 0.
TEST_F(MeshCollisionTest, EachPrimitiveKindIsHitWithItsFlagsAndIndex) {
    Mesh_Z* m = SmallMesh();
    Node_Z* n = Place(m);
    struct Case {
        f32 x;
        f32 dist;
        u64 flags;
        s32 index;
    } cases[] = {
        {0, 4, Kinds(0x80, kSphereFlag), 0},
        {5, 4, Kinds(0x40, kBoxFlag), 0},
        {10, 4, Kinds(0x20, kCylFlag), 0},
        {15.5f, 5, kTriFlag, -2},  // a triangle: the index is the face's in the tree
    };
    for (const Case& c : cases) {
        ColLineResult_Z r;
        ASSERT_TRUE(m->GetCollisionLines(n, nullptr, Down(c.x, c.x > 15 ? -0.5f : 0.0f), r, kAll, 0)) << c.x;
        EXPECT_FLOAT_EQ(r.Dist, c.dist) << c.x;
        EXPECT_EQ(r.Flags, c.flags) << c.x;
        // Index counts within one kind, which is why the sphere, the box and the cylinder are all
        // 0.
        if (c.index >= 0) EXPECT_EQ(r.Index, c.index) << c.x;
        else EXPECT_TRUE(r.Index == 0 || r.Index == 1) << r.Index;
        EXPECT_EQ(r.Node, n);
        EXPECT_EQ(r.Object, m);
        EXPECT_NEAR(r.Normal.y, 1.0f, 1e-6f);
        EXPECT_EQ(r.Normal.w, 1.0f);
    }
}

// The diagonal from (14, -1) to (16, 1) splits the floor. Corner 3 occurs in one face and corner 1
// in the other, so looking for the corner identifies the face in whatever order the tree stores
// them.
TEST_F(MeshCollisionTest, TheTriangleIndexIsTheFaceHit) {
    Mesh_Z* m = SmallMesh();
    Node_Z* n = Place(m);
    const DynArray_Z<FaceCol_Z, 32, 0, 0, 4>& faces = m->GetFaceTree().GetFaces();
    // (15.8, -0.5) lies in the face with corners 0, 2, 3 only; (14.2, 0.5) in 0, 1, 2 only.
    for (auto [x, z, corner] : {std::tuple{15.8f, -0.5f, 3}, std::tuple{14.2f, 0.5f, 1}}) {
        ColLineResult_Z r;
        ASSERT_TRUE(m->GetCollisionLines(n, nullptr, Down(x, z), r, kAll, 0));
        ASSERT_GE(r.Index, 0);
        ASSERT_LT(r.Index, faces.GetSize());
        const FaceCol_Z& f = faces[r.Index];
        EXPECT_TRUE(f.Corner[0] == corner || f.Corner[1] == corner || f.Corner[2] == corner) << x;
    }
}

TEST_F(MeshCollisionTest, MaskAndKindTable) {
    Mesh_Z* m = SmallMesh();
    Mesh_Z* zero = SmallMesh(true);
    Node_Z* n = Place(m);
    Node_Z* nz = Place(zero);
    // A hit needs the kind's bit in the include high word, a bit shared between the flag word and
    // the include low word, and none shared with the exclude low word. For the box, flag 0x2 &
    // include 0x1 is 0, so there is no hit. A flag word of 0 shares no bit with a mask, so even
    // kAll does not reach it.
    struct Case {
        const char* rule;
        bool zeroMesh;
        f32 x;
        u64 include, exclude;
        bool hit;
    } cases[] = {
        {"skeleton kinds only", false, 0, Kinds(0x800), 0, false},
        {"lod kinds only", false, 5, Kinds(0x700), 0, false},
        {"no kind at all", false, 15.5f, Kinds(0), 0, false},
        {"triangles come with any mesh kind", false, 15.5f, Kinds(0x20), 0, true},
        {"sphere kind alone", false, 0, Kinds(0x80), 0, true},
        {"box kind not asked", false, 5, Kinds(0x80 | 0x20), 0, false},
        {"exclude low word wins", false, 0, Kinds(0xE0, kSphereFlag), kSphereFlag, false},
        {"include low word must share a bit", false, 5, Kinds(0xE0, kSphereFlag), 0, false},
        {"exclude high word is ignored", false, 5, Kinds(0xE0), 0xFFFFFFFF00000000ull, true},
        {"flag word 0, sphere", true, 0, kAll, 0, false},
        {"flag word 0, box", true, 5, kAll, 0, false},
        {"flag word 0, cylinder", true, 10, kAll, 0, false},
        {"flag word 0, triangle", true, 15.5f, kAll, 0, false},
    };
    for (const Case& c : cases) {
        ColLineResult_Z r;
        Node_Z* node = c.zeroMesh ? nz : n;
        Mesh_Z* mesh = c.zeroMesh ? zero : m;
        const bool got = mesh->GetCollisionLines(node, nullptr, Down(c.x, c.x > 15 ? -0.5f : 0.0f), r, c.include, c.exclude);
        EXPECT_EQ(got, c.hit) << c.rule;
        EXPECT_EQ(r.Hit, c.hit) << c.rule;
    }
}

TEST_F(MeshCollisionTest, HiddenDataAnswersNothingButStillFeedsThePhysicsCollections) {
    Mesh_Z* m = SmallMesh();
    Node_Z* n = Place(m);
    TestData datas;
    datas.HideObject(0);
    ColLineResult_Z r;
    // The three positions used here would all meet the box if nothing were hidden, so the misses
    // come from the hiding and not from the geometry.
    EXPECT_FALSE(m->GetCollisionLines(n, &datas, Down(5), r, kAll, 0));
    EXPECT_FALSE(r.Hit);
    ColSphereResultArray_Z contacts;
    EXPECT_FALSE(m->GetCollisionSphere(n, &datas, Sphere_Z(Vec3f(5, 1.5f, 0), 1.0f), contacts, kAll, 0));
    EXPECT_EQ(contacts.GetSize(), 0);
    EXPECT_FALSE(m->GetCollisionMovingSphere(n, &datas, Capsule_Z(Vec3f(5, 5, 0), Vec3f(0, -1, 0), 10, 0.5f), r, kAll, 0));
    EXPECT_FALSE(r.Hit);

    DynArray_Z<BoxFlag_Z, 32, 0, 0, 4> boxes;
    DynArray_Z<SphereFlag_Z, 32, 0, 0, 4> spheres;
    // The probe reaches from x = 0.5 to 4.5, past the sphere's surface at 1 and the box face at 4.
    const Sphere_Z probe(Vec3f(2.5f, 0, 0), 2.0f);  // touches the sphere and the box
    // Neither the hiding, the kinds nor the exclude mask matter to the collections.
    EXPECT_EQ(m->GetCollisionBoxes(n, &datas, probe, boxes, kBoxFlag, kAll), 1);
    EXPECT_EQ(m->GetCollisionSpheres(n, &datas, probe, spheres, kSphereFlag, kAll), 1);
    ASSERT_EQ(boxes.GetSize(), 1);
    ASSERT_EQ(spheres.GetSize(), 1);
    EXPECT_EQ(boxes[0].Flags, kBoxFlag);
    EXPECT_EQ(spheres[0].Flags, kSphereFlag);
    // The include low word selects them.
    EXPECT_EQ(m->GetCollisionBoxes(n, &datas, probe, boxes, kSphereFlag, 0), 0);
    EXPECT_EQ(m->GetCollisionSpheres(n, &datas, probe, spheres, kBoxFlag, 0), 0);

    // The object's own flag 0x2 silences the queries too.
    datas.UnHideObject(0);
    m->EnableFlag(OBJ_FLAG_NO_COLLISION);
    EXPECT_FALSE(m->GetCollisionLines(n, &datas, Down(5), r, kAll, 0));
    m->DisableFlag(OBJ_FLAG_NO_COLLISION);
    // With both switches off the same line hits again, so the misses above were their doing.
    EXPECT_TRUE(m->GetCollisionLines(n, &datas, Down(5), r, kAll, 0));
}

TEST_F(MeshCollisionTest, TrianglesAndCapsulesOfAMeshAnswerNothing) {
    Mesh_Z* m = SmallMesh();
    Node_Z* n = Place(m);
    DynArray_Z<TriangleFlag_Z, 32, 0, 0, 4> tris;
    // The probe is centred on the floor and overlaps both triangles, and the capsule below
    // overlaps them too. The result is empty whatever the geometry.
    EXPECT_EQ(m->GetCollisionTriangles(n, nullptr, Sphere_Z(Vec3f(15, 0, 0), 3.0f), tris, kAll, 0), 0);
    EXPECT_EQ(tris.GetSize(), 0);
    ColCapsuleResultArray_Z caps;
    EXPECT_EQ(m->GetCollisionCapsule(n, nullptr, Capsule_Z(Vec3f(15, 1, 0), Vec3f(1, 0, 0), 2, 2), caps, kAll, 0), 0);
    EXPECT_EQ(caps.GetSize(), 0);
}

TEST_F(MeshCollisionTest, TheCommitScalesTheDistanceAndCarriesPositionAndNormal) {
    Mesh_Z* m = SmallMesh();
    // Scale 3, translation (1, 2, 3): the box top (local y 1) over local x 5 is at world (16, 5, 3).
    Node_Z* n = Place(m, Vec3f(1, 2, 3), 3.0f);
    // World to local is (16 - 1, 11 - 2, 3 - 3) / 3 = (5, 3, 0). The box top at local y = 1 is 2
    // away, which the commit multiplies by 3 to get 6, and 11 - 6 is the world y of 5. The normal
    // is turned but not scaled, so it keeps its length of 1.
    const Segment_Z s(Vec3f(16, 11, 3), Vec3f(0, -1, 0), 30.0f);  // local (5, 3, 0) down: local distance 2
    ColLineResult_Z r;
    ASSERT_TRUE(m->GetCollisionLines(n, nullptr, s, r, kAll, 0));
    EXPECT_FLOAT_EQ(r.Dist, 6.0f);
    EXPECT_NEAR(r.Pos.x, 16.0f, 1e-4f);
    EXPECT_NEAR(r.Pos.y, 5.0f, 1e-4f);
    EXPECT_NEAR(r.Pos.z, 3.0f, 1e-4f);
    EXPECT_EQ(r.Pos.w, 1.0f);
    EXPECT_NEAR(r.Normal.y, 1.0f, 1e-6f);
    EXPECT_EQ(r.Flags, Kinds(0x40, kBoxFlag));

    // A quarter turn about z: local up becomes world -x; the box top faces -x.
    Node_Z* t = Place(m, Vec3f(0, 0, 0), 1.0f, Quat(float(M_PI / 2), Vec3f(0, 0, 1)));
    // Point and direction come from the node's own matrices, so the check holds for either sense
    // of the turn. The line starts 3 away from the top along up, which is the distance expected.
    const Vec3f top = t->GetWorldMatrix() * Vec3f(5, 1, 0);
    const Vec3f up = t->GetMatRotInWorld() * Vec3f(0, 1, 0);
    ASSERT_NEAR(std::fabs(up.x), 1.0f, 1e-5f);
    const Segment_Z s2(top + up * 3.0f, -up, 10.0f);
    ColLineResult_Z r2;
    ASSERT_TRUE(m->GetCollisionLines(t, nullptr, s2, r2, kAll, 0));
    EXPECT_NEAR(r2.Dist, 3.0f, 1e-4f);
    EXPECT_NEAR(r2.Pos.x, top.x, 1e-4f);
    EXPECT_NEAR(r2.Pos.y, top.y, 1e-4f);
    EXPECT_NEAR(r2.Normal.x, up.x, 1e-5f);
    EXPECT_NEAR(r2.Normal.y, up.y, 1e-5f);
}

TEST_F(MeshCollisionTest, AnEqualWorldDistanceKeepsTheFirstAndAHeldHitStands) {
    Mesh_Z* a = SmallMesh();
    Mesh_Z* b = SmallMesh();
    Node_Z* na = Place(a);
    Node_Z* nb = Place(b);
    ColLineResult_Z r;
    // r carries the nearest hit from one mesh to the next, and a later mesh has to be strictly
    // nearer to replace it. Raising the mesh by 1 further down puts its box top at y = 2, and a
    // distance of 3 then beats 4.
    ASSERT_TRUE(a->GetCollisionLines(na, nullptr, Down(5), r, kAll, 0));
    // The same distance: the second mesh answers the held Hit and changes nothing.
    EXPECT_TRUE(b->GetCollisionLines(nb, nullptr, Down(5), r, kAll, 0));
    EXPECT_EQ(r.Node, na);
    EXPECT_EQ(r.Object, a);
    // Nearer: the second mesh takes it.
    Node_Z* nc = Place(b, Vec3f(0, 1, 0));
    EXPECT_TRUE(b->GetCollisionLines(nc, nullptr, Down(5), r, kAll, 0));
    EXPECT_EQ(r.Node, nc);
    EXPECT_FLOAT_EQ(r.Dist, 3.0f);
    // A mesh that finds nothing answers the held hit; one skipped by its bounding sphere answers 0.
    Node_Z* far = Place(b, Vec3f(0, 0, 100));
    // The line runs 9 from the centre of the bounding sphere, whose radius is 10, but at x = 17 it
    // is past the end of the floor at 16.
    const Segment_Z grazing(Vec3f(17, 5, 100), Vec3f(0, -1, 0), 20.0f);  // inside the sphere, no primitive
    EXPECT_TRUE(b->GetCollisionLines(far, nullptr, grazing, r, kAll, 0));
    EXPECT_EQ(r.Node, nc);
    const Segment_Z away(Vec3f(0, 5, 300), Vec3f(0, -1, 0), 20.0f);
    // The return value is false while r still holds the hit on nc. A caller that passes one result
    // through several meshes has to read r.Hit at the end, not the last answer.
    EXPECT_FALSE(b->GetCollisionLines(far, nullptr, away, r, kAll, 0));
    EXPECT_TRUE(r.Hit);
    EXPECT_EQ(r.Node, nc);
}

// The Vec4f holds the start point in x, y, z and the length downwards in w: from y = 5 over 3
// units to y = 2.
TEST_F(MeshCollisionTest, VerticalLinesTestTheSegmentDown) {
    Mesh_Z* m = new Mesh_Z;
    meshes.push_back(m);
    m->SetBSphere(Sphere_Z(Vec3f(1, 2, 2), 3.0f));
    for (f32 y : {2.5f, 1.5f}) {
        SphereCol_Z s;
        s.Sphere = Sphere_Z(Vec3f(1, y, 2), 0.4f);
        s.Flag = 1;
        m->EditColSpheres().Add(s);
    }
    Node_Z* n = Place(m);
    ColLineResult_Z r;
    // (1, 5, 2) to (1, 2, 2): the upper sphere (top 2.9) is met, the lower one (top 1.9) lies beyond.
    ASSERT_TRUE(m->GetCollisionVLines(n, nullptr, Vec4f(1, 5, 2, 3), r, kAll, 0));
    EXPECT_NEAR(r.Dist, 2.1f, 1e-5f);
    EXPECT_EQ(r.Index, 0);
    m->EditColSpheres()[0].Flag = 0;
    // Without the Reset the hit still held in r would be answered as true, and the flag word of 0
    // would not be tested.
    r.Reset();
    EXPECT_FALSE(m->GetCollisionVLines(n, nullptr, Vec4f(1, 5, 2, 3), r, kAll, 0));
}

TEST_F(MeshCollisionTest, AFullContactArrayKeepsOneContactOfTheNewMeshInTheLastSlot) {
    Mesh_Z* m = SmallMesh();
    Node_Z* n = Place(m, Vec3f(0, 10, 0), 2.0f);
    Node_Z* other = NewNode("OTHER");
    ColSphereResultArray_Z contacts;
    // The array holds 256 contacts at most. It is filled with contacts of another node so that any
    // slot overwritten later shows.
    for (int i = 0; i < 256; ++i) {
        ColSphereResult_Z& c = contacts[contacts.Add()];
        c.Node = other;
        c.Dist = 1.0f;
    }
    // Local (2.5, 0, 0) radius 0.8 x 2: touches the box (first in the loop) and the sphere (last).
    const Sphere_Z q(n->GetWorldMatrix() * Vec3f(2.5f, 0, 0), 1.6f * 2.0f);
    // A world radius of 3.2 is 1.6 locally, and both the box face at x = 4 and the sphere's
    // surface at x = 1 are 1.5 from x = 2.5. The box contact goes into slot 255 first and the
    // sphere's then replaces it, so the size stays at 256.
    EXPECT_TRUE(m->GetCollisionSphere(n, nullptr, q, contacts, kAll, 0));
    EXPECT_EQ(contacts.GetSize(), 256);
    for (int i = 0; i < 255; ++i) ASSERT_EQ(contacts[i].Node, other) << i;
    const ColSphereResult_Z& last = contacts[255];
    EXPECT_EQ(last.Node, n);
    EXPECT_EQ(last.Flags, Kinds(0x80, kSphereFlag));
    const Vec3f expect = n->GetWorldMatrix() * Vec3f(1, 0, 0);
    EXPECT_NEAR(last.Pos.x, expect.x, 1e-4f);
    EXPECT_NEAR(last.Pos.y, expect.y, 1e-4f);
    EXPECT_NEAR(last.Dist, (2.5f - 1.0f) * 2.0f, 1e-4f);
    EXPECT_NEAR(last.Normal.x, 1.0f, 1e-5f);
    // An array not full: both contacts, in loop order, in world space.
    ColSphereResultArray_Z fresh;
    EXPECT_TRUE(m->GetCollisionSphere(n, nullptr, q, fresh, kAll, 0));
    ASSERT_EQ(fresh.GetSize(), 2);
    EXPECT_EQ(fresh[0].Flags, Kinds(0x40, kBoxFlag));
    EXPECT_EQ(fresh[1].Flags, Kinds(0x80, kSphereFlag));
    EXPECT_NEAR(fresh[0].Dist, 3.0f, 1e-4f);  // local 1.5 from the box face x = 4
    // A sphere away from everything adds nothing and answers 0.
    EXPECT_FALSE(m->GetCollisionSphere(n, nullptr, Sphere_Z(Vec3f(0, -50, 0), 1.0f), fresh, kAll, 0));
    EXPECT_EQ(fresh.GetSize(), 2);
}

TEST_F(MeshCollisionTest, UpdateLocalContactsMovesOnlyTheNewOnes) {
    Node_Z* n = Place(SmallMesh(), Vec3f(1, 0, 0), 2.0f);
    ColSphereResultArray_Z contacts;
    for (int i = 0; i < 3; ++i) {
        ColSphereResult_Z& c = contacts[contacts.Add()];
        c.Pos = Vec3f(0, 0, 0);
        c.Normal = Vec3f(0, 0, 0);  // a degenerate normal is kept, never divided
        c.Dist = 1.0f;
    }
    // The second argument is the index of the first contact to convert. At 3, the size of the
    // array, nothing is left to do and the answer is 0. At 1 the answer is 1 although two contacts
    // are moved: it is a yes or no, not a count.
    EXPECT_EQ(UpdateLocalCollisionSphereSA(contacts, 3, n), 0);
    EXPECT_EQ(contacts[0].Node, nullptr);
    EXPECT_EQ(UpdateLocalCollisionSphereSA(contacts, 1, n), 1);
    EXPECT_EQ(contacts[0].Node, nullptr);
    EXPECT_EQ(contacts[1].Node, n);
    EXPECT_EQ(contacts[2].Node, n);
    // The distance of 1 doubles with the scale, and the local origin lands on the node's
    // translation, x = 1.
    EXPECT_FLOAT_EQ(contacts[2].Dist, 2.0f);
    EXPECT_FLOAT_EQ(contacts[2].Pos.x, 1.0f);
    EXPECT_EQ(contacts[2].Normal, Vec3f(0, 0, 0));
}

// Unlike the line queries, a sweep answers whether it improved r, not whether r holds a hit.
TEST_F(MeshCollisionTest, TheSweepCommitsWithoutAnIndex) {
    Mesh_Z* m = SmallMesh();
    Node_Z* n = Place(m, Vec3f(0, 0, 0), 2.0f);
    ColLineResult_Z r;
    // 77 is a marker: a sweep leaves Index as it found it, so the value says nothing about what
    // was hit.
    r.Index = 77;
    // Local: from (5, 4, 0) down, radius 0.5: touches the box top at local distance 2.5.
    const Capsule_Z sweep(Vec3f(10, 8, 0), Vec3f(0, -1, 0), 20.0f, 1.0f);
    ASSERT_TRUE(m->GetCollisionMovingSphere(n, nullptr, sweep, r, kAll, 0));
    // The moving sphere stops with its centre at local y = 1 + 0.5, and 4 - 1.5 = 2.5 doubles to 5
    // in world space.
    EXPECT_NEAR(r.Dist, 5.0f, 1e-4f);
    EXPECT_EQ(r.Index, 77);
    EXPECT_EQ(r.Flags, Kinds(0x40, kBoxFlag));
    // The same distance again: no improvement, 0.
    EXPECT_FALSE(m->GetCollisionMovingSphere(n, nullptr, sweep, r, kAll, 0));
}

// ---- world answers against brute force ------------------------------------------------------

// The mesh's primitives and faces carried into world space, tested one by one.
struct WorldCopy {
    std::vector<std::pair<Cylindre_Z, u32>> cyls;
    std::vector<std::pair<Box_Z, u32>> boxes;
    std::vector<std::pair<Sphere_Z, u32>> spheres;
    std::vector<std::array<Vec4f, 3>> tris;
    std::vector<u32> triFlags;

    // The copy is taken once, so later changes to the mesh or the node do not show in it. Lengths
    // are multiplied by the world scale, while the cylinder's axis is only turned and so stays a
    // unit vector.
    WorldCopy(Mesh_Z* m, Node_Z* n) {
        const Mat4x4& w = n->GetWorldMatrix();
        const f32 s = n->GetWorldScale();
        for (int i = 0; i < m->GetColCylindres().GetSize(); ++i) {
            Cylindre_Z c = m->GetColCylindres()[i].GetCylindre();
            Cylindre_Z wc(w * c.Base, n->GetMatRotInWorld() * c.Axis, c.Height * s, c.Radius * s);
            cyls.push_back({wc, m->GetColCylindres()[i].Flag});
        }
        for (int i = 0; i < m->GetColBoxes().GetSize(); ++i)
            boxes.push_back({m->GetColBoxes()[i].Box * w, m->GetColBoxes()[i].Flag});
        for (int i = 0; i < m->GetColSpheres().GetSize(); ++i)
            spheres.push_back({w * m->GetColSpheres()[i].Sphere, m->GetColSpheres()[i].Flag});
        const auto& faces = m->GetFaceTree().GetFaces();
        const auto& vs = m->GetPackedVertices();
        for (int i = 0; i < faces.GetSize(); ++i) {
            std::array<Vec4f, 3> t;
            for (int k = 0; k < 3; ++k) {
                const Vec3f_S16_Z& p = vs[faces[i].Corner[k]];
                t[size_t(k)] = Vec4f(w * Vec3f(p.X / 1024.0f, p.Y / 1024.0f, p.Z / 1024.0f));
            }
            tris.push_back(t);
            triFlags.push_back(static_cast<Material_Z*>(m->GetMaterials()[faces[i].Material])->CollisionFlags);
        }
    }
    // r carries the nearest distance from one test to the next, and a test answers true when it
    // has put its own hit into r, so Flags belong to the hit that stands. After a miss Flags stays
    // 0. At equal distances the order of the loops can decide, which the caller allows for.
    CollisionReport_Z Line(const Segment_Z& s) const {
        CollisionReport_Z r;
        r.Flags = 0;
        for (auto& [c, f] : cyls)
            if (SegmentVsCylindre(s, c, r)) r.Flags = Kinds(0x20, f);
        for (auto& [b, f] : boxes)
            if (SegmentVsBox(s, b, r)) r.Flags = Kinds(0x40, f);
        for (auto& [sp, f] : spheres)
            if (SegmentVsSphere(s, sp, r)) r.Flags = Kinds(0x80, f);
        for (size_t i = 0; i < tris.size(); ++i)
            if (SegmentVsTri(s, tris[i][0], tris[i][1], tris[i][2], r)) r.Flags = triFlags[i];
        return r;
    }
    CollisionReport_Z Sweep(const Capsule_Z& s) const {
        CollisionReport_Z r;
        r.Flags = 0;
        for (auto& [c, f] : cyls)
            if (MovingSphereVsCylindre(s, c, r)) r.Flags = Kinds(0x20, f);
        for (auto& [b, f] : boxes)
            if (MovingSphereVsBox(s, b, r)) r.Flags = Kinds(0x40, f);
        for (auto& [sp, f] : spheres)
            if (MovingSphereVsSphere(s, sp, r)) r.Flags = Kinds(0x80, f);
        for (size_t i = 0; i < tris.size(); ++i)
            if (MovingSphereVsTri(s, tris[i][0], tris[i][1], tris[i][2], r)) r.Flags = triFlags[i];
        return r;
    }
    // Nothing competes for a single result here: a shape that is touched adds its own contact
    // beside the others.
    void Contacts(const Sphere_Z& q, ColSphereResultArray_Z& out) const {
        for (auto& [c, f] : cyls) SphereVsCylindre(q, c, out, Kinds(0x20, f));
        for (auto& [b, f] : boxes) SphereVsBox(q, b, out, Kinds(0x40, f));
        for (auto& [sp, f] : spheres) SphereVsSphere(q, sp, out, Kinds(0x80, f));
        for (size_t i = 0; i < tris.size(); ++i) SphereVsTri(q, tris[i][0], tris[i][1], tris[i][2], out, triFlags[i]);
    }
};

class MeshCollisionPropertyTest : public MeshCollisionTest {
protected:
    // The spheres get flag words 1, 2 and 4, the boxes 8, 16 and 32, the cylinders 64, 128 and
    // 256, and the two materials 0x200 and 0x400. No bit is used twice, so a flag word names one
    // shape, or the material of a face.
    Mesh_Z* Build(std::mt19937& g) {
        std::uniform_real_distribution<float> u(-1, 1);
        Mesh_Z* m = new Mesh_Z;
        meshes.push_back(m);
        // Centres lie at most 3 * sqrt(3), about 5.2, from the origin, and no shape reaches more
        // than 2.1 beyond that, so a radius of 9 encloses everything. Wider ranges below would
        // need a larger sphere, or the mesh would skip queries that the reference answers.
        m->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 9.0f));
        for (int i = 0; i < 3; ++i) {
            SphereCol_Z s;
            s.Sphere = Sphere_Z(Vec3f(3 * u(g), 3 * u(g), 3 * u(g)), 0.5f + 0.5f * (u(g) + 1));
            s.Flag = 1u << i;
            m->EditColSpheres().Add(s);
            BoxCol_Z b;
            Quat q(u(g) * 3.0f, Unit(Vec3f(u(g), u(g), u(g) + 2.0f)));
            q.Normalize();
            Mat3x3 rot;
            q.GetMatrix(rot);
            b.Box = MakeBox(Vec3f(3 * u(g), 3 * u(g), 3 * u(g)), Vec3f(0.5f + u(g) * 0.3f, 0.7f, 0.9f + u(g) * 0.3f));
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k) b.Box.Axes.m[r][k] = rot.m[r][k];
            b.Flag = 1u << (i + 3);
            m->EditColBoxes().Add(b);
            CylindreCol_Z c;
            c.SetCylindre(Cylindre_Z(Vec3f(3 * u(g), 3 * u(g), 3 * u(g)), Unit(Vec3f(u(g), 2.0f, u(g))),
                                     1.0f + u(g) * 0.5f, 0.6f));
            c.Flag = 1u << (i + 6);
            m->EditColCylindres().Add(c);
        }
        m->GetMaterials().Add(NewMaterial(0x200));
        m->GetMaterials().Add(NewMaterial(0x400));
        std::vector<MeshTree::Vertex> vs;
        // A grid of 5 by 5 vertices with a step of 1.5 from -3 to 3, at heights between -2.8 and
        // -1.2.
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j)
                vs.push_back({int16_t((j * 1.5f - 3) * 1024), int16_t((u(g) * 0.8f - 2) * 1024), int16_t((i * 1.5f - 3) * 1024)});
        std::vector<MeshTree::Face> fs;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                // a is one corner of the cell and b the vertex one row further. For i = 1, j = 2
                // they are 7 and 12, giving the faces 7, 12, 8 and 8, 12, 13, both facing up. The
                // materials alternate like a chessboard, so neighbouring cells report different
                // flags.
                const uint16_t a = uint16_t(i * 5 + j), b = uint16_t(a + 5);
                fs.push_back({{a, b, uint16_t(a + 1)}, uint16_t((i + j) & 1)});
                fs.push_back({{uint16_t(a + 1), b, uint16_t(b + 1)}, uint16_t((i + j) & 1)});
            }
        SetTriangles(m, vs, fs);
        return m;
    }
    // Scales run from 0.5 to 4, so an answer left in local units would not match the reference.
    Node_Z* RandomPlace(Mesh_Z* m, std::mt19937& g) {
        std::uniform_real_distribution<float> u(-1, 1);
        std::uniform_real_distribution<float> sc(0.5f, 4.0f);
        Quat q(u(g) * 3.1f, Unit(Vec3f(u(g), u(g), u(g) + 0.01f)));
        q.Normalize();
        return Place(m, Vec3f(20 * u(g), 20 * u(g), 20 * u(g)), sc(g), q);
    }
};

TEST_F(MeshCollisionPropertyTest, WorldAnswersEqualABruteForceLoopInWorldSpace) {
    std::mt19937 g(4101);
    std::uniform_real_distribution<float> u(-1, 1);
    int lines = 0, sweeps = 0, spheres = 0, band = 0;
    const int kCases = 400;
    for (int k = 0; k < kCases; ++k) {
        Mesh_Z* m = Build(g);
        Node_Z* n = RandomPlace(m, g);
        const WorldCopy w(m, n);
        const f32 s = n->GetWorldScale();
        const Vec3f c = n->GetWorldTranslation();
        // The tolerance grows with the size of the coordinates: 0.07 at scale 1 and 0.13 at scale
        // 4.
        const f32 tol = 2e-3f * (s * 10.0f + 25.0f);
        // Segment and sweep through the mesh's neighbourhood.
        const Vec3f from = c + Vec3f(u(g), u(g), u(g)) * (12.0f * s);
        const Vec3f to = c + Vec3f(u(g), u(g), u(g)) * (3.0f * s);
        const Segment_Z seg(from, to);
        ColLineResult_Z r;
        m->GetCollisionLines(n, nullptr, seg, r, kAll, 0);
        const CollisionReport_Z ref = w.Line(seg);
        // A line that just grazes a shape may be decided differently in local and in world space.
        // Such a case is counted in band instead of failing, and the limit at the end keeps the
        // count small.
        if (ref.IsIntersect() != r.Hit) {
            ++band;
            EXPECT_TRUE(!ref.IsIntersect() || ref.Dist > 0) << k;
        } else if (r.Hit) {
            ++lines;
            EXPECT_NEAR(r.Dist, ref.Dist, tol) << k;
            if (r.Flags != ref.Flags) ++band;  // two primitives at the same distance
            EXPECT_NEAR(r.Pos.x, ref.Pos.x, tol) << k;
            EXPECT_NEAR(r.Pos.y, ref.Pos.y, tol) << k;
            EXPECT_NEAR(r.Pos.z, ref.Pos.z, tol) << k;
        }
        const Capsule_Z sweep(from, seg.Direction, seg.Length, 0.3f * s);
        ColLineResult_Z rs;
        m->GetCollisionMovingSphere(n, nullptr, sweep, rs, kAll, 0);
        const CollisionReport_Z refs = w.Sweep(sweep);
        if (refs.IsIntersect() != rs.Hit) {
            ++band;
        } else if (rs.Hit) {
            ++sweeps;
            EXPECT_NEAR(rs.Dist, refs.Dist, tol) << k;
            if (rs.Flags != refs.Flags) ++band;
        }
        // Contact multiset: count per flag word; a radius decided differently at +-eps is a band case.
        const Sphere_Z q(c + Vec3f(u(g), u(g), u(g)) * (4.0f * s), (1.0f + u(g) * 0.5f) * s);
        ColSphereResultArray_Z got, refC, lo, hi;
        m->GetCollisionSphere(n, nullptr, q, got, kAll, 0);
        w.Contacts(q, refC);
        const f32 bandEps = tol * 0.05f;
        // If shrinking or growing the radius by bandEps changes the number of contacts, some shape
        // sits on the boundary and the two counts may differ by rounding alone. At scale 1 bandEps
        // is 0.0035.
        w.Contacts(Sphere_Z(q.Center, q.Radius - bandEps), lo);
        w.Contacts(Sphere_Z(q.Center, q.Radius + bandEps), hi);
        if (lo.GetSize() != hi.GetSize()) {
            ++band;
            continue;
        }
        ++spheres;
        // This has to stop the test, because the loop below indexes b by the size of a.
        ASSERT_EQ(got.GetSize(), refC.GetSize()) << k;
        std::vector<std::pair<u64, f32>> a, b;
        for (int i = 0; i < got.GetSize(); ++i) {
            EXPECT_EQ(got[i].Node, n);
            a.push_back({got[i].Flags, got[i].Dist});
        }
        for (int i = 0; i < refC.GetSize(); ++i) b.push_back({refC[i].Flags, refC[i].Dist});
        // The mesh and the reference may list their contacts in different orders. Sorting by
        // flags, then distance, pairs them up; faces of one material share a flag word and are
        // told apart by distance.
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].first, b[i].first) << k;
            EXPECT_NEAR(a[i].second, b[i].second, tol) << k;
        }
    }
    // More than 100 lines, 100 sweeps and 200 spheres must really have been compared, or agreement
    // would mean little. band has to stay below 12, and one case can add to it more than once.
    EXPECT_GT(lines, kCases / 4);
    EXPECT_GT(sweeps, kCases / 4);
    EXPECT_GT(spheres, kCases / 2);
    EXPECT_LT(band, kCases * 3 / 100) << "cases decided differently at a boundary";
}

TEST_F(MeshCollisionPropertyTest, CollectionsAreTheWorldPrimitivesTouchingTheSphere) {
    std::mt19937 g(4102);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int k = 0; k < 100; ++k) {
        Mesh_Z* m = Build(g);
        Node_Z* n = RandomPlace(m, g);
        const WorldCopy w(m, n);
        const f32 s = n->GetWorldScale();
        const Sphere_Z q(n->GetWorldTranslation() + Vec3f(u(g), u(g), u(g)) * (3.0f * s), 1.5f * s);
        DynArray_Z<BoxFlag_Z, 32, 0, 0, 4> boxes;
        DynArray_Z<SphereFlag_Z, 32, 0, 0, 4> spheres;
        const s32 nb = m->GetCollisionBoxes(n, nullptr, q, boxes, kAll, 0);
        const s32 ns = m->GetCollisionSpheres(n, nullptr, q, spheres, kAll, 0);
        // The arrays are new in each round, so the number returned has to equal their size.
        EXPECT_EQ(nb, boxes.GetSize());
        EXPECT_EQ(ns, spheres.GetSize());
        int eb = 0, es = 0;
        for (auto& [b, f] : w.boxes) eb += SphereVsBox(q, b) ? 1 : 0;
        for (auto& [sp, f] : w.spheres) {
            const f32 rr = sp.Radius + q.Radius;
            es += (sp.Center - q.Center).GetNorm2() < rr * rr ? 1 : 0;
        }
        // Rounding at the touching boundary may flip a single case: compare within one.
        EXPECT_LE(std::abs(nb - eb), 1) << k;
        EXPECT_LE(std::abs(ns - es), 1) << k;
        for (int i = 0; i < spheres.GetSize(); ++i) {
            bool found = false;
            // Matching by flag word works because Build gives each shape a bit of its own. The
            // radius is compared in world units, so a sphere returned without its scale would fail
            // at scale 2.
            for (auto& [sp, f] : w.spheres)
                if (f == spheres[i].Flags) {
                    found = true;
                    EXPECT_NEAR(spheres[i].Sphere.Radius, sp.Radius, 1e-4f * s);
                    EXPECT_NEAR(spheres[i].Sphere.Center.x, sp.Center.x, 1e-3f);
                }
            EXPECT_TRUE(found);
        }
        for (int i = 0; i < boxes.GetSize(); ++i) {
            bool found = false;
            for (auto& [b, f] : w.boxes)
                if (f == boxes[i].Flags) {
                    found = true;
                    EXPECT_NEAR(boxes[i].Box.Center.x, b.GetCenter().x, 1e-3f);
                    EXPECT_NEAR(boxes[i].Box.Extents.x, b.Extents.x, 1e-4f * s);
                }
            EXPECT_TRUE(found);
        }
    }
}

}  // namespace
