// Reads the program's --trace file (one line a frame for the main player's creature, a line for
// each mission event, the procedural ground's line of a frame, the objects lit from their light
// volume) and answers
// the questions the scripted runs ask of it: where the creature is on a frame, which states it
// went through, the first frame of a state, its speed over a stretch of frames.
#pragma once

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Core/Name_Z.h"

namespace traceread {

struct Line {
    unsigned Frame = 0;
    bool HasCreature = false;  // false: "FRAME none"
    double X = 0, Y = 0, Z = 0;
    std::string State;
    int Anim = 0;
    double Time = -1;
    double Step = 0;  // the game time the frame moved on
};

// A mission event's line: "FRAME MISSION EVENT KIND NUMBER".
struct MissionEvent {
    unsigned Frame = 0;
    std::string Event, Kind;
    int Number = 0;
};

// A trigger volume's reaction: "FRAME VOLUME EVENT NODE" (CHECKPOINT, SAVE, WON; the node by its
// name's text, or "#XXXXXXXX", its name's identifier).
struct VolumeEvent {
    unsigned Frame = 0;
    std::string Event, Node;
};

// The procedural ground's line of a frame: "FRAME GROUND PLACED FARTHEST" (how many decorations
// stand, the farthest one's distance from the camera).
struct GroundLine {
    unsigned Frame = 0;
    int Placed = 0;
    double Farthest = 0;
};

// A marked object lit from its light volume at the game's activation: "FRAME VOLUMELIGHT X Y Z".
struct VolumeLight {
    unsigned Frame = 0;
    double X = 0, Y = 0, Z = 0;
};

// An agent given its game: "FRAME AGENT CLASS NODE" (the node "-" when it has none).
struct AgentLine {
    unsigned Frame = 0;
    std::string Class, Node;
};

// What an activated game read of a kind of level object: "FRAME PLACED WHAT COUNT".
struct PlacedLine {
    unsigned Frame = 0;
    std::string What;
    int Count = 0;
};

// The main player's health after a hit took some: "FRAME HEALTH HEALTH MAX".
struct HealthLine {
    unsigned Frame = 0;
    int Health = 0, Max = 0;
};

// An enemy a spawn point lent out: "FRAME ENEMY POINT X Y Z STATE ANIM COMMAND DRAWN|UNSEEN" (the
// point's index in its generator, the AI command the enemy runs: -1 none; whether the last frame
// drawn showed it).
struct EnemyLine {
    unsigned Frame = 0;
    int Point = 0;
    double X = 0, Y = 0, Z = 0;
    std::string State;
    int Anim = 0, Command = -1;
    bool Drawn = false;
};

// A group trigger zone that made creatures: "FRAME GROUP ZONE SHOWN|HIDDEN ACTIVE|FROZEN MEMBERS X Y
// Z" (the zone's index among the live zones, where its first creature is).
struct GroupLine {
    unsigned Frame = 0;
    int Zone = 0;
    bool Hidden = false, Frozen = false;
    int Members = 0;
    double X = 0, Y = 0, Z = 0;
    int Drawn = 0;  // how many of its creatures the world draw marked drawn
};

// An item's line: "FRAME ITEM EVENT NODE X Y Z VALUE" (COLLECTED, REFUSED, MAGNET, BROKEN, SWITCH
// with the new position, SHOWN with the animation showing it, FIRED; a carried item's TAKEN, LETGO, LIT, BLACK, WHITE, LANDED, EXPLODED,
// VANISHED, RETURNED (also a walking ball back at its start) and BLAST for a creature its explosion
// reached; BURST, a walking ball bursting; PERCH, the animation a jump
// point's object starts; LIFT, the push-lift station's lift started on (VALUE the stages taken, 0 put down); GROUPSYNC (the start time in ms) and GROUPSUSPEND, a platform group put in
// step with the platform clock and stopped by the clipping; the node by its name's text or
// "#XXXXXXXX", its name's id, when the run knows no text for it: the tests format it from the name;
// X Y Z where the node is; VALUE -1 when none).
struct ItemEvent {
    unsigned Frame = 0;
    std::string Event, Node;
    double X = 0, Y = 0, Z = 0;
    int Value = -1;
};

struct Trace {
    std::vector<Line> Lines;
    std::vector<ItemEvent> Items;
    std::vector<HealthLine> Healths;
    std::vector<EnemyLine> Enemies;
    std::vector<GroupLine> Groups;
    std::vector<MissionEvent> Missions;
    std::vector<VolumeEvent> Volumes;
    std::vector<GroundLine> Grounds;
    std::vector<VolumeLight> VolumeLights;
    std::vector<AgentLine> Agents;
    std::vector<PlacedLine> Placed;
    std::string Error;  // the first line that did not read, empty when all did
    bool Ok() const { return Error.empty() && !Lines.empty(); }

