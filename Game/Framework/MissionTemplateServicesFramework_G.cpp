// MissionTemplate_G: the services missions call on themselves: queries of the mission's map (the
// subtree of its volume's node), the fixed mission camera, the mission's sound agent, the tutorial
// pages and the text after the start, and the hiding of nodes inside a playing cutscene.
#include "Game/Missions/MissionTemplate_G.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Missions/MissionRegistry_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
constexpr f32 kServiceDefaultFocal = 90.0f;
constexpr f32 kServicePi = 3.14159265358979f;
// The agent bits of a mission's sound agent, and its sound distances.
constexpr u32 kServiceSoundAgentFlags = 0x24000;
constexpr u32 kServiceSoundNodeFlags = 0x4000000;
constexpr f32 kServiceSoundNear = 100.0f, kServiceSoundFar = 200.0f;
// Sounds of the mission's sound agent play with these flags.
constexpr u32 kServiceSoundPlayFlags = 15;

Node_Z* ServiceVolumeNode(const MissionTemplate_G& m) {
    MissionVolumeAgent_G* v = m.GetMissionVolume();
    return v ? static_cast<Node_Z*>(v->GetNode().GetPtr()) : nullptr;
}
// The volume's node, or null with one report naming the service.
Node_Z* ServiceMapRoot(const MissionTemplate_G& m, const char* what) {
    Node_Z* node = ServiceVolumeNode(m);
    if (!node) {
        char report[96];
        std::snprintf(report, sizeof report, "Mission service %s without a volume", what);
        ExceptionFonc_Z("mission volume", __FILE__, __LINE__, report);
    }
    return node;
}
Player_G* ServiceMainPlayer() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? s->GetMainPlayer(0) : nullptr;
}
// The game the mission's agents go in: the main player's, else the first one.
Game_Z* ServiceGame() {
    if (Player_G* p = ServiceMainPlayer())
        if (Game_Z* g = static_cast<Game_Z*>(p->GetGame().GetPtr())) return g;
    return gData.GameMgr && gData.GameMgr->GetNbGames() > 0 ? gData.GameMgr->GetGame(0) : nullptr;
}

// A node of the class: its object's class is a clone of it, or its agent is of the class or of a
// clone or subclass of it (the level tool writes items as agents on their nodes).
bool ServiceNodeOfClass(const Node_Z* n, const Name_Z& name) {
    if (IsCloned(n, name)) return true;
    const BaseObject_Z* agent = n->GetAgent().GetPtr();
    if (!agent || !gData.ClassMgr) return false;
    const Name_Z cls = gData.ClassMgr->GetClassName(BaseObject_ZHdl(agent->GetHandle()));
    Name_Z source;
    return cls == name || gData.ClassMgr->IsObjectInherit(cls, name) || (gData.ClassMgr->IsCloneClass(cls, source) && source == name);
}

// The pending subtrees of the clone walk: room for 64 on the stack, a list of the engine's heap for a
// deeper map, given back when the walk ends. (A list kept from one walk to the next would outlive the
// heap it came from when the program closes and starts again in one process.)
class ServiceCloneStack {
public:
    s32 GetSize() const { return Size; }
    void Push(Node_Z* n) {
        if (Size < kLocal) Local[Size] = n;
        else if (Size - kLocal < More.GetSize()) More[Size - kLocal] = n;
        else More.Add(n);
        ++Size;
    }
    Node_Z* Pop() {
        --Size;
        return Size < kLocal ? Local[Size] : More[Size - kLocal];
    }

private:
    static constexpr s32 kLocal = 64;
    Node_Z* Local[kLocal] = {};
    DynArray_Z<Node_Z*, 16, 0, 0, 4> More;
    s32 Size = 0;
};
// Walks the clones of name in the map's order; stops at clone number stopAt (>= 0) and answers it
// through found. Answers the number of clones met.
s32 ServiceWalkClones(Node_Z* root, const Name_Z& name, bool deep, s32 stopAt, Node_Z** found) {
    ServiceCloneStack stack;
    s32 count = 0;
    if (root->GetHeadSon()) stack.Push(root->GetHeadSon());
    while (stack.GetSize() > 0) {
        Node_Z* first = stack.Pop();
        for (Node_Z* n = first; n; n = n->GetNext()) {
            if (ServiceNodeOfClass(n, name)) {
                if (count == stopAt) {
                    if (found) *found = n;
                    return count + 1;
                }
                ++count;
            }
            if (deep && n->GetHeadSon()) stack.Push(n->GetHeadSon());
        }
    }
    return count;
}

