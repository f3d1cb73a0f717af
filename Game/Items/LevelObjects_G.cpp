// LevelObjects_G: the walk over a level's nodes that makes its ropes and jump points.
#include "Game/Items/LevelObjects_G.h"

#include <cstdio>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/World/World_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/NodeWalk_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Services/CharacterWords_G.h"
#include "Game/Creatures/ObjRopes_G.h"
#include "Game/Items/ObjPointJump_G.h"

namespace {
DynArray_Z<BaseObject_ZHdl, 32, 0, 0, 4> LevelRopes;
DynArray_Z<BaseObject_ZHdl, 32, 0, 0, 4> LevelPoints;
Game_ZHdl LevelObjectsGame;

// The class manager knows the two classes once the first level is read.
void LevelObjectsRegister(ClassManager_Z& c) {
    if (c.GetClassIndex(Name_Z("ObjRopes_G")) < 0) c.RegisterClass("ObjRopes_G", "BaseObject_Z", ObjRopes_G::NewObject);
    if (c.GetClassIndex(Name_Z("ObjPointJump_G")) < 0) c.RegisterClass("ObjPointJump_G", "BaseObject_Z", ObjPointJump_G::NewObject);
}

// True for the names a jump point's node takes: "POINT_JUMP", "POINT_JUMP0" to "POINT_JUMP99".
bool IsPointJumpName(const Name_Z& name) {
    if (name == Name_Z("POINT_JUMP")) return true;
    char text[16];
    for (int i = 0; i < 100; ++i) {
        std::snprintf(text, sizeof text, "POINT_JUMP%d", i);
        if (name == Name_Z(text)) return true;
    }
    return false;
}

bool TextHasLine(UserDefine_Z* text, const char* word) {
    if (!text) return false;
    CharWords::Line w;
    u32 length = 0;
    for (char* line = text->GetFirstCommand(length); line; line = text->GetNextCommand(length)) {
        CharWords::SplitLine(line, length, w);
        if (CharWords::SameWord(w[0], word)) return true;
    }
    return false;
}

// A rope through the spline's points (each piece's first point, then the last piece's end), in the
// node's space as the spline holds them.
void LevelObjectsRope(Node_Z* node, Spline_Z* spline, ClassManager_Z& c) {
    const s32 pieces = spline->GetNbSegments();
    if (pieces < 1 || pieces + 1 > ObjRopes_G::kMaxPoints) return;
    Vec3f points[ObjRopes_G::kMaxPoints];
    const Spline_Z::PointArray& p = spline->GetPoints();
    for (s32 i = 0; i < pieces; ++i) {
        const s32 at = spline->GetSegment(i).P0;
        if (at < 0 || at >= p.GetSize()) return;
        points[i] = p[at];
    }
    const s32 last = spline->GetSegment(pieces - 1).P1;
    if (last < 0 || last >= p.GetSize()) return;
    points[pieces] = p[last];
    BaseObject_ZHdl h = c.NewObject(Name_Z("ObjRopes_G"));
    ObjRopes_G* rope = dynamic_cast<ObjRopes_G*>(h.GetPtr());
    if (!rope) return;
    // A level's rope is 2.5 cm thick unless its text says otherwise.
    rope->Radius = 0.025f;
    if (LevelObjects_G::ReadRopeText(node->GetUserDefine(), *rope) < 0) {
        c.DeleteHandle(h);
        return;
    }
    rope->NodeHdl = Node_ZHdl(node->GetHandle());
    if (!rope->SetPoints(points, pieces + 1) || LevelRopes.Add(h) < 0) c.DeleteHandle(h);
}
}  // namespace

