// Mission_ShootTarget: the waves, the placing of targets and decoys, the hits, the falls, the set
// walk, the aiming ray and the hero's aiming animation.
#include "Game/MiniGames/Mission_ShootTarget.h"

#include "Engine/Core/Random_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/MiniGames/MiniGameAim_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"

namespace {
Node_Z* ShootNode(const Node_ZHdl& h) { return static_cast<Node_Z*>(h.GetPtr()); }
}  // namespace

void Mission_ShootTarget::Sound(s32 id) {
    MiniGameTools_G::PlaySound(this, id);
    LastSound = id;
}

Material_ZHdl Mission_ShootTarget::GetListTargetMatByIndex(u8 i) {
    // An index past the waves, or a wave whose type lies outside the icon table, gives an empty
    // handle.
    if (i >= SHOOT_NB_WAVES) return Material_ZHdl();
    const s32 t = WaveTypes[i];
    return t >= 0 && t < SHOOT_NB_WANTED_TYPES ? TypeIcons[t] : Material_ZHdl();
}

Vec3f Mission_ShootTarget::GetShootingDir(const Viewport_Z* viewport, Vec2f& cursor) {
    const Node_Z* p = ShootNode(CameraNode);
    const Node_Z* t = ShootNode(CameraTargetNode);
    // The zero vector means that a camera node is missing, so a caller can't count on a direction
    // of unit length.
    if (!p || !t) return Vec3f(0.0f, 0.0f, 0.0f);
    return MiniGameAim_G::GetShootingDir(viewport, p->GetWorldTranslation(), t->GetWorldTranslation(), cursor);
}

s32 Mission_ShootTarget::AimAnim(f32 y) {
    // Each limit belongs to the band it closes: 0.35 gives 302 and 0.36 gives 301. The number
    // falls as y grows, down to 299 above 0.55.
    if (y <= 0.25f) return 303;
    if (y <= 0.35f) return 302;
    if (y <= 0.45f) return 301;
    if (y <= 0.55f) return 300;
    return 299;
}

void Mission_ShootTarget::LookAtTarget(CreaturesMove_G* move, Vec3f& dir, Vec2f& cursor) {
    if (!move) return;
    Player_G* player = MiniGameTools_G::MainPlayer();
    const Node_Z* hero = player ? ShootNode(player->GetNode()) : move->FastNode;
    // The point to face is the hero's own position moved by dir, so only the direction of the aim
    // counts here, not what it hits.
    if (hero) move->SetPositionToFace(hero->GetWorldTranslation() + dir);
    PST_TOOLS_SetAnim(move, AimAnim(cursor.y));
}

f32 Mission_ShootTarget::FallTimeOf(s32 place) {
    // Places go in threes, and the position within the three sets the time: place 4 gives 4 % 3 =
    // 1, so 0.66.
    switch (place % 3) {
        case 0: return 1.0f;
        case 1: return 0.66f;
        default: return 0.5f;
    }
}

s32 Mission_ShootTarget::GetNbFalling() const {
    s32 n = 0;
    for (const ShootTargetFalling& f : Falls) n += f.Place != -1 ? 1 : 0;
    return n;
}

ShootTargetFalling* Mission_ShootTarget::GetFreeTargetFallingParam() {
    // A Place of -1 marks a free slot. The slot isn't reserved by this call; the caller claims it
    // by writing Place, and must expect null when all are in use.
    for (ShootTargetFalling& f : Falls)
        if (f.Place == -1) return &f;
    return nullptr;
}

s32 Mission_ShootTarget::GetUnusedTarget(u8 type) const {
    for (s32 k = 0; k < 3; ++k) {
        // Targets are stored three to a type, so type 2 owns indices 6, 7 and 8. A mark of -1
        // means unused; any other mark is the set the target stands in.
        const s32 i = 3 * type + k;
        if (i < TargetCount && i < SHOOT_NB_TARGETS && TargetMarks[i] == -1) return i;
    }
    return -1;
}

s32 Mission_ShootTarget::GetUnusedRandomTarget(s8 excluded) const {
    // The candidates are gathered first and one is drawn from them, so a single draw is enough
    // however few are left. A negative excluded type rules nothing out.
    s32 candidates[SHOOT_NB_TARGETS];
    s32 k = 0;
    for (s32 i = 0; i < TargetCount && i < SHOOT_NB_TARGETS; ++i) {
        if (TargetMarks[i] != -1) continue;
        if (excluded >= 0 && i / 3 == excluded) continue;
        candidates[k++] = i;
    }
    return k == 0 ? -1 : candidates[Alea(0, k - 1)];
}

