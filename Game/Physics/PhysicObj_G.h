// PhysicObj_G: the rigid body that moves a physics item, a LodMove_Z under its own class name;
// IT_LinkObjMove: the braked body of a linked object. (Least forms: the bodies' physics is the
// physics world's to come; they keep what their factories set.) Main thread only.
#pragma once

#include "Engine/Agents/LodMove_Z.h"

class PhysicObj_G : public LodMove_Z {
public:
    static BaseObject_Z* NewObject() { return new PhysicObj_G; }
};

class IT_LinkObjMove : public PhysicObj_G {
public:
    // The linked bodies are made with their link factor at 3.
    static BaseObject_Z* NewObject();
    // Called by the body's Init and Reset; it does nothing.
    virtual void Start() {}

    f32 LinkFactor = 0.0f;
};
