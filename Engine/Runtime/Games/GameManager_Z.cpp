// GameManager_Z: games created for worlds, the split screen, removal and the frame step.
#include "Engine/Runtime/Games/GameManager_Z.h"

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Anim/ParticlesManager_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/MaterialManager_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/Core/Globals_Z.h"

// Keeps the list of games and shares the player viewports among those on screen. AddGame builds a
// game for a world and announces it to the scripts, ActivateGame gives it a run of viewports,
// Update steps it, and RemoveGame takes it down together with its world. A game counts as on
// screen while its first viewport is not negative. Calls that take a game index go through
// GetGame, so a bad index or a vanished game ends in a null test. The camera objects made here
// need the class manager to exist first; without it their handles stay empty.
GameManager_Z::GameManager_Z() {
    for (s32 v = 0; v < NbPlayerVp; ++v) {
        if (gGlobals.ClassMgr) {
            Occluder[v] = CameraOccluder_ZHdl(gGlobals.ClassMgr->NewObject("CameraOccluder_Z"));
            // NewObject gives a general handle, so the type is checked once here. An object of
            // another type is dropped from the slot, and later code can test the handle alone.
            if (!dynamic_cast<CameraOccluder_Z*>(Occluder[v].GetPtr())) Occluder[v] = CameraOccluder_ZHdl();
            if (CameraOccluder_Z* o = Occluder[v]) {
                o->Viewport = v;
                o->Activate();
            }
            Streamer[v] = CameraStream_ZHdl(gGlobals.ClassMgr->NewObject("CameraStream_Z"));
            if (!dynamic_cast<CameraStream_Z*>(Streamer[v].GetPtr())) Streamer[v] = CameraStream_ZHdl();
            if (CameraStream_Z* s = Streamer[v]) {
                s->Viewport = v;
                s->Activate();
            }
        }
        UserCameraOn[v] = false;
        if (gGlobals.ClassMgr) {
            UserCamera[v] = CameraUser_ZHdl(gGlobals.ClassMgr->NewObject("CameraUser_Z"));
            if (!dynamic_cast<CameraUser_Z*>(UserCamera[v].GetPtr())) UserCamera[v] = CameraUser_ZHdl();
            // Unlike the occluder and the streamer, the user camera is not activated here. It
            // reads the pad with the same number as its viewport.
            if (CameraUser_Z* u = UserCamera[v]) {
                u->Viewport = v;
                u->Pad = v;
            }
        }
    }
}

void GameManager_Z::Update(f32 dt) {
    if (Paused) return;
    if (gGlobals.MaterialMgr) gGlobals.MaterialMgr->Update(dt);
    // The size is read again on each pass because a game's update may change the list.
    for (int i = 0; i < Games.GetSize(); ++i)
        if (Game_Z* g = Games[i]) g->Update(dt);
}

// A handle member added to the manager needs a line here too, or a collection will not learn that
// the manager still uses its object.
void GameManager_Z::MarkHandles() {
    ClassManager_Z* c = gGlobals.ClassMgr;
    if (!c) return;
    for (int i = 0; i < Games.GetSize(); ++i)
        if (Games[i].IsValid()) c->MarkHandles(Games[i]);
    for (s32 v = 0; v < NbPlayerVp; ++v) {
        if (UserCamera[v].IsValid()) c->MarkHandles(UserCamera[v]);
        if (Occluder[v].IsValid()) c->MarkHandles(Occluder[v]);
        if (Streamer[v].IsValid()) c->MarkHandles(Streamer[v]);
    }
}

Game_Z* GameManager_Z::GetGame(s32 index) const {
    if (index < 0 || index >= Games.GetSize()) return nullptr;
    return Games[index];
}

void GameManager_Z::AddGame(const World_ZHdl& world, const char* name, s32 nbPlayers, bool mono, Name_Z cameraClass) {
    World_Z* w = world;
    if (!w || !gGlobals.ClassMgr || GetGameIdByWorld(world) >= 0) return;
    // The game object takes its world's name.
    Game_ZHdl game(gGlobals.ClassMgr->NewObject(Name_Z("Game_Z"), w->GetName()));
    Game_Z* g = dynamic_cast<Game_Z*>(game.GetPtr());
    if (!g) return;
    if (Games.Add(game) < 0) {
        // A game that could not be listed would be out of reach of RemoveGame, so it is deleted at
        // once.
        gGlobals.ClassMgr->DeleteHandle(game);
        return;
    }
    // The world and name must be set before the players: SetGamePlayerNb reads the world for the
    // camera start position and builds the camera node names from the game's name.
    g->SetGameWorld(world, name);
    g->SetGamePlayerNb(nbPlayers, mono, cameraClass);
    // Scripts are told twice, once when the game has its world and players, and again after its
    // agent has been initialised on the world's root.
    if (gGlobals.ScriptMgr) gGlobals.ScriptMgr->GameSet(game);
    g->InitAgent(w->Root, true, false);
    if (gGlobals.ScriptMgr) gGlobals.ScriptMgr->GameAgentSet(game);
}

