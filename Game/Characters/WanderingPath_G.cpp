// WanderingPath_G: building the wandering network from the spline nodes' lines, the weights of
// each end's choices and the weighted draw of the next spline.
#include "Game/Characters/WanderingPath_G.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/NodeWalk_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Services/CharacterWords_G.h"

namespace {
// Copies at most KeySize - 1 characters, 63 here, and always writes the terminator, so a longer
// name is cut rather than running past the array. The source must be a non-null, terminated
// string.
void WanderCopyKey(char (&to)[WanderingSpline_G::KeySize], const char* from) {
    s32 i = 0;
    for (; from[i] && i < WanderingSpline_G::KeySize - 1; ++i) to[i] = from[i];
    to[i] = 0;
}

// The target is emptied before the source is read, so the two must be different lists.
void WanderCopyList(WanderingNextList_G& to, const WanderingNextList_G& from) {
    to.Flush();
    for (int i = 0; i < from.GetSize(); ++i) to.Add(from[i]);
}

// The section of a spline's lines: none before the first "START" or "END".
enum WanderSection { WANDER_NONE, WANDER_START, WANDER_END };
}  // namespace

// The members' default initializers run first, so the assignment starts from empty lists.
WanderingSpline_G::WanderingSpline_G(const WanderingSpline_G& other) { *this = other; }

WanderingSpline_G& WanderingSpline_G::operator=(const WanderingSpline_G& other) {
    // Without this test, self-assignment would flush each list just before copying from it.
    if (this == &other) return *this;
    StartAnim = other.StartAnim;
    EndAnim = other.EndAnim;
    StartWait = other.StartWait;
    EndWait = other.EndWait;
    WanderCopyKey(StartWaitWon, other.StartWaitWon);
    WanderCopyKey(StartWaitOpen, other.StartWaitOpen);
    WanderCopyKey(EndWaitWon, other.EndWaitWon);
    WanderCopyKey(EndWaitOpen, other.EndWaitOpen);
    Spline = other.Spline;
    WanderCopyList(EndNext, other.EndNext);
    WanderCopyList(StartNext, other.StartNext);
    return *this;
}

// Two passes: the first sums the given weights and counts the others, the second writes the share.
// With 0.5, -1 and -1, the sum is 0.5 and two are unset, so each gets (1 - 0.5) / 2 = 0.25.
void WanderingSpline_G::NormalizeProba(WanderingNextList_G& list) {
    f32 sum = 0.0f;
    s32 unset = 0;
    for (int i = 0; i < list.GetSize(); ++i) {
        if (list[i].Proba > 0.0f) sum += list[i].Proba;
        else ++unset;
    }
    // Nothing to share out, and the division below would be by zero.
    if (unset == 0) return;
    const f32 share = (1.0f - sum) / static_cast<f32>(unset);
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i].Proba < 0.0f) list[i].Proba = share;
}

// With weights 0.5, 0.25 and 0.25, a draw of 0.6 fails against 0.5 and passes at 0.75, giving the
// second entry.
Node_ZHdl WanderingSpline_G::GetNextSpline(WanderingNextList_G& list) {
    const int n = list.GetSize();
    if (n == 0) return Node_ZHdl();
    const f32 r = Random();
    f32 run = 0.0f;
    for (int i = 0; i < n - 1; ++i) {
        run += list[i].Proba;
        if (r < run) return list[i].Spline;
    }
    // The last entry's weight is never read: it takes whatever the running sum leaves, so a sum
    // rounded slightly below 1 still yields a choice.
    return list[n - 1].Spline;
}

WanderingPath_G::~WanderingPath_G() { Flush(); }

void WanderingPath_G::Flush() {
    for (int i = 0; i < Splines.GetSize(); ++i) {
        Splines[i].EndNext.Flush();
        Splines[i].StartNext.Flush();
    }
    Splines.Flush();
    // A refilled network may report being full once more.
    FullReported = false;
}

void WanderingPath_G::SharedDataInit(const Game_ZHdl& game) {
    // Records of an earlier activation (or of a world that is gone) go first.
    Flush();
    // Must be set before the parse, since ReadNode gets the world for its name look-ups from Game.
    Game = game;
    const Game_Z* g = game;
    World_Z* world = g ? static_cast<World_Z*>(g->World) : nullptr;
    if (world) ParseHierarchy(world->Root, false);
}

void WanderingPath_G::ParseHierarchy(const Node_ZHdl& root, bool remove) {
    const Node_Z* top = root;
    if (!top) return;
    // Out of memory part way: what was read stays.
    NodeWalkBelow_Z(top, [&](Node_Z* node) { ReadNode(node, remove); });
}

