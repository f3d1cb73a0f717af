// Mission_Semaphore: its set-up from the station volume (lines, icons, camera and anchor nodes,
// guards, flag objects, keys, the carrier, the preloading), the start, the frame (preloading, the
// guard's look cycle, the page, the signal, the flag), the clean-up, and what it asks of the level
// (pad, cutscene count, level name, guards' and hero's animations, the carrier's dummy, the camera,
// the cutscenes' actors).
#include "Game/MiniGames/Mission_Semaphore.h"

#include <cstdio>

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Framework/CourseMissionTools_G.h"
#include "Game/Framework/MissionObjectiveTools_G.h"
#include "Game/Interface/PageMGJauge.h"
#include "Game/Interface/PageSemaphore.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/MiniGames/StationHero_G.h"
#include "Game/MiniGames/StationInput_G.h"
#include "Game/Services/MissionDef_G.h"

using namespace MissionObjective;

namespace {
// Gives an empty handle when the volume has too few materials or when the entry is not an animated
// material, so a station with missing icons still sets up.
Material_ZHdl SemaIcon(MissionVolumeAgent_G* volume, s32 i) {
    if (!volume || i >= volume->GetNbMaterial()) return Material_ZHdl();
    auto* anim = dynamic_cast<MaterialAnim_Z*>(volume->GetMaterial(i).GetPtr());
    return anim && anim->GetMaterial() ? Material_ZHdl(*anim->GetMaterial()) : Material_ZHdl();
}
// Accepts null, so the result of a search that found nothing can be stored directly.
Node_ZHdl SemaHdl(Node_Z* n) { return n ? Node_ZHdl(n->GetHandle()) : Node_ZHdl(); }
Node_Z* SemaNode(const Node_ZHdl& h) { return static_cast<Node_Z*>(h.GetPtr()); }
AnimatedAgent_Z* SemaGuardAgent(const Node_ZHdl& h) {
    Node_Z* n = SemaNode(h);
    return n ? dynamic_cast<AnimatedAgent_Z*>(n->GetAgent().GetPtr()) : nullptr;
}
Game_Z* SemaGame() { return gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr; }
constexpr u16 kSemaSkinnedObject = 5;
// The cutscene's node record k when it carries a skinned object (an actor).
Node_Z* SemaActor(RtcAgent_Z* rtc, s32 k) {
    Node_Z* n = rtc ? static_cast<Node_Z*>(rtc->GetNode(k).GetPtr()) : nullptr;
    Object_Z* o = n ? n->GetObject() : nullptr;
    return o && o->GetType() == kSemaSkinnedObject ? n : nullptr;
}
// The world place of the node's bone 17 when its skeleton has one, else the node's own.
void SemaBone17(Node_Z* node, Vec3f& at, Quat& rot) {
    at = node->GetWorldTranslation();
    rot = node->GetRotInWorld();
    Agent_Z* agent = static_cast<Agent_Z*>(node->GetAgent().GetPtr());
    PlayAnim_Z* player = agent ? agent->GetAnimPlayer() : nullptr;
    Skel_Z* skel = player ? player->GetSkel() : nullptr;
    // Bone 17 exists only in a skeleton of at least 18 nodes. Without it the caller keeps the
    // node's own place, which was filled in first.
    BoneNode_Z* bone = skel && skel->GetNbNodes() > 17 ? skel->GetBoneNode(17) : nullptr;
    if (!bone) return;
    // The bone's place is relative to the figure here, so the node's matrix and rotation bring it
    // into the world.
    at = node->GetWorldMatrix() * bone->GetWorldTranslation();
    rot = node->GetRotInWorld() * bone->GetRotInWorld();
}
}  // namespace

