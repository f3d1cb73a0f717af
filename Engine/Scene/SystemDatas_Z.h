// SystemDatas_Z: the resources that belong to no level: the built-in materials, textures and
// lights drawing falls back on, the game-object and material libraries, the fonts and the system
// cutscenes. One instance (gGlobals.SystemDatas), made at start-up after the game's start-up hook and
// deleted at shut-down. Main thread only.
//
// The built-ins are class-manager resources created by the constructor under their names
// ("DefaultMaterial", "WhiteTexture", "DefaultLight"...), so they can also be found by name; the
// constructor makes nothing when there is no class manager. Libraries and cutscenes are resources
// of packed files already loaded, registered by their "DB:" path (the console commands
// "LoadObjectLib", "LoadMaterialLib", "LoadSysRtc" and their "Remove" forms); they stay listed
// across levels until removed. A path that names a loaded resource of another class is refused.
//
// MarkHandles keeps every listed library, font and cutscene and every built-in alive. It and
// GetObjectByName are virtual so that tests can stand in for the roots and the libraries.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Render/Fonts_Z.h"

class SystemDatas_Z {
public:
    SystemDatas_Z();
    virtual ~SystemDatas_Z() = default;
    SystemDatas_Z(const SystemDatas_Z&) = delete;
    SystemDatas_Z& operator=(const SystemDatas_Z&) = delete;

    virtual void MarkHandles();
    // Trims the storage of the three library lists to their sizes.
    void Minimize();

    // ---- lookups by name (SystemDatasLibs_Z.cpp) ----
    // The first material animation of that name in the material libraries, in list order, else
    // the material manager's (which may be null).
    MaterialAnim_ZHdl GetMaterialByName(const Name_Z& name) const;
    // The first node of that name in the object libraries, then the external ones; `type` is the
    // geometry type its object must have (0: any). Null when none.
    virtual Node_ZHdl GetObjectByName(const Name_Z& name, s16 type);
    // The library holding that object, searched the same way; null when none.
    GameObj_ZHdl GetGameObjectByObjectName(const Name_Z& name, s16 type) const;
    Rtc_ZHdl GetSysRtcByObjectName(const Name_Z& name) const;
    // Index in the font list of the first font of that name; -1 when none.
    s32 GetFontId(const Name_Z& name) const;

    // ---- the lists ----
    // The world's own libraries (no duplicate test); removal keeps the order of the others.
    void AddExtGameObj(const GameObj_ZHdl& lib);
    void RemoveExtGameObj(const GameObj_ZHdl& lib);
    // Registers the loaded resource of that "DB:" path: false when none is loaded (or it is of
    // another class). A listed library answers true; a listed cutscene answers false.
    bool LoadObjects(const char* path);
    bool LoadMaterialLib(const char* path);
    bool LoadSysRtc(const char* path);
    // Appends the loaded font of that path to the font list (a listed font stays once); false
    // when no font is loaded under it.
    bool LoadFont(const char* path);
    // Takes the first entry of that path's resource name out of its list; false when none has it.
    // The external libraries are never touched.
    bool RemoveObjects(const char* path);
    bool RemoveMaterialLib(const char* path);
    bool RemoveSysRtc(const char* path);
    bool RemoveFont(const char* path);

    // ---- the built-ins ----
    Material_ZHdl& GetDefaultMaterial() { return DefaultMaterial; }
    const Material_ZHdl& GetBloomMaterial() const { return BloomMaterial; }
    const Material_ZHdl& GetShadowMaterial() const { return ShadowMaterial; }
    const Material_ZHdl& GetOverrideMaterial() const { return OverrideMaterial; }
    // The materials of the warp-zone vision and of the radial motion blur.
    const Material_ZHdl& GetSonarMaterial() const { return SonarMaterial; }
    const Material_ZHdl& GetRadialMBlurMaterial() const { return RadialMBlurMaterial; }
    const MaterialAnim_ZHdl& GetDefaultMaterialAnim() const { return DefaultMaterialAnim; }
    const Bitmap_ZHdl& GetWhiteTexture() const { return WhiteTexture; }
    // The light of nodes without light.
    const LightData_ZHdl& GetDefaultLight() const { return DefaultLightData; }
    const LightData_ZHdl& GetSubDefaultLight() const { return SubDefaultLight; }

    DynArray_Z<GameObj_ZHdl, 32, 0, 1, 4> ExtGameObjs;
    DynArray_Z<GameObj_ZHdl, 32, 0, 1, 4> GameObjs;
    DynArray_Z<MaterialObj_ZHdl, 32, 0, 1, 4> MaterialObjs;
    DynArray_Z<Fonts_ZHdl, 4, 0, 1, 4> Fonts;
    DynArray_Z<Rtc_ZHdl, 4, 0, 1, 4> SysRtcs;
    // The current material of the material named "SHADOW", taken by LoadMaterialLib.
    Material_ZHdl ShadowMaterial;
    Material_ZHdl BloomMaterial;
    Material_ZHdl StencilMaterial;
    Material_ZHdl SonarMaterial;
    Material_ZHdl DefaultMaterial;
    // Also the default material animation of omni lights.
    MaterialAnim_ZHdl DefaultMaterialAnim;
    Bitmap_ZHdl WhiteTexture;
    Material_ZHdl BlackMaterial;
    Bitmap_ZHdl BlackTexture;
    Bitmap_ZHdl BloomTexture;
    Material_ZHdl RadialMBlurMaterial;
    Material_ZHdl OverdrawMaterial;
    // Read by the mesh drawing; nothing fills it.
    Material_ZHdl OverrideMaterial;
    Material_ZHdl FlashMaterial;
    // "DefaultLight".
    LightData_ZHdl DefaultLightData;
    LightData_ZHdl SubDefaultLight;
};
