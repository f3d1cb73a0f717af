// DynamicAnim2_Z: building the descriptions of a skeleton's dynamic bones and reading their
// editor-text settings.
#include <cstring>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/DynamicAnim2_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/UserDefine_Z.h"

namespace {
// One setting: the keyword, whether it takes a value, and how the value is stored.
enum class Setting_Z { XFilter, YFilter, ZFilter, Tension, MoveTension, ParentTension, VCol, WindPow, ExtPow, MvRatio,
                       Viscosity, StaticRotation };
struct SettingKey_Z {
    const char* Key;
    Setting_Z What;
};
// Words are matched whole, so the order of the rows does not matter, even where one keyword ends
// like another.
constexpr SettingKey_Z kSettings[] = {
    {"DYN_XFILTER", Setting_Z::XFilter},         {"DYN_YFILTER", Setting_Z::YFilter},
    {"DYN_ZFILTER", Setting_Z::ZFilter},         {"DYN_TENSION", Setting_Z::Tension},
    {"DYN_MOVETENSION", Setting_Z::MoveTension}, {"DYN_PARENTTENSION", Setting_Z::ParentTension},
    {"DYN_VCOL", Setting_Z::VCol},               {"DYN_WINDPOW", Setting_Z::WindPow},
    {"DYN_EXTPOW", Setting_Z::ExtPow},           {"DYN_MVRATIO", Setting_Z::MvRatio},
    {"DYN_VISCOSITY", Setting_Z::Viscosity},     {"DYN_STATICROTATION", Setting_Z::StaticRotation},
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The integer after the keyword (0 when there is none; negative values count as 0). Digits
// beyond what a value needs are read saturated, never overflowing.
s32 ReadValue(const char* p, const char* end) {
    while (p < end && IsBlank(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    s32 v = 0;
    // Growth stops once v exceeds 100000000, so the largest result is 1000000009, which still fits
    // in 32 bits. Further digits are consumed without effect.
    for (; p < end && *p >= '0' && *p <= '9'; ++p) v = v > 100000000 ? v : v * 10 + (*p - '0');
    return negative ? 0 : v;
}

// 250 gives 2.5 uncapped and 1.0 capped. ReadValue returns nothing below 0, so no lower limit is
// needed here.
f32 Percent(s32 n, bool capped) { return static_cast<f32>(capped && n > 100 ? 100 : n) / 100.0f; }
}  // namespace

// Each command line sets at most one field, chosen by its first word. Unknown words are skipped,
// fields not mentioned keep their value, and the last line wins when a keyword is repeated.
void NodeDesc_Z::ReadSettings(UserDefine_Z* text) {
    if (!text) return;
    u32 length = 0;
    for (const char* line = text->GetFirstCommand(length); line; line = text->GetNextCommand(length)) {
        const char* end = line + length;
        const char* p = line;
        while (p < end && IsBlank(*p)) ++p;
        const char* word = p;
        while (p < end && !IsBlank(*p)) ++p;
        const size_t wordLength = static_cast<size_t>(p - word);
        for (const SettingKey_Z& s : kSettings) {
            // The lengths are compared first, which keeps memcmp inside the word and stops a
            // longer word from matching by its beginning.
            if (std::strlen(s.Key) != wordLength || std::memcmp(word, s.Key, wordLength) != 0) continue;
            const s32 n = ReadValue(p, end);
            switch (s.What) {
                case Setting_Z::XFilter: XFilter = Percent(n, true); break;
                case Setting_Z::YFilter: YFilter = Percent(n, true); break;
                case Setting_Z::ZFilter: ZFilter = Percent(n, true); break;
                case Setting_Z::Tension: Tension = Percent(n, false); break;
                case Setting_Z::MoveTension: MoveTension = Percent(n, false); break;
                case Setting_Z::ParentTension: ParentTension = Percent(n, false); break;
                // The keyword alone turns the plane on, with offset 0. The value is in
                // thousandths: 250 gives 0.25.
                case Setting_Z::VCol:
                    GroundPlane = true;
                    GroundOffset = static_cast<f32>(n) / 1000.0f;
                    break;
                case Setting_Z::WindPow: WindPower = Percent(n, false); break;
                case Setting_Z::ExtPow: ExtPower = Percent(n, false); break;
                case Setting_Z::MvRatio: MoveRatio = Percent(n, false); break;
                case Setting_Z::Viscosity: Viscosity = Percent(n, true); break;
                // The number is ignored: the keyword followed by 0 still sets the flag.
                case Setting_Z::StaticRotation: StaticRotation = true; break;
            }
            break;
        }
    }
}

// All state is reset before the first early return, so a null skeleton or an absent manager leaves
// an empty setup rather than the previous skeleton's bones.
void DynamicAnim2_Z::SetSkel(Skel_Z* skeleton) {
    TimeLeft = 0.0f;
    Time = 0.0f;
    NbDynamic = 0;
    Started = false;
    ResetRequested = false;
    Bones.Empty();
    GroundNormal = Vec3f(0.0f, 0.0f, 0.0f);
    SubStep = ShortStep;
    SkelHdl = skeleton ? Skel_ZHdl(skeleton->GetHandle()) : Skel_ZHdl();
    if (!skeleton || !gGlobals.AnimationMgr) return;
    AnimationManager_Z& m = *gGlobals.AnimationMgr;

    // A dynamic bone without a parent cannot be turned toward its tip: it is left out.
    auto dynamicBone = [&](s32 id) -> BoneNode_Z* {
        // Both passes below use this one test, so the count used for the reserve matches the bones
        // then added.
        BoneNode_Z* b = skeleton->GetBoneNode(m.GetNodeByID(id));
        return IsNodeDynamic(b, id) && b->GetParent() ? b : nullptr;
    };
    for (s32 id = 0; id < m.GetNbNodes(); ++id)
        if (dynamicBone(id)) ++NbDynamic;
    if (NbDynamic == 0) return;
    if (!Bones.SetReserve(NbDynamic + 1)) {
        // Back to 0, to agree with the empty Bones array.
        NbDynamic = 0;
        return;
    }

    for (s32 id = 0; id < m.GetNbNodes(); ++id) {
        BoneNode_Z* b = dynamicBone(id);
        if (!b) continue;
        const s32 i = Bones.Add();
        if (i < 0) break;
        NodeDesc_Z& d = Bones[i];
        // Starts from the defaults, so settings absent from the bone's text do not depend on what
        // the slot held.
        d = NodeDesc_Z();
        d.StdId = id;
        d.Bone = b;
        d.OrgBone = skeleton->GetOrgBoneNode(m.GetNodeByID(id));
        d.OrgParent = d.OrgBone ? d.OrgBone->GetParent() : nullptr;
        // The bone's tip is its head son's offset; a bone without a son uses its own offset from
        // its parent instead.
        const Vec3f rest = b->GetHeadSon() ? b->GetHeadSon()->Translation : b->Translation;
        d.RestVector = Vec4f(rest.x, rest.y, rest.z, 1.0f);
        d.Length = Vec4_GetNorm(d.RestVector);
        d.RestDirection = d.RestVector;
        // A bone of almost no length is not divided by: InvLength keeps its default and
        // RestDirection stays the raw vector.
        if (d.Length > 0.000001f) {
            d.InvLength = 1.0f / d.Length;
            d.RestDirection = d.RestVector * d.InvLength;
            d.RestDirection.w = 1.0f;
        }
        // The shared rest pose is preferred; the live bone's rotation serves only when there is no
        // original bone.
        const Quat& org = d.OrgBone ? d.OrgBone->Rotation : b->Rotation;
        Vec4_Rotate(d.ParentDirection, org, d.RestDirection);
        d.Position = Vec4f(0.0f, 0.0f, 0.0f, 1.0f);
        d.Velocity = Vec4f(0.0f, 0.0f, 0.0f, 1.0f);
        d.PrevPosition = d.Position;
        d.PrevVelocity = d.Velocity;
        d.Target = d.Anchor = d.Position;
        d.Frame.SetIdentity();
        d.ParentBone = b->GetParent();
        d.RestRotation = b->Rotation;
        // Normalized before it is copied to Rotation and used for RestOffset, so both start from a
        // unit quaternion.
        d.RestRotation.Normalize();
        d.Rotation = d.RestRotation;
        Vec4_Rotate(d.RestOffset, d.RestRotation, d.RestVector);
        d.ReadSettings(*b->GetUserDefine());
    }

    // Parents before their sons: move a son to just behind its parent, then look again.
    for (bool moved = true; moved;) {
        // Each move shifts the indices, so the scan restarts from the beginning. With A the parent
        // of B and B of C, the order C B A becomes B C A, then C A B, then A B C. The loop relies
        // on parent links that form no cycle.
        moved = false;
        for (s32 i = 0; i < Bones.GetSize() && !moved; ++i)
            for (s32 j = i + 1; j < Bones.GetSize(); ++j) {
                if (Bones[i].ParentBone != Bones[j].Bone) continue;
                // A copy, not a reference: the shift below overwrites slot i.
                const NodeDesc_Z son = Bones[i];
                for (s32 k = i; k < j; ++k) Bones[k] = Bones[k + 1];
                Bones[j] = son;
                moved = true;
                break;
            }
    }
    Bones.Minimize();

    f32 ratio = 0.0f;
    for (s32 i = 0; i < Bones.GetSize(); ++i) ratio += Bones[i].MoveRatio;
    // The ratios read per bone are replaced by their mean: 0.2 and 0.6 make both bones 0.4.
    ratio /= static_cast<f32>(Bones.GetSize());
    s32 longest = 0;
    for (s32 i = 0; i < Bones.GetSize(); ++i) {
        Bones[i].MoveRatio = ratio;
        // Counts the bone itself plus its dynamic ancestors at any height; bones in between that
        // are not dynamic are passed over without ending the chain.
        s32 chain = 1;
        for (BoneNode_Z* a = Bones[i].Bone->GetParent(); a; a = a->GetParent())
            for (s32 j = 0; j < Bones.GetSize(); ++j)
                if (Bones[j].Bone == a) ++chain;
        if (chain > longest) longest = chain;
    }
    // Two dynamic bones in a chain still use ShortStep; three or more use LongStep.
    SubStep = longest < 3 ? ShortStep : LongStep;
    // Done last because the sort moves the entries and would make stored indices stale. A bone
    // whose direct parent is not dynamic keeps the default ParentDesc; otherwise the index is
    // lower than its own.
    for (s32 i = 0; i < Bones.GetSize(); ++i)
        for (s32 j = 0; j < Bones.GetSize(); ++j)
            if (Bones[j].Bone == Bones[i].ParentBone) Bones[i].ParentDesc = j;
}
