// AABBCol_Z: reading the tree from the mesh resource and checking that it holds together.
#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/World/AABBCol_Z.h"

namespace {
// Reads the faces and then the nodes into two arrays, and walks the links from node 0 to prove
// that they form a single tree. Every failure goes through Drop, which empties both arrays, so a
// query meets a whole tree or none. Validate runs after Load, because the vertex and material
// counts that the face indices are checked against are passed in only there.
constexpr size_t FaceBytes = 8;
constexpr size_t NodeBytes = 32;
}  // namespace

void AABBCol_Z::Clear() {
    m_Faces.Flush();
    m_Nodes.Flush();
}

// The constant false result lets a caller report, clear and fail in one return statement. A long
// mesh name is cut to fit the buffer.
bool AABBCol_Z::Drop(const char* meshName, const char* why) {
    char text[192];
    std::snprintf(text, sizeof text, "mesh \"%s\": collision tree %s; triangle collision dropped",
                  meshName ? meshName : "", why);
    ExceptionFonc_Z("AABBCol_Z", __FILE__, __LINE__, text);
    Clear();
    return false;
}

bool AABBCol_Z::Load(ReadCursor_Z& cursor, const char* meshName) {
    Clear();
    const u32 faceCount = cursor.ReadU32();
    if (cursor.Failed() || cursor.Remaining() < size_t(faceCount) * FaceBytes) {
        cursor.Fail();
        return Drop(meshName, "truncated in its faces");
    }
    if (faceCount > 0 && !m_Faces.SetSize(static_cast<int>(faceCount), false)) {
        // The node records are still unread here, so skipping the faces does not bring the cursor
        // to the end of the tree; it is failed as well.
        cursor.Skip(size_t(faceCount) * FaceBytes);
        cursor.Fail();
        return Drop(meshName, "too large");
    }
    for (u32 i = 0; i < faceCount; ++i) {
        FaceCol_Z& f = m_Faces[static_cast<int>(i)];
        f.Corner[0] = cursor.ReadU16();
        f.Corner[1] = cursor.ReadU16();
        f.Corner[2] = cursor.ReadU16();
        f.Material = cursor.ReadU16();
    }
    const u32 nodeCount = cursor.ReadU32();
    if (cursor.Failed() || cursor.Remaining() < size_t(nodeCount) * NodeBytes) {
        cursor.Fail();
        return Drop(meshName, "truncated in its nodes");
    }
    // Child numbers are u16: a tree of more nodes could not name them; read them past anyway.
    if (nodeCount > 65535u) {
        cursor.Skip(size_t(nodeCount) * NodeBytes);
        return Drop(meshName, "has too many nodes");
    }
    if (nodeCount > 0 && !m_Nodes.SetSize(static_cast<int>(nodeCount), false)) {
        // All the node bytes are skipped, so the cursor stands after the tree and stays usable
        // although the tree is dropped.
        cursor.Skip(size_t(nodeCount) * NodeBytes);
        return Drop(meshName, "too large");
    }
    // The first fault found is remembered while reading goes on, which brings the cursor past the
    // last record. A cursor failure is tested before this flag, so short data is reported as
    // truncated whatever its values looked like.
    bool bad = false;
    const char* why = "";
    for (u32 i = 0; i < nodeCount; ++i) {
        AABBNode_Z& n = m_Nodes[static_cast<int>(i)];
        n.Min.x = cursor.ReadF32();
        n.Min.y = cursor.ReadF32();
        n.Min.z = cursor.ReadF32();
        const u16 first = cursor.ReadU16();
        const u16 second = cursor.ReadU16();
        n.Max.x = cursor.ReadF32();
        n.Max.y = cursor.ReadF32();
        n.Max.z = cursor.ReadF32();
        const u16 firstFace = cursor.ReadU16();
        const u16 faceNb = cursor.ReadU16();
        if (first == 0 && second == 0) {
            // A leaf: no links, its face range.
            n.FirstLink = n.SecondLink = 0;
            n.FirstFace = firstFace;
            n.FaceNb = faceNb;
            // The end may equal the face count: first face 10 with 5 faces fits a list of 15 but
            // not one of 14.
            if (u32(firstFace) + faceNb > faceCount && !bad) bad = true, why = "has a leaf past its faces";
        } else {
            // The second link is the child named first, the first link the child named second.
            n.SecondLink = first;
            n.FirstLink = second;
            n.FirstFace = n.FaceNb = 0;
            // A zero second child would leave FirstLink at 0, and the node would then pass for a
            // leaf. Child numbers are 1-based, so with 5 nodes the number 5 is valid and means
            // index 4.
            if ((first == 0 || second == 0) && !bad) bad = true, why = "has a node with one child";
            else if ((first > nodeCount || second > nodeCount) && !bad) bad = true, why = "names a missing node";
        }
    }
    if (cursor.Failed()) return Drop(meshName, "truncated");
    if (bad) return Drop(meshName, why);
    // A tree without nodes is valid, but the walk below would index node 0.
    if (nodeCount == 0) return true;

    // Every node reached exactly once from the root, within the depth the traversal stack allows.
    DynArray_Z<u8, 32, 0, 0, 4> seen;
    if (!seen.SetSize(static_cast<int>(nodeCount), false)) return Drop(meshName, "too large");
    for (u32 i = 0; i < nodeCount; ++i) seen[static_cast<int>(i)] = 0;
    struct Pending {
        u32 index;
        u32 depth;
    };
    Pending stack[StackSize + 1];
    int top = 0;
    stack[top++] = {0, 0};
    u32 reached = 0;
    while (top > 0) {
        const Pending p = stack[--top];
        // This also stops cycles: a link back to an ancestor finds its mark already set, so the
        // loop ends.
        if (seen[static_cast<int>(p.index)]) return Drop(meshName, "reaches a node twice");
        seen[static_cast<int>(p.index)] = 1;
        ++reached;
        const AABBNode_Z& n = m_Nodes[static_cast<int>(p.index)];
        // IsLeaf returns the first link, so zero means a leaf, which has nothing to push.
        if (!n.IsLeaf()) continue;
        // Depth first, at most one sibling waits per level. An inner node at depth 30 leaves up to
        // 30 entries, and its two children make 32, which just fits; one at depth 31 is refused.
        if (p.depth + 1 > u32(MaxDepth) || top + 2 > StackSize) return Drop(meshName, "is too deep");
        stack[top++] = {n.FirstLink - 1, p.depth + 1};
        stack[top++] = {n.SecondLink - 1, p.depth + 1};
    }
    // No node is counted twice, so equal counts mean that all were visited.
    if (reached != nodeCount) return Drop(meshName, "has nodes the root does not reach");
    return true;
}

// Drop empties m_Faces, so the face reference is dead after it and each failure returns at once.
bool AABBCol_Z::Validate(int vertexCount, int materialCount, const char* meshName) {
    for (int i = 0; i < m_Faces.GetSize(); ++i) {
        const FaceCol_Z& f = m_Faces[i];
        for (u16 c : f.Corner)
            if (int(c) >= vertexCount) return Drop(meshName, "names a missing vertex");
        if (int(f.Material) >= materialCount) return Drop(meshName, "names a missing material");
    }
    return true;
}
