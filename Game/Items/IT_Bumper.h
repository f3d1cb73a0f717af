// IT_Bumper: a springboard or catapult of the level (script class "IT_Bumper"), an animated object
// lit by its light volume, bound to one animated node with a skeleton. It only plays its three
// animations (312 cancel, 313 compression, 314 ejection), tells where the hero is attached (its
// skeleton's "LINK" node, standard id 17) and where its magnet point is (its skeleton's "MAGNET"
// node), and holds the throw's factors; the hero's bumper states do the moving.
//
// Settings (the node's object's editor text, then the node's own; keywords in any case, the last
// mode keyword read wins): "BUMPER_IMMEDIAT" mode 0, "BUMPER_IMMEDIAT_NOLINK" 1,
// "BUMPER_COMPRESSION" 2, "BUMPER_CATAPULTE" 3, none 4 (not usable); "COEF_SPEED_EJECTION" (3.0),
// "COEF_SPEED_CANCEL" (1.0), "HEIGHT_EJECTION" (1.0), "HEIGHT_CANCEL" (0.2). A catapult needs its
// descendants "DESTINATION" and "CANCEL": without either it is not usable.
//
// Every registered bumper is listed in instances from its first registration to its destruction,
// never twice. Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Game/Creatures/BumperHdl_G.h"
#include "Game/Creatures/LightVolAnimatedAgent_Z.h"
#include "Game/Items/ItemPrompt_G.h"

class BoneNode_Z;
class UserDefine_Z;

// The agent-type flag of a bumper (a carried item landing on one vanishes).
constexpr u32 KIND_BUMPER = 0x40000000;

class IT_Bumper : public LightVolAnimatedAgent_Z {
public:
    ABC_AGENT_CATEGORIES(IT_Bumper, LightVolAnimatedAgent_Z)

    IT_Bumper();
    ~IT_Bumper() override;
    static BaseObject_Z* NewObject() { return new IT_Bumper; }
    static void InitClass() { LightVolAnimatedAgent_Z::InitClass(); }

    static constexpr s32 MODE_IMMEDIAT = 0;
    static constexpr s32 MODE_IMMEDIAT_NOLINK = 1;
    static constexpr s32 MODE_COMPRESSION = 2;
    static constexpr s32 MODE_CATAPULTE = 3;
    static constexpr s32 MODE_NONE = 4;
    static constexpr s32 BUMPER_ANIM_CANCEL = 312;
    static constexpr s32 BUMPER_ANIM_COMPRESSION = 313;
    static constexpr s32 BUMPER_ANIM_EJECTION = 314;
    // The standard skeleton node the hero is attached to, and the action marker of the ejection.
    static constexpr s32 LINK_NODE = 17;
    static constexpr s32 EJECTION_MARKER = 17;

    // The base registration; listed; the settings read; a catapult's destination and cancel
    // point found; the magnet bone; the action prompt.
    void RegisterWithGame(Game_ZHdl& game) override;
    // The defaults, then the object's text, then the node's.
    void InitFromUserDefined();
    // Every line of the text in order (null: nothing).
    void InterPretUserDefine(UserDefine_Z* text);
    // The mode of one keyword, or -1 when it is no mode keyword.
    static s32 ModeOfKeyword(const char* keyword);
    // A catapult takes its "DESTINATION" and "CANCEL" descendants; either missing: mode 4.
    void FindCatapultPoints();
    // The magnet bone: the skeleton node of the name "MAGNET" (null without one).
    void FindMagnetBone();

    // Its animations: 313 and 314 played, 312 queued after the current one.
    void StartCompression();
    void StartEjection();
    void StartCancel();
    // The length of animation 313 (0 without it).
    f32 GetCompressionDuration() const;
    // The link node's world position and rotation; false (outputs untouched) without it.
    bool GetLinkInfos(Vec3f& position, Quat& rotation);
    // Animation 314 plays and its time has passed its action marker 17.
    bool IsPlayerEjected();
    // The magnet bone's world position; the null vector without one.
    void GetMagnetPos(Vec3f& position);
    // The listed bumper whose node is nearest to the point (the first of equal ones); null when
    // none is listed.
    static IT_Bumper* GetNearestBumper(const Vec3f& point);

    BoneNode_Z* MagnetBone = nullptr;
    s32 Mode = MODE_NONE;
    Node_ZHdl Destination;
    Node_ZHdl CancelPoint;
    f32 EjectionSpeedFactor = 3.0f;  // "COEF_SPEED_EJECTION"
    f32 CancelSpeedFactor = 1.0f;    // "COEF_SPEED_CANCEL"
    f32 EjectionHeight = 1.0f;       // "HEIGHT_EJECTION"
    f32 CancelHeight = 0.2f;         // "HEIGHT_CANCEL"
    ItemPrompt_G Prompt;
    // The animation requests (diagnostics, tests).
    s32 Compressions = 0, Ejections = 0, Cancels = 0;

    static DynPtrArray_Z<IT_Bumper*, 8, 4> instances;
};
