// IT_Break: the items' shared vocabulary: the action keywords of an item's text, the sphere within
// which it reacts, and the reaction lines it plays when broken or collected.
#include <cstdio>
#include <cstring>

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Mesh_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/GameScriptTools_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Services/CharacterWords_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Game/Services/LevelData_G.h"

namespace {
// The sound a "PLAYSOUND" line plays and its play flags.
constexpr s32 ReactionSoundId = 0;
constexpr u32 ReactionSoundFlags = 15;

// One keyword and the bits it adds to ActionFlags and ItemFlags; a 0 adds nothing to that set.
// Several words may share a bit, as STOMP and SMASH do.
struct BreakFlagWord {
    const char* Word;
    u32 Action;
    u32 Item;
};
// The keywords that only set bits.
constexpr BreakFlagWord BreakFlagWords[] = {
    {"STOMP", ITEM_ACTION_STOMP, 0},   {"SMASH", ITEM_ACTION_STOMP, 0},
    {"SPIN", ITEM_ACTION_SPIN, 0},     {"TACLE", ITEM_ACTION_TACLE, 0},
    {"DASH", ITEM_ACTION_TACLE, 0},    {"JUMP", ITEM_ACTION_JUMP, 0},
    {"STONE", ITEM_ACTION_STONE, 0},   {"BOMB", ITEM_ACTION_BOMB, 0},
    {"BREAK_HITCALLBACK", ITEM_ACTION_HIT_CALLBACK, 0},
    {"CHARGE", ITEM_ACTION_CHARGE, 0}, {"ACTION", ITEM_ACTION_BUTTON, 0},
    {"PUNCH", ITEM_ACTION_PUNCH, 0},   {"TESTCOL", ITEM_ACTION_TESTCOL, 0},
    {"WALK", 0, ITEM_FLAG_WALK},       {"HIDE", 0, ITEM_FLAG_HIDE},
    {"FLY", 0, ITEM_FLAG_FLY},         {"LIGHT", 0, ITEM_FLAG_LIGHT},
    {"STOLEN", 0, ITEM_FLAG_STOLEN},   {"SMALL", 0, ITEM_FLAG_SMALL},
    {"SHIELD", 0, ITEM_FLAG_SHIELD},   {"ANYDIRECTION", 0, ITEM_FLAG_ANYDIRECTION},
};

// An empty word stands for an argument the line does not give; callers test for it so as to keep a
// default.
bool BreakHasWord(const char* w) { return w[0] != '\0'; }

// Handles one line: the table first, ending at the first match, then the keywords that carry
// values or set single fields. An unknown keyword changes nothing. Flag bits are only added here,
// so no later line can take one away.
void BreakApplyLine(const CharWords::Line& w, UserDefineInfo_G& info) {
    for (const BreakFlagWord& f : BreakFlagWords)
        if (CharWords::SameWord(w[0], f.Word)) {
            info.ActionFlags |= f.Action;
            info.ItemFlags |= f.Item;
            return;
        }
    if (CharWords::SameWord(w[0], "BATON")) {
        info.ActionFlags |= ITEM_ACTION_STICK;
        info.ItemFlags |= ITEM_FLAG_STICK;
        // Without an argument StickValue keeps what info held before, while the stick bits are set
        // regardless.
        if (BreakHasWord(w[1])) info.StickValue = CharWords::ReadFloat(w[1]);
    } else if (CharWords::SameWord(w[0], "CHILI")) {
        info.ItemFlags |= ITEM_FLAG_CHILI;
        if (BreakHasWord(w[1])) info.ChiliValue1 = CharWords::ReadFloat(w[1]);
        if (BreakHasWord(w[2])) info.ChiliValue2 = CharWords::ReadFloat(w[2]);
    } else if (CharWords::SameWord(w[0], "NEEDACTIVATION")) {
        info.NeedActivation = 1;
    } else if (CharWords::SameWord(w[0], "HIDDEN")) {
        info.Hidden = 1;
    } else if (CharWords::SameWord(w[0], "COEFRAYON")) {
        if (BreakHasWord(w[1])) info.CoefRayon = CharWords::ReadFloat(w[1]);
    } else if (CharWords::SameWord(w[0], "NEEDSAVE")) {
        info.NeedSave = 1;
    } else if (CharWords::SameWord(w[0], "DONTNEEDSAVE")) {
        info.NeedSave = 0;
    } else if (CharWords::SameWord(w[0], "TT")) {
        // The duration goes back to -1 on each TT line, so an earlier line's time does not carry
        // over: "TT 12 3.5" gives id 12 and 3.5, and a following "TT 14" gives id 14 and -1.
        // Without an id the previous TextId stays.
        info.TextDuration = -1.0f;
        if (BreakHasWord(w[2])) info.TextDuration = CharWords::ReadFloat(w[2]);
        if (BreakHasWord(w[1])) info.TextId = CharWords::ReadInt(w[1]);
    }
}

// The sphere's centre through the node's world matrix, its radius kept.
void BreakPlaceSphere(const Node_Z* node, const Sphere_Z& local, Sphere_Z& out) {
    out.Center = node->GetWorldMatrix() * local.Center;
    out.Radius = local.Radius;
}

// The reaction text of a class: the collectables' list or the carried items'.
void BreakShowText(ScriptManager_G* scripts, const Name_Z& className, s32 id, f32 duration) {
    if (!scripts) return;
    scripts->DisplayObjectTextInfo(className, id, duration, scripts->GetCollectTexts());
    scripts->DisplayObjectTextInfo(className, id, duration, scripts->GetCarryingTexts());
}

// In play, starts the animations of the direct sons that are collision volumes. From a save it
// sets each animation to its full length instead, so the end state shows at once without being
// played again.
void BreakStartSonAnims(Node_Z* node, bool fromSave) {
    for (Node_Z* son = node->GetHeadSon(); son; son = son->GetNext()) {
        Object_Z* o = son->GetObject();
        if (!o || o->GetType() != OBJ_COLLISIONVOL) continue;
        VolumeAgent_Z* vol = dynamic_cast<VolumeAgent_Z*>(son->GetAgent().GetPtr());
        if (!vol) continue;
        if (!fromSave) {
            vol->StartAnims();
            continue;
        }
        for (s32 i = 0; i < vol->GetNbNodeAnim(); ++i)
            if (AnimFrame_Z* a = vol->GetNodeAnim(i)) a->SetAnimOnTime(a->GetLength());
    }
}
}  // namespace

