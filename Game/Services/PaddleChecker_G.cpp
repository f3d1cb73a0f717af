// PaddleChecker_G: the player records, the pad queries and the frame's watch over the remotes.
#include "Game/Services/PaddleChecker_G.h"

#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Runtime/Movie_Z.h"

namespace {
// The record answered for a player index outside 0-3.
playerPadInfo PadCheckerResetInfo() {
    playerPadInfo p;
    p.Reset();
    return p;
}
// GetPlayerInfo returns a reference, so its answer for a bad index needs an object that outlives
// the call.
const playerPadInfo kNoPlayerPadInfo = PadCheckerResetInfo();

bool PadCheckerPlayerIndex(s32 player) { return player >= 0 && player < PaddleChecker_G::NbPlayers; }
// Widened to s32 because the magnitude of -32768 does not fit an s16.
s32 PadCheckerAbsAxis(s16 v) { return v < 0 ? -static_cast<s32>(v) : v; }
}  // namespace

PaddleChecker_G::PaddleChecker_G() {
    for (playerPadInfo& p : PlayerPads) p.Reset();
    PadIdleTime = 0.0f;
    for (s32 i = 0; i < NbPads; ++i) PadActive[i] = PadStartPressed[i] = false;
    // Must come after the resets, which set every pad to -1. Players 2 and 3 keep an expected pad
    // of -1, so Update gives them none until that changes.
    SetBasicInputs();
}

void PaddleChecker_G::Init() {
    Manipulator_Z::Init();
    SetGroup(0);
}

void PaddleChecker_G::SetBasicInputs() {
    // Wanted is left alone: holding a pad here does not yet make Update watch it for removal.
    for (s32 j = 0; j < 2; ++j) {
        PlayerPads[j].Pad = j;
        PlayerPads[j].ExpectedPad = j;
        PlayerPads[j].WaitingForPad = false;
    }
}

const playerPadInfo& PaddleChecker_G::GetPlayerInfo(s32 player) const {
    return PadCheckerPlayerIndex(player) ? PlayerPads[player] : kNoPlayerPadInfo;
}

s32 PaddleChecker_G::GetPlayerPad(s32 player) const { return PadCheckerPlayerIndex(player) ? PlayerPads[player].Pad : -1; }

s32 PaddleChecker_G::PlayerForPhysicalPad(s32 pad) const {
    // Update passes only 0 to 3. A pad of -1 would match the first player who holds none.
    for (s32 j = 0; j < NbPlayers; ++j)
        if (PlayerPads[j].Pad == pad) return j;
    return -1;
}

void PaddleChecker_G::SetPlayerWanted(s32 player, bool wanted) {
    if (PadCheckerPlayerIndex(player)) PlayerPads[player].Wanted = wanted;
}

void PaddleChecker_G::PlayerNotWanted(s32 player) {
    if (!PadCheckerPlayerIndex(player)) return;
    playerPadInfo& p = PlayerPads[player];
    // The reset also ends any wait and clears Wanted, so Update neither hands this player a pad
    // nor watches the one set below.
    p.Reset();
    p.Pad = player;
    p.ExpectedPad = player;
}

void PaddleChecker_G::SetPlayerWaitingForPad(s32 player) {
    if (!PadCheckerPlayerIndex(player)) return;
    playerPadInfo& p = PlayerPads[player];
    // Gives up the pad first: Update hands out only a pad that nobody holds, so a player still
    // holding the expected one would block its own hand-out. ExpectedPad is kept, and while it is
    // -1 the wait goes on.
    p.Pad = -1;
    p.WaitingForPad = true;
    p.Wanted = true;
}

void PaddleChecker_G::SetPlayerNeedStart(s32 player) { SetPlayerWaitingForPad(player); }

bool PaddleChecker_G::OnePadRemoved() const {
    for (const playerPadInfo& p : PlayerPads)
        if (p.PadRemoved) return true;
    return false;
}

bool PaddleChecker_G::PlayerPadRemoved(s32 player) const { return PadCheckerPlayerIndex(player) && PlayerPads[player].PadRemoved; }

s32 PaddleChecker_G::PadStatus(s32 pad, s32 kind) {
    InputPlatForm_Z* input = gGlobals.InputMgr;
    // Checked against the real device count as well as NbPads, so a pad that the input manager
    // does not have reads as absent.
    if (!input || pad < 0 || pad >= NbPads || pad >= input->GetNbDevices()) return INPUT_DEVICE_MISSING;
    return input->GetDeviceStatus(pad, kind);
}

bool PaddleChecker_G::MoviePlaying() { return gGlobals.MovieMgr && gGlobals.MovieMgr->IsPlaying(); }

