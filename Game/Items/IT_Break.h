// IT_Break: a breakable object of the level (a box, a jar, a star box), the script agent of one
// node. The node's sons are its contents: hidden while it is whole, revealed when it breaks
// (collectables among them drop out of it and can then be taken). It breaks on the actions its
// text allows (the action bits of UserDefineInfo_G.h): a jump or the action button of the first
// player (CollisionWithPlayer), a punch, a stick or an enemy's charge (TestBreak), a thrown
// object (HitByThrown), a blast (BreakWithin). Breaking runs its reaction lines, tells the
// missions and, for a saved one, sets its bit in the level's broken set. While whole its colour
// pulses (its flash, IT_BreakMove).
//
// Every registered breakable is listed in Instances() in registration order, never twice; its
// place there is its bit in the level's broken set, so levels register their breakables in the
// same order on every load. Destruction removes it keeping the others' order; breaking does not.
// The list is checked empty when the game's services go (CheckInstancesEmpty).
//
// The class also holds the items' shared vocabulary (IT_BreakUserDefine.cpp). Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Runtime/Manipulator_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Items/UserDefineInfo_G.h"

class CreaturesMove_G;
class IT_Break;
class UserDefine_Z;

// The break flag of a stick's swing (breakables with the keyword "BATON").
constexpr u32 BREAK_FLAG_STICK = ITEM_ACTION_STICK;
// A level saves at most this many breakables' bits.
constexpr s32 BREAK_SAVED_BITS = 500;
// The cast of a "TESTCOL" breakable: the kinds of the world's collision it is checked against
// (the include mask's high and low words; no exclude mask).
constexpr u64 BREAK_TESTCOL_INCLUDE = (static_cast<u64>(0x7E1) << 32) | 2u;
// The opacity of a breakable waiting for its activation ("NEEDACTIVATION" without "HIDDEN").
constexpr f32 BREAK_INACTIVE_ALPHA = 0.3f;
// How far above the first player's position CollisionWithPlayer's segment starts.
constexpr f32 BREAK_PLAYER_RAISE = 0.25f;
// The seconds a collectable takes to drop out of its broken breakable.
constexpr f32 BREAK_DROP_DELAY = 0.7f;

// The flash of a whole breakable: its object's colour swings between 0.5 and 1.0 (alpha kept),
// with a phase and a speed drawn from the engine's generator at Init.
class IT_BreakMove : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new IT_BreakMove; }
    // Registers with the manager; phase = 6.28 x Random(), speed = 4 + 2 x Random(); enabled.
    void Init() override;
    // v = 0.5 + 0.25 (1 + sin(speed t + phase)), t the accumulated time; SetColor(v) when enabled.
    void Update(f32 dt) override;
    // The three colour components of the breakable node's instance data become v.
    void SetColor(f32 v);
    // The brightness at the accumulated time t.
    f32 Brightness(f32 t) const;

    IT_Break* Agent = nullptr;
    f32 Phase = 0.0f;  // radians
    f32 Speed = 0.0f;  // radians per second
    bool Enabled = false;
};
DECLARE_HDL_Z(IT_BreakMove, Manipulator_ZHdl);

class IT_Break : public Agent_Z {
public:
    ABC_AGENT_CATEGORIES(IT_Break, Agent_Z)

    // ---- the items' shared vocabulary (IT_BreakUserDefine.cpp) ----
    // Every line of the text in order onto info: flags accumulate, later values override. A null
    // text changes nothing.
    static void InterPretUserDefine(UserDefine_Z* text, UserDefineInfo_G& info);
    // The text of the object the node carries (a Lod's), then the node's own; the action flags.
    // The caller fills the defaults first.
    static u32 GetActionFlags(Node_Z* node, UserDefineInfo_G& info);
    // The sphere within which the item reacts: the Lod's first sphere "ACTION" (or, with the
    // fallback, "DURL"), a mesh's first named sphere "ACTION", else the node's world bounding
    // sphere. A named sphere's centre goes through the node's world matrix; its radius is kept.
    static void ComputeActionSphere(Node_Z* node, Sphere_Z& sphere, bool allowFallbackName);
    // The reaction lines of the node when its item is broken or collected: the object's text
    // ("PLAYFX", "PLAYSOUND", "HIDE", "STARTANIM", "TT"), then the node's ("PLAYRTC"). The restore
    // form (fromSave) only hides and puts the started animations at their end.
    static void InterUserDef(Node_Z* node, bool fromSave);
    // The text of the object a node carries (a Lod's user-define), null without one.
    static UserDefine_Z* ObjectText(const Node_Z* node);

