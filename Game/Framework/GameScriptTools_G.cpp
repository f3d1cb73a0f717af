// The agents' shared tools: user-define settings, light volumes, HUD spheres, spline tangents,
// clone classes, action times and the text splitter.
#include "Game/Framework/GameScriptTools_G.h"

#include <cstring>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Anim/Animation_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"


bool EXT_SetVolumeLight(Node_Z* node, Agent_Z* lightVolume, f32 factor) {
    if (!node || !lightVolume) return false;
    Node_Z* lightNode = lightVolume->GetNode();
    // The cast gives null both for a node without object data and for data of another kind, so
    // either case ends in false below.
    LodData_Z* data = dynamic_cast<LodData_Z*>(node->GetObjectDatas());
    if (!lightNode || !data) return false;
    return data->SetLightingData(node, lightNode, factor);
}

s32 GetHUDSpheresFromLod(const Lod_Z* lod, Vec3f& topLeft, Vec3f& topRight, Vec3f& bottomLeft) {
    if (!lod) return 0;
    static const Name_Z names[3] = {"HUD_TL", "HUD_TR", "HUD_BL"};
    Vec3f* out[3] = {&topLeft, &topRight, &bottomLeft};
    for (s32 k = 0; k < 3; ++k) {
        // The index starts again at 0 for each name, so the three spheres may be stored in any
        // order.
        s32 i = 0;
        const SphereCol_Z* s = lod->ItSphere(i, names[k]);
        if (!s) return 0;
        *out[k] = s->Sphere.Center;
    }
    return 1;
}

f32 GetAnimationActionTime(const Animation_Z* anim, const PlayAnim_Z* player, s32 n) {
    if (!anim || !player) return -1.0f;
    const f32 rate = player->GetLayer(0).Speed;
    if (rate == 0.0f) return -1.0f;
    // The engine answers -1 for a mark the animation does not have: no time then, whatever the rate.
    const f32 time = anim->GetTimeFromMessage(11, n, 0.0f);
    if (time < 0.0f) return -1.0f;
    // A faster layer reaches the mark sooner: a mark at 3.0 with a rate of 2.0 gives 1.5.
    return time / rate;
}

f32 GetPercentAfterAction(const Animation_Z* anim, const PlayAnim_Z* player, s32 n) {
    const f32 mark = GetAnimationActionTime(anim, player, n);
    // A mark at time 0 is refused here just like a missing one, and so is the negative time that a
    // negative rate gives.
    if (mark <= 0.0f || !player) return -1.0f;
    const Animation_Z* playing = player->GetLayer(0).Anim;
    if (!playing) return -1.0f;
    const f32 length = playing->Duration;
    const f32 elapsed = player->GetCurTime(0);
    // A mark at or past the end leaves no rest to measure.
    if (elapsed < mark || length <= mark) return -1.0f;
    // With a mark at 1, a length of 5 and 2 elapsed, this is 1 / 4 = 0.25.
    return (elapsed - mark) / (length - mark);
}

s32 PrecalcDecoupage(const char* text, s32& count, const char** starts, s32* lengths) {
    // A null text leaves 0 pieces, while an empty one gives 1 piece of length 0.
    count = 0;
    if (!text) return 0;
    const s32 total = static_cast<s32>(std::strlen(text));
    count = 1;
    const char* start = text;
    if (starts) starts[0] = start;
    // After seven cuts the search stops, so further stars stay inside the eighth piece.
    while (count < DECOUPAGE_MAX_PIECES) {
        const char* star = std::strchr(start, '*');
        if (!star) break;
        // For "ab*c" the pieces have lengths 2 and 1. The starts point into the text itself, with
        // no terminator at the cuts, so readers need the lengths.
        if (lengths) lengths[count - 1] = static_cast<s32>(star - start);
        start = star + 1;
        if (starts) starts[count] = start;
        ++count;
    }
    if (lengths) lengths[count - 1] = total - static_cast<s32>(start - text);
    return total;
}
