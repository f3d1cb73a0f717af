// MiniGameTools_G: smoothing, keyword lines, node-parameter tables and page texts.
#include "Game/MiniGames/MiniGameTools_G.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Missions/MissionTemplate_G.h"
#include "Game/Services/NodeSettings_G.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Services/CInputDef_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Runtime/InputDevice_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Services/GameParticleMgr_G.h"

namespace {
// Bounds the memory of reported text ids. Entries below g_MiniGameReportedCount are valid, in
// order of first report.
constexpr s32 kMiniGameReportedIds = 64;
s32 g_MiniGameReported[kMiniGameReportedIds];
s32 g_MiniGameReportedCount = 0;

// Tests and records in one call: the first call for an id answers false and stores it, the next
// answers true. Once the table is full a new id is not stored, so it keeps answering false and is
// reported each time.
bool MiniGameReportedBefore(s32 id) {
    for (s32 i = 0; i < g_MiniGameReportedCount; ++i)
        if (g_MiniGameReported[i] == id) return true;
    if (g_MiniGameReportedCount < kMiniGameReportedIds) g_MiniGameReported[g_MiniGameReportedCount++] = id;
    return false;
}
}  // namespace

f32 MiniGameTools_G::SmoothFactor(f32 base, f32 dt) {
    // The negated comparisons also catch NaN, which a plain <= would let through.
    if (!(dt > 0.0f) || !(base > 0.0f)) return 0.0f;
    // Base 2 covers 0.5 of the way in 0.033 s and 1 - 1/4 = 0.75 in 0.066 s, the same as two half
    // steps (0.5 + 0.5 x 0.5), which is what makes the result independent of the frame rate. A
    // share between 0 and 1 needs a base above 1.
    return 1.0f - 1.0f / std::pow(base, dt / MINIGAME_REFERENCE_FRAME);
}

bool MiniGameTools_G::FindLine(Node_Z* node, const char* keyword, char* value, s32 capacity) {
    // Emptied first, so a caller that ignores the result reads an empty text rather than old bytes
    // when no line matches.
    if (value && capacity > 0) value[0] = 0;
    if (!node || !keyword) return false;
    UserDefine_Z* ud = node->GetUserDefine();
    if (!ud) return false;
    u32 length = 0;
    for (char* line = ud->GetFirstCommand(length); line; line = ud->GetNextCommand(length)) {
        char w1[EXT_WORD_SIZE], w2[EXT_WORD_SIZE];
        EXT_InterpLine(line, length, w1, w2, nullptr, nullptr, nullptr);
        // The first line with the keyword ends the search; later lines with the same keyword are
        // not read.
        if (stricmp(w1, keyword) != 0) continue;
        if (value && capacity > 0) {
            // strncpy writes no terminator when the word fills the space, hence the explicit zero
            // after it. A capacity of 8 keeps at most 7 bytes, cut by bytes and not by UTF-8
            // characters.
            std::strncpy(value, w2, static_cast<size_t>(capacity - 1));
            value[capacity - 1] = 0;
        }
        return true;
    }
    return false;
}

s32 MiniGameTools_G::ReadNodeParams(const VolumeAgent_Z* volume, Node_Z** table, s32 capacity, const char* what) {
    if (!volume || !table || capacity <= 0) return 0;
    s32 count = 0;
    for (s32 i = 0;; ++i) {
        Node_Z* node = static_cast<Node_Z*>(volume->GetNodeParam(i).GetPtr());
        // A gap ends the list: with nodes at indices 0, 1 and 3 the count is 2.
        if (!node) break;
        // Tested after the node is known to exist, so a list that exactly fills the table is not
        // reported. With a capacity of 4, the fifth node triggers the report, while an empty fifth
        // index simply ends the loop.
        if (count == capacity) {
            char report[128];
            std::snprintf(report, sizeof report, "%s: more than %d entries, the rest ignored", what ? what : "node list",
                          static_cast<int>(capacity));
            ExceptionFonc_Z("node list within its table", __FILE__, __LINE__, report);
            break;
        }
        table[count++] = node;
    }
    return count;
}

