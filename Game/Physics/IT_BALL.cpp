// IT_BALL: set-up, registration and the teleport of a ball's agent.
#include "Game/Physics/IT_BALL.h"

#include "Engine/Scene/Node_Z.h"
#include "Game/Physics/PhysicObj_G.h"

// Builds the ball's body in Init, records its return place at registration and sends it back there
// in Teleport, through the body when there is one.
void IT_BALL::InitClass() {
    IT_DYNBASE_G::InitClass();
    IT_BALL temp;
}

void IT_BALL::Init() {
    IT_DYNBASE_G::Init();
    MakeBody("IT_BallMove_G");
    EnableKindFlag(KIND_PHYSICS_BALL);
    TeleportPos = Vec3f(0, 0, 0);
    // Marks the (0, 0, 0) above as a placeholder, not a known place.
    HasStoredPos = false;
}

void IT_BALL::RegisterWithGame(Game_ZHdl& game) {
    IT_DYNBASE_G::RegisterWithGame(game);
    if (const Node_Z* n = static_cast<Node_Z*>(GetNode().GetPtr())) {
        TeleportPos = n->GetWorldTranslation();
        HasStoredPos = true;
    }
}

void IT_BALL::Teleport() {
    if (PhysicObj_G* body = GetBody()) {
        body->ResetAndSetPos(TeleportPos);
        return;
    }
    // Without a known place the node stays put instead of jumping to the origin.
    if (Node_Z* node = HasStoredPos ? static_cast<Node_Z*>(GetNode().GetPtr()) : nullptr) node->SetFromWorldTrans(TeleportPos);
}