// Fills a local record line by line and stores it only at the end, because the "WANDERING" mark
// may stand anywhere in the node's text.
void WanderingPath_G::ReadNode(Node_Z* node, bool remove) {
    if (!dynamic_cast<Spline_Z*>(node->GetObject())) return;
    UserDefine_Z* text = node->GetUserDefine();
    if (!text) return;
    WanderingSpline_G record;
    WanderSection section = WANDER_NONE;
    bool marked = false;
    const Game_Z* g = Game;
    World_Z* world = g ? static_cast<World_Z*>(g->World) : nullptr;
    CharWords::Line w;
    u32 length = 0;
    for (char* line = text->GetFirstCommand(length); line; line = text->GetNextCommand(length)) {
        CharWords::SplitLine(line, length, w);
        const char* key = w[0];
        if (CharWords::SameWord(key, "WANDERING")) {
            marked = true;
            continue;
        }
        // Removal needs only the mark, so the other lines are passed over while the search for it
        // goes on.
        if (remove) continue;
        if (CharWords::SameWord(key, "START")) {
            section = WANDER_START;
            continue;
        }
        if (CharWords::SameWord(key, "END")) {
            section = WANDER_END;
            continue;
        }
        // Until a section opens, there is no end to give the value to.
        if (section == WANDER_NONE) continue;
        const bool start = section == WANDER_START;
        if (CharWords::SameWord(key, "ANIM")) {
            (start ? record.StartAnim : record.EndAnim) = CharWords::ReadInt(w[1]);
        } else if (CharWords::SameWord(key, "WAIT")) {
            (start ? record.StartWait : record.EndWait) = CharWords::ReadFloat(w[1]);
        } else if (CharWords::SameWord(key, "WAIT_M_OPEN")) {
            WanderCopyKey(start ? record.StartWaitOpen : record.EndWaitOpen, w[1]);
        } else if (CharWords::SameWord(key, "WAIT_M_WON")) {
            WanderCopyKey(start ? record.StartWaitWon : record.EndWaitWon, w[1]);
        } else if (CharWords::SameWord(key, "SPLINE")) {
            WanderingNextList_G& list = start ? record.StartNext : record.EndNext;
            // Only the surplus choice is dropped; the lines after it are still read.
            if (list.GetSize() >= MaxChoices) {
                ExceptionFonc_Z("choices <= 16", __FILE__, __LINE__, "Wandering spline: more than 16 choices at one end, the rest ignored");
                continue;
            }
            WanderingNextSpline_G next;
            // The name is resolved to a node, not to a record, so the target spline need not have
            // been read yet.
            next.Spline = world ? world->GetNodeByName(Name_Z(w[1])) : Node_ZHdl();
            // A missing weight becomes -1, the mark NormalizeProba replaces with a share.
            next.Proba = w[2][0] ? CharWords::ReadFloat(w[2]) : -1.0f;
            list.Add(next);
        }
    }
    if (!marked) return;
    const Node_ZHdl self(node->GetHandle());
    if (remove) {
        for (int i = 0; i < Splines.GetSize(); ++i) {
            if (Splines[i].Spline != self) continue;
            Splines[i].EndNext.Flush();
            Splines[i].StartNext.Flush();
            Splines.Remove(i);
            // At most one record is taken out, and the loop ends before using an index that the
            // removal has made stale.
            break;
        }
        return;
    }
    // Tested after the mark, so ordinary splines never trigger the report. No search is made for
    // an existing record of this node: SharedDataInit's flush is what prevents doubles.
    if (Splines.GetSize() >= MaxSplines) {
        if (!FullReported)
            ExceptionFonc_Z("splines <= 1024", __FILE__, __LINE__, "Wandering network full: further wandering splines are left out");
        FullReported = true;
        return;
    }
    record.Spline = self;
    // Done once all lines are read, since each share depends on the complete list.
    WanderingSpline_G::NormalizeProba(record.EndNext);
    WanderingSpline_G::NormalizeProba(record.StartNext);
    Splines.Add(record);
}

// Both ends are answered through the one Side member, so a caller that needs the two together must
// copy the first before asking for the second.
const WanderingSide_G* WanderingPath_G::GetSide(s32 record, bool end) {
    const WanderingSpline_G* s = GetSpline(record);
    if (!s) return nullptr;
    Side.Anim = end ? s->EndAnim : s->StartAnim;
    Side.Wait = end ? s->EndWait : s->StartWait;
    const char* won = end ? s->EndWaitWon : s->StartWaitWon;
    const char* open = end ? s->EndWaitOpen : s->StartWaitOpen;
    // An empty name, or no installed FindMission, gives null without a look-up.
    Side.MissionWin = won[0] && FindMission ? FindMission(won) : nullptr;
    Side.MissionOpen = open[0] && FindMission ? FindMission(open) : nullptr;
    return &Side;
}
