#include "Engine/Agents/ABC_ScriptManager.h"

void ABC_ScriptManager::Update(f32) {}
