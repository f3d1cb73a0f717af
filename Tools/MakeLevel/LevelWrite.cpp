// The level tool's writer: a LevelScene into the resource records of a packed file, through the
// record writers the loaders' tests use (Tests/Support: ResourceRecord.h, GeometryRecord.h,
// CameraRecords.h) and the collision tree builder (Tools/MeshTree), so that one layout serves the
// tool and the tests. Meshes the console record cannot hold (too many vertices, or coordinates out
// of a packed coordinate's reach) are split into pieces, each on a node of its own.
#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Quat.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Platform/GX/GX.h"
#include "Tests/Support/CameraRecords.h"
#include "Tests/Support/GeometryRecord.h"
#include "Tests/Support/ResourceRecord.h"
#include "Tests/Support/SurfaceWriter.h"
#include "Tests/Support/ZoneRecord.h"
#include <set>

#include "Tools/Common/ToolOutput.h"
#include "Tools/MakeLevel/LevelAnims.h"
#include "Tools/MakeLevel/LevelCheck.h"
#include "Tools/MakeLevel/LevelEffects.h"
#include "Tools/MakeLevel/LevelGraph.h"
#include "Tools/MakeLevel/LevelRig.h"
#include "Tools/MakeLevel/MakeLevel.h"
#include "Tools/MeshTree/MeshTreeBuilder.h"

#include "Tools/MakeLevel/LevelWorld.h"

namespace level {

namespace {

// Object flags of the records (the engine constructors' defaults for each kind).
constexpr uint32_t kMeshObjectFlags = OBJ_FLAG_DEFAULT;
constexpr uint32_t kOmniObjectFlags = (OBJ_FLAG_DEFAULT | 0x100008u) & ~(0x10u | OBJ_FLAG_GROUPS);
constexpr uint32_t kOmniSpot = 0x08000000u;
constexpr uint32_t kLightObjectFlags = OBJ_FLAG_DEFAULT | LIGHT_LIGHTS_SONS | 0x5Cu;
constexpr uint32_t kFogObjectFlags = OBJ_FLAG_DEFAULT | 0x5Cu;
constexpr uint32_t kCameraObjectFlags = OBJ_FLAG_DEFAULT | 0x4Cu;
// A placed object's spline and class object stay out of both grids; its volume is collided.
constexpr uint32_t kSplineObjectFlags = OBJ_FLAG_DEFAULT | OBJ_FLAG_NO_DISPLAY_GRID | OBJ_FLAG_NO_COLLISION_GRID;
constexpr uint32_t kClassObjectFlags = OBJ_FLAG_DEFAULT | OBJ_FLAG_NO_DISPLAY_GRID | OBJ_FLAG_NO_COLLISION_GRID;
constexpr uint32_t kVolumeObjectFlags = OBJ_FLAG_DEFAULT | OBJ_FLAG_NO_DISPLAY_GRID;
// A ledge's patch surface collides (its top and its cling edge) and is never drawn: the scene's
// own geometry shows the ledge.
constexpr uint32_t kSurfaceObjectFlag = 0x200000u;
constexpr uint32_t kLedgeObjectFlags = OBJ_FLAG_DEFAULT | kSurfaceObjectFlag | OBJ_FLAG_NO_DISPLAY_GRID;
// A cling edge's side bit: the hit's side is up x the edge's direction (else the direction x up).
constexpr uint32_t kClingSideUpCross = 0x1u;
// How far before the start camera its target node is put.
constexpr float kCameraTargetDistance = 10.0f;
// The surface kind of deep water, and the collision flag of a liquid face.
constexpr int kSurfaceDeepWater = 3;
constexpr uint32_t kCollisionLiquid = 0x8u;
// The flag of an aimed mesh's collision box: the aiming rays ask mesh primitives of this flag.
constexpr uint32_t kAimedBoxFlag = 0x8u;

BigFileResource Resource(const std::string& cls, const std::string& name, const std::vector<std::string>& links,
                         const ByteWriter& extra, const ByteWriter& data) {
    BigFileResource r;
    r.ClassName = cls;
    r.Name = name;
    r.Links = links;
    r.ExtraLinks = extra.Vector();
    r.Data = data.Vector();
    return r;
}

// The link block's tail of a scene object: the template id (the per-instance data each node showing
// the object clones, 0 for none) and the object image.
ByteWriter ObjectTail(const ObjectImage& image, uint32_t templateId = 0) {
    ByteWriter w;
    w.U32(templateId);
    image.Write(w);
    return w;
}

// A per-instance data template: the 20-byte instance block (flags, default colour), then the class's
// own block. The object's update fills the clone of each node from the object and the node.
template <class Block> BigFileResource InstanceTemplate(const char* cls, const std::string& name, const Block& block) {
    ByteWriter d;
    d.U32(0).F32(1).F32(1).F32(1).F32(1);
    block.Write(d);
    return Resource(cls, name, {}, ByteWriter(), d);
}

ObjectImage ImageOf(uint16_t type, uint32_t flags, const float centre[3], float radius, const float half[3]) {
    ObjectImage image;
    image.Type = type;
    image.Flags = flags;
    for (int k = 0; k < 3; ++k) image.Center[k] = centre[k];
    image.Radius = radius;
    const float box[16] = {1, 0, 0, centre[0], 0, 1, 0, centre[1], 0, 0, 1, centre[2], half[0], half[1], half[2],
                           std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2])};
    std::copy(box, box + 16, image.Box);
    return image;
}

ObjectImage PointImage(uint16_t type, uint32_t flags, float radius) {
    const float zero[3] = {0, 0, 0}, half[3] = {radius, radius, radius};
    return ImageOf(type, flags, zero, radius, half);
}

int16_t Pack(float v, float scale, int limit) {
    const long r = std::lround(v * scale);
    return int16_t(std::clamp<long>(r, -limit, limit));
}

// One piece of a scene mesh that a mesh record holds: its triangles re-indexed, and the offset of
// its origin in the scene mesh's frame.
struct Piece {
    std::vector<Vertex> Vertices;
    std::vector<uint32_t> Source;  // per vertex: its index in the scene mesh
    std::vector<Batch> Batches;
    Vec3 Offset = {0, 0, 0};
    bool HasUV1 = false;
};

void Bounds(const std::vector<Vertex>& v, Vec3& lo, Vec3& hi) {
    lo = {3e38f, 3e38f, 3e38f};
    hi = {-3e38f, -3e38f, -3e38f};
    for (const Vertex& x : v)
        for (size_t k = 0; k < 3; ++k) lo[k] = std::min(lo[k], x.Position[k]), hi[k] = std::max(hi[k], x.Position[k]);
    if (v.empty()) lo = hi = {0, 0, 0};
}

// The triangles (batch, triangle) into a piece with only the vertices they use.
Piece MakePiece(const Mesh& mesh, const std::vector<std::pair<int, std::array<uint32_t, 3>>>& tris) {
    Piece p;
    p.HasUV1 = mesh.HasUV1;
    std::vector<int64_t> remap(mesh.Vertices.size(), -1);
    for (const auto& t : tris) {
        auto batch = std::find_if(p.Batches.begin(), p.Batches.end(), [&](const Batch& b) { return b.Material == t.first; });
        if (batch == p.Batches.end()) {
            p.Batches.push_back(Batch{t.first, {}});
            batch = p.Batches.end() - 1;
        }
        std::array<uint32_t, 3> c;
        for (size_t k = 0; k < 3; ++k) {
            int64_t& r = remap[t.second[k]];
            if (r < 0) {
                r = int64_t(p.Vertices.size());
                p.Vertices.push_back(mesh.Vertices[t.second[k]]);
                p.Source.push_back(t.second[k]);
            }
            c[k] = uint32_t(r);
        }
        batch->Triangles.push_back(c);
    }
    return p;
}

// Splits until every piece fits a mesh record: median cut of the triangles' centres along the
// longest axis.
// False when a single triangle is beyond a packed coordinate's reach (it cannot be split).
bool Split(const Mesh& mesh, std::vector<std::pair<int, std::array<uint32_t, 3>>> tris, std::vector<Piece>& out) {
    Piece p = MakePiece(mesh, tris);
    Vec3 lo, hi;
    Bounds(p.Vertices, lo, hi);
    const float ext = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    const bool fitsAtOrigin = std::max({std::fabs(lo[0]), std::fabs(lo[1]), std::fabs(lo[2]), std::fabs(hi[0]),
                                        std::fabs(hi[1]), std::fabs(hi[2])}) <= kMaxPackedReach;
    if (p.Vertices.size() <= kMaxMeshVertices && tris.size() <= kMaxMeshTriangles &&
        (fitsAtOrigin || ext <= 2 * kMaxPackedReach)) {
        if (!fitsAtOrigin)
            for (size_t k = 0; k < 3; ++k) p.Offset[k] = std::round(0.5f * (lo[k] + hi[k]));
        for (Vertex& v : p.Vertices)
            for (size_t k = 0; k < 3; ++k) v.Position[k] -= p.Offset[k];
        out.push_back(std::move(p));
        return true;
    }
    if (tris.size() < 2) return false;
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (hi[size_t(k)] - lo[size_t(k)] > hi[size_t(axis)] - lo[size_t(axis)]) axis = k;
    auto centre = [&](const std::pair<int, std::array<uint32_t, 3>>& t) {
        float s = 0;
        for (uint32_t c : t.second) s += mesh.Vertices[c].Position[size_t(axis)];
        return s;
    };
    const size_t mid = tris.size() / 2;
    std::nth_element(tris.begin(), tris.begin() + std::ptrdiff_t(mid), tris.end(),
                     [&](const auto& a, const auto& b) { return centre(a) < centre(b); });
    std::vector<std::pair<int, std::array<uint32_t, 3>>> second(tris.begin() + std::ptrdiff_t(mid), tris.end());
    tris.resize(mid);
    return Split(mesh, std::move(tris), out) && Split(mesh, std::move(second), out);
}

// Triangles as strips for the graphics processor, which draws strip triangle k as (s[k], s[k+1],
// s[k+2]) when k is even and (s[k+1], s[k], s[k+2]) when odd, so every triangle keeps its winding.
// Greedy: from each triangle not yet used, in the scene's order, the longest of its three
// rotations, each step taking the unused triangle across the strip's last edge. Triangles left
// alone are answered in Singles.
struct Strips {
    std::vector<std::vector<uint32_t>> Runs;        // two triangles or more each
    std::vector<std::array<uint32_t, 3>> Singles;
};
Strips Stripify(const std::vector<std::array<uint32_t, 3>>& tris) {
    // Each triangle's three directed edges a->b, b->c, c->a.
    std::unordered_multimap<uint64_t, uint32_t> edges;
    auto key = [](uint32_t a, uint32_t b) { return (uint64_t(a) << 32) | b; };
    for (uint32_t t = 0; t < tris.size(); ++t)
        for (int k = 0; k < 3; ++k) edges.emplace(key(tris[t][size_t(k)], tris[t][size_t((k + 1) % 3)]), t);
    std::vector<bool> used(tris.size(), false);
    // The unused triangle holding directed edge a->b, and its third corner; false when none.
    auto across = [&](uint32_t a, uint32_t b, const std::vector<bool>& taken, uint32_t& t, uint32_t& third) {
        auto range = edges.equal_range(key(a, b));
        for (auto it = range.first; it != range.second; ++it) {
            if (taken[it->second]) continue;
            t = it->second;
            const auto& c = tris[t];
            for (int k = 0; k < 3; ++k)
                if (c[size_t(k)] == a) third = c[size_t((k + 2) % 3)];
            return true;
        }
        return false;
    };
    auto grow = [&](uint32_t start, int rotation, std::vector<bool>& taken, std::vector<uint32_t>& members) {
        const auto& c = tris[start];
        std::vector<uint32_t> strip = {c[size_t(rotation)], c[size_t((rotation + 1) % 3)], c[size_t((rotation + 2) % 3)]};
        taken[start] = true;
        members = {start};
        for (;;) {
            const size_t k = strip.size() - 2;  // the next triangle's place
            const uint32_t u = strip[k], v = strip[k + 1];
            uint32_t t = 0, third = 0;
            if (!(k % 2 == 0 ? across(u, v, taken, t, third) : across(v, u, taken, t, third))) break;
            taken[t] = true;
            members.push_back(t);
            strip.push_back(third);
            if (strip.size() >= 65535) break;
        }
        return strip;
    };
    Strips out;
    for (uint32_t t = 0; t < tris.size(); ++t) {
        if (used[t]) continue;
        std::vector<uint32_t> best, bestMembers;
        for (int r = 0; r < 3; ++r) {
            std::vector<bool> taken = used;
            std::vector<uint32_t> members;
            std::vector<uint32_t> strip = grow(t, r, taken, members);
            if (strip.size() > best.size()) best = std::move(strip), bestMembers = std::move(members);
        }
        for (uint32_t m : bestMembers) used[m] = true;
        if (best.size() > 3) out.Runs.push_back(std::move(best));
        else out.Singles.push_back(tris[t]);
    }
    return out;
}

