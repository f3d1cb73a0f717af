// Game_Z: creation, players, cameras, activation on the split screen, reset and the frame.
#include "Engine/Runtime/Games/Game_Z.h"

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Core/Globals_Z.h"

// Builds a game's players and cameras and moves them on and off the split screen. Init makes the
// container that holds the viewport range, SetGameWorld gives the game its world, and
// SetGamePlayerNb then sizes the slot arrays that the player methods index. Activate stores a
// viewport range and resumes the agents through Restore; Deactivate suspends them and sets the
// first viewport to -1, the mark of a game off screen. Update steps the world only while the game
// is on screen. Slots count from 0, while player numbers in names count from 1.
String_Z<256> Game_Z::m_AddStartBaseName;

// This text is shared by all games and is added to the end of the node names that SetPlayerLocated
// looks up. Null clears it.
void Game_Z::SetAddStartBaseName(const char* text) { m_AddStartBaseName.StrCpy(text ? text : ""); }

void Game_Z::Init() {
    PlayerNb = 0;
    Registering = false;
    Depth = 0;
    if (!gGlobals.ClassMgr) return;
    Objects = gGlobals.ClassMgr->NewObject("ObjectsGame_Z");
    ObjectsGameClip_ZHdl clip = gGlobals.ClassMgr->NewObject("ObjectsGameClip_Z");
    if (clip.IsValid()) {
        DeclareObjectGame(clip);
        clip->Container = Objects;
    }
}

// Without a container the game reads as off screen: first viewport -1 and, in GetNbVp, a count of
// 0.
s32 Game_Z::GetFirstVp() const {
    const ObjectsGame_Z* o = Objects;
    return o ? o->FirstVp : -1;
}

s32 Game_Z::GetNbVp() const {
    const ObjectsGame_Z* o = Objects;
    return o ? o->NbVp : 0;
}

void Game_Z::SetGameWorld(const World_ZHdl& world, const char* name) {
    World = world;
    Name.StrCpy(name ? name : "");
    // The containers exist since Init, before the game had a world, so they are given the game
    // only now.
    if (ObjectsGame_Z* o = Objects) o->SetGame(GetHandle());
    for (int i = 0; i < ObjectGames.GetSize(); ++i)
        if (ObjectGame_Z* og = ObjectGames[i]) og->SetGame(GetHandle());
    World_Z* w = GetWorld();
    SubRoot = w ? w->GetNodeByName(Name_Z("SUB_ROOT")) : Node_ZHdl();
}

void Game_Z::SetGamePlayerNb(s32 count, bool mono, const Name_Z& cameraClass) {
    // The player count can be set only once; a later call changes nothing, which keeps the slot
    // arrays from being resized under live players.
    if (PlayerNb != 0 || count <= 0) return;
    PlayerNb = count;
    CameraAgents.SetSize(count, false);
    PlayerMoves.SetSize(count, false);
    PlayerAgents.SetSize(count, false);
    CameraNodes.SetSize(count, false);
    // In mono all players share one viewport; otherwise there is one for each player.
    if (ObjectsGame_Z* o = Objects) o->NbVp = mono ? 1 : count;

    World_Z* w = GetWorld();
    Vec3f pos(0, 0, 0);
    if (w) {
        Vec2f corner, extent;
        w->CollisionGrid.GetSize(corner, extent);
        // The cameras start midway between the two values the collision grid gives: (0, 0) and
        // (100, 60) make x 50, z 30. A Start_Base node in the world takes precedence.
        pos.Set((corner.x + extent.x) * 0.5f, 0.0f, (corner.y + extent.y) * 0.5f);
        if (const Node_Z* start = w->GetNodeByName(Name_Z("Start_Base"))) pos = start->GetWorldTranslation();
    }
    for (s32 i = 0; i < count; ++i) {
        CameraAgent_ZHdl cam;
        if (gGlobals.ScriptMgr) {
            cam = CameraAgent_ZHdl(gGlobals.ScriptMgr->NewAgent(cameraClass, "CameraAgent"));
            // A class that does not make a camera agent is replaced by the plain one. If that
            // fails too, the slot keeps its node but has no camera agent.
            if (!dynamic_cast<CameraAgent_Z*>(cam.GetPtr()))
                cam = CameraAgent_ZHdl(gGlobals.ScriptMgr->NewAgent(Name_Z("CameraAgent_Z"), "CameraAgent"));
            if (!dynamic_cast<CameraAgent_Z*>(cam.GetPtr())) cam = CameraAgent_ZHdl();
        }
        String_Z<256> name;
        name.Sprintf("%s_CAMERA_VP_%d", Name.Get(), static_cast<int>(i));
        Node_ZHdl node;
        if (gGlobals.ClassMgr) node = gGlobals.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name.Get()));
        CameraNodes[i] = node;
        if (Node_Z* n = node) {
            n->SetTranslation(pos);
            if (gGlobals.SystemDatas) n->SetLight(gGlobals.SystemDatas->GetDefaultLight());
            n->SetObject(static_cast<Object_Z*>(gGlobals.ClassMgr->NewObject(Name_Z("Camera_Z"), Name_Z(name.Get())).GetPtr()));
            n->Changed();
            n->Changed();
            n->Update();
            if (w && w->Root.IsValid()) w->Root->AddSon(node, true, true);
        }
        CameraAgents[i] = cam;
        if (CameraAgent_Z* c = cam) {
            c->UseNode(node);
            Game_ZHdl self(GetHandle());
            c->RegisterWithGame(self);
        }
    }
}

