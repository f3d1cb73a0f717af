// GuardAgent_G: life cycle, settings, the class-wide list and the sight check. The check runs on
// message 107, about ten times a second, and sends itself the next 107 after its delay: a guard
// costs one check per delay, never one per frame, and nothing is allocated by a check (the
// player's lists only grow the first time a guard enters them).
#include "Game/Characters/GuardAgent_G.h"
#include "Game/Creatures/InstanceList_G.h"

#include <cstdlib>
#include <cstring>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/GuardHooks_G.h"
#include "Game/Characters/GuardMove_G.h"
#include "Game/Services/CharacterWords_G.h"

// Decides several times a second whether a guard sees the player, and reports the answer to the
// player's mover and the guard's own GuardMove. Registration turns both behaviours on, sends the
// first sight message, then sets the defaults and reads the node's text settings over them.
// CheckSight answers each message with RunSightCheck, whose result is the delay before the next
// one. CheckBlind only switches the Blind flag, which the following check reads.
DynPtrArray_Z<GuardAgent_G*, 8, 4> GuardAgent_G::instances;
GuardHooks_G gGuardHooks;

namespace {
// Squared, because it is compared with GetNorm2, which spares a square root.
constexpr f32 GuardBlindNear2 = 3.0f * 3.0f;
constexpr f32 GuardPeriodFar = 0.1f;
constexpr f32 GuardPeriodNear = 0.03f;
constexpr f32 GuardPeriodScale = 0.015f;
constexpr Name_Z GuardEyes("YEUX");
constexpr Name_Z GuardNape("NUQUE");

void DeclareGuardDefault(ABC_Behavior*) {}

// A keyword's float word: false when it is missing (the default stays).
bool GuardFloatWord(const char* word, f32& out) {
    if (!word || !*word) return false;
    // atof gives 0 for a word that is not a number, so such a word sets 0 and does not keep the
    // default.
    out = static_cast<f32>(std::atof(word));
    return true;
}
// Keys match whatever their case: "see_dist" is read like "SEE_DIST".
bool GuardKey(const char* word, const char* key) { return strcasecmp(word, key) == 0; }
}  // namespace

GuardAgent_G::~GuardAgent_G() { RemoveFromStaticList(); }

void GuardAgent_G::InitClass() {
    AnimatedAgent_Z::InitClass();
    GuardAgent_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(GuardAgent_G::CheckSight));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(GuardAgent_G::CheckBlind));
}

void GuardAgent_G::SetDefaults() {
    SeeDist = 2.0f;
    DontCatch = false;
    Kills = false;
    KillTime = 0.5f;
    Blind = false;
    // Negative means not set: UpdateGuardParameters passes on values above 0 only.
    GuardDistMin = GuardDistMax = GuardValueMin = GuardValueMax = -1.0f;
}

void GuardAgent_G::RegisterWithGame(Game_ZHdl& game) {
    AnimatedAgent_Z::RegisterWithGame(game);
    AddToStaticList();
    CheckSight(BHV_ACTIVATE, nullptr);
    CheckBlind(BHV_ACTIVATE, nullptr);
    // Starts the chain of checks; after this, CheckSight posts each following message itself.
    Send(GUARD_MSG_SIGHT, this, GUARD_MSG_PARAM);
    if (Node_Z* n = GetNode()) {
        EyePos = n->GetWorldTranslation();
        // A starting direction, the node's own z axis in the world. It stays in use for a guard
        // whose skeleton lacks the eye or nape sphere.
        EyeFront = n->GetRotInWorld() * Vec3f(0, 0, 1);
    }
    // Must come before GetUserDefineValues, or the defaults would wipe what the text has set.
    SetDefaults();
    GetUserDefineValues();
    // Made once: a guard that registers again keeps the move it has.
    if (!GuardMove.GetPtr() && gData.ClassMgr) GuardMove = Manipulator_ZHdl(gData.ClassMgr->NewObject("GuardMove_G"));
    if (GuardMove_G* m = GetGuardMove()) m->SetGuard(GuardAgent_GHdl(GetHandle()));
}

bool GuardAgent_G::MarkHandles() {
    const bool marked = AnimatedAgent_Z::MarkHandles();
    // The move is followed only when the base answers true.
    if (marked)
        if (BaseObject_Z* m = GuardMove.GetPtr()) m->MarkHandles();
    return marked;
}

GuardMove_G* GuardAgent_G::GetGuardMove() const { return dynamic_cast<GuardMove_G*>(GuardMove.GetPtr()); }

void GuardAgent_G::AddToStaticList() { InstanceListAdd(instances, this); }

void GuardAgent_G::RemoveFromStaticList() { InstanceListRemove(instances, this); }