// A triangle list as one strip, joined by repeated corners; each triangle starts at an even place
// so that it keeps its winding.
std::vector<int16_t> StripOf(const Batch& b) {
    std::vector<int16_t> s;
    for (const auto& t : b.Triangles) {
        if (!s.empty()) {
            s.push_back(s.back());
            s.push_back(int16_t(t[0]));
            if (s.size() % 2) s.push_back(int16_t(t[0]));
        }
        for (uint32_t c : t) s.push_back(int16_t(c));
    }
    return s;
}

// The mesh record of a piece, and its bounding sphere (centre, radius) in the piece's frame.
// A skinned mesh's record (object flag OBJ_FLAG_MATERIAL_NAMES) is drawn by the software skinning
// with its skeleton's materials: its strips and display lists name their materials by name (the
// engine turns the names into the animation manager's material ids, where the skeleton places its
// materials), its packed positions have 12 fraction bits and its display lists are in vertex
// format 2 (the same 12 bits) with three indices a vertex (position, normal, texture 0), as the
// skin's drawing declares them.
ByteWriter MeshData(const Piece& p, const std::vector<int>& materialSlots, const std::vector<uint32_t>& materialIds,
                    const std::vector<std::string>& materialResources, float sphere[4], float half[3], bool skinned = false,
                    bool aimed = false) {
    geom::MeshBlock m;
    m.WithConsole = true;
    m.Materials = materialIds;
    m.MaterialNames = skinned;
    Vec3 lo, hi;
    Bounds(p.Vertices, lo, hi);
    float r2 = 0;
    for (size_t k = 0; k < 3; ++k) sphere[k] = 0.5f * (lo[k] + hi[k]), half[k] = 0.5f * (hi[k] - lo[k]);
    std::vector<MeshTree::Vertex> packed;
    for (const Vertex& v : p.Vertices) {
        m.Points.Positions.push_back({v.Position[0], v.Position[1], v.Position[2]});
        m.UVs.push_back({v.UV[0], v.UV[1]});
        m.Normals.push_back({v.Normal[0], v.Normal[1], v.Normal[2]});
        const std::array<int16_t, 3> q = {Pack(v.Position[0], 1024, 32767), Pack(v.Position[1], 1024, 32767),
                                          Pack(v.Position[2], 1024, 32767)};
        const float scale = skinned ? 4096.0f : 1024.0f;
        m.Packed.push_back({Pack(v.Position[0], scale, 32767), Pack(v.Position[1], scale, 32767), Pack(v.Position[2], scale, 32767)});
        packed.push_back({q[0], q[1], q[2]});  // the collision tree's, always 10 fraction bits
        m.Console.UVs.push_back(Pack(v.UV[0], 1024, 32767));
        m.Console.UVs.push_back(Pack(v.UV[1], 1024, 32767));
        for (size_t k = 0; k < 3; ++k) m.Console.Normals.push_back(int8_t(Pack(v.Normal[k], 64, 64)));
        float d2 = 0;
        for (size_t k = 0; k < 3; ++k) d2 += (v.Position[k] - sphere[k]) * (v.Position[k] - sphere[k]);
        r2 = std::max(r2, d2);
    }
    sphere[3] = std::sqrt(r2) + 1.0f / 512.0f;
    // Both texture attributes index the one packed array: a second set of coordinates follows the
    // first, and texture 1 of vertex i names entry n + i.
    const uint32_t second = p.HasUV1 ? uint32_t(p.Vertices.size()) : 0u;
    if (p.HasUV1)
        for (const Vertex& v : p.Vertices) {
            m.Console.UVs.push_back(Pack(v.UV1[0], 1024, 32767));
            m.Console.UVs.push_back(Pack(v.UV1[1], 1024, 32767));
        }
    std::vector<MeshTree::Face> faces;
    size_t triangles = 0;
    for (const Batch& b : p.Batches) {
        const int slot = materialSlots[size_t(b.Material)];
        geom::StripRecord strip;
        strip.Indices = StripOf(b);
        strip.Word0 = uint32_t(slot);
        if (skinned) strip.MaterialName = materialResources[size_t(slot)];
        m.Strips.push_back(strip);
        std::vector<uint8_t> commands;
        // Triangle strips, then the triangles left alone as lists of at most 65535 vertices a
        // command; four 16-bit indices a vertex (position, normal, texture 0: the vertex's own
        // index; texture 1: its second coordinates).
        const int attributes = skinned ? 3 : 4;
        const unsigned format = skinned ? unsigned(GX_VTXFMT2) : unsigned(GX_VTXFMT1);
        auto vertex = [&](std::vector<uint16_t>& idx, uint32_t c) {
            for (int a = 0; a < attributes; ++a) idx.push_back(uint16_t(a == 3 ? c + second : c));
        };
        const Strips strips = Stripify(b.Triangles);
        for (const std::vector<uint32_t>& run : strips.Runs) {
            std::vector<uint16_t> idx;
            for (uint32_t c : run) vertex(idx, c);
            const std::vector<uint8_t> prim =
                geom::MeshConsoleBlock::Primitive(uint8_t(unsigned(GX_TRIANGLESTRIP) | format), idx, attributes);
            commands.insert(commands.end(), prim.begin(), prim.end());
        }
        for (size_t first = 0; first < strips.Singles.size(); first += 21845) {
            std::vector<uint16_t> idx;
            for (size_t t = first; t < std::min(strips.Singles.size(), first + 21845); ++t)
                for (uint32_t c : strips.Singles[t]) vertex(idx, c);
            const std::vector<uint8_t> prim = geom::MeshConsoleBlock::Primitive(uint8_t(unsigned(GX_TRIANGLES) | format), idx, attributes);
            commands.insert(commands.end(), prim.begin(), prim.end());
        }
        m.Console.Lists.push_back(geom::MeshConsoleBlock::MakeList(commands));
        m.Console.Words.push_back(skinned ? int32_t(BigFileNameId(materialResources[size_t(slot)])) : slot);
        for (const auto& t : b.Triangles) faces.push_back({{uint16_t(t[0]), uint16_t(t[1]), uint16_t(t[2])}, uint16_t(slot)});
        triangles += b.Triangles.size();
    }
    m.ShadowSize = int32_t(triangles);
    m.Extra[0] = m.Extra[1] = m.Extra[2] = 0;
    // A mesh of an aimed material: one collision box round it, axis-aligned in the mesh's frame,
    // that the aiming rays (mesh primitives of flag 0x8) meet.
    if (aimed) {
        geom::BoxColRecord box;
        float r2 = 0;
        for (size_t k = 0; k < 3; ++k) {
            box.Box[k * 4 + 3] = sphere[k];
            box.Box[12 + k] = std::max(half[k], 0.005f);
            r2 += box.Box[12 + k] * box.Box[12 + k];
        }
        box.Box[15] = std::sqrt(r2);
        box.Flag = kAimedBoxFlag;
        m.Boxes.push_back(box);
    }
    m.FaceTree = MeshTree::Build(packed, faces).Bytes();
    if (faces.empty()) m.FaceTree = {0, 0, 0, 0, 0, 0, 0, 0};
    ByteWriter w;
    m.Write(w);
    return w;
}

// Engine transforms: the local matrix (rotation times uniform scale, then translation) and the
// world one (the local first, then the parent's), as the node's own update computes them.
Mat4x4 LocalMatrix(const Quat4& q, float s, const Vec3& t) {
    Mat4x4 m;
    Quat(q[3], q[0], q[1], q[2]).GetMatrix(m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] *= s;
    m.m[3][0] = t[0], m.m[3][1] = t[1], m.m[3][2] = t[2], m.m[3][3] = 1.0f;
    return m;
}

struct NodeOut {
    std::string Name, Object, UserDefine;
    std::string OwnName;  // the name the game sees, when not Name (a shared level object's name)
    int Parent = -1, SceneNode = -1;
    std::vector<int> Sons;
    Vec3 T = {0, 0, 0};
    Quat4 R = {0, 0, 0, 1};
    float S = 1.0f;
    uint32_t Flags = NODE_COLLIDES;
    NodeKind Kind = NodeKind::Empty;
    float LocalSphere[4] = {0, 0, 0, -1};  // the object's, in the node's frame
    uint32_t ObjectFlags = 0;              // the object's flags (its grid bits)
    // Filled by the world pass.
    Mat4x4 World;
    Quat WorldRot = QUAT_NULL;
    float WorldScale = 1.0f;
};

uint32_t NodeFlagsOf(const NodeFlags& f) {
    uint32_t flags = NODE_COLLIDES | NODE_MOVED;
    if (f.Hidden) flags |= NODE_HIDDEN;
    if (f.CollisionOnly) flags |= NODE_NO_DISPLAY_GRID;
    if (f.NoCollision) flags = (flags & ~NODE_COLLIDES) | NODE_NO_COLLISION_GRID;
    return flags;
}

// The data block of a collision volume: its boxes (each a matrix whose rows are the box's full
// axes, then its centre, and 64 reserved bytes), the in and out messages, twelve node links and
// twelve numbers, the node and material animations, the agent class's name and the animation's
// parameter.
struct VolumeOut {
    std::vector<std::array<float, 16>> Boxes;
    uint32_t AgentClass = 0;
    uint32_t Nodes[12] = {};
    float Values[12] = {};
    std::vector<uint32_t> MatAnims;  // the material entries: material animations' name ids
    std::vector<uint32_t> NodeAnims;  // the node animations it starts when entered: their name ids
    void Write(ByteWriter& w) const {
        w.U32(uint32_t(Boxes.size()));
        for (const auto& m : Boxes) {
            for (float f : m) w.F32(f);
            w.Fill(64, 0);
        }
        w.S32(0).S32(0);
        for (uint32_t id : Nodes) w.U32(id);
        for (float f : Values) w.F32(f);
        w.U32(uint32_t(NodeAnims.size()));
        for (uint32_t id : NodeAnims) w.U32(id);
        w.U32(uint32_t(MatAnims.size()));
        for (uint32_t id : MatAnims) w.U32(id);
        w.U32(AgentClass).F32(0);
    }
};

