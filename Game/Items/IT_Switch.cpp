// IT_Switch: a switch's registration, its words, its positions and the jump test (see the header).
#include "Game/Items/ItemTrace_G.h"
#include "Game/Items/IT_Switch.h"

#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Game/Creatures/InstanceList_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Services/CharacterWords_G.h"

// Steps a switch through the positions 0 to MaxPos and shows each one as an animation. Registering
// puts the switch in this shared list, reads its texts and computes its action sphere; its
// destructor takes it out again. CollisionWithPlayer turns the first player's move into a segment
// and offers it to each listed switch, which steps when its mode, visibility and sphere allow. A
// switch must therefore be registered before the player's moves can reach it.
DynPtrArray_Z<IT_Switch*, 8, 4>& IT_Switch::Instances() {
    static DynPtrArray_Z<IT_Switch*, 8, 4> list;
    return list;
}

IT_Switch::~IT_Switch() { InstanceListRemove(Instances(), this); }

void IT_Switch::InitClass() {
    AnimatedAgent_Z::InitClass();
    IT_Switch temp;
    temp.GetCategoriesKeptOnReset().Flush();
}

void IT_Switch::RegisterWithGame(Game_ZHdl& game) {
    AnimatedAgent_Z::RegisterWithGame(game);
    DynPtrArray_Z<IT_Switch*, 8, 4>& list = Instances();
    bool listed = false;
    // A switch that registers again must not be listed twice, or one move of the player would step
    // it twice.
    for (u32 i = 0; i < list.GetSize() && !listed; ++i) listed = list[i] == this;
    if (!listed) list.Add(this);
    Node_Z* node = Node;
    if (node) {
        // The object's text is read first and the node's own second, so where both set a value the
        // node's wins.
        InterPretUserDefine(IT_Break::ObjectText(node));
        InterPretUserDefine(node->GetUserDefine());
    }
    // Clamped only after both texts are read, because SETACTPOS may come before SETMAXPOS. A count
    // of 3 makes MaxPos 2, so a start position of 5 becomes 2.
    if (CurPos > MaxPos) CurPos = MaxPos;
    ShowPosition();
    ComputeActionSphere(node, ActionSphere);
    Mode = SWITCH_MODE_AUTO;
}

void IT_Switch::InterPretUserDefine(UserDefine_Z* text) {
    if (!text) return;
    CharWords::Line w;
    u32 length = 0;
    for (char* line = text->GetFirstCommand(length); line; line = text->GetNextCommand(length)) {
        CharWords::SplitLine(line, length, w);
        if (CharWords::SameWord(w[0], "SETMAXPOS")) {
            // A line without its number is skipped and the earlier value stays.
            if (!w[1][0]) continue;
            s32 count = CharWords::ReadInt(w[1]);
            // A count of 0 or less is read as a single position.
            if (count < 1) count = 1;
            if (count > SWITCH_MAX_POSITIONS) {
                ExceptionFonc_Z("count <= 256", __FILE__, __LINE__, "IT_Switch: SETMAXPOS above 256, cut to 256",
                                static_cast<u32>(count));
                count = SWITCH_MAX_POSITIONS;
            }
            // The text gives a count while MaxPos is the last index: 4 positions give 3, and the
            // limit of 256 gives 255, the largest value a u8 holds.
            MaxPos = static_cast<u8>(count - 1);
        } else if (CharWords::SameWord(w[0], "SETACTPOS")) {
            if (w[1][0]) CurPos = static_cast<u8>(CharWords::ReadInt(w[1]));
        } else if (CharWords::SameWord(w[0], "SETMODE")) {
            if (CharWords::SameWord(w[1], "AUTO"))
                Mode |= SWITCH_MODE_AUTO;
            else if (CharWords::SameWord(w[1], "ACTION"))
                Mode |= SWITCH_MODE_ACTION;
        }
    }
}

void IT_Switch::ComputeActionSphere(Node_Z* node, Sphere_Z& sphere) { IT_Break::ComputeActionSphere(node, sphere, false); }

