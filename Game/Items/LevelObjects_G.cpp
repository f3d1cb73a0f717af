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
#include "Game/Items/ItemPrompt_G.h"
#include "Game/Items/ObjPointJump_G.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"

namespace {
// The lists hold handles, not pointers, so an object deleted elsewhere shows up as a null GetPtr.
// The objects belong to these lists: Forget deletes them through the class manager.
DynArray_Z<BaseObject_ZHdl, 32, 0, 0, 4> LevelRopes;
DynArray_Z<BaseObject_ZHdl, 32, 0, 0, 4> LevelPoints;
// The game the last full Read was for, null after Forget. ReadRopes adds to the rope list without
// setting it.
Game_ZHdl LevelObjectsGame;

// The class manager knows the two classes once the first level is read.
void LevelObjectsRegister(ClassManager_Z& c) {
    // A negative index means the class is not known yet; the test lets every read call this
    // without registering a class twice.
    if (c.GetClassIndex(Name_Z("ObjRopes_G")) < 0) c.RegisterClass("ObjRopes_G", "BaseObject_Z", ObjRopes_G::NewObject);
    if (c.GetClassIndex(Name_Z("ObjPointJump_G")) < 0) c.RegisterClass("ObjPointJump_G", "BaseObject_Z", ObjPointJump_G::NewObject);
}

// True for the names a jump point's node takes: "POINT_JUMP", "POINT_JUMP0" to "POINT_JUMP99".
bool IsPointJumpName(const Name_Z& name) {
    // Names are compared whole, so each candidate is built and tested in turn. "POINT_JUMP7"
    // matches, while "POINT_JUMP07" and "POINT_JUMP100" do not, because %d writes no leading zero
    // and the loop ends at 99.
    if (name == Name_Z("POINT_JUMP")) return true;
    char text[24];
    for (int i = 0; i < 100; ++i) {
        std::snprintf(text, sizeof text, "POINT_JUMP%d", i);
        if (name == Name_Z(text)) return true;
    }
    return false;
}

// Only the first word of each line is compared, so the word appearing as an argument does not
// count. A null text has no lines.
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

// A number word of a rope line into out; a word that is no number keeps out, with a report.
void RopeNumber(const char* word, f32& out, const char* keyword) {
    // Checks only how the word begins: an optional sign, an optional point, then a digit. "-.5"
    // passes; "abc", "-" and an empty word are refused, which is how a keyword without its
    // argument keeps the old value.
    const char* p = word;
    if (*p == '+' || *p == '-') ++p;
    if (*p == '.') ++p;
    if (!CharWords::IsDigit(*p)) {
        ExceptionBool_Z(false, "rope line %s: '%s' is no number, the value is kept", keyword, word);
        ++LevelObjects_G::BadNumberReports;
        return;
    }
    out = CharWords::ReadFloat(word);
}

// True when a rope of this node is already listed.
bool RopeListed(const Node_Z* node) {
    // A stale handle fails the cast and is skipped, so only ropes that still exist count as
    // listed.
    for (int i = 0; i < LevelRopes.GetSize(); ++i)
        if (const ObjRopes_G* r = dynamic_cast<const ObjRopes_G*>(LevelRopes[i].GetPtr()); r && r->GetNode() == node)
            return true;
    return false;
}

// The rope's action prompts: on its "ADDHELPER" fractions, else at 0.05 and 0.95 (0.5 alone on a
// rope of 0.6 or less), each at its point in the node's space.
void RopePrompts(const ObjRopes_G& rope) {
    // The array needs room for at least two entries for the default pair; ReadRopeText keeps
    // NbHelpers within kMaxHelpers.
    f32 fractions[ObjRopes_G::kMaxHelpers];
    s32 count = rope.NbHelpers;
    for (s32 i = 0; i < count; ++i) fractions[i] = rope.Helpers[i];
    if (count == 0) {
        if (rope.Length > 0.6f) fractions[count++] = 0.05f, fractions[count++] = 0.95f;
        else fractions[count++] = 0.5f;
    }
    for (s32 i = 0; i < count; ++i) {
        ColRopeInfo_G info;
        rope.GetRopePos(fractions[i], info, 0.0f);
        ItemPrompt_G prompt;
        prompt.Node = rope.NodeHdl;
        prompt.Extra = 0.1f;
        prompt.DrawSwitch = 1;
        prompt.HasOffset = true;
        prompt.Offset = info.LocalPos;
        ItemPromptRegister(prompt);
    }
}

// Answers false when the walk must stop (the node's rope is already listed).
bool LevelObjectsRope(Node_Z* node, Spline_Z* spline, ClassManager_Z& c) {
    // Tested before anything is created, so stopping here leaves nothing to delete. The other
    // early exits answer true: a node that makes no rope does not end the walk.
    if (RopeListed(node)) return false;
    BaseObject_ZHdl h = c.NewObject(Name_Z("ObjRopes_G"));
    ObjRopes_G* rope = dynamic_cast<ObjRopes_G*>(h.GetPtr());
    if (!rope) return true;
    // The text is read onto a freshly made rope because its settings and its type come from the
    // same lines. A spline whose text names no type is not a rope, and the object is deleted
    // again.
    if (LevelObjects_G::ReadRopeText(node->GetUserDefine(), *rope) < 0) {
        c.DeleteHandle(h);
        return true;
    }
    rope->NodeHdl = Node_ZHdl(node->GetHandle());
    rope->Spline = spline;
    // The node and spline are set first, since InitRope subdivides that spline. The rope is listed
    // only once InitRope succeeds, and a failure of either deletes it, so the list holds no
    // half-built rope.
    if (!rope->InitRope() || LevelRopes.Add(h) < 0) {
        c.DeleteHandle(h);
        return true;
    }
    // Prompts come last, so a rope dropped above leaves no prompt behind.
    RopePrompts(*rope);
    return true;
}
// One jump point of the node (on the bone when given), its prompt registered.
void AddPointJump(Node_Z* node, BoneNode_Z* bone, ClassManager_Z& c) {
    BaseObject_ZHdl h = c.NewObject(Name_Z("ObjPointJump_G"));
    ObjPointJump_G* point = dynamic_cast<ObjPointJump_G*>(h.GetPtr());
    if (!point) return;
    point->Node = Node_ZHdl(node->GetHandle());
    point->Bone = bone;
    // The test view is asked for in the node's text, so every bone point of one node gets the same
    // setting.
    point->TestView = TextHasLine(node->GetUserDefine(), "TESTCOLLISIONS");
    // A point that cannot be listed would never be deleted by Forget, so it is deleted here,
    // before its prompt is registered.
    if (LevelPoints.Add(h) < 0) {
        c.DeleteHandle(h);
        return;
    }
    ItemPrompt_G prompt;
    prompt.Node = point->Node;
    prompt.Bone = bone;
    prompt.Extra = 0.1f;
    prompt.DrawSwitch = 1;
    ItemPromptRegister(prompt);
}

// A jump-point node: on an animated object (a level of detail), one point per bone of its
// skeleton named "POINT_JUMP0" to "POINT_JUMP9", in that order, and none for the node itself (nor
// when its agent, player or skeleton does not resolve); else one point at the node.
void LevelObjectsPoints(Node_Z* node, ClassManager_Z& c) {
    const Object_Z* object = node->GetObject();
    if (!object || object->GetType() != OBJ_LOD) {
        AddPointJump(node, nullptr, c);
        return;
    }
    // The skeleton is reached through agent, then animation player; a null at any step carries
    // through to the single test below.
    AnimatedAgent_Z* agent = dynamic_cast<AnimatedAgent_Z*>(node->GetAgent().GetPtr());
    PlayAnim_Z* player = agent ? agent->GetAnimPlayer() : nullptr;
    Skel_Z* skel = player ? player->GetSkel() : nullptr;
    if (!skel || !gData.AnimationMgr) return;
    char name[24];
    for (int i = 0; i < 10; ++i) {
        std::snprintf(name, sizeof name, "POINT_JUMP%d", i);
        const s32 id = gData.AnimationMgr->GetNodeByName(Name_Z(name));
        // The identifier comes from the animation manager, not from this skeleton, so it is
        // checked against the skeleton's own range. With 30 bones, an identifier of 40 is skipped,
        // and the loop goes on to the next name.
        if (id < 0 || id >= skel->GetNbNodes()) continue;
        if (BoneNode_Z* bone = skel->GetBoneNode(id)) AddPointJump(node, bone, c);
    }
}
}  // namespace