// The collision flags of a shown figure's spheres: 0x2, which the queries of the characters and of
// the game's items ask for (a sphere of flag 0 passes no query), and 0x8000, which the player's
// touch of collectables asks for (only collectables' agents take the touch).
constexpr uint32_t kShownSphereFlag = 0x8002u;
// A shown figure's level of detail is drawn and collided: in both grids.
constexpr uint32_t kShownLodObjectFlags = OBJ_FLAG_DEFAULT | LOD_HAS_ANIM_CLASS;
// A library object's level of detail is drawn, never collided: its copies (the enemies a spawn
// point lends) enter the display grid wherever they are placed, and stay out of the collision grid.
// (With the class objects' flags the copies were in neither grid, and so never drawn.)
constexpr uint32_t kLibraryLodObjectFlags = OBJ_FLAG_DEFAULT | OBJ_FLAG_NO_COLLISION_GRID;

// The node record of a library object (no parent, sons or brothers: game code copies it by name):
// its object and the sphere of the node it was made from.
ByteWriter LibraryNodeData(uint32_t object, const float* sphere) {
    NodeBlock nb;
    nb.Object = object;
    std::copy(sphere, sphere + 4, nb.Sphere);
    for (int k = 0; k < 5; ++k) nb.Spare[k] = 0;
    nb.SpareWorldId = 0, nb.SpareMatrixId = 0;
    ByteWriter nd;
    nb.Write(nd);
    return nd;
}

// A level of detail's two records: its instance data dataName (the opaque instance block, the level
// count its instance data keeps (no level data for any), no shadow data, not an actor) and the
// Lod_Z lodName itself: its named collision spheres, no boxes or cylinders, no fades, at most one
// level (the mesh record mesh, "" for none), no shadow object, an empty animation dictionary when
// the object flags carry LOD_HAS_ANIM_CLASS, its sound dictionary (sound id -> sound resource) and
// its editor text.
struct LodSphereOut {
    float Center[3];
    float Radius;
    uint32_t Flag;
    std::string Name;
};
struct LodBoxOut {
    float Center[3];
    float Half[3];
    uint32_t Flag;
    std::string Name;
};
// A skinned figure's level of detail (levelData non-empty) keeps the skeleton levelData as its level's
// instance data and carries the animation dictionary animDict.
void WriteLodRecords(BigFileWriter& writer, const std::string& lodName, const std::string& dataName, uint32_t objectFlags,
                     const float centre[3], float radius, const float half[3], const std::vector<LodSphereOut>& spheres,
                     const std::string& mesh, uint32_t instanceLevels, const std::string& textName,
                     const std::string& levelData = "", const std::vector<std::pair<uint32_t, uint32_t>>& animDict = {},
                     const std::vector<LodBoxOut>& boxes = {}, const std::vector<std::pair<uint32_t, std::string>>& sounds = {}) {
    ByteWriter data;
    data.U32(0).F32(1).F32(1).F32(1).F32(1);  // the instance block
    data.U32(instanceLevels);
    for (uint32_t k = 0; k < instanceLevels; ++k) data.U32(levelData.empty() ? 0u : BigFileNameId(levelData));  // a mesh level: none
    data.U32(0);                                                // no shadow data
    data.U8(0);                                                 // not an actor
    writer.Add(Resource("LodData_Z", dataName, {}, ByteWriter(), data));
    ByteWriter lod;
    lod.U32(0);  // no shadow sphere
    lod.U32(uint32_t(spheres.size()));
    for (const LodSphereOut& b : spheres)
        lod.F32(b.Center[0]).F32(b.Center[1]).F32(b.Center[2]).F32(b.Radius).U32(b.Flag).U32(BigFileNameId(b.Name));
    lod.U32(uint32_t(boxes.size()));  // its boxes (a skinned figure's), axis-aligned in the node's frame
    for (const LodBoxOut& b : boxes) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) lod.F32(c == 3 ? b.Center[r] : (r == c ? 1.0f : 0.0f));
        lod.F32(b.Half[0]).F32(b.Half[1]).F32(b.Half[2]);
        lod.F32(std::sqrt(b.Half[0] * b.Half[0] + b.Half[1] * b.Half[1] + b.Half[2] * b.Half[2]));
        lod.U32(b.Flag).U32(BigFileNameId(b.Name));
    }
    lod.U32(0);                // no cylinders
    lod.F32(0).F32(0).F32(1);  // no near fade, no far cut-off, level distance factor 1
    if (mesh.empty())
        lod.U32(0);
    else
        lod.U32(1).U32(BigFileNameId(mesh));
    lod.U32(0);                                          // no shadow object
    if (objectFlags & LOD_HAS_ANIM_CLASS) {              // the animation dictionary (a shown mesh's: empty)
        lod.U32(uint32_t(animDict.size()));
        for (const auto& e : animDict) lod.U32(e.first).U32(e.second);
    }
    lod.U32(uint32_t(sounds.size()));                    // the sound dictionary
    for (const auto& e : sounds) lod.U32(e.first).U32(BigFileNameId(e.second));
    lod.U32(textName.empty() ? 0u : BigFileNameId(textName));  // its editor text, or none
    writer.Add(Resource("Lod_Z", lodName, {}, ObjectTail(ImageOf(OBJ_LOD, objectFlags, centre, radius, half), BigFileNameId(dataName)), lod));
}

// The marker spheres of a level object, for its level of detail, each with the collision flag.
std::vector<LodSphereOut> MarkerSpheres(const Node& n, uint32_t flag) {
    std::vector<LodSphereOut> out;
    for (const Node::MarkerSphere& m : n.Spheres) out.push_back({{m.Center[0], m.Center[1], m.Center[2]}, m.Radius, flag, m.Name});
    return out;
}

// The mesh record a figure's level of detail draws, and its bounding sphere.
struct ShownFigure {
    std::string Mesh;
    std::array<float, 4> Sphere = {0, 0, 0, 0};
    // A skinned figure (MakeLevel --skinned): Mesh is its skin, Skeleton its skeleton (the level's
    // instance data), AnimDict its clips by animation number.
    std::string Skeleton;
    std::vector<std::pair<uint32_t, uint32_t>> AnimDict;
    std::vector<LodBoxOut> Boxes;  // its rig's boxes, in the model's frame
};

// A level object showing a figure: the level of detail named after its class (written once, with
// the first object's spheres, README.md "Level objects"): its one level the figure's mesh, its
// spheres collided with kShownSphereFlag, an empty animation dictionary (LOD_HAS_ANIM_CLASS: the
// game makes an agent of the class on each node showing it), and its instance data.
void WriteShownLod(const Node& n, const std::string& P, const ShownFigure& figure, const std::vector<std::string>& classSays,
                   const std::vector<std::pair<uint32_t, std::string>>& sounds, NodeOut& o, std::set<std::string>& classObjects,
                   BigFileWriter& writer) {
    float lo[3], hi[3];
    for (size_t k = 0; k < 3; ++k) lo[k] = figure.Sphere[k] - figure.Sphere[3], hi[k] = figure.Sphere[k] + figure.Sphere[3];
    for (const Node::MarkerSphere& m : n.Spheres)
        for (size_t k = 0; k < 3; ++k) lo[k] = std::min(lo[k], m.Center[k] - m.Radius), hi[k] = std::max(hi[k], m.Center[k] + m.Radius);
    for (const LodBoxOut& b : figure.Boxes)
        for (size_t k = 0; k < 3; ++k) lo[k] = std::min(lo[k], b.Center[k] - b.Half[k]), hi[k] = std::max(hi[k], b.Center[k] + b.Half[k]);
    float centre[3], half[3];
    for (size_t k = 0; k < 3; ++k) centre[k] = 0.5f * (lo[k] + hi[k]), half[k] = std::max(0.01f, 0.5f * (hi[k] - lo[k]));
    const float radius = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
    o.Object = n.ObjectClass;
    const uint32_t lodFlags = kShownLodObjectFlags | (figure.AnimDict.empty() ? 0u : kSkinSkeletonFlag);
    o.ObjectFlags = lodFlags;
    // A skinned figure's node is animated: the agent the game makes on it gets an animation player.
    if (!figure.Skeleton.empty()) o.Flags |= kNodeAnimatedFlag;
    std::copy(centre, centre + 3, o.LocalSphere);
    o.LocalSphere[3] = radius;
    // Drawn and collided.
    o.Flags = (o.Flags | NODE_COLLIDES) & ~(NODE_NO_DISPLAY_GRID | NODE_NO_COLLISION_GRID);
    if (!classObjects.insert(n.ObjectClass).second) return;
    // The class's text ("classsays"): the words the items read from their object.
    std::string textName;
    if (!classSays.empty()) {
        std::string text;
        for (size_t k = 0; k < classSays.size(); ++k) text += (k ? ";" : "") + classSays[k];
        ByteWriter d;
        d.U32(uint32_t(text.size()));
        d.Bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        textName = P + "_CLASSTEXT_" + n.ObjectClass;
        writer.Add(Resource("UserDefine_Z", textName, {}, ByteWriter(), d));
    }
    WriteLodRecords(writer, n.ObjectClass, P + "_LODDATA_" + n.ObjectClass, lodFlags, centre, radius, half,
                    MarkerSpheres(n, kShownSphereFlag), figure.Mesh, 1, textName, figure.Skeleton, figure.AnimDict, figure.Boxes,
                    sounds);
}

// The sounds of each class (MakeLevel --sound): sound id -> the sound resource's name.
using ClassSounds = std::map<std::string, std::vector<std::pair<uint32_t, std::string>>>;

// Packs each --sound file as a sound resource (its bytes the resource's data block, checked to be
// one: rate, data size, two flag bytes and that many bytes of header and samples) and lists it for
// its class, which must be the class of an object that shows a figure (only such an object's level
// of detail is the class's own). An id given twice for one class is refused.
bool WriteClassSounds(const Options& options, const Scene& scene, const std::string& P, BigFileWriter& writer, ClassSounds& out,
                      std::string& error) {
    for (const Options::ClassSound& s : options.Sounds) {
        const std::string what = "--sound " + s.Class + ":" + std::to_string(s.Id);
        bool shown = false;
        for (const Node& n : scene.Nodes) shown = shown || (n.ObjectClass == s.Class && !n.Shows.empty());
        if (!shown) return error = what + ": no object of class '" + s.Class + "' shows a figure", false;
        for (const auto& e : out[s.Class])
            if (e.first == s.Id) return error = what + ": the class has that sound already", false;
        std::ifstream in(s.File, std::ios::binary);
        if (!in) return error = what + ": cannot read '" + s.File + "'", false;
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        constexpr size_t kRecord = 10;  // rate, data size, two flag bytes
        const uint32_t size = bytes.size() >= kRecord ? (uint32_t(bytes[4]) << 24 | uint32_t(bytes[5]) << 16 |
                                                         uint32_t(bytes[6]) << 8 | uint32_t(bytes[7]))
                                                      : 0u;
        if (bytes.size() < kRecord || size == 0 || size != bytes.size() - kRecord)
            return error = what + ": '" + s.File + "' is no sound block (MakeSound writes one)", false;
        const std::string name = P + "_SND_" + s.Class + "_" + std::to_string(s.Id);
        ByteWriter d;
        d.Bytes(bytes.data(), bytes.size());
        writer.Add(Resource("Sound_Z", name, {}, ByteWriter(), d));
        out[s.Class].push_back({s.Id, name});
    }
    return true;
}

