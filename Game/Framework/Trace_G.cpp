// The per-frame trace of the main player's creature (Trace_G.h).
#include "Game/Framework/Trace_G.h"

#include <cstdio>

#include "Engine/Anim/PlayAnim_Z.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Characters/GroupTriggerZone_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/CreatureMoveFlags_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Framework/ScriptManager_G.h"

// Samples the main player, the lent enemies and the group zones once a frame and turns them into
// text lines for one callback. FrameTraceWrite is the entry: it tests this pointer, then sends the
// player's line, the enemies' lines and the zones' lines in that order. TraceEnemies and
// TraceGroups call the pointer without testing it, so they rely on that first check. The
// formatting functions touch no shared state and write into the caller's buffer.
FrameTraceSink_G gFrameTraceSink = nullptr;

// Starts from the struct's defaults and fills them in as things are found, so an early return
// means HasCreature false and AnimTime -1.
FrameTraceSample_G FrameTraceSample() {
    FrameTraceSample_G s;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    Player_G* player = scripts ? scripts->GetMainPlayer(0) : nullptr;
    CreaturesMove_G* move = player ? dynamic_cast<CreaturesMove_G*>(player->GetObjectMove().GetPtr()) : nullptr;
    if (!move) return s;
    s.HasCreature = true;
    s.Pos = move->GetPos(0);
    s.State = move->GetCurrentState();
    s.Anim = move->CurrentAnim;
    // The animation playing on the skeleton's first layer, when the creature has one.
    move->UpdateFastPtrs();
    // FastAgent is read after the UpdateFastPtrs call just above, which has to come first.
    // AnimTime keeps its -1 when there is no agent, no skeleton flag or no animation on layer 0.
    if (move->FastAgent && move->GetIsSkelFlag()) {
        const PlayAnim_Z* play = static_cast<const PlayAnim_Z*>(move->FastAgent->GetPlayAnim());
        const Animation_Z* anim = play ? static_cast<const Animation_Z*>(play->GetLayer(0).Anim) : nullptr;
        if (anim) s.AnimTime = play->GetCurTime(0);
    }
    return s;
}

// Returns the number of characters actually in out, not counting the terminator. A null buffer or
// zero cap writes nothing and returns 0.
u32 FrameTraceFormat(char* out, u32 cap, u32 frame, const FrameTraceSample_G& s) {
    if (!out || cap == 0) return 0;
    int n;
    if (!s.HasCreature) {
        n = std::snprintf(out, cap, "%u none", frame);
    } else {
        const char* name = StateName(s.State);
        // An empty state name is printed as "?" so that the line keeps the same number of
        // space-separated fields.
        n = std::snprintf(out, cap, "%u %.4f %.4f %.4f %s %d %.4f %.5f", frame, double(s.Pos.x), double(s.Pos.y),
                          double(s.Pos.z), *name ? name : "?", s.Anim, double(s.AnimTime), double(s.Step));
    }
    // On a formatting error the buffer is made an empty string, so the caller can still pass it
    // on.
    if (n < 0) {
        out[0] = 0;
        return 0;
    }
    // snprintf returns the length the whole line would have had. With cap 160 and a result of 200,
    // 159 characters were stored, and 159 is returned.
    return u32(n) < cap ? u32(n) : cap - 1;
}

// Follows the same cutting and error rules as FrameTraceFormat, so its result is also the stored
// length.
u32 FrameTraceFormatEnemy(char* out, u32 cap, u32 frame, s32 point, const Vec3f& pos, s32 state, s32 anim, s32 command,
                          bool drawn) {
    if (!out || cap == 0) return 0;
    const char* name = StateName(state);
    const int n = std::snprintf(out, cap, "%u ENEMY %d %.4f %.4f %.4f %s %d %d %s", frame, point, double(pos.x), double(pos.y),
                                double(pos.z), *name ? name : "?", anim, command, drawn ? "DRAWN" : "UNSEEN");
    if (n < 0) {
        out[0] = 0;
        return 0;
    }
    return u32(n) < cap ? u32(n) : cap - 1;
}