// Calls f on each direct child carrying a collision volume whose agent is of the class; stops
// when f answers true.
template <class F> void ServiceForVolumes(Node_Z* root, const Name_Z& className, F&& f) {
    for (Node_Z* n = root->GetHeadSon(); n; n = n->GetNext()) {
        const Object_Z* o = n->GetObject();
        if (!o || o->GetType() != OBJ_COLLISIONVOL) continue;
        Agent_Z* a = dynamic_cast<Agent_Z*>(n->GetAgent().GetPtr());
        if (!a || !gData.ClassMgr || gData.ClassMgr->GetClassName(BaseObject_ZHdl(a->GetHandle())) != className) continue;
        if (f(a)) return;
    }
}

// The direct child of that name, null when it is deeper or absent.
Node_Z* ServiceDirectChild(Node_Z* root, const char* name) {
    const Name_Z wanted(name);
    for (Node_Z* n = root->GetHeadSon(); n; n = n->GetNext())
        if (n->GetName() == wanted) return n;
    return nullptr;
}

// An ADDTUTORIAL line applies on this console when it names no platform or names it.
bool ServiceTutorialApplies(const char* platform) { return !platform[0] || Name_Z(platform) == Name_Z("WII"); }
}  // namespace

// ---- the map ----

s32 MissionTemplate_G::GetNbObjectsCloned(const Name_Z& name, bool deep) {
    Node_Z* root = ServiceMapRoot(*this, "GetNbObjectsCloned");
    return root ? ServiceWalkClones(root, name, deep, -1, nullptr) : 0;
}

Node_Z* MissionTemplate_G::GetObjectClonedId(const Name_Z& name, s32 index, bool deep) {
    Node_Z* root = ServiceMapRoot(*this, "GetObjectClonedId");
    Node_Z* found = nullptr;
    if (root && index >= 0) ServiceWalkClones(root, name, deep, index, &found);
    return found;
}

s32 MissionTemplate_G::GetNbObjectSon(const Name_Z& name) {
    Node_Z* root = ServiceMapRoot(*this, "GetNbObjectSon");
    s32 n = 0;
    for (Node_Z* c = root ? root->GetHeadSon() : nullptr; c; c = c->GetNext())
        if (c->GetName() == name) ++n;
    return n;
}

Node_Z* MissionTemplate_G::GetObjectSonId(const Name_Z& name, s32 index) {
    Node_Z* root = ServiceMapRoot(*this, "GetObjectSonId");
    s32 n = 0;
    for (Node_Z* c = root ? root->GetHeadSon() : nullptr; c; c = c->GetNext())
        if (c->GetName() == name && n++ == index) return c;
    return nullptr;
}

s32 MissionTemplate_G::GetNbVolume(const Name_Z& className) {
    Node_Z* root = ServiceMapRoot(*this, "GetNbVolume");
    s32 n = 0;
    if (root) ServiceForVolumes(root, className, [&](Agent_Z*) { return ++n, false; });
    return n;
}

Agent_Z* MissionTemplate_G::GetVolumeId(s32 index, const Name_Z& className) {
    Node_Z* root = ServiceMapRoot(*this, "GetVolumeId");
    Agent_Z* found = nullptr;
    s32 n = 0;
    if (root && index >= 0)
        ServiceForVolumes(root, className, [&](Agent_Z* a) {
            if (n++ != index) return false;
            found = a;
            return true;
        });
    return found;
}