void MiniGameTools_G::CutUtf8(char* text, u32 size) {
    if (!text || size == 0) return;
    u32 n = static_cast<u32>(std::strlen(text));
    // n is the number of bytes kept, terminator excluded. The tail is examined even when the text
    // already fits, because a bounded print such as the one in ScoreText may have cut it in the
    // middle of a character.
    if (n + 1 > size) n = size - 1;
    // Back over continuation bytes to the start of the last character, and drop it when it does
    // not end within n.
    u32 start = n;
    while (start > 0 && (static_cast<u8>(text[start - 1]) & 0xC0) == 0x80) --start;
    // The last character's first byte is at start - 1. For "a" followed by the bytes C3 A9 and a
    // size of 3, n becomes 2 and the lead byte C3 needs 2 bytes but has 1, so n drops to 1 and "a"
    // remains.
    if (start > 0) {
        const u8 lead = static_cast<u8>(text[start - 1]);
        u32 need = 1;
        if ((lead & 0xE0) == 0xC0) need = 2;
        else if ((lead & 0xF0) == 0xE0) need = 3;
        else if ((lead & 0xF8) == 0xF0) need = 4;
        if (lead >= 0x80 && n - (start - 1) < need) n = start - 1;
        else if (lead < 0x80 && start != n) n = start;  // stray continuation bytes
    } else if (n > 0 && (static_cast<u8>(text[0]) & 0xC0) == 0x80) {
        // The walk back reached the beginning, so the kept bytes are continuation bytes without a
        // lead, and nothing can be saved.
        n = 0;
    }
    text[n] = 0;
}

bool MiniGameTools_G::FormatText(char* out, u32 size, s32 textId, const VsprintfArg_Z* args, s32 nbArgs) {
    if (!out || size == 0) return false;
    out[0] = 0;
    const char* format = TT(textId);
    if (!format) return false;
    if (Vsprintf(out, size, format, args, nbArgs) != 0) {
        // Drops whatever the formatter wrote before it refused, so a page does not show half a
        // text.
        out[0] = 0;
        if (!MiniGameReportedBefore(textId)) {
            // Counts reports, not refusals: a repeated refusal of a recorded id leaves it
            // unchanged.
            ++RefusedFormatReports;
            char report[96];
            std::snprintf(report, sizeof report, "page text %d: its format is refused", static_cast<int>(textId));
            ExceptionFonc_Z("page text format", __FILE__, __LINE__, report);
        }
        return false;
    }
    CutUtf8(out, size);
    return true;
}

void MiniGameTools_G::ResetReports() {
    // Resetting the count is enough, since entries at or beyond it are not read.
    g_MiniGameReportedCount = 0;
    RefusedFormatReports = 0;
}

// ---- gesture detectors ----

bool MiniGameTools_G::StrokeStep(f32& state, f32 x, f32 y) {
    // Normalising makes direction matter rather than strength: (-0.3, -0.3) becomes about (-0.71,
    // -0.71) and passes the -0.6 limit that the raw x would miss. A near-zero vector is left as it
    // is, which avoids dividing by zero.
    const f32 n2 = x * x + y * y;
    if (n2 > 0.000001f) {
        const f32 n = std::sqrt(n2);
        x /= n, y /= n;
    }
    if (y < 0.0f) {
        // One call advances at most one half: (-0.71, -0.71) takes the state from 0 to 0.5, and a
        // later (0.71, -0.71) takes it to 1. Other directions leave the state where it is, so the
        // two halves need not be on consecutive frames.
        if (state < 0.5f && x < -0.6f) state = 0.5f;
        else if (state < 1.0f && x > 0.6f && state >= 0.5f) state = 1.0f;
    }
    return state >= 1.0f;
}

bool MiniGameTools_G::ChopStep(f32& lift, f32& drop, f32 y, f32 dt) {
    // y = -1 gives d = 0 and counts for neither phase. With dt 0.02, three frames at y = 1 add
    // 0.04 each and bring lift to 0.12; three frames at y = -3 then bring drop to -0.12, which
    // completes the chop.
    const f32 d = dt * (1.0f + y);
    // The phases are exclusive within a call, and movement against the current phase is ignored
    // rather than subtracted.
    if (lift < 0.1f) {
        if (d > 0.0f) lift += d;
    } else if (drop > -0.1f && d < 0.0f) {
        drop += d;
    }
    return drop <= -0.1f;
}

