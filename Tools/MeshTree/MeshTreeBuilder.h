// The collision tree builder shared by the level tool and the tests: a mesh's collision
// triangles (corners into packed vertices of 1/1024 units, a material each) into the resource
// layout the engine's AABBCol_Z reads. Median split of the faces' centroids along the longest
// axis, the root first, 1-based child numbers, each leaf's faces contiguous, depth at most 31.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace MeshTree {

struct Vertex {
    int16_t x, y, z;  // units of 1/1024
};
struct Face {
    uint16_t corner[3];
    uint16_t material;
};

struct Node {
    float min[3], max[3];
    uint16_t first = 0, second = 0;  // 1-based child numbers, 0 in a leaf
    uint16_t firstFace = 0, faceNb = 0;
};

struct Tree {
    std::vector<Face> faces;  // reordered: grouped by leaf
    std::vector<Node> nodes;  // root first

    // The resource bytes (big-endian).
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        auto u16 = [&](uint16_t v) { out.push_back(uint8_t(v >> 8)); out.push_back(uint8_t(v)); };
        auto u32 = [&](uint32_t v) { u16(uint16_t(v >> 16)); u16(uint16_t(v)); };
        auto f32 = [&](float f) { uint32_t b; std::memcpy(&b, &f, 4); u32(b); };
        u32(uint32_t(faces.size()));
        for (const Face& f : faces) {
            u16(f.corner[0]); u16(f.corner[1]); u16(f.corner[2]); u16(f.material);
        }
        u32(uint32_t(nodes.size()));
        for (const Node& n : nodes) {
            f32(n.min[0]); f32(n.min[1]); f32(n.min[2]);
            u16(n.first); u16(n.second);
            f32(n.max[0]); f32(n.max[1]); f32(n.max[2]);
            u16(n.firstFace); u16(n.faceNb);
        }
        return out;
    }
};

inline float Coord(const Vertex& v, int axis) {
    const int16_t c = axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
    return float(c) * (1.0f / 1024.0f);
}

// Builds the tree; leaves hold at most leafSize faces unless the depth limit stops the split.
inline Tree Build(const std::vector<Vertex>& vertices, std::vector<Face> faces, int leafSize = 4) {
    Tree tree;
    if (faces.empty()) return tree;
    struct Job {
        int node, begin, end, depth;
    };
    std::vector<Job> jobs;
    tree.nodes.push_back(Node());
    jobs.push_back({0, 0, int(faces.size()), 0});
    auto centroid = [&](const Face& f, int axis) {
        return Coord(vertices[f.corner[0]], axis) + Coord(vertices[f.corner[1]], axis) + Coord(vertices[f.corner[2]], axis);
    };
    while (!jobs.empty()) {
        const Job job = jobs.back();
        jobs.pop_back();
        Node& n = tree.nodes[size_t(job.node)];
        for (int k = 0; k < 3; ++k) n.min[k] = 3.0e38f, n.max[k] = -3.0e38f;
        float cmin[3] = {3.0e38f, 3.0e38f, 3.0e38f}, cmax[3] = {-3.0e38f, -3.0e38f, -3.0e38f};
        for (int i = job.begin; i < job.end; ++i)
            for (int k = 0; k < 3; ++k) {
                for (int c = 0; c < 3; ++c) {
                    const float v = Coord(vertices[faces[size_t(i)].corner[c]], k);
                    n.min[k] = std::min(n.min[k], v);
                    n.max[k] = std::max(n.max[k], v);
                }
                const float m = centroid(faces[size_t(i)], k);
                cmin[k] = std::min(cmin[k], m);
                cmax[k] = std::max(cmax[k], m);
            }
        const int count = job.end - job.begin;
        if (count <= leafSize || job.depth >= 31) {
            n.firstFace = uint16_t(job.begin);
            n.faceNb = uint16_t(count);
            continue;
        }
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (cmax[k] - cmin[k] > cmax[axis] - cmin[axis]) axis = k;
        const int mid = job.begin + count / 2;
        std::nth_element(faces.begin() + job.begin, faces.begin() + mid, faces.begin() + job.end,
                         [&](const Face& a, const Face& b) { return centroid(a, axis) < centroid(b, axis); });
        const int left = int(tree.nodes.size()), right = left + 1;
        tree.nodes[size_t(job.node)].first = uint16_t(left + 1);
        tree.nodes[size_t(job.node)].second = uint16_t(right + 1);
        tree.nodes.push_back(Node());
        tree.nodes.push_back(Node());
        jobs.push_back({left, job.begin, mid, job.depth + 1});
        jobs.push_back({right, mid, job.end, job.depth + 1});
    }
    tree.faces = std::move(faces);
    return tree;
}

}  // namespace MeshTree
