// IT_BREAKBASE_G: a container's life cycle, its two behaviours and its transformation (see the
// header).
#include "Game/Items/ItemTrace_G.h"
#include "Game/Items/IT_BREAKBASE_G.h"

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Game/Services/CharacterWords_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Game/Services/ItemMgr_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
void BreakBaseDeclareDefault(ABC_Behavior* bhv) { bhv->AddPublicCategory(CAT_DEFAULT, "cat_default"); }

// The first value of the node's line key into value; false without one.
bool BreakBaseLine(Node_Z* node, const char* key, char (&value)[EXT_WORD_SIZE]) {
    // Cleared first so that a missing line leaves an empty string. A line can also be found with
    // an empty value, which is why some callers test value[0] as well.
    value[0] = 0;
    return EXT_Getparameter(node, key, value, -1, nullptr, nullptr) == 1;
}
}  // namespace

void IT_BREAKBASE_G::InitClass() {
    Agent_Z::InitClass();
    // The behaviours are declared through a temporary instance, which is dropped when the function
    // ends.
    IT_BREAKBASE_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(IT_BREAKBASE_G::FireInside));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(IT_BREAKBASE_G::GenerateObject));
    temp.GetCategoriesKeptOnReset().Flush();
}

void IT_BREAKBASE_G::Init() {
    Agent_Z::Init();
    // Only the wait for the fire message starts here; GenerateObject is activated by
    // TransformObject, when the node has an OBJECT line with a value.
    _ActivateBehavior(ABC_BEHAVIOR_FN(IT_BREAKBASE_G::FireInside), -1);
}

void IT_BREAKBASE_G::RegisterWithGame(Game_ZHdl& game) { Agent_Z::RegisterWithGame(game); }

void IT_BREAKBASE_G::UnRegisterFromGame(Game_ZHdl& game) {
    // Hands the replacement back before the base class unregisters, using the world of the game
    // passed in.
    RemoveReplace(game);
    Agent_Z::UnRegisterFromGame(game);
}

void IT_BREAKBASE_G::Reset() {
    Agent_Z::Reset();
    // FireInside switches itself off once it has fired, so it must be activated again for the
    // container to break another time.
    _ActivateBehavior(ABC_BEHAVIOR_FN(IT_BREAKBASE_G::FireInside), -1);
    // Undoes the hiding done by TransformObject when the node has a REPLACE line.
    if (Node_Z* node = Node) node->UnHide(true);
    RemoveReplace(Game);
}

bool IT_BREAKBASE_G::MarkHandles() {
    if (!Agent_Z::MarkHandles()) return false;
    // The replacement is held only by handle here, so it is marked along with its container. When
    // the base returns false, it is not visited.
    if (BaseObject_Z* r = Replacement.GetPtr()) r->MarkHandles();
    return true;
}

// Detaches the replacement from the container, parks its node under the world's root and returns
// the item to the pool. Calling it again does nothing more, since the handle is empty by then;
// both Reset and UnRegisterFromGame rely on that.
void IT_BREAKBASE_G::RemoveReplace(const Game_ZHdl& game) {
    Agent_Z* r = Replacement;
    if (!r) {
        Replacement = Agent_ZHdl();
        return;
    }
    const Game_Z* g = static_cast<const Game_Z*>(game.GetPtr());
    World_Z* world = g ? static_cast<World_Z*>(g->World) : nullptr;
    if (Node_Z* rn = r->GetNode()) {
        // The node leaves the container's branch even when there is no world to take it.
        rn->Remove(true, false);
        if (world && world->Root.GetPtr()) static_cast<Node_Z*>(world->Root)->AddSon(Node_ZHdl(rn->GetHandle()), true, true);
    }
    // The pool needs the handle, so it is cleared only afterwards.
    if (ItemMgr_G* pool = ItemMgr_G::Get()) pool->LetItem(Replacement);
    Replacement = Agent_ZHdl();
}