bool MiniGameTools_G::FlipStep(f32& s, f32 a, f32 dt) {
    if (s < 0.0f) {
        // While cooling down, a is not looked at and time alone moves s. The clamp makes it land
        // on the idle value exactly instead of overshooting.
        if (s < -1.0f) {
            s += dt;
            if (s >= -1.0f) s = -1.0f;
        } else {
            // Arming and flipping need separate calls, because the armed branch is chosen by the
            // value s had on entry.
            if (a < -1.4f) s = 0.0f;
            if (a > 0.8f) s = -1.7f;
        }
    } else {
        // An armed flip survives only if a jumps across the band around zero between two frames:
        // going from -0.2 to 0.3 flips, while a frame at 0.02 in between returns to idle.
        if (std::fabs(a) < 0.05f) s = -1.0f;
        if (s >= 0.0f && a > 0.1f) s = 1.0f;
    }
    if (s >= 1.0f) {
        // Goes straight to idle without a cool-down, so the next call can arm again.
        s = -1.0f;
        return true;
    }
    return false;
}

// ---- the main player and his poses ----

Player_G* MiniGameTools_G::MainPlayer() { return gPlayerHooks.GetMainPlayer ? gPlayerHooks.GetMainPlayer() : nullptr; }

// The cast also gives null when the player's HUD is of another class, so callers need a single
// null test.
InGamePlayer_G* MiniGameTools_G::HudOf(Player_G* player) {
    return player ? dynamic_cast<InGamePlayer_G*>(player->GetHud()) : nullptr;
}

CreaturesMove_G* MiniGameTools_G::MainMove() {
    Player_G* p = MainPlayer();
    return p ? p->GetCreatureMove() : nullptr;
}

bool MiniGameTools_G::PlayStaticAction(s32 anim, bool direct) {
    CreaturesMove_G* m = MainMove();
    if (!m) return false;
    // Set before the state change, so the chosen animation is already in place when the state is
    // entered.
    m->StaticActionAnim = anim;
    m->RunningState = INVALIDSTATE;
    m->SetCurrentState(STATIC_ACTION);
    // Written after SetCurrentState so that entering the state cannot overwrite it. HeroAnim reads
    // this same field and therefore returns anim at once.
    if (direct) m->CurrentAnim = anim;
    return true;
}

s32 MiniGameTools_G::HeroAnim() {
    CreaturesMove_G* m = MainMove();
    return m ? m->CurrentAnim : -1;
}

bool MiniGameTools_G::HeroInStaticAction() {
    CreaturesMove_G* m = MainMove();
    return m && m->GetCurrentState() == STATIC_ACTION;
}

bool MiniGameTools_G::HeroAnimCarriesMessage(s32 message) {
    CreaturesMove_G* m = MainMove();
    if (!m) return false;
    if (gMiniGameHooks.AnimCarriesMessage) return gMiniGameHooks.AnimCarriesMessage(m, message);
    return PST_TOOLS_IsAfterMsgInAnim(m, message);
}

// ---- input actions ----

const InputAction_Z* MiniGameTools_G::Action(const char* name) {
    Player_G* player = MainPlayer();
    const HVBGameMgr_G* mgr = HVBGameMgr_G::GetCurrent();
    InputPlatForm_Z* input = gGlobals.InputMgr;
    if (!name || !player || !mgr || !input) return nullptr;
    const Name_Z id(name);
    for (s32 row = 0; row < INPUTDEF_NB_ROWS; ++row) {
        if (ActionName[row] != id) continue;
        // A known row without an action id or handle ends the search with null. The sign test on
        // the handle is also needed for the unsigned conversion below, where -1 would become
        // 4294967295.
        if (CInputDef_G::GetRowActionId(row) < 0 || mgr->ActionHandle[row] < 0) return nullptr;
        // Two numbers select the action: the player's current context and the row's handle. The
        // context is read on each call, so a change of context is followed without any refresh
        // here.
        const s32 live = player->GetActionContext();
        return live < 0 ? nullptr : input->GetInputAction(live, static_cast<u32>(mgr->ActionHandle[row]));
    }
    return nullptr;
}