// Takes the ten values together, so that the pointer and the arms are judged from the same frame's
// input.
SemaphoreInput Mission_Semaphore::ReadInput() {
    SemaphoreInput in;
    in.AL = StationInput::Value(INPUTDEF_LEFT_ACTION), in.AR = StationInput::Value(INPUTDEF_RIGHT_ACTION);
    in.AU = StationInput::Value(INPUTDEF_UP_ACTION), in.AD = StationInput::Value(INPUTDEF_DOWN_ACTION);
    in.BL = StationInput::Value(INPUTDEF_CAMERA_LEFT_ACTION), in.BR = StationInput::Value(INPUTDEF_CAMERA_RIGHT_ACTION);
    in.BU = StationInput::Value(INPUTDEF_CAMERA_UP_ACTION), in.BD = StationInput::Value(INPUTDEF_CAMERA_DOWN_ACTION);
    in.PointerX = StationInput::Value(INPUTDEF_WII_RPOINT_X), in.PointerY = StationInput::Value(INPUTDEF_WII_RPOINT_Y);
    return in;
}

s32 Mission_Semaphore::LoadedCutscenes() {
    const Game_Z* game = SemaGame();
    // Counts all the cutscenes in the game, not just this station's, so callers compare it with >=
    // and not with equality.
    return game ? game->GetRtcCount() : 0;
}

const char* Mission_Semaphore::LevelName() { return CourseMission::LevelName(); }

// A guard without an animated agent does not count as watching. Update then skips the whole look
// cycle, and the hero can signal without interruption.
bool Mission_Semaphore::GuardWatches(s32 g) { return g >= 0 && g < GuardCount && SemaGuardAgent(Guards[g]); }
bool Mission_Semaphore::GuardIdle(s32 g) {
    AnimatedAgent_Z* a = g >= 0 && g < GuardCount ? SemaGuardAgent(Guards[g]) : nullptr;
    PlayAnim_Z* player = a ? a->GetAnimPlayer() : nullptr;
    // A guard that cannot be read is taken as idle, so he does not hold up the mission.
    if (!a || !player) return true;
    return player->GetLayer(0).Anim.GetPtr() == a->GetAnimation(1).GetPtr();
}
void Mission_Semaphore::GuardLook(s32 g) {
    // Animation 1 is added behind the look, so the guard goes back to idle without another call.
    // GuardIdle compares with that same animation 1 and turns true when it plays.
    if (AnimatedAgent_Z* a = g >= 0 && g < GuardCount ? SemaGuardAgent(Guards[g]) : nullptr) a->SetAnim(109, 0), a->AddAnim(1, 0);
}
void Mission_Semaphore::GuardBackToIdle(s32 g) {
    if (AnimatedAgent_Z* a = g >= 0 && g < GuardCount ? SemaGuardAgent(Guards[g]) : nullptr) a->SetAnim(1, 0);
}
void Mission_Semaphore::HeroAction(s32 anim) { MiniGameTools_G::PlayStaticAction(anim, false); }
s32 Mission_Semaphore::HeroActionAnim() {
    CreaturesMove_G* m = MainMove();
    // With no hero the answer is -1, which matches none of the animations Update compares it with.
    return m ? m->StaticActionAnim : -1;
}
// The arms' layers: the hero's signalling pose keeps both playing while he is in the station's
// states; a lost layer drops the arm to none.
bool Mission_Semaphore::HeroLayerPlays(s32 layer) {
    Player_G* p = MainPlayer();
    PlayAnim_Z* player = p ? p->GetAnimPlayer() : nullptr;
    // A missing player or a layer out of range counts as playing, so an arm is not dropped for
    // want of an answer.
    if (!player || layer < 0 || layer >= PlayAnim_Z::NbLayers) return true;
    return player->GetLayer(layer).Anim.GetPtr() != nullptr;
}
void Mission_Semaphore::HeroState(s32 state) { StationHero::State(static_cast<MOVE_STATES>(state)); }