void IT_Switch::ShowPosition() {
    // The position's animations follow one another from SWITCH_ANIM_FIRST, so position 2 plays the
    // third of them. It plays on the node's agent when that is an animated one, otherwise on the
    // switch itself.
    LastAnim = SWITCH_ANIM_FIRST + CurPos;
    Node_Z* node = Node;
    AnimatedAgent_Z* shown = node ? dynamic_cast<AnimatedAgent_Z*>(node->GetAgent().GetPtr()) : nullptr;
    (shown ? shown : this)->SetAnim(LastAnim, 0);
}

void IT_Switch::SwitchAction() {
    // With a MaxPos of 2 the positions run 0, 1, 2, 0. With 255 the cast already wraps 256 to 0,
    // so the test below is not needed for that case.
    u8 p = static_cast<u8>(CurPos + 1);
    if (p > MaxPos) p = 0;
    CurPos = p;
    ShowPosition();
    ItemTrace("SWITCH", Node, CurPos);
    // The animation that shows the position, when the switch's figure has it (-1: nothing seen).
    Node_Z* node = Node;
    // The same choice of figure as in ShowPosition, so the trace asks the agent that was told to
    // play the animation.
    AnimatedAgent_Z* shown = node ? dynamic_cast<AnimatedAgent_Z*>(node->GetAgent().GetPtr()) : nullptr;
    ItemTrace("SHOWN", Node, (shown ? shown : this)->GetAnimation(LastAnim).IsValid() ? LastAnim : -1);
}

void IT_Switch::SwitchAction(BaseObject_Z* agent) {
    // An agent that is not a switch, or a null one, is ignored.
    if (IT_Switch* s = dynamic_cast<IT_Switch*>(agent)) s->SwitchAction();
}

void IT_Switch::TestSwitchCollision(u32 mode, const Segment_Z& segment, CreaturesMove_G*) {
    // One shared bit between the caller's mode and the switch's own is enough to go on.
    if (!(mode & Mode)) return;
    Node_Z* node = Node;
    if (!node || (node->GetFlag() & NODE_HIDDEN)) return;
    if (SegmentVsSphere(segment, ActionSphere)) SwitchAction();
}

void IT_Switch::CollisionWithPlayer(u32 mode, const Vec3f& move) {
    DynPtrArray_Z<IT_Switch*, 8, 4>& list = Instances();
    // The game is taken from the first listed switch, so an empty list has to leave before that.
    if (list.GetSize() == 0) return;
    const Game_Z* game = static_cast<const Game_Z*>(list[0]->GetGame());
    if (!game || game->PlayerMoves.GetSize() < 1) return;
    LodMove_Z* mover = static_cast<LodMove_Z*>(game->PlayerMoves[0]);
    if (!mover) return;
    const Vec3f start = mover->GetPos(0);
    // The segment runs from where the player is now to where the move would end: from (1, 0, 0)
    // with a move of (0, 0, 2) it ends at (1, 0, 2).
    const Segment_Z segment(start, start + move);
    // The loop does not stop at a hit, so one move can step several switches whose spheres it
    // meets.
    for (u32 i = 0; i < list.GetSize(); ++i) list[i]->TestSwitchCollision(mode, segment, nullptr);
}

void IT_Switch::ResetAll() {
    DynPtrArray_Z<IT_Switch*, 8, 4>& list = Instances();
    for (u32 i = 0; i < list.GetSize(); ++i) list[i]->Reset();
}

void IT_Switch::CheckInstancesEmpty() {
    DynPtrArray_Z<IT_Switch*, 8, 4>& list = Instances();
    if (list.GetSize() > 0)
        ExceptionFonc_Z("instances.GetSize() == 0", __FILE__, __LINE__,
                        "IT_Switch: switches still listed when the game's services go", static_cast<u32>(list.GetSize()));
    // The list holds plain pointers: flushing forgets the switches without deleting them, and it
    // happens after the report as well.
    list.Flush();
}
