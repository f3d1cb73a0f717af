// MenuManager_G: the one object that runs every menu of a game (front end, pause, save and load, the
// screens after a mission). Each logic agent makes its own by class name ("MenuManager_G") and
// gives it its game. It is an overlay layer (group 20, which runs while the program is paused) on
// the full-screen viewport 6: each `ActiveInGameMenu` deletes and rebuilds its 72 dialogs (one
// fixed class per dialog id, `MenuDialogs.h`), runs the menu definition script "Resrce.vsc" that
// fills them (from the disc the first time, from the script manager's packed copy afterwards), then
// opens the first dialog of the menu type. Every frame it updates all dialogs in id order and draws
// the shown ones over its background, with the pointer cursor on top.
//
// It owns the six tables of named button styles (`MenuStyle.h`: fixed arrays, defining a style
// allocates nothing), the dialogs (`Remove`, then delete) and the 3D scenery.
//
// Files: MenuManager_G.cpp (life cycle, activation, dialogs, update), MenuManagerDraw_G.cpp
// (drawing, cursor, draw ratio), MenuManagerStyles_G.cpp (style look-ups), MenuManagerFlow_G.cpp
// (states, first dialogs, dialog changes, closing), MenuManagerKeys_G.cpp (the 14 menu keys, the
// pointer, the pad check), MenuManagerVoices_G.cpp (voices, movies, the idle movie),
// Menu3DScenery.cpp (the book and the case), Game/Framework/MenuManagerFramework_G.cpp and
// MenuManagerServicesFramework_G.cpp (the script pass, the camera and what the manager asks of
// the script manager, the shared HUD and the agents). Main thread only.
#pragma once

#include "Engine/Includes/Color.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Game/Camera/CameraFog_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Menus/Menu3DScenery.h"
#include "Game/Menus/MenuNames.h"
#include "Game/Menus/MenuStyle.h"
#include "Game/Services/MenuParams.h"

class Dialog_G;

DECLARE_HDL_Z(MenuManager_G, BaseInGameDatas_GHdl);

// The manager that was last activated or is building its dialogs: the one the menu script fills.
// Null while none (the script's commands then skip); cleared by that manager's destructor.
class MenuManager_G;
extern MenuManager_G* currentMenuManager;
// Set at program start, cleared by the first manager's Init: that manager keeps its hide request.
extern u8 FirstTimeEnteringMManager;

// The menu definition script on the disc.
constexpr const char* MENU_SCRIPT_NAME = "Resrce.vsc";
// Frames of the cursor's hysteresis, and its size in pixels.
constexpr s32 MENU_CURSOR_FRAMES = 20;
constexpr f32 MENU_CURSOR_SIZE = 48.0f;
// The menu group, updated while the program is paused.
constexpr s32 MENU_GROUP = 20;
constexpr s32 MENU_VIEWPORT = 6;

// The menus' voice line of that index (0 to 57), the name of its entry in the dialogue bank; null
// for any other index.
const char* MenuVoiceLineName(s32 index);

class MenuManager_G : public BaseInGameDatas_G {
public:
    enum MENU_TYPE : s32 {
        MENU_BOOT = 0,
        MENU_MAIN = 1,
        MENU_PAUSE = 2,
        MENU_MISSIONSUCCESS = 3,
        MENU_MINIGAMESUCCESS = 4,
        MENU_MISSIONFAILED = 5,
        MENU_GAMEOVER = 6,
        MENU_TEXTBOX = 7,
        MENU_EMPTY = 8,
        MENU_CHANGELEVEL = 9,
        MENU_TUTORIAL = 10,
        MENU_SAVE = 11,
        MENU_OBJECTIVES = 12,
        MENU_LEVELSUCCESS = 13,
        MENU_MINIGAMESOLO = 14,
        MENU_MINIGAMEMULTI = 15,
        MENU_CHAMPNEXTPLAYER = 16,
        MENU_CHAMPRESULT = 17,
        MENU_CHAMPIONSHIP = 18,
        MENU_STARTCHAMPIONSHIP = 19,
        MENU_SPLASHSCREEN = 20,
        MENU_GAMEWON = 21,
        MENU_ESCTOMAIN = 22,
        MENU_MISSIONCOLLECT = 23,
        NB_MENU_TYPES = 24,
    };
    enum MENU_STATE : s32 {
        MENUSTATE_LOADING = 0,
        MENUSTATE_OPENING = 1,
        MENUSTATE_RUNNING = 2,
        MENUSTATE_WAITCLOSE = 3,
        MENUSTATE_PAGETURN = 4,
        MENUSTATE_CLOSING = 5,
        MENUSTATE_SWAPWAIT = 6,
        MENUSTATE_SWAPCLOSE = 7,
        MENUSTATE_SWAPFADE = 8,
        MENUSTATE_SWAP = 9,
        MENUSTATE_SPLASHWAIT = 10,
        MENUSTATE_SPLASHCLOSE = 11,
        MENUSTATE_SCENERYCLOSE = 12,
        MENUSTATE_KILLED = 13,
    };

