// Fixtures of the script runtime tests: a registry and a script manager in the globals, and a probe
// agent class whose behaviours are written with the shared protocol template and log what they do.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Agents/ABC_Agent.h"
#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/ProgramState.h"

// Categories of the probe class.
constexpr int CAT_A = 1;
constexpr int CAT_B = 2;

struct Probe : ABC_Agent {
    ABC_AGENT_CATEGORIES(Probe, ABC_Agent)
    static BaseObject_Z* New() { return new Probe; }
    static void InitClass() {
        ABC_Agent::InitClass();
        Probe t;
        t.DeclareBehavior(ABC_BEHAVIOR_FN(Probe::Watch));
        t.DeclareBehavior(ABC_BEHAVIOR_FN(Probe::Other));
        t.DeclareBehavior(ABC_BEHAVIOR_FN(Probe::Hidden));
    }

    // Shared log of every probe (agent name, behaviour, what it did).
    static inline std::vector<std::string> Log;
    std::string Tag = "?";
    void Note(const std::string& s) { Log.push_back(Tag + ":" + s); }

    // Category A public: logs each watched message it sees in its step.
    std::vector<int> Watched = {10, 11};
    // Called in Watch's action with each message it sees.
    std::function<void(Probe&, int)> OnSee;
    ABC_BEHAVIOR_DECL(Watch) {
        return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Probe::Watch),
                           [](ABC_Behavior* r) { r->AddPublicCategory(CAT_A, "cat_a"); },
                           [this](int code) {
                               if (code == BHV_STEP_CONDITION(0)) return 1;
                               if (code == BHV_STEP_ACTION(0))
                                   for (int m : Watched)
                                       if (Message(m)) {
                                           Note("Watch " + std::to_string(m));
                                           if (OnSee) OnSee(*this, m);
                                       }
                               return BHV_DEFAULT;
                           });
    }
    // Category A public and category B private: sees message 10.
    ABC_BEHAVIOR_DECL(Other) {
        return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Probe::Other),
                           [](ABC_Behavior* r) {
                               r->AddPublicCategory(CAT_A, "cat_a");
                               r->AddPrivateCategory(CAT_B, "cat_b");
                           },
                           [this](int code) {
                               if (code == BHV_STEP_CONDITION(0)) return Message(10);
                               if (code == BHV_STEP_ACTION(0)) Note("Other 10");
                               return BHV_DEFAULT;
                           });
    }
    // Category A private.
    ABC_BEHAVIOR_DECL(Hidden) {
        return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Probe::Hidden),
                           [](ABC_Behavior* r) { r->AddPrivateCategory(CAT_A, "cat_a"); },
                           [this](int code) {
                               if (code == BHV_STEP_ACTION(0)) Note("Hidden");
                               return BHV_DEFAULT;
                           });
    }
    // Logs every code it is given and answers from Answers (BHV_DEFAULT when absent); category B.
    std::map<int, int> Answers;
    std::vector<int> Codes;
    ABC_BEHAVIOR_DECL(Table) {
        return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Probe::Table),
                           [this](ABC_Behavior* r) {
                               Codes.push_back(-1);  // declared
                               r->AddPublicCategory(CAT_B, "cat_b");
                           },
                           [this](int code) {
                               Codes.push_back(code);
                               auto it = Answers.find(code);
                               return it == Answers.end() ? BHV_DEFAULT : it->second;
                           });
    }
    // With local variables: counts its passes; its action may activate Nested first.
    struct CounterLocals {
        int Passes;
        int Marker;
    };
    bool ActivateNested = false;
    int LastPasses = 0;
    ABC_BEHAVIOR_DECL(Counter) {
        CounterLocals locals{};
        return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Probe::Counter), &locals, [](ABC_Behavior*) {},
                           [this, &locals](int code) {
                               if (code == BHV_STEP_CONDITION(0)) return 1;
                               if (code != BHV_STEP_ACTION(0)) return BHV_DEFAULT;
                               ++locals.Passes;
                               locals.Marker = 1234;
                               if (ActivateNested) Nested(BHV_ACTIVATE, nullptr);
                               // The module-wide block is this function's again after the nested creation.
                               if (behaviorLocalData == &locals && locals.Marker == 1234) LastPasses = locals.Passes;
                               Note("Counter " + std::to_string(locals.Passes));
                               return 2;
                           });
    }
    struct NestedLocals {
        double Big[4];
    };
    ABC_BEHAVIOR_DECL(Nested) {
        NestedLocals locals{};
        return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Probe::Nested), &locals, [](ABC_Behavior*) {},
                           [this, &locals](int code) {
                               if (code == BHV_STEP_ACTION(0)) {
                                   locals.Big[0] += 1.0;
                                   Note("Nested");
                               }
                               return BHV_DEFAULT;
                           });
    }
    // Runs Hook in its action (deleting agents, updating the manager...).
    std::function<void(Probe&)> Hook;
    ABC_BEHAVIOR_DECL(Action) {
        return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Probe::Action), [](ABC_Behavior*) {}, [this](int code) {
            if (code == BHV_STEP_ACTION(0)) {
                Note("Action");
                // A copy: the hook may delete this agent, and the member with it.
                const std::function<void(Probe&)> hook = Hook;
                if (hook) hook(*this);
            }
            return BHV_DEFAULT;
        });
    }
};

// A class the registry calls an agent that is none in C++.
struct NotAnAgent : BaseObject_Z {
    static BaseObject_Z* New() { return new NotAnAgent; }
};

class AgentTest : public ::testing::Test {
protected:
    void SetUp() override { Make(ScriptPoolMaxBanks); }
    void TearDown() override { Free(); }
    void Make(s32 maxBanks) {
        ResetProgramState();
        Probe::Log.clear();
        gData.ClassMgr = new ClassManager_Z;
        gData.ScriptMgr = new ABC_ScriptManager(maxBanks);
        gData.ClassMgr->RegisterClass("Probe", "ABC_Agent", Probe::New);
        gData.ClassMgr->RegisterClass("NotAnAgent", "ABC_Agent", NotAnAgent::New);
        gData.ClassMgr->RegisterClass("PlainObject", "BaseObject_Z", NotAnAgent::New);
        Probe::InitClass();
    }
    void Free() {
        Probe::ShutClass();
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.ScriptMgr;
        gData.ScriptMgr = nullptr;
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
        ResetProgramState();
    }
    ABC_ScriptManager& Mgr() { return *gData.ScriptMgr; }
    Probe* NewProbe(const char* tag) {
        Probe* p = dynamic_cast<Probe*>(Mgr().NewAgent("Probe").GetPtr());
        if (p) p->Tag = tag;
        return p;
    }
    static std::vector<int> Numbers(const ABC_Message* m) {
        std::vector<int> out;
        for (; m; m = m->Next) out.push_back(m->Msg);
        return out;
    }
    // The agents of one list, by tag.
    std::vector<std::string> List(s32 set, abc_agentState state) {
        std::vector<std::string> out;
        for (const ABC_Agent* a = Mgr().GetFirstAgent(set, state); a; a = ABC_ScriptManager::GetNextAgent(a))
            out.push_back(static_cast<const Probe*>(a)->Tag);
        return out;
    }
};