f32 MiniGameTools_G::ActionValue(const char* name) {
    if (gMiniGameHooks.ActionValue) return gMiniGameHooks.ActionValue(name);
    const InputAction_Z* a = Action(name);
    return a ? a->Output : 0.0f;
}

// Goes through the live action directly, with no hook in between, unlike ActionValue and
// ActionJustPressed.
bool MiniGameTools_G::ActionOn(const char* name) {
    const InputAction_Z* a = Action(name);
    return a && a->Pressed;
}

bool MiniGameTools_G::ActionJustPressed(const char* name) {
    if (gMiniGameHooks.ActionJustPressed) return gMiniGameHooks.ActionJustPressed(name);
    const InputAction_Z* a = Action(name);
    return a && a->JustPressed;
}

void MiniGameTools_G::PointerOnlyForFirstPad() {
    if (InputPlatForm_Z* input = gGlobals.InputMgr) {
        // The order matters: the call for every pad has to come first, or it would undo the
        // exception made for pad 0.
        input->SetEcoMode(-1, true);
        input->SetEcoMode(0, false);
    }
}

// ---- the level ----

void MiniGameTools_G::ShowTextInfo(s32 id) {
    if (gMiniGameHooks.ShowTextInfo) {
        gMiniGameHooks.ShowTextInfo(id);
        return;
    }
    if (Player_G* p = MainPlayer()) p->AddTextInfos(-1, id);
}

void MiniGameTools_G::AddTextVariable(const char* name, const char* value) {
    // There is no fallback behind this hook: while it is not installed, the variable is dropped
    // silently.
    if (gMiniGameHooks.AddTextVariable) gMiniGameHooks.AddTextVariable(name, value);
}

void MiniGameTools_G::PlayRtc(const char* name) {
    // Null and empty names stop here, so the hook receives a name with at least one character.
    if (name && *name && gMiniGameHooks.PlayRtc) gMiniGameHooks.PlayRtc(name);
}

void MiniGameTools_G::HideInRtc(MissionTemplate_G* mission, const Name_Z& rtc, const Name_Z& node, bool show) {
    if (gMiniGameHooks.HideInRtc) gMiniGameHooks.HideInRtc(mission, rtc, node, show);
    else if (mission) mission->HideUnHideObjectInRtc(rtc, node, show);
}

void MiniGameTools_G::PushCommand(const char* line) {
    if (!line) return;
    // Callers must not expect the effect of the line on return. CookingStation_G::RunNow is the
    // immediate counterpart.
    if (gMiniGameHooks.PushCommand) gMiniGameHooks.PushCommand(line);
    else if (gData.Cons) gData.Cons->PushCommand(line, false);
}

Node_Z* MiniGameTools_G::VolumeNode(const MissionTemplate_G* mission) {
    MissionVolumeAgent_G* v = mission ? mission->GetMissionVolume() : nullptr;
    return v ? static_cast<Node_Z*>(v->GetNode().GetPtr()) : nullptr;
}

Node_Z* MiniGameTools_G::FindInSubtree(Node_Z* root, const char* name) {
    if (!root || !name) return nullptr;
    Node_ZHdl found;
    root->GetByName(Name_Z(name), found, false);
    return static_cast<Node_Z*>(found.GetPtr());
}

MissionVolumeAgent_G* MiniGameTools_G::StationVolume(Node_Z* node) {
    if (!node || !dynamic_cast<CollisionVol_Z*>(node->GetObject())) return nullptr;
    return dynamic_cast<MissionVolumeAgent_G*>(node->GetAgent().GetPtr());
}

void MiniGameTools_G::SetGaugeRatio(f32 elapsed, f32 total) {
    Player_G* p = MainPlayer();
    InGamePlayer_G* hud = HudOf(p);
    if (!hud) return;
    // The ratio is not limited here: 45 of 60 gives 0.75 and 90 of 60 gives 1.5. The test on total
    // avoids a division by zero.
    hud->MGJauge.SetValue(total > 0.0f ? elapsed / total : 0.0f);
}

// ---- sounds ----

void MiniGameTools_G::PlaySound(MissionTemplate_G* mission, s32 id) {
    // Checked ahead of the hook, so doubles and the mission's own sound routine alike get a valid
    // mission.
    if (!mission) return;
    if (gMiniGameHooks.PlaySound) gMiniGameHooks.PlaySound(mission, id);
    else mission->PlaySound(id);
}