s32 PaddleChecker_G::GetNbPadConnected() const {
    s32 n = 0;
    for (s32 i = 0; i < NbPads; ++i)
        if (!(PadStatus(i, 1) == INPUT_DEVICE_MISSING && PadStatus(i, 2) == INPUT_DEVICE_MISSING)) ++n;
    return n;
}

s32 PaddleChecker_G::GetErrorMessage(bool alternative) {
    // Only players 0 and 1 have texts, and player 0 comes first when both pads are removed.
    for (s32 j = 0; j < 2; ++j) {
        if (!PlayerPads[j].PadRemoved) continue;
        SetPlayerTextVariable(j == 0 ? "1" : "2");
        // The expected pad may be -1 or beyond the devices: no record there reads as the other kind.
        const InputPlatForm_Z* input = gGlobals.InputMgr;
        const s32 expected = PlayerPads[j].ExpectedPad;
        const InputDevice_Z* d = input && expected < NbPads ? input->GetDevice(expected) : nullptr;
        const bool noNunchuk = d && d->DeviceCode == KindNoNunchuk;
        if (j == 0) return noNunchuk ? (alternative ? 469 : 442) : (alternative ? 468 : 440);
        // Player 1 has a single text for the missing nunchuk, so alternative changes only its
        // other message: 471 instead of 441.
        return noNunchuk ? 443 : (alternative ? 471 : 441);
    }
    return -1;
}

void PaddleChecker_G::Update(f32 dt) {
    InputPlatForm_Z* input = gGlobals.InputMgr;
    const s32 devices = input ? input->GetNbDevices() : 0;

    // 1. The pads' input of the frame, and each holder's inactivity.
    bool frameActive = false;
    for (s32 i = 0; i < NbPads; ++i) {
        // Cleared on every frame, so a pad that stops answering does not keep its last input.
        PadActive[i] = PadStartPressed[i] = false;
        if (i < devices && input->GetDeviceStatus(i, 1) == INPUT_DEVICE_OK) {
            if (const InputDevice_Z* d = input->GetDevice(i)) {
                PadStartPressed[i] = d->Pad[INPUT_PAD_PLUS] != 0;
                bool active = d->ButtonMask != 0;
                // An axis at 100 or -100 is still rest, while 101 or -101 counts as input.
                for (s32 k = 0; k < 4; ++k)
                    if (PadCheckerAbsAxis(d->Axes[k]) > AnalogThreshold) active = true;
                PadActive[i] = active;
                if (active) frameActive = true;
            }
        }
        const s32 j = PlayerForPhysicalPad(i);
        if (j >= 0) {
            f32& t = PlayerPads[j].InactiveTime;
            // A time of -1 stays there until the first input sets it to 0, and only then does it
            // count: a pad never touched is not reported as idle.
            if (PadActive[i]) t = 0.0f;
            else if (t >= 0.0f) t += dt;
        }
    }

    // 2. Time without input anywhere; a movie stops the clock.
    if (frameActive) PadIdleTime = 0.0f;
    else if (!MoviePlaying()) PadIdleTime += dt;

    // 3. Hand-outs to the waiting players, removal of the others' pads.
    for (s32 j = 0; j < NbPlayers; ++j) {
        playerPadInfo& p = PlayerPads[j];
        if (p.WaitingForPad) {
            const s32 i = p.ExpectedPad;
            if (i < 0 || i >= NbPads) continue;
            // A readable pad counts as active for a waiting player even without input, so it can
            // be given at once unless NeedStart asks for PLUS. PadIdleTime was worked out earlier
            // in the frame and is not affected.
            if (PadStatus(i, 1) == INPUT_DEVICE_OK) PadActive[i] = true;
            if (MoviePlaying()) continue;
            if (p.NeedStart && !PadStartPressed[i]) continue;
            if (!PadActive[i]) continue;
            // When two players wait for the same pad, the lower index gets it and the other finds
            // it held here.
            if (PlayerForPhysicalPad(i) >= 0) continue;
            p.WaitingForPad = false;
            p.PadRemoved = false;
            p.Pad = i;
            p.ExpectedPad = i;
            // Called last, so the player's record is already complete when the hand-out is
            // announced.
            PadGiven(j);
        } else if (p.Wanted && p.Pad >= 0) {
            // Pad is kept while the remote is absent, so the player has the same one back, and
            // PadRemoved clears, as soon as it answers again.
            if (PadStatus(p.Pad, 1) == INPUT_DEVICE_MISSING) p.PadRemoved = true;
            else if (p.PadRemoved) p.PadRemoved = false;
        }
    }
}