// Looks for text on LOD objects only; a null node, a node without an object or an object of
// another type gives null, which callers treat as having no text.
UserDefine_Z* IT_Break::ObjectText(const Node_Z* node) {
    const Object_Z* o = node ? node->GetObject() : nullptr;
    if (!o || o->GetType() != OBJ_LOD) return nullptr;
    const Lod_Z* lod = dynamic_cast<const Lod_Z*>(o);
    return lod ? lod->GetUserDefine() : nullptr;
}

// The info is not reset here, so successive calls build on one another and the caller has to set
// the defaults before the first.
void IT_Break::InterPretUserDefine(UserDefine_Z* text, UserDefineInfo_G& info) {
    if (!text) return;
    CharWords::Line w;
    u32 length = 0;
    for (char* line = text->GetFirstCommand(length); line; line = text->GetNextCommand(length)) {
        CharWords::SplitLine(line, length, w);
        BreakApplyLine(w, info);
    }
}

// The object's text is read before the node's own, so for fields that hold a value the node has
// the last word: NEEDSAVE on the object and DONTNEEDSAVE on the node leave NeedSave at 0. Action
// bits add up instead: STOMP from one and SPIN from the other both stay set.
u32 IT_Break::GetActionFlags(Node_Z* node, UserDefineInfo_G& info) {
    if (!node) return info.ActionFlags;
    InterPretUserDefine(ObjectText(node), info);
    InterPretUserDefine(node->GetUserDefine(), info);
    return info.ActionFlags;
}