    static BaseObject_Z* NewObject() { return new MenuManager_G; }
    // The style tables (names empty), the parameters reset; the rest waits for Init.
    MenuManager_G();
    // Deletes the scenery and the dialogs; clears currentMenuManager when it is this one.
    ~MenuManager_G() override;

    // ---- life cycle ----
    // The layer's Init, group 20, no dialogs, a Book scenery, pad slots (1, 0, 0, 0), cursor hidden.
    void Init() override;
    bool MarkHandles() override;
    // Always the full-screen viewport 6, whatever the argument; clears the finishing flag.
    void ActivateDatas(s32 viewport) override;
    virtual void DeactivateDatas();

    // ---- activation and flow ----
    // Opens a menu of that type: the dialogs are rebuilt and the script run over the next updates.
    // params may be null ({0, -1, -1, -1}); the record is copied.
    virtual void ActiveInGameMenu(s32 viewport, s32 menuType, const MenuParams* params);
    // The script has ended: the first dialog of the menu type opens.
    void ActiveWhenDialogLoaded();
    void ChangeState(s32 state);
    void UpdateStates();
    void FinishMenu();
    void DialogHidden(Dialog_G* dialog);
    void KillMenu();
    MenuParams* GetMenuParams() { return &Params; }
    s32 GetCurrentMenu() const { return MenuType; }
    Game_ZHdl* GetGame() { return &Game; }
    s32 GetState() const { return State; }
    f32 GetStateTime() const { return StateTime; }
    s32 GetStateFrames() const { return StateFrames; }
    bool IsLoading() const { return LoadingFlag != 0; }
    bool WasConsolePaused() const { return ConsoleWasPaused != 0; }

    // ---- dialogs ----
    // The dialog of an id 0 to 71; null for any other id or before the dialogs are built.
    Dialog_G* GetDialog(s32 id) const { return id >= 0 && id < NB_MENU_DIALOGS ? Dialogs[id] : nullptr; }
    // The id of a dialog of the table, -1 otherwise.
    s32 GetDialogId(const Dialog_G* dialog) const;
    void SetNextDialog(s32 id) { NextDialog = id; }
    s32 GetNextDialog() const { return NextDialog; }
    void SetOldDialog(Dialog_G* dialog) { OldDialog = dialog; }
    void ChangeDialog(Dialog_G* from, s32 toId, bool back);
    void ChangeDialogWithoutTransition(Dialog_G* from, s32 toId, bool back);
    void ChangeDialogAndStartAnim(Dialog_G* from, s32 toId, bool back);
    void ChangeDialogAndEndAnim(Dialog_G* from, s32 toId, bool back);
    // Deletes every dialog, builds the 72 afresh (Init, then SetMenuManager) and runs the script.
    void InitAllDialogs();
    // Removes and deletes every dialog; the loading flag is set.
    void RemoveAllDialogs();
    // The script again from the disc, applied to the dialogs that exist (update mode).
    void UpdateFromTSC();
    void SetRessourcesParsed(bool parsed) { RessourcesParsed = parsed ? 1 : 0; }
    bool AreRessourcesParsed() const { return RessourcesParsed != 0; }
    bool MustJustUpdate() const { return JustUpdate != 0; }