void GameManager_Z::RemoveGame(s32 index, bool checkHandles) {
    Game_Z* g = GetGame(index);
    if (!g) return;
    // A copy of the handle, since the list entry may move or go before the game is looked up again
    // below.
    const Game_ZHdl game = Games[index];
    if (gGlobals.MainRdr) {
        // The frame in progress has to end before the render data it may be using is cleaned.
        gGlobals.MainRdr->WaitEndFrame();
        gGlobals.MainRdr->CleanAllDatas();
    }
    if (gGlobals.ParticlesMgr) gGlobals.ParticlesMgr->Minimize();
    if (gGlobals.SoundMgr) gGlobals.SoundMgr->Clean();
    g->Deactivate();
    if (gGlobals.ScriptMgr) gGlobals.ScriptMgr->RemoveGame(game);
    // False leaves out the handle check after each player; checkHandles goes to the removal of the
    // world instead.
    for (s32 slot = 0; slot < g->GetNbPlayers(); ++slot) g->RemoveGamePlayer(slot, false);
    // The removals may have changed the list: find the game again.
    index = GetGameId(game);
    if (index >= 0) Games.Remove(index);
    if (Games.GetSpare() > 16384) Games.Minimize();
    // Copied out of the game, so the handle passed on does not depend on the game's own member
    // while the world is being removed.
    const World_ZHdl world = g->World;
    if (gGlobals.WorldMgr) gGlobals.WorldMgr->RemoveWorld(world, checkHandles);
    if (gGlobals.ScriptMgr) gGlobals.ScriptMgr->GameRemoved();
}

// A world without a game is left alone: it is not removed either.
void GameManager_Z::RemoveGame(const World_ZHdl& world, bool checkHandles) {
    const s32 index = GetGameIdByWorld(world);
    if (index >= 0) RemoveGame(index, checkHandles);
}

bool GameManager_Z::ActivateGame(s32 index, s32 nbVp) {
    Game_Z* g = GetGame(index);
    if (!g) return false;
    // Adds up the viewports of the other games on screen; this game's run starts at that number.
    // With another game using 2, a request for 2 sets up 4 viewports and takes numbers 2 and 3,
    // while a request for 3 makes 5 and is refused.
    s32 usedByOthers = 0;
    for (int i = 0; i < Games.GetSize(); ++i) {
        const Game_Z* o = Games[i];
        if (o && i != index && o->GetFirstVp() >= 0) usedByOthers += o->GetNbVp();
    }
    // A deactivated game keeps its viewport count, so -1 also works for bringing it back. A game
    // without its container counts 0 and is refused below.
    if (nbVp == -1) nbVp = g->GetNbVp();
    // The renderer has four player viewports.
    if (nbVp < 1 || usedByOthers + nbVp > NbPlayerVp) return false;
    if (gGlobals.MainRdr) {
        gGlobals.MainRdr->InitViewport(static_cast<u32>(usedByOthers + nbVp));
        for (s32 v = usedByOthers; v < usedByOthers + nbVp; ++v) gGlobals.MainRdr->Viewports[v].SetWorld(g->World);
        gGlobals.MainRdr->Flags |= RENDERER_SPLIT_CHANGED;
    }
    g->Activate(usedByOthers, nbVp);
    return true;
}

void GameManager_Z::DeactivateGame(s32 index) {
    Game_Z* g = GetGame(index);
    if (!g) return;
    g->Deactivate();
    if (gGlobals.MainRdr) {
        // If no other game is on screen, the renderer stays like this, with one viewport that
        // shows no world.
        gGlobals.MainRdr->InitViewport(1);
        gGlobals.MainRdr->Viewports[0].SetWorld(World_ZHdl());
    }
    for (int i = 0; i < Games.GetSize(); ++i) {
        const Game_Z* o = Games[i];
        // The game just deactivated has a first viewport of -1 by now, so this loop passes over
        // it.
        if (o && o->GetFirstVp() >= 0) ActivateGame(i, -1);
    }
}

void GameManager_Z::ResetGame(s32 index) {
    if (Game_Z* g = GetGame(index)) g->Reset();
}

