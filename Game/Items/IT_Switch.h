// IT_Switch: a switch of the level (script class "IT_Switch"), an animated object with a few
// positions, 0 to its maximum, each shown by one animation (304 + position). Each use moves it to
// the next position, wrapping from the maximum to 0: a jump of the first player whose downward
// segment touches its action sphere (CollisionWithPlayer, from the jump states), a control panel
// or an event volume (SwitchAction).
//
// Its text (its object's, then its node's own, line by line, a later line overriding):
// "SETMAXPOS n" (n positions; below 1 one, above 256 cut to 256 with a report), "SETACTPOS p"
// (the position it starts at, clamped to the maximum at registration), "SETMODE AUTO|ACTION"
// (read, but registration makes every switch AUTO). A line without its argument changes nothing;
// without "SETMAXPOS" a switch has one position.
//
// Every registered switch is listed in Instances() in registration order, never twice, until
// its destruction; the list is checked empty when the game's services go. Main thread only.
#pragma once

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"

class BaseObject_Z;
class CreaturesMove_G;
class UserDefine_Z;

// The mode bits of a switch.
constexpr u32 SWITCH_MODE_AUTO = 0x1;    // switched by a jump
constexpr u32 SWITCH_MODE_ACTION = 0x2;  // switched by an action
// The animation of position 0 (position p plays SWITCH_ANIM_FIRST + p).
constexpr s32 SWITCH_ANIM_FIRST = 304;
// The most positions a switch has.
constexpr s32 SWITCH_MAX_POSITIONS = 256;

class IT_Switch : public AnimatedAgent_Z {
public:
    ABC_AGENT_CATEGORIES(IT_Switch, AnimatedAgent_Z)

    IT_Switch() = default;
    // Leaves the list.
    ~IT_Switch() override;
    static BaseObject_Z* NewObject() { return new IT_Switch; }
    static void InitClass();

    // The animated agent's registration; listed; the texts read (object's, then node's); the
    // position clamped to the maximum and its animation played; the action sphere computed;
    // the mode set to AUTO.
    void RegisterWithGame(Game_ZHdl& game) override;
    // Nothing: a reset keeps the position.
    void Reset() override {}

    // Reads the keywords of one text in line order (null: nothing).
    void InterPretUserDefine(UserDefine_Z* text);
    // The items' action sphere without the "DURL" fallback.
    static void ComputeActionSphere(Node_Z* node, Sphere_Z& sphere);
    // The next position (from the maximum back to 0) and its animation.
    void SwitchAction();
    // Works the switch the agent is (a control panel, an event volume); nothing for another agent.
    static void SwitchAction(BaseObject_Z* agent);
    // One switch: with a shared mode bit and its node shown, switched when the segment touches its
    // action sphere. The creature is not used.
    void TestSwitchCollision(u32 mode, const Segment_Z& segment, CreaturesMove_G* creature);

    // ---- class-wide ----
    static DynPtrArray_Z<IT_Switch*, 8, 4>& Instances();
    // The segment from the first player of the game of the first listed switch along move, tested
    // against every listed switch in list order. Nothing without switches or without a player.
    static void CollisionWithPlayer(u32 mode, const Vec3f& move);
    // The Reset of every listed switch (which keeps the positions).
    static void ResetAll();
    // The game's services go: a switch still listed is reported, the list emptied.
    static void CheckInstancesEmpty();

    u32 GetMode() const { return Mode; }
    u8 GetMaxPos() const { return MaxPos; }
    u8 GetCurrentPos() const { return CurPos; }
    const Sphere_Z& GetActionSphere() const { return ActionSphere; }
    // The last animation asked for (-1: none yet), for diagnostics and tests.
    s32 GetLastAnim() const { return LastAnim; }

private:
    // Plays the animation of the current position on the agent of the switch's node.
    void ShowPosition();

    u32 Mode = 0;
    u8 MaxPos = 0;
    u8 CurPos = 0;
    Sphere_Z ActionSphere{Vec3f(0, 0, 0), 0.0f};
    s32 LastAnim = -1;
};
