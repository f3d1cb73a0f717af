// PhysicWorld_G: the physics world of one game (a per-game object the script manager makes by
// class name and declares to its game). Physics items register their bodies with AddPWObj when
// they join the game and take them out with RemovePWObj when they leave.
//
// First form: it keeps the list of registered bodies, newest first as the step visits them, and
// each body knows its world (PhysicObj_G::World); a body that is deleted while registered leaves
// the list. The step itself (islands, contacts, integration) is not run yet: Update does nothing.
// Main thread only.
#pragma once

#include "Engine/Agents/ObjectGame_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class PhysicObj_G;

class PhysicWorld_G : public ObjectGame_Z {
public:
    static BaseObject_Z* NewObject() { return new PhysicWorld_G; }
    ~PhysicWorld_G() override;
    void Update(f32) override {}

    // Registers the body once (a second call changes nothing); the body's World is this world.
    void AddPWObj(PhysicObj_G* body);
    // Takes the body out; its World becomes null. A body not listed changes nothing.
    void RemovePWObj(PhysicObj_G* body);
    // Bodies of the physics world always lose resistance to force fields.
    virtual bool CanLooseEnergy() { return true; }
    u32 GetNbObjects() const { return Objects.GetSize(); }
    // The registered bodies, newest first.
    PhysicObj_G* GetObject(u32 i) const { return i < Objects.GetSize() ? Objects[i] : nullptr; }

private:
    DynPtrArray_Z<PhysicObj_G*, 8, 4> Objects;
};