void MiniGameTools_G::StopSound(MissionTemplate_G* mission, s32 id) {
    if (!mission) return;
    if (gMiniGameHooks.StopSound) gMiniGameHooks.StopSound(mission, id);
    else mission->StopSound(id);
}

bool MiniGameTools_G::IsSoundPlaying(MissionTemplate_G* mission, s32 id) {
    if (!mission) return false;
    if (gMiniGameHooks.IsSoundPlaying) return gMiniGameHooks.IsSoundPlaying(mission, id);
    return mission->GetSoundIsPlaying(id);
}

void MiniGameTools_G::PlayInterfaceSound(s32 id) {
    if (gMiniGameHooks.PlayInterfaceSound) gMiniGameHooks.PlayInterfaceSound(id);
}

void MiniGameTools_G::StopInterfaceSound(s32 id) {
    if (gMiniGameHooks.StopInterfaceSound) gMiniGameHooks.StopInterfaceSound(id);
}

// ---- the remote's bonus games ----

bool MiniGameTools_G::RemoteInUse() {
    if (gMiniGameHooks.RemoteInUse) return gMiniGameHooks.RemoteInUse();
    Player_G* p = MainPlayer();
    InputPlatForm_Z* input = gGlobals.InputMgr;
    if (!p || !input) return false;
    // Reads the status of the main player's own pad, which need not be the first one.
    return input->GetDeviceStatus(p->GetPlayerPad(), 0) == INPUT_DEVICE_OK;
}

BoneNode_Z* MiniGameTools_G::HeroBone(const char* name) {
    if (!name) return nullptr;
    if (gMiniGameHooks.HeroBone) return gMiniGameHooks.HeroBone(name);
    Player_G* p = MainPlayer();
    Skel_Z* skel = p ? CreatureSkeleton(static_cast<const Node_Z*>(p->GetNode())) : nullptr;
    AnimationManager_Z* anims = gData.AnimationMgr;
    if (!skel || !anims) return nullptr;
    const s32 id = anims->GetNodeByName(Name_Z(name));
    // The index comes from the animation manager and not from this skeleton, so it is checked
    // against the skeleton's node count before use.
    return id < 0 || id >= skel->GetNbNodes() ? nullptr : skel->GetBoneNode(id);
}

f32 MiniGameTools_G::PercentAfterAction(s32 marker) {
    // Without the hook the answer stays 0, which a caller reads as a marker not yet passed.
    return gMiniGameHooks.PercentAfterAction ? gMiniGameHooks.PercentAfterAction(marker) : 0.0f;
}

void MiniGameTools_G::PlayVibration(s32 pattern, s32 strength) {
    if (gMiniGameHooks.PlayVibration) gMiniGameHooks.PlayVibration(pattern, strength);
}

void MiniGameTools_G::StopAllVibrations() {
    if (gMiniGameHooks.StopAllVibrations) gMiniGameHooks.StopAllVibrations();
}

void MiniGameTools_G::ClearWashed() {
    if (gMiniGameHooks.ClearWashed) gMiniGameHooks.ClearWashed();
}

void MiniGameTools_G::PlayParticle(const char* name, Node_Z* node, const Vec3f& at) {
    if (!name) return;
    if (gMiniGameHooks.PlayParticle) {
        gMiniGameHooks.PlayParticle(name, node, at);
        return;
    }
    if (GameParticleMgr_G* fx = GameParticleMgr_G::Get()) fx->PlayParticle(Name_Z(name), node, true, &at, -1, nullptr);
}

bool MiniGameTools_G::BoneInWorld(const BoneNode_Z* bone, Vec3f& pos, Quat& rot) {
    Player_G* p = MainPlayer();
    const Node_Z* node = p ? static_cast<const Node_Z*>(p->GetNode()) : nullptr;
    // Both matrices are needed below, so their pointers are tested first. On false, pos and rot
    // keep the caller's values.
    if (!bone || !node || !node->GetWorldMatrixPtr() || !bone->GetWorldMatrixPtr()) return false;
    // The bone's translation is relative to the hero's node. With the node at (10, 0, 0) unturned
    // and the bone at (0, 1, 0), the result is (10, 1, 0).
    pos = node->GetWorldMatrix() * bone->GetWorldTranslation();
    // Quaternion products do not commute: the node's turn stays on the left so that it applies on
    // top of the bone's.
    rot = node->GetRotInWorld() * bone->GetRotInWorld();
    return true;
}