u32 FrameTraceFormatGroup(char* out, u32 cap, u32 frame, s32 zone, bool hidden, bool frozen, s32 members, const Vec3f& first,
                          s32 drawn) {
    if (!out || cap == 0) return 0;
    const int n = std::snprintf(out, cap, "%u GROUP %d %s %s %d %.4f %.4f %.4f %d", frame, zone, hidden ? "HIDDEN" : "SHOWN",
                                frozen ? "FROZEN" : "ACTIVE", members, double(first.x), double(first.y), double(first.z), drawn);
    if (n < 0) {
        out[0] = 0;
        return 0;
    }
    return u32(n) < cap ? u32(n) : cap - 1;
}

namespace {
// The lines of the group zones that made creatures.
void TraceGroups(u32 frame) {
    // One stack buffer serves all the lines of this call and is overwritten for each zone, so a
    // sink that wants to keep a line must copy it.
    char line[FRAME_TRACE_LINE_MAX];
    for (s32 i = 0; i < GroupTriggerZone_G::GetZoneCount(); ++i) {
        GroupTriggerZone_G* zone = GroupTriggerZone_G::GetZone(i);
        // Skipped zones still use up their index: if zone 0 is empty and zone 1 has three members,
        // the first line reads GROUP 1.
        if (!zone || zone->MemberList.GetSize() == 0) continue;
        Node_Z* first = GroupTriggerZone_G::NodeOf(GroupTriggerZone_G::MemberAt(zone->MemberList, 0));
        // Transforming the origin by the node's world matrix gives its world position. A first
        // member without a node is reported at 0, 0, 0.
        const Vec3f at = first ? first->GetWorldMatrix() * Vec3f(0, 0, 0) : Vec3f(0, 0, 0);
        s32 drawn = 0;
        for (s32 m = 0; m < zone->MemberList.GetSize(); ++m) {
            const Node_Z* node = GroupTriggerZone_G::NodeOf(GroupTriggerZone_G::MemberAt(zone->MemberList, m));
            if (node && (node->GetFlag() & CREATURE_NODE_DRAWN)) ++drawn;
        }
        // Either hidden flag is enough to print HIDDEN; the line does not tell which one was set.
        FrameTraceFormatGroup(line, sizeof line, frame, i, zone->Hidden || zone->GroupHidden, zone->Deactivated,
                              zone->MemberList.GetSize(), at, drawn);
        gFrameTraceSink(line);
    }
}

// The lines of the enemies the live generators' points have lent out.
void TraceEnemies(u32 frame) {
    char line[FRAME_TRACE_LINE_MAX];
    for (s32 g = 0; g < EnemyGenerator_G::GetLiveCount(); ++g) {
        const EnemyGenerator_G* generator = EnemyGenerator_G::GetLive(g);
        // The generator is tested in the loop condition, so a null one simply gives no iterations.
        for (s32 i = 0; generator && i < generator->GetDummyCount(); ++i) {
            const DummyGen* point = generator->GetDummy(i);
            Creatures_G* enemy = point ? dynamic_cast<Creatures_G*>(point->GetAgent()) : nullptr;
            CreaturesMove_G* move = enemy ? dynamic_cast<CreaturesMove_G*>(enemy->GetObjectMove().GetPtr()) : nullptr;
            // Points that hold no creature, or one without a creature mover, write no line; the
            // others keep their own point index.
            if (!move) continue;
            // The index is checked at both ends before the stack is read. With two commands on the
            // stack, index 2 or -1 gives command -1.
            const s32 command = move->CommandIndex >= 0 && move->CommandIndex < move->CommandStack.GetSize()
                                    ? move->CommandStack[move->CommandIndex].Type
                                    : -1;
            // The world draw marks the nodes it drew; the game's clip clears the mark after the
            // trace is written: set here, the enemy was drawn in the last frame drawn.
            const Node_Z* node = enemy->GetNode();
            const bool drawn = node && (node->GetFlag() & CREATURE_NODE_DRAWN);
            FrameTraceFormatEnemy(line, sizeof line, frame, i, move->GetPos(0), move->GetCurrentState(), move->CurrentAnim, command,
                                  drawn);
            gFrameTraceSink(line);
        }
    }
}
}  // namespace

void FrameTraceWrite(u32 frame, f32 step) {
    if (!gFrameTraceSink) return;
    char line[FRAME_TRACE_LINE_MAX];
    FrameTraceSample_G sample = FrameTraceSample();
    // The sampling cannot know the frame's step, so it is filled in here before formatting.
    sample.Step = step;
    FrameTraceFormat(line, sizeof line, frame, sample);
    gFrameTraceSink(line);
    TraceEnemies(frame);
    TraceGroups(frame);
}
