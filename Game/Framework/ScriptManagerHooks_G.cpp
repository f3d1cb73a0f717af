// The engine's hooks into the game script manager: a game's world and agents set, the game
// activated, reset and removed, streamed trees arriving and going, the key-frame messages the game
// handles, the special-vision marks, the effect omni light and the synchronised platforms.
#include <cstring>
#include "Game/Characters/WanderingPath_G.h"

#include "Engine/Anim/RegMessage_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Framework/GameScriptTools_G.h"
#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Characters/Friends_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/ActionHelper_G.h"
#include "Game/Interface/FootPrints_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_Condition.h"
#include "Game/Items/LiquidFlow_G.h"
#include "Game/Items/Smell_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Game/Items/LevelObjects_G.h"
#include "Game/Items/Ropes_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/TextGameDraw_G.h"

namespace {
// The per-game managers made when a game's agents exist, in order; the last is the enemy generator.
const char* const kGameManagers[] = {"Game_SoundMgr", "ProGroundMgr_G", "GameParticleMgr_G",
                                     "ItemMgr_G",     "CreaturesMgr_G", "EnemyGenerator_G"};
constexpr u32 OMNI_FLAG_CLEARED = 0x100000;
constexpr u32 RENDERER_FLAG_KEYFRAME = 0x1000;

BaseInGameDatas_G* HudOf(ScriptManager_G& scripts) {
    return static_cast<BaseInGameDatas_G*>(scripts.GetInGameDatas()->GetPtr());
}

// True when a user-define line's first word is "VISION".
bool HasVisionLine(UserDefine_Z* define) {
    u32 length = 0;
    for (char* line = define->GetFirstCommand(length); line; line = define->GetNextCommand(length)) {
        char word[64];
        EXT_InterpLine(line, length, word, nullptr, nullptr, nullptr, nullptr);
        if (!strcasecmp(word, "VISION")) return true;
    }
    return false;
}
// Camera command id, without parameters, to the first camera of the game whose world holds the
// node, when that game has a player.
void SendCameraCommandOfNode(Node_Z* node, s32 id) {
    if (!node || !gData.WorldMgr || !gData.GameMgr || node->GetWorldId() < 0) return;
    const World_ZHdl& world = gData.WorldMgr->GetWorld(node->GetWorldId());
    Game_Z* game = gData.GameMgr->GetGame(gData.GameMgr->GetGameIdByWorld(world));
    if (!game || game->GetNbPlayers() < 1 || game->CameraAgents.GetSize() < 1) return;
    CameraAgent_Z* cam = game->CameraAgents[0];
    if (CameraMove_G* move = cam ? dynamic_cast<CameraMove_G*>(cam->GetCameraManipulator(-1).GetPtr()) : nullptr)
        move->SendCAMCommand(id, nullptr);
}
}  // namespace

void ScriptManager_G::CreateOmniForFX(const Game_ZHdl& game) {
    if (EffectOmniNode.IsValid() || !gData.ClassMgr) return;
    const Game_Z* g = game;
    World_Z* world = g ? static_cast<World_Z*>(g->World) : nullptr;
    Node_Z* root = world ? static_cast<Node_Z*>(world->Root) : nullptr;
    if (!root) return;
    const BaseObject_ZHdl omniHdl = gData.ClassMgr->NewObject(Name_Z("Omni_Z"));
    const Node_ZHdl nodeHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z")));
    Omni_Z* omni = dynamic_cast<Omni_Z*>(omniHdl.GetPtr());
    Node_Z* node = nodeHdl;
    if (!omni || !node) return;
    omni->SetColor(Vec3f(1.0f, 1.0f, 1.0f));
    omni->Changed();
    omni->DisableFlag(OMNI_FLAG_CLEARED);
    omni->SetStart(2.0f);
    omni->SetEnd(5.0f);
    node->SetTranslation(Vec3f(0.0f, 0.0f, 0.0f));
    root->AddSon(nodeHdl, false, true);
    node->SetObject(omni);
    node->Changed();
    node->Changed();
    node->Update();
    EffectOmni = omniHdl;
    EffectOmniNode = nodeHdl;
}

void ScriptManager_G::GameAgentSet(const Game_ZHdl& game) {
    Game_Z* g = game;
    if (!g || !gData.ClassMgr) return;
    // Only game objects are declared to the game; a class of another kind is kept and not declared.
    if (dynamic_cast<ObjectGame_Z*>(PhysicWorld.GetPtr())) g->DeclareObjectGame(ObjectGame_ZHdl(PhysicWorld));
    for (s32 i = 0; i < 6; ++i) {
        BaseObject_ZHdl made = gData.ClassMgr->NewObject(Name_Z(kGameManagers[i]));
        if (dynamic_cast<ObjectGame_Z*>(made.GetPtr())) g->DeclareObjectGame(ObjectGame_ZHdl(made));
        if (i < 5)
            GameManagers[i] = made;
        else
            EnemyGenerator = made;
    }
}

