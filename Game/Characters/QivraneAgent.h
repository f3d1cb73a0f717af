// QivraneAgent: the script agent of the companion apparition, placed in a level (the logic agent
// makes it on "F_QIVRANE_RTC"). Its Init makes and attaches the "QivraneMove" mover, which does all
// the work; registering with a game that already has a player restores it. Main thread only.
#pragma once

#include "Engine/Agents/MovingAgent_Z.h"

class QivraneAgent : public MovingAgent_Z {
public:
    ABC_AGENT_CATEGORIES(QivraneAgent, MovingAgent_Z)
    static BaseObject_Z* NewObject() { return new QivraneAgent; }
    static void InitClass();
    // Script flag 0x1 cleared.
    QivraneAgent();
    void Init() override;
    void Suspend() override { MovingAgent_Z::Suspend(); }
    void RegisterWithGame(Game_ZHdl& game) override;
};
