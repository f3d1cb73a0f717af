// Throwable_Z: the thrown-object mover, the contact messages, the throw record and the behaviour
// that follows a throw.
#include "Engine/Agents/Throwable_Z.h"

// DeclareBehavior is called on an object, so a stack instance declares CheckThrown for the class
// and is gone when the method returns.
void Throwable_Z::InitClass() {
    MovingAgent_Z::InitClass();
    Throwable_Z temporary;
    temporary.DeclareBehavior(ABC_BEHAVIOR_FN(Throwable_Z::CheckThrown));
}

void Throwable_Z::Init() {
    MovingAgent_Z::Init();
    ResetCollisionMessages();
    ActivateCategory(CAT_DEFAULT);
    // The constructor sets this flag. If a derived class clears it before Init runs, no
    // thrown-object mover is created here.
    if (AgentFlags & AGENT_FLAG_OBJECT_THROW) CreateObjectMove("ObjectThrow_Z");
}

void Throwable_Z::Reset() {
    AnimatedAgent_Z::Reset();
    ResetCollisionMessages();
}

int Throwable_Z::GetCollisionMessageContactActive(int& msg) {
    // 0 means that no message is set: the result is 0 and msg keeps the caller's value, so test
    // the result before reading msg.
    if (ContactActiveMessage == 0) return 0;
    msg = ContactActiveMessage;
    return 1;
}

int Throwable_Z::GetCollisionMessageContactPassive(int& msg) {
    if (ContactPassiveMessage == 0) return 0;
    msg = ContactPassiveMessage;
    return 1;
}

void Throwable_Z::SetCollisionMessageContactActive(int msg) { ContactActiveMessage = msg; }

void Throwable_Z::SetCollisionMessageContactPassive(int msg) { ContactPassiveMessage = msg; }

void Throwable_Z::ResetCollisionMessages() {
    // Both go through the virtual setters, so a derived class that overrides them also sees the
    // reset.
    SetCollisionMessageContactActive(0);
    SetCollisionMessageContactPassive(0);
}

Agent_ZHdl Throwable_Z::UnLinked() { return Agent_ZHdl(GetHandle()); }

void Throwable_Z::GetThrowParameters(ObjectMoveData_Z* data) {
    if (!data) return;
    // The reset must come first, as it would otherwise overwrite the five values set below.
    data->Reset();
    data->GroundFactor = 0.0f;
    data->ThrowSpeed = 12.0f;
    data->ThrowSpeed2 = 12.0f;
    data->ThrowPitch = 0.0f;
    data->ThrowPitch2 = 0.0f;
}

int Throwable_Z::CheckThrown(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(
        state, bhv, ABC_BEHAVIOR_FN(Throwable_Z::CheckThrown),
        [](ABC_Behavior* r) {
            r->AddPublicCategory(CAT_DEFAULT, "cat_default");
            r->AddPublicCategory(CAT_CHECK_THROWN, "cat_check_thrown");
            r->AddPrivateCategory(CAT_THROWN, "cat_thrown");
        },
        [this](int code) {
            switch (code) {
            case BHV_START_CONDITION:
                return Message(MSG_THROW_START);
            case BHV_START_ACTION:
                // The hook runs before the flag is set, so ThrowBegin can't rely on
                // AGENT_FLAG_THROWN being there yet.
                ThrowBegin();
                AgentFlags |= AGENT_FLAG_THROWN;
                return BHV_DEFAULT;
            case BHV_END_CONDITION:
                return Message(MSG_THROW_END);
            case BHV_END_ACTION:
                // ThrowEnd still finds AGENT_FLAG_THROWN set; it is cleared only once the hook
                // returns.
                ThrowEnd();
                AgentFlags &= ~AGENT_FLAG_THROWN;
                return BHV_DEFAULT;
            case BHV_STEP_CONDITION(0): {
                // A throw starting in this run keeps its contact messages.
                if (Message(MSG_THROW_START)) return 0;
                if (!Message(MSG_THROW_CONTACT) && !Message(MSG_THROW_CONTACT2)) return 0;
                const ObjectMove_Z* m = GetMover();
                // The && binds before the ?:, so a missing mover counts like a missing partner and
                // gives 1. With message 69 and a partner still held the answer is 0, and the
                // contact messages stay.
                return m && m->CollisionPartner.GetPtr() ? 0 : 1;
            }
            case BHV_STEP_ACTION(0):
                ResetCollisionMessages();
                return BHV_DEFAULT;
            default:
                return BHV_DEFAULT;
            }
        });
}