    // ---- look and input ----
    void SetBackgroundColor(const Color& c) { Background = c; }
    const Color& GetBackgroundColor() const { return Background; }
    void SetDebug(bool on) { Debug = on ? 1 : 0; }
    bool IsDebug() const { return Debug != 0; }
    // Cleared when a save-memory operation starts, set again when its end was polled.
    void SetMemoryOperationFinished(bool finished) { MemoryOperationFinished = finished ? 1 : 0; }
    bool IsMemoryOperationFinished() const { return MemoryOperationFinished != 0; }
    void HideMouse() { HideMouseRequest = 1; }
    void UnHideMouse() { HideMouseRequest = 0; }
    bool IsHideMouse() const { return HideMouseRequest != 0; }
    bool IsCursorHidden() const { return CursorHidden != 0; }
    // The horizontal squeeze that keeps 4:3 layouts undistorted: the viewport's width / height over
    // 4/3; 4/3 whatever the viewport while the screen ratio is 16:9. 1 without a viewport.
    static f32 GetDrawRatio(const Viewport_Z* vp);
    void SetMustCkeckPad(bool on) { MustCheckPadFlag = on ? 1 : 0; }
    bool MustCheckPad() const { return MustCheckPadFlag != 0; }
    void CheckPad();
    bool GetPlayerPadUsed(s32 slot) const { return slot >= 0 && slot < 4 && PlayerPadUsed[slot] != 0; }
    void SetPlayerPadUsed(s32 slot, bool used) {
        if (slot >= 0 && slot < 4) PlayerPadUsed[slot] = used ? 1 : 0;
    }
    void ResetKeys();
    void UpdateKeys(f32 dt);
    // Key 0 to 13 pressed this frame (held: down this frame); false for other keys.
    bool GetKey(s32 key, bool held) const;
    void ResetOldMousePad() { OldMousePos = Vec2f(-1.0f, -1.0f); }
    // The live action context the menu keys read on pad 0 to 3; -1 before the first keys' step and
    // after the menu closed.
    s32 GetPadActionContext(s32 pad) const { return pad >= 0 && pad < 4 ? PadActionContexts[pad] : -1; }
    // The pointer of the last keys' step, corrected by the draw ratio; (-1000, -1000) without a pad.
    const Vec2f& GetOldMousePos() const { return OldMousePos; }
    // The pointer moved this frame (the keys' step).
    bool HasMouseMoved() const { return MouseMoved != 0; }
    // The pointer in the dialog's fractions (its rectangle's edges inside); false without a pointer
    // or outside the dialog.
    bool GetMouseInDialogPos(const Dialog_G* dialog, Vec2f& pos);
    // The menu sound of a key (-1 none, and for a key outside 0 to 13).
    static s32 GetSoundIDForKey(s32 key);
    s32 GetAlertOnlyMode() const { return AlertOnly; }
    void SetAlertOnlyMode(s32 mode) { AlertOnly = mode; }
    // The pad checker handed a pad to that player slot: that pad's key states start afresh.
    virtual void PlayerPadAffectedByPaddleChecker(s32 player);

    // ---- scenery ----
    // The manager takes ownership (the old scenery is deleted).
    void SetMenu3DScenery(Menu3DScenery* scenery);
    Menu3DScenery* GetMenu3DScenery() const { return Scenery; }
    void StartCamera();
    void FollowCamera(f32 dt);
    s32 GetCameraFollows() const { return CameraFollows; }
    // The near clip of the game's menu camera; -1 when it does not resolve.
    virtual f32 GetCameraNearClip();

