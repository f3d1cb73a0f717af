// MissionManager_G: the kinds' switches and the mission class each kind makes.
#include "Game/Missions/MissionManager_G.h"

#include "Engine/Core/Assert_Z.h"
#include "Game/MiniGames/Mission_ControlPanel.h"
#include "Game/MiniGames/Mission_CookingCake.h"
#include "Game/MiniGames/Mission_CookingFenworth.h"
#include "Game/MiniGames/Mission_CookingPlate.h"
#include "Game/MiniGames/Mission_CookingSoup.h"
#include "Game/MiniGames/Mission_CookingSoupYesNo.h"
#include "Game/MiniGames/Mission_CuttingPotatoes.h"
#include "Game/MiniGames/Mission_FenworthMaking.h"
#include "Game/MiniGames/Mission_Heist.h"
#include "Game/MiniGames/Mission_Multi_Ball.h"
#include "Game/MiniGames/Mission_Multi_Collect.h"
#include "Game/MiniGames/Mission_Multi_Race.h"
#include "Game/MiniGames/Mission_Multi_Rope.h"
#include "Game/MiniGames/Mission_PreFenworthMaking.h"
#include "Game/MiniGames/Mission_PushButton.h"
#include "Game/MiniGames/Mission_Semaphore.h"
#include "Game/MiniGames/Mission_ShootTarget.h"
#include "Game/MiniGames/Mission_Wii_Crepe.h"
#include "Game/MiniGames/Mission_Wii_Fish.h"
#include "Game/MiniGames/Mission_Wii_Wash.h"
#include "Game/MiniGames/Mission_WireConnect.h"
#include "Game/Missions/Mission_Chase.h"
#include "Game/Missions/Mission_Check.h"
#include "Game/Missions/Mission_Collect.h"
#include "Game/Missions/Mission_CollectTrigger.h"
#include "Game/Missions/Mission_Colony.h"
#include "Game/Missions/Mission_Container.h"
#include "Game/Missions/Mission_Dream.h"
#include "Game/Missions/Mission_Glissade.h"
#include "Game/Missions/Mission_Global.h"
#include "Game/Missions/Mission_Goto.h"
#include "Game/Missions/Mission_MiniGame.h"
#include "Game/Missions/Mission_PushLift.h"
#include "Game/Missions/Mission_Raft.h"
#include "Game/Missions/Mission_Switch.h"
#include "Game/Missions/Mission_TimeCount.h"
#include "Game/Missions/Mission_Tutorial.h"

// Ties each mission kind to its settings and to its class. The table filled here, which Init asks
// for before it starts the global missions, is what MissionInfoOf reads afterwards. AllocMission
// works apart from that table: a switch picks the class, and the new mission is handed back
// through a base pointer and then created. A new kind therefore needs its entry in the table and
// its own case in the switch.
void MissionManager_G::InitMissionInfos() { Infos = MakeMissionInfos(); }

// Looks the kind up by using its value as the index into the table. The range test comes first, so
// a value that is no mission kind never reaches the array and gets default settings instead.
// Callers can thus use the result without a test.
const MissionInfo_G& MissionManager_G::MissionInfoOf(MISSION_TYPE type) {
    // Static because a reference to it is returned: it must outlive the call. All unknown kinds
    // share this one object.
    static const MissionInfo_G kDefaults{};
    return IsMissionKind(type) ? Infos.Infos[type] : kDefaults;
}

namespace {
// The engine heap's class new, tagged as the kinds' allocations are.
template <class T> MissionTemplate_G* MakeMission() { return new ("Anonymous New", "MissionEnum_G.h", 0) T; }
}  // namespace

