// Throwable_Z: a moving agent whose mover is a thrown-object mover ("ObjectThrow_Z"). It keeps
// the contact messages its object reports and follows a throw with its behaviour CheckThrown: a
// throw starts on message 65 (ThrowBegin, AGENT_FLAG_THROWN) and ends on 66 (ThrowEnd); a contact
// message 69 or 70 that arrives once the mover has no collision partner any more switches the
// contact messages off. Main thread only.
#pragma once

#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Agents/ObjectMoveData_Z.h"

DECLARE_HDL_Z(Throwable_Z, MovingAgent_ZHdl);

constexpr int MSG_THROW_START = 65;
constexpr int MSG_THROW_END = 66;
constexpr int MSG_THROW_CONTACT = 69;
constexpr int MSG_THROW_CONTACT2 = 70;

class Throwable_Z : public MovingAgent_Z {
public:
    ABC_AGENT_CATEGORIES(Throwable_Z, MovingAgent_Z)

    Throwable_Z() {
        AgentFlags &= ~AGENT_FLAG_OBJECT_MOVE;
        AgentFlags |= AGENT_FLAG_OBJECT_THROW;
    }
    ~Throwable_Z() override = default;
    static BaseObject_Z* NewObject() { return new Throwable_Z; }
    // Declares CheckThrown.
    static void InitClass();

    void Init() override;
    void Reset() override;
    int GetCollisionMessageContactActive(int& msg) override;
    int GetCollisionMessageContactPassive(int& msg) override;
    void SetCollisionMessageContactActive(int msg) override;
    void SetCollisionMessageContactPassive(int msg) override;

    // Public in categories 0 and 1, private in 2.
    ABC_BEHAVIOR_DECL(CheckThrown);
    // Both contact messages 0.
    virtual void ResetCollisionMessages();
    // The agent a carrier addresses when it takes the object: this one.
    virtual Agent_ZHdl UnLinked();
    // Hooks of the game's classes at the start and the end of a throw.
    virtual void ThrowBegin() {}
    virtual void ThrowEnd() {}
    // The throw record's defaults with no ground factor, speeds 12 and pitches 0.
    virtual void GetThrowParameters(ObjectMoveData_Z* data);

protected:
    int ContactActiveMessage = 0;
    int ContactPassiveMessage = 0;
};
