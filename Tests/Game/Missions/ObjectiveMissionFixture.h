// ObjectiveMissionFixture: the level of ItemsFixture.h for the objective missions' tests: the
// event volumes, the main player's HUD (its counter pages and stopwatch), the hint line's
// recorder, the lines the player says, and a mission of a kind bound to a volume made by Build,
// listed, set up and started (Begin). Header only.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"
#include "Game/Missions/Volumes/EvenementVolAgent_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Tests/Support/ItemsFixture.h"

inline std::vector<std::string> gObjectiveLines;

class ObjectiveMissionTest : public ItemsTest {
protected:
    void RegisterMore(ClassManager_Z& c) override {
        ItemsTest::RegisterMore(c);
        c.RegisterClass("EvenementVolAgent_G", "Agent_Z", EvenementVolAgent_G::NewObject);
        c.RegisterClass("InGamePlayer_G", "BaseObject_Z", InGamePlayer_G::NewObject);
        Console.AddCommand("AddInGameTextInfos", &RecordRan, "");
    }
    void SetUp() override {
        ItemsTest::SetUp();
        gObjectiveLines.clear();
        gCreatureExtrasHooks.WantGroupDialog = [](CreaturesMove_G*, const char* name) { gObjectiveLines.push_back(name); };
        Missions()->ReleaseAllMissions(false, true);
    }
    void TearDown() override {
        gCreatureExtrasHooks = CreatureExtrasHooks_G{};
        ItemsTest::TearDown();
    }
    // The main player with a HUD of its own.
    Player_G* Hero(const Vec3f& at = Vec3f(50, 0, 0)) {
        if (Player_G* made = Scripts->GetMainPlayer(0)) return made;
        Player_G* p = MainPlayer(at);
        if (p) p->Hud = gData.ClassMgr->NewObject(Name_Z("InGamePlayer_G"));
        return p;
    }
    InGamePlayer_G* HudOf(Player_G* p) const { return p ? dynamic_cast<InGamePlayer_G*>(p->GetHud()) : nullptr; }
    // The mission of the kind on the volume made before (a record of its own), listed, set up and started.
    template <class M> M* Begin(const char* volume, MISSION_TYPE kind) {
        auto* v = AgentOn<MissionVolumeAgent_G>(volume);
        if (!v) return nullptr;
        v->MissionType = kind;
        v->MissionDef = AddMission(kind, ++Records);
        auto* m = new M;
        m->SetMissionVolume(v);
        if (!Missions()->AppendMission(m)) return nullptr;
        m->SetUpMission(false);
        m->StartMission();
        return m;
    }
    // The end volume agent on a node made before.
    EndMissionVolumeAgent_G* End(const std::string& name) const { return AgentOn<EndMissionVolumeAgent_G>(name); }
    bool Hidden(const char* name) const {
        const Node_Z* n = Named(name);
        return n && (n->GetFlag() & NODE_HIDDEN);
    }
    // How many hint lines ran.
    s32 HintLines() const {
        s32 n = 0;
        for (const std::string& l : Ran) n += l == "AddInGameTextInfos 4099 12";
        return n;
    }
    // The missions released, the end flow over and the objects made so far forgotten (a case of a table builds again).
    void ReleaseAndClear() {
        Missions()->ReleaseAllMissions(false, true);
        // A success's end flow holds the player's interactions: the next case starts free.
        Missions()->ClearEndFlow();
        Made.clear();
    }
    s32 Records = 0;
};
