// IT_BALL: the physics ball a player can push or ride. It marks itself with the kind flag 0x200
// and keeps the position it is put back to when it is lost (the last checkpoint volume it
// entered sets it; Teleport puts it there). (Least form: the flag and the stored position; the
// ball's body, riding and teleport come with the physics items.) Main thread only.
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Physics/IT_DYNBASE_G.h"

// The kind flag of a physics ball.
constexpr u32 KIND_PHYSICS_BALL = 0x200;

class IT_BALL : public IT_DYNBASE_G {
public:
    ABC_AGENT_CATEGORIES(IT_BALL, IT_DYNBASE_G)

    IT_BALL() { EnableKindFlag(KIND_PHYSICS_BALL); }
    ~IT_BALL() override = default;
    static BaseObject_Z* NewObject() { return new IT_BALL; }
    static void InitClass() { IT_DYNBASE_G::InitClass(); }

    void SetStoredPos(const Vec3f& pos) { StoredPos = pos, HasStoredPos = true; }
    const Vec3f& GetStoredPos() const { return StoredPos; }
    // Back at the stored position when there is one: the node placed there. (Least form: the
    // body's own teleport, its speeds and wake-up, come with the physics items.)
    void Teleport() {
        if (Node_Z* node = HasStoredPos ? static_cast<Node_Z*>(GetNode().GetPtr()) : nullptr) node->SetFromWorldTrans(StoredPos);
    }
    bool HasStoredPos = false;

private:
    Vec3f StoredPos{0, 0, 0};
};
