// CookingStation_G: skeletons and their objects, bitmaps, console lines, rats, buttons, the
// travelling camera and the container's time.
#include "Game/MiniGames/CookingStation_G.h"

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Anim/Animation_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/InputAction_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/MiniGames/Mission_FenworthMaking.h"
#include "Game/MiniGames/Mission_Heist.h"
#include "Game/Missions/MissionManager_G.h"

// Tries the animation player's skeleton first. A null agent, player or skeleton along that chain
// falls through to the node's own object data, where the dynamic_cast turns data of another kind
// into null.
Skel_Z* CookingStation_G::SkelOf(Node_Z* node) {
    if (!node) return nullptr;
    if (Agent_Z* agent = static_cast<Agent_Z*>(node->GetAgent().GetPtr()))
        if (PlayAnim_Z* player = agent->GetAnimPlayer())
            if (Skel_Z* skel = player->GetSkel()) return skel;
    return dynamic_cast<Skel_Z*>(node->GetObjectDatas());
}

bool CookingStation_G::HasObject(const Skel_Z* skel, const Name_Z& name) {
    if (!skel) return false;
    // The const_cast is there to reach the accessor. The loop reads the list and leaves it
    // unchanged, and empty slots are skipped.
    auto& objects = const_cast<Skel_Z*>(skel)->GetLinkedObjects();
    for (s32 i = 0; i < objects.GetSize(); ++i) {
        PointsData_Z* o = objects[i];
        if (o && o->GetName() == name) return true;
    }
    return false;
}

namespace {
Node_Z* StationDecorationNode(Node_Z* model, const Name_Z& name) {
    if (!model) return nullptr;
    Node_ZHdl found;
    model->GetByName(name, found, false);
    return static_cast<Node_Z*>(found.GetPtr());
}
}  // namespace

// A skeleton settles the question alone: when it lacks the object, the node's subtree is not
// searched as a second chance. ShowDecoration chooses by the same test, so both look in the same
// place when given the same model and skeleton.
bool CookingStation_G::HasDecoration(Node_Z* model, const Skel_Z* skel, const Name_Z& name) {
    if (skel) return HasObject(skel, name);
    return StationDecorationNode(model, name) != nullptr;
}

void CookingStation_G::ShowDecoration(Node_Z* model, Skel_Z* skel, const Name_Z& name, bool show) {
    if (skel) {
        if (show) skel->UnhideObjectNamed(name, true);
        else skel->HideObjectNamed(name, true);
        return;
    }
    if (Node_Z* n = StationDecorationNode(model, name)) {
        if (show) n->UnHide(true);
        else n->Hide(true);
    }
}

Material_ZHdl CookingStation_G::BitmapOf(const BaseObject_ZHdl& entry) {
    // An empty entry and an entry of another class both become null here and end as an empty
    // handle. The material pointer is tested before it is dereferenced for the same reason.
    auto* anim = dynamic_cast<MaterialAnim_Z*>(entry.GetPtr());
    return anim && anim->GetMaterial() ? *anim->GetMaterial() : Material_ZHdl();
}

void CookingStation_G::RunNow(const char* line) {
    if (!line) return;
    // The hook replaces the console rather than adding to it. InterpCommand interprets the line
    // during this call, whereas MiniGameTools_G::PushCommand queues it.
    if (gCookingStationHooks.RunNow) gCookingStationHooks.RunNow(line);
    else if (gData.Cons) gData.Cons->InterpCommand(line, 0);
}

void CookingStation_G::RatAnim(const Agent_ZHdl& rat, s32 anim, bool queued) {
    Agent_Z* agent = static_cast<Agent_Z*>(rat.GetPtr());
    if (!agent) return;
    if (gCookingStationHooks.RatAnim) {
        gCookingStationHooks.RatAnim(agent, anim, queued);
        return;
    }
    // An agent that is not an AnimatedAgent_Z ignores the request. A null rat has already returned
    // above, so the hook can count on a valid agent.
    if (auto* a = dynamic_cast<AnimatedAgent_Z*>(agent)) {
        if (queued) a->AddAnim(anim, 0);
        else a->SetAnim(anim, 0);
    }
}

namespace {
// The animation a rat's player plays on layer 0 and its time; null without one.
const Animation_Z* StationRatPlaying(Agent_Z* agent, f32& t) {
    // Written before the first return, so callers may pass an uninitialised time.
    t = 0.0f;
    PlayAnim_Z* p = agent ? agent->GetAnimPlayer() : nullptr;
    if (!p) return nullptr;
    const Animation_Z* a = p->GetLayer(0).Anim;
    if (a) t = p->GetCurTime(0);
    return a;
}
}  // namespace

bool CookingStation_G::RatPlaying(const Agent_ZHdl& rat, s32 anim) {
    Agent_Z* agent = static_cast<Agent_Z*>(rat.GetPtr());
    if (!agent) return false;
    if (gCookingStationHooks.RatPlaying) return gCookingStationHooks.RatPlaying(agent, anim);
    auto* a = dynamic_cast<AnimatedAgent_Z*>(agent);
    f32 t;
    const Animation_Z* playing = StationRatPlaying(agent, t);
    // Compares animation objects, not numbers: the id is resolved through the agent's own
    // GetAnimation. The test on playing matters when the id resolves to nothing, since two nulls
    // would otherwise count as a match.
    return a && playing && a->GetAnimation(anim).GetPtr() == playing;
}

