// Mission_CookingPlate: one frame (the win and lose waits, the end text, the gauge, the feedback
// fades, the camera travel, the presentation reached, the pause after a plate, the flicks and
// their answers, the time-out) and the loss by time.
#include "Game/MiniGames/Mission_CookingPlate.h"

#include <cmath>

#include "Engine/Core/Random_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/MiniGames/CookingStation_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"

namespace {
// One flick detector: armed (0) and above the threshold fires and waits (-1); a waiting state
// re-arms once the reading is back near rest.
bool PlateFlick(s16& state, f32 a) {
    // The state leaves 0 on the sample that fires and comes back once the reading falls below 0.1,
    // so one long movement answers once however many frames it lasts. Readings between 0.1 and
    // PLATE_FLICK change neither state.
    if (state == 0) {
        if (a > PLATE_FLICK) {
            state = -1;
            return true;
        }
    } else if (std::fabs(a) < 0.05f || a < 0.1f) {
        state = 0;
    }
    return false;
}
}  // namespace

// Started once, then polled: the first call shows the text, starts the lose action and answers
// false; later calls answer Ended, which Update raises when that action is over. Result at -1 also
// stops the plate logic, since Update goes past its end test only while Result is 0.
bool Mission_CookingPlate::LooseByTime() {
    if (Result != -1 && !LosePending) {
        MiniGameTools_G::ShowTextInfo(PLATE_TEXT_TIMEOUT);
        LosePending = true;
        Ended = false;
        MiniGameTools_G::PlayStaticAction(PLATE_ANIM_LOSE, true);
        Result = -1;
    }
    return Ended;
}

// The rat version compares PresentingComponent with Proposed. The hero version deduces it from the
// static action running: with Proposed at 2 it must be PLATE_ANIM_PRESENT + 2 or
// PLATE_ANIM_PUT_AWAY + 2. A negative Proposed means nothing is on offer.
bool Mission_CookingPlate::ProposalPresented() const {
    if (Proposed < 0) return false;
    if (RatMode) return PresentingComponent != PLATE_NONE && PresentingComponent == static_cast<u16>(Proposed);
    CreaturesMove_G* move = MiniGameTools_G::MainMove();
    if (!move) return false;
    const s32 anim = move->StaticActionAnim;
    return anim == PLATE_ANIM_PRESENT + Proposed || anim == PLATE_ANIM_PUT_AWAY + Proposed;
}

void Mission_CookingPlate::RestartPlate(bool again) {
    InitDefPlateComponent(CurrentPlate);
    GenerateAskedComponent();
    GeneratePropositionComponent(again);
}

void Mission_CookingPlate::ReadAnswers(bool& accept, bool& refuse) {
    // Both detectors run before the refusal overrides the acceptance, so each state keeps
    // following its own hand; flicking both in one frame counts as a refusal. Adding 1.0 turns a
    // raw reading of -1 into 0, which re-arms.
    accept = PlateFlick(RemoteGesture, 1.0f + MiniGameTools_G::ActionValue("WII_RACC_Y"));
    refuse = PlateFlick(NunchukGesture, 1.0f + MiniGameTools_G::ActionValue("WII_LACC_Y"));
    if (refuse) accept = false;
}

// An accept made while nothing is presented is dropped without penalty. A right one raises Correct
// at once but leaves the filling of the slot to Update, which acts on AcceptPending when the
// animation message comes; a wrong one clears Correct and starts the plate over.
void Mission_CookingPlate::OnAccept() {
    if (!ProposalPresented()) return;
    if (Proposed == Asked) {
        MiniGameTools_G::PlaySound(this, PLATE_SOUND_RIGHT);
        ++Correct;
        if (RatMode) {
            if (Node_Z* n = PresentingRat < PLATE_RATS ? static_cast<Node_Z*>(RatNodes[PresentingRat].GetPtr()) : nullptr)
                CookingStation_G::RatAnim(n->GetAgent(), PLATE_ANIM_PUT + PresentingAnim, false);
            AcceptPending = true;
            // Must follow the animation call, which still needs PresentingAnim. With
            // PresentingComponent at PLATE_NONE, ProposalPresented answers false, so the same
            // component cannot be accepted twice while it is put down.
            PresentingRat = PresentingAnim = PresentingComponent = PLATE_NONE;
            BeginCameraSplineMvt(CameraSide);
            CameraMoving = true;
        } else {
            MiniGameTools_G::PlayStaticAction(PLATE_ANIM_PUT + Proposed, false);
            AcceptPending = true;
        }
        Available[Proposed] = 0;
        AcceptColor = Color(0.0f, 1.0f, 0.0f, 1.0f);
    } else {
        MiniGameTools_G::PlaySound(this, PLATE_SOUND_WRONG);
        Correct = 0;
        RestartPlate(true);
        AcceptColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    }
}

