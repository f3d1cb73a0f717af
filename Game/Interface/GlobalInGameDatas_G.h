// GlobalInGameDatas_G: the shared HUD, the overlay that belongs to the running game rather than to
// one player: the full-screen fade and the cinema strips the levels and cutscenes ask for, the 12
// interface sounds, a timed info-text box (PageInfosText), the big start countdown (3, 2, 1 and
// "Go !") and the automatic play-through tool. One per program: "CreatGlobalInGameDatas" makes it
// and the game script manager keeps its handle.
//
// It starts covered (a black fade of no duration, no message): the screen stays black until a fade
// from black is started, and while a streamed part of the level loads.
//
// Files: GlobalInGameDatas_G.cpp (life cycle, countdown, info-text page), and
// Game/Framework/GlobalInGameDatasFramework_G.cpp (what it asks of the main player, the level agent
// and the script manager; the frame's draw). Main thread only.
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Game/Interface/AutoCompletion_G.h"
#include "Game/Interface/BaseInGameDatas_G.h"

DECLARE_HDL_Z(GlobalInGameDatas_G, BaseInGameDatas_GHdl);

// The info-text box's text: a bounded copy of the text taken when it is set (a language change
// while it shows frees the table's text), cut into at most 8 pieces at "*".
constexpr s32 INFOS_TEXT_COPY = 2048;
constexpr s32 INFOS_PIECE_BUFFER = 256;
constexpr s32 INFOS_MAX_PIECES = 8;

// The timed info text at the bottom centre: each piece shows for the share of the time its length
// has in the text.
class PageInfosText : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void ResetPage() override;
    void UpdatePage(f32 dt) override;
    // False while the main player's in-game interface is off; otherwise while time remains and
    // the player's interactions are not frozen.
    bool NeedToBeDrawn() override;
    // Shows text textId for time seconds (the third word is not read). The same id while it shows
    // changes nothing; a time of 0 or less shows nothing and changes nothing.
    void SetInfos(s32 textId, f32 time, s32 unused);
    // No text; hidden at once.
    void ClearInfos();

    s32 TextId = -1;
    f32 RemainingTime = -1.0f;
    f32 Duration = 0.0f;
    s32 CurPiece = 0;
    char PieceBuffer[INFOS_PIECE_BUFFER] = {};
    s32 NbPieces = 0;
    // Offsets into Copy of each piece's start; lengths without the separator; bytes before each.
    s32 PieceStarts[INFOS_MAX_PIECES] = {};
    s32 PieceLengths[INFOS_MAX_PIECES] = {};
    s32 PieceOffsets[INFOS_MAX_PIECES] = {};
    s32 TotalLength = 0;
    char Copy[INFOS_TEXT_COPY] = {};

private:
    void ShowPiece(s32 piece);
};

class GlobalInGameDatas_G : public BaseInGameDatas_G {
public:
    static BaseObject_Z* NewObject() { return new GlobalInGameDatas_G; }
    ~GlobalInGameDatas_G() override;

    // The page, the base Init, covered, group 22, the streaming hold, the interface sounds, no
    // countdown, the play-through tool, then the black fade of no duration.
    void Init() override;
    bool MarkHandles() override;
    void ActivateDatas(s32 viewport) override;
    // The play-through tool, the countdown, then the base (page, fades, strips, sepia).
    void Update(f32 dt) override;
    using BaseInGameDatas_G::Draw;
    // Speed text, page, strips, base, countdown and the play-through report; during a movie the base alone.
    void Draw(const Viewport_Z* vp) override;
    bool MustDrawStripInBaseClass() override { return false; }

    // The level started: no info text.
    virtual void GameActivated() { ClearTextInfos(); }
    // The layer's shared resources (the game is not read).
    virtual void InitInGame3D(const Game_ZHdl& game) {
        (void)game;
        InitAfterSharedLoad();
    }
    void AddInGameTextInfos(s32 textId, f32 time) { InfosText.SetInfos(textId, time, 165); }
    void ClearTextInfos() { InfosText.ClearInfos(); }
    bool IsAutoCompletion() const { return AutoCompletion.IsActive(); }

    // The cutscenes' countdown: a running one is not restarted.
    void StartCountDown(f32 duration);
    // The duration the running (or last) countdown started with.
    f32 GetCountDownTotal() const { return CountDownTotal; }
    // The countdown's text ("Go !" in its last second, else the whole seconds) into out.
    void CountDownText(char* out, s32 capacity) const;
    // The countdown's swell 0 to 1: sqrt(sin(pi x fraction of the current second)).
    f32 CountDownSwell() const;

    bool CountDownRunning = false;
    f32 CountDownPrevious = 0.0f;
    f32 CountDownLeft = 0.0f;
    f32 CountDownTotal = 0.0f;
    AutoCompletion_G AutoCompletion;
    PageInfosText InfosText;
    // Set once the front-end menu was started from the menu level (the logic agents write it).
    u8 MenuStarted = 0;

    // What the page and the frame ask outside the layer (Game/Framework; tests override).
    // The main player's HUD exists and its in-game interface is off.
    virtual bool MainPlayerInterfaceOff();
    // The level agent freezes the player's interactions.
    virtual bool PlayerInteractionsFrozen();
    // Plays interface sound n through the script manager.
    virtual void PlayInterfaceSound(s32 n);

protected:
    // The steps of the frame's draw, in their order.
    virtual void DrawSpeedText(const Viewport_Z* vp);
    virtual void DrawStrips(const Viewport_Z* vp);
    virtual void DrawBase(const Viewport_Z* vp) { BaseInGameDatas_G::Draw(vp); }
    virtual void DrawCountDown(const Viewport_Z* vp);
    virtual void DrawAutoCompletion(const Viewport_Z* vp) { AutoCompletion.Draw(vp, this); }
    // The debug flag that keeps the strips out ("NoFadeAndStrip").
    virtual bool NoStripsDebug();
    // The main player's speed and position; false without a main player or with the flag off.
    virtual bool MainPlayerSpeed(f32& speed, Vec3f& pos);
};