bool Game_Z::AddGamePlayerUnlocated(s32 player, const Name_Z& className, s32 team) {
    // Player 1 uses slot 0 and its node is named PLAYER01. The team is shifted the same way, so
    // team 1 is stored as 0.
    const s32 slot = player - 1;
    if (slot < 0 || slot >= PlayerNb) return false;
    // A slot counts as taken once it has a mover.
    if (PlayerMoves[slot].IsValid()) return false;
    World_Z* w = GetWorld();
    if (!gGlobals.SystemDatas || !w) return false;
    // The class name serves twice: for the template node here and for the agent class below. The
    // template is cloned, so several players can come from the same one.
    Node_Z* tmpl = gGlobals.SystemDatas->GetObjectByName(className, 0);
    if (!tmpl) return false;
    Node_ZHdl clone;
    tmpl->Clone(clone, true);
    Node_Z* c = clone;
    if (!c) return false;
    String_Z<16> name;
    name.Sprintf("PLAYER%02d", static_cast<int>(player));
    c->SetName(Name_Z(name.Get()), true);
    if (Node_Z* root = w->Root) {
        root->AddSon(clone, false, true);
        root->Update();
    }

    LodAgent_ZHdl agent;
    if (gGlobals.ScriptMgr) {
        agent = LodAgent_ZHdl(gGlobals.ScriptMgr->NewAgent(className, nullptr));
        if (!dynamic_cast<LodAgent_Z*>(agent.GetPtr())) agent = LodAgent_ZHdl();
    }
    if (LodAgent_Z* a = agent) {
        a->UseNode(clone);
        a->SetPlayerId(slot);
        a->SetTeamId(team - 1);
        a->SetInputId(slot);
    } else if (gGlobals.ScriptMgr) {
        agent = LodAgent_ZHdl(gGlobals.ScriptMgr->NewAgent(Name_Z("LodAgent_Z"), nullptr));
        if (!dynamic_cast<LodAgent_Z*>(agent.GetPtr())) agent = LodAgent_ZHdl();
        if (LodAgent_Z* a = agent) {
            // After Init: the agent keeps the mover Init made and gets no animation player.
            a->DisableScriptFlag(AGENT_FLAG_PLAY_ANIM | AGENT_FLAG_LOD_MOVE);
            a->UseNode(clone);
            LodMove_Z* move = dynamic_cast<LodMove_Z*>(a->GetObjectMove().GetPtr());
            // The plain agent's mover is declared by hand here, as an empty handle if it is not a
            // LodMove_Z.
            DeclarePlayerManipulators(slot, a->GetPlayAnim(), move ? LodMove_ZHdl(a->GetObjectMove()) : LodMove_ZHdl());
        }
    }
    // The agent must be in its slot before SetPlayerLocated runs, since that reads the rotation
    // and, when the slot has no mover, the mover from it. The result is ignored, so a world
    // without the plot node still gets its player.
    PlayerAgents[slot] = agent;
    SetPlayerLocated(slot, player, -1);
    if (LodAgent_Z* a = agent) {
        Game_ZHdl self(GetHandle());
        a->RegisterWithGame(self);
    }
    // A class that declares no mover leaves the player without one.
    if (LodMove_Z* move = PlayerMoves[slot]) {
        // Mover and camera are linked both ways: the mover learns its camera agent and the camera
        // the mover it follows. RemoveGamePlayer undoes the camera's side.
        move->SetNodeObject(clone, 0);
        Agent_ZHdl cam(CameraAgents[slot]);
        move->SetCameraAgent(cam);
        if (CameraAgent_Z* ca = CameraAgents[slot]) ca->SetLodMove(PlayerMoves[slot]);
    }
    return true;
}

