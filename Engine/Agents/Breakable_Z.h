// Breakable_Z: a throwable agent that also owns the mover of its pieces ("ObjectsBreak_Z", with
// AGENT_FLAG_BREAK_MOVE). Once broken (AGENT_FLAG_BROKEN, cleared by Reset) the intact object's
// mover stays off and the piece mover runs only while a piece is live. The piece mover is kept
// when the agent leaves its game. Main thread only.
#pragma once

#include "Engine/Agents/ObjectsBreak_Z.h"
#include "Engine/Agents/Throwable_Z.h"

DECLARE_HDL_Z(Breakable_Z, Throwable_ZHdl);

class Breakable_Z : public Throwable_Z {
public:
    ABC_AGENT_CATEGORIES(Breakable_Z, Throwable_Z)

    Breakable_Z() { AgentFlags |= AGENT_FLAG_BREAK_MOVE; }
    ~Breakable_Z() override = default;
    static BaseObject_Z* NewObject() { return new Breakable_Z; }
    static void InitClass();

    void Init() override;
    bool MarkHandles() override;
    void Suspend() override;
    void Restore() override;
    void Reset() override;
    void UseNode(Node_ZHdl& node) override;
    void RegisterWithGame(Game_ZHdl& game) override;
    void UnRegisterFromGame(Game_ZHdl& game) override;

    const BaseObject_ZHdl& GetBreakMove() const { return BreakMove; }

protected:
    ObjectsBreak_Z* GetBreaker() const { return dynamic_cast<ObjectsBreak_Z*>(BreakMove.GetPtr()); }
    // The piece mover runs while any piece is live.
    void UpdateBreaker();

    BaseObject_ZHdl BreakMove;
};
