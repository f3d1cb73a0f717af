// LevelObjectsFixture: a level of the game for the tests of level objects, missions and trigger
// volumes, on CreatureWorldTest (Tests/Support/CreatureWorld.h): the game's script manager
// (ScriptManager_G) with its mission manager, level agent and level manipulator, the fixture's
// game listed in a game manager, a level record, the HUD, the console and a main player.
//
// - Objects: Build(list) makes nodes from a short description, in order: name, parent (a name
//   made before, or the world's root), kind (a plain node, a floor surface or a trigger volume
//   with its float and node parameters), its user-define lines, the agent class to put on it, and
//   where. Named(name) finds one again.
// - Level record: the level "LEVEL" is the current one; AddMission(kind, number) adds a record of
//   that kind named "MISSION_<KEYWORD><number>", registered for console lines (Id).
// - Console: the lines the game queues, in the order they will run (Queued), and the lines run
//   so far by the recorders of the mission lines (Ran; RunQueued runs the queue).
// - Switches: Frozen(true) freezes the player's interactions (the level agent's activation
//   timer held at 0), Frozen(false) frees them; Launch(origin); Difficulty(value, seconds) adds a
//   difficulty event of kind 1 and lets the level manipulator ease toward it.
// - Recording doubles: the HUD (its fades, HudFades), the volume calls (MissionVolumeAgent_G's
//   least form records them), the condition objects (IT_Condition's counters).
// Header only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Characters/GroupTriggerZone_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LevelManipulator_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Items/IT_Condition.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionRegistry_G.h"
#include "Game/Missions/Volumes/CheckpointVolAgent_G.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Missions/Volumes/SaveVolumeAgent_G.h"
#include "Game/Missions/Volumes/VolumeDelayedStartMove_G.h"
#include "Game/Services/LevelData_G.h"
#include "Tests/Support/CreatureWorld.h"

// A trigger volume whose parameters the description sets.
struct LevelObjectVolume : CollisionVol_Z {
    static BaseObject_Z* New() { return new LevelObjectVolume; }
    void SetFloat(s32 i, f32 v) { FloatParams[i] = v; }
    void SetNode(s32 i, const Node_ZHdl& n) { NodeParams[i] = n; }
    // A box of that size about that centre, in the node's space.
    void AddBox(const Vec3f& centre, const Vec3f& size) {
        const s32 i = Volumes.Add();
        Volumes[i].Matrix.SetTRS(centre, Quat(1, 0, 0, 0), size);
        // The bounding sphere the world's grids file the node by: about the boxes so far.
        const f32 r = (centre.GetNorm() + size.GetNorm() * 0.5f);
        if (r > GetBSphere().Radius) SetBSphere(Sphere_Z(Vec3f(0, 0, 0), r));
    }
};

// The HUD, recording its fades.
struct LevelObjectsHud : GlobalInGameDatas_G {
    static BaseObject_Z* New() { return new LevelObjectsHud; }
    std::vector<std::string> Fades;
    void StartFadeToBlack(f32 t, const BaseObject_ZHdl& a, s32 m, f32 p, bool x, bool y, bool z) override {
        Fades.push_back("ToBlack " + std::to_string(t).substr(0, 4));
        GlobalInGameDatas_G::StartFadeToBlack(t, a, m, p, x, y, z);
    }
    void StartFadeFromBlack(f32 t, const BaseObject_ZHdl& a, s32 m, f32 p, bool x, bool y, bool z) override {
        Fades.push_back("FromBlack " + std::to_string(t).substr(0, 4));
        GlobalInGameDatas_G::StartFadeFromBlack(t, a, m, p, x, y, z);
    }
};

