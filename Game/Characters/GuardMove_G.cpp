// GuardMove_G: the guard's reaction, one update a frame while it is active. idle -> reacting
// (SeesPlayer) -> ending (End, 0.3 s, the end animation) -> idle with the watch resumed; from
// reacting or ending, CatchPlayer -> catching (the catch, then its loop while the player is caught)
// -> released (the release animation for its duration) -> reacting, so the next End ends it.
#include "Game/Characters/GuardMove_G.h"

#include "Engine/Anim/Animation_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"

namespace {
constexpr f32 GuardWatchBlend = 0.1f;

f32 GuardAnimDuration(GuardAgent_G* g, s32 index) {
    const Animation_ZHdl h = g->GetAnimation(index);
    const Animation_Z* a = h;
    return a ? a->Duration : 0.0f;
}
}  // namespace

void GuardMove_G::Restart() {
    SeeTime = EndTime = 0.0f;
    Guard = GuardAgent_GHdl();
    HeadFree = true;
    Ending = Catching = CatchLoopStarted = false;
    ReleaseTime = 0.0f;
    EndAnimStarted = false;
    EndAnimTime = 0.0f;
    AnimPart = 0;
}

void GuardMove_G::Init() {
    Manipulator_Z::Init();
    Restart();
    HeadTurn = VEC3F_NULL;
}

void GuardMove_G::Reset() {
    const GuardAgent_GHdl guard = Guard;
    Restart();
    // The reset does not forget whose reactions it plays.
    Guard = guard;
}

void GuardMove_G::SeesPlayer() {
    if (SeeTime >= 1e-6f) return;
    GuardAgent_G* g = GetGuard();
    Activate();
    Ending = Catching = false;
    ReleaseTime = 0.0f;
    PlayAnim_Z* p = g ? g->GetAnimPlayer() : nullptr;
    WatchAnimTime = p ? p->GetCurTime(0) : 0.0f;
    AnimPart = g ? g->GetAnimationPart() : 0;
    if (g) g->SetAnim(GUARD_ANIM_SEE + AnimPart, 0);
}

void GuardMove_G::End() {
    if (SeeTime < GUARD_MIN_REACTION || Ending || Catching) return;
    Ending = true;
    EndTime = 0.0f;
    GuardAgent_G* g = GetGuard();
    EndAnimTime = g ? GuardAnimDuration(g, GUARD_ANIM_END + AnimPart) : 0.0f;
    EndAnimStarted = false;
}

void GuardMove_G::CatchPlayer() {
    ReleaseTime = 0.0f;
    Ending = false;
    Catching = true;
    CatchLoopStarted = false;
    if (GuardAgent_G* g = GetGuard()) g->SetAnimNoSmooth(GUARD_ANIM_CATCH, 0);
    AnimPart = 0;
}

void GuardMove_G::Update(f32 dt) {
    GuardAgent_G* g = GetGuard();
    SeeTime += dt;
    if (Catching) {
        // Without a player any more the guard lets go as for any state but the seen-by-human one.
        PlayerMove_G* player = g ? GuardAgent_G::GetGamePlayer(g->GetGame()) : nullptr;
        const MOVE_STATES s = player ? player->GetCurrentState() : INVALIDSTATE;
        if (s == SEENBYHUMAN) return;
        if (!CatchLoopStarted) {
            CatchLoopStarted = true;
            if (g) g->SetAnimNoSmooth(GUARD_ANIM_CATCH_LOOP, 0);
        }
        if (s != CAUGHTBYHUMAN && s != DEATHBLUR) {
            Catching = CatchLoopStarted = false;
            if (g) g->SetAnim(GUARD_ANIM_RELEASE, 0);
            ReleaseTime = g ? GuardAnimDuration(g, GUARD_ANIM_RELEASE) : 0.0f;
            WatchAnimTime = 0.0f;
        }
    } else if (ReleaseTime > 0.0f) {
        // The count stops at 0: a time left just below 0 would keep the head still for good.
        ReleaseTime -= dt;
        if (ReleaseTime < 0.0f) ReleaseTime = 0.0f;
        EndTime = 0.0f;
        EndAnimStarted = false;
    } else if (Ending) {
        EndTime += dt;
        if (EndTime > GUARD_END_WAIT) {
            HeadFree = true;
            SeeTime = 0.0f;
            if (!EndAnimStarted) {
                EndAnimStarted = true;
                if (g) g->SetAnim(GUARD_ANIM_END + AnimPart, 0);
            } else {
                EndAnimTime -= dt;
                if (EndAnimTime < 0.0f) {
                    Ending = false;
                    if (g) {
                        SeqAnim_Z watch;
                        watch.Anim = g->GetAnimation(GUARD_ANIM_WATCH);
                        watch.StartTime = WatchAnimTime;
                        watch.BlendFactor = GuardWatchBlend;
                        watch.Smooth = true;
                        watch.NoLoop = false;
                        g->SetSeq(watch, 0);
                    }
                    Deactivate();
                }
            }
        }
    }
    if (!CatchLoopStarted && ReleaseTime == 0.0f && g)
        CreaturesMove_G::TurnHeadTowardsPlayer(dt, HeadFree, HeadTurn, g->GetNode(), Ending);
}