// Applies the lines in order, so a later line replaces the value of an earlier one. Lines with an
// unknown first word are ignored.
void GuardAgent_G::InterPretUserDefine(UserDefine_Z* text) {
    if (!text) return;
    CharWords::Line w;
    u32 length = 0;
    for (const char* line = text->GetFirstCommand(length); line; line = text->GetNextCommand(length)) {
        CharWords::SplitLine(line, length, w);
        if (GuardKey(w[0], "SEE_DIST"))
            GuardFloatWord(w[1], SeeDist);
        else if (GuardKey(w[0], "DONT_CATCH"))
            DontCatch = true;
        else if (GuardKey(w[0], "KILLS")) {
            Kills = true;
            // KILLS alone is enough; without a number KillTime keeps its earlier value, 0.5 by
            // default.
            GuardFloatWord(w[1], KillTime);
        } else if (GuardKey(w[0], "GUARDDISTMIN"))
            GuardFloatWord(w[1], GuardDistMin);
        else if (GuardKey(w[0], "GUARDDISTMAX"))
            GuardFloatWord(w[1], GuardDistMax);
        else if (GuardKey(w[0], "GUARDVALUEMIN"))
            GuardFloatWord(w[1], GuardValueMin);
        else if (GuardKey(w[0], "GUARDVALUEMAX"))
            GuardFloatWord(w[1], GuardValueMax);
    }
}

void GuardAgent_G::GetUserDefineValues() {
    Node_Z* n = GetNode();
    if (!n) return;
    // The object's text is read before the node's, so one guard's node can override a value set on
    // its Lod_Z. DONT_CATCH and KILLS can only be switched on, so the node cannot undo them.
    if (const Lod_Z* lod = dynamic_cast<const Lod_Z*>(n->GetObject())) InterPretUserDefine(lod->GetUserDefine());
    InterPretUserDefine(n->GetUserDefine());
}

// Overwrites just the values this guard has set and leaves the caller's others as they were. A
// null pointer skips that value.
void GuardAgent_G::UpdateGuardParameters(f32* distMin, f32* distMax, f32* valueMin, f32* valueMax) const {
    if (distMin && GuardDistMin > 0.0f) *distMin = GuardDistMin;
    if (distMax && GuardDistMax > 0.0f) *distMax = GuardDistMax;
    if (valueMin && GuardValueMin > 0.0f) *valueMin = GuardValueMin;
    if (valueMax && GuardValueMax > 0.0f) *valueMax = GuardValueMax;
}

void GuardAgent_G::CatchRat() {
    if (GuardMove_G* m = GetGuardMove()) m->CatchPlayer();
}

// Returns the first player of this game that has a PlayerMove_G. A negative playerId accepts any
// player; null means none was found.
PlayerMove_G* GuardAgent_G::GetGamePlayer(const Game_ZHdl& game, s32 playerId) {
    // The players' own list: a guard's check never walks every creature.
    for (u32 i = 0; i < Player_G::GetAgentCount(); ++i) {
        Player_G* p = Player_G::GetIndAgent(i);
        if (!p || p->GetGame().GetValue() != game.GetValue()) continue;
        if (playerId >= 0 && p->GetPlayerId() != playerId) continue;
        if (PlayerMove_G* m = dynamic_cast<PlayerMove_G*>(p->GetCreatureMove())) return m;
    }
    return nullptr;
}

bool GuardAgent_G::SkelSphereCentre(Skel_Z* skel, Node_Z* node, const Name_Z& name, Vec3f& centre) {
    if (!skel || !node) return false;
    s32 cursor = 0;
    const SphereColBone_Z* s = skel->ItSphere(cursor, name);
    if (!s) return false;
    Vec3f c = s->Sphere.Center;
    // Bone matrix first, then the node's matrix below: the centre goes from bone space to the
    // node's space and then to the world. A sphere without a bone matrix is taken as already in
    // the node's space.
    if (s->Bone && s->Bone->GetWorldMatrixPtr()) c = *s->Bone->GetWorldMatrixPtr() * c;
    centre = node->GetWorldMatrix() * c;
    return true;
}