s32 MissionTemplate_G::GetIdFromVolume(const void* agent, const Name_Z& className) {
    Node_Z* root = ServiceMapRoot(*this, "GetIdFromVolume");
    s32 at = -1, n = 0;
    if (root && agent)
        ServiceForVolumes(root, className, [&](Agent_Z* a) {
            if (a == agent) return at = n, true;
            return ++n, false;
        });
    return at;
}

World_Z* MissionTemplate_G::GetWorld() {
    if (!gData.WorldMgr) return nullptr;
    if (Node_Z* node = ServiceVolumeNode(*this)) return gData.WorldMgr->GetWorldPtr(node->GetWorldId());
    return gData.WorldMgr->GetWorldPtr(0);
}

Node_ZHdl MissionTemplate_G::GetNodeInMap(const Name_Z& name) {
    if (!ServiceVolumeNode(*this)) return Node_ZHdl();
    World_Z* world = GetWorld();
    return world ? world->GetNodeByName(name) : Node_ZHdl();
}

// ---- the fixed camera ----

bool MissionTemplate_G::SetFixCamera(u8 index, f32 a, f32 b) {
    Node_Z* root = ServiceVolumeNode(*this);
    if (!root) return false;
    f32 focal = kServiceDefaultFocal;
    char word[EXT_WORD_SIZE] = {};
    if (EXT_Getparameter(root, "CAM_FOCAL", word, -1, nullptr, nullptr)) {
        char* end = nullptr;
        const f32 v = std::strtof(word, &end);
        if (end != word && *end == 0 && v > 0.0f && v < 180.0f) {
            focal = v;
        } else {
            char report[128];
            std::snprintf(report, sizeof report, "Mission volume %s: CAM_FOCAL %s is no field of view, 90 used",
                          GetMissionVolume()->NodeNameText(), word);
            ExceptionFonc_Z("0 < CAM_FOCAL < 180", __FILE__, __LINE__, report);
        }
    }
    char posName[32], targetName[32];
    if (index == 0) {
        std::snprintf(posName, sizeof posName, "CAMERA_POS");
        std::snprintf(targetName, sizeof targetName, "CAMERA_TARGET");
    } else {
        std::snprintf(posName, sizeof posName, "CAMERA_POS%d", static_cast<int>(index));
        std::snprintf(targetName, sizeof targetName, "CAMERA_TARGET%d", static_cast<int>(index));
    }
    Node_Z* pos = ServiceDirectChild(root, posName);
    Node_Z* target = ServiceDirectChild(root, targetName);
    Player_G* player = ServiceMainPlayer();
    if (!pos || !target || !player) return false;
    Game_Z* game = static_cast<Game_Z*>(player->GetGame().GetPtr());
    CameraAgent_Z* agent = game && game->CameraAgents.GetSize() > 0 ? static_cast<CameraAgent_Z*>(game->CameraAgents[0]) : nullptr;
    CameraMove_G* cam = agent ? dynamic_cast<CameraMove_G*>(agent->GetCameraManipulator(-1).GetPtr()) : nullptr;
    if (!cam) return false;
    CAM_COMMUNICATION com;
    com.TalkingTo = Node_ZHdl(pos->GetHandle());
    com.Focus = Node_ZHdl(target->GetHandle());
    com.Shot = 1;
    com.Pos = Vec3f(0.0f, 0.0f, 0.0f);
    com.Fov = focal * kServicePi / 180.0f;
    com.PosSmooth = com.TargetSmooth = 1.0f;
    if (a != 0.0f || b != 0.0f) {
        com.PosSmooth = a;
        com.TargetSmooth = b;
        cam->SendCAMCommand(CAM_CMD_SMOOTH, &com);
    }
    cam->SendCAMCommand(CAM_CMD_FORCED, &com);
    return true;
}