// One object of a description.
struct LevelObjectEntry {
    enum Kind { NODE, SURFACE, VOLUME };
    const char* Name = "";
    const char* Parent = nullptr;  // null: the world's root
    Kind Is = NODE;
    const char* Lines = nullptr;   // user-define lines, "\n" between them
    const char* Agent = nullptr;   // an agent class to put on the node
    Vec3f At{0, 0, 0};
    std::vector<f32> Floats = {};          // a volume's float parameters, from 0
    std::vector<const char*> Nodes = {};   // a volume's node parameters (names made before), from 0
    std::vector<std::pair<Vec3f, Vec3f>> Boxes = {};  // a volume's boxes: centre and size in the node's space
};

class LevelObjectsTest : public CreatureWorldTest {
protected:
    // The mission lines the recorders run.
    static inline std::vector<std::string>* RanLines = nullptr;
    static bool RecordRan() {
        std::string line;
        for (s32 i = 0; i < CoreConsole::NbParam(); ++i) line += (i ? " " : "") + std::string(CoreConsole::Param(static_cast<u32>(i)));
        if (RanLines) RanLines->push_back(line);
        return true;
    }

    void RegisterMore(ClassManager_Z& c) override {
        gData.ManipulatorMgr = &Manips;
        gData.Cons = &Console;
        Console.Init();
        for (const char* name : {"StartMission", "AskMenuSave", "AskFailureMenu", "StartFadeFromBlack"})
            Console.AddCommand(name, &RecordRan, "");
        RanLines = &Ran;
        gData.GameMgr = &Games;
        c.RegisterClass("UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject);
        c.RegisterClass("CollisionVol_Z", "Object_Z", LevelObjectVolume::New);
        c.RegisterClass("LevelData_G", "BaseObject_Z", &LevelData_G::NewObject);
        c.RegisterClass("LevelAdvancement_G", "BaseObject_Z", &LevelAdvancement_G::NewObject);
        c.RegisterClass("CharsData_G", "BaseObject_Z", &CharsData_G::NewObject);
        c.RegisterClass("LevelAgent_G", "Agent_Z", &LevelAgent_G::NewObject);
        c.RegisterClass("LevelManipulator_G", "Manipulator_Z", &LevelManipulator_G::NewObject);
        c.RegisterClass("GlobalInGameDatas_G", "BaseObject_Z", &LevelObjectsHud::New);
        c.RegisterClass("MissionManager_G", "Manipulator_Z", ManagerClass ? ManagerClass : &MissionManager_G::NewObject);
        c.RegisterClass("MissionVolumeAgent_G", "Agent_Z", MissionVolumeAgent_G::NewObject);
        c.RegisterClass("EndMissionVolumeAgent_G", "Agent_Z", EndMissionVolumeAgent_G::NewObject);
        c.RegisterClass("CheckpointVolAgent_G", "Agent_Z", CheckpointVolAgent_G::NewObject);
        c.RegisterClass("SaveVolumeAgent_G", "Agent_Z", SaveVolumeAgent_G::NewObject);
        c.RegisterClass("VolumeDelayedStart_G", "Agent_Z", VolumeDelayedStart_G::NewObject);
        c.RegisterClass("VolumeDelayedStartMove_G", "Manipulator_Z", VolumeDelayedStartMove_G::NewObject);
        c.RegisterClass("GroupTriggerZone_G", "Agent_Z", GroupTriggerZone_G::NewObject);
        MissionRegistry_G::Reset();
        MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
        MissionVolumeAgent_G::HideCalls.Flush();
        MissionVolumeAgent_G::RecordHideCalls = true;
        MissionVolumeAgent_G::AnimChecks = 0;
        IT_Condition::Checks = 0;
        IT_Condition::LastKind = -1;
        IT_Condition::LastMission = nullptr;
    }
    ABC_ScriptManager* NewScriptManager() override { return Scripts = new ScriptManager_G; }

    void SetUp() override {
        CreatureWorldTest::SetUp();
        Games.Games.Add(Game);
        Game->PlayerNb = 1;
        ScriptManager_G& s = *Scripts;
        *s.GetInGameDatas() = GlobalInGameDatas_GHdl(gData.ClassMgr->NewObject(Name_Z("GlobalInGameDatas_G")));
        // The HUD starts covered; these scenes play as after the level's fade from black.
        if (GlobalInGameDatas_G* hud = *s.GetInGameDatas()) hud->BaseInGameDatas_G::DisableFade(false);
        LevelData_GHdl level = s.AddLevelData();
        if (LevelData_G* l = level) l->LevelName.StrCpy("LEVEL");
        s.SetCurrentLevelData(level);
        Frozen(false);
    }
    void TearDown() override {
        Games.Games.Flush();
        // The console's interpreter is a manipulator: it goes while the manipulators' manager is set.
        Console.DeleteInterp();
        MissionVolumeAgent_G::HideCalls.Flush();
        MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
        MissionManager_G::InitMissionInfos();
        CreatureWorldTest::TearDown();
        MissionRegistry_G::Reset();
        RanLines = nullptr;
        gData.Cons = nullptr;
        gData.GameMgr = nullptr;
        gData.ManipulatorMgr = nullptr;
    }

    // ---- the managers ----
    MissionManager_G* Missions() const { return Scripts->GetMissionManagerPtr(); }
    LevelAgent_G* LevelAgent() const { return static_cast<LevelAgent_G*>(Scripts->GetLevelAgent()); }
    LevelManipulator_G* LevelManip() const {
        LevelAgent_G* l = LevelAgent();
        return l ? dynamic_cast<LevelManipulator_G*>(l->LevelManipulator.GetPtr()) : nullptr;
    }
    LevelObjectsHud* Hud() const { return static_cast<LevelObjectsHud*>(static_cast<GlobalInGameDatas_G*>(*Scripts->GetInGameDatas())); }
    LevelAdvancement_G* Progress() const {
        LevelData_G* l = static_cast<LevelData_G*>(Scripts->GetCurrentLevelData());
        return l ? l->GetAdvancement() : nullptr;
    }

    // ---- objects ----
    Node_Z* Named(const std::string& name) const {
        for (const auto& n : Made)
            if (n.first == name) return n.second;
        return nullptr;
    }
    void Build(const std::vector<LevelObjectEntry>& list) {
        for (const LevelObjectEntry& o : list) {
            Object_Z* object = nullptr;
            if (o.Is == LevelObjectEntry::SURFACE) {
                auto* s = static_cast<CreatureSurface*>(gData.ClassMgr->NewObject(Name_Z("CreatureSurface")).GetPtr());
                s->Set(Vec3f(-0.5f, 0, -0.5f), Vec3f(0, 0, 1), Vec3f(1, 0, 0), CreatureWorld::FLOOR);
                object = s;
            } else if (o.Is == LevelObjectEntry::VOLUME) {
                auto* v = static_cast<LevelObjectVolume*>(gData.ClassMgr->NewObject(Name_Z("CollisionVol_Z")).GetPtr());
                for (size_t i = 0; i < o.Floats.size(); ++i) v->SetFloat(static_cast<s32>(i), o.Floats[i]);
                for (size_t i = 0; i < o.Nodes.size(); ++i)
                    if (Node_Z* n = Named(o.Nodes[i])) v->SetNode(static_cast<s32>(i), H(n));
                for (const auto& b : o.Boxes) v->AddBox(b.first, b.second);
                object = v;
            }
            Node_Z* node = Node_ZHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(o.Name)));
            if (object) node->SetObject(object);
            if (o.Lines) {
                auto* u = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z"), Name_Z(o.Name)).GetPtr());
                const std::string text = o.Lines;
                u->GetCmd().Set(text.data(), static_cast<u32>(text.size()));
                node->SetUserDefine(u);
            }
            Node_Z* parent = o.Parent ? Named(o.Parent) : nullptr;
            if (parent) {
                node->SetTranslation(o.At);
                parent->AddSon(H(node), false, true);
                node->SetWorldId(parent->GetWorldId(), false);
                parent->Update();
            } else {
                FileInWorld(World, node, o.At);
            }
            if (o.Agent) {
                Agent_Z* a = dynamic_cast<Agent_Z*>(scripts->NewAgent(o.Agent).GetPtr());
                if (a) {
                    Node_ZHdl h = H(node);
                    a->UseNode(h);
                    node->SetAgent(Agent_ZHdl(a->GetHandle()));
                }
            }
            Made.push_back({o.Name, node});
        }
    }
    template <class T> T* AgentOn(const std::string& name) const {
        Node_Z* n = Named(name);
        return n ? dynamic_cast<T*>(n->GetAgent().GetPtr()) : nullptr;
    }

    // ---- the level record ----
    MissionDef_G* AddMission(MISSION_TYPE kind, s32 number = 1) {
        LevelAdvancement_G* adv = Progress();
        if (!adv) return nullptr;
        const std::string name = std::string("MISSION_") + (MissionKindName(kind) ? MissionKindName(kind) : "NONE") + std::to_string(number);
        MissionDef_G* def = adv->AddMission(Name_Z(name.c_str()), true);
        if (def) def->Type = kind, def->Number = number - 1;
        return def;
    }
    static s32 Id(MissionDef_G* def) { return MissionRegistry_G::Register(def); }

    // ---- the main player ----
    Player_G* MainPlayer(const Vec3f& at = Vec3f(0, 0, 0)) {
        Player_G* p = NewCreature<Player_G>("Player_G", true);
        if (!p) return nullptr;
        if (CreaturesMove_G* m = p->GetCreatureMove()) {
            m->UpdateFastPtrs();
            Level.Put(m->FastNode, at);
        }
        if (Game->PlayerAgents.GetSize() == 0) Game->PlayerAgents.SetSize(1, true);
        Game->PlayerAgents[0] = LodAgent_ZHdl(p->GetHandle());
        return p;
    }

    // ---- the console ----
    std::vector<std::string> Queued() const {
        std::vector<std::string> out;
        ConsoleInterp_Z* interp = Console.GetInterp();
        for (s32 i = interp ? interp->GetNbPushed() - 1 : -1; i >= 0; --i) out.push_back(interp->GetPushed(i).Text);
        return out;
    }
    void ClearQueue() { Console.DeleteInterp(); }
    // Runs the queued lines in their order (the recorders note the mission lines), then empties it.
    void RunQueued() {
        const std::vector<std::string> lines = Queued();
        ClearQueue();
        for (const std::string& l : lines) Console.InterpCommand(l.c_str(), 0);
    }

    // ---- switches ----
    void Frozen(bool frozen) {
        if (LevelAgent_G* l = LevelAgent()) l->RunningTime = frozen ? 0.0f : 100.0f;
        FreezeWanted = frozen;
    }
    void Launch(LAUNCHER from) { MissionManager_G::SetMissionLaunchedFrom(from); }
    void Difficulty(f32 value, f32 seconds) {
        LevelManipulator_G* m = LevelManip();
        if (!m) return;
        m->AddNewDifficultyEvent(1, value, 1e6f);
        for (f32 t = 0.0f; t < seconds; t += 0.02f) m->Update(0.02f);
    }
    bool InteractionsFrozen() const {
        LevelAgent_G* l = LevelAgent();
        return l && l->PlayerInteractionsFreezed();
    }

    // The mission manager's class: set before SetUp to make a recording one.
    BaseObject_Z* (*ManagerClass)() = nullptr;
    ScriptManager_G* Scripts = nullptr;
    Console_Z Console;
    GameManager_Z Games;
    // Last, so that it goes first: the console and the game's manipulators leave it while it lives.
    ManipulatorManager_Z Manips;
    std::vector<std::string> Ran;
    std::vector<std::pair<std::string, Node_Z*>> Made;
    bool FreezeWanted = false;
};