    // ---- per breakable (IT_Break.cpp) ----
    // Sets AGENT_FLAG_SOUND_CLASS (the "PLAYSOUND" reaction's class comes from the node's object).
    IT_Break();
    // Leaves the list; its flash, unbound, goes with the next collection.
    ~IT_Break() override;
    IT_Break(const IT_Break&) = delete;
    IT_Break& operator=(const IT_Break&) = delete;
    static BaseObject_Z* NewObject() { return new IT_Break; }
    static void InitClass();

    // Agent_Z's Init; the flash made by class name ("IT_BreakMove"), bound and activated.
    void Init() override;
    // Agent_Z's registration; listed (AddToStaticList); inactive when it needs activation; the
    // action sphere computed.
    void RegisterWithGame(Game_ZHdl& game) override;
    // The node shown (not its sons), each direct son hidden (not theirs). Neither the active flag
    // nor the flash change.
    void Reset() override;
    bool MarkHandles() override;

    // Once: the node's sons hidden with theirs, active, the node's keywords read (its object's
    // text, then its own), and the breakable appended to the list. Listed already: nothing.
    void AddToStaticList();
    // With "HIDDEN": the node shown alone, or hidden with its sons. Otherwise the node's
    // collision flag set and the node shown alone at full colour, or the flag cleared, the sons
    // hidden and the node faded to BREAK_INACTIVE_ALPHA. Then active = the argument.
    void ActiveThisBreak(bool active);
    // The break test, in order: an action the breakable accepts, its node shown, the segment
    // crossing the action sphere scaled by the radius coefficient, active, and with "TESTCOL" and
    // a creature a clear line (the first thing the segment meets in the creature's world is the
    // breakable's node; the creature's own collision off meanwhile). Passed: a stick or punch of
    // a player asks for the dialog group "XPLO_STARBOX", then Break(false). The answer is whether
    // it passed.
    virtual bool TestBreak(u32 action, const Segment_Z& segment, CreaturesMove_G* creature);
    // Breaking (IT_BreakFramework_G.cpp): the reaction lines with fromSave; the contents revealed
    // (collectables drop out over BREAK_DROP_DELAY, or stay hidden when restoring or already
    // taken); outside the restore the missions told (and the bit set); the agent-state bits
    // changed and Suspend run. The breakable stays listed and active.
    virtual void Break(bool fromSave);
    // The missions hear of the hit ("BREAK_HITCALLBACK", before the break).
    virtual void OnHit();

    // ---- class-wide ----
    static DynPtrArray_Z<IT_Break*, 8, 4>& Instances();
    // The level's breakables in registration order; GetIndAgent answers null at or past the count.
    static u32 GetAgentCount() { return Instances().GetSize(); }
    static IT_Break* GetIndAgent(u32 i) { return i < GetAgentCount() ? Instances()[i] : nullptr; }
    // The list position (the saved bit) of the first breakable on the node; -1 when none.
    static s32 GetIdFromBreak(const Node_Z* node);
    // The game's services go: a breakable still listed is reported, the list emptied.
    static void CheckInstancesEmpty();
    // Program exit and tests: the list emptied, its buffer given back.
    static void FreeInstances() { Instances().Flush(); }
    // The first player of the game of the first listed breakable: the segment from 0.25 above
    // his position to there + move (length |move|), tested against every listed breakable with
    // the action. Nothing without breakables or without a player.
    static void CollisionWithPlayer(u32 action, const Vec3f& move);
    // Every listed breakable tests the segment (the stick's swing, the paddle's strike).
    static void TestBreakAll(u32 action, const Segment_Z& segment, CreaturesMove_G* creature);
    // The blast: every listed breakable whose node is shown and lies strictly within radius of pos
    // and that accepts one of the kinds breaks.
    static void BreakWithin(const Vec3f& pos, f32 radius, u32 kinds);
    // A thrown object hit a node: a breakable on that node whose object is cloned from "IT_BREAK"
    // breaks with "STONE" (the effect "FX_VIN" playing on the thrown object's node) or, with
    // "BREAK_HITCALLBACK", after telling the missions of the hit. True when it broke.
    static bool HitByThrown(Node_Z* hit, Node_Z* thrown);
    // The restore: Break(true) for every listed position below the count and BREAK_SAVED_BITS
    // whose bit is set.
    static void SetBreakFromSave(const BitArray_Z& broken);
    // A retry: the Reset of every listed breakable.
    static void ResetAll();

    using Agent_Z::Node;
    bool NeedSave = false;
    bool Active = false;
    bool HiddenWhenInactive = false;
    bool NeedActivation = false;
    u32 ActionFlags = 0;
    f32 CoefRayon = 1.0f;
    Sphere_Z ActionSphere{Vec3f(0, 0, 0), 0.0f};
    IT_BreakMoveHdl Flash;
    // The times it broke (diagnostics, tests).
    s32 Breaks = 0;
};
