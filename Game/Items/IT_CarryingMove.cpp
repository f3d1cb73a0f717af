// IT_CarryingMove: the carried item's glow, fade-in, fuse, landing, vanishing, sleep and impact
// sounds over the engine's thrown-object mover.
#include "Game/Items/IT_CarryingMove.h"

#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Items/IT_Bumper.h"
#include "Game/Items/IT_Carrying.h"

namespace {
// Second-word mover flags: the sweep Init adds, the depth probe each update switches on.
constexpr f32 CarryingMoveStill2 = 1e-4f;   // squared speed below which the item is still
// In seconds, compared with FlightTime, which grows by dt on each update in flight.
constexpr f32 CarryingMoveLandDelay = 0.2f; // no landing within this of the release
constexpr f32 CarryingMoveSleepAfter = 1.0f;
constexpr f32 CarryingMoveDeepWater = 0.5f;

ObjectDatas_Z* CarryingMoveData(Node_Z* n) { return n ? n->GetObjectDatas() : nullptr; }

// The node's parent's agent is a creature running the trap command, or a bumper.
bool CarryingMoveLandsOnTrap(Node_Z* n) {
    Node_Z* parent = n ? n->GetParent() : nullptr;
    Agent_Z* a = parent ? static_cast<Agent_Z*>(parent->GetAgent()) : nullptr;
    if (!a) return false;
    if (a->HasFlag(KIND_CREATURE)) {
        Creatures_G* c = dynamic_cast<Creatures_G*>(a);
        CreaturesMove_G* m = c ? c->GetCreatureMove() : nullptr;
        // The index is checked against both ends of the stack before it is used. A creature with
        // no current command goes on to the bumper test below.
        if (m && m->CommandIndex >= 0 && m->CommandIndex < m->CommandStack.GetSize() &&
            m->CommandStack[m->CommandIndex].Type == COMMAND_TAPETTE)
            return true;
    }
    return a->HasFlag(KIND_BUMPER);
}
}  // namespace

// The kind flag is tested before the cast, so an agent must pass both to count as the owner;
// Update handles a null answer at each use.
IT_Carrying* IT_CarryingMove::GetOwner() {
    Agent_Z* a = Agent;
    return a && a->HasFlag(KIND_CARRYING) ? dynamic_cast<IT_Carrying*>(a) : nullptr;
}

void IT_CarryingMove::Init() {
    LastPosition = VEC3F_NULL;
    ObjectThrow_Z::Init();
    EnableFlag(MOVE_FLAG_SWEEP_400);
    Start();
    // The phase first, then the speed: two draws in that order.
    const f32 phase = Random();
    // 6.28 is about one full turn of the sine, so items with different draws pulse out of step.
    // Draws of 0.5 and 0.5 give a phase of 3.14 and a speed of 5.0.
    GlowPhase = 6.28f * phase;
    const f32 speed = Random();
    GlowSpeed = 2.0f * speed + 4.0f;
}

void IT_CarryingMove::Reset() {
    ObjectThrow_Z::Reset();
    if (ObjectDatas_Z* d = CarryingMoveData(Node)) d->SetDfltColorAlpha(1.0f);
    Start();
}

void IT_CarryingMove::Start() {
    InFlight = false;
    Countdown = 0.0f;
    RestTime = 0.0f;
    // -1 means that no fade is running; Update touches the alpha only while Fade is above it.
    Fade = -1.0f;
    DepthValue = 0.0f;
    Deactivate();
}

// The fade is stopped first, or the next Update would write its own alpha over the 0. The
// keep-awake flag stays set until a later fade ends in Update.
void IT_CarryingMove::NoColor() {
    Fade = -1.0f;
    if (ObjectDatas_Z* d = CarryingMoveData(Node)) d->SetDfltColorAlpha(0.0f);
    if (Agent_Z* a = Agent) a->EnableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
}

// Fade counts down from 1 and Update shows alpha 1 - Fade, so the mover has to be active for the
// item to appear.
void IT_CarryingMove::RespawnColor() {
    Fade = 1.0f;
    Activate();
}

s32 IT_CarryingMove::ImpactSoundOf(u64 surfaceFlags) {
    // Flags of 0x0C0000 give 3 after the mask and the shift, a soft hit; 0x080000 gives 2, a hard
    // one.
    const u32 kind = static_cast<u32>((surfaceFlags & CARRYING_SURFACE_KIND_MASK) >> CARRYING_SURFACE_KIND_SHIFT);
    switch (kind) {
    case 1:
    case 3:
    case 8:
    case 9:
    case 10:
        return CARRYING_SOUND_SOFT_HIT;
    default:
        return CARRYING_SOUND_HARD_HIT;
    }
}

