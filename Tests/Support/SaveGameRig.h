// A game script manager with declared levels, its level agent and its save-slot manager, for the
// tests of the save payload, the slots and the unlock rules. The other managers are plain doubles;
// a main player on its own node can be added. Everything goes at the end of the test.
#pragma once

#include <cstring>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Extras/Shop.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/MemoryCardManager_C.h"
#include "Tests/Support/ProgramState.h"

struct SaveRigManager : Manipulator_Z {
    static BaseObject_Z* New() { return new SaveRigManager; }
    void Update(f32) override {}
};

struct SaveRigPlayer : Player_G {
    void Bind(const Node_ZHdl& n) { Node = n; }
};

class SaveGameRig {
public:
    // Each kind's switches as the game defines them: tests that change some are undone.
    static void RestoreMissionInfos() {
        static constexpr MissionInfoTable_G kInfos = MakeMissionInfos();
        // Writes through the pointers GetMissionInfo returns, so the shared table itself changes.
        // Running this at both ends of a rig keeps one test's edits from reaching the next.
        for (MISSION_TYPE k = 0; k < MISSION_NB_TYPES; ++k) *MissionManager_G::GetMissionInfo(k) = kInfos.Infos[k];
    }
    SaveGameRig() {
        ResetProgramState();
        RestoreMissionInfos();
        gData.ClassMgr = new ClassManager_Z;
        gData.ManipulatorMgr = new ManipulatorManager_Z;
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        // All 17 names share one factory, so an object made under any of them is a SaveRigManager,
        // not the named class; never cast it to that class.
        static const char* const kDoubles[] = {
            "PaddleChecker_G", "VibrationManager_C", "MusicManager_G", "LoadingDraw_C",   "PermanentDraw",
            "TextGameDraw_G",  "ActionHelper_G",     "FootPrints_G",   "Ropes_G",         "Smell_G",
            "LiquidFlow_G",    "IT_Condition",       "WanderingPath_G", "PointJump_G",    "MissionManager_G",
            "InGameFX_G",      "PersoLight_G"};
        for (const char* name : kDoubles) c.RegisterClass(name, "Manipulator_Z", &SaveRigManager::New);
        // The real class is registered here, which lets the dynamic_cast in Cards() succeed; a
        // double would make it return null.
        c.RegisterClass("MemoryCardManager_C", "Manipulator_Z", &MemoryCardManager_C::NewObject);
        c.RegisterClass("LevelAgent_G", "Agent_Z", [] { return static_cast<BaseObject_Z*>(new LevelAgent_G); });
        c.RegisterClass("LevelData_G", "BaseObject_Z", &LevelData_G::NewObject);
        c.RegisterClass("LevelAdvancement_G", "BaseObject_Z", &LevelAdvancement_G::NewObject);
        c.RegisterClass("LogicLevel_G", "BaseObject_Z", &LogicLevel_G::NewObject);
        c.RegisterClass("CharsData_G", "BaseObject_Z", &CharsData_G::NewObject);
        c.RegisterClass("DialogGroup_G", "BaseObject_Z", &DialogGroup_G::NewObject);
        c.RegisterClass("Game_Z", "BaseObject_Z", &Game_Z::NewObject);
        // This class and Object_Z get no factory: they are entered as parents, ahead of Node_Z,
        // which names Object_Z as its base.
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
        c.RegisterClass("SaveRigPlayer", "Agent_Z", [] { return static_cast<BaseObject_Z*>(new SaveRigPlayer); });
        Scripts = new ScriptManager_G;
        gData.ScriptMgr = Scripts;
        Scripts->Init();
        // The flag is static and outlives a rig, so it is cleared before the Init below.
        Shop::RefuseInit = false;
        Scripts->GetHVBGameMgr()->Init();
    }
    ~SaveGameRig() {
        if (Scripts->GetLevelAgent().IsValid()) Reg().DeleteHandle(Scripts->GetLevelAgent());
        // The global is cleared first, so nothing run by Shut can find the manager through gData.
        gData.ScriptMgr = nullptr;
        // Null when no game manager was made, as without AddMainPlayer; delete then does nothing.
        delete gData.GameMgr;
        gData.GameMgr = nullptr;
        Scripts->Shut();
        delete Scripts;
        // Sweeps up what is still registered, such as nodes and players. It needs the registry, so
        // it must come before the delete of ClassMgr.
        for (u32 i = 0; i < Reg().GetCapacity(); ++i)
            if (Reg().GetRecord(i).ObjPtr) Reg().DeleteHandle(Reg().GetRecordHandle(i));
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
        delete gData.ManipulatorMgr;
        gData.ManipulatorMgr = nullptr;
        delete gData.MatrixBuffer;
        gData.MatrixBuffer = nullptr;
        RestoreMissionInfos();
        ResetProgramState();
    }
    SaveGameRig(const SaveGameRig&) = delete;
    SaveGameRig& operator=(const SaveGameRig&) = delete;

    ClassManager_Z& Reg() { return *gData.ClassMgr; }
    HVBGameMgr_G& Game() { return *Scripts->GetHVBGameMgr(); }
    MemoryCardManager_C* Cards() { return dynamic_cast<MemoryCardManager_C*>(Scripts->GetMcMgr()->GetPtr()); }
    LevelAgent_G* Agent() { return static_cast<LevelAgent_G*>(Scripts->GetLevelAgent().GetPtr()); }

    // A level of that name; with noMissions its 24 default CHECK missions go.
    LevelData_G* AddLevel(const char* name, bool noMissions = false) {
        LevelData_G* l = Scripts->AddLevelData();
        l->LevelName.StrCpy(name);
        l->BigFileName.StrCpy(name);
        LevelAdvancement_G* adv = l->GetAdvancement();
        if (noMissions && adv) {
            // The array holds raw pointers: delete the missions first, then Flush, or the pointers
            // would be lost.
            for (s32 i = 0; i < adv->Missions.GetSize(); ++i) delete adv->Missions[i];
            adv->Missions.Flush();
        }
        return l;
    }
    // The main player, on a node at that pose.
    SaveRigPlayer* AddMainPlayer(const Vec3f& pos, const Quat& rot) {
        // Made on first use; a later call adds another game to the same manager.
        if (!gData.GameMgr) gData.GameMgr = new GameManager_Z;
        Game_Z* game = static_cast<Game_Z*>(Reg().NewObject("Game_Z").GetPtr());
        game->PlayerNb = 1;
        SaveRigPlayer* p = static_cast<SaveRigPlayer*>(Reg().NewObject("SaveRigPlayer").GetPtr());
        Node_ZHdl node = Reg().NewObject(Name_Z("Node_Z"), Name_Z("HERO"));
        p->Bind(node);
        Node_Z* n = static_cast<Node_Z*>(node.GetPtr());
        n->SetFromWorldTrans(pos);
        n->SetFromWorldRot(rot);
        n->Update();
        // The player joins the game before the game joins the manager, so the manager never lists
        // it empty.
        game->PlayerAgents.Add(LodAgent_ZHdl(p->GetHandle()));
        gData.GameMgr->Games.Add(Game_ZHdl(game->GetHandle()));
        return p;
    }

    // Same object as gData.ScriptMgr, owned by the rig; tests must not delete it.
    ScriptManager_G* Scripts = nullptr;
};