bool Game_Z::SetPlayerLocated(s32 slot, s32 player, s32 start) {
    World_Z* w = GetWorld();
    if (!w || slot < 0 || slot >= PlayerNb) return false;
    String_Z<512> plot, startName;
    // The Plot node gives the position and the Start_Base node the point to face. For player 2,
    // start -1 and an added text of _B, the names are Plot2_B and Start_Base_B; start 3 would give
    // Start_Base3_B.
    plot.Sprintf("%s%d", "Plot", static_cast<int>(player));
    if (start == -1)
        startName.StrCpy("Start_Base");
    else
        startName.Sprintf("%s%d", "Start_Base", static_cast<int>(start));
    plot.StrCat(m_AddStartBaseName);
    startName.StrCat(m_AddStartBaseName);
    const Node_Z* plotNode = w->GetNodeByName(Name_Z(plot.Get()));
    // Without a plot nothing moves. Without a start node the player is still placed and keeps its
    // agent's present rotation.
    if (!plotNode) return false;
    const Node_Z* startNode = w->GetNodeByName(Name_Z(startName.Get()));
    Vec3f pos = plotNode->GetWorldTranslation();
    pos.y += 0.05f;
    Quat rot(1, 0, 0, 0);
    LodAgent_Z* agent = PlayerAgents[slot];
    if (agent && agent->GetNode().IsValid()) rot = agent->GetNode()->GetRotation();
    if (startNode) {
        const f32 dx = startNode->GetWorldTranslation().x - pos.x;
        const f32 dz = startNode->GetWorldTranslation().z - pos.z;
        // The turn about the vertical axis that faces the start node. The quaternion takes half
        // the angle: a start straight along x is a quarter turn, so its first and third parts are
        // both about 0.707.
        const f32 angle = O_Atan2(dx, dz);
        rot = Quat(O_Cos(angle * 0.5f), 0.0f, O_Sin(angle * 0.5f), 0.0f);
    }
    // The slot's mover, else the agent's own (declared to the slot when it registers).
    LodMove_Z* move = PlayerMoves[slot];
    if (!move && agent) move = dynamic_cast<LodMove_Z*>(agent->GetObjectMove().GetPtr());
    if (move) {
        move->SetAtGroundAndRot(World, pos, rot, 0.15f, 10.0f);
        move->SetNodeObject(move->GetNode(0), 0);
    }
    return true;
}

// Answers true for a slot out of range as well. The player count is unchanged and the camera agent
// stays in its slot, suspended.
bool Game_Z::RemoveGamePlayer(s32 slot, bool checkHandles) {
    if (slot < 0 || slot >= PlayerNb) return true;
    LodAgent_Z* agent = PlayerAgents[slot];
    if (agent) agent->Suspend();
    if (CameraAgent_Z* cam = CameraAgents[slot]) cam->Suspend();
    if (agent) {
        // The slot and the camera let go of the mover before the agent is deleted, so neither
        // still refers to it afterwards.
        PlayerMoves[slot] = LodMove_ZHdl();
        if (CameraAgent_Z* cam = CameraAgents[slot]) cam->SetLodMove(PlayerMoves[slot]);
        DeleteAgentOfSystemObject(Agent_ZHdl(PlayerAgents[slot]));
        if (checkHandles && gGlobals.ClassMgr) gGlobals.ClassMgr->CheckHandles();
    }
    return true;
}