bool IT_CarryingMove::UpdateCollisionLineFlag(const ColLineResult_Z& hit, const Vec3f& pos, s32 index) {
    const bool answer = ObjectThrow_Z::UpdateCollisionLineFlag(hit, pos, index);
    if (Agent_Z* a = Agent) a->SetSound(ImpactSoundOf(hit.Flags), 15);
    return answer;
}

void IT_CarryingMove::Update(f32 dt) {
    EnableFlag(MOVE_FLAG_DEPTH);
    // Tested before the base's Update, so it uses the depth last stored through SetDepthValue.
    if (HasFlag(MOVE_FLAG_DEPTH_FOUND) && DepthValue > CarryingMoveDeepWater)
        if (Agent_Z* a = Agent) Send(CARRYING_MSG_VANISH, a, MOVE_MSG_NO_VALUE);
    ObjectThrow_Z::Update(dt);
    IT_Carrying* owner = GetOwner();
    Node_Z* node = Node;
    ObjectDatas_Z* data = CarryingMoveData(node);
    if (Countdown > 0.0f) {
        // Set again on each update of the fuse, so the rest test at the end cannot put a lit item
        // to sleep.
        if (owner) owner->EnableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
        Countdown -= dt;
        if (owner) {
            // With 0.03 left and a dt of 0.05 the count falls to -0.02 and the item explodes; the
            // outer test then keeps this from repeating unless the count is set again.
            if (Countdown <= 0.0f)
                owner->Explode();
            else
                owner->ManageBlinkTime(dt);
        }
    } else if (data) {
        // The sine runs from -1 to 1, so the shade runs from 0.5 to 1.0, with 0.75 at the middle.
        const f32 s = Carrier.GetPtr() ? 1.0f : 0.5f + 0.25f * (1.0f + O_Sin(GlowSpeed * GetTime() + GlowPhase));
        // Only the colour is written here; the alpha belongs to the fade below and to NoColor.
        data->SetDfltColorNoAlpha(Color(s, s, s, 1.0f));
    }
    if (Fade > -1.0f) {
        const f32 a = 1.0f - Fade;
        // A Fade of 1.0 draws alpha 0 and one of 0.25 draws 0.75. Once Fade has reached 0 the
        // alpha is set to exactly 1 and the fade ends, whatever the frame steps were.
        if (a >= 1.0f) {
            if (data) data->SetDfltColorAlpha(1.0f);
            Fade = -1.0f;
            if (owner) owner->DisableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
        } else {
            if (data) data->SetDfltColorAlpha(a);
            Fade -= dt;
        }
    }
    const Vec3f p = GetPos(0);
    // The speed comes from the distance covered since the last update. A dt of 0 gives no speed
    // instead of a division by zero.
    const Vec3f v = dt > 0.0f ? (p - LastPosition) * (1.0f / dt) : VEC3F_NULL;
    const f32 v2 = v * v;
    if (InFlight) {
        FlightTime += dt;
        // The limit is on the squared speed, so 1e-4 means 0.01 units a second. An item that is
        // still at 0.15 s has not landed yet; at 0.25 s it has.
        if (FlightTime > CarryingMoveLandDelay && v2 < CarryingMoveStill2) {
            ++Landings;
            ReportLanding();
            InFlight = false;
            RestTime += dt;
            if (owner && node && !(node->GetFlag() & NODE_HIDDEN) && CarryingMoveLandsOnTrap(node)) owner->HideToRespawn(true, true);
        }
    } else if (v2 < CarryingMoveStill2) {
        RestTime += dt;
        const Agent_Z* a = Agent;
        // RestTime goes on growing while the keep-awake flag is set, so an item long at rest
        // sleeps on the first still update after the flag is cleared.
        if (RestTime > CarryingMoveSleepAfter && !(a && (a->ScriptFlags() & AGENT_FLAG_SUSPEND_KEEPS))) Deactivate();
    } else {
        RestTime = 0.0f;
    }
    // Read again instead of reusing p, so that a move made by the calls above does not count as
    // speed in the next update.
    LastPosition = GetPos(0);
}
