// PersoLight_G: the frame step over the main player and the cutscenes' characters, the game's
// activation with its "VOLUMELIGHT" objects, and the lighting from light volumes (see
// Game/Services/PersoLight_G.h).
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Anim/RtcPlayer_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/CameraEngine_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Rtc_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/GameScriptTools_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Framework/Trace_G.h"
#include "Game/Missions/LightVolumeAgent_G.h"
#include "Game/Services/PersoLight_G.h"
#include "Platform/VI/VI.h"

namespace {
// The radius of the sphere a light volume must hold around a lit position.
constexpr f32 kPersoVolumeRadius = 0.5f;

// True when one of the user define's lines starts with the word (any case).
bool PersoHasCommand(UserDefine_Z* define, const char* word) {
    if (!define) return false;
    u32 length = 0;
    for (char* line = define->GetFirstCommand(length); line; line = define->GetNextCommand(length)) {
        char first[EXT_WORD_SIZE];
        // Only the first word is extracted, and the comparison below takes it whole: a longer word
        // that merely begins with the same letters does not match.
        EXT_InterpLine(line, length, first, nullptr, nullptr, nullptr, nullptr);
        if (!strcasecmp(first, word)) return true;
    }
    return false;
}
// The world of the game of the node's agent; null when the agent or its game does not resolve.
World_Z* PersoWorldOfAgent(Node_Z* node) {
    Agent_Z* agent = node ? static_cast<Agent_Z*>(node->GetAgent()) : nullptr;
    const Game_Z* game = agent ? static_cast<const Game_Z*>(agent->GetGame()) : nullptr;
    return game ? static_cast<World_Z*>(game->World) : nullptr;
}
}  // namespace

// Finds the smallest light volume around pos and applies it in two parts: the blended volume
// light, then the light data. With no volume there, the node keeps the lighting it had.
void PersoLight_G::LightFromVolume(World_Z* world, Node_Z* node, const Vec3f& pos, f32 blend) {
    if (!world || !node) return;
    LightVolumeAgent_G* volume = nullptr;
    if (!LightVolumeAgent_G::GetSmallestLightVolume(world, &volume, Sphere_Z(pos, kPersoVolumeRadius)) || !volume) return;
    EXT_SetVolumeLight(node, volume, blend);
    // The node's light data becomes the volume's (the instance data of its node's parent).
    const Node_Z* volumeNode = volume->GetNode();
    const Node_Z* parent = volumeNode ? volumeNode->GetParent() : nullptr;
    // If the volume's node has no parent, or the parent's data is not light data, only the blend
    // above takes effect.
    if (LightData_Z* light = parent ? dynamic_cast<LightData_Z*>(parent->GetObjectDatas()) : nullptr) node->SetLight(light);
}

// Finds the camera of the first game and passes two eyes to PlaceLights. Each early return comes
// before PlaceLights, so on such a frame the lights are not switched off but stay as last placed.
void PersoLight_G::Update(f32 dt) {
    ++Updates;
    LastDt = dt;
    Game_Z* game = gData.GameMgr && gData.GameMgr->GetNbGames() > 0 ? gData.GameMgr->GetGame(0) : nullptr;
    if (!game || game->CameraAgents.GetSize() < 1) return;
    CameraAgent_Z* agent = game->CameraAgents[0];
    Manipulator_Z* manip = agent ? static_cast<Manipulator_Z*>(agent->GetCameraManipulator(-1)) : nullptr;
    CameraEngine_Z* engine = dynamic_cast<CameraEngine_Z*>(manip);
    // The cast gives null for a null manipulator as well as for another type, so this one test
    // covers a missing agent, a missing manipulator and a camera of another kind.
    if (!engine || engine->Viewport < 0) return;
    const Node_Z* camNode = engine->GetCameraNode();
    if (!camNode) return;
    const Vec3f cutsceneEye = camNode->GetWorldTranslation();
    // The main player's eye is the game camera's own position (its node may lag a frame).
    Vec3f playerEye = cutsceneEye;
    if (const CameraMove_G* move = dynamic_cast<const CameraMove_G*>(engine)) playerEye = move->CamPos;
    const ScriptManager_G* scripts = ScriptManager_G::Get();
    Player_G* main = scripts ? scripts->GetMainPlayer(0) : nullptr;
    PlaceLights(game, main ? static_cast<Node_Z*>(main->GetNode()) : nullptr, playerEye, cutsceneEye, dt);
}

// Every light is switched off and then placed anew on each call, so a character that has gone
// loses its light without being tracked. The player takes slot 0 and the cutscene characters the
// following ones; without a player they start at 0.
void PersoLight_G::PlaceLights(Game_Z* game, Node_Z* playerNode, const Vec3f& playerEye, const Vec3f& cutsceneEye, f32 dt) {
    SwitchAllOff();
    // This switch goes further than cutscenes: the player's light stays off too, and the cutscene
    // characters get no volume lighting.
    if (b_NoBackOmniInRtc) return;
    s32 slot = 0;
    if (playerNode) {
        Vec3f eye = playerEye;
        UseOmni(eye, playerNode->GetWorldTranslation(), Node_ZHdl(playerNode->GetHandle()), 0);
        slot = 1;
    }
    if (!game) return;
    // The slot is passed by reference, so several cutscenes share one run of slots instead of each
    // starting over.
    for (s32 i = 0; i < game->RtcAgents.GetSize(); ++i) {
        RtcAgent_Z* agent = game->RtcAgents[i];
        RtcPlayer_Z* player = agent ? static_cast<RtcPlayer_Z*>(agent->GetPlayer()) : nullptr;
        if (player) LightCutscene(player, cutsceneEye, slot, dt);
    }
}

