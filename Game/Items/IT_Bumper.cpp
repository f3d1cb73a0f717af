// IT_Bumper: the springboard's registration and settings, its animations, its link and magnet
// points and the nearest-bumper search.
#include "Game/Items/IT_Bumper.h"

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/Animation_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Creatures/InstanceList_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Services/CharacterWords_G.h"

DynPtrArray_Z<IT_Bumper*, 8, 4> IT_Bumper::instances;

namespace {
struct BumperModeWord {
    const char* Word;
    s32 Mode;
};
constexpr BumperModeWord BumperModeWords[] = {{"BUMPER_IMMEDIAT", IT_Bumper::MODE_IMMEDIAT},
                                              {"BUMPER_IMMEDIAT_NOLINK", IT_Bumper::MODE_IMMEDIAT_NOLINK},
                                              {"BUMPER_COMPRESSION", IT_Bumper::MODE_COMPRESSION},
                                              {"BUMPER_CATAPULTE", IT_Bumper::MODE_CATAPULTE}};

Skel_Z* BumperSkel(IT_Bumper* b) {
    PlayAnim_Z* p = b->GetAnimPlayer();
    return p ? p->GetSkel() : nullptr;
}
}  // namespace

IT_Bumper::IT_Bumper() { EnableKindFlag(KIND_BUMPER); }

IT_Bumper::~IT_Bumper() { InstanceListRemove(instances, this); }

// Answers -1 for null or for a word that is not a mode, which lets InterPretUserDefine try the
// line as a setting instead.
s32 IT_Bumper::ModeOfKeyword(const char* keyword) {
    if (!keyword) return -1;
    for (const BumperModeWord& w : BumperModeWords)
        if (CharWords::SameWord(keyword, w.Word)) return w.Mode;
    return -1;
}

void IT_Bumper::InterPretUserDefine(UserDefine_Z* text) {
    if (!text) return;
    CharWords::Line w;
    u32 length = 0;
    for (char* line = text->GetFirstCommand(length); line; line = text->GetNextCommand(length)) {
        CharWords::SplitLine(line, length, w);
        if (const s32 mode = ModeOfKeyword(w[0]); mode >= 0) {
            Mode = mode;
        } else if (CharWords::SameWord(w[0], "COEF_SPEED_EJECTION")) {
            EjectionSpeedFactor = CharWords::ReadFloat(w[1]);
        } else if (CharWords::SameWord(w[0], "COEF_SPEED_CANCEL")) {
            CancelSpeedFactor = CharWords::ReadFloat(w[1]);
        } else if (CharWords::SameWord(w[0], "HEIGHT_EJECTION")) {
            EjectionHeight = CharWords::ReadFloat(w[1]);
        } else if (CharWords::SameWord(w[0], "HEIGHT_CANCEL")) {
            CancelHeight = CharWords::ReadFloat(w[1]);
        }
    }
}

// The defaults come first, so values from an earlier registration do not linger. The node's text
// is read last and wins: HEIGHT_EJECTION 2 on the object and 3 on the node gives 3.
void IT_Bumper::InitFromUserDefined() {
    EjectionSpeedFactor = 3.0f;
    CancelSpeedFactor = 1.0f;
    EjectionHeight = 1.0f;
    CancelHeight = 0.2f;
    Node_Z* node = GetNode();
    if (!node) return;
    InterPretUserDefine(IT_Break::ObjectText(node));
    InterPretUserDefine(node->GetUserDefine());
}

void IT_Bumper::FindCatapultPoints() {
    if (Mode != MODE_CATAPULTE) return;
    // The search runs over the node's descendants only: its first son and that son's brothers.
    Node_Z* node = GetNode();
    Node_Z* first = node ? node->GetHeadSon() : nullptr;
    Destination = first ? first->FindNodeByName("DESTINATION") : Node_ZHdl();
    CancelPoint = first ? first->FindNodeByName("CANCEL") : Node_ZHdl();
    // A catapult needs both points; lacking either, it drops to MODE_NONE. RegisterWithGame
    // therefore calls this before it derives the prompt's kind from Mode.
    if (!Destination.GetPtr() || !CancelPoint.GetPtr()) Mode = MODE_NONE;
}