    // ---- voices and movies ----
    void InitVoices();
    void SetTimeSinceVoice(f32 t) { TimeSinceVoice = t; }
    f32 GetTimeSinceVoice() const { return TimeSinceVoice; }
    void SetVoiceCountdown(f32 t) { VoiceCountdown = t; }
    f32 GetVoiceCountdown() const { return VoiceCountdown; }
    void SetCurrentVoice(s32 v) { CurrentVoice = v; }
    s32 GetCurrentVoice() const { return CurrentVoice; }
    void SetVoiceTrack(s32 track) { VoiceTrack = track; }
    // The stream name of a menu voice ("TT " and four digits); null for an index outside 0 to 57.
    virtual const char* GetMenuVoiceName(s32 index) const;
    // The self-running (attract) mode of the front end: the idle movie may start.
    bool IsSelfRunning() const { return SelfRunning != 0; }
    void SetSelfRunning(bool on) { SelfRunning = on ? 1 : 0; }
    // The disc offers one language: the language list is not shown (STARTLANG sets it).
    bool IsSingleLanguage() const { return SingleLanguage != 0; }
    void SetSingleLanguage(bool on) { SingleLanguage = on ? 1 : 0; }
    f32 GetIdleCountdown() const { return IdleCountdown; }
    void UpdateSelfRunning(f32 dt);
    void PlayMovieInIdleMode();
    void PlayMovie();
    void StopCurrentVoice();
    void ResetVoiceDTime() { TimeSinceVoice = 0.0f; }
    // A video the menus asked for has started or ended.
    virtual void MovieStarted();
    virtual void MovieEnded();

    // ---- styles: first free record, by name, index by name, index of a record ----
    styleText* GetNextEmptyStyleText();
    styleText* GetStyleTextByName(const Name_Z& name);
    s32 GetStyleTextIdByName(const Name_Z& name) const;
    s32 GetIdStyleText(const styleText* style) const;
    // The text style of that index; null outside 0 to 63.
    styleText* GetStyleTextId(s32 id);
    // The other tables by index; null outside their ranges (a negative id is no style).
    styleBox* GetStyleBoxId(s32 id);
    styleBitmap* GetStyleBitmapId(s32 id);
    styleBitmapColor* GetStyleBitmapColorId(s32 id);
    SurroundingBitmapsStyle* GetSurroundingBitmapsStyleId(s32 id);
    CyclicAnimationStyle* GetCyclicAnimStyleId(s32 id);
    styleBox* GetNextEmptyStyleBox();
    styleBox* GetStyleBoxByName(const Name_Z& name);
    s32 GetStyleBoxIdByName(const Name_Z& name) const;
    s32 GetIdStyleBox(const styleBox* style) const;
    styleBitmap* GetNextEmptyStyleBitmap();
    styleBitmap* GetStyleBitmapByName(const Name_Z& name);
    s32 GetStyleBitmapIdByName(const Name_Z& name) const;
    s32 GetIdStyleBitmap(const styleBitmap* style) const;
    styleBitmapColor* GetNextEmptyStyleBitmapColor();
    styleBitmapColor* GetStyleBitmapColorByName(const Name_Z& name);
    s32 GetStyleBitmapColorIdByName(const Name_Z& name) const;
    s32 GetIdStyleBitmapColor(const styleBitmapColor* style) const;
    SurroundingBitmapsStyle* GetNextEmptySurroundingBitmapsStyle();
    SurroundingBitmapsStyle* GetSurroundingBitmapsStyleByName(const Name_Z& name);
    s32 GetSurroundingBitmapsStyleIdByName(const Name_Z& name) const;
    s32 GetIdSurroundingBitmapsStyle(const SurroundingBitmapsStyle* style) const;
    CyclicAnimationStyle* GetNextEmptyCyclicAnimStyle();
    CyclicAnimationStyle* GetCyclicAnimStyleByName(const Name_Z& name);
    s32 GetCyclicAnimStyleIdByName(const Name_Z& name) const;
    // A script pass starts: the text and box styles lose their names (they are defined afresh, slot
    // by slot); the other four tables keep theirs and their ids.
    void ResetStyles();