s32 Mission_ShootTarget::GetUnusedRandomFreeTargetPos() const {
    s32 candidates[SHOOT_NB_PLACES];
    s32 k = 0;
    // Both tests are needed: SetTarget records the type even when the target's handle leads to no
    // node, and the place must then still count as taken.
    for (s32 p = 0; p < SHOOT_NB_PLACES; ++p)
        if (!PlaceTargets[p].GetPtr() && PlaceTypes[p] == -1) candidates[k++] = p;
    return k == 0 ? -1 : candidates[Alea(0, k - 1)];
}

s32 Mission_ShootTarget::GetUnusedRandomTargetType(u8 n) const {
    s32 candidates[SHOOT_NB_TARGETS / 3];
    s32 k = 0;
    // Only whole groups of three are looked at. With n = 2, a type qualifies when at least two of
    // its three targets are unused.
    for (s32 t = 0; t < TargetCount / 3; ++t) {
        s32 unused = 0;
        for (s32 j = 0; j < 3; ++j) unused += TargetMarks[3 * t + j] == -1 ? 1 : 0;
        if (unused >= n) candidates[k++] = t;
    }
    return k == 0 ? -1 : candidates[Alea(0, k - 1)];
}

void Mission_ShootTarget::SetTarget(s8 target, s8 place) {
    // The GetUnused methods answer -1 when nothing is left, and ChooseNextTarget passes that
    // straight on, so such a call has to do nothing.
    if (target < 0 || place < 0 || target >= SHOOT_NB_TARGETS || place >= SHOOT_NB_PLACES) return;
    const s32 s = CurrentSet;
    // The mark remembers the set so that SetObjectUnusedForSet can release the target later.
    // CurrentSet must therefore already be the set being filled.
    TargetMarks[target] = static_cast<s8>(s);
    PlaceTargets[place] = Targets[target];
    PlaceTypes[place] = static_cast<s8>(target / 3);
    if (Node_Z* n = ShootNode(Targets[target])) {
        // Without a node for the place, the target keeps its old position and is shown there.
        if (const Node_Z* at = ShootNode(TargetPlaces[s][place])) n->SetFromWorldTrans(at->GetWorldTranslation()), n->SetFromWorldRot(at->GetRotInWorld());
        n->UnHide(true);
    }
    if (Node_Z* b = ShootNode(Backs[target])) {
        if (const Node_Z* at = ShootNode(BackPlaces[s][place])) b->SetFromWorldTrans(at->GetWorldTranslation()), b->SetFromWorldRot(at->GetRotInWorld());
        b->UnHide(true);
    }
}

void Mission_ShootTarget::SetObjectUnusedForSet(u8 set) {
    for (s32 i = 0; i < SHOOT_NB_TARGETS; ++i) {
        // Only targets standing in this set are released and hidden; those placed in another set
        // stay visible and in use.
        if (TargetMarks[i] != static_cast<s8>(set)) continue;
        TargetMarks[i] = -1;
        if (Node_Z* n = ShootNode(Targets[i])) n->Hide(true);
        if (Node_Z* b = ShootNode(Backs[i])) b->Hide(true);
    }
}

void Mission_ShootTarget::DrawWaveTypes() {
    for (s32 i = 0; i < SHOOT_NB_WAVES; ++i) {
        s32 t;
        bool again;
        // A type already drawn for an earlier wave is drawn again. The loop can end only while
        // unused types remain, so there must be at least as many wanted types as waves.
        do {
            t = Alea(0, SHOOT_NB_WANTED_TYPES - 1);
            again = false;
            // Comparing only the entries before i keeps types left from an earlier draw from
            // counting as taken.
            for (s32 j = 0; j < i; ++j) again = again || WaveTypes[j] == t;
        } while (again);
        WaveTypes[i] = static_cast<s8>(t);
    }
}

void Mission_ShootTarget::ChooseNextTarget(bool waveCleared) {
    if (waveCleared) {
        ++WavesDone;
        if (WavesDone >= WavesNeeded) {
            AddTimeToHeist();
            MissionSuccess();
            Won = 1;
            // On the win no new wave is placed, and the caller sees it through Won.
            return;
        }
    }
    // Only the places are cleared. The target marks stay, so targets still standing in the set
    // just left aren't drawn again for the new one.
    for (s32 p = 0; p < SHOOT_NB_PLACES; ++p) PlaceTargets[p] = Node_ZHdl(), PlaceTypes[p] = -1;
    if (WaveIndex >= SHOOT_NB_WAVES) return;
    const s32 type = WaveTypes[WaveIndex];
    // The three wanted targets get their places before the decoys, which could otherwise use up
    // the free places.
    for (s32 k = 0; k < 3; ++k) {
        const s32 target = type >= 0 ? GetUnusedTarget(static_cast<u8>(type)) : -1;
        const s32 place = GetUnusedRandomFreeTargetPos();
        SetTarget(static_cast<s8>(target), static_cast<s8>(place));
        if (target >= 0 && place >= 0) SetPulse(target, true);
    }
    WantedTypes[0] = type, WantedTypes[1] = WantedTypes[2] = -1;
    WantedCounts[0] = 3, WantedCounts[1] = WantedCounts[2] = 0;
    for (s32 k = 0; k < 6; ++k) {
        // Decoys never take the next wave's type, because its three targets must still be unused
        // when that wave is placed. The last wave has no successor and excludes nothing.
        const s8 excluded = WaveIndex + 1 < SHOOT_NB_WAVES ? WaveTypes[WaveIndex + 1] : static_cast<s8>(-1);
        const s32 target = GetUnusedRandomTarget(excluded);
        const s32 place = GetUnusedRandomFreeTargetPos();
        SetTarget(static_cast<s8>(target), static_cast<s8>(place));
        if (target >= 0 && place >= 0) SetPulse(target, false);
    }
    // From here on WaveIndex names the wave to come, one ahead of the wave on show.
    ++WaveIndex;
}