void Game_Z::ActivatePlayer(s32 slot) {
    if (slot < 0 || slot >= PlayerNb) return;
    // At least 1, because the count divides the slot below. With first viewport 2 and a count of
    // 2, slots 0, 1 and 2 go to viewports 2, 3 and 2.
    const s32 nb = GetNbVp() > 0 ? GetNbVp() : 1;
    const s32 vp = GetFirstVp() + slot % nb;
    if (LodAgent_Z* a = PlayerAgents[slot]) {
        a->Restore();
        a->SetViewportId(vp);
    }
    if (CameraAgent_Z* c = CameraAgents[slot]) {
        // The viewport is set before the camera resumes, so it does not restart on its old one.
        c->SetViewport(vp);
        c->Restore();
    }
}

void Game_Z::DeactivatePlayer(s32 slot) {
    if (slot < 0 || slot >= PlayerNb) return;
    if (LodAgent_Z* a = PlayerAgents[slot]) a->Suspend();
    if (CameraAgent_Z* c = CameraAgents[slot]) c->Suspend();
}

void Game_Z::SetViewports(s32 first, s32 nb, bool worldToo) {
    if (ObjectsGame_Z* o = Objects) {
        o->FirstVp = first;
        // A negative count leaves the stored one alone. Deactivate relies on this: the game
        // remembers its split and can be activated again with the same number.
        if (nb >= 0) o->NbVp = nb;
    }
    for (int i = 0; i < ObjectGames.GetSize(); ++i) {
        if (ObjectGame_Z* og = ObjectGames[i]) {
            og->FirstVp = first;
            if (nb >= 0) og->NbVp = nb;
        }
    }
    if (worldToo) {
        if (World_Z* w = GetWorld()) {
            // The world gets the count as it is, even a negative one, so Deactivate passes false
            // and writes the world's values itself.
            w->FirstVp = first;
            w->NbVp = nb;
        }
    }
}

void Game_Z::ActivateContainers(bool on) {
    for (int i = 0; i < ObjectGames.GetSize(); ++i) {
        if (ObjectGame_Z* og = ObjectGames[i]) on ? og->Activate() : og->Deactivate();
    }
    if (ObjectsGame_Z* o = Objects) on ? o->Activate() : o->Deactivate();
}

void Game_Z::Activate(s32 firstVp, s32 nbVp) {
    if (nbVp < 1) return;  // no viewport to share the players between
    // Read before SetViewports overwrites the first viewport; afterwards the answer would be lost.
    const bool wasOnScreen = GetFirstVp() >= 0;
    for (s32 i = 0; i < PlayerNb; ++i) {
        const s32 vp = firstVp + i % nbVp;
        if (LodAgent_Z* a = PlayerAgents[i]) a->SetViewportId(vp);
        if (CameraAgent_Z* c = CameraAgents[i]) {
            // Cameras are stopped while their viewport changes. Restore starts again those that
            // have a viewport of their own.
            c->Suspend();
            c->SetViewport(vp);
        }
    }
    SetViewports(firstVp, nbVp, true);
    Restore();
    FlushMessage(15, MSG_GAME_DEACTIVATED);
    // A game that was already on screen and only changes viewports skips the activation message
    // and script call; it gets just ViewportDone.
    if (!wasOnScreen) {
        SendMessage(15, MSG_GAME_ACTIVATED, GAME_MSG_VALUE);
        if (gGlobals.ScriptMgr) {
            gGlobals.ScriptMgr->Update(0.0f);
            gGlobals.ScriptMgr->ActivateGame(Game_ZHdl(GetHandle()));
        }
    }
    if (gGlobals.ScriptMgr) gGlobals.ScriptMgr->ViewportDone(Game_ZHdl(GetHandle()));
}

