// Mission_CuttingPotatoes: set-up, the strokes and chops, the end checks and the session's time-out.
#include "Game/MiniGames/Mission_CuttingPotatoes.h"

#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/MiniGames/Mission_FenworthMaking.h"
#include "Game/Missions/MissionManager_G.h"

namespace {
// Turns the remote's motion into peeling strokes and chops, and counts them in GesturesInStage,
// Stage and PotatoesDone. SetUpMission resets that progress and gathers the pictures and the
// hidden pieces. Update then passes through exclusive phases, each returning early: the win sound,
// the win animation, the session's time-out, and otherwise the gestures followed by the end
// checks. The session calls LooseByTime when its own time is up, and Update later raises the flag
// that this method answers with.
constexpr f32 kPotatoCameraBlend = 1.5f;
}  // namespace

void Mission_CuttingPotatoes::SetUpMission(bool restart) {
    MiniGameTools_G::AddTextVariable("NBPATATE", "8");
    WinAnimRunning = MayBeFailed = LostByTime = WaitingWinSound = TimeGivenToSession = FailureSent = false;
    SessionMode = false;
    FreezeAllMissionsRunningTime(false);
    SetFixCamera(0, 0.0f, 0.0f);
    MissionTemplate_G::SetUpMission(restart);
    if (Player_G* p = MiniGameTools_G::MainPlayer())
        if (gPlayerHooks.StopVibration) gPlayerHooks.StopVibration(p->GetPlayerPad());
    SetSoundNode("CAMERA_POS");
    CreateSoundAgent("SOUND_SOUP");
    Node_Z* node = MiniGameTools_G::VolumeNode(this);
    if (node) node->UnHide(true);
    MissionVolumeAgent_G* volume = GetMissionVolume();
    // Without a volume there is no edited time, and 20 is used.
    TimeLimit = volume ? GetEditedTotalTime() : 20.0f;
    for (s32 i = 0; i < POTATO_PICTURES; ++i) Pictures[i] = volume ? volume->GetMaterial(i) : BaseObject_ZHdl();
    Gesture[0] = Gesture[1] = 0.0f;
    Stage = 0;
    GesturesInStage = 0;
    PotatoesDone = 0;
    SessionMode = MiniGameTools_G::FindLine(node, "MODE_FENWORTHMAKING");
    // Emptied before the search, so without DEF_POTA the pieces stay null and ShowPiece does
    // nothing.
    for (Node_ZHdl& h : Pieces) h = Node_ZHdl();
    Node_Z* pieces = node ? MiniGameTools_G::FindInSubtree(node, "DEF_POTA") : nullptr;
    s32 n = 0;
    // The first eight sons in child order become the pieces of potatoes 0 to 7, hidden until their
    // potato is done.
    for (Node_Z* son = pieces ? pieces->GetHeadSon() : nullptr; son && n < POTATO_COUNT; son = son->GetNext(), ++n) {
        Pieces[n] = Node_ZHdl(son->GetHandle());
        son->Hide(true);
    }
}

void Mission_CuttingPotatoes::StartMission() {
    MissionTemplate_G::StartMission();
    MiniGameTools_G::PlayStaticAction(POTATO_ANIM_START, true);
}

BaseObject_Z* Mission_CuttingPotatoes::GetInterfaceMat() const { return Pictures[Stage == 0 ? 0 : 1].GetPtr(); }

bool Mission_CuttingPotatoes::Shucking_Revo(f32) {
    if (!MiniGameTools_G::MainPlayer()) return false;
    // Peeling accumulates in Gesture[0] alone; the frame time is not used.
    return MiniGameTools_G::StrokeStep(Gesture[0], MiniGameTools_G::ActionValue("WII_RACC_X"),
                                       MiniGameTools_G::ActionValue("WII_RACC_Y"));
}

// The first call clears MayBeFailed and so answers false. Update raises the flag once the
// disappointed action is no longer playing, and a later call then answers true.
bool Mission_CuttingPotatoes::LooseByTime() {
    if (!LostByTime) {
        MiniGameTools_G::ShowTextInfo(POTATO_TEXT_TIMEOUT_SESSION);
        LostByTime = true;
        MayBeFailed = false;
        MiniGameTools_G::PlayStaticAction(POTATO_ANIM_DISAPPOINTED, false);
        // Only the cutting stage uses camera 1, so only then is there a camera to blend back.
        if (Stage == 1) SetFixCamera(0, kPotatoCameraBlend, kPotatoCameraBlend);
    }
    return MayBeFailed;
}

void Mission_CuttingPotatoes::ShowPiece(s32 potato) {
    if (potato < 0 || potato >= POTATO_COUNT) return;
    if (Node_Z* piece = static_cast<Node_Z*>(Pieces[potato].GetPtr())) piece->UnHide(true);
}

