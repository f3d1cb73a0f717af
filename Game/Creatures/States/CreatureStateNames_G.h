// The 48 shared name identifiers of the creature sources: dialog-group events, object, mesh and
// volume names that the states, the players, the items and the missions look up. Each is computed
// once, at compile time, with seed 0 (Name_Z's constant constructor), so every file that includes
// this header reads the same values and no start-up code runs for them.
#pragma once

#include "Engine/Core/Name_Z.h"

// clang-format off
inline constinit const Name_Z fontName{"BIG_FONT"};
inline constinit const Name_Z NOSE2Name{"NOSE2"};
inline constinit const Name_Z YeuxName{"YEUX"};
inline constinit const Name_Z NuqueName{"NUQUE"};
inline constinit const Name_Z ACTIONName{"ACTION"};
inline constinit const Name_Z MAGNETName{"MAGNET"};
inline constinit const Name_Z REPULSEName{"REPULSE"};
inline constinit const Name_Z DURLName{"DURL"};
inline constinit const Name_Z INTERName{"INTER"};
inline constinit const Name_Z ENEMYName{"ENEMY"};
inline constinit const Name_Z CAMERAName{"CAMERA"};
inline constinit const Name_Z EndMissionVolumeName{"EndMissionVolumeAgent_G"};
inline constinit const Name_Z IT_ACCROCHE{"ACCROCHE"};
inline constinit const Name_Z IT_WII_Fish_Good01{"IT_FISH_GOOD01"};
inline constinit const Name_Z IT_WII_Fish_Bad01{"IT_FISH_BAD01"};
inline constinit const Name_Z IT_WII_Fish_Bad02{"IT_FISH_BAD02"};
inline constinit const Name_Z LIFEName{"IT_LIFE"};
inline constinit const Name_Z LIFEPIPEName{"IT_LIFE_PIPE"};
inline constinit const Name_Z LIFEFULLName{"IT_LIFEFULL"};
inline constinit const Name_Z BALLFREINEName{"BALL_FREINE"};
inline constinit const Name_Z BALLGLISSEName{"BALL_GLISSE"};
inline constinit const Name_Z BALLBOOSTEName{"BALL_BOOST"};
inline constinit const Name_Z CollectName{"IT_COLLECT_G"};
inline constinit const Name_Z SpeedRaftName{"IT_SPEEDRAFT"};
inline constinit const Name_Z MagnetRaftName{"IT_MAGNETRAFT"};
inline constinit const Name_Z InvertRaftName{"IT_INVERTRAFT"};
inline constinit const Name_Z COLLECT_STARName{"COLLECT_STAR"};
inline constinit const Name_Z COLLECT_COLONYName{"COLLECT_COLONY"};
inline constinit const Name_Z COLLECT_CHEESEName{"COLLECT_CHEESE"};
inline constinit const Name_Z KILL_NMYName{"KILL_NMY"};
inline constinit const Name_Z HIT_NMYName{"HIT_NMY"};
inline constinit const Name_Z AFTER_REWARDName{"AFTER_REWARD"};
inline constinit const Name_Z AFTER_STARTName{"AFTER_START"};
inline constinit const Name_Z XPLO_CHILIName{"XPLO_CHILI"};
inline constinit const Name_Z RATAPULT_USEName{"RATAPULT_USE"};
inline constinit const Name_Z CATCH_OBJName{"CATCH_OBJ"};
inline constinit const Name_Z XPLO_STARBOXName{"XPLO_STARBOX"};
inline constinit const Name_Z CONTEXT_MOVEName{"CONTEXT_MOVE"};
inline constinit const Name_Z AFTER_HUMANName{"AFTER_HUMAN"};
inline constinit const Name_Z AFTER_DOGName{"AFTER_DOG"};
inline constinit const Name_Z DREAM_STARTName{"DREAM_START"};
inline constinit const Name_Z SUB_ENDName{"SUB_END"};
inline constinit const Name_Z NOTICEDName{"NOTICED"};
inline constinit const Name_Z AFTER_IMPACTName{"AFTER_IMPACT"};
inline constinit const Name_Z NO_EVENTName{"NO_EVENT"};
inline constinit const Name_Z AFTER_TEXTBOXName{"AFTER_TEXTBOX"};
inline constinit const Name_Z WATER_IMPACTName{"WATER_IMPACT"};
inline constinit const Name_Z NRJ_LOWName{"NRJ_LOW"};
// clang-format on

// The 48 in the order above, for code that walks them (the tests check each against its text).
inline constexpr const Name_Z* kCreatureSharedNames[] = {
    &fontName, &NOSE2Name, &YeuxName, &NuqueName, &ACTIONName, &MAGNETName, &REPULSEName, &DURLName,
    &INTERName, &ENEMYName, &CAMERAName, &EndMissionVolumeName, &IT_ACCROCHE, &IT_WII_Fish_Good01,
    &IT_WII_Fish_Bad01, &IT_WII_Fish_Bad02, &LIFEName, &LIFEPIPEName, &LIFEFULLName, &BALLFREINEName,
    &BALLGLISSEName, &BALLBOOSTEName, &CollectName, &SpeedRaftName, &MagnetRaftName, &InvertRaftName,
    &COLLECT_STARName, &COLLECT_COLONYName, &COLLECT_CHEESEName, &KILL_NMYName, &HIT_NMYName,
    &AFTER_REWARDName, &AFTER_STARTName, &XPLO_CHILIName, &RATAPULT_USEName, &CATCH_OBJName,
    &XPLO_STARBOXName, &CONTEXT_MOVEName, &AFTER_HUMANName, &AFTER_DOGName, &DREAM_STARTName,
    &SUB_ENDName, &NOTICEDName, &AFTER_IMPACTName, &NO_EVENTName, &AFTER_TEXTBOXName,
    &WATER_IMPACTName, &NRJ_LOWName,
};
static_assert(sizeof(kCreatureSharedNames) / sizeof(kCreatureSharedNames[0]) == 48);
