// FallVolumeAgent_G: the death kind, the kitchen boy's throw-back and the fall back to the
// checkpoint, and the creatures staying inside.
#include "Game/Missions/Volumes/FallVolumeAgent_G.h"

#include <cmath>
#include <cstring>

#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Missions/Volumes/ZoneVolumeTools_G.h"
#include "Game/Physics/IT_BALL.h"
#include "Game/Services/NodeSettings_G.h"

void FallVolumeAgent_G::Inside(const Agent_ZHdl& agent) {
    const Agent_Z* a = ZoneAgentOf(agent);
    // Enemies are left out here, so one found inside is not put through Entering again.
    if (a && a->HasFlag(KIND_PLAYER | KIND_PHYSICS_BALL)) Entering(agent);
}

void FallVolumeAgent_G::Staying(const Agent_ZHdl& agent) {
    // Agents without a creature mover are ignored. The flag is only set here, never cleared.
    if (CreaturesMove_G* move = ZoneCreatureMoveOf(ZoneAgentOf(agent))) move->EnableMoveFlagsLow(MOVE_FLAG_IN_FALL_VOLUME);
}

s32 FallVolumeAgent_G::DeathKind() {
    char word[64] = {};
    // 4 is the answer both for a missing line and for an unknown word, which is why the table
    // below has no entry with that value.
    if (!EXT_Getparameter(static_cast<Node_Z*>(GetNode().GetPtr()), "RTC", word, -1, nullptr, nullptr)) return 4;
    // The names exactly as written (case counts).
    static const struct {
        const char* Name;
        s32 Kind;
    } kinds[] = {{"DROWN", 0}, {"HUMAN", 1}, {"DOG", 2}, {"FALL", 3}, {"HEALTH", 5}};
    // The comparison is exact: "DROWN" gives 0, while "drown" matches nothing and gives 4.
    for (const auto& k : kinds)
        if (std::strcmp(word, k.Name) == 0) return k.Kind;
    return 4;
}

Vec3f FallVolumeAgent_G::DirectionToVolume(const Vec3f& p) const {
    const Node_Z* node = static_cast<const Node_Z*>(GetNode().GetPtr());
    if (!node) return Vec3f(0.0f, 0.0f, 0.0f);
    const Vec3f c = node->GetWorldTranslation();
    // Height is left out, so the result is purely horizontal. From p (0, 5, 0) to a node at (3, 0,
    // 4) the difference is (3, 0, 4), its squared length 25, and the result (0.6, 0, 0.8).
    Vec3f d(c.x - p.x, 0.0f, c.z - p.z);
    const f32 l2 = d.x * d.x + d.z * d.z;
    // Closer than about 0.001 horizontally, the tiny difference is returned unscaled, which avoids
    // a division by zero.
    if (l2 > 0.000001f) {
        const f32 inv = 1.0f / std::sqrt(l2);
        d.x *= inv, d.z *= inv;
    }
    return d;
}

bool FallVolumeAgent_G::ThrowBack(CreaturesMove_G* move, bool immune, s32* damage) const {
    if (!move || immune) return false;
    // The bit is added with OR, so hit requests already pending on the mover survive.
    move->EventFlags |= FALL_VOLUME_HIT_FENWORTH;
    if (damage) *damage = 1;
    move->ImpactVector = DirectionToVolume(move->FramePos);
    return true;
}

void FallVolumeAgent_G::FallBack(CreaturesMove_G* move, bool pipe) {
    if (!move) return;
    // The vertical speed is read before the state changes; only a pipe removes it as well.
    move->SetTotalSpeed(pipe ? Vec3f(0.0f, 0.0f, 0.0f) : Vec3f(0.0f, move->TotalSpeed.y, 0.0f));
    move->ForceCurrentState(TELEPORTFALL);
    // These speeds are cleared after the state is forced, so they are zero on return whatever the
    // state change wrote to them.
    move->SetEffectiveSpeed(Vec3f(0.0f, 0.0f, 0.0f));
    move->SetVerySmoothEffectiveSpeed(Vec3f(0.0f, 0.0f, 0.0f));
    move->SetWatchTotalSpeed(Vec3f(0.0f, 0.0f, 0.0f));
    move->SetNormalizedTotalSpeed(Vec3f(0.0f, 0.0f, 0.0f));
}