// Tries a sphere named ACTION, then DURL on LOD objects when allowed, and falls back on the node's
// world bounding sphere. Named spheres are local and go through BreakPlaceSphere; the bounding
// sphere is already in world space. A null node leaves the output unchanged.
void IT_Break::ComputeActionSphere(Node_Z* node, Sphere_Z& sphere, bool allowFallbackName) {
    if (!node) return;
    static constinit Name_Z kAction("ACTION");
    static constinit Name_Z kDurl("DURL");
    const Object_Z* o = node->GetObject();
    if (o && o->GetType() == OBJ_LOD) {
        if (const Lod_Z* lod = dynamic_cast<const Lod_Z*>(o)) {
            s32 i = 0;
            const SphereCol_Z* found = lod->ItSphere(i, kAction);
            if (!found && allowFallbackName) {
                // Set back to 0 so that the second search begins at the first sphere, whatever the
                // first search left in the index.
                i = 0;
                found = lod->ItSphere(i, kDurl);
            }
            if (found) return BreakPlaceSphere(node, found->Sphere, sphere);
        }
    } else if (o && o->GetType() == OBJ_MESH) {
        if (const Mesh_Z* mesh = dynamic_cast<const Mesh_Z*>(o)) {
            const Mesh_Z::SphereColArray_Z& named = mesh->GetColSpheres();
            for (s32 i = 0; i < named.GetSize(); ++i)
                if (named[i].Name == kAction) return BreakPlaceSphere(node, named[i].Sphere, sphere);
        }
    }
    sphere = node->GetWorldBSphere();
}

// Runs the reactions in two passes: the object's text, then the PLAYRTC lines of the node's own
// text. When a save is restored only lasting results count, so HIDE and STARTANIM act while
// particles, sound, text and RTCs are left out.
void IT_Break::InterUserDef(Node_Z* node, bool fromSave) {
    if (!node) return;
    // May be null: sounds and texts are then skipped, while particles, hiding and animations need
    // only the node.
    Agent_Z* agent = dynamic_cast<Agent_Z*>(node->GetAgent().GetPtr());
    ScriptManager_G* scripts = ScriptManager_G::Get();
    CharWords::Line w;
    u32 length = 0;
    if (UserDefine_Z* text = ObjectText(node)) {
        for (char* line = text->GetFirstCommand(length); line; line = text->GetNextCommand(length)) {
            CharWords::SplitLine(line, length, w);
            if (CharWords::SameWord(w[0], "PLAYFX")) {
                if (fromSave || !BreakHasWord(w[1])) continue;
                if (GameParticleMgr_G* fx = GameParticleMgr_G::Get()) {
                    const Vec3f at = node->GetWorldTranslation();
                    fx->PlayParticle(Name_Z(w[1]), node, true, &at, -1, nullptr);
                }
            } else if (CharWords::SameWord(w[0], "PLAYSOUND")) {
                if (!fromSave && agent) agent->SetSound(ReactionSoundId, ReactionSoundFlags, node);
            } else if (CharWords::SameWord(w[0], "HIDE")) {
                node->Hide(false);
            } else if (CharWords::SameWord(w[0], "OUPS")) {
            } else if (CharWords::SameWord(w[0], "STARTANIM")) {
                BreakStartSonAnims(node, fromSave);
            } else if (CharWords::SameWord(w[0], "TT")) {
                if (fromSave || !BreakHasWord(w[1]) || !agent || !gData.ClassMgr) continue;
                const f32 duration = BreakHasWord(w[2]) ? CharWords::ReadFloat(w[2]) : -1.0f;
                BreakShowText(scripts, gData.ClassMgr->GetClassName(BaseObject_ZHdl(agent->GetHandle())),
                              CharWords::ReadInt(w[1]), duration);
            }
        }
    }
    if (fromSave) return;
    UserDefine_Z* own = node->GetUserDefine();
    LevelData_G* level = scripts ? static_cast<LevelData_G*>(scripts->GetCurrentLevelData()) : nullptr;
    if (!own || !level) return;
    for (char* line = own->GetFirstCommand(length); line; line = own->GetNextCommand(length)) {
        CharWords::SplitLine(line, length, w);
        if (!CharWords::SameWord(w[0], "PLAYRTC") || !BreakHasWord(w[1])) continue;
        // The search does not stop at the first match: every RTC of the level with Mode 1 and a
        // matching file is started, and a name that matches none does nothing.
        for (s32 i = 0; i < level->Rtcs.GetSize(); ++i) {
            const LevelRtc_G& rtc = level->Rtcs[i];
            if (rtc.Mode != 1 || !CharWords::SameWord(rtc.File, w[1])) continue;
            EXT_NoStackLoadAndPlayRtc(rtc.File, level->LevelName, nullptr, true, nullptr);
        }
    }
}