void Mission_ShootTarget::NextCamera() {
    PreviousSet = CurrentSet;
    CurrentSet = static_cast<s8>(CurrentSet + SetStep);
    // The walk goes back and forth: with HighestSet 2 the sets run 0, 1, 2, 1, 0, 1. Stepping past
    // either end lands on 1 and turns the direction round.
    if (CurrentSet > HighestSet) CurrentSet = 1, SetStep = -1;
    else if (CurrentSet < 0) CurrentSet = 1, SetStep = 1;
    // The record stops at 16 entries; the walk itself goes on.
    if (NbSetsVisited < 16) SetsVisited[NbSetsVisited++] = CurrentSet;
    static const char* const kPos[SHOOT_NB_SETS] = {"CAMERA_POS", "CAMERA_POS1", "CAMERA_POS2"};
    static const char* const kTarget[SHOOT_NB_SETS] = {"CAMERA_TARGET", "CAMERA_TARGET1", "CAMERA_TARGET2"};
    Node_Z* root = MiniGameTools_G::VolumeNode(this);
    Node_Z* p = MiniGameTools_G::FindInSubtree(root, kPos[CurrentSet]);
    Node_Z* t = MiniGameTools_G::FindInSubtree(root, kTarget[CurrentSet]);
    CameraNode = p ? Node_ZHdl(p->GetHandle()) : Node_ZHdl();
    CameraTargetNode = t ? Node_ZHdl(t->GetHandle()) : Node_ZHdl();
    if (FirstPlacement) SetFixCamera(static_cast<u8>(CurrentSet), 0.0f, 0.0f);
    else SetFixCamera(static_cast<u8>(CurrentSet), 1.05f, 1.05f);
    // WalkFrom differing from WalkTo is what tells UpdatePersoPos that a walk is under way.
    WalkFrom = static_cast<u8>(PreviousSet), WalkTo = static_cast<u8>(CurrentSet), WalkTime = 0.0f;
    if (CreaturesMove_G* m = MiniGameTools_G::MainMove()) PST_TOOLS_SetAnim(m, 11);
    WalkDuration = 0.0f;
    const Node_Z* a = ShootNode(HeroPlaces[WalkFrom]);
    const Node_Z* b = ShootNode(HeroPlaces[WalkTo]);
    if (a && b) {
        Vec3f d = b->GetWorldTranslation() - a->GetWorldTranslation();
        // Height is left out, so only the level distance sets the walking time.
        d.y = 0.0f;
        const f32 dist = d.GetNorm();
        WalkDuration = dist > 0.0f ? dist / SHOOT_WALK_SPEED : 0.0f;
    }
    if (FirstPlacement) {
        if (b) PlaceHero(b->GetWorldTranslation(), true);
        FirstPlacement = false;
        // The hero already stands at his place, so the time is set to its end and the next
        // UpdatePersoPos closes the walk at once.
        WalkTime = WalkDuration;
    }
}

void Mission_ShootTarget::UpdatePersoPos(f32 dt) {
    if (!MiniGameTools_G::MainPlayer() || WalkFrom == WalkTo) return;
    WalkTime += dt;
    const Node_Z* to = ShootNode(HeroPlaces[WalkTo]);
    // This test also protects the division below: a duration of 0, from missing nodes or equal
    // places, ends the walk here.
    if (WalkTime >= WalkDuration) {
        // Making the two equal ends the walk. WalkTo no longer names the destination after this,
        // so the final place is looked up through CurrentSet.
        WalkTo = WalkFrom;
        if (const Node_Z* dest = ShootNode(HeroPlaces[CurrentSet])) PlaceHero(dest->GetWorldTranslation(), false);
        return;
    }
    const Node_Z* from = ShootNode(HeroPlaces[WalkFrom]);
    if (from && to) {
        const Vec3f a = from->GetWorldTranslation(), b = to->GetWorldTranslation();
        PlaceHero(a + (b - a) * (WalkTime / WalkDuration), false);
    }
}