void ScriptManager_G::ActivateGame(const Game_ZHdl& game) {
    const Game_Z* g = game;
    if (GlobalInGameDatas_G* hud = static_cast<GlobalInGameDatas_G*>(InGameDatas.GetPtr())) hud->ActivateDatas(6);
    // The level-wide scene managers and the enemy generator take their part once they are kept.
    if (MissionManager_G* missions = GetMissionManagerPtr()) missions->Activate();
    if (World_Z* world = g ? static_cast<World_Z*>(g->World) : nullptr) ParseHierarchy(world->Root, false);
    // The wandering network is read anew from the activated game's world.
    if (WanderingPath_G* paths = GetWanderingPath()) paths->SharedDataInit(game);
    // The texts on the level's signs and screens.
    if (TextGameDraw_G* texts = GetTextGameDraw()) texts->SharedDataInit(game);
    // Its ropes, beams, poles and jump points are read from its nodes, and its spawn points (nodes
    // whose text names the enemy they make, "GEN_NMY") by its enemy generator, once.
    LevelObjects_G::Read(game);
    EnemyGenerator_G* generator = GetEnemyGenerator();
    World_Z* activated = g ? static_cast<World_Z*>(g->World) : nullptr;
    Node_Z* top = activated ? static_cast<Node_Z*>(activated->Root) : nullptr;
    if (generator && top && generator->GetDummyCount() == 0) generator->ParseHierarchy(top->GetHeadSon(), nullptr);
    SetLevelObjectsFromSave();
    // The action prompts and the footprints draw in the activated world's scene pass; the prompts
    // of the world's "ACTIONHELPER" nodes are read.
    if (World_Z* world = g ? static_cast<World_Z*>(g->World) : nullptr) {
        if (ActionHelper_G* helpers = dynamic_cast<ActionHelper_G*>(SceneManagers[1].GetPtr())) {
            world->AddManipulatorSceneDraw(ManipulatorSceneDraw_ZHdl(helpers->GetHandle()));
            helpers->Activate();
            helpers->SharedDataInit(game);
        }
        if (FootPrints_G* prints = dynamic_cast<FootPrints_G*>(SceneManagers[2].GetPtr())) {
            world->AddManipulatorSceneDraw(ManipulatorSceneDraw_ZHdl(prints->GetHandle()));
            prints->Activate();
        }
    }
    // The ropes sag in the scene-draw manipulators' group and draw in the activated world's scene
    // pass (the rope list itself is LevelObjects_G's, read above).
    if (Ropes_G* ropes = dynamic_cast<Ropes_G*>(SceneManagers[3].GetPtr()))
        if (World_Z* world = g ? static_cast<World_Z*>(g->World) : nullptr) {
            world->AddManipulatorSceneDraw(ManipulatorSceneDraw_ZHdl(ropes->GetHandle()));
            ropes->Activate();
            ropes->SharedDataInit(game);  // read above: keeps the game, adds nothing
        }
    // The smell trail draws in the activated world's scene pass and reads its smell nodes.
    if (Smell_G* smell = dynamic_cast<Smell_G*>(SceneManagers[4].GetPtr()))
        if (World_Z* world = g ? static_cast<World_Z*>(g->World) : nullptr) {
            smell->Reset();
            world->AddManipulatorSceneDraw(ManipulatorSceneDraw_ZHdl(smell->GetHandle()));
            smell->Activate();
            smell->SharedDataInit(game);
        }
    // The level's jets of liquid are built once, drawn in the activated world's scene pass.
    if (LiquidFlow_G* liquid = dynamic_cast<LiquidFlow_G*>(SceneManagers[5].GetPtr()))
        if (World_Z* world = g ? static_cast<World_Z*>(g->World) : nullptr) {
            world->AddManipulatorSceneDraw(ManipulatorSceneDraw_ZHdl(liquid->GetHandle()));
            liquid->Activate();
            liquid->SharedDataInit(game);
        }
    // The condition objects are read, then the level's won missions replay their cleaning event.
    if (IT_Condition* conditions = dynamic_cast<IT_Condition*>(SceneManagers[6].GetPtr())) {
        conditions->Activate();
        conditions->SharedDataInit(game);
        DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4>& volumes = MissionVolumeAgent_G::Instances();
        for (u32 i = 0; i < volumes.GetSize(); ++i) {
            MissionDef_G* def = volumes[i] ? volumes[i]->MissionDef : nullptr;
            if (!def || !def->IsWon(false)) continue;
            ConditionSet event(CONDITION_KIND_MISSION_CLEANED, def);
            conditions->CheckOneCondition(&event);
        }
    }
    TracePlacement(game);
}

void ScriptManager_G::GameReseted(const Game_ZHdl& game) {
    // The carried objects and the switches reset themselves once they are kept.
    (void)game;
    IT_Break::ResetAll();
}

