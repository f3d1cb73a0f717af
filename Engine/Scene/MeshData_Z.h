// MeshData_Z: the per-instance data of a mesh: the instance fields and the mesh volume its shadow
// is built from. The console mesh data (MeshDataGC_Z, registered for "MeshData_Z") extends it.
//
// Data block (big-endian): the 20-byte instance block, then the volume block (MeshVolume_Z).
// Main thread only.
#pragma once

#include "Engine/Scene/MeshVolume_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"

class Frustrum_Z;

class MeshData_Z : public ObjectDatas_Z {
public:
    void Load(ReadCursor_Z& cursor) override;
    // A new "MeshData_Z" of the same name in result, with this one's flag word exactly (no clone
    // flag, no colour) and a copy of the volume.
    void Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) override;
    // A mesh instance has no bounding sphere of its own to test.
    virtual bool IsBSphere(Node_Z*, Frustrum_Z&, DrawInfo_Z&) { return false; }

    MeshVolume_Z& GetVolume() { return Volume; }
    const MeshVolume_Z& GetVolume() const { return Volume; }

protected:
    MeshVolume_Z Volume;
};
