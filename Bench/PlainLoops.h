// The plain loops the level objects' benchmarks measure the game's code against, shared so that a
// benchmark of a whole crowded level runs exactly the loops its parts are measured by:
//   - PlainCollectables: the collectables' frame on plain arrays (the squared distance to the
//     camera, and for the near ones the turn, the pulse and the placement);
//   - PlainConditions: the condition objects' rule lines, pre-resolved, setting the same visibility;
//   - PlainRopeStep: every rope's hidden test (the least a frame does for a rope at rest) and the
//     one excited rope's spring step, blending its inner vertices.
// Header only.
#pragma once

#include <memory>
#include <vector>

#include "Engine/Core/Trigo_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/ObjRopes_G.h"
#include "Game/Items/IT_Condition.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MissionDef_G.h"

namespace plainloops {

// The collectables near the camera (within 3 m) turn and pulse; sink keeps the work observable.
inline void PlainCollectables(const Vec3f& cam, const std::vector<Vec3f>& pos, std::vector<f32>& time, std::vector<f32>& scale,
                              f32 dt, f32& sink) {
    for (size_t i = 0; i < pos.size(); ++i) {
        const Vec3f e = cam - pos[i];
        if (e * e > 9.0f) continue;
        const Quat q(2.0f * time[i], Vec3f(0.0f, 1.0f, 0.0f));
        scale[i] = 1.0f + 0.1f * O_Sin(5.0f * time[i]);
        Mat4x4 m;
        m.SetTRS(pos[i], q, Vec3f(scale[i], scale[i], scale[i]));
        sink += m.m[0][0];
        time[i] += dt;
    }
}

// A condition object's rule line, its mission resolved.
struct ConditionLine {
    s32 Condition, Action;
    MissionDef_G* Mission;
};

// Each object's lines (linesPerObject of them, in order) decide whether its node shows.
inline void PlainConditions(const std::vector<Node_ZHdl>& nodes, const std::vector<ConditionLine>& lines, s32 linesPerObject,
                            const LevelAdvancement_G* adv) {
    size_t at = 0;
    for (size_t o = 0; o < nodes.size(); ++o) {
        bool shown = false;
        for (s32 l = 0; l < linesPerObject && at < lines.size(); ++l, ++at) {
            const ConditionLine& p = lines[at];
            bool met = false;
            switch (p.Condition) {
                case COND_M_WON: met = p.Mission && p.Mission->IsWon(false); break;
                case COND_M_OPEN: met = p.Mission && p.Mission->IsOpened(false); break;
                case COND_M_CLOSED: met = p.Mission && !p.Mission->IsOpened(false); break;
                case COND_L_OPEN: met = adv && adv->LevelUnlocked; break;
                default: break;
            }
            if (met) shown = p.Action == COND_ACT_UNHIDE;
        }
        if (Node_Z* n = nodes[o]) {
            if (shown)
                n->UnHide(false);
            else
                n->Hide(false);
        }
    }
}

// Every rope's hidden test, then the excited rope's first segment steps its spring and blends its
// inner vertices between rest and sag.
inline void PlainRopeStep(const std::vector<std::unique_ptr<ObjRopes_G>>& ropes, ObjRopes_G& excited, s32 vertices, f32 dt) {
    for (const auto& rope : ropes) {
        const Node_Z* node = rope->GetNode();
        rope->Hidden = node && (node->GetFlag() & NODE_HIDDEN) ? 1 : 0;
    }
    ObjRopesSegment_G& s = excited.Segments[0];
    s.Active = 0;
    s.Acceleration = excited.Stiffness * (s.Target - s.Value) - excited.Friction * s.Velocity;
    s.Velocity += s.Acceleration * dt;
    s.Value += s.Velocity * dt;
    for (s32 k = 1; k + 1 < vertices; ++k) {
        ObjRopesVertex_G& v = excited.Vertices[k];
        v.Pos = v.RestPos + (v.SagPos - v.RestPos) * s.Value;
    }
}

}  // namespace plainloops
