// The playable character classes: the table of rows and the two registrations of their own.
#include "Game/Characters/PlayableCharacters_G.h"

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Game/Creatures/CreaturesBoneManip.h"

// Parent is used only as text, so the compiler does not check it against the class's real base;
// keep it equal to the one in PLAYABLE_CLASS_BEGIN.
#define PLAYABLE_ROW(Class, Parent) {#Class, #Parent, &Class::InitClass, &Class::CategoryTable, &Class::NewObject}

// A new class goes after its parent's row, with PLAYABLE_CLASS_COUNT raised: a row too many does
// not compile, while one too few leaves a last row of null pointers.
const PlayableClassRow_G PLAYABLE_CLASSES[PLAYABLE_CLASS_COUNT] = {
    PLAYABLE_ROW(P_KAVO, Player_G),     PLAYABLE_ROW(P_LYSA_M, P_KAVO),    PLAYABLE_ROW(P_OTTAK, P_KAVO),
    PLAYABLE_ROW(P_AIOTTA, P_OTTAK),    PLAYABLE_ROW(P_AIMOSK, P_AIOTTA),  PLAYABLE_ROW(P_AILYSA, P_AIOTTA),
    PLAYABLE_ROW(P_FENWOR, Player_G),   PLAYABLE_ROW(P_L_CAKE, P_FENWOR),  PLAYABLE_ROW(P_SOUP01, P_FENWOR),
    PLAYABLE_ROW(P_L_KAVO, P_FENWOR),   PLAYABLE_ROW(P_PLAT01, P_FENWOR),  PLAYABLE_ROW(P_L_WASH, P_FENWOR),
    PLAYABLE_ROW(P_L_WASH2, P_L_WASH),  PLAYABLE_ROW(P_L_CREP, P_FENWOR),  PLAYABLE_ROW(P_L_POTA, P_FENWOR),
    PLAYABLE_ROW(P_R_COL, P_FENWOR),    PLAYABLE_ROW(P_R_BUT, Player_G),   PLAYABLE_ROW(P_R_BKD, Player_G),
    PLAYABLE_ROW(P_R_SOUP, Player_G),   PLAYABLE_ROW(P_KAVO_C, Player_G),  PLAYABLE_ROW(P_KAVO_R, Player_G),
    PLAYABLE_ROW(P_KAVO_S, Player_G),   PLAYABLE_ROW(P_KAVO_T, Player_G),  PLAYABLE_ROW(P_R_SWMK, Player_G),
    PLAYABLE_ROW(P_R_SWKN, Player_G),   PLAYABLE_ROW(P_FISH, Player_G),    PLAYABLE_ROW(P_R_WCCT, Player_G),
};

void P_KAVO::RegisterWithGame(Game_ZHdl& game) {
    Player_G::RegisterWithGame(game);
    CreaturesBoneManip* bones = dynamic_cast<CreaturesBoneManip*>(BoneManip.GetPtr());
    if (!bones) return;
    static constinit Name_Z kTail(PLAYER_BONE_TAIL);
    bones->AddBone(PLAYER_BONE_PELVIS);
    bones->AddBone(PLAYER_BONE_NECK);
    // The pelvis and neck have fixed numbers, while the tail is looked up by name; without an
    // animation manager -1 is passed.
    bones->AddBone(gGlobals.AnimationMgr ? gGlobals.AnimationMgr->GetNodeByName(kTail) : -1);
}

// P_AIMOSK and P_AILYSA inherit this and race too. The call names P_KAVO, so an override added to
// P_OTTAK would be skipped.
void P_AIOTTA::RegisterWithGame(Game_ZHdl& game) {
    P_KAVO::RegisterWithGame(game);
    if (CreaturesMove_G* m = GetCreatureMove()) {
        PCom_Z race;
        race.Type = PLAYER_COM_RACERAFT;
        m->PCom_AddCommand(true, race);
    }
}
