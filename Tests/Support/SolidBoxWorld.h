// SolidBoxWorld: level geometry made of solid axis-aligned boxes, for the camera tests and
// benchmarks. A layout lists its boxes; each box gives twelve outward-facing triangles, which go
// into one collision mesh (the level tool's face-tree builder, packed vertices of 1/1024 units, so
// every corner is a multiple of 1/1024 and the mesh is exact) on a node of a world. The same
// triangles serve a brute-force two-sided segment test written apart from the world's grid and
// face tree, and the boxes a point-in-solid test.
//
// Layouts:
// - TwoRooms: two rooms side by side (x -8..0 and 0..8, z -4..4, floor 0, ceiling 3) with walls
//   0.5 thick, joined by a doorway (z -1..1, 2 high) in the middle wall; a pillar in the first room
//   (x -5..-4.5, z -0.25..0.25, floor to ceiling), a low block beside it (x -2.5..-2.25,
//   z -2.25..-1.75, 0.375 high) and a low ceiling over the far corner of the second room (a slab
//   0.5..0.75 over x 5..8, z 2..4).
// - Corridor: a long narrow corridor (x 0..length, z -0.5..0.5, ceiling 1.25) lined with pillars
//   that stand 0.25 out of both walls every metre: dense geometry near every camera position.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Mesh_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/World_Z.h"
#include "Tools/MeshTree/MeshTreeBuilder.h"

struct SolidBox {
    Vec3f Min, Max;
};

struct SolidBoxLayout {
    std::vector<SolidBox> Boxes;

    void Add(float x0, float y0, float z0, float x1, float y1, float z1) {
        Boxes.push_back({Vec3f(x0, y0, z0), Vec3f(x1, y1, z1)});
    }

    static SolidBoxLayout TwoRooms() {
        SolidBoxLayout l;
        const float t = 0.5f;
        l.Add(-8 - t, -t, -4 - t, 8 + t, 0, 4 + t);      // floor
        l.Add(-8 - t, 3, -4 - t, 8 + t, 3 + t, 4 + t);   // ceiling
        l.Add(-8 - t, 0, -4 - t, -8, 3, 4 + t);          // west wall
        l.Add(8, 0, -4 - t, 8 + t, 3, 4 + t);            // east wall
        l.Add(-8, 0, -4 - t, 8, 3, -4);                  // south wall
        l.Add(-8, 0, 4, 8, 3, 4 + t);                    // north wall
        l.Add(-0.25f, 0, -4, 0.25f, 3, -1);              // middle wall, south of the doorway
        l.Add(-0.25f, 0, 1, 0.25f, 3, 4);                // middle wall, north of the doorway
        l.Add(-0.25f, 2, -1, 0.25f, 3, 1);               // the lintel over the doorway
        l.Add(-5, 0, -0.25f, -4.5f, 3, 0.25f);           // the pillar
        l.Add(-2.5f, 0, -2.25f, -2.25f, 0.375f, -1.75f); // the low block
        l.Add(5, 0.5f, 2, 8, 0.75f, 4);                  // the low ceiling over a corner
        return l;
    }

    static SolidBoxLayout Corridor(int length) {
        SolidBoxLayout l;
        const float L = float(length), t = 0.5f;
        l.Add(-t, -t, -0.5f - t, L + t, 0, 0.5f + t);
        l.Add(-t, 1.25f, -0.5f - t, L + t, 1.25f + t, 0.5f + t);
        l.Add(-t, 0, -0.5f - t, 0, 1.25f, 0.5f + t);
        l.Add(L, 0, -0.5f - t, L + t, 1.25f, 0.5f + t);
        l.Add(0, 0, -0.5f - t, L, 1.25f, -0.5f);
        l.Add(0, 0, 0.5f, L, 1.25f, 0.5f + t);
        for (int i = 1; i < length; ++i) {
            const float x = float(i);
            l.Add(x - 0.125f, 0, -0.5f, x + 0.125f, 1.25f, -0.25f);
            l.Add(x - 0.125f, 0, 0.25f, x + 0.125f, 1.25f, 0.5f);
        }
        return l;
    }