s32 GameManager_Z::GetGameId(const Game_ZHdl& game) const {
    for (int i = 0; i < Games.GetSize(); ++i)
        if (Games[i] == game) return i;
    return -1;
}

s32 GameManager_Z::GetGameIdByWorld(const World_ZHdl& world) const {
    for (int i = 0; i < Games.GetSize(); ++i) {
        const Game_Z* g = Games[i];
        if (g && g->World == world) return i;
    }
    return -1;
}

// Goes by the viewport stored in each player's camera agent, not by the game's range. Deactivating
// a game sets its cameras to -1, so a real viewport number no longer finds it.
s32 GameManager_Z::GetGameFromViewPort(s32 vp) const {
    for (int i = 0; i < Games.GetSize(); ++i) {
        Game_Z* g = Games[i];
        if (!g) continue;
        for (s32 p = 0; p < g->GetNbPlayers(); ++p) {
            const CameraAgent_Z* c = g->CameraAgents[p];
            if (c && c->GetViewport() == vp) return i;
        }
    }
    return -1;
}

bool GameManager_Z::IsGamePlayer(const World_ZHdl& world, s32 player, s32& index) const {
    // An empty handle would otherwise match a game whose own world is empty.
    if (!world.IsValid()) return false;
    for (int i = 0; i < Games.GetSize(); ++i) {
        const Game_Z* g = Games[i];
        // Players count from 1 here: player 2 is accepted in a game of two, player 3 is not. The
        // index is written only on success.
        if (g && g->World == world && g->GetNbPlayers() >= player) {
            index = i;
            return true;
        }
    }
    return false;
}

void GameManager_Z::SetRtc(s32 game, s32 count) {
    if (Game_Z* g = GetGame(game)) g->SetRtcCount(count);
}
void GameManager_Z::SetRtc(s32 game, s32 slot, const Rtc_ZHdl& rtc, Name_Z className) {
    if (Game_Z* g = GetGame(game)) g->SetRtc(slot, rtc, className);
}
void GameManager_Z::StartRtc(s32 game, s32 slot, s32 vp) {
    if (Game_Z* g = GetGame(game)) g->StartRtc(slot, vp);
}
void GameManager_Z::ShutRtc(s32 game, s32 slot) {
    if (Game_Z* g = GetGame(game)) g->ShutRtc(slot);
}

void GameManager_Z::DebugDisplay(Viewport_Z* viewport) {
    if (!(gGlobals.DebugFlags & 0x8) || !viewport || !viewport->Rdr) return;
    // Running height of the text for each viewport: its first player is drawn 20 below the top,
    // its second 40.
    f32 offset[NbPlayerVp] = {};
    s32 x, y, w, h;
    viewport->GetPosAndSize(x, y, w, h);
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < Games.GetSize(); ++i) {
        Game_Z* g = Games[i];
        if (!g || g->GetFirstVp() < 0) continue;
        for (s32 p = 0; p < g->GetNbPlayers(); ++p) {
            LodAgent_Z* a = g->PlayerAgents[p];
            if (!a) continue;
            s32 vp = a->GetViewportId();
            // Keeps the index inside the offset array; players without a valid viewport are listed
            // with those of viewport 0.
            if (vp < 0 || vp >= NbPlayerVp) vp = 0;
            offset[vp] += 20.0f;
            Vec3f pos(0, 0, 0);
            if (const Node_Z* n = a->GetNode()) pos = n->GetWorldTranslation();
            String_Z<128> text;
            text.Sprintf("(%.02f,%.02f,%.02f)", pos.x, pos.y, pos.z);
            viewport->Rdr->DrawString(Vec2f(static_cast<f32>(x) + 80.0f, static_cast<f32>(y) + offset[vp]), text, white, 1.5f, 1.0f);
            // Both stay 0 when the viewport has no camera. The values come from the viewport being
            // drawn, not from the player's own.
            f32 nearD = 0.0f, farD = 0.0f;
            if (const Node_Z* camNode = viewport->GetCamera())
                if (const Camera_Z* cam = dynamic_cast<const Camera_Z*>(camNode->GetObject())) {
                    nearD = cam->GetNearClip();
                    farD = cam->GetFarClip();
                }
            text.Sprintf("Cam (N=%.02f,F=%.02f)", nearD, farD);
            viewport->Rdr->DrawString(Vec2f(static_cast<f32>(x) + 80.0f, static_cast<f32>(y) + offset[vp] + 16.0f), text, white, 1.5f, 1.0f);
        }
    }
}