// Settings are written to the rope as the lines are met, even when no type is found in the end. If
// several type words appear, the last one wins.
s32 LevelObjects_G::ReadRopeText(UserDefine_Z* text, ObjRopes_G& rope) {
    s32 type = -1;
    if (!text) return type;
    CharWords::Line w;
    u32 length = 0;
    for (char* line = text->GetFirstCommand(length); line; line = text->GetNextCommand(length)) {
        CharWords::SplitLine(line, length, w);
        const char* k = w[0];
        if (CharWords::SameWord(k, "EQUILIBRE"))
            type = ROPE_TYPE_ROPE;
        else if (CharWords::SameWord(k, "POLE"))
            type = ROPE_TYPE_POLE;
        else if (CharWords::SameWord(k, "CLIMB"))
            type = ROPE_TYPE_CLIMB;
        else if (CharWords::SameWord(k, "RIGIDITE"))
            RopeNumber(w[1], rope.Rigidity, k);
        else if (CharWords::SameWord(k, "ALLONGEMENT"))
            RopeNumber(w[1], rope.Stretch, k);
        else if (CharWords::SameWord(k, "TEXTURE")) {
            // The handle is replaced even when the lookup finds nothing. The render flag is then
            // set on the material behind the animation, if there is one.
            rope.Material = gData.SystemDatas ? gData.SystemDatas->GetMaterialByName(Name_Z(w[1])) : MaterialAnim_ZHdl();
            MaterialAnim_Z* anim = dynamic_cast<MaterialAnim_Z*>(rope.Material.GetPtr());
            if (Material_Z* m = anim ? static_cast<Material_Z*>(anim->GetMaterial()->GetPtr()) : nullptr)
                m->EnableRenderFlag(0x20000);
        } else if (CharWords::SameWord(k, "RADIUS")) {
            // The text gives the radius in hundredths: "25" becomes 0.25. The current radius is
            // scaled up first so that a refused word, which leaves v alone, scales back to the
            // same radius.
            f32 v = rope.Radius * 100.0f;
            RopeNumber(w[1], v, k);
            rope.Radius = v / 100.0f;
        } else if (CharWords::SameWord(k, "ACCELERATION"))
            RopeNumber(w[1], rope.Stiffness, k);
        else if (CharWords::SameWord(k, "FROTTEMENTS"))
            RopeNumber(w[1], rope.Friction, k);
        else if (CharWords::SameWord(k, "NOCOLLIDE"))
            rope.NoCollide = 1;
        else if (CharWords::SameWord(k, "BLOCKATSTART"))
            rope.BlockAtStart = 1;
        else if (CharWords::SameWord(k, "BLOCKATEND"))
            rope.BlockAtEnd = 1;
        else if (CharWords::SameWord(k, "SOUND_METAL"))
            rope.Sound = 58;
        else if (CharWords::SameWord(k, "SOUND_TERRE"))
            rope.Sound = 55;
        else if (CharWords::SameWord(k, "SOUND_BOIS"))
            rope.Sound = 52;
        else if (CharWords::SameWord(k, "SOUND_WATER"))
            rope.Sound = 61;
        else if (CharWords::SameWord(k, "ADDHELPER")) {
            // The guard keeps the write below inside Helpers; continue drops this line only, and
            // the lines after it are still read.
            if (rope.NbHelpers >= ObjRopes_G::kMaxHelpers) {
                ExceptionBool_Z(false, "rope: more than %d ADDHELPER lines, the rest ignored", ObjRopes_G::kMaxHelpers);
                ++LevelObjects_G::BadNumberReports;
                continue;
            }
            f32 f = 0.0f;
            RopeNumber(w[1], f, k);
            rope.Helpers[rope.NbHelpers++] = f;
        } else if (CharWords::SameWord(k, "FADEALPHA"))
            rope.FadeAlpha = 1;
        else if (CharWords::SameWord(k, "DONTUSEMARGIN"))
            rope.UseMargin = 0;
        else if (CharWords::SameWord(k, "TESTCOLLISIONS"))
            rope.TestCollisions = 1;
        else if (CharWords::SameWord(k, "CANFALL")) {
            // Any word other than NO or YES leaves the setting as it was.
            if (CharWords::SameWord(w[1], "NO")) rope.CanFall = 0;
            else if (CharWords::SameWord(w[1], "YES")) rope.CanFall = 1;
        } else if (CharWords::SameWord(k, "GOURAUD")) {
            // Components from 0 to 255 are scaled to 0 to 1, so 51 becomes 0.2 and 255 becomes
            // 1.0. Alpha is not read from the text.
            rope.Colour = Color(static_cast<f32>(CharWords::ReadInt(w[1])) / 255.0f,
                                static_cast<f32>(CharWords::ReadInt(w[2])) / 255.0f,
                                static_cast<f32>(CharWords::ReadInt(w[3])) / 255.0f, 1.0f);
        }
    }
    // Without a type word the rope keeps the type it had, and the caller learns of it from the -1.
    if (type >= 0) rope.RopeType = type;
    return type;
}

