// Mission_CookingCake: set-up (parts from the cake's skeleton, the steps and their keys, the
// keywords, the rats, the bitmaps), the pattern of a step, the cake's turn and its decorations.
#include "Game/MiniGames/Mission_CookingCake.h"

#include <cmath>
#include <cstdio>

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/MiniGames/CookingStation_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"

namespace {
constexpr f32 kCakePi = 3.1415927f;
}  // namespace

Material_ZHdl Mission_CookingCake::CakeBitmap(s32 slot) const {
    return slot >= 0 && slot < CAKE_BITMAPS ? Bitmaps[slot] : Material_ZHdl();
}

f32 Mission_CookingCake::BaseAngle() const { return RatMode ? CAKE_BASE_ANGLE : CAKE_BASE_ANGLE + kCakePi; }

void Mission_CookingCake::SetUpMission(bool restart) {
    // 1. The base, every flag and value cleared, the clocks let run.
    MissionTemplate_G::SetUpMission(restart);
    RatMode = SessionMode = HeistMode = false;
    Angle = 0.0f;
    Score = 0.0f;
    Won = false;
    // Emptied first because step 11 fills only the slots the volume has materials for; the others
    // must not keep the previous game's bitmap.
    for (Material_ZHdl& b : Bitmaps) b = Material_ZHdl();
    LoseAnimOver = Losing = false;
    Ended = 0;
    LastPartShown = -1;
    WinTimer = 0.0f;
    FreezeAllMissionsRunningTime(false);
    // 2. No rumble.
    if (Player_G* p = MiniGameTools_G::MainPlayer())
        if (gPlayerHooks.StopVibration) gPlayerHooks.StopVibration(p->GetPlayerPad());
    // 3. Sound and camera.
    SetSoundNode("CAMERA_POS");
    CreateSoundAgent("SOUND_SOUP");
    SetFixCamera(0, 0.0f, 0.0f);
    // 4-5. The map shown; the parts from the cake's skeleton.
    Node_Z* root = MiniGameTools_G::VolumeNode(this);
    if (root) root->UnHide(true);
    NbParts = 0;
    CakeSkel = nullptr;
    Node_Z* cake = root ? MiniGameTools_G::FindInSubtree(root, "CAKE") : nullptr;
    CakeNode = cake ? Node_ZHdl(cake->GetHandle()) : Node_ZHdl();
    if (cake) {
        CakeSkel = CookingStation_G::SkelOf(cake);
        // A part counts only if the cake has both its decorations, and the first incomplete pair
        // ends the search: with pairs 0, 1 and 2 complete and 3 lacking one, NbParts is 3 even if
        // pair 4 exists.
        for (s32 i = 0; i < CAKE_MAX_PARTS; ++i) {
            char ko[24], ok[24];
            std::snprintf(ko, sizeof ko, "HIDE_KO_%d", static_cast<int>(i));
            std::snprintf(ok, sizeof ok, "HIDE_OK_%d", static_cast<int>(i));
            SpoiltNames[i] = Name_Z(ko);
            GoodNames[i] = Name_Z(ok);
            if (!CookingStation_G::HasDecoration(cake, CakeSkel, SpoiltNames[i]) || !CookingStation_G::HasDecoration(cake, CakeSkel, GoodNames[i]))
                break;
            NbParts = i + 1;
        }
    }
    // 6.
    GenerateSteps();
    // 7. Nothing decorated.
    StepInProgress = 0;
    DrawCake();
    // 8. The keywords.
    RatMode = MiniGameTools_G::FindLine(root, "RAT_MODE");
    HeistMode = MiniGameTools_G::FindLine(root, "MODE_HEIST");
    SessionMode = MiniGameTools_G::FindLine(root, "MODE_FENWORTHMAKING");
    // 9. The rats.
    Rats[0] = Rats[1] = Agent_ZHdl();
    if (RatMode) {
        // The station's own list under its volume first: a kitchen with the soup's rat version too
        // holds a second "DEF_VIZE" (the soup's, under its own volume); else the level's.
        Node_Z* vize = MiniGameTools_G::FindInSubtree(root, "DEF_VIZE");
        if (!vize) vize = GetNodeInMap(Name_Z("DEF_VIZE"));
        auto* volume = vize ? dynamic_cast<VolumeAgent_Z*>(vize->GetAgent().GetPtr()) : nullptr;
        for (s32 i = 0; volume && i < 2; ++i) {
            Node_Z* n = static_cast<Node_Z*>(volume->GetNodeParam(i).GetPtr());
            // The first missing node ends the loop, leaving that rat and any after it as empty
            // handles, which RatsCheer skips.
            if (!n) break;
            Rats[i] = n->GetAgent();
            CookingStation_G::RatAnim(Rats[i], CAKE_ANIM_RAT_IDLE, false);
        }
    }
    // 10. The cake's facing.
    Angle = BaseAngle();
    // Target and current angle start equal, so no turn is pending when the game begins.
    TargetAngle = Angle;
    TurnCake();
    // 11. The bitmaps, a later material replacing an earlier one.
    if (MissionVolumeAgent_G* v = GetMissionVolume()) {
        for (s32 m = 0; m < v->GetNbMaterial(); ++m) {
            const Material_ZHdl bitmap = CookingStation_G::BitmapOf(v->GetMaterial(m));
            s32 slot = -1;
            // Materials 3, 11 and 12 override 0, 1 and 2 in the first three slots because the loop
            // runs upwards. Materials 4 to 10 keep their own number as slot; 13 and above are
            // ignored.
            switch (m) {
                case 0: case 3: slot = 0; break;
                case 1: case 11: slot = 1; break;
                case 2: case 12: slot = 2; break;
                default: slot = m >= 4 && m <= 10 ? m : -1; break;
            }
            if (slot >= 0) Bitmaps[slot] = bitmap;
        }
    }
    // 12. The hero waits.
    if (CreaturesMove_G* move = MiniGameTools_G::MainMove()) {
        move->RunningState = INVALIDSTATE;
        move->SetCurrentState(STATIC_WAIT);
    }
    // 13.
    CookingStation_G::RunNow("StartFadeFromBlack");
}