    // The line of a frame, null when the trace has none.
    const Line* At(unsigned frame) const {
        for (const Line& l : Lines)
            if (l.Frame == frame) return &l;
        return nullptr;
    }
    // The line of a point's enemy on a frame, null when it has none then.
    const EnemyLine* EnemyAt(int point, unsigned frame) const {
        for (const EnemyLine& e : Enemies)
            if (e.Point == point && e.Frame == frame) return &e;
        return nullptr;
    }
    // The states a point's enemy went through between two frames (a repeat kept once), space-separated.
    std::string EnemyStatesBetween(int point, unsigned from, unsigned to) const {
        std::string out, last;
        for (const EnemyLine& e : Enemies) {
            if (e.Point != point || e.Frame < from || e.Frame > to || e.State == last) continue;
            last = e.State;
            out += (out.empty() ? "" : " ") + e.State;
        }
        return out;
    }
    // The first frame at or after from on which a point's enemy is in one of the states; -1 when none.
    long EnemyFirstIn(int point, const std::string& states, unsigned from = 0) const {
        const std::string list = " " + states + " ";
        for (const EnemyLine& e : Enemies)
            if (e.Point == point && e.Frame >= from && list.find(" " + e.State + " ") != std::string::npos) return long(e.Frame);
        return -1;
    }
    // The first frame at or after from on which a zone's creatures are hidden (or shown) and frozen
    // (or active); -1 when none.
    long GroupFirst(int zone, bool hidden, bool frozen, unsigned from = 0) const {
        for (const GroupLine& g : Groups)
            if (g.Zone == zone && g.Frame >= from && g.Hidden == hidden && g.Frozen == frozen) return long(g.Frame);
        return -1;
    }
    // The first frame at or after from in one of the states (a space-separated list); -1 when none.
    long FirstIn(const std::string& states, unsigned from = 0) const {
        const std::string list = " " + states + " ";
        for (const Line& l : Lines)
            if (l.Frame >= from && l.HasCreature && list.find(" " + l.State + " ") != std::string::npos)
                return long(l.Frame);
        return -1;
    }
    // The states in the order they came between two frames (a repeat kept once), space-separated.
    std::string StatesBetween(unsigned from, unsigned to) const {
        std::string out, last;
        for (const Line& l : Lines) {
            if (l.Frame < from || l.Frame > to || !l.HasCreature || l.State == last) continue;
            last = l.State;
            out += (out.empty() ? "" : " ") + l.State;
        }
        return out;
    }
    // True when the run passes through these states in this order between two frames (others may come
    // between them).
    bool PassesThrough(const std::vector<std::string>& states, unsigned from, unsigned to) const {
        size_t next = 0;
        for (const Line& l : Lines) {
            if (next == states.size()) break;
            if (l.Frame >= from && l.Frame <= to && l.HasCreature && l.State == states[next]) ++next;
        }
        return next == states.size();
    }
    // The horizontal speed (metres a second of game time: the steps of the frames after from, up
    // to to) between two frames; -1 when either has no creature or no time passed.
    double GroundSpeed(unsigned from, unsigned to) const {
        const Line *a = At(from), *b = At(to);
        if (!a || !b || !a->HasCreature || !b->HasCreature || to <= from) return -1;
        double time = 0;
        for (const Line& l : Lines)
            if (l.Frame > from && l.Frame <= to) time += l.Step;
        return time > 0 ? std::hypot(b->X - a->X, b->Z - a->Z) / time : -1;
    }
};

inline Trace ReadText(const std::string& text) {
    Trace t;
    std::istringstream in(text);
    std::string row;
    unsigned number = 0;
    while (std::getline(in, row)) {
        ++number;
        Line l;
        char state[64] = {};
        unsigned frame = 0;
        char rest[16] = {};
        char event[16] = {}, kind[32] = {};
        int missionNumber = 0;
        if (std::sscanf(row.c_str(), "%u MISSION %15s %31s %d", &frame, event, kind, &missionNumber) == 4) {
            t.Missions.push_back({frame, event, kind, missionNumber});
            continue;
        }
        ItemEvent it;
        char itemNode[64] = {};
        if (std::sscanf(row.c_str(), "%u ITEM %15s %63s %lf %lf %lf %d", &it.Frame, event, itemNode, &it.X, &it.Y, &it.Z, &it.Value) ==
            7) {
            it.Event = event;
            it.Node = itemNode;
            t.Items.push_back(it);
            continue;
        }
        EnemyLine e;
        char drawn[16] = {};
        if (std::sscanf(row.c_str(), "%u ENEMY %d %lf %lf %lf %63s %d %d %15s", &e.Frame, &e.Point, &e.X, &e.Y, &e.Z, state, &e.Anim,
                        &e.Command, drawn) == 9 &&
            (std::string(drawn) == "DRAWN" || std::string(drawn) == "UNSEEN")) {
            e.State = state;
            e.Drawn = std::string(drawn) == "DRAWN";
            t.Enemies.push_back(e);
            continue;
        }
        GroupLine gl;
        char shown[16] = {}, active[16] = {};
        if (std::sscanf(row.c_str(), "%u GROUP %d %15s %15s %d %lf %lf %lf %d", &gl.Frame, &gl.Zone, shown, active, &gl.Members, &gl.X,
                        &gl.Y, &gl.Z, &gl.Drawn) == 9 &&
            (std::string(shown) == "SHOWN" || std::string(shown) == "HIDDEN") &&
            (std::string(active) == "ACTIVE" || std::string(active) == "FROZEN")) {
            gl.Hidden = std::string(shown) == "HIDDEN";
            gl.Frozen = std::string(active) == "FROZEN";
            t.Groups.push_back(gl);
            continue;
        }
        char agentClass[64] = {}, agentNode[64] = {};
        if (std::sscanf(row.c_str(), "%u AGENT %63s %63s", &frame, agentClass, agentNode) == 3) {
            t.Agents.push_back({frame, agentClass, agentNode});
            continue;
        }
        int placedCount = 0;
        if (std::sscanf(row.c_str(), "%u PLACED %63s %d", &frame, agentClass, &placedCount) == 3) {
            t.Placed.push_back({frame, agentClass, placedCount});
            continue;
        }
        HealthLine hl;
        if (std::sscanf(row.c_str(), "%u HEALTH %d %d", &hl.Frame, &hl.Health, &hl.Max) == 3) {
            t.Healths.push_back(hl);
            continue;
        }
        GroundLine g;
        if (std::sscanf(row.c_str(), "%u GROUND %d %lf", &g.Frame, &g.Placed, &g.Farthest) == 3) {
            t.Grounds.push_back(g);
            continue;
        }
        VolumeLight v;
        if (std::sscanf(row.c_str(), "%u VOLUMELIGHT %lf %lf %lf", &v.Frame, &v.X, &v.Y, &v.Z) == 4) {
            t.VolumeLights.push_back(v);
            continue;
        }
        // After VOLUMELIGHT, whose word begins with VOLUME.
        if (std::sscanf(row.c_str(), "%u VOLUME %15s %31s", &frame, event, kind) == 3) {
            t.Volumes.push_back({frame, event, kind});
            continue;
        }
        if (std::sscanf(row.c_str(), "%u %15s", &frame, rest) == 2 && std::string(rest) == "none" &&
            row == std::to_string(frame) + " none") {
            l.Frame = frame;
        } else if (std::sscanf(row.c_str(), "%u %lf %lf %lf %63s %d %lf %lf", &l.Frame, &l.X, &l.Y, &l.Z, state, &l.Anim,
                               &l.Time, &l.Step) == 8) {
            l.HasCreature = true;
            l.State = state;
        } else {
            if (t.Error.empty()) t.Error = "line " + std::to_string(number) + ": \"" + row + "\"";
            continue;
        }
        t.Lines.push_back(l);
    }
    return t;
}

inline Trace ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        Trace t;
        t.Error = "cannot read " + path;
        return t;
    }
    std::stringstream s;
    s << f.rdbuf();
    return ReadText(s.str());
}

// A node's name as the trace writes it when the run keeps no text for it: "#" and its name's id.
inline std::string NodeId(const char* name) {
    char out[16];
    std::snprintf(out, sizeof out, "#%08X", static_cast<unsigned>(Name_Z(name).ID));
    return out;
}

}  // namespace traceread
