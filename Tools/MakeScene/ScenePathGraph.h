// ScenePathGraph: the level's path graph in a scene text: named waypoints and the ways between
// them, which the level tool writes as the world's path graph (the smell trail searches its way
// to the goal on it). Header only, host code; SceneText.h hands it the two statements:
//
//   waypoint NAME x y z                           a vertex of the path graph at x y z (engine
//                                                 frame, on the ground where the hero walks)
//   way NAME NAME...                              ways both directions between each pair of
//                                                 consecutive waypoints (declared before): "way A
//                                                 B C" joins A-B and B-C
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace scenetext {

// The bounds of a level's graph: a vertex names its neighbours in a byte, and its ident is 16 bits.
constexpr size_t kMaxWaypoints = 65535;
constexpr size_t kMaxWaypointWays = 255;

struct PathGraph {
    struct Waypoint {
        std::string Name;
        std::array<float, 3> Pos{};
    };
    std::vector<Waypoint> Waypoints;
    std::vector<std::array<uint32_t, 2>> Ways;  // waypoint indices, each pair once

    int Find(const std::string& name) const {
        for (size_t k = 0; k < Waypoints.size(); ++k)
            if (Waypoints[k].Name == name) return int(k);
        return -1;
    }
    size_t WaysOf(uint32_t v) const {
        size_t n = 0;
        for (const auto& w : Ways) n += (w[0] == v || w[1] == v) ? 1 : 0;
        return n;
    }
    bool Joined(uint32_t a, uint32_t b) const {
        for (const auto& w : Ways)
            if ((w[0] == a && w[1] == b) || (w[0] == b && w[1] == a)) return true;
        return false;
    }
};

inline bool IsPathGraphStatement(const std::string& kind) { return kind == "waypoint" || kind == "way"; }

// Reads one "waypoint" or "way" statement (its first word already taken); false with the reason.
// A way joining two waypoints joined before adds nothing.
inline bool ParsePathGraphStatement(const std::string& kind, std::istringstream& w, PathGraph& g, std::string& why) {
    if (kind == "waypoint") {
        PathGraph::Waypoint p;
        std::string extra;
        if (!(w >> p.Name >> p.Pos[0] >> p.Pos[1] >> p.Pos[2]) || (w >> extra) ||
            !std::isfinite(p.Pos[0] + p.Pos[1] + p.Pos[2]))
            return (why = "a 'waypoint' statement needs a name and three numbers"), false;
        if (g.Find(p.Name) >= 0) return (why = "a second waypoint named '" + p.Name + "'"), false;
        if (g.Waypoints.size() >= kMaxWaypoints) return (why = "more than 65535 waypoints"), false;
        g.Waypoints.push_back(p);
        return true;
    }
    std::vector<int> chain;
    for (std::string name; w >> name;) {
        const int at = g.Find(name);
        if (at < 0) return (why = "way: no waypoint '" + name + "' declared before it"), false;
        chain.push_back(at);
    }
    if (chain.size() < 2) return (why = "a 'way' statement needs at least two waypoints"), false;
    for (size_t k = 0; k + 1 < chain.size(); ++k) {
        const uint32_t a = uint32_t(chain[k]), b = uint32_t(chain[k + 1]);
        if (a == b) return (why = "way: waypoint '" + g.Waypoints[a].Name + "' joined to itself"), false;
        if (g.Joined(a, b)) continue;
        if (g.WaysOf(a) >= kMaxWaypointWays || g.WaysOf(b) >= kMaxWaypointWays)
            return (why = "way: a waypoint with more than 255 ways"), false;
        g.Ways.push_back({a, b});
    }
    return true;
}

}  // namespace scenetext