// Makes the mission object of a kind and gives it to the caller through out. A null out makes
// nothing. Otherwise out is cleared first, so after an unknown kind or a failed allocation the
// caller finds null and not an old pointer. The new mission is neither bound to a volume nor
// started here; SetMissionVolume, SetUpMission and StartMission do that.
void MissionManager_G::AllocMission(MISSION_TYPE type, MissionTemplate_G** out) {
    if (!out) return;
    *out = nullptr;
    // The result is held apart from out until the allocation is known to have worked.
    MissionTemplate_G* m = nullptr;
    // Each case must end in a break: falling into the next one would overwrite m and lose the
    // mission just allocated. A kind without a case here ends in the default and yields null, even
    // if the table has settings for it.
    switch (type) {
        case MISSION_TYPE_GLOBAL: m = MakeMission<Mission_Global>(); break;
        case MISSION_TYPE_TUTORIAL: m = MakeMission<Mission_Tutorial>(); break;
        case MISSION_TYPE_MINIGAME: m = MakeMission<Mission_MiniGame>(); break;
        case MISSION_TYPE_CHECK: m = MakeMission<Mission_Check>(); break;
        case MISSION_TYPE_COLONY: m = MakeMission<Mission_Colony>(); break;
        case MISSION_TYPE_COLLECT: m = MakeMission<Mission_Collect>(); break;
        case MISSION_TYPE_COLLECTTRIGGER: m = MakeMission<Mission_CollectTrigger>(); break;
        case MISSION_TYPE_GOTO: m = MakeMission<Mission_Goto>(); break;
        case MISSION_TYPE_CHASE: m = MakeMission<Mission_Chase>(); break;
        case MISSION_TYPE_TIMECOUNT: m = MakeMission<Mission_TimeCount>(); break;
        case MISSION_TYPE_SWITCH: m = MakeMission<Mission_Switch>(); break;
        case MISSION_TYPE_CONTAINER: m = MakeMission<Mission_Container>(); break;
        case MISSION_TYPE_RAFT: m = MakeMission<Mission_Raft>(); break;
        case MISSION_TYPE_DREAM: m = MakeMission<Mission_Dream>(); break;
        case MISSION_TYPE_GLISSADE: m = MakeMission<Mission_Glissade>(); break;
        case MISSION_TYPE_MULTI_RACE: m = MakeMission<Mission_Multi_Race>(); break;
        case MISSION_TYPE_MULTI_COLLECT: m = MakeMission<Mission_Multi_Collect>(); break;
        case MISSION_TYPE_MULTI_BALL: m = MakeMission<Mission_Multi_Ball>(); break;
        case MISSION_TYPE_MULTI_ROPE: m = MakeMission<Mission_Multi_Rope>(); break;
        case MISSION_TYPE_WII_FISH: m = MakeMission<Mission_Wii_Fish>(); break;
        case MISSION_TYPE_WII_WASH: m = MakeMission<Mission_Wii_Wash>(); break;
        case MISSION_TYPE_WII_CREPE: m = MakeMission<Mission_Wii_Crepe>(); break;
        case MISSION_TYPE_HEIST: m = MakeMission<Mission_Heist>(); break;
        case MISSION_TYPE_COOKINGCAKE: m = MakeMission<Mission_CookingCake>(); break;
        case MISSION_TYPE_COOKINGSOUP: m = MakeMission<Mission_CookingSoup>(); break;
        case MISSION_TYPE_COOKINGSOUPYESNO: m = MakeMission<Mission_CookingSoupYesNo>(); break;
        case MISSION_TYPE_PUSHLIFT: m = MakeMission<Mission_PushLift>(); break;
        case MISSION_TYPE_PUSHBUTTON: m = MakeMission<Mission_PushButton>(); break;
        case MISSION_TYPE_SEMAPHORE: m = MakeMission<Mission_Semaphore>(); break;
        case MISSION_TYPE_SHOOTTARGET: m = MakeMission<Mission_ShootTarget>(); break;
        case MISSION_TYPE_CONTROLPANEL: m = MakeMission<Mission_ControlPanel>(); break;
        case MISSION_TYPE_WIRECONNECT: m = MakeMission<Mission_WireConnect>(); break;
        case MISSION_TYPE_CUTTINGPOTATOES: m = MakeMission<Mission_CuttingPotatoes>(); break;
        // This kind and the two after it have similar names but separate classes, so each keeps
        // its own case.
        case MISSION_TYPE_COOKINGFENWORTH: m = MakeMission<Mission_CookingFenworth>(); break;
        case MISSION_TYPE_FENWORTHMAKING: m = MakeMission<Mission_FenworthMaking>(); break;
        case MISSION_TYPE_PREFENWORTHMAKING: m = MakeMission<Mission_PreFenworthMaking>(); break;
        case MISSION_TYPE_COOKINGPLATE: m = MakeMission<Mission_CookingPlate>(); break;
        default: return;  // no kind: nothing is made
    }
    // Unknown kinds have already returned, so a null here means that the allocation for a valid
    // kind failed. The report carries the kind's value, and out stays null.
    if (!m) {
        ExceptionFonc_Z("mission", __FILE__, __LINE__, "AllocMission: not enough memory for the mission", static_cast<u32>(type));
        return;
    }
    *out = m;
    // Create runs last, on a fully constructed object that the caller's pointer already refers to.
    m->Create();
}