void Game_Z::Deactivate() {
    // Makes a second call harmless: the first viewport is already -1, so no message is sent twice.
    if (GetFirstVp() < 0) return;
    for (s32 i = 0; i < PlayerNb; ++i) {
        if (LodAgent_Z* a = PlayerAgents[i]) a->Suspend();
        if (CameraAgent_Z* c = CameraAgents[i]) c->Suspend();
    }
    ActivateContainers(false);
    for (s32 i = 0; i < PlayerNb; ++i) {
        if (LodAgent_Z* a = PlayerAgents[i]) a->SetViewportId(-1);
        if (CameraAgent_Z* c = CameraAgents[i]) c->SetViewport(-1);
    }
    for (int i = 0; i < RtcAgents.GetSize(); ++i)
        if (RtcAgent_Z* r = RtcAgents[i]) r->Suspend();
    FlushMessage(15, MSG_GAME_ACTIVATED);
    SetViewports(-1, -1, false);
    // The world is given zeros, not the -1 that marks the game as off screen.
    if (World_Z* w = GetWorld()) {
        w->NbVp = 0;
        w->FirstVp = 0;
    }
    SendMessage(15, MSG_GAME_DEACTIVATED, GAME_MSG_VALUE);
}

// Unlike Deactivate, this keeps the viewport range, so Restore alone brings the game back where it
// was.
void Game_Z::Suspend() {
    for (s32 i = 0; i < PlayerNb; ++i) {
        if (LodAgent_Z* a = PlayerAgents[i]) a->Suspend();
        if (CameraAgent_Z* c = CameraAgents[i]) c->Suspend();
    }
    ActivateContainers(false);
}

void Game_Z::Restore() {
    const s32 first = GetFirstVp(), nb = GetNbVp();
    for (s32 i = 0; i < PlayerNb; ++i) {
        if (LodAgent_Z* a = PlayerAgents[i]) a->Restore();
        CameraAgent_Z* c = CameraAgents[i];
        // One camera drives each viewport. With four players on two viewports, all four agents
        // resume, but only cameras 0 and 1 do; the other two are suspended.
        if (i < nb) {
            const s32 vp = first + i;
            // Off screen the first viewport is -1, so the range is checked before the renderer's
            // array is indexed.
            if (gGlobals.MainRdr && vp >= 0 && vp < Renderer_Z::NbViewports) {
                gGlobals.MainRdr->Viewports[vp].SetCamera(CameraNodes[i]);
                gGlobals.MainRdr->Viewports[vp].SetWorld(World);
            }
            if (c) c->Restore();
        } else if (c) {
            c->Suspend();
        }
    }
    ActivateContainers(true);
}

void Game_Z::RestoreVpCamera(s32 vp) {
    // The camera's slot is its distance from the game's first viewport: viewport 3 of a game that
    // starts at 2 belongs to slot 1.
    const s32 i = vp - GetFirstVp();
    if (i < 0 || i >= PlayerNb) return;
    if (gGlobals.MainRdr && vp >= 0 && vp < Renderer_Z::NbViewports) {
        gGlobals.MainRdr->Viewports[vp].SetCamera(CameraNodes[i]);
        gGlobals.MainRdr->Viewports[vp].SetWorld(World);
    }
    if (CameraAgent_Z* c = CameraAgents[i]) c->Restore();
}

// Does not stop at the first match, since several players' cameras can carry the same viewport
// when players outnumber viewports.
void Game_Z::SuspendVpCamera(s32 vp) {
    for (s32 i = 0; i < PlayerNb; ++i) {
        CameraAgent_Z* c = CameraAgents[i];
        if (c && c->GetViewport() == vp) c->Suspend();
    }
}

void Game_Z::Reset() {
    // The world is reset first and its LOD data updated before the agents are reset. The message
    // and the script call come last, when the game's own objects have all been reset.
    if (World_Z* w = GetWorld()) w->Reset();
    if (ObjectsGame_Z* o = Objects) o->Reset();
    if (World_Z* w = GetWorld()) w->UpdateLodData();
    for (s32 i = 0; i < PlayerNb; ++i)
        if (LodAgent_Z* a = PlayerAgents[i]) a->Reset();
    for (s32 i = 0; i < PlayerNb; ++i)
        if (CameraAgent_Z* c = CameraAgents[i]) c->Reset();
    for (int i = 0; i < RtcAgents.GetSize(); ++i)
        if (RtcAgent_Z* r = RtcAgents[i]) r->Reset();
    for (int i = 0; i < Agents.GetSize(); ++i)
        if (Agent_Z* a = Agents[i]) a->Reset();
    for (int i = 0; i < ObjectGames.GetSize(); ++i)
        if (ObjectGame_Z* og = ObjectGames[i]) og->Reset();
    SendMessage(15, MSG_GAME_RESET, GAME_MSG_VALUE);
    if (gGlobals.ScriptMgr) gGlobals.ScriptMgr->GameReseted(Game_ZHdl(GetHandle()));
}

