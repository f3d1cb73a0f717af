// IT_BALL: the script agent of a physics ball, an IT_DYNBASE_G whose body is an IT_BallMove_G. It
// marks itself with the kind flag 0x200 (the fall volumes know a ball by it) and keeps the place
// it goes back to: where it was registered, or the last checkpoint volume it entered. A fall
// volume calls Teleport. Main thread only.
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Game/Physics/IT_DYNBASE_G.h"

// The kind flag of a physics ball.
constexpr u32 KIND_PHYSICS_BALL = 0x200;

class IT_BALL : public IT_DYNBASE_G {
public:
    ABC_AGENT_CATEGORIES(IT_BALL, IT_DYNBASE_G)

    IT_BALL() { EnableKindFlag(KIND_PHYSICS_BALL); }
    ~IT_BALL() override = default;
    static BaseObject_Z* NewObject() { return new IT_BALL; }
    static void InitClass();

    // The base's set-up, the body ("IT_BallMove_G"), the ball flag, the place (0, 0, 0).
    void Init() override;
    void Reset() override { IT_DYNBASE_G::Reset(); }
    // The base's registration, then the place = the node's world position.
    void RegisterWithGame(Game_ZHdl& game) override;
    // Back to the place, at rest and awake: the body's full reset there (with a body), else the
    // node moved there (once a place is known).
    void Teleport();

    // A checkpoint volume the ball entered sets the place.
    void SetStoredPos(const Vec3f& pos) { TeleportPos = pos, HasStoredPos = true; }
    const Vec3f& GetStoredPos() const { return TeleportPos; }

    Vec3f TeleportPos{0, 0, 0};
    bool HasStoredPos = false;
};
