// MovingAgent_Z: an animated agent that owns one mover (an ObjectMove_Z or a subclass), hands it
// its node and declares it to its game in place of the node. With AGENT_FLAG_OBJECT_MOVE its Init
// creates an "ObjectMove_Z"; subclasses set their own movers (SetObjectMove). Every mover call does
// nothing when the mover does not resolve. Main thread only.
#pragma once

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Agents/ObjectMove_Z.h"

DECLARE_HDL_Z(MovingAgent_Z, AnimatedAgent_ZHdl);

class MovingAgent_Z : public AnimatedAgent_Z {
public:
    ABC_AGENT_CATEGORIES(MovingAgent_Z, AnimatedAgent_Z)

    MovingAgent_Z() { AgentFlags |= AGENT_FLAG_OBJECT_MOVE; }
    ~MovingAgent_Z() override = default;
    static BaseObject_Z* NewObject() { return new MovingAgent_Z; }
    static void InitClass();

    void Init() override;
    bool MarkHandles() override;
    // The mover stops unless a throw is in progress or AGENT_FLAG_SUSPEND_KEEPS is set; it starts
    // again unless AGENT_FLAG_RESTORE_KEEPS is set.
    void Suspend() override;
    void Restore() override;
    void UseNode(Node_ZHdl& node) override;
    // The mover is declared to the game and the node undeclared: the mover moves the node.
    void RegisterWithGame(Game_ZHdl& game) override;
    // The reverse; the mover is forgotten.
    void UnRegisterFromGame(Game_ZHdl& game) override;

    ObjectMove_ZHdl& GetObjectMove() { return Move; }
    // Makes the mover the agent's (its agent handle, AGENT_FLAG_MOVE_SET). A handle that does not
    // resolve to a mover is reported and leaves the agent without one.
    void SetObjectMove(const BaseObject_ZHdl& mover);

protected:
    ObjectMove_Z* GetMover() const { return Move; }
    // Creates a mover of the class and makes it the agent's.
    void CreateObjectMove(const char* className);

    ObjectMove_ZHdl Move;
};
