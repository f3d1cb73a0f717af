// Mission_CookingPlate: set-up (plate models, materials, keywords, rats, camera paths, the first
// plate), the plate's slots and extras, the asked and proposed components, and the camera travel.
#include "Game/MiniGames/Mission_CookingPlate.h"

#include <cstdio>
#include <cstdlib>

#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/MiniGames/CookingStation_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
// Sets up a plate game and provides the steps it is played with. SetUpMission gathers models,
// materials, rats and paths from the mission volume, then picks a plate. InitDefPlateComponent
// turns the plate's object names into an ordered component list, GenerateAskedComponent reads the
// one due, and GeneratePropositionComponent chooses what to show; each needs what the one before
// wrote. SlotNames and SlotComponent are parallel arrays holding the asked slots first and the
// extras after them. The camera methods move two nodes along two paths and swap CameraSide on
// arrival.
constexpr f32 kPlatePi = 3.1415927f;
constexpr f32 kPlateDefaultFocal = 90.0f;
// Component to (rat, animation index), rats numbered in the order "DEF_RAT1" to "DEF_RAT3".
constexpr s32 kPlateRatOf[PLATE_COMPONENTS][2] = {{1, 6}, {2, 8}, {0, 0}, {2, 9}, {0, 1},
                                                  {2, 7}, {0, 2}, {1, 4}, {1, 5}, {1, 3}};
}  // namespace

PageCookingPlate* Mission_CookingPlate::Page() const {
    Player_G* p = MiniGameTools_G::MainPlayer();
    InGamePlayer_G* hud = MiniGameTools_G::HudOf(p);
    return hud ? &hud->CookingPlate : nullptr;
}

Material_ZHdl Mission_CookingPlate::PlateHudBitmap(s32 material) const {
    // Materials 10 to 22 map to entries 0 to 12; another number gives an empty handle.
    const s32 i = material - 10;
    return i >= 0 && i < PLATE_HUD_BITMAPS ? HudBitmaps[i] : Material_ZHdl();
}

Skel_Z* Mission_CookingPlate::PlateSkel() const {
    return CurrentPlate < NbPlates ? CookingStation_G::SkelOf(static_cast<Node_Z*>(Plates[CurrentPlate].GetPtr())) : nullptr;
}

