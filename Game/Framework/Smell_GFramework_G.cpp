// Smell_G's members that reach the folders above the items: the fade with the hero's sniffing
// state, and the goal of the trail (condition objects, missions, gangs, mission and change-level
// volumes) with the path and the hero's direction once per Begin.
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Characters/GangAgent_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Items/IT_Condition.h"
#include "Game/Items/Smell_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionTemplate_G.h"
#include "Game/Missions/Volumes/ChangeLevelVolumeAgent_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Services/LevelData_G.h"
#include "Platform/OS/OS.h"

namespace {
// The first player agent of the first game (null: none).
Creatures_G* SmellHero() {
    // Reads player slot 0 of game 0 alone. The dynamic_cast turns an agent of another type into
    // null, so callers have a single pointer to test.
    Game_Z* game = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr;
    if (!game || game->PlayerAgents.GetSize() < 1) return nullptr;
    return dynamic_cast<Creatures_G*>(game->PlayerAgents[0].GetPtr());
}

// STC_TextureIds and InterfaceTextures run in parallel: the index at which the name is found picks
// the material. Null when there is no script manager, no HUD data or no such name.
Material_Z* SmellOverlayMaterial(const Name_Z& name) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    BaseInGameDatas_G* hud = scripts ? static_cast<BaseInGameDatas_G*>(scripts->GetInGameDatas()->GetPtr()) : nullptr;
    if (!hud) return nullptr;
    for (s32 i = 0; i < NB_INTERFACE_TEXTURES; ++i)
        if (STC_TextureIds[i] == name) return hud->InterfaceTextures[i];
    return nullptr;
}

bool SmellVisibleNode(const Node_Z* node) { return node && !(node->GetFlag() & NODE_HIDDEN); }

// The trail's goal by the rules in order; false when none (or a NOSMELLO condition object shows).
bool SmellGoal(Vec3f& goal) {
    if (IT_Condition* conditions = IT_Condition::Get()) {
        // Tested before the other rules, so a showing NOSMELLO object also silences missions,
        // gangs and volumes.
        if (conditions->GetFirstUnhidedConditionName(Name_Z("NOSMELLO"))) return false;
        // A SMELLO object without a node gives no goal here, and the search goes on with the
        // missions.
        if (ConditionObj* smello = conditions->GetFirstUnhidedConditionName(Name_Z("SMELLO")))
            if (const Node_Z* node = smello->Node) {
                goal = node->GetWorldTranslation();
                return true;
            }
    }
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (MissionManager_G* missions = scripts ? scripts->GetMissionManagerPtr() : nullptr)
        for (s32 i = 0; i < missions->GetNbMissions(); ++i)
            if (MissionTemplate_G* m = missions->GetMission(i); m && m->IsMissionSmello() && m->GetMissionSmelloObjectif(goal))
                return true;
    // The first gang in instance order whose node exists and is not hidden wins; distance to the
    // hero plays no part.
    for (u32 i = 0; i < GangAgent_G::instances.GetSize(); ++i) {
        const GangAgent_G* gang = GangAgent_G::instances[i];
        const Node_Z* node = gang ? static_cast<const Node_Z*>(gang->GetNode()) : nullptr;
        if (SmellVisibleNode(node)) {
            goal = node->GetWorldTranslation();
            return true;
        }
    }
    if (MissionVolumeAgent_G::GetSmelloPos(goal)) return true;
    // The change-level volume toward the furthest unlocked level; the first on equal indices.
    const ChangeLevelVolumeAgent_G* best = nullptr;
    DynPtrArray_Z<ChangeLevelVolumeAgent_G*, 8, 4>& volumes = ChangeLevelVolumeAgent_G::Instances();
    for (u32 i = 0; i < volumes.GetSize(); ++i) {
        const ChangeLevelVolumeAgent_G* v = volumes[i];
        // The node handle is checked here because the chosen volume's node is dereferenced after
        // the loop without another test.
        if (!v || v->NoSmell || v->LevelIndex < 0 || !v->GetNode().IsValid()) continue;
        LevelData_G* level = scripts ? static_cast<LevelData_G*>(scripts->GetLevelData(v->LevelIndex)) : nullptr;
        const LevelAdvancement_G* adv = level ? level->GetAdvancement() : nullptr;
        if (!adv || !adv->LevelUnlocked) continue;
        // With unlocked levels 2, 5 and 5 and a locked 7, the first volume for level 5 is kept: 7
        // was skipped above, and the strict comparison does not replace an equal index.
        if (!best || v->LevelIndex > best->LevelIndex) best = v;
    }
    if (best) {
        goal = static_cast<const Node_Z*>(best->GetNode())->GetWorldTranslation();
        return true;
    }
    return false;
}
}  // namespace