void LevelObjects_G::Read(const Game_ZHdl& game) {
    // A second activation of the game read last adds nothing.
    if (game.IsValid() && game == LevelObjectsGame) return;
    // Called without a game, so it drops everything listed, including ropes that ReadRopes added.
    Forget();
    const Game_Z* g = game;
    const World_Z* world = g ? static_cast<const World_Z*>(g->World) : nullptr;
    const Node_Z* top = world ? static_cast<const Node_Z*>(world->Root) : nullptr;
    ClassManager_Z* c = gData.ClassMgr;
    // Leaving here keeps LevelObjectsGame null, so a later Read of the same game, once its world
    // is there, is not taken for a repeat.
    if (!top || !c) return;
    LevelObjectsGame = game;
    LevelObjectsRegister(*c);
    // Out of memory part way: what was read stays. A rope node met again ends the ropes' walk.
    bool stopRopes = false;
    // Each node is tried as a spline first, so a spline node named "POINT_JUMP" makes no jump
    // point. stopRopes holds back only the ropes; the walk itself goes on and still collects
    // points.
    NodeWalkBelow_Z(top, [&](Node_Z* cur) {
        if (Spline_Z* spline = dynamic_cast<Spline_Z*>(cur->GetObject())) {
            if (cur->GetUserDefine() && !stopRopes) stopRopes = !LevelObjectsRope(cur, spline, *c);
        } else if (IsPointJumpName(cur->GetName())) {
            LevelObjectsPoints(cur, *c);
        }
    });
}