void Mission_CuttingPotatoes::Update(f32 dt, bool frozen) {
    // Without a manager or a main player even the base update is skipped, before anything below
    // relies on them.
    if (frozen || !Manager() || !MiniGameTools_G::MainPlayer()) return;
    MissionTemplate_G::Update(dt, frozen);
    // In a session the gauge shows the session's time, which the session sets itself.
    if (!SessionMode) MiniGameTools_G::SetGaugeRatio(RunningTime, TimeLimit);
    if (Player_G* p = MiniGameTools_G::MainPlayer())
        if (InGamePlayer_G* hud = MiniGameTools_G::HudOf(p))
            hud->CuttingPotatoes.SetStation(Pictures, POTATO_PICTURES, PotatoesDone, Stage);

    // The win: sound 110, then the win animation, then the success.
    if (WaitingWinSound) {
        // WaitingWinSound was raised by the end checks; the win goes on when the sound stops.
        if (!MiniGameTools_G::IsSoundPlaying(this, POTATO_SOUND_WIN)) {
            WaitingWinSound = false;
            MiniGameTools_G::ShowTextInfo(POTATO_TEXT_WON);
            // Stops the clock so that the win animation costs no time.
            FreezeAllMissionsRunningTime(true);
            WinAnimRunning = true;
            MiniGameTools_G::PlayStaticAction(POTATO_ANIM_WIN, false);
        }
        return;
    }
    if (WinAnimRunning) {
        // Holds the success back while the win action plays; a change of animation or the end of
        // the static action releases it.
        if (MiniGameTools_G::HeroAnim() == POTATO_ANIM_WIN && MiniGameTools_G::HeroInStaticAction()) return;
        WinAnimRunning = false;
        MissionSuccess();
        return;
    }
    // The session's time-out: the game stops reacting; it may be failed once the action is over.
    if (LostByTime) {
        // Either another animation or the end of the static action counts as over.
        if (MiniGameTools_G::HeroAnim() != POTATO_ANIM_DISAPPOINTED || !MiniGameTools_G::HeroInStaticAction()) MayBeFailed = true;
        return;
    }
    if (MayBeFailed) return;

    // The eighth chop raises PotatoesDone before its animation reaches the message, hence the
    // minus one: the first potato sets the count to 1 and shows piece 0.
    if (MiniGameTools_G::HeroAnimCarriesMessage(POTATO_MSG_PIECE) && PotatoesDone > 0) ShowPiece(PotatoesDone - 1);

    // Gestures only while potatoes are left: the eighth's win sound must not count a ninth.
    if (PotatoesDone < POTATO_COUNT) {
        if (Stage == 0) {
            if (Shucking_Revo(dt)) {
                // Starts the next stroke from zero, so no motion left from this one counts towards
                // it.
                Gesture[0] = Gesture[1] = 0.0f;
                // Plays 351 for the first stroke up to 358 for the eighth, so the counter must be
                // raised after this line.
                MiniGameTools_G::PlayStaticAction(POTATO_ANIM_PEEL + GesturesInStage, true);
                MiniGameTools_G::PlaySound(this, POTATO_SOUND_PEEL);
                if (++GesturesInStage >= POTATO_GESTURES) {
                    GesturesInStage = 0;
                    Stage = 1;
                    SetFixCamera(1, kPotatoCameraBlend, kPotatoCameraBlend);
                }
            }
        } else if (MiniGameTools_G::ChopStep(Gesture[0], Gesture[1], MiniGameTools_G::ActionValue("WII_RACC_Y"), dt)) {
            Gesture[0] = Gesture[1] = 0.0f;
            // True for chop index 7 of potato index 7, which plays 367 in place of 366.
            const bool last = GesturesInStage == POTATO_GESTURES - 1 && PotatoesDone == POTATO_COUNT - 1;
            MiniGameTools_G::PlayStaticAction(last ? POTATO_ANIM_LAST_CUT : POTATO_ANIM_CUT + GesturesInStage, true);
            MiniGameTools_G::PlaySound(this, POTATO_SOUND_CUT);
            if (++GesturesInStage >= POTATO_GESTURES) {
                GesturesInStage = 0;
                Stage = 0;
                SetFixCamera(0, kPotatoCameraBlend, kPotatoCameraBlend);
                ++PotatoesDone;
                MiniGameTools_G::PlaySound(this, POTATO_SOUND_POTATO);
            }
        }
    }

    // End checks.
    if (GetTimeLeft() <= 0.0f || PotatoesDone >= POTATO_COUNT) {
        // Finished potatoes outrank the clock: the eighth one completed on the frame the time runs
        // out still wins.
        if (PotatoesDone < POTATO_COUNT) {
            // In a session the station does not fail itself; it waits for LooseByTime.
            if (!SessionMode && !FailureSent) {
                FailureSent = true;
                SetFixCamera(0, kPotatoCameraBlend, kPotatoCameraBlend);
                MiniGameTools_G::ShowTextInfo(POTATO_TEXT_TIMEOUT);
                MissionFailure(true);
            }
            return;
        }
        MissionTemplate_G* session = nullptr;
        // TimeGivenToSession keeps the added time from being granted twice if this block is
        // reached again.
        if (SessionMode && !TimeGivenToSession && Manager() && Manager()->IsMissionActive(MISSION_TYPE_FENWORTHMAKING, &session) &&
            session) {
            if (MissionVolumeAgent_G* v = GetMissionVolume()) static_cast<Mission_FenworthMaking*>(session)->TotalTime += v->GetAddedTime();
            TimeGivenToSession = true;
        }
        SetFixCamera(0, kPotatoCameraBlend, kPotatoCameraBlend);
        if (!WaitingWinSound) {
            WaitingWinSound = true;
            MiniGameTools_G::PlaySound(this, POTATO_SOUND_WIN);
        }
        // From the next frame the win phase returns before the message test, so the last piece has
        // to be shown here.
        ShowPiece(POTATO_COUNT - 1);
    }
}