void Mission_CookingCake::GenerateSteps() {
    // t is the time of the next key and runs on across steps. If step 0 draws single gaps, its
    // keys fall at 2.5 and 3.3, the trailing gap takes t to 4.1, and the pause starts step 1 at
    // 6.1 with tempo 0.75.
    f32 t = CAKE_FIRST_KEY, tempo = CAKE_FIRST_TEMPO;
    EndTime = 0.0f;
    for (s32 i = 0; i < GetNbSteps(); ++i) {
        CakeStep& s = Steps[i];
        s.NbKeys = i < 3 ? 2 : i < 6 ? 3 : 4;
        f32 gaps[CAKE_KEYS_PER_STEP];
        GeneratePattern(static_cast<u8>(s.NbKeys), gaps, tempo);
        // All four keys are reset, not just those used, so a shorter step holds no key from an
        // earlier game.
        for (s32 j = 0; j < CAKE_KEYS_PER_STEP; ++j) s.Keys[j] = CakeKey{};
        for (s32 j = 0; j < s.NbKeys; ++j) {
            CakeKey& k = s.Keys[j];
            k.StepIndex = i;
            k.Button = Alea(CAKE_BUTTON_FIRST, CAKE_BUTTON_FIRST + 1);
            k.RepairTarget = -1;
            k.Time = t;
            k.Missed = k.Hit = false;
            // Taken before the gap is added, so the end time is that of the last key itself,
            // without its trailing gap or pause.
            if (t > EndTime) EndTime = t;
            t += gaps[j];
        }
        s.Status = 0;
        tempo -= CAKE_TEMPO_STEP;
        // The floor is reached after ten steps (0.8 - 10 * 0.05 = 0.3); without it the tempo would
        // go on to zero and below, and key times would stop increasing.
        if (tempo < CAKE_MIN_TEMPO) tempo = CAKE_MIN_TEMPO;
        t += CAKE_STEP_PAUSE;
    }
    // Runs last because the index is built from the final key times.
    IndexKeys();
}

