// WaterHeightMap_Z: the material user of water surfaces. (Least form: the water rendering
// completes the height field it keeps and updates.)
#pragma once

#include "Engine/Scene/Material_Z.h"

class WaterHeightMap_Z : public MaterialUser_Z {
public:
    static MaterialUser_Z* NewObject() { return new WaterHeightMap_Z; }
    void Release() override {}
    void Update(Material_Z* material) override { (void)material; }
};