bool CookingStation_G::RatAfterMessage(const Agent_ZHdl& rat, s32 message) {
    Agent_Z* agent = static_cast<Agent_Z*>(rat.GetPtr());
    if (!agent) return false;
    if (gCookingStationHooks.RatAfterMessage) return gCookingStationHooks.RatAfterMessage(agent, message);
    f32 t;
    const Animation_Z* a = StationRatPlaying(agent, t);
    if (!a) return false;
    const KeyframerMessage_Z& msgs = a->NodeData.Messages;
    const s32 nbKeys = msgs.GetNbKeys();
    // Each track owns a run of keys in one shared message table. With MsgFirst 4 and MsgCount 3 it
    // covers keys 4, 5 and 6; if the table holds 6 keys, key 6 is out of range, which ends this
    // track while the next one is still searched.
    for (s32 i = 0; i < a->Nodes.GetSize(); ++i) {
        const AnimationConcatNode_Z& track = a->Nodes[i];
        for (s32 k = 0; k < track.MsgCount; ++k) {
            const s32 key = track.MsgFirst + k;
            if (key < 0 || key >= nbKeys) break;
            const KeyMessage_Z& m = msgs.GetKey(key);
            // The first key carrying the message decides the answer, and later keys with the same
            // number are not looked at. The comparison is strict, so a time equal to the key's
            // time still gives false.
            for (s32 j = 0; j < m.Messages.GetSize(); ++j)
                if (m.Messages[j].Number == message) return t > m.Time;
        }
    }
    return false;
}

bool CookingStation_G::Button(s32 k, f32& timeHeld) {
    // Cleared before the range test so that a refused or released button reports 0. The range test
    // then protects both the hook and the index into kRows.
    timeHeld = 0.0f;
    if (k < 0 || k > 3) return false;
    if (gCookingStationHooks.Button) return gCookingStationHooks.Button(k, timeHeld);
    static const char* const kRows[4] = {"MINIGAME_0", "MINIGAME_1", "MINIGAME_2", "MINIGAME_3"};
    const InputAction_Z* a = MiniGameTools_G::Action(kRows[k]);
    if (!a || !a->Pressed) return false;
    timeHeld = a->TimeHeld;
    return true;
}

void CookingStation_G::CameraForced(Node_Z* target, Node_Z* position, f32 fov) {
    if (gCookingStationHooks.CameraForced) {
        gCookingStationHooks.CameraForced(target, position, fov);
        return;
    }
    Player_G* player = MiniGameTools_G::MainPlayer();
    // Null nodes are refused on this path only; an installed hook receives them as they were
    // passed.
    if (!player || !target || !position) return;
    Game_Z* game = static_cast<Game_Z*>(player->GetGame().GetPtr());
    CameraAgent_Z* agent = game && game->CameraAgents.GetSize() > 0 ? static_cast<CameraAgent_Z*>(game->CameraAgents[0]) : nullptr;
    // The cast gives null when the agent's manipulator is not a CameraMove_G, and the command is
    // then not sent.
    CameraMove_G* cam = agent ? dynamic_cast<CameraMove_G*>(agent->GetCameraManipulator(-1).GetPtr()) : nullptr;
    if (!cam) return;
    CAM_COMMUNICATION com;
    // The node looked at travels in Focus and the node that gives the camera's place in TalkingTo.
    // Swapping them would turn the shot round.
    com.Focus = Node_ZHdl(target->GetHandle());
    com.TalkingTo = Node_ZHdl(position->GetHandle());
    com.Shot = 1;
    com.Pos = Vec3f(0.0f, 0.0f, 0.0f);
    com.Fov = fov;
    com.PosSmooth = com.TargetSmooth = 1.0f;
    cam->SendCAMCommand(CAM_CMD_FORCED, &com);
}

void CookingStation_G::GiveTime(MissionTemplate_G* station, bool session, bool heist, f32 seconds) {
    MissionManager_G* mgr = MissionTemplate_G::Manager();
    if (!station || !mgr) return;
    MissionTemplate_G* container = nullptr;
    // The static_cast rests on the mission type asked for, so the type constant and the class must
    // change together. The session and heist tests are independent: with both flags set and both
    // missions active, each container gets the full seconds.
    if (session && mgr->IsMissionActive(MISSION_TYPE_FENWORTHMAKING, &container) && container)
        static_cast<Mission_FenworthMaking*>(container)->TotalTime += seconds;
    // Cleared so that a cooking session found above cannot be taken for a heist if the second
    // query leaves the pointer unwritten.
    container = nullptr;
    if (heist && mgr->IsMissionActive(MISSION_TYPE_HEIST, &container) && container)
        static_cast<Mission_Heist*>(container)->AddTime(seconds);
}
