// Fixtures of the mover tests that collide with real world geometry: the thrown-object fixture
// with the mesh, surface and material classes and the collision caches, and builders of shapes
// placed in the world: a square mesh wall of two triangles (one-sided, or two-sided with the same
// triangles turned back), a mesh box of one collision box, and a flat patch surface (one patch of
// the surface writer's grid, facing up in its node's frame).
#pragma once

#include <vector>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Mesh_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/World/ColSurfaceCache_Z.h"
#include "Engine/World/ColTriangleCache_Z.h"
#include "Tests/Engine/Agents/ThrowFixture.h"
#include "Tests/Support/SurfaceWriter.h"
#include "Tools/MeshTree/MeshTreeBuilder.h"

// The surface flag of every shape's material.
constexpr u32 kShapeSurfaceFlag = 0x2;

class ShapeTest : public ThrowTest {
protected:
    void SetUp() override {
        ThrowTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Material_Z); });
        c.RegisterClass("Mesh_Z", "Object_Z", [] { return static_cast<BaseObject_Z*>(new Mesh_Z); });
        c.RegisterClass("Surface_Z", "Object_Z", Surface_Z::NewObject);
        gData.ColSurfaceCache = new ColSurfaceCache_Z;
        gData.ColTriangleCache = new ColTriangleCache_Z;
        gData.ColTriangleCache->Flush();
        material.CollisionFlags = kShapeSurfaceFlag;
    }
    void TearDown() override {
        // The surfaces go with the registry's objects, before the caches; the program state is
        // cleared on the way, so the caches are kept here.
        ColSurfaceCache_Z* surfaceCache = gData.ColSurfaceCache;
        ColTriangleCache_Z* triangleCache = gData.ColTriangleCache;
        ThrowTest::TearDown();
        delete surfaceCache;
        delete triangleCache;
        gData.ColSurfaceCache = nullptr;
        gData.ColTriangleCache = nullptr;
    }

    // The object on a node at t turned by q, a son of the world's root, updated.
    Node_Z* Shape(Object_Z* o, const Vec3f& t, const Quat& q, const char* name = "SHAPE") {
        Node_Z* n = NewNode(name);
        n->SetObject(o);
        n->SetTranslation(t);
        n->SetRotation(q);
        n->Changed();
        world->Root->AddSon(H(n), false, true);
        n->SetWorldId(world->Root->GetWorldId(), false);
        world->Root->Update();
        shapes.push_back(n);
        return n;
    }
    // A square wall of two triangles in its local plane z = 0, half side `half` (at most 7),
    // facing +z; two-sided: the same triangles turned back face -z too.
    Mesh_Z* WallMesh(bool twoSided = false, f32 half = 4.0f) {
        Mesh_Z* m = static_cast<Mesh_Z*>(gData.ClassMgr->NewObject("Mesh_Z").GetPtr());
        m->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), half * 1.5f));
        Material_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Material_Z"), Name_Z("MAT"));
        static_cast<Material_Z*>(h)->CollisionFlags = kShapeSurfaceFlag;
        m->GetMaterials().Add(h);
        const int16_t s = static_cast<int16_t>(half * 1024.0f);
        std::vector<MeshTree::Vertex> vs = {{int16_t(-s), int16_t(-s), 0}, {s, int16_t(-s), 0}, {s, s, 0}, {int16_t(-s), s, 0}};
        std::vector<MeshTree::Face> fs = {{{0, 1, 2}, 0}, {{0, 2, 3}, 0}};
        if (twoSided) {
            fs.push_back({{0, 2, 1}, 0});
            fs.push_back({{0, 3, 2}, 0});
        }
        const std::vector<uint8_t> bytes = MeshTree::Build(vs, fs).Bytes();
        ReadCursor_Z c(bytes.data(), bytes.size());
        EXPECT_TRUE(m->EditFaceTree().Load(c, "TEST"));
        for (const MeshTree::Vertex& v : vs) {
            Vec3f_S16_Z p;
            p.X = v.x, p.Y = v.y, p.Z = v.z;
            m->EditPackedVertices().Add(p);
        }
        EXPECT_TRUE(m->EditFaceTree().Validate(int(vs.size()), m->GetMaterials().GetSize(), "TEST"));
        return m;
    }
    // A mesh whose one collision box has the half extents, centred on its node.
    Mesh_Z* BoxMesh(const Vec3f& half) {
        Mesh_Z* m = static_cast<Mesh_Z*>(gData.ClassMgr->NewObject("Mesh_Z").GetPtr());
        m->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), half.GetNorm() + 0.5f));
        BoxCol_Z b;
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) b.Box.Axes.m[r][k] = r == k ? 1.0f : 0.0f;
        b.Box.SetCenter(Vec3f(0, 0, 0));
        b.Box.Extents = half;
        b.Box.Radius = half.GetNorm();
        b.Flag = kShapeSurfaceFlag;
        m->EditColBoxes().Add(b);
        return m;
    }
    // One flat patch over x and z in [0, side] at y = 0, facing up.
    Surface_Z* Patch(f32 side) {
        SurfaceWriter::Surface w = SurfaceWriter::Grid(1, 1, side);
        const auto bytes = w.Bytes();
        Surface_Z* s = static_cast<Surface_Z*>(gData.ClassMgr->NewObject("Surface_Z").GetPtr());
        ReadCursor_Z c(bytes.data(), bytes.size());
        s->Load(c);
        EXPECT_FALSE(c.Failed());
        Surface_Z::Patch& p = s->Patches[0];
        p.Material = &material;
        const f32 h = side * 0.5f;
        p.BSphere = Sphere_Z(Vec3f(h, 0, h), h * 1.5f);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) p.BBox.Axes.m[r][k] = r == k ? 1.0f : 0.0f;
        p.BBox.SetCenter(Vec3f(h, 0, h));
        p.BBox.Extents = Vec3f(h, 0.05f, h);
        p.BBox.Radius = h * 1.5f;
        s->SetBSphere(Sphere_Z(Vec3f(h, 0, h), h * 1.5f));
        return s;
    }

    Material_Z material;
    std::vector<Node_Z*> shapes;
};