void ScriptManager_G::RemoveGame(const Game_ZHdl& game) {
    DeleteOmniForFX();
    LevelObjects_G::Forget(game);
    if (Ropes_G* ropes = dynamic_cast<Ropes_G*>(SceneManagers[3].GetPtr()))
        if (ropes->GetGame() == game) ropes->Minimize();
    if (ActionHelper_G* helpers = dynamic_cast<ActionHelper_G*>(SceneManagers[1].GetPtr())) helpers->Minimize();
    if (FootPrints_G* prints = dynamic_cast<FootPrints_G*>(SceneManagers[2].GetPtr())) prints->Minimize();
    if (IT_Condition* conditions = dynamic_cast<IT_Condition*>(SceneManagers[6].GetPtr())) conditions->Minimize();
    if (Smell_G* smell = dynamic_cast<Smell_G*>(SceneManagers[4].GetPtr())) smell->ForgetSmellNodes();
    if (LiquidFlow_G* liquid = dynamic_cast<LiquidFlow_G*>(SceneManagers[5].GetPtr())) liquid->Minimize();
    RemoveLogicAgent(game);
    HierarchyStack.Flush();
}

void ScriptManager_G::UpdateIndependentResources(const World_ZHdl& world) {
    if (!gData.GameMgr) return;
    if (Game_Z* g = gData.GameMgr->GetGame(gData.GameMgr->GetGameIdByWorld(world))) g->SendMessage(2, 97, -1.0f);
}

void ScriptManager_G::StreamDone(const Game_ZHdl& game, const Node_ZHdl& node) {
    ParseHierarchy(node, false);
    if (TextGameDraw_G* texts = GetTextGameDraw()) texts->StreamDone(game, node);
    if (ActionHelper_G* helpers = dynamic_cast<ActionHelper_G*>(SceneManagers[1].GetPtr())) helpers->StreamDone(game, node);
}

void ScriptManager_G::StreamRemoving(const Game_ZHdl& game, const Node_ZHdl& node) {
    if (ActionHelper_G* helpers = dynamic_cast<ActionHelper_G*>(SceneManagers[1].GetPtr())) helpers->StreamRemoving(game, node);
    ParseHierarchy(node, true);
    if (TextGameDraw_G* texts = GetTextGameDraw()) texts->StreamRemoving(game, node);
}

void ScriptManager_G::InterpKeyframeMsg(const RegMessage_Z& msg) {
    switch (msg.Number) {
        case 176:
            SendCameraCommandOfNode(static_cast<Node_Z*>(msg.NodeHdl), 19);
            break;
        case 178:
            if (BaseInGameDatas_G* hud = HudOf(*this)) hud->StartFadeFromBlack(0.5f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
            break;
        case 179:
            if (BaseInGameDatas_G* hud = HudOf(*this)) hud->StartFadeToBlack(0.5f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
            break;
        case 186:
            if (gData.MainRdr) {
                if (msg.Param == 1)
                    gData.MainRdr->EnableEffectFlag(RENDERER_FLAG_KEYFRAME);
                else
                    gData.MainRdr->DisableEffectFlag(RENDERER_FLAG_KEYFRAME);
            }
            break;
        default:
            break;
    }
}

void ScriptManager_G::ParseHierarchy(const Node_ZHdl& nodeHdl, bool removing) {
    const Node_Z* top = nodeHdl;
    if (!top || removing) return;
    HierarchyStack.Empty();
    if (top->GetHeadSon()) HierarchyStack.Add(top->GetHeadSon());
    while (HierarchyStack.GetSize() > 0) {
        Node_Z* node = HierarchyStack[HierarchyStack.GetSize() - 1];
        HierarchyStack.Remove(HierarchyStack.GetSize() - 1);
        for (; node; node = node->GetNext()) {
            if (node->GetObject() && node->GetUserDefine() && HasVisionLine(node->GetUserDefine()))
                node->EnableFlag(NODE_SPECIAL_VISION);
            // A stack that cannot grow leaves the rest of that subtree unmarked.
            if (node->GetHeadSon() && HierarchyStack.Add(node->GetHeadSon()) < 0) return;
        }
    }
}

void ScriptManager_G::UpdatePlatForms(f32 dt) {
    if (Paused || !(PlatformAnimLength > 0.0f)) return;
    PlatformPhaseTime += dt;
    // Taken off until the phase is within the length, also for a frame longer than it.
    while (PlatformPhaseTime > PlatformAnimLength) PlatformPhaseTime -= PlatformAnimLength;
}

Node_ZHdl ScriptManager_G::RetrieveNode(const Name_Z& name) const {
    const Game_Z* game = nullptr;
    for (u32 i = 0; i < Friends_G::GetAgentCount(); ++i) {
        Friends_G* f = Friends_G::GetIndAgent(i);
        Node_Z* node = f ? static_cast<Node_Z*>(f->GetNode()) : nullptr;
        if (!node) continue;
        if (f->GetName() == name) return Node_ZHdl(node->GetHandle());
        if (!game) game = f->GetGame();
    }
    const World_Z* world = game ? static_cast<const World_Z*>(game->World) : nullptr;
    return world ? world->GetNodeByName(name) : Node_ZHdl();
}