// ---- the sound agent ----

void MissionTemplate_G::SetSoundNode(const char* name) {
    Node_Z* root = ServiceMapRoot(*this, "SetSoundNode");
    SoundNode = root && name ? root->FindNodeByName(name) : Node_ZHdl();
}

Agent_Z* MissionTemplate_G::GetSoundAgent() const { return dynamic_cast<Agent_Z*>(SoundAgent.GetPtr()); }

namespace {
// Makes the sound agent of that class at pos in the game; its handle, null when none was made.
BaseObject_ZHdl ServiceMakeSoundAgent(const char* name, const Vec3f& pos) {
    Game_Z* game = ServiceGame();
    if (!game || !name || !name[0]) return BaseObject_ZHdl();
    // A sound class without an agent class of its own (a level's sound object: only its level of
    // detail carries the sounds) is played by the sound emitter, which reads its sounds from there.
    const Name_Z className = gGlobals.ClassMgr && gGlobals.ClassMgr->GetClassIndex(Name_Z(name)) < 0 ? Name_Z("IT_SOUND") : Name_Z(name);
    const Agent_ZHdl h = game->CreateAgentForSystemObject(Name_Z(name), className, Node_ZHdl(), kServiceSoundNodeFlags, 0);
    Agent_Z* agent = h;
    if (!agent) return BaseObject_ZHdl();
    agent->EnableScriptFlag(kServiceSoundAgentFlags);
    if (Node_Z* node = agent->GetNode()) {
        node->SetFromWorldTrans(pos);
        node->SetSoundDistances(kServiceSoundNear, kServiceSoundFar);
    }
    agent->Restore();
    agent->Activate();
    return BaseObject_ZHdl(agent->GetHandle());
}
}  // namespace

void MissionTemplate_G::CreateSoundAgent(const char* name) {
    if (!ServiceMapRoot(*this, "CreateSoundAgent")) return;
    Node_Z* at = SoundNode;
    if (at) at->Update();
    SoundAgent = ServiceMakeSoundAgent(name, at ? at->GetWorldTranslation() : ServiceVolumeNode(*this)->GetWorldTranslation());
}

void MissionTemplate_G::CreateSoundAgentOnPlayer(const char* name) {
    Player_G* player = ServiceMainPlayer();
    Node_Z* node = player ? static_cast<Node_Z*>(player->GetNode().GetPtr()) : nullptr;
    if (!node) return;
    SoundAgent = ServiceMakeSoundAgent(name, node->GetWorldTranslation());
}

void MissionTemplate_G::DestroySoundAgent() {
    Agent_Z* agent = GetSoundAgent();
    if (!agent) return;
    Game_Z* game = static_cast<Game_Z*>(agent->GetGame().GetPtr());
    if (!game) game = ServiceGame();
    if (game) game->DeleteAgentOfSystemObject(Agent_ZHdl(agent->GetHandle()));
    SoundAgent = BaseObject_ZHdl();
}

void MissionTemplate_G::PlaySound(s32 n) {
    if (Agent_Z* agent = GetSoundAgent()) agent->SetSound(n, kServiceSoundPlayFlags, nullptr, nullptr);
}

void MissionTemplate_G::StopSound(s32 n) {
    if (Agent_Z* agent = GetSoundAgent()) agent->StopSound(n, nullptr);
}

bool MissionTemplate_G::GetSoundIsPlaying(s32 n) {
    Agent_Z* agent = GetSoundAgent();
    return agent && agent->GetSoundIsPlaying(n, nullptr, nullptr);
}

// ---- tutorials ----

