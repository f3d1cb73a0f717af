// MaterialUser_Z: a companion object that computes extra data for the surfaces of one material
// (animated water). The material manager's factories make them by material kind; the material
// owns its user, calls Update with itself when it is used and Release before deleting it.
#pragma once

#include "Engine/Core/Alloc_Z.h"

class Material_Z;

class MaterialUser_Z : public Alloc_Z {
public:
    virtual ~MaterialUser_Z() = default;
    // Gives back what the user holds of other managers (buffers of the renderer).
    virtual void Release() {}
    virtual void Update(Material_Z* m) { (void)m; }
};

// A factory of the material manager.
using MaterialUserFactory_Z = MaterialUser_Z* (*)();
