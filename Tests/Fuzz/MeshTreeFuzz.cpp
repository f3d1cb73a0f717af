// libFuzzer target of the mesh collision tree loader: any bytes as a tree; a tree that loads and
// holds against 64 vertices and four materials is then walked by a segment, a sweep and a sphere.
// Built and run by scripts/fuzz, with seeds written by MeshTreeSeeds.cpp.
#include <cstdint>
#include <cstdlib>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/AABBCol_Z.h"

namespace {
BaseObject_Z* NewMaterial() { return new Material_Z; }

struct Mesh {
    ColVertexArray_Z vertices;
    ColMaterialArray_Z materials;
    Mesh() {
        gData.ClassMgr = new ClassManager_Z;
        gData.ClassMgr->RegisterClass("Material_Z", nullptr, &NewMaterial);
        for (int i = 0; i < 64; ++i) {
            Vec3f_S16_Z p;
            p.X = s16((i % 4) * 1024), p.Y = s16(((i / 4) % 4) * 512), p.Z = s16((i / 16) * 1024);
            vertices.Add(p);
        }
        for (u32 flag : {7u, 0u, 1u, 4u}) {
            const Material_ZHdl h = gData.ClassMgr->NewObject("Material_Z");
            static_cast<Material_Z*>(h)->CollisionFlags = flag;
            materials.Add(h);
        }
    }
    ~Mesh() {
        for (int i = 0; i < materials.GetSize(); ++i) gData.ClassMgr->DeleteHandle(materials[i]);
        materials.Flush();
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
    }
};
Mesh* g_Mesh = nullptr;
}  // namespace

// The mesh is made once, before the first input, so that its objects do not count as a leak of it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_Mesh = new Mesh;
    std::atexit([] { delete g_Mesh; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Mesh& mesh = *g_Mesh;
    AABBCol_Z tree;
    ReadCursor_Z cursor(data, size);
    if (!tree.Load(cursor, "fuzz") || !tree.Validate(mesh.vertices.GetSize(), mesh.materials.GetSize(), "fuzz"))
        return 0;
    CollisionReport_Z report;
    tree.Intersect(Segment_Z(Vec3f(-1, 3, 1.5f), Vec3f(0.6f, -0.8f, 0), 10), mesh.vertices, report, mesh.materials,
                   0xFFFFFFFF, 0);
    CollisionReport_Z swept;
    tree.Intersect(Capsule_Z(Vec3f(1.5f, 4, 1.5f), Vec3f(0, -1, 0), 8, 0.5f), mesh.vertices, swept, mesh.materials,
                   0xFFFFFFFF, 0);
    ColSphereResultArray_Z contacts;
    tree.Intersects(Sphere_Z(Vec3f(1.5f, 1, 1.5f), 2), mesh.vertices, contacts, mesh.materials, 0xFFFFFFFF, 0);
    return 0;
}