    // The twelve triangles of every box, wound so that their normals face out of the box.
    std::vector<std::array<Vec3f, 3>> Triangles() const {
        std::vector<std::array<Vec3f, 3>> out;
        for (const SolidBox& b : Boxes) {
            const Vec3f& a = b.Min;
            const Vec3f& c = b.Max;
            const Vec3f p[8] = {Vec3f(a.x, a.y, a.z), Vec3f(c.x, a.y, a.z), Vec3f(c.x, c.y, a.z), Vec3f(a.x, c.y, a.z),
                                Vec3f(a.x, a.y, c.z), Vec3f(c.x, a.y, c.z), Vec3f(c.x, c.y, c.z), Vec3f(a.x, c.y, c.z)};
            static const int q[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 7, 6, 2}};
            for (const auto& f : q) {
                out.push_back({p[f[0]], p[f[1]], p[f[2]]});
                out.push_back({p[f[0]], p[f[2]], p[f[3]]});
            }
        }
        return out;
    }

    // p lies strictly inside a solid by more than margin.
    bool Inside(const Vec3f& p, float margin = 0.0f) const {
        for (const SolidBox& b : Boxes)
            if (p.x > b.Min.x + margin && p.x < b.Max.x - margin && p.y > b.Min.y + margin && p.y < b.Max.y - margin &&
                p.z > b.Min.z + margin && p.z < b.Max.z - margin)
                return true;
        return false;
    }

    // The segment from a to b crosses a triangle (either side), by brute force in double precision.
    bool SegmentCrosses(const Vec3f& a, const Vec3f& b) const {
        for (const auto& t : Triangles())
            if (SegmentVsTriangle(a, b, t)) return true;
        return false;
    }

    static bool SegmentVsTriangle(const Vec3f& a, const Vec3f& b, const std::array<Vec3f, 3>& t) {
        const double o[3] = {a.x, a.y, a.z};
        const double d[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double v0[3] = {t[0].x, t[0].y, t[0].z};
        const double e1[3] = {double(t[1].x) - t[0].x, double(t[1].y) - t[0].y, double(t[1].z) - t[0].z};
        const double e2[3] = {double(t[2].x) - t[0].x, double(t[2].y) - t[0].y, double(t[2].z) - t[0].z};
        auto cross = [](const double* u, const double* v, double* w) {
            w[0] = u[1] * v[2] - u[2] * v[1];
            w[1] = u[2] * v[0] - u[0] * v[2];
            w[2] = u[0] * v[1] - u[1] * v[0];
        };
        auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
        double p[3], q[3], s[3];
        cross(d, e2, p);
        const double det = dot(e1, p);
        if (std::fabs(det) < 1e-12) return false;
        const double inv = 1.0 / det;
        for (int i = 0; i < 3; ++i) s[i] = o[i] - v0[i];
        const double u = dot(s, p) * inv;
        if (u < 0.0 || u > 1.0) return false;
        cross(s, e1, q);
        const double v = dot(d, q) * inv;
        if (v < 0.0 || u + v > 1.0) return false;
        const double h = dot(e2, q) * inv;
        return h >= 0.0 && h <= 1.0;
    }
};

// The layout as one collision mesh on a son of the world's root, its faces of one material with
// the collision flags flags. The registry must know "Mesh_Z", "Material_Z" and "Node_Z"; the
// objects are the registry's (deleted with it).
inline Node_Z* AddSolidBoxMesh(World_Z* world, const SolidBoxLayout& layout, u32 flags) {
    ClassManager_Z& c = *gData.ClassMgr;
    Mesh_Z* mesh = static_cast<Mesh_Z*>(c.NewObject(Name_Z("Mesh_Z"), Name_Z("SOLIDS")).GetPtr());
    Material_ZHdl material = c.NewObject(Name_Z("Material_Z"), Name_Z("SOLIDS"));
    static_cast<Material_Z*>(material)->CollisionFlags = flags;
    mesh->GetMaterials().Add(material);
    std::vector<MeshTree::Vertex> vertices;
    std::vector<MeshTree::Face> faces;
    Vec3f lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (const auto& t : layout.Triangles()) {
        MeshTree::Face f;
        for (int k = 0; k < 3; ++k) {
            const Vec3f& p = t[k];
            f.corner[k] = uint16_t(vertices.size());
            vertices.push_back({int16_t(std::lround(p.x * 1024.0f)), int16_t(std::lround(p.y * 1024.0f)),
                                int16_t(std::lround(p.z * 1024.0f))});
            lo = Vec3f(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
            hi = Vec3f(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
        }
        f.material = 0;
        faces.push_back(f);
    }
    const std::vector<uint8_t> bytes = MeshTree::Build(vertices, faces).Bytes();
    ReadCursor_Z cursor(bytes.data(), bytes.size());
    mesh->EditFaceTree().Load(cursor, "SOLIDS");
    for (const MeshTree::Vertex& v : vertices) {
        Vec3f_S16_Z p;
        p.X = v.x, p.Y = v.y, p.Z = v.z;
        mesh->EditPackedVertices().Add(p);
    }
    mesh->EditFaceTree().Validate(int(vertices.size()), mesh->GetMaterials().GetSize(), "SOLIDS");
    const Vec3f centre = (lo + hi) * 0.5f;
    mesh->SetBSphere(Sphere_Z(centre, (hi - lo).GetNorm() * 0.5f + 0.5f));
    Node_Z* node = Node_ZHdl(c.NewObject(Name_Z("Node_Z"), Name_Z("SOLIDS")));
    node->SetObject(mesh);
    node->Changed();
    world->Root->AddSon(Node_ZHdl(node->GetHandle()), false, true);
    node->SetWorldId(world->Root->GetWorldId(), false);
    world->Root->Update();
    return node;
}