void MiniGameTools_G::PlaceNode(Node_Z* node, const Vec3f& pos, const Quat& rot) {
    if (!node) return;
    node->SetFromWorldTrans(pos);
    node->SetFromWorldRot(rot);
    // Position and rotation are both set before this, so a single update covers the complete
    // placement.
    node->Changed();
    node->Update();
}

void MiniGameTools_G::SetAlpha(Node_Z* node, f32 alpha) {
    ObjectDatas_Z* d = node ? node->GetObjectDatas() : nullptr;
    if (!d) return;
    // The whole colour is read and written back so that red, green and blue survive. The alpha is
    // not clamped.
    Color c = d->GetDfltColor();
    c.a = alpha;
    d->SetDfltColor(c);
}

f32 MiniGameTools_G::GetAlpha(const Node_Z* node) {
    const ObjectDatas_Z* d = node ? node->GetObjectDatas() : nullptr;
    // A node without object data counts as fully opaque, even after SetAlpha was called on it with
    // 0.
    return d ? d->GetDfltColor().a : 1.0f;
}

void MiniGameTools_G::ScoreText(char* out, u32 size, const char* text, s32 done, s32 goal) {
    if (!out || size == 0) return;
    // "Cakes", 3 and 5 give "Cakes~3/5". The numbers stand at the end, so a short buffer loses
    // them first: a size of 8 leaves "Cakes~3".
    std::snprintf(out, size, "%s~%d/%d", text ? text : "", static_cast<int>(done), static_cast<int>(goal));
    CutUtf8(out, size);
}

void MiniGameTools_G::RestartFade() {
    // The hook acts during this call while the two commands wait in the queue, so black is
    // requested before the reset. The reset is pushed ahead of the fade back in for the same
    // reason.
    if (gMiniGameHooks.FadeToBlackNow) gMiniGameHooks.FadeToBlackNow();
    PushCommand("ResetGame 1");
    PushCommand("StartFadeFromBlack");
}

bool MiniGameTools_G::ButtonState(const char* name, f32& heldTime) {
    // Cleared before the hook is asked, so a hook that answers false without writing still leaves
    // 0.
    heldTime = 0.0f;
    if (gMiniGameHooks.ButtonState) return gMiniGameHooks.ButtonState(name, heldTime);
    const InputAction_Z* a = Action(name);
    if (!a || !a->Pressed) return false;
    heldTime = a->TimeHeld;
    return true;
}

s32 MiniGameTools_G::PointedTarget(const Vec3f* checks, const Vec3f* targets, s32 count, f32 px, f32 py,
                                   bool inclusive, PointerProject_G project, void* context) {
    if (!checks || !targets || !project) return -1;
    s32 pointed = -1;
    for (s32 k = 0; k < count; ++k) {
        f32 cx = 0.0f, cy = 0.0f;
        // Only the success of this projection counts; cx and cy are discarded. A failure skips
        // this target and the search goes on.
        if (!project(context, checks[k], cx, cy)) continue;
        f32 tx = 0.0f, ty = 0.0f;
        if (!project(context, targets[k], tx, ty)) continue;
        const f32 dx = std::fabs(px - tx), dy = std::fabs(py - ty);
        // The reach is a square, not a circle: offsets of 0.05 on both axes are accepted although
        // the distance is about 0.071. The two forms differ only for an offset exactly equal to
        // the reach.
        const bool near = inclusive ? (dx <= POINTER_REACH && dy <= POINTER_REACH)
                                    : (dx < POINTER_REACH && dy < POINTER_REACH);
        // No early exit, so overlapping targets resolve to the highest index.
        if (near) pointed = k;
    }
    return pointed;
}

// HitTest holds a plain function pointer to a static method, so the parameters of PointedTarget
// must keep matching the hook's type.
void MiniGameTools_G::InstallPointerHitTest() { gPagePointerHooks.HitTest = &MiniGameTools_G::PointedTarget; }