void Mission_CookingPlate::SetUpMission(bool restart) {
    // 1.
    RemoteGesture = NunchukGesture = 0;
    MissionTemplate_G::SetUpMission(restart);
    if (Player_G* p = MiniGameTools_G::MainPlayer())
        if (gPlayerHooks.StopVibration) gPlayerHooks.StopVibration(p->GetPlayerPad());
    // 2.
    AcceptPending = RefusePending = RatMode = RatPuttingAway = SessionMode = HeistMode = false;
    CameraMoving = WinPending = LosePending = Ended = EndTextPending = false;
    PlatesDone = Correct = 0;
    NbPlates = AskedSlots = SlotsToFill = Extras = 0;
    PresentingRat = PresentingAnim = PresentingComponent = PLATE_NONE;
    for (u8& a : Available) a = 0;
    PauseTimer = -1.0f;
    Result = 0;
    // A freeze still on from before must not carry over into this run.
    FreezeAllMissionsRunningTime(false);
    TotalTime = GetEditedTotalTime();
    // 3.
    SetSoundNode("CAMERA_POS");
    CreateSoundAgent("SOUND_SOUP");
    Node_Z* root = MiniGameTools_G::VolumeNode(this);
    if (root) root->UnHide(true);
    // 4. The plate models, hidden.
    for (Node_ZHdl& h : Plates) h = Node_ZHdl();
    Node_Z* defPlate = root ? MiniGameTools_G::FindInSubtree(root, "DEF_PLATE") : nullptr;
    for (Node_Z* son = defPlate ? defPlate->GetHeadSon() : nullptr; son && NbPlates < PLATE_MAX_MODELS; son = son->GetNext()) {
        Plates[NbPlates++] = Node_ZHdl(son->GetHandle());
        // The models are hidden after the root has been shown, and InitDefPlateComponent then
        // shows just the chosen one.
        son->Hide(false);
    }
    // 5. The materials.
    for (Material_ZHdl& m : Icons) m = Material_ZHdl();
    for (Material_ZHdl& m : RatIcons) m = Material_ZHdl();
    for (Material_ZHdl& m : HudBitmaps) m = Material_ZHdl();
    if (MissionVolumeAgent_G* v = GetMissionVolume()) {
        // The volume's material list has a fixed layout: 0 to 9 are the icons, 10 to 22 the HUD
        // bitmaps and 23 to 32 the rats' icons. The limit of 32 keeps the last index at
        // RatIcons[9].
        for (s32 k = 0; k < v->GetNbMaterial() && k <= 32; ++k) {
            const Material_ZHdl m = CookingStation_G::BitmapOf(v->GetMaterial(k));
            if (k < 10) Icons[k] = m;
            else if (k < 23) HudBitmaps[k - 10] = m;
            else RatIcons[k - 23] = m;
        }
    }
    // 6.
    CurrentPlate = 0;
    CameraSide = 0;
    Asked = Proposed = -1;
    ProposalTimer = 0.0f;
    SetFixCamera(0, 0.0f, 0.0f);
    for (s32 i = 0; i < PLATE_SLOTS; ++i) SlotNames[i] = Name_Z("NO_COMPONENT"), SlotComponent[i] = -1;
    for (Node_ZHdl& h : RatNodes) h = Node_ZHdl();
    // 7. The editor lines.
    RatMode = MiniGameTools_G::FindLine(root, "RAT_MODE");
    SessionMode = MiniGameTools_G::FindLine(root, "MODE_FENWORTHMAKING");
    HeistMode = MiniGameTools_G::FindLine(root, "MODE_HEIST");
    for (s32 r = 0; r < PLATE_RATS; ++r) {
        char key[24], name[64];
        std::snprintf(key, sizeof key, "DEF_RAT%d", static_cast<int>(r + 1));
        // A rat whose line or node is not found keeps an empty handle, which the loops over
        // RatNodes skip.
        if (MiniGameTools_G::FindLine(root, key, name, sizeof name) && name[0])
            if (Node_Z* n = MiniGameTools_G::FindInSubtree(root, name)) RatNodes[r] = Node_ZHdl(n->GetHandle());
    }
    // 8.
    if (RatMode) {
        for (Node_ZHdl& h : RatNodes)
            if (Node_Z* n = h) CookingStation_G::RatAnim(n->GetAgent(), PLATE_ANIM_RAT_IDLE, false);
        if (PageCookingPlate* page = Page()) page->SetInterfaceForRatMode(0);
    }
    // 9. The camera paths.
    Splines[0] = Splines[1] = Object_ZHdl();
    SplineNodes[0] = SplineNodes[1] = Node_ZHdl();
    CameraT = 0.0f;
    CameraSpeed = 1.0f;
    Node_Z* defSpline = root ? MiniGameTools_G::FindInSubtree(root, "DEF_SPLINE") : nullptr;
    s32 paths = 0;
    for (Node_Z* son = defSpline ? defSpline->GetHeadSon() : nullptr; son && paths < 2; son = son->GetNext()) {
        Object_Z* o = son->GetObject();
        // Children that are not splines take up no place. The first spline found guides the camera
        // position and the second its target, so their order in the scene matters.
        if (!dynamic_cast<Spline_Z*>(o)) continue;
        Splines[paths] = Object_ZHdl(o->GetHandle());
        SplineNodes[paths] = Node_ZHdl(son->GetHandle());
        ++paths;
    }
    // 10. A random plate; without a plate model nothing is asked nor proposed.
    if (NbPlates > 0) {
        InitDefPlateComponent(static_cast<u8>(Alea(0, NbPlates - 1)));
        GenerateAskedComponent();
        GeneratePropositionComponent(false);
    }
    // 11.
    AcceptPending = RefusePending = false;
    AcceptColor.a = 0.0f;
    RefuseColor.a = 0.0f;
}

void Mission_CookingPlate::StartMission() {
    MissionTemplate_G::StartMission();
    if (MiniGameTools_G::MainMove()) AcceptPending = RefusePending = false;
}

