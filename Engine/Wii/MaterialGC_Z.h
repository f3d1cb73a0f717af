// MaterialGC_Z: the console material, made for the class name "Material_Z". It adds no data: the
// console reads materials through GCRenderer_Z::SetMaterial, so loading, linking and cloning are the
// generic material's own (the overrides forward to them).
#pragma once

#include "Engine/Scene/Material_Z.h"

class MaterialGC_Z : public Material_Z {
public:
    static BaseObject_Z* NewObject() { return new MaterialGC_Z; }
    ~MaterialGC_Z() override = default;
    void EndLoad() override { Material_Z::EndLoad(); }
    // A copy made by name ("Material_Z": a console material again).
    void Clone(Material_ZHdl& out) override { Material_Z::Clone(out); }
};