// Returns whether a dummy was made, which is not the same as having a Carrier. A dummy that is no
// creature still gives true with Carrier null, so users of Carrier test it themselves.
bool Mission_Semaphore::MakeCarrier() {
    ScriptManager_G* sm = ScriptManager_G::Get();
    EnemyGenerator_G* generator = sm ? sm->GetEnemyGenerator() : nullptr;
    Node_Z* anchor = SemaNode(AnchorNode);
    // Needs the anchor node and the carrier's name, so it must run after SetUpMission has read the
    // station's lines.
    if (!generator || !anchor || !CarrierName[0]) return false;
    const s32 index = generator->CreateDummy(DUMMY_GEN_ENEMY, GeneratorKey, AnchorNode, Name_Z(CarrierName));
    if (index == -1) return false;
    const Agent_ZHdl dummy = generator->GetDummyAgent(index);
    Agent_Z* agent = static_cast<Agent_Z*>(dummy.GetPtr());
    Node_Z* node = agent ? static_cast<Node_Z*>(agent->GetNode().GetPtr()) : nullptr;
    auto* creature = agent ? dynamic_cast<Creatures_G*>(agent) : nullptr;
    Carrier = creature ? creature->GetCreatureMove() : nullptr;
    if (!Carrier) return true;
    PST_TOOLS_ResetSpeed(Carrier);
    // The dummy gets the same tint as the cutscenes' actors, so he keeps his colour when a
    // cutscene takes over from him.
    if (node)
        if (ObjectDatas_Z* data = node->GetObjectDatas()) data->SetDfltColor(TintColour);
    const Vec3f at = anchor->GetWorldTranslation();
    Carrier->SetMyFuturePosAndRot(at, anchor->GetRotInWorld(), true);
    Carrier->SetCurrentState(WAIT);
    PST_TOOLS_SetAnim(Carrier, 1);
    return true;
}
void Mission_Semaphore::RemoveCarrier() {
    ScriptManager_G* sm = ScriptManager_G::Get();
    // Works from the key alone and leaves the Carrier pointer untouched. SetUpMission and
    // CleanMission set it to null themselves after the removal.
    if (EnemyGenerator_G* generator = sm ? sm->GetEnemyGenerator() : nullptr) generator->DesactivateDummy(GeneratorKey);
}

void Mission_Semaphore::CameraBack() {
    Player_G* player = MainPlayer();
    Game_Z* game = player ? static_cast<Game_Z*>(player->GetGame().GetPtr()) : nullptr;
    if (!game || game->CameraAgents.GetSize() == 0) return;
    auto* agent = static_cast<CameraAgent_Z*>(game->CameraAgents[0].GetPtr());
    auto* cam = agent ? dynamic_cast<CameraMove_G*>(agent->GetCameraManipulator(-1).GetPtr()) : nullptr;
    if (!cam) return;
    CAM_COMMUNICATION com;
    com.Focus = TargetNode, com.TalkingTo = PositionNode, com.Shot = 1;
    // Focal is in degrees and the camera takes radians: 90 gives about 1.571.
    com.Fov = 3.14159265f * Focal / 180.0f;
    com.PosSmooth = com.TargetSmooth = 1.0f;
    cam->SendCAMCommand(4, &com);
}

void Mission_Semaphore::TintActors() {
    // The actor found last is tinted through its handle even if its cutscene is no longer listed.
    // If the node has gone, the handle gives null and nothing happens.
    if (Node_Z* n = SemaNode(TintedActor))
        if (ObjectDatas_Z* d = n->GetObjectDatas()) d->SetDfltColor(TintColour);
    Game_Z* game = SemaGame();
    if (!game) return;
    // Goes through all the loaded cutscenes, not just the one playing. Update calls this at the
    // end of each played frame, so actors loaded later are coloured as well.
    for (s32 i = 0; i < game->RtcAgents.GetSize(); ++i) {
        auto* rtc = static_cast<RtcAgent_Z*>(game->RtcAgents[i].GetPtr());
        if (!rtc) continue;
        for (s32 k = 0; k < rtc->GetNbNode(); ++k) {
            Node_Z* n = SemaActor(rtc, k);
            if (!n) continue;
            if (ObjectDatas_Z* d = n->GetObjectDatas()) d->SetDfltColor(TintColour);
            TintedActor = SemaHdl(n);
        }
    }
}