// A level object's records (README.md, "Level objects"): its node text, and the object its node
// carries: a spline through its path, a trigger volume naming its class, or, for any other class, the
// class's own object, an empty sprite set named after the class, whose name makes the game create
// an agent of that class on each node that carries it. Nodes of class "-" carry nothing.
bool WriteLevelObject(const Scene& scene, const Node& n, const std::string& P, NodeOut& o, std::set<std::string>& classObjects,
                      const std::map<std::string, ShownFigure>& figures, const ClassSounds& sounds, BigFileWriter& writer,
                      std::string& error) {
    if (!n.Says.empty()) {
        std::string text;
        for (size_t k = 0; k < n.Says.size(); ++k) text += (k ? ";" : "") + n.Says[k];
        ByteWriter d;
        d.U32(uint32_t(text.size()));
        d.Bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        o.UserDefine = P + "_TEXT_" + n.Name;
        writer.Add(Resource("UserDefine_Z", o.UserDefine, {}, ByteWriter(), d));
    }
    // A placed object is never drawn; only a volume takes part in the collision queries.
    o.Flags = (o.Flags & ~NODE_COLLIDES) | NODE_NO_DISPLAY_GRID | NODE_NO_COLLISION_GRID;
    if (n.Path.size() >= 2) {
        SplineBlock b;
        Vec3 lo = n.Path[0], hi = n.Path[0];
        for (size_t k = 0; k + 1 < n.Path.size(); ++k) {
            const Vec3& a = n.Path[k];
            const Vec3& c = n.Path[k + 1];
            if (n.Hang > 0) {
                // A hanging piece: the handles a third of the way in, lowered so that the curve's
                // middle lies Hang below the chord's.
                const float drop = 4.0f * n.Hang / 3.0f;
                const uint16_t i = uint16_t(b.Points.size());
                b.Points.push_back({a[0], a[1], a[2]});
                b.Points.push_back({c[0], c[1], c[2]});
                b.Points.push_back({a[0] + (c[0] - a[0]) / 3, a[1] + (c[1] - a[1]) / 3 - drop, a[2] + (c[2] - a[2]) / 3});
                b.Points.push_back({c[0] - (c[0] - a[0]) / 3, c[1] - (c[1] - a[1]) / 3 - drop, c[2] - (c[2] - a[2]) / 3});
                b.AddSegment(i, uint16_t(i + 1), uint16_t(i + 2), uint16_t(i + 3));
            } else {
                b.AddLine({a[0], a[1], a[2]}, {c[0], c[1], c[2]});
            }
        }
        for (const Vec3& p : n.Path)
            for (size_t k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
        float centre[3], half[3];
        for (size_t k = 0; k < 3; ++k) centre[k] = 0.5f * (lo[k] + hi[k]), half[k] = std::max(0.01f, 0.5f * (hi[k] - lo[k]));
        const float radius = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
        ByteWriter d;
        b.Write(d);
        o.Object = P + "_SPLINE_" + n.Name;
        o.ObjectFlags = kSplineObjectFlags;
        writer.Add(Resource("Spline_Z", o.Object, {}, ObjectTail(ImageOf(OBJ_SPLINE, kSplineObjectFlags, centre, radius, half)), d));
        std::copy(centre, centre + 3, o.LocalSphere);
        o.LocalSphere[3] = radius;
    } else if (n.Volume[0] > 0) {
        VolumeOut v;
        const float h[3] = {0.5f * n.Volume[0], 0.5f * n.Volume[1], 0.5f * n.Volume[2]};
        // The box is the unit cube about the volume's origin turned and scaled by the matrix: its
        // axes are the full sizes.
        v.Boxes.push_back({n.Volume[0], 0, 0, 0, 0, n.Volume[1], 0, 0, 0, 0, n.Volume[2], 0, 0, 0, 0, 1});
        v.AgentClass = BigFileNameId(n.ObjectClass);
        for (size_t k = 0; k < 12; ++k) {
            v.Values[k] = n.VolumeValues[k];
            if (n.VolumeLinks[k].empty()) continue;
            const Node* named = nullptr;
            for (const Node& other : scene.Nodes) {
                if (other.OwnName == n.VolumeLinks[k])
                    return error = "object '" + n.Name + "': its volume's link " + std::to_string(k) + " names '" + n.VolumeLinks[k] +
                                   "', the name of more than one level object",
                           false;
                if (other.Name == n.VolumeLinks[k]) named = &other;
            }
            if (!named) return error = "object '" + n.Name + "': its volume's link " + std::to_string(k) + " names no node '" + n.VolumeLinks[k] + "'", false;
            v.Nodes[k] = BigFileNameId(named->Flags.Named ? named->Name : P + "_" + named->Name);
        }
        // Its material entries: the named materials' animations (written under the material's name).
        for (const std::string& pic : n.VolumePictures) {
            bool named = false;
            for (const Material& m : scene.Materials) named = named || (m.Name == pic && m.Named);
            if (!named) return error = "object '" + n.Name + "': its volume's picture '" + pic + "' is no named material", false;
            v.MatAnims.push_back(BigFileNameId(pic));
        }
        // The node animations it starts ("volanims").
        if (!VolumeAnimIds(scene, n, P, v.NodeAnims, error)) return false;
        ByteWriter d;
        v.Write(d);
        const float centre[3] = {0, 0, 0};
        const float radius = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
        o.Object = P + "_VOL_" + n.Name;
        o.ObjectFlags = kVolumeObjectFlags;
        writer.Add(Resource("CollisionVol_Z", o.Object, {}, ObjectTail(ImageOf(OBJ_COLLISIONVOL, kVolumeObjectFlags, centre, radius, h)), d));
        o.LocalSphere[3] = radius;
        // Volumes are found through the collision grid.
        o.Flags = (o.Flags | NODE_COLLIDES) & ~NODE_NO_COLLISION_GRID;
    } else if (!n.Shows.empty()) {
        const auto figure = figures.find(n.Shows);
        if (figure == figures.end()) return error = "object '" + n.Name + "' shows '" + n.Shows + "', which is no mesh node", false;
        // The class's text: the first object of the class that gives one (all that do give the same).
        static const std::vector<std::string> kNoText;
        const std::vector<std::string>* classSays = &kNoText;
        for (const Node& other : scene.Nodes)
            if (other.ObjectClass == n.ObjectClass && !other.ClassSays.empty()) {
                classSays = &other.ClassSays;
                break;
            }
        static const std::vector<std::pair<uint32_t, std::string>> kNoSounds;
        const auto classSounds = sounds.find(n.ObjectClass);
        WriteShownLod(n, P, figure->second, *classSays, classSounds != sounds.end() ? classSounds->second : kNoSounds, o,
                      classObjects, writer);
    } else if (!n.Spheres.empty()) {
        // Marker spheres: a level of detail of no level carrying them, with its instance data (a
        // level of detail's lighting lives there), never drawn or collided.
        float lo[3], hi[3];
        for (size_t k = 0; k < 3; ++k) lo[k] = hi[k] = n.Spheres[0].Center[k];
        for (const Node::MarkerSphere& m : n.Spheres)
            for (size_t k = 0; k < 3; ++k) lo[k] = std::min(lo[k], m.Center[k] - m.Radius), hi[k] = std::max(hi[k], m.Center[k] + m.Radius);
        float centre[3], half[3];
        for (size_t k = 0; k < 3; ++k) centre[k] = 0.5f * (lo[k] + hi[k]), half[k] = 0.5f * (hi[k] - lo[k]);
        const float radius = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
        o.Object = P + "_LOD_" + n.Name;
        o.ObjectFlags = kClassObjectFlags;
        WriteLodRecords(writer, o.Object, P + "_LODDATA_" + n.Name, kClassObjectFlags, centre, radius, half, MarkerSpheres(n, 0), "", 0, "");
        std::copy(centre, centre + 3, o.LocalSphere);
        o.LocalSphere[3] = radius;
    } else if (n.ObjectClass != "-") {
        o.Object = n.ObjectClass;
        o.ObjectFlags = kClassObjectFlags;
        o.LocalSphere[3] = 0.5f;
        if (classObjects.insert(n.ObjectClass).second) {
            geom::RotShapeBlock b;
            ByteWriter d;
            b.Write(d);
            writer.Add(Resource("RotShape_Z", n.ObjectClass, {}, ObjectTail(PointImage(OBJ_ROTSHAPE, kClassObjectFlags, 0.5f)), d));
        }
    }
    return true;
}

// A ledge's records (README.md, "Ledges"): a patch surface of one flat patch, the ledge's top from
// the edge over its depth, facing up, on the ledge material (its collision flags are the plain
// ground's), and the edge as its one cling edge, its side bit chosen so that a hanging character
// is on the side away from the top. In the node's frame.
void WriteLedge(const Node& n, const std::string& P, const std::string& materialAnim, NodeOut& o, BigFileWriter& writer) {
    Vec3 a = n.Ledge[0], b = n.Ledge[1];
    const Vec3& over = n.LedgeOver;
    // The patch faces up when its rows run along the edge and its columns over the top with
    // (over x edge).y > 0: the ends are taken in that order.
    auto crossY = [](const Vec3& p, const Vec3& q) { return p[2] * q[0] - p[0] * q[2]; };
    if (crossY(over, {b[0] - a[0], b[1] - a[1], b[2] - a[2]}) < 0) std::swap(a, b);
    const Vec3 u = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    SurfaceWriter::Surface s = SurfaceWriter::Grid(1, 1, 1.0f);
    // Grid's vertex (i, j) of its 4 x 4 lattice lies at thirds along both sides.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            SurfaceWriter::V3& v = s.Vertices[size_t(j * 4 + i)];
            v.x = a[0] + u[0] * float(i) / 3.0f + over[0] * float(j) / 3.0f;
            v.y = a[1] + u[1] * float(i) / 3.0f + over[1] * float(j) / 3.0f;
            v.z = a[2] + u[2] * float(i) / 3.0f + over[2] * float(j) / 3.0f;
        }
    Vec3 lo = {3e38f, 3e38f, 3e38f}, hi = {-3e38f, -3e38f, -3e38f};
    for (const SurfaceWriter::V3& v : s.Vertices) {
        const float p[3] = {v.x, v.y, v.z};
        for (size_t k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    }
    float centre[3], half[3];
    for (size_t k = 0; k < 3; ++k) centre[k] = 0.5f * (lo[k] + hi[k]), half[k] = std::max(0.01f, 0.5f * (hi[k] - lo[k]));
    const float radius = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
    SurfaceWriter::PatchRec& patch = s.Patches[0];
    patch.MaterialAnimId = BigFileNameId(materialAnim);
    std::copy(centre, centre + 3, patch.Sphere);
    patch.Sphere[3] = radius;
    const float box[16] = {1, 0, 0, centre[0], 0, 1, 0, centre[1], 0, 0, 1, centre[2], half[0], half[1], half[2], radius};
    std::copy(box, box + 16, patch.Box);
    // The cling edge: the patch's edge 0, from the first end to the second.
    const float length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    // A ground has no cling edge: its top is all there is.
    if (!n.LedgeGround.empty()) {
        ByteWriter d;
        s.Write(d);
        o.Object = P + "_GROUND_" + n.Name;
        o.ObjectFlags = kLedgeObjectFlags;
        writer.Add(Resource("Surface_Z", o.Object, {}, ObjectTail(ImageOf(OBJ_SURFACE, kLedgeObjectFlags, centre, radius, half)), d));
        std::copy(centre, centre + 3, o.LocalSphere);
        o.LocalSphere[3] = radius;
        o.Flags = (o.Flags | NODE_COLLIDES | NODE_NO_DISPLAY_GRID) & ~NODE_NO_COLLISION_GRID;
        return;
    }
    SurfaceWriter::EdgeColRec cling;
    cling.Sphere[0] = a[0] + 0.5f * u[0], cling.Sphere[1] = a[1] + 0.5f * u[1], cling.Sphere[2] = a[2] + 0.5f * u[2];
    cling.Sphere[3] = 0.5f * length + 0.01f;
    cling.EdgeId = patch.EdgeIds[0];
    // The hit's side (direction x up without the bit) must point away from the top.
    const float sideX = -u[2], sideZ = u[0];
    if (sideX * over[0] + sideZ * over[2] > 0) cling.Flags |= kClingSideUpCross;
    s.ClingEdges.push_back(cling);
    ByteWriter d;
    s.Write(d);
    o.Object = P + "_LEDGE_" + n.Name;
    o.ObjectFlags = kLedgeObjectFlags;
    writer.Add(Resource("Surface_Z", o.Object, {}, ObjectTail(ImageOf(OBJ_SURFACE, kLedgeObjectFlags, centre, radius, half)), d));
    std::copy(centre, centre + 3, o.LocalSphere);
    o.LocalSphere[3] = radius;
    // Collided, never drawn.
    o.Flags = (o.Flags | NODE_COLLIDES | NODE_NO_DISPLAY_GRID) & ~NODE_NO_COLLISION_GRID;
}

}  // namespace

