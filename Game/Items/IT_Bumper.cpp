// IT_Bumper: the springboard's set-up from its node, its animation requests and its link bone.
#include "Game/Items/IT_Bumper.h"

#include <cstring>

#include "Engine/Scene/Node_Z.h"

namespace {
struct BumperKeyword {
    const char* Word;
    s32 Kind;
};
constexpr BumperKeyword BumperKeywords[] = {
    {"BUMPER_IMMEDIAT", 0}, {"BUMPER_IMMEDIAT_NOLINK", 1}, {"BUMPER_COMPRESSION", 2}, {"BUMPER_CATAPULTE", 3}};

Node_ZHdl BumperSonNamed(Node_Z* node, const Name_Z& name) {
    for (Node_Z* s = node ? node->GetHeadSon() : nullptr; s; s = s->GetNext())
        if (s->GetName() == name) return Node_ZHdl(s->GetHandle());
    return Node_ZHdl();
}
}  // namespace

s32 IT_Bumper::KindOfKeyword(const char* keyword) {
    if (!keyword) return 4;
    for (const BumperKeyword& k : BumperKeywords)
        if (std::strcmp(keyword, k.Word) == 0) return k.Kind;
    return 4;
}

void IT_Bumper::SetUp(Node_Z* node, const char* keyword) {
    Kind = KindOfKeyword(keyword);
    DestinationNode = BumperSonNamed(node, Name_Z("DESTINATION"));
    CancelNode = BumperSonNamed(node, Name_Z("CANCEL"));
    if (!DestinationNode.GetPtr() || !CancelNode.GetPtr()) Kind = 4;
}

void IT_Bumper::StartCompression() {
    ++Compressions;
    LastAnim = BUMPER_ANIM_COMPRESSION;
}

void IT_Bumper::StartEjection() {
    ++Ejections;
    LastAnim = BUMPER_ANIM_EJECTION;
}

void IT_Bumper::StartCancel() {
    ++Cancels;
    LastAnim = BUMPER_ANIM_CANCEL;
}

bool IT_Bumper::GetLinkInfos(Vec3f& pos, Quat& rot) {
    Node_Z* bone = LinkBone;
    if (!bone) return false;
    pos = bone->GetWorldTranslation();
    rot = bone->GetRotInWorld();
    return true;
}
