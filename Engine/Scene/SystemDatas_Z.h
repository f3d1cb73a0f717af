// SystemDatas_Z: the built-in resources and the loaded libraries.
//
// The libraries are resources of loaded packed files, found in the class registry by their "DB:"
// path. While the registry holds no loaded resource, every load answers false and every list stays
// empty.
#pragma once

#include "Engine/Core/BaseObject_Z.h"

class SystemDatas_Z {
public:
    SystemDatas_Z() = default;
    virtual ~SystemDatas_Z() = default;
    virtual void MarkHandles() {}
    virtual void Minimize() {}

    // Adds the loaded game-object library of that path to the list: false when it is not loaded,
    // true when it is (already listed or appended).
    bool LoadObjects(const char*) { return false; }
    bool LoadMaterialLib(const char*) { return false; }
    bool LoadSysRtc(const char*) { return false; }
    // Removes the library of that path from its list; false when none has it.
    bool RemoveObjects(const char*) { return false; }
    bool RemoveMaterialLib(const char*) { return false; }
    bool RemoveSysRtc(const char*) { return false; }
    bool RemoveFont(const char*) { return false; }
    // The node of that name in the loaded game-object libraries, null when none.
    virtual Node_ZHdl GetObjectByName(const Name_Z& name, s16 variant) {
        (void)name;
        (void)variant;
        return Node_ZHdl();
    }
    // The first default light data (given to camera nodes).
    LightData_ZHdl DefaultLightData;
    // Built-in resources the renderer reads (null until the system data builds them).
    Material_ZHdl DefaultMaterial;
    Material_ZHdl BloomMaterial;
    Bitmap_ZHdl WhiteTexture;
    // The material animation an omni light projects when it has none of its own (null until the
    // system data builds it).
    MaterialAnim_ZHdl DefaultMaterialAnim;
};