// Rebuilds the component list for one plate and marks every component available. Slot numbers
// without an object leave no gap: a plate with "HIDE_01_03" and "HIDE_03_05" gets components 2 and
// 4 in entries 0 and 1, and AskedSlots is 2. The previous plate's model is not hidden here.
void Mission_CookingPlate::InitDefPlateComponent(u8 plate) {
    if (plate >= NbPlates) return;
    CurrentPlate = plate;
    if (Node_Z* n = Plates[plate]) n->UnHide(false);
    AskedSlots = Extras = SlotsToFill = 0;
    for (u8& a : Available) a = 1;
    // A previous plate's entries would name objects this plate lacks.
    for (s32 i = 0; i < PLATE_SLOTS; ++i) SlotNames[i] = Name_Z("NO_COMPONENT"), SlotComponent[i] = -1;
    Skel_Z* skel = PlateSkel();
    Node_Z* model = Plates[plate];
    // Each slot of the plate once (its first component), in slot order; slots and extras stop at 10.
    for (s32 s = 1; s <= PLATE_SLOTS && (skel || model); ++s)
        for (s32 c = 1; c <= PLATE_COMPONENTS; ++c) {
            char name[32];
            std::snprintf(name, sizeof name, "HIDE_%02d_%02d", static_cast<int>(s), static_cast<int>(c));
            const Name_Z n(name);
            if (!CookingStation_G::HasDecoration(model, skel, n)) continue;
            SlotNames[AskedSlots] = n;
            SlotComponent[AskedSlots] = static_cast<s8>(c - 1);
            ++AskedSlots;
            break;
        }
    // Extras continue right after the asked slots: with two slots filled, "HIDE_NO_07" puts
    // component 6 in entry 2. The sum in the condition keeps the writes inside the arrays.
    for (s32 c = 1; c <= PLATE_COMPONENTS && (skel || model) && AskedSlots + Extras < PLATE_SLOTS; ++c) {
        char name[24];
        std::snprintf(name, sizeof name, "HIDE_NO_%02d", static_cast<int>(c));
        const Name_Z n(name);
        if (!CookingStation_G::HasDecoration(model, skel, n)) continue;
        SlotNames[AskedSlots + Extras] = n;
        SlotComponent[AskedSlots + Extras] = static_cast<s8>(c - 1);
        ++Extras;
    }
    for (s32 c = 0; c < PLATE_COMPONENTS; ++c) HideComponent(static_cast<u8>(c));
    SlotsToFill = AskedSlots;
}

void Mission_CookingPlate::ShowComponent(u8 component) {
    Node_Z* model = CurrentPlate < NbPlates ? static_cast<Node_Z*>(Plates[CurrentPlate].GetPtr()) : nullptr;
    // The search runs from the end, so an extra is found before an asked slot with the same
    // component. HideComponent searches the same way, so both act on the same entry.
    for (s32 i = PLATE_SLOTS - 1; i >= 0; --i)
        if (SlotComponent[i] == static_cast<s8>(component)) {
            CookingStation_G::ShowDecoration(model, PlateSkel(), SlotNames[i], true);
            return;
        }
}

void Mission_CookingPlate::HideComponent(u8 component) {
    Node_Z* model = CurrentPlate < NbPlates ? static_cast<Node_Z*>(Plates[CurrentPlate].GetPtr()) : nullptr;
    for (s32 i = PLATE_SLOTS - 1; i >= 0; --i)
        if (SlotComponent[i] == static_cast<s8>(component)) {
            CookingStation_G::ShowDecoration(model, PlateSkel(), SlotNames[i], false);
            return;
        }
}

void Mission_CookingPlate::GenerateAskedComponent() {
    // The slots already filled give the index of the next one: with 4 asked and 3 left to fill,
    // entry 1 is due.
    const s32 slot = static_cast<s32>(AskedSlots) - static_cast<s32>(SlotsToFill);
    Asked = slot >= 0 && slot < PLATE_SLOTS ? SlotComponent[slot] : -1;
}

s32 Mission_CookingPlate::GetNbUnusedComponent() const {
    s32 n = 0;
    for (u8 a : Available) n += a ? 1 : 0;
    return n;
}

void Mission_CookingPlate::GetRatAndAnimIndexFromComponent(s32 component, s32& rat, s32& anim) {
    if (component < 0 || component >= PLATE_COMPONENTS) {
        rat = anim = -1;
        return;
    }
    rat = kPlateRatOf[component][0];
    anim = kPlateRatOf[component][1];
}

void Mission_CookingPlate::Present(s32 component) {
    if (!MiniGameTools_G::MainPlayer()) return;
    if (RatMode) {
        s32 rat, anim;
        GetRatAndAnimIndexFromComponent(component, rat, anim);
        // The rats that do not hold the component go back to idle, so a single rat presents at a
        // time.
        for (s32 r = 0; r < PLATE_RATS; ++r) {
            Node_Z* n = RatNodes[r];
            if (!n) continue;
            CookingStation_G::RatAnim(n->GetAgent(), r == rat ? PLATE_ANIM_PRESENT + anim : PLATE_ANIM_RAT_IDLE, false);
        }
        // An index of -1 becomes 0xFFFF in this cast, which is PLATE_NONE.
        PresentingRat = static_cast<u16>(rat);
        PresentingAnim = static_cast<u16>(anim);
        PresentingComponent = static_cast<u16>(component);
    } else {
        MiniGameTools_G::PlayStaticAction(PLATE_ANIM_PRESENT + component, false);
    }
    // An answer given to the previous component must not count for this one.
    AcceptPending = RefusePending = false;
}