    // ---- keys, pointer and pad check (MenuManagerKeys_G.cpp) ----
    // For that pad and every key: repeat timer 0, latch, event, repeating and wait-for-release off.
    void ResetKeysFromOneDevice(s32 pad);
    // The player slot takes part; a slot without a pad waits for one.
    void AskAffectationPlayerPad(s32 slot);
    bool IsOneKeyPressed() const { return OneKeyPressed != 0; }
    // The last keys pressed, newest first (-1 empty); i outside 0 to 7 answers -1.
    s32 GetKeyHistory(s32 i) const { return i >= 0 && i < 8 ? KeyHistory[i] : -1; }
    // With the debug tools on: true once when the keys given (ended by -1, at most 9 read) are the
    // last ones pressed, oldest first; the history is then cleared.
    bool KeysForCheatMode(s32 first, ...);
    // The first dialog of a menu type (-1 for MENU_EMPTY and types outside 0 to 23), before the
    // choices that depend on the game (SUCCESSMULTI, SAVEINGAME).
    static s32 FirstDialogOf(s32 menuType);
    bool IsSceneryCase() const { return SceneryIsCase != 0; }
    bool IsSceneryStarted() const { return SceneryStarted != 0; }
    bool IsFinishing() const { return Finishing != 0; }
    Dialog_G* GetOldDialog() const { return OldDialog; }
    s32 GetPageTurnAnim() const { return PageTurnAnim; }
    // The random-voice step that follows a dialog's update (MenuManagerVoices_G.cpp).
    void UpdateRandomVoice(Dialog_G* dialog, f32 dt);

    // ---- what the manager asks of the game (MenuManagerServicesFramework_G.cpp; tests override) ----
    // The pad checker, the input action map (with its menu context) and the debug-tools flag.
    virtual class PaddleChecker_G* GetPadChecker();
    virtual const class CInputDef_G* GetInputMap();
    virtual bool AreDebugToolsOn();
    // The shared HUD (null when there is none: no fade runs, a fade asked of it does nothing).
    virtual GlobalInGameDatas_G* GetSharedHud();
    // The sound effects' volume (0 to 1) and the options' volume (0 to 16).
    virtual void SetSfxVolume(f32 volume);
    virtual s32 GetOptionsSfxVolume();
    // A menu sound (the interface sounds), a console line run at once or queued.
    virtual void PlayMenuSound(s32 sound);
    virtual void RunLine(const char* line, bool now);
    // The level's first music again (no level data: nothing); the zone music of an id.
    virtual void RestartLevelMusic();
    virtual void SetMusicZone(s32 zone);
    // The shop's cheat of that id is on.
    virtual bool IsCheatOn(s32 cheat);
    // The mission of a parameter word is a multiplayer one; the autosave flag of the game manager.
    virtual bool IsMultiPlayerMissionParam(s32 word);
    virtual bool IsAutoSaveOn();
    // The objectives menu: the level's mission briefing is loaded when it is not.
    virtual void LoadBriefingIfMissing();
    // The rumble of every remote stops.
    virtual void StopAllVibrations();
    // The scenery's resources marked and the unmarked ones collected.
    virtual void CollectAfterSceneryChange();
    // Renderer effect flags (0x8000 radial blur, 0x10 depth of field) and the depth of field.
    virtual void SetRendererEffect(u32 flag, bool on);
    virtual void SetDOFDepth(f32 depth);
    // Streams of the voice lines: start one (its track, -1 refused), its length, playing, stop.
    virtual s32 PlayVoiceStream(const char* name);
    virtual f32 GetVoiceDuration(s32 track);
    virtual bool IsVoicePlaying(s32 track);
    virtual void StopVoice(s32 track);

    // ---- update and draw ----
    void Update(f32 dt) override;
    using BaseInGameDatas_G::Draw;
    // Replaces the layer's drawing: background, shown dialogs in id order, the cursor.
    void Draw(const Viewport_Z* vp) override;

    Game_ZHdl Game;  // the game of the logic agent that owns the manager
    // Recorded for the callers' checks: the viewport the last activation asked for, the number of
    // activations, the last player slot the pad checker served and how many times.
    s32 MenuViewport = -1, MenusOpened = 0;
    s32 LastPadPlayer = -1, PadsAffected = 0;
    s32 MenuType = MENU_BOOT;
    MenuParams Params;
    u8 MemoryOperationFinished = 1;

protected:
    // Makes the dialog of an id (the table of MenuDialogs.h); tests make recording dialogs.
    virtual Dialog_G* CreateDialog(s32 id);
    // Runs the menu script: "BSource Resrce.vsc" at once without a packed copy, else the unpacked
    // copy through the console in the same frame (Game/Framework/MenuManagerFramework_G.cpp).
    virtual void RunMenuScript();
    // The console has finished the pass (no script file of the menu open or waiting).
    virtual bool IsMenuScriptRunning();
    // The pointer: its pad and position in screen fractions (without the draw-ratio correction);
    // false without a pointer pad. (The reading comes with the menu keys.)
    virtual bool ReadPointer(s32& pad, Vec2f& pos);
    // Draws one icon of the interface texture of that name over a pixel rectangle.
    virtual void DrawInterfaceIcon(const Viewport_Z* vp, const Name_Z& texture, f32 x1, f32 y1, f32 x2, f32 y2, f32 depth,
                                   const Color& c);
    // The scenery's object deleted and a new book or case put in its place, its camera, its
    // resources kept and the rest collected, a fade from black on the shared HUD.
    void ReplaceScenery(bool toCase);
    // MENUSTATE_SWAP: the book for the case or back, with the dialog change between main and extras.
    void SwapScenery();
    // Once the console has finished a pass without its last command: one report naming the script.
    void WatchScriptPass();