s32 LevelObjects_G::ReadRopeText(UserDefine_Z* text, ObjRopes_G& rope) {
    s32 type = -1;
    if (!text) return type;
    CharWords::Line w;
    u32 length = 0;
    for (char* line = text->GetFirstCommand(length); line; line = text->GetNextCommand(length)) {
        CharWords::SplitLine(line, length, w);
        if (CharWords::SameWord(w[0], "EQUILIBRE"))
            type = ROPE_TYPE_ROPE;
        else if (CharWords::SameWord(w[0], "POLE"))
            type = ROPE_TYPE_POLE;
        else if (CharWords::SameWord(w[0], "CLIMB"))
            type = ROPE_TYPE_CLIMB;
        else if (CharWords::SameWord(w[0], "CANFALL")) {
            if (CharWords::SameWord(w[1], "NO")) rope.CanFall = 0;
            else if (CharWords::SameWord(w[1], "YES")) rope.CanFall = 1;
        } else if (CharWords::SameWord(w[0], "DONTUSEMARGIN"))
            rope.UseMargin = 0;
        else if (CharWords::SameWord(w[0], "NOCOLLIDE"))
            rope.NoCollide = 1;
        else if (CharWords::SameWord(w[0], "BLOCKATSTART"))
            rope.BlockAtStart = 1;
        else if (CharWords::SameWord(w[0], "BLOCKATEND"))
            rope.BlockAtEnd = 1;
        else if (CharWords::SameWord(w[0], "RADIUS"))
            rope.Radius = CharWords::ReadFloat(w[1]) / 100.0f;
    }
    if (type >= 0) rope.RopeType = type;
    return type;
}

void LevelObjects_G::Read(const Game_ZHdl& game) {
    Forget();
    const Game_Z* g = game;
    const World_Z* world = g ? static_cast<const World_Z*>(g->World) : nullptr;
    const Node_Z* top = world ? static_cast<const Node_Z*>(world->Root) : nullptr;
    ClassManager_Z* c = gData.ClassMgr;
    if (!top || !c) return;
    LevelObjectsGame = game;
    LevelObjectsRegister(*c);
    // Out of memory part way: what was read stays.
    NodeWalkBelow_Z(top, [&](Node_Z* cur) {
        if (Spline_Z* spline = dynamic_cast<Spline_Z*>(cur->GetObject())) {
            if (cur->GetUserDefine()) LevelObjectsRope(cur, spline, *c);
        } else if (IsPointJumpName(cur->GetName())) {
            BaseObject_ZHdl h = c->NewObject(Name_Z("ObjPointJump_G"));
            if (ObjPointJump_G* point = dynamic_cast<ObjPointJump_G*>(h.GetPtr())) {
                point->Node = Node_ZHdl(cur->GetHandle());
                point->TestView = TextHasLine(cur->GetUserDefine(), "TESTCOLLISIONS");
                if (LevelPoints.Add(h) < 0) c->DeleteHandle(h);
            }
        }
    });
}

void LevelObjects_G::Forget(const Game_ZHdl& game) {
    if (game.IsValid() && game != LevelObjectsGame) return;
    LevelObjectsGame = Game_ZHdl();
    ClassManager_Z* c = gData.ClassMgr;
    for (int i = 0; i < LevelRopes.GetSize(); ++i)
        if (c && LevelRopes[i].IsValid()) c->DeleteHandle(LevelRopes[i]);
    for (int i = 0; i < LevelPoints.GetSize(); ++i)
        if (c && LevelPoints[i].IsValid()) c->DeleteHandle(LevelPoints[i]);
    LevelRopes.Flush();
    LevelPoints.Flush();
}

void LevelObjects_G::Mark() {
    ClassManager_Z* c = gData.ClassMgr;
    if (!c) return;
    for (int i = 0; i < LevelRopes.GetSize(); ++i)
        if (LevelRopes[i].IsValid()) c->MarkHandles(LevelRopes[i]);
    for (int i = 0; i < LevelPoints.GetSize(); ++i)
        if (LevelPoints[i].IsValid()) c->MarkHandles(LevelPoints[i]);
}

s32 LevelObjects_G::GetNbRopes() { return LevelRopes.GetSize(); }
ObjRopes_G* LevelObjects_G::GetRope(s32 i) {
    return i >= 0 && i < LevelRopes.GetSize() ? dynamic_cast<ObjRopes_G*>(LevelRopes[i].GetPtr()) : nullptr;
}
s32 LevelObjects_G::GetNbPoints() { return LevelPoints.GetSize(); }
ObjPointJump_G* LevelObjects_G::GetPoint(s32 i) {
    return i >= 0 && i < LevelPoints.GetSize() ? dynamic_cast<ObjPointJump_G*>(LevelPoints[i].GetPtr()) : nullptr;
}
