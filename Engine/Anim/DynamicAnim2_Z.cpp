// DynamicAnim2_Z: which bones the spring-bone animation drives.
#include "Engine/Anim/DynamicAnim2_Z.h"

#include <cstring>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Scene/UserDefine_Z.h"

bool DynamicAnim2_Z::IsNodeDynamic(BoneNode_Z* bone, int index) {
    if (!bone) return false;
    if (index >= FirstDynamicId && index <= LastDynamicId) return true;
    UserDefine_Z* text = *bone->GetUserDefine();
    if (!text) return false;
    static const char kKey[] = "DYNAMICON";
    const u32 keyLength = sizeof kKey - 1;
    u32 length = 0;
    for (const char* line = text->GetFirstCommand(length); line; line = text->GetNextCommand(length))
        if (length >= keyLength && std::memcmp(line, kKey, keyLength) == 0) return true;
    return false;
}

bool DynamicAnim2_Z::IsSkelDynamic(Skel_Z* skeleton) {
    if (!skeleton || !gGlobals.AnimationMgr) return false;
    AnimationManager_Z& m = *gGlobals.AnimationMgr;
    for (s32 id = 0; id < m.GetNbNodes(); ++id)
        if (IsNodeDynamic(skeleton->GetBoneNode(m.GetNodeByID(id)), id)) return true;
    return false;
}