void Mission_Semaphore::CarryFlag() {
    // The index is checked at both ends, since a station may define fewer flags than expected or
    // none.
    if (!Carrier || CarriedFlag < 0 || CarriedFlag >= FlagCount) return;
    Node_Z* flag = SemaNode(FlagObjects[CarriedFlag]);
    Node_Z* body = Carrier->FastNode;
    if (!flag || !body) return;
    Vec3f at = body->GetWorldTranslation();
    Quat rot = body->GetRotInWorld();
    // Replaces the body's place with that of bone 17 when there is one, so the flag follows the
    // hand movement of the skeleton and not just the body's origin.
    SemaBone17(body, at, rot);
    flag->UnHide(false);
    flag->SetFromWorldTransRot(at, rot);
}

void Mission_Semaphore::PickUpFlag() {
    Game_Z* game = SemaGame();
    if (!game) return;
    const char* wanted = CurrentCutscene();
    // The flag may be null here. The search still goes on, because it also finds the point the
    // hero must face.
    Node_Z* flag = CarriedFlag >= 0 && CarriedFlag < FlagCount ? SemaNode(FlagObjects[CarriedFlag]) : nullptr;
    for (s32 i = 0; i < game->RtcAgents.GetSize(); ++i) {
        auto* rtc = static_cast<RtcAgent_Z*>(game->RtcAgents[i].GetPtr());
        if (!rtc || rtc->GetRtcName() != Name_Z(wanted)) continue;
        const RtcPlayer_Z* cutscene = rtc->GetPlayer();
        for (s32 k = 0; k < rtc->GetNbNode(); ++k) {
            Node_Z* n = SemaActor(rtc, k);
            if (!n) continue;
            // The rat that fetches the flag: the cutscene's character "RTC_SEM2" whose player
            // poses the skeleton "RAT_01" (the cutscene's players, not the node's agent, own it).
            const bool ratObject = n->GetObject()->GetName() == Name_Z("RTC_SEM2");
            // The conditions that do not change sit in the loop test, so another actor, a missing
            // flag or a missing cutscene player gives no pass at all.
            for (s32 p = 0; ratObject && flag && cutscene && p < cutscene->GetNbPlayers(); ++p) {
                PlayAnim_Z* player = cutscene->GetPlayer(p);
                Skel_Z* skel = player ? player->GetSkel() : nullptr;
                if (!skel || skel->GetName() != Name_Z("RAT_01")) continue;
                BoneNode_Z* bone = skel->GetNbNodes() > 17 ? skel->GetBoneNode(17) : nullptr;
                if (!bone) continue;
                const Vec3f at = n->GetWorldMatrix() * bone->GetWorldTranslation();
                const Quat rot = n->GetRotInWorld() * bone->GetRotInWorld();
                // Within reach once, the flag then stays on the rat's bone frame by frame.
                if (!FlagFollowsRat && (at - flag->GetWorldTranslation()).GetNorm2() >= SEMA_REACH2) continue;
                FlagFollowsRat = true;
                flag->UnHide(false);
                flag->SetFromWorldTransRot(at, rot);
            }
            // FaceHero has already run in this frame, so the hero turns to this point in the next
            // one. With several actors the last one counts.
            FacePoint = n->GetWorldTranslation();
        }
        // Only the first cutscene with the wanted name is handled.
        return;
    }
}

void Mission_Semaphore::FaceHero() {
    // FacePoint is the anchor's place after the set-up and then the place of an actor while a
    // cutscene runs.
    if (CreaturesMove_G* m = MainMove()) m->SetPositionToFace(FacePoint);
}

// Undoes what an earlier try left behind. It relies on handles, home places and the generator key
// from that earlier set-up, so SetUpMission calls it before it replaces them.
void Mission_Semaphore::ReinitParcours() {
    if (Node_Z* p = SemaNode(PositionNode)) p->SetFromWorldTrans(CameraPosHome);
    if (Node_Z* t = SemaNode(TargetNode)) t->SetFromWorldTrans(CameraTargetHome);
    RemoveCarrier();
    if (Game_Z* game = SemaGame())
        for (s32 i = 0; i < game->RtcAgents.GetSize(); ++i)
            if (auto* rtc = static_cast<RtcAgent_Z*>(game->RtcAgents[i].GetPtr()))
                for (s32 k = 0; k < rtc->GetNbNode(); ++k)
                    if (Node_Z* n = SemaActor(rtc, k)) n->Hide(false);
    IdleTimer = SEMA_IDLE_TIME;
}

