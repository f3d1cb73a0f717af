// What the menu manager asks of the game above it: the pad checker, the input action map, the
// debug tools, the shared HUD, the sound and music, the shop's cheats, the missions, the level's
// briefing, the renderer's effects and the collection after a scenery change.
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Extras/Shop.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Menus/MenuParamsRead.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionTemplate_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MusicManager_G.h"
#include "Game/Services/PaddleChecker_G.h"

namespace {
// The flags of a menu voice's stream.
constexpr u32 kMenuVoiceStreamFlags = 15;

LevelData_G* MenuLevelData(ScriptManager_G* scripts) {
    // The cast is unchecked, so the handle must hold a LevelData_G or nothing. A null answer
    // covers both a missing script manager and a missing level.
    return scripts ? static_cast<LevelData_G*>(scripts->GetCurrentLevelData().GetPtr()) : nullptr;
}
}  // namespace

PaddleChecker_G* MenuManager_G::GetPadChecker() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? scripts->GetPaddleChecker() : nullptr;
}

const CInputDef_G* MenuManager_G::GetInputMap() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    // The game manager is itself the input map: its pointer converts to the CInputDef_G base, and
    // no separate object is made.
    return scripts ? scripts->GetHVBGameMgr() : nullptr;
}

bool MenuManager_G::AreDebugToolsOn() {
    const ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts && scripts->DebugTools != 0;
}

GlobalInGameDatas_G* MenuManager_G::GetSharedHud() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? static_cast<GlobalInGameDatas_G*>(scripts->GetInGameDatas()->GetPtr()) : nullptr;
}

void MenuManager_G::SetSfxVolume(f32 volume) {
    if (SoundManager_Z* sounds = gData.SoundMgr) sounds->SetSfxVol(volume);
}

s32 MenuManager_G::GetOptionsSfxVolume() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    // 16 is the volume reported while there is no script manager to ask.
    return scripts ? scripts->GetHVBGameMgr()->GetSfxVolume() : 16;
}

void MenuManager_G::PlayMenuSound(s32 sound) {
    // A negative number stands for no sound, so callers can pass an unset sound without testing
    // it.
    if (sound < 0) return;
    if (ScriptManager_G* scripts = ScriptManager_G::Get()) scripts->PlayMenuSound(sound);
}

// The flag chooses between having the console interpret the line and pushing it to the console, as
// DeactivateDatas does with its lines. A missing console or a null line does nothing.
void MenuManager_G::RunLine(const char* line, bool now) {
    Console_Z* cons = gData.Cons;
    if (!cons || !line) return;
    if (now) cons->InterpCommand(line, CONSOLE_SOURCE_ENGINE);
    else cons->PushCommand(line, false);
}

void MenuManager_G::RestartLevelMusic() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const LevelData_G* level = MenuLevelData(scripts);
    // A level can only come from a script manager, so this test also covers the use of scripts
    // below.
    if (!level) return;
    if (MusicManager_G* music = scripts->GetMusicManager()) music->SetMusicZone(level->GetMusicId(0));
}

void MenuManager_G::SetMusicZone(s32 zone) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (MusicManager_G* music = scripts ? scripts->GetMusicManager() : nullptr) music->SetMusicZone(zone);
}

bool MenuManager_G::IsCheatOn(s32 cheat) { return Shop::IsCheatOnInGame(cheat); }

// The argument has no influence: the mission is looked up from the Params this menu holds. A
// missing manager, definition or template answers false.
bool MenuManager_G::IsMultiPlayerMissionParam(s32 word) {
    (void)word;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    MissionManager_G* missions = scripts ? scripts->GetMissionManagerPtr() : nullptr;
    const MissionDef_G* def = MenuParamsMission(Params);
    MissionTemplate_G* mission = missions && def ? missions->GetMissionTemplate(def) : nullptr;
    return mission && mission->IsMultiPlayerMission();
}

bool MenuManager_G::IsAutoSaveOn() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts && scripts->GetHVBGameMgr()->AutoSave;
}

void MenuManager_G::LoadBriefingIfMissing() {
    LevelData_G* level = MenuLevelData(ScriptManager_G::Get());
    // The test keeps repeated calls from loading the same briefing again.
    if (level && !level->IsMissionBriefingLoaded()) level->loadMissionBriefing();
}

void MenuManager_G::StopAllVibrations() {
    if (ScriptManager_G* scripts = ScriptManager_G::Get()) scripts->StopAllVibrations();
}

void MenuManager_G::CollectAfterSceneryChange() {
    // The scenery must mark its handles before the class manager checks them, or the check would
    // run without the marks of a scenery still in use. Without a scenery the check still runs.
    if (Scenery) Scenery->GetObject().MarkHandles();
    if (ClassManager_Z* classes = gData.ClassMgr) classes->CheckHandles();
}

void MenuManager_G::SetRendererEffect(u32 flag, bool on) {
    Renderer_Z* rdr = gData.MainRdr;
    if (!rdr) return;
    if (on) rdr->EnableEffectFlag(flag);
    else rdr->DisableEffectFlag(flag);
}

void MenuManager_G::SetDOFDepth(f32 depth) {
    if (Renderer_Z* rdr = gData.MainRdr) rdr->SetDOF_Depth(depth);
}

// The answer is the track that GetVoiceDuration, IsVoicePlaying and StopVoice take. It is -1
// without a sound manager or a name. The empty handles tie the stream to no node and no agent.
s32 MenuManager_G::PlayVoiceStream(const char* name) {
    SoundManager_Z* sounds = gData.SoundMgr;
    return sounds && name ? sounds->PlayStreamSound(name, kMenuVoiceStreamFlags, Node_ZHdl(), nullptr, ABC_AgentHdl(), 0)
                          : -1;
}

f32 MenuManager_G::GetVoiceDuration(s32 track) {
    SoundManager_Z* sounds = gData.SoundMgr;
    // A voice that did not start, track -1, lasts 0 seconds, so a caller that waits for this
    // duration goes on at once.
    return sounds && track >= 0 ? sounds->GetStreamSoundDuration(track) : 0.0f;
}

bool MenuManager_G::IsVoicePlaying(s32 track) {
    SoundManager_Z* sounds = gData.SoundMgr;
    // Track -1 counts as not playing, so a voice that failed to start looks the same as one that
    // has ended.
    return sounds && track >= 0 && sounds->IsStreamPlaying(track);
}

void MenuManager_G::StopVoice(s32 track) {
    if (SoundManager_Z* sounds = gData.SoundMgr) sounds->StopStreamSound(track, 0.0f);
}
