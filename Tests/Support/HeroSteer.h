// The stick that walks the main hero towards a floor point as the camera shows it, for in-process
// runs that steer him frame by frame: the screen's direction from his feet to a place half a metre
// on the way (in front of the camera even when the point lies behind it). Header only.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Interface/InGamePlayer_G.h"

namespace herosteer {

// One input line: "stick=X,Y" towards (x, z), or "." when there is no hero, he stands on the point
// or the camera shows no direction.
inline std::string Towards(f32 x, f32 z) {
    Player_G* hero = Player_G::GetIndAgent(0);
    auto* hud = hero ? dynamic_cast<InGamePlayer_G*>(hero->GetHud()) : nullptr;
    CreaturesMove_G* move = hero ? hero->GetCreatureMove() : nullptr;
    if (!hud || !move) return ".\n";
    const Vec3f at = move->GetPos(0);
    const f32 dx = x - at.x, dz = z - at.z, d = std::sqrt(dx * dx + dz * dz);
    if (d < 1e-3f) return ".\n";
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!hud->HudProjectMain(at, x0, y0) || !hud->HudProjectMain(Vec3f(at.x + 0.5f * dx / d, at.y, at.z + 0.5f * dz / d), x1, y1)) return ".\n";
    const f32 sx = x1 - x0, sy = y0 - y1;  // the screen's y runs down, the stick's up
    const f32 n = std::sqrt(sx * sx + sy * sy);
    if (n < 1e-6f) return ".\n";
    char line[64];
    std::snprintf(line, sizeof line, "stick=%.3f,%.3f\n", double(sx / n), double(sy / n));
    return line;
}

}  // namespace herosteer