// The gap after the last key is a plain tempo in every pattern; only the gaps between keys are
// varied.
void Mission_CookingCake::GeneratePattern(u8 count, f32* gaps, f32 tempo) {
    if (!gaps) return;
    for (s32 i = 0; i < CAKE_KEYS_PER_STEP; ++i) gaps[i] = 0.0f;
    if (count == 2) {
        gaps[0] = tempo * static_cast<f32>(Alea(0, 2) + 1);
        gaps[1] = tempo;
    } else if (count == 3) {
        const s32 a = Alea(0, 1);
        gaps[0] = tempo * static_cast<f32>(a + 1);
        // The second draw's range shrinks with the first, so two double gaps cannot follow each
        // other: at tempo 0.65, a = 1 gives gaps of 1.3, 0.65 and 0.65.
        const s32 b = Alea(0, 1 - a);
        gaps[1] = tempo * static_cast<f32>(b + 1);
        gaps[2] = tempo;
    } else {
        for (s32 i = 0; i < CAKE_KEYS_PER_STEP; ++i) gaps[i] = tempo;
    }
}

void Mission_CookingCake::TurnCake() {
    Node_Z* cake = CakeNode;
    if (!cake) return;
    // The facing lies in the horizontal plane: angle 0 points along +x, a quarter turn along +z.
    const Vec3f to(std::cos(Angle), 0.0f, std::sin(Angle));
    cake->SetFromWorldRot(Quat(VEC3F_FRONT, to));
}

void Mission_CookingCake::SetCakeRotForPartNumber(long part) {
    TargetAngle = BaseAngle();
    long p = part;
    // A step past the parts is a repair step, so the cake turns to the part being repaired. With
    // none left to repair the result is -1 and the target stays at the base angle.
    if (p >= NbParts) p = GetFirstFailedStep();
    static const f32 kTurn[9] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f, 4.712389f, 1.5707964f, 0.0f, 1.5707964f, 3.1415927f};
    // Only the target moves here; Angle and the node are unchanged. In rat mode part 1 gives
    // 1.5562 - 1.5708, about -0.0146. Parts from 9 on use the base angle.
    if (p >= 0 && p < 9) TargetAngle -= kTurn[p];
}

s32 Mission_CookingCake::FenworthAnimIndexForPartNumber(long part) {
    // Parts outside 0 to 8 give 2; within them, 3, 6, 7 and 8 give 1 and the rest 0.
    if (part < 0 || part >= 9) return 2;
    return part == 3 || part >= 6 ? 1 : 0;
}

void Mission_CookingCake::DrawCake() {
    // Rebuilt from the statuses on each call, so redrawing never adds a part twice.
    Score = 0.0f;
    for (s32 i = 0; i < NbParts; ++i) {
        const s32 status = Steps[i].Status;
        Node_Z* cake = CakeNode;
        if (cake || CakeSkel) {
            // Both decorations are set each time, so a part repaired from status 1 to 2 loses its
            // spoilt one as the good one appears.
            CookingStation_G::ShowDecoration(cake, CakeSkel, SpoiltNames[i], status == 1);
            CookingStation_G::ShowDecoration(cake, CakeSkel, GoodNames[i], status == 2);
        }
        // A half-done part is worth half a share: of 8 parts, 6 good and 1 spoilt give 0.75 +
        // 0.0625 = 0.8125. With no parts the loop does not run, so there is no division by zero.
        if (status == 1) Score += 1.0f / (2.0f * static_cast<f32>(NbParts));
        else if (status == 2) Score += 1.0f / static_cast<f32>(NbParts);
    }
}

void Mission_CookingCake::RatsCheer() {
    for (s32 i = 0; i < 2; ++i) {
        if (!Rats[i].GetPtr()) continue;
        // The two rats get different cheers, 323 and 324, and each is then given the idle 322,
        // this time with true as the last argument where set-up passes false.
        CookingStation_G::RatAnim(Rats[i], i == 0 ? CAKE_ANIM_GOOD : CAKE_ANIM_RAT_GOOD2, false);
        CookingStation_G::RatAnim(Rats[i], CAKE_ANIM_RAT_IDLE, true);
    }
}