void Mission_ShootTarget::CalcFallingParam(ShootTargetFalling* fall, Node_ZHdl from, Node_ZHdl to, f32 t) {
    const Node_Z* a = ShootNode(from);
    const Node_Z* b = ShootNode(to);
    // With a missing node or a time that isn't positive, the slot's motion is left as it was; the
    // test also keeps t from dividing by zero.
    if (!fall || !a || !b || !(t > 0.0f)) return;
    fall->Start = a->GetWorldTranslation();
    const Vec3f d = b->GetWorldTranslation() - fall->Start;
    fall->Acceleration = Vec3f(0.0f, SHOOT_FALL_GRAVITY, 0.0f);
    // The vertical speed solves d.y = v * t + g * t * t / 2 for v. Were g -10, a drop of 2 in 0.5
    // s would need (-2 + 1.25) / 0.5 = -1.5.
    fall->Velocity = Vec3f(d.x, (d.y - 0.5f * SHOOT_FALL_GRAVITY * t * t) / t, d.z);
}

void Mission_ShootTarget::OnIT_BreakHit(IT_Break* item) {
    // The sound comes before any test, so a hit on a decoy is heard as well.
    Sound(105);
    const Node_Z* hit = item ? static_cast<const Node_Z*>(item->GetNode().GetPtr()) : nullptr;
    if (!hit) return;
    for (s32 p = 0; p < SHOOT_NB_PLACES; ++p) {
        if (PlaceTargets[p].GetPtr() != hit) continue;
        const s32 type = PlaceTypes[p];
        // The check for a negative type comes first because empty WantedTypes slots hold -1 too,
        // and a place without a type would otherwise match them.
        if (type < 0 || (type != WantedTypes[0] && type != WantedTypes[1] && type != WantedTypes[2])) continue;
        for (const ShootTargetFalling& f : Falls)
            if (f.Place == p) return;  // already falling: not counted twice
        ShootTargetFalling* fall = GetFreeTargetFallingParam();
        if (fall) {
            fall->Place = p;
            // Place 7 falls to point 7 / 3 = 2 of the current set, with the time for 7 % 3 = 1.
            CalcFallingParam(fall, PlaceTargets[p], FallPoints[CurrentSet][p / 3], FallTimeOf(p));
        }
        for (s32 k = 0; k < 3; ++k)
            if (WantedTypes[k] == type && WantedCounts[k] > 0) --WantedCounts[k];
        // Clearing the types tells UpdateFallingTarget that the quota is met, and makes further
        // hits in this wave count for nothing.
        if (WantedCounts[0] == 0 && WantedCounts[1] == 0 && WantedCounts[2] == 0) WantedTypes[0] = WantedTypes[1] = WantedTypes[2] = -1;
    }
}

void Mission_ShootTarget::UpdateFallingTarget(f32 dt) {
    for (ShootTargetFalling& f : Falls) {
        if (f.Place == -1) continue;
        Node_Z* n = ShootNode(PlaceTargets[f.Place]);
        // The speed is updated before the position, so the first step already moves with one dt of
        // gravity.
        f.Velocity = f.Velocity + f.Acceleration * dt;
        Vec3f at = f.Start;
        if (n) {
            at = n->GetWorldTranslation() + f.Velocity * dt;
            n->SetFromWorldTrans(at);
        }
        // FallTime is zero only until the first step with a positive dt, so the sound marks the
        // start of the fall.
        if (f.FallTime == 0.0f) Sound(101);
        f.FallTime += dt;
        // The fall ends by height, below 0 in the world, and not when the planned fall time is
        // over.
        if (at.y < 0.0f) {
            if (n) n->Hide(true);
            // The slot is freed before GetNbFalling counts, or this target would hold up the end
            // of its own wave.
            f = ShootTargetFalling{};
            const bool quotaMet = WantedTypes[0] == -1 && WantedTypes[1] == -1 && WantedTypes[2] == -1;
            // The wave changes only when the last falling target is down, since the places that
            // the falls refer to are cleared for the new wave.
            if (quotaMet && GetNbFalling() == 0) {
                // The order matters. The set left earlier is released while PreviousSet still
                // names it, NextCamera then moves both set numbers on, and ChooseNextTarget fills
                // the new CurrentSet.
                SetObjectUnusedForSet(static_cast<u8>(PreviousSet));
                NextCamera();
                Sound(110);
                ChooseNextTarget(true);
                if (Won) return;
            } else {
                Sound(108);
            }
        }
    }
}