// Moves Fade up by dt while Active and down otherwise, then derives Intensity and the screen tint
// from it. The effect flag is what Draw tests, so the trail stays visible during the fade-out and
// stops once Fade has run down.
void Smell_G::Update(f32 dt) {
    Renderer_Z* rdr = TintRenderer();
    if (Active) {
        Fade += dt;
        ScriptManager_G* scripts = ScriptManager_G::Get();
        Player_G* main = scripts ? scripts->GetMainPlayer(0) : nullptr;
        CreaturesMove_G* move = main ? main->GetCreatureMove() : nullptr;
        // Sniffing ends when the hero's mover has left SMELLOSEARCH. With no mover to ask, it is
        // left running.
        if (move && move->GetCurrentState() != SMELLOSEARCH) End();
        if (rdr) rdr->EnableEffectFlag(SMELL_EFFECT_FLAG);
    } else {
        // The hero's direction is dropped as soon as sniffing is inactive, without waiting for the
        // fade to finish.
        if (Creatures_G* hero = SmellHero()) hero->SmellDirectionOn = 0;
        Fade -= dt;
        // Tested before the clamp below, so zero and negative values both count as faded out. Time
        // restarts from zero here and still receives this frame's dt afterwards.
        if (Fade <= 0.0f) {
            if (rdr) rdr->DisableEffectFlag(SMELL_EFFECT_FLAG);
            Time = 0.0f;
        }
    }
    Time += dt;
    // Keeps Fade within 0 to FadeTime, so n stays within 0 to 1. Without the upper limit a long
    // sniffing would darken the tint further and delay the fade-out.
    Fade = Fade < 0.0f ? 0.0f : (Fade > FadeTime ? FadeTime : Fade);
    const f32 n = Fade / FadeTime;
    // Squaring makes the effect start gently: halfway through the fade n is 0.5 and Intensity
    // 0.25.
    Intensity = n * n;
    // The first two factors fall from 1 to 0.5 while the third stays at 1. At n = 0.5 they are 1 -
    // 0.5 * 0.25 = 0.875; at n = 0 all three are back to 1.
    if (rdr) rdr->SetLightFactor(1.0f - 0.5f * n * n, 1.0f - 0.5f * n * n, 1.0f);
}

// The path is searched in the world that holds the hero's node. Without a hero, a world manager or
// a valid world id it returns and leaves Spline as it was.
void Smell_G::ComputePathToPoint(const Vec3f& from, const Vec3f& to) {
    Creatures_G* hero = SmellHero();
    const Node_Z* node = hero ? static_cast<const Node_Z*>(hero->GetNode()) : nullptr;
    if (!node || !gData.WorldMgr || node->GetWorldId() < 0) return;
    ComputePathInWorld(gData.WorldMgr->GetWorld(node->GetWorldId()), from, to);
}

void Smell_G::Draw(const DrawInfo_Z& info) {
    Renderer_Z* rdr = info.Vp && info.Vp->GetRenderer() ? info.Vp->GetRenderer() : TintRenderer();
    if (!rdr || !rdr->IsEffectFlag(SMELL_EFFECT_FLAG)) return;
    // Cleared before the early returns below, so a pass that finds no hero or no goal does not
    // leave the previous frame's answer standing.
    GoalFound = false;
    // Set ahead of the goal search, so the sonar material follows the fade even when there is no
    // trail to draw.
    if (gData.SystemDatas)
        if (Material_Z* sonar = gData.SystemDatas->GetSonarMaterial()) sonar->SetOpacity(Intensity);
    Creatures_G* hero = SmellHero();
    const Node_Z* node = hero ? static_cast<const Node_Z*>(hero->GetNode()) : nullptr;
    if (!node) return;
    const Vec3f P = node->GetWorldTranslation();
    Vec3f goal(0.0f, 0.0f, 0.0f);
    // PathComputed is still unset if no goal has turned up yet, so a goal appearing on a later
    // frame can still get its path.
    if (!SmellGoal(goal)) return;
    GoalFound = true;
    Goal = goal;
    // The goal is looked up on each draw but the path is built once. The flag is raised before the
    // attempt, so a search that finds nothing is not repeated every frame. The start is lifted 0.2
    // above the hero's position.
    if (!PathComputed) {
        PathComputed = true;
        ComputePathToPoint(P + Vec3f(0.0f, 0.2f, 0.0f), goal);
        // Once a sniffing: the way found, for whoever follows the program's output.
        OSReport("Smell trail: %d pieces, %.1f m, from (%.1f, %.1f) to (%.1f, %.1f, %.1f)\n", static_cast<int>(Spline.GetNbSegments()),
                 Spline.GetTotalLength(), P.x, P.z, goal.x, goal.y, goal.z);
        const Vec3f D = GetTargetPathPoint(P) - P;
        // A target within a millimetre of the hero gives no usable direction, so it is switched
        // off. Otherwise the vector is stored with its length, not normalised.
        if (D.GetNorm() > 0.001f) {
            hero->SmellDirectionOn = 1;
            hero->SmellDirection = D;
        } else {
            hero->SmellDirectionOn = 0;
        }
    }
    // Looked up each frame: the overlay's materials go with its pages.
    FrontMaterial = SmellOverlayMaterial(Name_Z("SMELLPATHFRONT"));
    PathMaterial = SmellOverlayMaterial(Name_Z("SMELLPATH"));
    Mat4x4 identity;
    identity.SetIdentity();
    DrawSmelloSpline(info, identity, P, &Spline);
}