void Mission_CookingPlate::GeneratePropositionComponent(bool again) {
    // No plate, or a plate without slots: nothing to ask, nothing is proposed.
    if (NbPlates == 0 || Asked < 0) return;
    s32 r = Alea(0, 10);
    // A repeat after the asked component was shown skips the first branch, so the player is not
    // offered the same one twice running. Otherwise draws of 0 to 5 propose the asked component
    // and the higher ones pick among those available.
    if (again && Proposed == Asked) r = 10;
    s32 proposal = Proposed;
    if (r < 6) {
        proposal = Asked;
    } else {
        const s32 available = GetNbUnusedComponent();
        // With one component or none available there is no real choice, and the last proposal
        // stays.
        if (available > 1) {
            // Drawn again while it repeats the last proposal (with two available one differs).
            for (s32 tries = 0; tries < 1000; ++tries) {
                s32 k = Alea(0, available - 1);
                s32 pick = -1;
                for (s32 c = 0; c < PLATE_COMPONENTS; ++c)
                    if (Available[c] && k-- == 0) {
                        pick = c;
                        break;
                    }
                if (!again || pick != Proposed) {
                    proposal = pick;
                    break;
                }
            }
        }
    }
    // A negative component is never proposed (a plate without slots asks for none).
    if (proposal < 0 || proposal >= PLATE_COMPONENTS) return;
    Proposed = static_cast<s8>(proposal);
    Present(proposal);
    ProposalTimer = PLATE_PROPOSAL_TIME;
    MiniGameTools_G::PlaySound(this, PLATE_SOUND_PRESENT);
}

Material_ZHdl Mission_CookingPlate::GetAskedComponentMat() const {
    if (Asked < 0 || Asked >= PLATE_COMPONENTS) return Material_ZHdl();
    // The rats' icons are used only once the camera has reached side 1; until then rat mode shows
    // the ordinary ones.
    return RatMode && CameraSide == 1 ? RatIcons[Asked] : Icons[Asked];
}

bool Mission_CookingPlate::IsVizeAnimsAfterMsg(long message) const {
    for (const Node_ZHdl& h : RatNodes)
        if (Node_Z* n = h)
            if (CookingStation_G::RatAfterMessage(n->GetAgent(), static_cast<s32>(message))) return true;
    return false;
}

// The side is the one being left: from 0 the parameter runs from 0 up to 1, from 1 it runs back
// down. At a speed of 1 per unit of dt, the trip lasts one unit of time. CameraMoving is not set
// here, so the caller has to do it.
void Mission_CookingPlate::BeginCameraSplineMvt(u8 side) {
    CameraT = side == 0 ? 0.0f : 1.0f;
    CameraSpeed = side == 0 ? 1.0f : -1.0f;
    if (PageCookingPlate* page = Page()) page->StartFadeBubble();
}

void Mission_CookingPlate::UpdateCameraSplineMvt(f32 dt) {
    CameraT += CameraSpeed * dt;
    // The parameter is clamped before the nodes are placed, so the last frame lands exactly on the
    // end of the path. For instance 0.98 + 0.05 becomes 1, the travel stops and side 0 turns into
    // side 1.
    if (CameraT <= 0.0f || CameraT >= 1.0f) {
        CameraT = CameraT <= 0.0f ? 0.0f : 1.0f;
        CameraMoving = false;
        CameraSide = CameraSide == 0 ? 1 : 0;
        if (PageCookingPlate* page = Page()) page->SetInterfaceForRatMode(CameraSide);
    }
    f32 focal = kPlateDefaultFocal;
    Node_Z* root = MiniGameTools_G::VolumeNode(this);
    char word[64] = {};
    if (root && EXT_Getparameter(root, "CAM_FOCAL", word, -1, nullptr, nullptr)) {
        char* end = nullptr;
        const f32 v = std::strtof(word, &end);
        // The word counts only if a number was read and lies strictly between 0 and 180 degrees;
        // otherwise the default of 90 stays, passed on below as about 1.571 radians.
        if (end != word && v > 0.0f && v < 180.0f) focal = v;
    }
    Node_Z* pos = root ? MiniGameTools_G::FindInSubtree(root, "CAMERA_POS") : nullptr;
    Node_Z* target = root ? MiniGameTools_G::FindInSubtree(root, "CAMERA_TARGET") : nullptr;
    for (s32 i = 0; i < 2; ++i) {
        auto* spline = static_cast<Spline_Z*>(Splines[i].GetPtr());
        Node_Z* moved = i == 0 ? pos : target;
        if (!spline || !moved) continue;
        Vec3f p;
        // A path without segments has no point to give, so its node stays where it is.
        if (spline->GetNbSegments() == 0) continue;
        spline->GetValueOnTrack(SplineNodes[i], CameraT, p);
        // The point is applied as a world position, so the node's parents do not shift it.
        moved->SetFromWorldTrans(p);
    }
    CookingStation_G::CameraForced(target, pos, kPlatePi * focal / 180.0f);
}