// Unlike Read it forgets nothing first: new ropes are added behind those already listed, and a
// node listed before ends the ropes' part of the walk.
s32 LevelObjects_G::ReadRopes(Node_Z* root) {
    ClassManager_Z* c = gData.ClassMgr;
    if (!root || !c) return 0;
    LevelObjectsRegister(*c);
    const s32 before = LevelRopes.GetSize();
    bool stopRopes = false;
    NodeWalkBelow_Z(root, [&](Node_Z* cur) {
        if (Spline_Z* spline = dynamic_cast<Spline_Z*>(cur->GetObject()))
            if (cur->GetUserDefine() && !stopRopes) stopRopes = !LevelObjectsRope(cur, spline, *c);
    });
    // Only this call's ropes are counted: with 3 listed before and 5 after, the answer is 2.
    return LevelRopes.GetSize() - before;
}

// A valid handle of another game changes nothing, so a game that goes late cannot delete the
// objects of the one read since. A null handle drops everything.
void LevelObjects_G::Forget(const Game_ZHdl& game) {
    if (game.IsValid() && game != LevelObjectsGame) return;
    LevelObjectsGame = Game_ZHdl();
    // Without the class manager nothing can be deleted, but the lists are still emptied. Handles
    // already stale are skipped, as their objects are gone.
    ClassManager_Z* c = gData.ClassMgr;
    for (int i = 0; i < LevelRopes.GetSize(); ++i)
        if (c && LevelRopes[i].IsValid()) c->DeleteHandle(LevelRopes[i]);
    for (int i = 0; i < LevelPoints.GetSize(); ++i)
        if (c && LevelPoints[i].IsValid()) c->DeleteHandle(LevelPoints[i]);
    LevelRopes.Flush();
    LevelPoints.Flush();
}

// Both lists are private to this source, so their handles have to be marked from here; stale ones
// are passed over.
void LevelObjects_G::Mark() {
    ClassManager_Z* c = gData.ClassMgr;
    if (!c) return;
    for (int i = 0; i < LevelRopes.GetSize(); ++i)
        if (LevelRopes[i].IsValid()) c->MarkHandles(LevelRopes[i]);
    for (int i = 0; i < LevelPoints.GetSize(); ++i)
        if (LevelPoints[i].IsValid()) c->MarkHandles(LevelPoints[i]);
}

// Counts list entries, stale ones included, so GetRope can answer null for an index below this
// number.
s32 LevelObjects_G::GetNbRopes() { return LevelRopes.GetSize(); }
ObjRopes_G* LevelObjects_G::GetRope(s32 i) {
    return i >= 0 && i < LevelRopes.GetSize() ? dynamic_cast<ObjRopes_G*>(LevelRopes[i].GetPtr()) : nullptr;
}
s32 LevelObjects_G::GetNbPoints() { return LevelPoints.GetSize(); }
ObjPointJump_G* LevelObjects_G::GetPoint(s32 i) {
    // Null covers both an index out of range and a point deleted since it was listed; callers must
    // test the result.
    return i >= 0 && i < LevelPoints.GetSize() ? dynamic_cast<ObjPointJump_G*>(LevelPoints[i].GetPtr()) : nullptr;
}
