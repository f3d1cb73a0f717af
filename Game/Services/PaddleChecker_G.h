// PaddleChecker_G: the game-wide record of which remote (physical pad, channel 0 to 3) belongs to
// which player (0 to 3), and the frame-by-frame watch over those remotes: it hands a remote to a
// player waiting for one, notices a taking-part player's remote going away or losing its nunchuk,
// and answers the menus' pad questions and the text of the pad error message.
//
// One instance, made by the script manager at start-up (Init puts it in group 0, so it runs while
// the game is paused too). It reads the controllers only through the input manager
// (gData.InputMgr): a pad outside the input manager's devices reads as absent; a player index
// outside 0-3 is ignored (queries answer -1 or false). What it tells the game above (the menu
// manager and the player of a pad it hands out, the "player" text variable, the running missions)
// is defined in Game/Framework/PaddleCheckerFramework_G.cpp. Main thread only.
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

// One player's record.
struct playerPadInfo {
    s32 Pad;            // physical pad of the player; -1 none
    bool PadRemoved;    // the player's pad is absent or unusable
    f32 InactiveTime;   // seconds since the pad last showed input; -1.0 not counting yet
    bool Wanted;        // the player takes part: only then is its pad watched for removal
    bool WaitingForPad; // the player waits to be given a pad
    s32 ExpectedPad;    // the only pad the player may be given; -1 none
    bool NeedStart;     // a waiting player is given its pad only while PLUS is down on it

    void Reset() {
        Pad = -1;
        PadRemoved = false;
        InactiveTime = -1.0f;
        Wanted = false;
        WaitingForPad = false;
        ExpectedPad = -1;
        NeedStart = false;
    }
};

class PaddleChecker_G : public Manipulator_Z {
public:
    static constexpr s32 NbPads = 4;
    static constexpr s32 NbPlayers = 4;
    // An analog value whose magnitude is above this is input (the value itself is not).
    static constexpr s32 AnalogThreshold = 100;
    // The device kind of a remote answering without its nunchuk.
    static constexpr u32 KindNoNunchuk = 5;

    static BaseObject_Z* NewObject() { return new PaddleChecker_G; }
    PaddleChecker_G();
    ~PaddleChecker_G() override = default;
    // Registers with the manipulator manager in group 0.
    void Init() override;
    void Update(f32 dt) override;

    // Player 0 on pad 0 and player 1 on pad 1 (expected there too, not waiting); 2 and 3 untouched.
    void SetBasicInputs();
    // The pad of a player, -1 none (or a player outside 0-3).
    s32 GetPlayerPad(s32 player) const;
    // The lowest player index holding that pad; -1 none.
    s32 PlayerForPhysicalPad(s32 pad) const;
    void SetPlayerWanted(s32 player, bool wanted);
    // The player's record reset, then its pad and expected pad set to its own index.
    void PlayerNotWanted(s32 player);
    // The player has no pad and waits for its expected one; it takes part.
    void SetPlayerWaitingForPad(s32 player);
    // The same assignments as SetPlayerWaitingForPad (NeedStart is left as it is).
    void SetPlayerNeedStart(s32 player);
    bool OnePadRemoved() const;
    bool PlayerPadRemoved(s32 player) const;
    // Pads 0-3 not reported absent: a pad is left out only when both kinds answer absent.
    s32 GetNbPadConnected() const;
    // 2 while a running mission is a multiplayer one, else 1.
    s32 NbOfPadRequired() const;
    // The text identifier of the pad error of player 0, else player 1 (-1 when neither pad is
    // removed); sets the level's "player" text variable to "1" or "2" first.
    s32 GetErrorMessage(bool alternative);

    // The record of a player; a shared reset record for an index outside 0-3.
    const playerPadInfo& GetPlayerInfo(s32 player) const;
    playerPadInfo* GetPlayerInfoPtr(s32 player) { return player >= 0 && player < NbPlayers ? &PlayerPads[player] : nullptr; }
    bool IsPadActive(s32 pad) const { return pad >= 0 && pad < NbPads && PadActive[pad]; }
    bool IsPadStartPressed(s32 pad) const { return pad >= 0 && pad < NbPads && PadStartPressed[pad]; }

    bool PadActive[NbPads];
    bool PadStartPressed[NbPads];
    playerPadInfo PlayerPads[NbPlayers];
    // Seconds without input on any pad (frozen while a movie plays); the menus set it back to 0.
    f32 PadIdleTime;

private:
    // The status of a pad: 0 readable, 1 absent (also for a pad outside the devices).
    static s32 PadStatus(s32 pad, s32 kind);
    static bool MoviePlaying();
    // A pad was handed to the player: its game's menu manager and the player are told.
    void PadGiven(s32 player);
    // The level's "player" text variable.
    static void SetPlayerTextVariable(const char* value);
};
