// FXVolumeAgent_G: its settings, read from the node's lines at registration.
#include "Game/Missions/FXVolumeAgent_G.h"

#include <cstdio>
#include <cstdlib>

#include "Engine/Scene/Node_Z.h"
#include "Game/Services/NodeSettings_G.h"

// Settings start empty at Init, and registration then overwrites only those the node's lines give.
void FXVolumeAgent_G::Init() {
    VolumeAgent_Z::Init();
    MinSpeed = 0.0f;
    EffectName = Name_Z();
    Effect[0] = '\0';
}

void FXVolumeAgent_G::RegisterWithGame(Game_ZHdl& game) {
    Agent_Z::RegisterWithGame(game);
    Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr());
    char word[64] = {};
    // Km/h become m/s: 36 gives 10. Text that is no number gives 0.
    if (EXT_Getparameter(node, "MINSPEED", word, -1, nullptr, nullptr)) MinSpeed = static_cast<f32>(std::atof(word)) / 3.6f;
    word[0] = '\0';
    if (EXT_Getparameter(node, "FX", word, -1, nullptr, nullptr) && word[0]) {
        // A name over 31 characters is cut before EffectName is built, so both fields hold the
        // same text.
        std::snprintf(Effect, sizeof Effect, "%.*s", static_cast<int>(sizeof Effect - 1), word);
        EffectName = Name_Z(Effect);
    }
}