// Turning down the asked component is the mistake: it resets the plate and Correct. Turning down
// another one is right and only lights the green feedback. Either way a new proposition follows,
// at once with the hero, after the put-away animation with a rat.
void Mission_CookingPlate::OnRefuse() {
    if (Proposed == Asked) {
        MiniGameTools_G::PlaySound(this, PLATE_SOUND_WRONG);
        InitDefPlateComponent(CurrentPlate);
        GenerateAskedComponent();
        Correct = 0;
        RefuseColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    } else {
        RefuseColor = Color(0.0f, 1.0f, 0.0f, 1.0f);
    }
    if (RatMode) {
        // Skipped while a component is changing hands or the rat is already putting one away, so
        // the animation is not restarted. Update draws the next proposition when it ends.
        if (!AcceptPending && !RefusePending && !RatPuttingAway && PresentingRat < PLATE_RATS)
            if (Node_Z* n = RatNodes[PresentingRat]) {
                CookingStation_G::RatAnim(n->GetAgent(), PLATE_ANIM_PUT_AWAY + PresentingAnim, false);
                RatPuttingAway = true;
            }
    } else {
        GeneratePropositionComponent(true);
    }
}

// The order matters: ending animations are settled first and may return early, then the animation
// message moves a component, then the pause runs, and the flicks come after them so that they meet
// the proposition as this frame left it.
void Mission_CookingPlate::Update(f32 dt, bool frozen) {
    // 1.
    MissionTemplate_G::Update(dt, frozen);
    if (frozen || !MiniGameTools_G::MainPlayer()) return;
    PageCookingPlate* page = Page();
    // 2. The win and lose animations.
    if (WinPending) {
        // Result was set to 1 together with WinPending, so once MissionSuccess has been called the
        // Result test below ends this frame and the following ones.
        if (MiniGameTools_G::HeroAnim() == PLATE_ANIM_WIN) return;
        WinPending = false;
        MissionSuccess();
    }
    if (LosePending) {
        if (MiniGameTools_G::HeroAnim() == PLATE_ANIM_LOSE || MiniGameTools_G::HeroInStaticAction()) return;
        LosePending = false;
        // From here LooseByTime answers true, which tells its caller that the lose action is over.
        Ended = true;
        // Alone nothing else would end the station: it fails with its menu.
        if (!SessionMode && !HeistMode) MissionFailure(true);
    }
    if (Ended || Result != 0) return;
    // 3. The end text once the plate's sound is over.
    if (EndTextPending && !MiniGameTools_G::IsSoundPlaying(this, PLATE_SOUND_PLATE)) {
        EndTextPending = false;
        MiniGameTools_G::ShowTextInfo(PLATE_TEXT_WON);
        FreezeAllMissionsRunningTime(true);
        // This pause leads to the win: when it expires, step 10 finds PlatesDone at PLATE_TO_WIN.
        PauseTimer = PLATE_PAUSE;
    }
    // 4.
    if (!SessionMode && !HeistMode) MiniGameTools_G::SetGaugeRatio(RunningTime, TotalTime);
    // 5.
    AcceptColor.a = AcceptColor.a - 1.1f * dt > 0.0f ? AcceptColor.a - 1.1f * dt : 0.0f;
    // From 1 the alpha reaches 0 in about 0.91 s (1 / 1.1), and it is held at 0 instead of going
    // negative.
    RefuseColor.a = RefuseColor.a - 1.1f * dt > 0.0f ? RefuseColor.a - 1.1f * dt : 0.0f;
    // 6.
    if (CameraMoving) UpdateCameraSplineMvt(dt);
    // 7.
    if (page) page->Progress = static_cast<f32>(5 * PlatesDone + Correct) / 20.0f;
    // 8. The presentation reached.
    bool reached;
    if (RatMode) {
        if (RatPuttingAway && PresentingRat < PLATE_RATS) {
            Node_Z* n = RatNodes[PresentingRat];
            // A missing node counts as a finished animation; otherwise the station would wait for
            // ever for its next proposition.
            if (!n || !CookingStation_G::RatPlaying(n->GetAgent(), PLATE_ANIM_PUT_AWAY + PresentingAnim)) {
                RatPuttingAway = false;
                GeneratePropositionComponent(true);
            }
        } else if (RatPuttingAway) {
            RatPuttingAway = false;
            GeneratePropositionComponent(true);
        }
        reached = IsVizeAnimsAfterMsg(PLATE_MSG_PRESENTED);
    } else {
        reached = MiniGameTools_G::HeroAnimCarriesMessage(PLATE_MSG_PRESENTED);
    }
    // 9.
    if (reached) {
        // Tested before AcceptPending because the accept branch below starts the take-back action:
        // its message, on a later frame, is what hides the component and draws a new asked one.
        if (RefusePending) {
            RefusePending = false;
            if (Proposed >= 0) HideComponent(static_cast<u8>(Proposed));
            GenerateAskedComponent();
            GeneratePropositionComponent(false);
        } else if (AcceptPending) {
            AcceptPending = false;
            if (Proposed >= 0) ShowComponent(static_cast<u8>(Proposed));
            if (Proposed == Asked) {
                if (SlotsToFill > 0) --SlotsToFill;
                if (SlotsToFill == 0) {
                    // Cleared together with the PlatesDone increment because Progress is (5 *
                    // PlatesDone + Correct) / 20: one finished plate alone reads 0.25.
                    Correct = 0;
                    ++PlatesDone;
                    MiniGameTools_G::PlaySound(this, PLATE_SOUND_PLATE);
                    if (PlatesDone >= PLATE_TO_WIN) {
                        CookingStation_G::GiveTime(this, SessionMode, HeistMode, PLATE_CONTAINER_BONUS);
                        EndTextPending = true;
                        // If the sound is not playing there is nothing to wait for, so the text
                        // and the pause start now.
                        if (!MiniGameTools_G::IsSoundPlaying(this, PLATE_SOUND_PLATE)) {
                            EndTextPending = false;
                            MiniGameTools_G::ShowTextInfo(PLATE_TEXT_WON);
                            FreezeAllMissionsRunningTime(true);
                            PauseTimer = PLATE_PAUSE;
                        }
                    } else {
                        PauseTimer = PLATE_PAUSE;
                    }
                } else {
                    GenerateAskedComponent();
                    GeneratePropositionComponent(false);
                }
            } else {
                // OnAccept raises AcceptPending on a match only, so a mismatch here means Asked or
                // Proposed has changed since; the component just shown is taken back.
                RefusePending = true;
                if (Proposed >= 0) MiniGameTools_G::PlayStaticAction(PLATE_ANIM_TAKE_BACK + Proposed, false);
            }
        }
    }
    // 10. The pause after a plate.
    if (PauseTimer > 0.0f) {
        PauseTimer -= dt;
        if (PauseTimer <= 0.0f) {
            PauseTimer = -1.0f;
            if (PlatesDone >= PLATE_TO_WIN) {
                MissionVolumeAgent_G* v = GetMissionVolume();
                CookingStation_G::GiveTime(this, SessionMode, HeistMode, v ? v->GetAddedTime() : 0.0f);
                WinPending = true;
                MiniGameTools_G::PlayStaticAction(PLATE_ANIM_WIN, true);
                // Leaving 0 here closes the answers below in this same frame, while WinPending
                // waits for the animation.
                Result = 1;
            } else {
                const u8 previous = CurrentPlate;
                InitDefPlateComponent(CurrentPlate);
                Correct = 0;
                if (NbPlates > 0) {
                    // The draw includes the plate just finished; in that case it is reset and
                    // stays in view.
                    const u8 next = static_cast<u8>(Alea(0, NbPlates - 1));
                    // The finished plate goes away when another one comes.
                    if (next != previous)
                        if (Node_Z* n = Plates[previous]) n->Hide(false);
                    InitDefPlateComponent(next);
                }
                GenerateAskedComponent();
                GeneratePropositionComponent(true);
            }
        }
    }
    // 11-13. The answers.
    if (ProposalTimer > 0.0f && !CameraMoving && Result == 0) {
        // Flicks are read only inside this block, so the detector states stand still during a
        // camera travel or without a running proposal.
        bool accept, refuse;
        ReadAnswers(accept, refuse);
        if (accept) OnAccept();
        if (refuse) OnRefuse();
    }
    // 14.
    if (!SessionMode && !HeistMode && RunningTime >= TotalTime) LooseByTime();
    // 15.
    if (page) page->RemainingTime = TotalTime - RunningTime;
}