void IT_Bumper::FindMagnetBone() {
    MagnetBone = nullptr;
    Skel_Z* skel = BumperSkel(this);
    if (!skel || !gData.AnimationMgr) return;
    const s32 id = gData.AnimationMgr->GetNodeByName(Name_Z("MAGNET"));
    // The id comes from the animation manager, not from this skeleton, so it must be checked
    // against the skeleton's own node count before use.
    if (id >= 0 && id < skel->GetNbNodes()) MagnetBone = skel->GetBoneNode(id);
}

// The order matters: the texts set Mode, FindCatapultPoints may withdraw it, FindMagnetBone
// supplies the bone, and the prompt is filled from both results before it is registered.
void IT_Bumper::RegisterWithGame(Game_ZHdl& game) {
    LightVolAnimatedAgent_Z::RegisterWithGame(game);
    InstanceListAdd(instances, this);
    InitFromUserDefined();
    MagnetBone = nullptr;
    FindCatapultPoints();
    FindMagnetBone();
    // Starting from a fresh prompt clears an offset left by an earlier registration, which would
    // otherwise remain once a bone is found.
    Prompt = ItemPrompt_G();
    Prompt.Kind = Mode == MODE_CATAPULTE ? 1 : 0;
    Prompt.Node = GetNode();
    Prompt.Bone = MagnetBone;
    Prompt.Extra = 0.1f;
    if (!MagnetBone) {
        Prompt.HasOffset = true;
        Prompt.Offset = VEC3F_UP * 0.05f;
    }
    ItemPromptRegister(Prompt);
}

void IT_Bumper::StartCompression() {
    ++Compressions;
    SetAnim(BUMPER_ANIM_COMPRESSION, 0);
}

void IT_Bumper::StartEjection() {
    ++Ejections;
    SetAnim(BUMPER_ANIM_EJECTION, 0);
}

void IT_Bumper::StartCancel() {
    ++Cancels;
    SetNextAnim(BUMPER_ANIM_CANCEL, 0);
}

// Without the animation the duration is 0.
f32 IT_Bumper::GetCompressionDuration() const {
    const Animation_Z* a = GetAnimation(BUMPER_ANIM_COMPRESSION);
    return a ? a->Duration : 0.0f;
}

// On false both outputs are left untouched, so the caller must test the answer before using them.
bool IT_Bumper::GetLinkInfos(Vec3f& position, Quat& rotation) {
    Skel_Z* skel = BumperSkel(this);
    Node_Z* node = GetNode();
    BoneNode_Z* link = skel && node && LINK_NODE < skel->GetNbNodes() ? skel->GetBoneNode(LINK_NODE) : nullptr;
    if (!link || !link->GetWorldMatrixPtr()) return false;
    // The bone's matrices are taken as relative to the bumper's node, so the node's transform goes
    // on the left, for the position and the rotation alike.
    position = node->GetWorldMatrix() * link->GetWorldTranslation();
    rotation = node->GetRotInWorld() * link->GetRotInWorld();
    return true;
}

void IT_Bumper::GetMagnetPos(Vec3f& position) {
    Node_Z* node = GetNode();
    if (!MagnetBone || !node || !MagnetBone->GetWorldMatrixPtr()) {
        // There is no success flag here: a missing bone, node or matrix shows as the null vector.
        position = VEC3F_NULL;
        return;
    }
    position = node->GetWorldMatrix() * MagnetBone->GetWorldTranslation();
}

IT_Bumper* IT_Bumper::GetNearestBumper(const Vec3f& point) {
    IT_Bumper* best = nullptr;
    f32 bestD2 = 0.0f;
    for (u32 i = 0; i < instances.GetSize(); ++i) {
        IT_Bumper* b = instances[i];
        Node_Z* n = b ? static_cast<Node_Z*>(b->GetNode()) : nullptr;
        if (!n) continue;
        const Vec3f d = n->GetWorldTranslation() - point;
        const f32 d2 = d * d;
        // The first bumper with a node is taken whatever bestD2 holds; later ones must be strictly
        // nearer, so on a tie the earlier registered stays. Squared distances order alike: 4 beats
        // 9 as 2 beats 3. Null comes back when no listed bumper has a node.
        if (!best || d2 < bestD2) best = b, bestD2 = d2;
    }
    return best;
}
