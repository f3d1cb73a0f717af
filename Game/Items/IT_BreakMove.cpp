// IT_BreakMove: the pulsing colour of a whole breakable (see IT_Break.h).
#include "Game/Items/IT_Break.h"

#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"

void IT_BreakMove::Init() {
    Manipulator_Z::Init();
    Phase = 6.28f * Random();
    Speed = 4.0f + 2.0f * Random();
    Enabled = true;
}

// Sines of -1, 0 and 1 give 0.5, 0.75 and 1.0.
f32 IT_BreakMove::Brightness(f32 t) const { return 0.5f + 0.25f * (1.0f + O_Sin(Speed * t + Phase)); }

void IT_BreakMove::Update(f32) {
    if (Enabled) SetColor(Brightness(GetTime()));
}

void IT_BreakMove::SetColor(f32 v) {
    Node_Z* node = Agent ? static_cast<Node_Z*>(Agent->Node) : nullptr;
    ObjectDatas_Z* data = node ? node->GetObjectDatas() : nullptr;
    // The 1.0 alpha is not applied, so the 0.3 that ActiveThisBreak gives an inactive breakable
    // survives the pulse.
    if (data) data->SetDfltColorNoAlpha(Color(v, v, v, 1.0f));
}