// Two resources of one name would load as one, the second silently dropped (a material named like a
// node loses that node and every text on it): the level is refused with the name and both kinds.
static bool RefuseRepeatedNames(const BigFileWriter& writer, std::string& error) {
    const BigFileResource* first = nullptr;
    const BigFileResource* second = nullptr;
    if (!writer.FindRepeatedName(first, second)) return true;
    error = "two resources would have the name " + second->Name + " (a " + first->ClassName + " and a " +
            second->ClassName + "; names are compared without case): rename one";
    return false;
}

bool WriteLevel(const Options& options, const Scene& scene, BigFileWriter& writer, LevelBuild& build, std::string& error,
                const Rig* rig, const std::vector<FigureRig>* figureRigs) {
    const std::string P = options.Prefix.empty() ? "LEVEL" : options.Prefix;
    build = LevelBuild();
    build.Prefix = P;
    for (const Node& n : scene.Nodes)
        if (n.Kind == NodeKind::Camera && !build.Camera.empty()) {
            error = options.Input + ": more than one camera (the level has one start camera)";
            return false;
        } else if (n.Kind == NodeKind::Camera) {
            build.Camera = P + "_" + n.Name;
        }
    // The particle effects, read first: a fault in their text writes nothing.
    std::vector<Effect> effects;
    if (!options.Effects.empty() && !ReadEffects(options.Effects, effects, error)) return false;

    // Counts the engine's pools bound (LevelCheck.h).
    if (scene.Images.size() > kMaxLevelBitmaps) {
        error = options.Input + ": the scene uses " + std::to_string(scene.Images.size()) + " images; a level holds at most " +
                std::to_string(kMaxLevelBitmaps) + " bitmaps (half the second memory bank's " +
                std::to_string(AramManager_Z::NB_BLOCKS) + " blocks, AramManager_Z::NB_BLOCKS)";
        return false;
    }

    // Bitmaps.
    writer.NewChunk();
    for (const Image& image : scene.Images) {
        const EncodedBitmap e = EncodeImage(image);
        BitmapBlock b;
        b.Width = uint32_t(image.Width), b.Height = uint32_t(image.Height), b.DataSize = e.DataSize;
        b.Format = b.CreationFormat = uint8_t(e.Format);
        b.Transparency = e.Transparency;
        b.Mipmaps = e.Mipmaps;
        b.Pixels = e.Pixels;
        ByteWriter d;
        b.Write(d);
        const std::string name = P + "_BMP_" + image.Name;
        writer.Add(Resource("Bitmap_Z", name, {}, ByteWriter(), d));
        build.BitmapNames.push_back(name);
    }

    // A skinned character's mesh (see MeshData).
    int skinnedMesh = -1;
    if (rig && !rig->Joints.empty())
        for (size_t m = 0; m < scene.Meshes.size(); ++m)
            if (skinnedMesh < 0 && (scene.Meshes[m].Name == rig->MeshName || scene.Meshes.size() == 1)) skinnedMesh = int(m);
    // The skinned figures' meshes (MakeLevel --skinned) are written for the software skinning too.
    std::vector<bool> figureMesh(scene.Meshes.size(), false);
    if (figureRigs)
        for (const FigureRig& f : *figureRigs)
            if (f.Mesh >= 0 && size_t(f.Mesh) < figureMesh.size()) figureMesh[size_t(f.Mesh)] = true;

    // Materials.
    writer.NewChunk();
    for (const Material& mat : scene.Materials) {
        MaterialBlock b;
        // The lit drawing context doubles the texture stage's product: the console stores the
        // material colour at half, so (colour / 2) x light x texel x 2 shows the designer's colour x
        // light x texel, and light up to twice white still brightens. The emitted colour is added
        // before that stage: stored at half too. Alpha is not doubled: kept as given.
        for (int k = 0; k < 3; ++k) b.Diffuse[k] = 0.5f * mat.Color[k], b.Combiner[k] = 0.5f * mat.Emissive[k];
        b.Diffuse[3] = mat.Color[3];
        b.Combiner[3] = 0.0f;
        b.RdrFlags = 0x800000u | (mat.DoubleSided ? 0x20000u : 0u) | (mat.ClampS ? 0x100u : 0u) | (mat.ClampT ? 0x200u : 0u);
        if (mat.Blend) b.RdrFlags |= 0x20u;
        // The creatures read the kind of surface and the ground material from the faces' flags.
        b.CollisionFlags |= (uint32_t(mat.GroundMaterial) << 18) | (uint32_t(mat.SurfaceKind) << 22);
        // The procedural ground manager scatters its decorations on the faces of a kind.
        b.CollisionFlags |= uint32_t(mat.ProceduralKind) << 26;
        // The creatures leave footprints after steps on its faces by their print code.
        b.CollisionFlags |= uint32_t(mat.PrintKind) << 28;
        // Deep water is a liquid face: the characters' ground rays and body spheres pass through it
        // (they refuse flag 0x8) down to the floor below, and their depth probe (which asks for it)
        // measures how deep they are under its surface.
        if (mat.SurfaceKind == kSurfaceDeepWater) b.CollisionFlags |= kCollisionLiquid;
        if (mat.Image >= 0) b.Bitmaps[0] = BigFileNameId(build.BitmapNames[size_t(mat.Image)]);
        ByteWriter d;
        b.Write(d);
        // (The game's own tinted materials keep their names: it finds them by name.)
        const std::string name = IsGameMaterialName(mat.Name) ? mat.Name : P + "_MAT_" + mat.Name;
        writer.Add(Resource("Material_Z", name, {}, ByteWriter(), d));
        build.MaterialNames.push_back(name);
    }

    // The shadow material: a material library holding the animation "SHADOW" of that material, which
    // "LoadMaterialLib" makes the level's shadow material.
    for (size_t i = 0; i < scene.Materials.size(); ++i) {
        if (!scene.Materials[i].Shadow) continue;
        if (!build.ShadowLibrary.empty()) {
            error = options.Input + ": more than one #shadow material";
            return false;
        }
        MaterialAnimBlock anim;
        anim.Material = BigFileNameId(build.MaterialNames[i]);
        ByteWriter a;
        anim.Write(a);
        writer.Add(Resource("MaterialAnim_Z", "SHADOW", {}, ByteWriter(), a));
        std::string lib = options.Library.empty() ? "WORLD\\" + P : options.Library;
        std::replace(lib.begin(), lib.end(), '\\', '>');
        build.ShadowLibrary = "DB:>" + lib + ".VARNOBITMAP";
        ByteWriter l;
        l.U32(1).U32(BigFileNameId("SHADOW"));
        writer.Add(Resource("MaterialObj_Z", build.ShadowLibrary, {}, ByteWriter(), l));
    }

    // The ledges' material: the plain ground's collision flags, and the material animation their
    // patches link.
    std::string ledgeAnim;
    for (const Node& n : scene.Nodes)
        if (!n.Ledge.empty() && n.LedgeGround.empty() && ledgeAnim.empty()) {
            MaterialBlock b;
            ByteWriter d;
            b.Write(d);
            const std::string material = P + "_MAT_LEDGE";
            writer.Add(Resource("Material_Z", material, {}, ByteWriter(), d));
            MaterialAnimBlock anim;
            anim.Material = BigFileNameId(material);
            ByteWriter a;
            anim.Write(a);
            ledgeAnim = P + "_ANIM_LEDGE";
            writer.Add(Resource("MaterialAnim_Z", ledgeAnim, {}, ByteWriter(), a));
        }

    // The grounds' materials: each named material a ground stands on gets a material animation its
    // patch links (the material's own collision flags: its kind of ground, surface and procedural
    // decoration).
    std::map<std::string, std::string> groundAnims;
    for (const Node& n : scene.Nodes) {
        if (n.Ledge.empty() || n.LedgeGround.empty() || groundAnims.count(n.LedgeGround)) continue;
        size_t m = 0;
        while (m < scene.Materials.size() && scene.Materials[m].Name != n.LedgeGround) ++m;
        if (m == scene.Materials.size())
            return error = options.Input + ": ground '" + n.Name + "': no material '" + n.LedgeGround + "'", false;
        MaterialAnimBlock anim;
        anim.Material = BigFileNameId(build.MaterialNames[m]);
        ByteWriter a;
        anim.Write(a);
        const std::string name = P + "_ANIM_GROUND_" + n.LedgeGround;
        writer.Add(Resource("MaterialAnim_Z", name, {}, ByteWriter(), a));
        groundAnims[n.LedgeGround] = name;
    }

    // Materials marked #named: a material animation under the material's own name, so that game
    // code finds it by name (the bloom set-up asks for "BLOOM").
    for (size_t i = 0; i < scene.Materials.size(); ++i) {
        if (!scene.Materials[i].Named) continue;
        MaterialAnimBlock anim;
        anim.Material = BigFileNameId(build.MaterialNames[i]);
        ByteWriter a;
        anim.Write(a);
        writer.Add(Resource("MaterialAnim_Z", scene.Materials[i].Name, {}, ByteWriter(), a));
    }

    // Meshes, split into pieces the records hold.
    writer.NewChunk();
    std::vector<std::vector<Piece>> pieces(scene.Meshes.size());
    std::vector<std::vector<std::array<float, 4>>> spheres(scene.Meshes.size());
    build.MeshNames.resize(scene.Meshes.size());
    build.MeshSources.resize(scene.Meshes.size());
    build.MeshMaterials.resize(scene.Meshes.size());
    for (size_t mi = 0; mi < scene.Meshes.size(); ++mi) {
        const Mesh& mesh = scene.Meshes[mi];
        std::vector<std::pair<int, std::array<uint32_t, 3>>> tris;
        for (const Batch& b : mesh.Batches)
            for (const auto& t : b.Triangles) tris.push_back({b.Material, t});
        // A mesh of lines or points only draws nothing on the console: its nodes stay empty.
        if (tris.empty()) continue;
        if (!Split(mesh, std::move(tris), pieces[mi])) {
            error = options.Input + ": mesh '" + mesh.Name + "' has a triangle larger than a mesh record reaches (" +
                    std::to_string(int(2 * kMaxPackedReach)) + " m): cut it in the editor";
            return false;
        }
        for (size_t pi = 0; pi < pieces[mi].size(); ++pi) {
            const Piece& p = pieces[mi][pi];
            // The piece's materials in the order of their batches: the material words index them.
            std::vector<int> slots(scene.Materials.size(), -1);
            std::vector<std::string> links;
            for (const Batch& b : p.Batches) {
                if (b.Material < 0 || size_t(b.Material) >= scene.Materials.size()) {
                    error = options.Input + ": mesh '" + mesh.Name + "' names a missing material";
                    return false;
                }
                if (slots[size_t(b.Material)] < 0) {
                    slots[size_t(b.Material)] = int(links.size());
                    links.push_back(build.MaterialNames[size_t(b.Material)]);
                }
            }
            if (links.size() > kMaxMeshMaterials) {
                error = options.Input + ": mesh '" + mesh.Name + "' uses " + std::to_string(links.size()) +
                        " materials; a mesh's faces name at most " + std::to_string(kMaxMeshMaterials);
                return false;
            }
            // Mesh_Z reads its material ids through its own link table: the materials are its links.
            std::vector<uint32_t> ids;
            for (const std::string& l : links) ids.push_back(BigFileNameId(l));
            float sphere[4], half[3];
            const bool skinned = int(mi) == skinnedMesh || figureMesh[mi];
            bool aimed = false;
            for (const Batch& b : p.Batches) aimed = aimed || scene.Materials[size_t(b.Material)].Aimed;
            const ByteWriter d = MeshData(p, slots, ids, links, sphere, half, skinned, aimed);
            const std::string name = P + "_MESH_" + mesh.Name + (pieces[mi].size() > 1 ? "_" + std::to_string(pi) : "");
            writer.Add(Resource("Mesh_Z", name, links, ObjectTail(ImageOf(OBJ_MESH, kMeshObjectFlags | (skinned ? OBJ_FLAG_MATERIAL_NAMES : 0u), sphere, sphere[3], half)), d));
            build.MeshNames[mi].push_back(name);
            build.MeshSources[mi].push_back(p.Source);
            build.MeshMaterials[mi].push_back(links);
            spheres[mi].push_back({sphere[0] + p.Offset[0], sphere[1] + p.Offset[1], sphere[2] + p.Offset[2], sphere[3]});
        }
    }

    // Nodes: the level's root, the scene's nodes, the pieces of split meshes, the camera's target.
    std::vector<NodeOut> nodes;
    NodeOut root;
    root.Name = options.Character.empty() ? P + "_ROOT" : options.Character;
    root.Flags = NODE_COLLIDES | NODE_MOVED;
    nodes.push_back(root);
    build.RootNode = root.Name;
    std::vector<int> outOf(scene.Nodes.size(), -1);
    auto add = [&nodes](NodeOut n, int parent) {
        n.Parent = parent;
        nodes.push_back(n);
        const int at = int(nodes.size() - 1);
        nodes[size_t(parent)].Sons.push_back(at);
        return at;
    };

    // A skinned character's skeleton, skin and clips, over the skinned mesh's record: the nodes that
    // carry the skin come later.
    if (rig && !rig->Joints.empty()) {
        std::string meshName;
        std::vector<uint32_t> sources;
        std::vector<std::string> materials;
        std::array<float, 4> sphere = {0, 0, 0, 1};
        for (size_t m = 0; m < scene.Meshes.size(); ++m)
            if ((scene.Meshes[m].Name == rig->MeshName || scene.Meshes.size() == 1) && m < build.MeshNames.size()) {
                if (build.MeshNames[m].size() != 1)
                    return error = options.Input + ": the skinned mesh \"" + rig->MeshName + "\" is too big for one mesh record", false;
                if (scene.Meshes[m].Vertices.size() != rig->Weights.size())
                    return error = options.Input + ": the skinned mesh \"" + rig->MeshName +
                                   "\" must be one primitive of one material (its vertices and weights differ in number)", false;
                meshName = build.MeshNames[m][0];
                sources = build.MeshSources[m][0];
                materials = build.MeshMaterials[m][0];
                // The skin's sphere is the one its node's mover stands on the floor: about the mesh's
                // centre, reaching down to its lowest point (a sphere around the whole figure, tail
                // and all, would hold it above the floor).
                sphere = spheres[m][0];
                float lowest = sphere[1];
                for (const Vertex& v : scene.Meshes[m].Vertices) lowest = std::min(lowest, v.Position[1]);
                if (sphere[1] - lowest > 1e-3f) sphere[3] = sphere[1] - lowest;
            }
        if (meshName.empty()) return error = options.Input + ": the skinned mesh \"" + rig->MeshName + "\" was not written", false;
        if (!WriteRig(*rig, P, meshName, sources, materials, sphere, writer, build.RigNames, error)) return false;
        // With body spheres the node shows the level of detail that carries them over the skin.
        build.Skin = rig->Spheres.empty() ? P + "_SKIN" : P + "_LOD";
    }

    // The skinned figures level objects show: each one's skeleton, skin and clips (prefix
    // PREFIX_FIGURE) over its mesh's record.
    std::map<std::string, ShownFigure> skinnedFigures;
    if (figureRigs)
        for (const FigureRig& f : *figureRigs) {
            const size_t m = size_t(f.Mesh);
            if (f.Mesh < 0 || m >= build.MeshNames.size() || f.FigureRigData.Joints.empty())
                return error = options.Input + ": the skinned figure '" + f.Figure + "' has no skinned mesh", false;
            if (build.MeshNames[m].size() != 1)
                return error = options.Input + ": the skinned figure '" + f.Figure + "' is too big for one mesh record", false;
            if (scene.Meshes[m].Vertices.size() != f.FigureRigData.Weights.size())
                return error = options.Input + ": the skinned figure '" + f.Figure +
                               "' must be one primitive of one material (its vertices and weights differ in number)", false;
            std::array<float, 4> sphere = spheres[m][0];
            float lowest = sphere[1];
            for (const Vertex& v : scene.Meshes[m].Vertices) lowest = std::min(lowest, v.Position[1]);
            if (sphere[1] - lowest > 1e-3f) sphere[3] = sphere[1] - lowest;
            bool showing = false;
            for (const Node& n : scene.Nodes) showing = showing || (n.Shows == f.Figure && !n.ObjectClass.empty());
            if (!showing) return error = options.Input + ": the skinned figure '" + f.Figure + "' is shown by no object ('shows')", false;
            const std::string fp = P + "_" + f.Figure;
            if (!WriteRig(f.FigureRigData, fp, build.MeshNames[m][0], build.MeshSources[m][0], build.MeshMaterials[m][0], sphere,
                          writer, build.RigNames, error, f.Skeleton))
                return error = options.Input + ": skinned figure '" + f.Figure + "': " + error, false;
            ShownFigure shown;
            shown.Mesh = fp + "_SKIN";
            shown.Sphere = spheres[m][0];
            shown.Skeleton = f.Skeleton.empty() ? fp + "_SKEL" : f.Skeleton;
            for (const RigClip& c : f.FigureRigData.Clips)
                shown.AnimDict.push_back({uint32_t(c.Number), BigFileNameId(fp + "_ANIM_" + std::to_string(c.Number))});
            for (const RigBox& rb : f.FigureRigData.Boxes) {
                Vec3 at;
                if (!RigBoxCentre(f.FigureRigData, rb, at))
                    return error = options.Input + ": skinned figure '" + f.Figure + "': a box on no joint '" + rb.Bone + "'", false;
                LodBoxOut b{{at[0], at[1], at[2]}, {0.5f * rb.Size[0], 0.5f * rb.Size[1], 0.5f * rb.Size[2]}, kRigBoxFlag, rb.Bone};
                shown.Boxes.push_back(b);
            }
            skinnedFigures[f.Figure] = shown;
        }

    // Figures level objects show: each a mesh node of one record at its origin, kept in the library
    // only. Every object of a class shows the same figure, with the same spheres.
    std::map<std::string, ShownFigure> figures;
    std::map<std::string, const Node*> classShowing;
    for (const Node& n : scene.Nodes) {
        if (n.ObjectClass.empty() || n.ObjectClass == "-") continue;
        const auto first = classShowing.find(n.ObjectClass);
        if (first == classShowing.end()) {
            classShowing[n.ObjectClass] = &n;
            continue;
        }
        const Node& f = *first->second;
        if (f.Shows != n.Shows)
            return error = options.Input + ": objects '" + f.Name + "' and '" + n.Name + "' of class '" + n.ObjectClass + "' show " +
                           (f.Shows.empty() ? std::string("no figure") : "'" + f.Shows + "'") + " and " +
                           (n.Shows.empty() ? std::string("no figure") : "'" + n.Shows + "'") +
                           ": the objects of a class show one figure (its level of detail is shared)", false;
        bool same = n.Spheres.empty() || n.Spheres.size() == f.Spheres.size();
        for (size_t k = 0; same && k < n.Spheres.size(); ++k)
            same = n.Spheres[k].Name == f.Spheres[k].Name && n.Spheres[k].Center == f.Spheres[k].Center && n.Spheres[k].Radius == f.Spheres[k].Radius;
        if (!f.Shows.empty() && !same)
            return error = options.Input + ": object '" + n.Name + "' of class '" + n.ObjectClass +
                           "' gives other spheres than object '" + f.Name + "' (the class's level of detail holds the first one's)", false;
    }
    // The objects of a class that give a class text give the same one.
    std::map<std::string, const Node*> classText;
    for (const Node& n : scene.Nodes) {
        if (n.ClassSays.empty()) continue;
        const Node*& text = classText[n.ObjectClass];
        if (!text) text = &n;
        if (text->ClassSays != n.ClassSays)
            return error = options.Input + ": objects '" + text->Name + "' and '" + n.Name + "' of class '" + n.ObjectClass +
                           "' give other class texts ('classsays'): a class has one text", false;
    }
    std::vector<bool> libraryOnly(scene.Nodes.size(), false);
    for (const auto& [cls, first] : classShowing) {
        if (first->Shows.empty() || figures.count(first->Shows)) continue;
        size_t m = 0;
        while (m < scene.Nodes.size() && !(scene.Nodes[m].Kind == NodeKind::Mesh && scene.Nodes[m].Name == first->Shows)) ++m;
        if (m == scene.Nodes.size())
            return error = options.Input + ": object '" + first->Name + "' shows '" + first->Shows + "', which is no mesh node", false;
        const size_t mesh = size_t(scene.Nodes[m].Mesh);
        if (build.MeshNames[mesh].size() != 1 || pieces[mesh][0].Offset != Vec3{0, 0, 0})
            return error = options.Input + ": figure '" + first->Shows + "' is too big for one mesh record (" +
                           std::to_string(int(2 * kMaxPackedReach)) + " m)", false;
        const auto skinned = skinnedFigures.find(first->Shows);
        figures[first->Shows] = skinned != skinnedFigures.end() ? skinned->second : ShownFigure{build.MeshNames[mesh][0], spheres[mesh][0], "", {}, {}};
        libraryOnly[m] = true;
    }

    // Objects other than meshes, the path graph first (README.md "Path graph"), which the world lists.
    writer.NewChunk();
    ClassSounds classSounds;
    if (!WriteClassSounds(options, scene, P, writer, classSounds, error)) return false;
    const bool hasGraph = !scene.Graph.Vertices.empty() && options.Character.empty();
    if (hasGraph) WriteLevelGraph(scene.Graph, P + "_GRAPH", writer);
    // The node animations (LevelAnims.h), which the world lists.
    std::vector<std::string> nodeAnims;
    if (!WriteNodeAnims(scene, P, writer, nodeAnims, error)) return error = options.Input + ": " + error, false;
    std::set<std::string> classObjects;
    for (size_t i = 0; i < scene.Nodes.size(); ++i) {
        const Node& n = scene.Nodes[i];
        NodeOut o;
        o.Name = n.Flags.Named ? n.Name : P + "_" + n.Name;
        o.OwnName = n.OwnName;
        o.SceneNode = int(i);
        o.T = n.Translation, o.R = n.Rotation, o.S = n.Scale;
        // A character's figure is drawn, never collided: the creature collides through its own
        // spheres, and the camera must not stop at its body.
        NodeFlags flags = n.Flags;
        if (!options.Character.empty()) flags.NoCollision = true, flags.CollisionOnly = false;
        o.Flags = NodeFlagsOf(flags);
        o.Kind = n.Kind;
        const int parent = n.Parent < 0 ? 0 : outOf[size_t(n.Parent)];
        if (libraryOnly[i]) {
            // A shown figure's node: its mesh is drawn by the objects' level of detail only.
            o.Kind = NodeKind::Empty;
            o.Flags = (o.Flags & ~NODE_COLLIDES) | NODE_NO_DISPLAY_GRID | NODE_NO_COLLISION_GRID;
            outOf[i] = add(o, n.Parent < 0 ? 0 : outOf[size_t(n.Parent)]);
            continue;
        }
        switch (n.Kind) {
            case NodeKind::Mesh: {
                const std::vector<Piece>& ps = pieces[size_t(n.Mesh)];
                o.ObjectFlags = kMeshObjectFlags;
                if (ps.size() == 1 && ps[0].Offset == Vec3{0, 0, 0}) {
                    o.Object = build.MeshNames[size_t(n.Mesh)][0];
                    std::copy(spheres[size_t(n.Mesh)][0].begin(), spheres[size_t(n.Mesh)][0].end(), o.LocalSphere);
                }
                break;
            }
            case NodeKind::Omni: {
                OmniBlock b;
                std::copy(n.Color.begin(), n.Color.end(), b.Color);
                b.Intensity = n.Intensity;
                for (size_t k = 0; k < 3; ++k) b.LitColor[k] = std::min(n.Color[k], 1.0f) * n.Intensity;
                b.Cone = n.Cone;
                b.Start = n.Start, b.End = n.End;
                ByteWriter d;
                b.Write(d);
                o.Object = P + "_OMNI_" + n.Name;
                writer.Add(Resource("Omni_Z", o.Object, {},
                                    ObjectTail(PointImage(OBJ_OMNI, kOmniObjectFlags | (n.Cone > 0 ? kOmniSpot : 0u), n.End)), d));
                o.LocalSphere[3] = n.End;
                o.ObjectFlags = kOmniObjectFlags;
                build.Omnis.push_back(o.Name);
                break;
            }
            case NodeKind::Light: {
                LightBlock b;
                // The engine's light direction points from the lit surface towards the light (the
                // renderer puts the light 1,000 units along it); the node's +z is the way the
                // scene's light shines. The light's own rotation (for a scene's light a half turn
                // about y) makes its direction the node's -z.
                std::copy(n.Aim.begin(), n.Aim.end(), b.Rotation);
                const Vec3f toLight = Quat(n.Aim[3], n.Aim[0], n.Aim[1], n.Aim[2]) * VEC3F_FRONT;
                b.Direction[0] = toLight.x, b.Direction[1] = toLight.y, b.Direction[2] = toLight.z;
                std::copy(n.Color.begin(), n.Color.end(), b.Color);
                b.Intensity = n.Intensity;
                std::copy(n.Ambient.begin(), n.Ambient.end(), b.Ambient);
                ByteWriter d;
                b.Write(d);
                o.Object = P + "_LIGHT_" + n.Name;
                // The light data its node clones: what the node's sons are lit by.
                LightDataBlock ld;
                std::copy(n.Color.begin(), n.Color.end(), ld.Color);
                std::copy(n.Ambient.begin(), n.Ambient.end(), ld.Ambient);
                const std::string dataName = o.Object + "_DATA";
                writer.Add(InstanceTemplate("LightData_Z", dataName, ld));
                writer.Add(Resource("Light_Z", o.Object, {},
                                    ObjectTail(PointImage(OBJ_LIGHT, kLightObjectFlags, 1.0f), BigFileNameId(dataName)), d));
                o.ObjectFlags = kLightObjectFlags;
                build.Lights.push_back(o.Name);
                break;
            }
            case NodeKind::Fog: {
                FogBlock b;
                std::copy(n.Color.begin(), n.Color.end(), b.Color);
                std::copy(n.FogScale.begin(), n.FogScale.end(), b.Scale);
                b.Mode = 1;
                ByteWriter d;
                b.Write(d);
                o.Object = P + "_FOG_" + n.Name;
                const float r = std::sqrt(n.FogScale[0] * n.FogScale[0] + n.FogScale[1] * n.FogScale[1] + n.FogScale[2] * n.FogScale[2]);
                // The fog data its node clones: what fogs the node's sons.
                FogDataBlock fd;
                std::copy(n.Color.begin(), n.Color.end(), fd.Color);
                fd.Mode = 1;
                const std::string dataName = o.Object + "_DATA";
                writer.Add(InstanceTemplate("HFogData_Z", dataName, fd));
                writer.Add(Resource("HFog_Z", o.Object, {}, ObjectTail(PointImage(OBJ_HFOG, kFogObjectFlags, r), BigFileNameId(dataName)), d));
                o.ObjectFlags = kFogObjectFlags;
                build.Fogs.push_back(o.Name);
                break;
            }
            case NodeKind::Camera: {
                if (!(n.Fov > 0.0f && n.Fov < 2.0943951f)) {
                    error = options.Input + ": camera '" + n.Name + "': a horizontal field of view of " +
                            std::to_string(n.Fov * 57.29578f) + " degrees; the engine's lies between 0 and 120";
                    return false;
                }
                const std::string target = o.Name + "_TARGET";
                o.Object = P + "_CAM_" + n.Name;
                ResourceRecord cam = CameraRecord(o.Object, n.Fov, n.Roll, BigFileNameId(target));
                o.ObjectFlags = kCameraObjectFlags;
                writer.Add(Resource("Camera_Z", o.Object, {}, ObjectTail(PointImage(OBJ_CAMERA, kCameraObjectFlags, 1.0f)), cam.Data()));
                break;
            }
            case NodeKind::Empty:
                if (!n.Ledge.empty()) WriteLedge(n, P, n.LedgeGround.empty() ? ledgeAnim : groundAnims[n.LedgeGround], o, writer);
                if (!n.ObjectClass.empty() && !WriteLevelObject(scene, n, P, o, classObjects, figures, classSounds, writer, error)) {
                    error = options.Input + ": " + error;
                    return false;
                }
                break;
        }
        outOf[i] = add(o, parent);
        if (n.Kind == NodeKind::Mesh && o.Object.empty()) {
            const std::vector<Piece>& ps = pieces[size_t(n.Mesh)];
            for (size_t pi = 0; pi < ps.size(); ++pi) {
                NodeOut piece;
                piece.Name = o.Name + "_PIECE" + std::to_string(pi);
                piece.T = ps[pi].Offset;
                piece.Flags = o.Flags;
                piece.Kind = NodeKind::Mesh;
                piece.Object = build.MeshNames[size_t(n.Mesh)][pi];
                piece.ObjectFlags = kMeshObjectFlags;
                const auto& s = spheres[size_t(n.Mesh)][pi];
                piece.LocalSphere[0] = s[0] - ps[pi].Offset[0], piece.LocalSphere[1] = s[1] - ps[pi].Offset[1];
                piece.LocalSphere[2] = s[2] - ps[pi].Offset[2], piece.LocalSphere[3] = s[3];
                add(piece, outOf[i]);
            }
        }
        if (n.Kind == NodeKind::Camera) {
            // The camera looks at its target node: a brother put ahead along the camera's +z.
            NodeOut t;
            t.Name = o.Name + "_TARGET";
            t.Flags = NODE_MOVED | NODE_NO_COLLISION_GRID | NODE_NO_DISPLAY_GRID;
            Mat4x4 local = LocalMatrix(n.Rotation, n.Scale, n.Translation);
            for (size_t k = 0; k < 3; ++k) t.T[k] = local.m[3][k] + kCameraTargetDistance * local.m[2][k] / n.Scale;
            add(t, parent);
        }
    }

    // A character is one object on one node: the game clones the library's node alone, without its
    // sons. The named node takes the object of the scene's one mesh node (written at the origin:
    // MakeScene's "figure"); the mesh node stays below it in the library, unused.
    if (!options.Character.empty()) {
        int mesh = -1, meshes = 0;
        for (size_t i = 1; i < nodes.size(); ++i)
            if (nodes[i].Kind == NodeKind::Mesh) {
                ++meshes;
                if (mesh < 0 && !nodes[i].Object.empty()) mesh = int(i);
            }
        if (meshes != 1 || mesh < 0) {
            error = options.Input + ": a character is one mesh on one node (the scene has " + std::to_string(meshes) +
                    " mesh nodes; MakeScene's 'figure' makes one)";
            return false;
        }
        NodeOut& r = nodes[0];
        r.Object = build.Skin.empty() ? nodes[size_t(mesh)].Object : build.Skin;  // a skinned one draws its skin
        r.ObjectFlags = nodes[size_t(mesh)].ObjectFlags;
        r.Kind = NodeKind::Mesh;
        r.Flags = nodes[size_t(mesh)].Flags;
        // A skinned character's node is animated: the agent that takes it gets an animation player.
        if (!build.Skin.empty()) r.Flags |= kNodeAnimatedFlag;
        std::copy(nodes[size_t(mesh)].LocalSphere, nodes[size_t(mesh)].LocalSphere + 4, r.LocalSphere);
    }

    // Every node takes a matrix of the engine's pool: the scene's nodes and those the tool adds (the
    // level's root, mesh pieces, lights' and the camera's sons).
    if (nodes.size() > kMaxLevelNodes) {
        error = options.Input + ": " + TooManyNodes(nodes.size()) + "; the level's own nodes (its root, mesh pieces, " +
                "spot lights' and the camera's sons) count too";
        return false;
    }

    // World transforms, parents first (nodes are added after their parents).
    for (size_t i = 0; i < nodes.size(); ++i) {
        NodeOut& n = nodes[i];
        const Mat4x4 local = LocalMatrix(n.R, n.S, n.T);
        const Quat q(n.R[3], n.R[0], n.R[1], n.R[2]);
        if (n.Parent < 0) {
            n.World = local;
            n.WorldRot = q;
            n.WorldScale = n.S;
        } else {
            const NodeOut& p = nodes[size_t(n.Parent)];
            ConcatMat4x4(p.World, local, n.World);
            n.WorldRot = p.WorldRot * q;
            n.WorldScale = n.S * p.WorldScale;
        }
    }

    // World bounding spheres, then the world block: both grids over the nodes with an object, and
    // each node's place in them, which its record carries.
    std::vector<std::array<float, 4>> worldSpheres(nodes.size(), {0, 0, 0, -1});
    LevelWorldDesc desc;
    desc.Root = root.Name;
    // The classes whose objects show a figure: each has a library node too (below).
    std::vector<std::string> shownClasses;
    if (options.Character.empty())
        for (const auto& [cls, first] : classShowing)
            if (!first->Shows.empty()) shownClasses.push_back(cls);
    if ((!effects.empty() || !shownClasses.empty()) && options.Character.empty())
        desc.GameObjLib = "DB:>GAMEOBJ>" + P + "_EFFECTS.VGAMEOBJ";
    if (hasGraph) desc.Graphs.push_back(P + "_GRAPH");
    desc.Animations = nodeAnims;
    std::vector<int> filed(nodes.size(), -1);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const NodeOut& n = nodes[i];
        if (n.LocalSphere[3] >= 0) {
            const float* s = n.LocalSphere;
            for (int k = 0; k < 3; ++k)
                worldSpheres[i][size_t(k)] = s[0] * n.World.m[0][k] + s[1] * n.World.m[1][k] + s[2] * n.World.m[2][k] + n.World.m[3][k];
            worldSpheres[i][3] = s[3] * n.WorldScale;
        }
        if (n.Object.empty()) continue;
        LevelWorldNode wn;
        wn.Name = n.Name;
        wn.X = worldSpheres[i][0], wn.Y = worldSpheres[i][1], wn.Z = worldSpheres[i][2];
        wn.Radius = std::max(0.0f, worldSpheres[i][3]);
        wn.InDisplayGrid = !(n.Flags & NODE_NO_DISPLAY_GRID) && !(n.ObjectFlags & OBJ_FLAG_NO_DISPLAY_GRID);
        wn.InCollisionGrid = !(n.Flags & NODE_NO_COLLISION_GRID) && !(n.ObjectFlags & OBJ_FLAG_NO_COLLISION_GRID);
        filed[i] = int(desc.Nodes.size());
        desc.Nodes.push_back(wn);
    }
    LevelWorldResult world;
    if (!BuildLevelWorld(desc, world, error)) {
        error = options.Input + ": the level's world: " + error;
        return false;
    }
    build.World = P + "_WORLD";

    // Node records.
    writer.NewChunk();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const NodeOut& n = nodes[i];
        NodeBlock b;
        auto id = [&nodes](int at) { return at < 0 ? 0u : BigFileNameId(nodes[size_t(at)].Name); };
        b.Parent = id(n.Parent);
        b.HeadSon = n.Sons.empty() ? 0u : id(n.Sons[0]);
        if (n.Parent >= 0) {
            const std::vector<int>& bros = nodes[size_t(n.Parent)].Sons;
            const auto at = std::find(bros.begin(), bros.end(), int(i)) - bros.begin();
            b.PrevBrother = at > 0 ? id(bros[size_t(at - 1)]) : 0u;
            b.NextBrother = size_t(at + 1) < bros.size() ? id(bros[size_t(at + 1)]) : 0u;
        }
        b.Object = n.Object.empty() ? 0u : BigFileNameId(n.Object);
        b.UserDefine = n.UserDefine.empty() ? 0u : BigFileNameId(n.UserDefine);
        // Its link ("nodelink"): a guard's watched volume.
        if (n.SceneNode >= 0 && !NodeLinkId(scene, scene.Nodes[size_t(n.SceneNode)], P, b.LinkA, error))
            return error = options.Input + ": " + error, false;
        Mat4x4 inv;
        Inverse2(n.World, inv);
        Mat4x4 rot;
        n.WorldRot.GetMatrix(rot);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) b.World[r * 4 + c] = n.World.m[r][c], b.InvWorld[r * 4 + c] = inv.m[r][c];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) b.RotRows[r][c] = rot.m[r][c], b.InvRotRows[r][c] = rot.m[c][r];
        for (int k = 0; k < 5; ++k) b.Spare[k] = 0;
        b.SpareWorldId = 0, b.SpareMatrixId = 0;
        b.RotInWorld[0] = n.WorldRot.x, b.RotInWorld[1] = n.WorldRot.y, b.RotInWorld[2] = n.WorldRot.z, b.RotInWorld[3] = n.WorldRot.w;
        std::copy(n.T.begin(), n.T.end(), b.Translation);
        std::copy(n.R.begin(), n.R.end(), b.Rotation);
        b.Flags = n.Flags;
        b.Scale = n.S, b.WorldScale = n.WorldScale, b.InvWorldScale = 1.0f / n.WorldScale;
        if (worldSpheres[i][3] >= 0) std::copy(worldSpheres[i].begin(), worldSpheres[i].end(), b.Sphere);
        if (filed[i] >= 0) {
            const LevelNodeFiling& f = world.Filing[size_t(filed[i])];
            b.DisplayEntry = f.Display.Entry;
            b.CollisionEntry = f.Collision.Entry;
            std::copy(f.Display.Rect, f.Display.Rect + 4, b.DisplayRect);
            std::copy(f.Collision.Rect, f.Collision.Rect + 4, b.CollisionRect);
        }
        ByteWriter d;
        b.Write(d);
        BigFileResource record = Resource("Node_Z", n.Name, {}, ByteWriter(), d);
        record.OwnName = n.OwnName;
        writer.Add(record);
        LevelBuild::BuiltNode out;
        out.Name = n.Name;
        out.OwnName = n.OwnName;
        out.Parent = n.Parent;
        out.SceneNode = n.SceneNode;
        out.Object = n.Object;
        out.Kind = n.Kind;
        out.Flags = n.Flags;
        std::copy(b.World, b.World + 16, out.World);
        std::copy(b.Sphere, b.Sphere + 4, out.Sphere);
        build.Nodes.push_back(out);
    }

    // The particle effects: their records and nodes in a chunk of their own, listed by the
    // character's library or by the level's, which the world names (the engine adds a loaded
    // world's library to the ones searched by name).
    std::vector<std::string> listed;
    if (!effects.empty()) {
        writer.NewChunk();
        build.EffectNodes = WriteEffects(P, effects, writer);
        listed = build.EffectNodes;
        // The library's objects: a node of the object's name showing a scene node's mesh.
        for (const Effect& e : effects) {
            if (e.Shows.empty()) continue;
            // A library node named as a class object of the level would share its resource name:
            // the game's look-up by name would then take the one for the other (and crash on it).
            if (classObjects.count(e.Name))
                return error = options.Effects + ":" + std::to_string(e.Line) + ": object " + e.Name +
                               ": the level's objects of class " + e.Name + " already carry an object of that name",
                       false;
            const NodeOut* shown = nullptr;
            for (const NodeOut& n : nodes)
                if (n.SceneNode >= 0 && scene.Nodes[size_t(n.SceneNode)].Name == e.Shows) shown = &n;
            if (!shown || shown->Kind != NodeKind::Mesh || shown->Object.empty())
                return error = options.Effects + ":" + std::to_string(e.Line) + ": object " + e.Name + ": no scene node '" + e.Shows +
                               "' with a mesh of one piece",
                       false;
            // The node shows a level of detail whose one level is the mesh, with an instance data of
            // its own: the game makes agents only for such objects (not for a bare mesh), and the
            // instance data carries the copy's alpha and lighting. No level data: the mesh is drawn,
            // never collided.
            const float* sphere = shown->LocalSphere;
            const float radius = std::max(sphere[3], 0.01f);
            const float half[3] = {radius, radius, radius};
            std::vector<LodSphereOut> spheres;
            for (const Effect::Sphere& b : e.Spheres) spheres.push_back({{0, b.Height, 0}, b.Radius, b.Collide ? kShownSphereFlag : 0u, b.Name});
            const std::string lodName = P + "_LOD_" + e.Name;
            WriteLodRecords(writer, lodName, P + "_LODDATA_" + e.Name, kLibraryLodObjectFlags, sphere, radius, half, spheres, shown->Object, 0, "");
            writer.Add(Resource("Node_Z", e.Name, {}, ByteWriter(), LibraryNodeData(BigFileNameId(lodName), shown->LocalSphere)));
            listed.push_back(e.Name);
        }
    }
    // Each class whose objects show a figure: a library node named after the class (its own name;
    // its resource is PREFIX_LIB_<class>, the class's level of detail having the class's name)
    // carrying the class's level of detail, so that game code makes more objects of the class by
    // name: a group zone's creatures copy their template's object, the class's level of detail.
    if (!shownClasses.empty()) {
        writer.NewChunk();
        for (const std::string& cls : shownClasses) {
            const NodeOut* shown = nullptr;
            for (const NodeOut& n : nodes)
                if (n.Object == cls) shown = &n;
            if (!shown) continue;
            BigFileResource node = Resource("Node_Z", P + "_LIB_" + cls, {}, ByteWriter(), LibraryNodeData(BigFileNameId(cls), shown->LocalSphere));
            node.OwnName = cls;
            writer.Add(node);
            listed.push_back(P + "_LIB_" + cls);
        }
    }
    if (!options.Character.empty()) {
        // A character: the library listing its root (and its effects), last, once its nodes are loaded.
        writer.NewChunk();
        build.ObjectLibrary = "DB:>GAMEOBJ>" + options.Character + ".VGAMEOBJ";
        listed.insert(listed.begin(), build.RootNode);
        ByteWriter lib;
        lib.U32(uint32_t(listed.size()));
        for (const std::string& name : listed) lib.U32(BigFileNameId(name));
        writer.Add(Resource("GameObj_Z", build.ObjectLibrary, {}, ByteWriter(), lib));
        build.World.clear();
        return RefuseRepeatedNames(writer, error);
    }
    if (!listed.empty()) {
        build.ObjectLibrary = desc.GameObjLib;
        ByteWriter lib;
        lib.U32(uint32_t(listed.size()));
        for (const std::string& name : listed) lib.U32(BigFileNameId(name));
        writer.Add(Resource("GameObj_Z", build.ObjectLibrary, {}, ByteWriter(), lib));
    }
    // The world, last: its links name the nodes, which are loaded by then.
    writer.NewChunk();
    ByteWriter w;
    w.Bytes(world.Data.data(), world.Data.size());
    writer.Add(Resource("World_Z", build.World, {}, ByteWriter(), w));
    return RefuseRepeatedNames(writer, error);
}