// Puts the carrier, the first guard and the flag in their opening places. The guards, the flag
// objects, CarriedFlag and the anchor must be ready before the call. If no carrier can be made,
// the flag stays hidden and just the idle timer is set.
void Mission_Semaphore::SetFirstEnemyAtStart() {
    if (MakeCarrier()) {
        if (Node_Z* anchor = SemaNode(AnchorNode)) FacePoint = anchor->GetWorldTranslation();
        if (Node_Z* g = GuardCount > 0 ? SemaNode(Guards[0]) : nullptr) g->UnHide(false);
        if (Node_Z* anchor = SemaNode(AnchorNode))
            if (Node_Z* flag = CarriedFlag < FlagCount ? SemaNode(FlagObjects[CarriedFlag]) : nullptr) {
                flag->UnHide(false);
                flag->SetFromWorldTransRot(anchor->GetWorldTranslation(), anchor->GetRotInWorld());
            }
    }
    IdleTimer = SEMA_IDLE_TIME;
}

void Mission_Semaphore::EndPreload() {
    // Minus one tells Update that the wait is over. It is set first, and the next position is
    // worked out before the page may draw.
    PreloadWait = -1;
    CalcNextSemaPosition();
    if (InGamePlayer_G* hud = MainHud()) {
        PageReady = true;
        hud->GetPageSemaphore()->NeedDraw = true;
        hud->GetPageMGJauge()->NeedDraw = true;
    }
}