// Applies the node's parameter lines in a fixed order: animations, sons, count and delay,
// replacement, lifetime, then generation. Count and Delay must be set before the generation
// message is sent, because the send and GenerateStep use them.
void IT_BREAKBASE_G::TransformObject() {
    Node_Z* node = Node;
    if (!node) return;
    char value[EXT_WORD_SIZE];
    // Every "STARTANIM" line, in order.
    const Game_Z* game = static_cast<const Game_Z*>(Game.GetPtr());
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    for (s32 i = 0;; ++i) {
        value[0] = 0;
        // The first index without a line ends the loop; an empty value or an unknown node name
        // only skips that entry.
        if (EXT_Getparameter(node, "STARTANIM", value, i, nullptr, nullptr) != 1) break;
        if (!world || !value[0]) continue;
        const Node_ZHdl target = world->GetNodeByName(Name_Z(value));
        if (target.GetPtr()) world->StartAnimationOnNode(target);
    }
    if (BreakBaseLine(node, "HIDESONS", value)) node->HideSons();
    // Without their lines, one step is run and the delay is 0.2.
    Count = BreakBaseLine(node, "NUMBER", value) ? CharWords::ReadInt(value) : 1;
    Delay = BreakBaseLine(node, "DELAY", value) ? CharWords::ReadFloat(value) : 0.2f;
    if (BreakBaseLine(node, "REPLACE", value)) {
        // A replacement still held from an earlier transformation is reused rather than taking a
        // second item from the pool.
        if (!Replacement.GetPtr()) {
            ItemMgr_G* pool = ItemMgr_G::Get();
            Replacement = pool && value[0] ? pool->UseItem(Name_Z(value)) : Agent_ZHdl();
            if (!Replacement.GetPtr()) {
                Replacement = Agent_ZHdl();
                // The counter limits the report to the first failure, though it goes on counting
                // the later ones.
                if (EmptyPoolReports++ == 0)
                    ExceptionFonc_Z("Replacement", __FILE__, __LINE__, "IT_BREAKBASE_G: REPLACE names an item the pool cannot give");
            }
        }
        if (Agent_Z* r = Replacement) {
            r->Reset();
            if (Node_Z* rn = r->GetNode()) {
                // Leaves its present parent before becoming a son of the container's node.
                rn->Remove(true, false);
                node->AddSon(Node_ZHdl(rn->GetHandle()), true, true);
                if (node->GetUserDefine()) rn->SetUserDefine(node->GetUserDefine());
                const f32 scale = node->GetWorldScale();
                // Done once attached, with the container's world translation, rotation and scale,
                // so that the item appears exactly where the container stands.
                rn->SetFromWorldTransRotScale(node->GetWorldTranslation(), node->GetRotInWorld(), scale);
                rn->Update();
                rn->UnHide(false);
                // It takes the container's light link, then its object's lighting data (actors only).
                rn->SetLight(node->GetLight());
                if (LodData_Z* data = dynamic_cast<LodData_Z*>(node->GetObjectDatas())) data->CopyLightningData(node, rn);
                ItemTrace("REPLACED", rn);
            }
        }
        // Runs for any REPLACE line, even when the pool gave no item; Reset shows the node again.
        node->Hide(false);
    }
    LifeTime = BreakBaseLine(node, "LIFETIME", value) ? CharWords::ReadFloat(value) : 3.0f;
    if (BreakBaseLine(node, "OBJECT", value) && value[0]) {
        ObjectName = Name_Z(value);
        // Activated before the message is sent, so that the behaviour is there to receive it.
        _ActivateBehavior(ABC_BEHAVIOR_FN(IT_BREAKBASE_G::GenerateObject), -1);
        if (ABC_ScriptManager* scripts = gData.ScriptMgr) scripts->SendTimed(MSG_BREAKBASE_GENERATE, this, Delay, Delay);
    }
}

// Transforms the container first, then plays the effect and applies the damage named by the node's
// lines. Each part is skipped on its own when its line or its service is absent.
void IT_BREAKBASE_G::Fire() {
    ItemTrace("FIRED", Node);
    TransformObject();
    Node_Z* node = Node;
    char value[EXT_WORD_SIZE];
    if (node && BreakBaseLine(node, "EXPLOFX", value) && value[0])
        if (GameParticleMgr_G* fx = GameParticleMgr_G::Get()) fx->PlayParticle(Name_Z(value), node, true, nullptr, -1, nullptr);
    if (node && BreakBaseLine(node, "DAMAGE", value))
        if (PhysicWorld_G* physics = GetCurrentPhysicsWorldPtr()) {
            // The value is a multiplier: 2 doubles the base strength, and a DAMAGE line without a
            // value uses the base as it is.
            const f32 strength = value[0] ? BREAKBASE_DAMAGE_STRENGTH * CharWords::ReadFloat(value) : BREAKBASE_DAMAGE_STRENGTH;
            physics->AddForceField(node, node->GetWorldTranslation(), Vec3f(0, 0, 0), strength, BREAKBASE_DAMAGE_DURATION,
                                   BREAKBASE_DAMAGE_RADIUS, BREAKBASE_DAMAGE_FLAGS);
        }
}

// Runs once per generation message: picks a launch direction and counts down. The second Alea
// result is discarded, but the draw still advances the generator, so removing it would change what
// a seeded run draws next.
void IT_BREAKBASE_G::GenerateStep() {
    ++GenerationSteps;
    // Alea's 0, 10 and 20 give x = -0.25, 0 and 0.25 against z = 1, so the direction stays within
    // about 14 degrees of the z axis.
    Vec3f dir(0.25f * (0.1f * static_cast<f32>(Alea(0, 20)) - 1.0f), 0.0f, 1.0f);
    const f32 len = Sqrt(dir * dir);
    LaunchDir = len > 0.0f ? dir * (1.0f / len) : Vec3f(0, 0, 1);
    (void)Alea(0, 10);
    --Count;
    // A Count of 3 sends two more messages and stops on the third step. A NUMBER of 0 still runs
    // one step, because TransformObject sends the first message without testing it.
    if (Count > 0) {
        if (ABC_ScriptManager* scripts = gData.ScriptMgr) scripts->SendTimed(MSG_BREAKBASE_GENERATE, this, Delay, -1612.0f);
    } else {
        _DeactivateBehavior(ABC_BEHAVIOR_FN(IT_BREAKBASE_G::GenerateObject));
    }
}

int IT_BREAKBASE_G::FireInside(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(IT_BREAKBASE_G::FireInside), BreakBaseDeclareDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(MSG_BREAKBASE_FIRE) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) {
            Fire();
            // Later fire messages are ignored until Init or Reset activates the behaviour again.
            _DeactivateBehavior(ABC_BEHAVIOR_FN(IT_BREAKBASE_G::FireInside));
            return 0;
        }
        return BHV_DEFAULT;
    });
}

int IT_BREAKBASE_G::GenerateObject(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(IT_BREAKBASE_G::GenerateObject), BreakBaseDeclareDefault,
                       [this](int code) {
                           if (code == BHV_STEP_CONDITION(0)) return Message(MSG_BREAKBASE_GENERATE) ? 1 : 0;
                           if (code == BHV_STEP_ACTION(0)) {
                               // Unlike FireInside, this behaviour stays active between messages;
                               // GenerateStep switches it off when the count runs out.
                               GenerateStep();
                               return 0;
                           }
                           return BHV_DEFAULT;
                       });
}
