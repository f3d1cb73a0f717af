// MaterialManager_Z: the registry of material animations (weak handles, forgotten when no one else
// marks them) and the factories of material users by kind. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class MaterialUser_Z;
class Material_Z;

struct MaterialUserDesc_Z {
    s32 Kind;
    MaterialUser_Z* (*Factory)();
};

class MaterialManager_Z {
public:
    static constexpr s32 MaxAnims = 1024;

    // Registers the water height map for the kinds 5, 8 and 7.
    MaterialManager_Z();
    virtual ~MaterialManager_Z() = default;

    // Registers once; at 1,024 entries the last one is overwritten. Flag 0x20 keeps it out of the
    // updated list.
    void AddMaterialAnim(const MaterialAnim_ZHdl& h);
    // The per-frame material update, run by the game manager before the games; nothing while paused.
    virtual void Update(f32 dt);
    void Reset();
    void GetMaterialByName(const Name_Z& name, MaterialAnim_ZHdl& out) const;
    MaterialAnim_ZHdl GetMaterialAnimFromMaterial(const Material_ZHdl& m) const;
    // A new user for the kind; null for 0 and kinds without factory.
    MaterialUser_Z* GetMaterialUser(s32 kind) const;
    // Drops the handles that no longer resolve or that nobody marked so far in this pass.
    virtual void MarkHandles();

    s32 GetNbAnims() const { return NbAnims; }
    s32 GetNbUpdated() const { return NbUpdated; }

    bool Paused = false;

private:
    MaterialAnim_ZHdl Anims[MaxAnims];
    s32 NbAnims = 0;
    MaterialAnim_ZHdl Updated[MaxAnims];
    s32 NbUpdated = 0;
    DynArray_Z<MaterialUserDesc_Z, 16, 1, 1, 4> Factories;
};