void Mission_Semaphore::SetUpMission(bool restart) {
    // PreloadWait has three meanings: -2 is set-up in progress, -1 is ready, and zero or more is
    // the number of loaded cutscenes to wait for. Update plays the station at -1 alone.
    PreloadWait = -2;
    MissionTemplate_G::SetUpMission(restart);
    Player_G* player = MainPlayer();
    if (player && gData.InputMgr) gData.InputMgr->Vibration(player->GetPlayerPad(), 0, 0);
    for (Node_ZHdl& f : FlagObjects) f = Node_ZHdl();
    Node_Z* root = VolumeNode(*this);
    // Shown before the flags are hidden below, since showing the whole tree later could bring them
    // back.
    if (root) root->UnHide(true);
    DogMode = false;
    // Must come before the home places are recorded again further down. The camera nodes are then
    // back at their homes, and repeated set-ups do not shift them.
    if (!restart) ReinitParcours();
    Carrier = nullptr;
    if (MissionVolumeAgent_G* v = GetMissionVolume()) v->KillEnemyIfWonFlag = false;
    CutsceneRunning = false, IdleSoundPlayed = false, StepCount = 0, CurrentStep = 0, FirstStep = 0;
    // Emptied before the lines are read. A name the station does not give stays empty, and the
    // later tests on its first character skip it.
    LastCutscene[0] = AnchorName[0] = CarrierName[0] = '\0';
    TotalTime = GetEditedTotalTime();
    MissionVolumeAgent_G* volume = GetMissionVolume();
    // The volume's materials have a fixed order: 0 to 4 for one arm, 5 to 9 for the other, then 10
    // and 11 for the pointer.
    for (s32 i = 0; i < 5; ++i) ArmAIcons[i] = SemaIcon(volume, i), ArmBIcons[i] = SemaIcon(volume, 5 + i);
    PointerIcons[0] = SemaIcon(volume, 10), PointerIcons[1] = SemaIcon(volume, 11);
    // A default, set before ReadLines so that a value stored there is not overwritten.
    Focal = 90.0f;
    if (!restart) GuardCount = 0;
    ReadLines(root, restart);
    PositionNode = SemaHdl(MiniGameTools_G::FindInSubtree(root, "CAMERA_POS"));
    TargetNode = SemaHdl(MiniGameTools_G::FindInSubtree(root, "CAMERA_TARGET"));
    AnchorNode = SemaHdl(AnchorName[0] ? MiniGameTools_G::FindInSubtree(root, AnchorName) : nullptr);
    // The carrier's dummy and the cutscene message's dummy share the camera position node's key.
    GeneratorKey = PositionNode.GetValue();
    DummyMade = false;
    // A restart keeps the old homes, because the nodes have not been put back and may be somewhere
    // else.
    if (!restart) {
        if (Node_Z* p = SemaNode(PositionNode)) CameraPosHome = p->GetWorldTranslation();
        if (Node_Z* t = SemaNode(TargetNode)) CameraTargetHome = t->GetWorldTranslation();
    }
    HeroState(SEMAPHORE_INIT);
    FlagCount = 0;
    // Sons beyond SEMA_NB_FLAGS are left out: they are neither hidden nor carried.
    if (Node_Z* folder = MiniGameTools_G::FindInSubtree(root, "DEF_SEMOBJ"))
        for (Node_Z* son = folder->GetHeadSon(); son && FlagCount < SEMA_NB_FLAGS; son = son->GetNext()) {
            FlagObjects[FlagCount] = SemaHdl(son);
            son->Hide(false);
            Node_Z* hero = player ? NodeOf(player) : nullptr;
            // CleanMission takes the carried flag to this place: where the hero stood at set-up,
            // or the flag's own place when there is no hero.
            FlagHomes[FlagCount] = hero ? hero->GetWorldTranslation() : son->GetWorldTranslation();
            ++FlagCount;
        }
    if (Node_Z* keys = MiniGameTools_G::FindInSubtree(root, "DEF_WII_INTERFACE")) {
        s32 i = 0;
        // The index counts the sons even when there is no page, so a key's number depends on its
        // order in the folder alone.
        for (Node_Z* son = keys->GetHeadSon(); son; son = son->GetNext(), ++i)
            if (PageSemaphore* page = Page()) page->SetKey3DMousePos(i, son->GetWorldTranslation());
    }
    // Set before the next call, which tests this index against FlagCount only.
    CarriedFlag = 0;
    SetFirstEnemyAtStart();
    // Every guard starts idle: a guard whose figure plays nothing yet (or still its look) would
    // count as looking for ever, and the hero could never signal.
    for (s32 g = 0; g < GuardCount; ++g)
        if (GuardWatches(g) && !GuardIdle(g)) GuardBackToIdle(g);
    SetFixCamera(0, 0.0f, 0.0f);
    // Without a step cutscene there is nothing to signal for.
    Playing = StepCount > 0;
    GuardLooking = false, CurrentGuard = 0, IdleTimer = SEMA_IDLE_TIME;
    PageReady = false;
    FlagFollowsRat = false;
    // The last cutscene counts when it has a name: 3 steps and a last one make 4. A restart that
    // finds 4 or more loaded skips the wait.
    const s32 listed = StepCount + (LastCutscene[0] ? 1 : 0);
    if (restart && LoadedCutscenes() >= listed) {
        // The cutscenes were kept loaded: nothing to wait for.
        EndPreload();
    } else if (Playing) {
        if (InGamePlayer_G* hud = MainHud()) hud->GetPageMGJauge()->NeedDraw = false;
        // The wait begins at the number already loaded and is set before PushPreloads runs. The
        // negative values have their own meaning, and the s8 limits the count to 127.
        PreloadWait = static_cast<s8>(LoadedCutscenes());
        PushPreloads();
    }
    if (restart) GuardBackToIdle(0);
    Courses = 0, LastCutsceneStarted = false;
}

void Mission_Semaphore::StartMission() {
    MissionTemplate_G::StartMission();
    // Update plays the station in state 0 alone, so this opens it.
    State = 0;
    HeroState(SEMAPHORE_INIT);
    SetFixCamera(0, 0.0f, 0.0f);
    CreateSoundAgentOnPlayer("SOUND_SOUP");
}