s32 MissionTemplate_G::GetNbTutorial() {
    Node_Z* node = ServiceVolumeNode(*this);
    s32 n = 0;
    char text[EXT_WORD_SIZE], picture[EXT_WORD_SIZE], platform[EXT_WORD_SIZE];
    for (s32 i = 0; node && EXT_Getparameter(node, "ADDTUTORIAL", text, i, picture, platform); ++i)
        if (ServiceTutorialApplies(platform)) ++n;
    return n;
}

void MissionTemplate_G::GetTutorial(s32 index, s32& textId, Name_Z& picture) {
    Node_Z* node = ServiceVolumeNode(*this);
    s32 n = 0;
    char text[EXT_WORD_SIZE], pic[EXT_WORD_SIZE], platform[EXT_WORD_SIZE];
    for (s32 i = 0; node && index >= 0 && EXT_Getparameter(node, "ADDTUTORIAL", text, i, pic, platform); ++i) {
        if (!ServiceTutorialApplies(platform)) continue;
        if (n++ != index) continue;
        textId = static_cast<s32>(std::strtol(text, nullptr, 10));
        picture = Name_Z(pic);
        return;
    }
}

void MissionTemplate_G::PushTutorial() {
    if (!TutorialInExtraMode() && IsMissionLaunchedFrom() == LAUNCHER_MINIGAME_MENU) return;
    ScriptManager_G* s = ScriptManager_G::Get();
    bool won = false;
    for (s32 l = 0; s && l < s->GetNbLevelData() && !won; ++l) {
        LevelData_G* level = s->GetLevelData(l);
        LevelAdvancement_G* adv = level ? level->GetAdvancement() : nullptr;
        for (s32 i = 0; adv && i < adv->GetNbMission() && !won; ++i)
            if (const MissionDef_G* def = adv->GetMissionId(i); def && def->Type == Type && def->IsWon(false)) won = true;
    }
    char line[80];
    if (!won && GetNbTutorial() > 0 && gData.Cons) {
        gData.Cons->PushCommand("StartFadeFromBlack", false);
        std::snprintf(line, sizeof line, "StartTUTORIAL %d", static_cast<int>(MissionRegistry_G::RegisterMissionObject(this)));
        gData.Cons->PushCommand(line, false);
    }
    const MissionVolumeAgent_G* volume = GetMissionVolume();
    if (volume && volume->TextAfterStart >= 0 && gData.Cons) {
        gData.Cons->PushCommand("StartFadeFromBlack", false);
        const s32 companion = s && s->IsQivraneAvailable() ? MISSION_ENTRY_TEXT_COMPANION : -1;
        std::snprintf(line, sizeof line, "AddTextInfos %d %d", static_cast<int>(companion), static_cast<int>(volume->TextAfterStart));
        gData.Cons->PushCommand(line, false);
        gData.Cons->PushCommand("VOID", false);
    }
}

// ---- cutscenes ----

bool MissionTemplate_G::HideUnHideObjectInRtc(const Name_Z& rtc, const Name_Z& node, bool show) {
    ScriptManager_G* s = ScriptManager_G::Get();
    LogicAgent_G* logic = s ? static_cast<LogicAgent_G*>(s->GetGameLogicAgent()) : nullptr;
    Game_Z* game = logic ? static_cast<Game_Z*>(logic->GetGame().GetPtr()) : nullptr;
    if (!game) return false;
    for (s32 i = 0; i < game->RtcAgents.GetSize(); ++i) {
        RtcAgent_Z* agent = game->RtcAgents[i];
        if (!agent || !agent->GetRtc().IsValid() || agent->GetRtcName() != rtc) continue;
        for (s32 k = 0; k < agent->GetNbNode(); ++k) {
            // An entry the player left unbound is not one of the cutscene's shown nodes.
            Node_Z* n = agent->GetNode(k);
            const Object_Z* o = n ? n->GetObject() : nullptr;
            if (!o || o->GetName() != node) continue;
            if (show) n->UnHide(false);
            else n->Hide(false);
            return true;
        }
    }
    return false;
}