    u8 CursorHidden = 1;
    u8 CursorHiddenForMovie = 0;
    s32 CursorFadeCounter = 0;
    u8 SceneryStarted = 0;
    Menu3DScenery* Scenery = nullptr;
    s32 SceneryIsCase = 0;
    u8 RessourcesParsed = 0;
    u8 ConsoleWasPaused = 0;
    u8 LoadingFlag = 1;
    u8 Debug = 0;
    u8 HideMouseRequest = 0;
    u8 Finishing = 0;
    f32 StateTime = 0.0f;
    s32 StateFrames = 0;
    s32 State = MENUSTATE_LOADING;
    Dialog_G* Dialogs[NB_MENU_DIALOGS] = {};
    Color Background = Color(0.0f, 0.0f, 0.0f, 0.0f);
    Dialog_G* OldDialog = nullptr;
    s32 NextDialog = -1;
    s32 PageTurnAnim = 0;
    styleText TextStyles[NB_STYLE_TEXT];
    styleBox BoxStyles[NB_STYLE_BOX];
    styleBitmap BitmapStyles[NB_STYLE_BITMAP];
    styleBitmapColor BitmapColorStyles[NB_STYLE_BITMAP_COLOR];
    SurroundingBitmapsStyle SurroundingStyles[NB_STYLE_SURROUNDING];
    CyclicAnimationStyle CyclicStyles[NB_STYLE_CYCLIC];
    u8 JustUpdate = 0;
    f32 IdleCountdown = 30.0f;
    u8 SelfRunning = 0;
    u8 SingleLanguage = 0;
    f32 TimeSinceVoice = 0.0f;
    s32 CurrentVoice = -1;
    f32 VoiceCountdown = -10.0f;
    Vec2f OldMousePos = Vec2f(-1.0f, -1.0f);
    u8 MouseMoved = 0;
    s32 AlertOnly = 0;
    u8 MustCheckPadFlag = 0;
    s32 PadActionContexts[4] = {-1, -1, -1, -1};
    u8 PlayerPadUsed[4] = {1, 0, 0, 0};
    s32 KeyHistory[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    u8 KeyPressed[14] = {};
    u8 KeyHeld[14] = {};
    u8 OneKeyPressed = 0;
    // The menu keys per pad (index [key][pad]) and the pads each player slot had last frame.
    f32 KeyRepeatTimer[14][4] = {};
    u8 KeyLatch[14][4] = {};
    u8 KeyEvent[14][4] = {};
    u8 KeyRepeating[14][4] = {};
    u8 KeyWaitRelease[14][4] = {};
    u8 KeyDown[14][4] = {};
    s32 SlotPreviousPad[4] = {-1, -1, -1, -1};
    s32 KeyActionHandles[14] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    s32 PointerActionHandles[2] = {-1, -1};
    s32 VoiceTrack = -1;  // the stream of the current voice line
    CamFog_C MenuFog;     // the fog that follows the menu camera
    s32 CameraFollows = 0;  // frames in which the menu camera was placed
    // The script pass: started this activation, and its silent end already reported.
    u8 ScriptStarted = 0;
    u8 ScriptEndReported = 0;
    s32 ScriptDepth = 0;  // scripts open with the pass its file made; 0 when it opened none
};