void Mission_Semaphore::Update(f32 dt, bool frozen) {
    CreaturesMove_G* move = MainMove();
    if (!move) return;
    // Done before the early returns below, so the hero also stands still while the cutscenes load.
    move->SetTotalSpeed(Vec3f(0.0f, 0.0f, 0.0f));
    if (MissionDef && !MissionDef->IsOpened(false)) return;
    if (!Playing) return;
    if (PreloadWait != -1) {
        // Every listed cutscene loaded (more may be loaded already): the station starts.
        if (PreloadWait >= 0 && LoadedCutscenes() >= PreloadWait) EndPreload();
        else return;
    }
    // Reached once the preloading is over, so the base mission's frame does not run during the
    // wait.
    MissionTemplate_G::Update(dt, frozen);
    if (frozen || State != 0 || !Playing || !MainPlayer()) return;
    MiniGameTools_G::PointerOnlyForFirstPad();
    const SemaphoreInput in = ReadInput();
    PointerX = in.PointerX, PointerY = in.PointerY;
    PageSemaphore* page = Page();
    if (page) page->UpdateWIICursor(dt);
    // The time to the next look stands still while the guard looks and while a cutscene runs.
    if (!GuardLooking && !CutsceneRunning) IdleTimer -= dt;
    if (GuardWatches(CurrentGuard)) {
        if (!GuardIdle(CurrentGuard)) {
            // A look during a cutscene does not count, as the hero is not signalling then. The
            // timer is filled again in each frame of the look, so the full pause starts when the
            // guard is idle again.
            GuardLooking = !CutsceneRunning;
            IdleSoundPlayed = false;
            IdleTimer = SEMA_IDLE_TIME;
        } else {
            // The flag is cleared during the look, so the sound plays in the first idle frame and
            // not in those after it.
            if (!IdleSoundPlayed) Sound(102), IdleSoundPlayed = true;
            GuardLooking = false;
            const s32 a = HeroActionAnim();
            // Animation 326 is started only when neither it nor 324 is playing. Without the test
            // it would begin again in each frame.
            if (a != 326 && a != 324) HeroAction(326);
            if (IdleTimer < 0.0f) StartEnnemiAlert();
        }
    }
    if (page) {
        page->Ready = 1;
        const f32 left = TotalTime - GetMissionRunningTime();
        // Stops at zero, so the page shows no negative time when the mission runs over.
        page->RemainingTime = left > 0.0f ? left : 0.0f;
    }
    ShowWanted(!CutsceneRunning && !GuardLooking);
    FaceHero();
    // Signalling and the flag's pick-up exclude each other, and neither happens while the guard
    // looks.
    if (!GuardLooking) {
        if (!CutsceneRunning) Signal(in);
        else PickUpFlag();
    }
    TintActors();
}

void Mission_Semaphore::CleanMission() {
    MissionTemplate_G::CleanMission();
    // The index is checked before use, because a station without flags still has CarriedFlag at 0.
    if (Node_Z* flag = CarriedFlag >= 0 && CarriedFlag < FlagCount ? SemaNode(FlagObjects[CarriedFlag]) : nullptr) {
        flag->Hide(false);
        flag->SetFromWorldTrans(FlagHomes[CarriedFlag]);
    }
    if (Node_Z* p = SemaNode(PositionNode)) p->SetFromWorldTrans(CameraPosHome);
    if (Node_Z* t = SemaNode(TargetNode)) t->SetFromWorldTrans(CameraTargetHome);
    RemoveCarrier();
    // The dummy was given back on the line above, so the pointer must not be used again.
    Carrier = nullptr;
    if (MainPlayer()) HeroState(WAIT);
    char line[128];
    // One command is pushed for each step cutscene, then one for the last if it has a name. The
    // level's preloading is shut after them.
    for (s32 i = 0; i < StepCount; ++i) {
        std::snprintf(line, sizeof line, "ShutPreloadedRTC %s %s", StepCutscenes[i], LevelName());
        MiniGameTools_G::PushCommand(line);
    }
    if (LastCutscene[0]) {
        std::snprintf(line, sizeof line, "ShutPreloadedRTC %s %s", LastCutscene, LevelName());
        MiniGameTools_G::PushCommand(line);
    }
    std::snprintf(line, sizeof line, "ShutPreloadingRTC %s", LevelName());
    MiniGameTools_G::PushCommand(line);
}