bool MakeLevel(const Options& given, std::string& error) {
    Options options = given;
    if (options.Output.empty()) {
        error = "no output file (-o FILE)";
        return false;
    }
    if (options.Prefix.empty()) {
        std::string stem = std::filesystem::path(options.Output).stem().string();
        const size_t dot = stem.find('.');
        if (dot != std::string::npos) stem.resize(dot);
        for (char& c : stem) c = char(std::toupper(static_cast<unsigned char>(c)));
        options.Prefix = stem;
    }
    // A path the file cannot go to is said before the scene is read (and again when writing).
    if (!ToolOutputCheck(options.Output, error)) return false;
    Scene scene;
    if (!ImportLevel(options, scene, error)) return false;
    // What the records cannot keep is said, and the level is still written.
    for (const std::string& w : scene.Warnings) std::fprintf(stderr, "MakeLevel: warning: %s\n", w.c_str());
    // A skinned character: its skeleton, weights and clips, with the message keys of the side file.
    Rig rig;
    if (!ImportCharacterRig(options.Input, rig, error)) return false;
    // The skinned figures the level's objects show, merged into the scene.
    std::vector<FigureRig> figureRigs;
    if (!ImportSkinnedFigures(options, scene, figureRigs, error)) return false;
    BigFileWriter writer;
    LevelBuild build;
    if (!WriteLevel(options, scene, writer, build, error, &rig, &figureRigs)) return false;
    if (!rig.Joints.empty()) {
        std::printf("%s: %zu joints, %zu clips; %zu of %zu vertices had their weights reduced or renormalised\n",
                    options.Output.c_str(), rig.Joints.size(), rig.Clips.size(), rig.ChangedVertices, rig.Weights.size());
    }
    const std::vector<uint8_t> bytes = writer.Build();
    if (!ToolWriteFile(options.Output, bytes, error)) return false;
    if (options.Verbose)
        std::printf("%s: %zu bitmaps, %zu materials, %zu meshes, %zu nodes, %zu bytes\n", options.Output.c_str(),
                    build.BitmapNames.size(), build.MaterialNames.size(), scene.Meshes.size(), build.Nodes.size(), bytes.size());
    return true;
}

}  // namespace level