// Runs one full check and returns the seconds to wait before the next. The early returns leave
// before the reports at the end, so they change neither the player's lists nor LastSees and
// LastDanger.
f32 GuardAgent_G::RunSightCheck() {
    ++SightChecks;
    Node_Z* node = GetNode();
    if (!node) return GUARD_CHECK_DELAY_HIDDEN;
    GuardMove_G* move = GetGuardMove();
    // 1-2. Where the guard stands; a hidden guard looks again much later.
    GuardPos = node->GetWorldTranslation();
    if (node->GetFlag() & NODE_HIDDEN) {
        if (move) move->Deactivate();
        return GUARD_CHECK_DELAY_HIDDEN;
    }
    // 3. Far guards animate less often.
    PlayAnim_Z* anim = GetAnimPlayer();
    if (anim) {
        anim->UpdatePeriod = GuardPeriodNear;
        Vec3f camera;
        if (gGuardHooks.GetCameraPos && gGuardHooks.GetCameraPos(camera)) {
            // At distance 16 the period is 0.015 x 4 = 0.06; the cap of 0.1 is reached at about
            // 44.4.
            const f32 p = GuardPeriodScale * Sqrt((camera - GuardPos).GetNorm());
            anim->UpdatePeriod = p < GuardPeriodFar ? p : GuardPeriodFar;
        }
    }
    // 4. The player; the kitchen boy is never watched.
    PlayerMove_G* player = GetGamePlayer(GetGame());
    if (!player) return GUARD_CHECK_DELAY_NO_PLAYER;
    // Called before FastAgent and FastNode are read below.
    player->UpdateFastPtrs();
    if (player->FastAgent && player->FastAgent->HasFenworth()) return GUARD_CHECK_DELAY_NO_PLAYER;
    Node_Z* playerNode = player->FastNode;
    if (!playerNode) return GUARD_CHECK_DELAY_NO_PLAYER;
    const Vec3f playerPos = playerNode->GetWorldTranslation();
    // 5. The eyes from the skeleton, when it has them.
    Skel_Z* skel = anim ? anim->GetSkel() : nullptr;
    Vec3f eyes, nape;
    // Both spheres are needed. The results go to locals first, so if only one is found EyePos and
    // EyeFront keep their old values together.
    if (SkelSphereCentre(skel, node, GuardEyes, eyes) && SkelSphereCentre(skel, node, GuardNape, nape)) {
        EyePos = eyes;
        EyeFront = eyes - nape;
        // Only the heading counts: a head tilted up or down does not tilt the line of sight.
        EyeFront.y = 0.0f;
    }
    // Both start false, so a guard that is blind or busy catching still goes through the reports
    // below and is reported as not seeing.
    bool sees = false, danger = false;
    f32 delay = GUARD_CHECK_DELAY;
    if (Blind || !CanSee(node)) {
        // 6. Blind, or its volume does not let it see.
        if ((playerPos - GuardPos).GetNorm2() < GuardBlindNear2) delay = GUARD_CHECK_DELAY_BLIND_NEAR;
    } else if (move && move->Catching) {
        // 7. Busy catching.
    } else if (Kills) {
        // 8. A killer guard sees the player anywhere once the grace time is over.
        sees = !(player->UnseenTime > 0.0f);
    } else {
        f32 threshold = GUARD_COS_IDLE;
        // A guard that has begun to react uses another angle limit. The gain goes into SeeDist
        // itself, so it adds up over the checks made while SeeTime is positive.
        if (move && move->SeeTime > 1e-6f) {
            SeeDist += GUARD_RANGE_GAIN;
            threshold = GUARD_COS_REACTING;
        }
        const f32 n2 = EyeFront.GetNorm2();
        // Scales the direction to length 1; one that is almost zero is left alone to avoid
        // dividing by zero.
        if (n2 > 1e-6f) EyeFront = EyeFront * (1.0f / Sqrt(n2));
        const f32 cosine = InSight(playerPos, GuardPos, EyeFront, SeeDist);
        // A larger cosine is a smaller angle off the line of sight, so raising a threshold narrows
        // the view.
        if (cosine > threshold) {
            // Being in view is enough for danger; sees also needs CanBeSeen and the eye collision
            // test.
            danger = true;
            if (player->CanBeSeen()) {
                const bool collided = (node->GetFlag() & NODE_COLLIDES) != 0;
                // The guard's own node must not stop the test that starts at its eyes. The flag is
                // put back only if it was set before.
                node->DisableFlag(NODE_COLLIDES);
                sees = TestEyeCollision(EyePos, player);
                if (collided) node->EnableFlag(NODE_COLLIDES);
            }
        }
    }
    // 9. The reports: a guard is listed once however many checks see it.
    const GuardAgent_GHdl self(GetHandle());
    // A sighting is reported when the guard is not yet listed, while not seeing is reported at
    // each check. DONT_CATCH suppresses this report but not the danger one.
    if (!DontCatch && (!sees || !player->IsOnSightGuard(self))) player->OnSightGuard(sees, self);
    if (!danger || !player->IsOnDangerGuard(self)) player->OnDangerGuard(danger, self);
    LastSees = sees;
    LastDanger = danger;
    if (move) {
        if (sees)
            move->SeesPlayer();
        else if (!player->IsOnSightInterface())
            move->End();
    }
    return delay;
}

int GuardAgent_G::CheckSight(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(GuardAgent_G::CheckSight), DeclareGuardDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(GUARD_MSG_SIGHT) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) {
            // The check runs while the arguments are evaluated, so the message carries the delay
            // this very check returned. One message in gives one message out, which keeps a single
            // chain per guard.
            SendTimed(GUARD_MSG_SIGHT, this, RunSightCheck(), GUARD_MSG_PARAM);
            return 0;
        }
        return BHV_DEFAULT;
    });
}

int GuardAgent_G::CheckBlind(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(GuardAgent_G::CheckBlind), DeclareGuardDefault, [this](int code) {
        if (code == BHV_START_CONDITION) return Message(GUARD_MSG_BLIND) ? 1 : 0;
        // The comma expression sets the flag and then returns 0; the end action does the same.
        if (code == BHV_START_ACTION) return Blind = true, 0;
        if (code == BHV_END_CONDITION) return Message(GUARD_MSG_UNBLIND) ? 1 : 0;
        if (code == BHV_END_ACTION) return Blind = false, 0;
        return 0;
    });
}
