// MeshVolume_Z: the closed triangle hull of a mesh instance with its edges and face adjacency,
// extruded away from the lights that reach the instance to make its shadow volume (the console
// mesh drawing builds and draws the volume). A plain member of MeshData_Z.
//
// Block (big-endian): u32 P, P points (four f32); u32 Q, Q four-float records stored as read;
// u32 F, F faces of 32 bytes (three u32 point indices, one 32-bit word, three f32, one f32);
// u32 E, E edges of 16 bytes (two u32 face indices, two u32 point indices).
//
// Faces and edges keep u32 indices into the volume's own arrays (checked at load: an index past its
// array, or a count beyond the block, fails the record with a report). The accessors give the
// elements of this volume; a clone's refer to the clone's arrays. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec4f.h"

class DrawInfo_Z;
class ReadCursor_Z;

struct FaceVolume_Z {
    u32 Points[3] = {0, 0, 0};  // indices into the volume's points
    u32 Word = 0;               // stored as read
    f32 Values[3] = {0, 0, 0};  // stored as read
    f32 Facing = 0.0f;          // written by the shadow drawing as it tests the face
};

struct EdgeVolume_Z {
    u32 Faces[2] = {0, 0};   // the two faces sharing the edge
    u32 Points[2] = {0, 0};  // its end points
};

class MeshVolume_Z {
public:
    MeshVolume_Z() = default;
    MeshVolume_Z(const MeshVolume_Z&) = delete;
    MeshVolume_Z& operator=(const MeshVolume_Z&) = delete;

    void Load(ReadCursor_Z& cursor);
    // Deep copy of source; every facing value of the copy is 0.
    void Clone(const MeshVolume_Z& source);
    // The direction the hull is extruded in, in the object space of the node being drawn, from the
    // omni lights selected for it (Omni_Z::SetOmnis); the world's down vector (w = 1) in the node's
    // space when they cancel out or none is selected.
    static Vec4f GetExtrusionDir(DrawInfo_Z& info);

    const DynArray_Z<Vec4f, 32, 0, 0, 32>& GetPoints() const { return Points; }
    // The skin drawing blends a skinned mesh's vertices into the points (point k is vertex k).
    DynArray_Z<Vec4f, 32, 0, 0, 32>& EditPoints() { return Points; }
    const DynArray_Z<FaceVolume_Z, 64, 0, 0, 4>& GetFaces() const { return Faces; }
    DynArray_Z<FaceVolume_Z, 64, 0, 0, 4>& GetFaces() { return Faces; }
    const DynArray_Z<EdgeVolume_Z, 64, 0, 0, 4>& GetEdges() const { return Edges; }
    const DynArray_Z<Vec4f, 32, 0, 0, 32>& GetVectors() const { return Vectors; }
    // The console mesh data frees the second array after loading.
    void FreeVectors() { Vectors.Flush(); }

    // The elements a face or an edge refers to, in this volume's arrays.
    const Vec4f& GetFacePoint(const FaceVolume_Z& f, int k) const { return Points[static_cast<int>(f.Points[k])]; }
    const Vec4f& GetEdgePoint(const EdgeVolume_Z& e, int k) const { return Points[static_cast<int>(e.Points[k])]; }
    const FaceVolume_Z& GetEdgeFace(const EdgeVolume_Z& e, int k) const { return Faces[static_cast<int>(e.Faces[k])]; }

private:
    void Clear();

    DynArray_Z<Vec4f, 32, 0, 0, 32> Points;
    DynArray_Z<FaceVolume_Z, 64, 0, 0, 4> Faces;
    DynArray_Z<EdgeVolume_Z, 64, 0, 0, 4> Edges;
    DynArray_Z<Vec4f, 32, 0, 0, 32> Vectors;
};