// During a cutscene's first tenth of a second the blend is kFirstBlend, afterwards the frame time:
// at 0.05 it is kFirstBlend, at 0.1 already dt. A null player also gives dt.
f32 PersoLight_G::CutsceneBlend(const RtcPlayer_Z* player, f32 dt) {
    return player && player->GetCurTime() < 0.1f ? kFirstBlend : dt;
}

void PersoLight_G::LightCutscene(RtcPlayer_Z* player, const Vec3f& eye, s32& slot, f32 dt) {
    if (!player) return;
    const f32 blend = CutsceneBlend(player, dt);
    for (s32 i = 0; i < player->GetNbNodes(); ++i) {
        const RtcNode& binding = player->GetNode(i);
        Node_Z* node = binding.Node;
        // Nodes the cutscene borrows from the map are left out, as are objects below that are not
        // LODs.
        if (!node || binding.FromMap) continue;
        Object_Z* object = node->GetObject();
        if (!object || object->GetType() != OBJ_LOD) continue;
        Lod_Z* lod = static_cast<Lod_Z*>(object);
        // Set for each character that gets this far, including those that receive no omni light.
        lod->EnableFlag(PERSO_OBJ_CUTSCENE_LIT);
        Vec3f pos = node->GetWorldTranslation();
        Sphere_Z sphere;
        // The tests run in this order, so the shadow sphere is asked for only when a slot is free
        // and the object does not refuse the light. Only a character passing all three uses up a
        // slot.
        if (slot < kSlots && !PersoHasCommand(lod->GetUserDefine(), "NOPERSOLIGHT") &&
            lod->GetWorldShadowSphere(node, sphere)) {
            pos = sphere.Center;
            Vec3f from = eye;
            UseOmni(from, pos, Node_ZHdl(node->GetHandle()), slot);
            ++slot;
        }
        // Outside the test above on purpose: a character without a free slot, or marked
        // NOPERSOLIGHT, is still lit from its volume. It is then looked up at the node's position
        // instead of the sphere's centre.
        LightFromVolume(PersoWorldOfAgent(node), node, pos, blend);
    }
}

void PersoLight_G::TraceVolumeLight(const Node_Z* node) const {
    if (!gFrameTraceSink || !node) return;
    char line[FRAME_TRACE_LINE_MAX];
    const Vec3f p = node->GetWorldTranslation();
    std::snprintf(line, sizeof line, "%u VOLUMELIGHT %.4f %.4f %.4f", static_cast<unsigned>(VIGetRetraceCount()), static_cast<double>(p.x),
                  static_cast<double>(p.y), static_cast<double>(p.z));
    gFrameTraceSink(line);
}

// Rebuilds everything for the new game: the back and top lights of each slot, then a record for
// each LOD node carrying a VOLUMELIGHT parameter.
void PersoLight_G::GameActivated(const Game_ZHdl& game) {
    ++Activations;
    // A second activation without a removal: the old lights go first.
    DropSlots();
    LodLightList.Empty();
    // Must be set before the loop below, because CheckLightForLod takes its world from this member
    // and not from an argument.
    Game = game;
    for (s32 slot = 0; slot < kSlots; ++slot) {
        CreateOmni(game, Slots[slot][OMNI_TYPE_BACK], OMNI_TYPE_BACK, slot);
        CreateOmni(game, Slots[slot][OMNI_TYPE_TOP], OMNI_TYPE_TOP, slot);
    }
    const Game_Z* g = game;
    const World_Z* world = g ? static_cast<const World_Z*>(g->World) : nullptr;
    if (world) {
        DynArray_Z<Node_ZHdl, 32, 1, 1, 4> lods;
        world->GetNodesByObjectType(lods, OBJ_LOD);
        for (s32 i = 0; i < lods.GetSize(); ++i) {
            Node_Z* node = lods[i];
            Lod_Z* lod = node ? dynamic_cast<Lod_Z*>(node->GetObject()) : nullptr;
            // Only the presence of the parameter counts; its value is not read.
            if (!lod || !EXT_Getparameter(node, "VOLUMELIGHT", nullptr, -1, nullptr, nullptr)) continue;
            const s32 at = LodLightList.Add();
            // A negative index means the list could not take another record; the remaining nodes
            // are then left without one.
            if (at < 0) break;
            LodLights& record = LodLightList[at];
            record.Lod = Lod_ZHdl(lod->GetHandle());
            record.Node = Node_ZHdl(node->GetHandle());
            // Filled in before the forced check, which skips the distance test and so does not
            // write LastPos, yet lights the node at that position.
            record.LastPos = node->GetWorldTranslation();
            CheckLightForLod(&record, true);
            TraceVolumeLight(node);
        }
        lods.Flush();
    }
    LightPlayers(game);
    Activate();
}

// Lights a recorded node again once it has moved far enough; force skips the distance test, as at
// activation.
void PersoLight_G::CheckLightForLod(LodLights* object, bool force) {
    Node_Z* node = object ? static_cast<Node_Z*>(object->Node) : nullptr;
    if (!node) return;
    if (!force) {
        const Vec3f p = node->GetWorldTranslation();
        const Vec3f d = p - object->LastPos;
        // The limit is a squared distance, so it stands for 0.1 unit. A move of 0.06 on both x and
        // z gives 0.0072 and is ignored; 0.1 and 0.05 give 0.0125 and pass. LastPos changes only
        // on a pass, so slow drift adds up until it counts.
        if (d.x * d.x + d.y * d.y + d.z * d.z < 0.01f) return;
        object->LastPos = p;
    }
    const Game_Z* g = Game;
    LightFromVolume(g ? static_cast<World_Z*>(g->World) : nullptr, node, object->LastPos, kFirstBlend);
}