void Game_Z::Update(f32 dt) {
    if (GetFirstVp() >= 0) {
        if (World_Z* w = GetWorld()) w->Update(dt);
    } else if (StreamAgent.IsValid()) {
        // An empty agent keeps the stored request and only tries to answer it. This is how a
        // request held back during a big file write gets its reply while the game is off screen.
        Stream(Vec3f(0, 0, 0), Agent_ZHdl(), 0);
    }
}

void Game_Z::SetPersoCameraPos(s32 slot) {
    if (slot < 0 || slot >= PlayerNb) return;
    LodMove_Z* move = PlayerMoves[slot];
    World_Z* w = GetWorld();
    if (!move || !CameraAgents[slot].IsValid() || !w) return;
    const s32 vp = GetFirstVp() + slot;
    if (!gGlobals.MainRdr || vp < 0 || vp >= Renderer_Z::NbViewports) return;
    const Node_Z* cam = gGlobals.MainRdr->Viewports[vp].GetCamera();
    if (!cam) return;
    // Drops the player in front of the camera: from a point 3 units ahead, a line starts 5 above
    // and runs 50 straight down. For a point at height 10 it goes from 15 to -35.
    const Vec3f point = cam->GetWorldTranslation() + cam->GetWorldForward() * 3.0f;
    const Segment_Z seg(Vec3f(point.x, point.y + 5.0f, point.z), Vec3f(0, -1, 0), 50.0f);
    ColLineResult_Z hit;
    // With nothing hit, the player stays where it is.
    if (!w->GetCollisionLines(seg, hit, 0x2ull, (1ull << 3) | (1ull << 33))) return;
    if (Node_Z* n = move->GetNode(0)) n->SetFromWorldTrans(hit.Pos);
}

s32 Game_Z::GetPlayerId(const Agent_ZHdl& agent) {
    for (s32 i = 0; i < PlayerNb; ++i)
        if (PlayerAgents[i] == agent) return i;
    return -1;
}

// pos is written only when the answer is true, so a caller's default survives a missing agent or
// node.
bool Game_Z::GetPlayerPos(Vec3f& pos, s32 slot) {
    if (slot < 0 || slot >= PlayerNb) return false;
    const LodAgent_Z* a = PlayerAgents[slot];
    if (!a) return false;
    const Node_Z* n = a->GetNode();
    if (!n) return false;
    pos = n->GetWorldTranslation();
    return true;
}

bool Game_Z::MarkHandles() {
    // If the base class answers false, nothing held here is marked.
    if (!BaseObject_Z::MarkHandles()) return false;
    ClassManager_Z* c = gGlobals.ClassMgr;
    if (!c) return true;
    // The four arrays are sized together in SetGamePlayerNb, so one index serves them all. An
    // array added for each slot needs marking here too.
    for (s32 i = 0; i < PlayerNb; ++i) {
        if (PlayerMoves[i].IsValid()) c->MarkHandles(PlayerMoves[i]);
        if (CameraAgents[i].IsValid()) c->MarkHandles(CameraAgents[i]);
        if (PlayerAgents[i].IsValid()) c->MarkHandles(PlayerAgents[i]);
        if (CameraNodes[i].IsValid()) c->MarkHandles(CameraNodes[i]);
    }
    for (int i = 0; i < Agents.GetSize(); ++i)
        if (Agents[i].IsValid()) c->MarkHandles(Agents[i]);
    for (int i = 0; i < RtcAgents.GetSize(); ++i)
        if (RtcAgents[i].IsValid()) c->MarkHandles(RtcAgents[i]);
    for (int i = 0; i < ObjectGames.GetSize(); ++i)
        if (ObjectGames[i].IsValid()) c->MarkHandles(ObjectGames[i]);
    if (Objects.IsValid()) c->MarkHandles(Objects);
    return true;
}
