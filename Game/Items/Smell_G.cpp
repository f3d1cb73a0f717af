// Smell_G: the trail's life cycle (Begin, End, DisableNow, Reset), its smell nodes, the path search
// on the world's graph and the point ahead on it.
#include "Game/Items/Smell_G.h"

#include <strings.h>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/AStar_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/Graph_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Services/NodeSettings_G.h"

// Gathers the nodes marked as smells, switches the tint effect on and off, and turns a route over
// the world's graph into a spline to follow. ParseHierarchy fills or thins SmellNodes from the
// node tree. Begin raises Active and clears PathComputed, the mark that a route is still to be
// found. ComputePathInWorld then weights the graph, searches it and rebuilds Spline, which
// GetTargetPathPoint reads, so a point ahead exists only after a path was built.
Smell_G::~Smell_G() { SmellNodes.Flush(); }

void Smell_G::Init() {
    ManipulatorSceneDraw_Z::Init();
    Time = Fade = Intensity = 0.0f;
    Active = PathComputed = false;
}

// Rdr wins over the main renderer. The result can still be null, which is why each caller tests
// it.
Renderer_Z* Smell_G::TintRenderer() const { return Rdr ? Rdr : gData.MainRdr; }

void Smell_G::Reset() {
    Time = Fade = Intensity = 0.0f;
    Active = PathComputed = false;
    if (Renderer_Z* rdr = TintRenderer()) rdr->DisableEffectFlag(SMELL_EFFECT_FLAG);
}

// Time and Fade keep their values here, so a new start during a fade goes on from the present
// level instead of jumping to zero.
void Smell_G::Begin() {
    if (Renderer_Z* rdr = TintRenderer()) rdr->EnableEffectFlag(SMELL_EFFECT_FLAG);
    Active = true;
    PathComputed = false;
}

void Smell_G::DisableNow() {
    if (Renderer_Z* rdr = TintRenderer()) {
        rdr->SetLightFactor(1.0f, 1.0f, 1.0f);
        rdr->DisableEffectFlag(SMELL_EFFECT_FLAG);
    }
    Fade = 0.0f;
}

// The nodes are appended to what SmellNodes already holds; ForgetSmellNodes is what empties it.
void Smell_G::SharedDataInit(const Game_ZHdl& game) {
    const Game_Z* g = game;
    World_Z* world = g ? static_cast<World_Z*>(g->World) : nullptr;
    if (world) ParseHierarchy(world->Root, false);
}

// Walks the tree with its own stack instead of recursion, so depth costs stack entries, not call
// frames. The root's own commands are not read, only those of its descendants.
void Smell_G::ParseHierarchy(const Node_ZHdl& rootHdl, bool remove) {
    const Node_Z* root = rootHdl;
    if (!root || !root->GetHeadSon()) return;
    DynPtrArray_Z<Node_Z*, 32, 4> stack;  // the pending child chains; grows as deep trees need
    if (stack.Add(root->GetHeadSon()) == ~0u) return;
    while (stack.GetSize() > 0) {
        Node_Z* chain = stack[stack.GetSize() - 1];
        // The chain is popped before it is walked, because the sons found on the way are pushed
        // onto the same stack.
        stack.SetSize(stack.GetSize() - 1, true);
        for (Node_Z* node = chain; node; node = node->GetNext()) {
            if (Node_Z* son = node->GetHeadSon())
                if (stack.Add(son) == ~0u) {
                    // Nodes collected before this point stay in SmellNodes; the rest of the tree
                    // is not visited.
                    ExceptionFonc_Z("stack", __FILE__, __LINE__, "Smell_G: no room for the walk, it stops");
                    return;
                }
            UserDefine_Z* define = node->GetUserDefine();
            if (!define) continue;
            const Node_ZHdl handle(node->GetHandle());
            u32 length = 0;
            for (char* line = define->GetFirstCommand(length); line; line = define->GetNextCommand(length)) {
                char word[EXT_WORD_SIZE];
                EXT_InterpLine(line, length, word, nullptr, nullptr, nullptr, nullptr);
                if (strcasecmp(word, "SMELL") != 0) continue;
                if (!remove) {
                    SmellNodes.Add(handle);
                    continue;
                }
                // One entry goes per SMELL line, just as one was added per line, so adding and
                // removing the same tree balance. The loop stops at the first match, since Remove
                // changes the array it runs over.
                for (s32 i = 0; i < SmellNodes.GetSize(); ++i)
                    if (SmellNodes[i] == handle) {
                        SmellNodes.Remove(i);
                        break;
                    }
            }
        }
    }
}

// Vertices without a Weights array are skipped, so AllocUserWeights has to run first. Each array
// holds two runs of NbNeighbors values: with 3 neighbours, arc 1 fills entries 1 and 4.
void Smell_G::UpdateWeights(GraphLevel_Z* level) {
    if (!level) return;
    for (u32 i = 0; i < level->NbVertices; ++i) {
        GraphVertex_Z& v = level->Vertices[i];
        if (!v.Weights) continue;
        for (u32 j = 0; j < v.NbNeighbors; ++j) {
            const GraphArc_Z* arc = v.Arcs ? v.Arcs[j] : nullptr;
            if (!arc) continue;
            // An arc may name this vertex at either end, so the neighbour is whichever end is not
            // v.
            const GraphVertex_Z* other = arc->Vertex1 == &v ? arc->Vertex2 : arc->Vertex1;
            if (!other) continue;
            const f32 d = (other->Pos - v.Pos).GetNorm();
            v.Weights[j] = d;
            v.Weights[j + v.NbNeighbors] = d;
        }
    }
}

// Every early return leaves the previous Spline as it was.
void Smell_G::ComputePathInWorld(World_Z* world, const Vec3f& from, const Vec3f& to) {
    if (!world || world->Graphs.GetSize() < 1) return;
    Graph_Z* graph = world->Graphs[0];
    GraphLevel_Z* level = graph ? graph->GetIndLevel(0) : nullptr;
    if (!level) return;
    level->AllocUserWeights(1);
    UpdateWeights(level);
    GraphVertex_Z* a = level->GetNearestNode(from);
    GraphVertex_Z* b = level->GetNearestNode(to);
    if (!a || !b) return;
    // The search lives for this computation only (its pool is taken from the engine heap).
    AStar_Z search(SearchPool);
    search.Init(a, b, nullptr, nullptr);
    search.GetPathFromNode(level, a, b, 0.0f, false);
    // The result chain is counted first to size the array: n vertices plus the two given ends. No
    // route gives n = 0 and a straight line between from and to.
    s32 n = 0;
    for (const SearchNode_Z* s = search.GetResult(); s; s = s->GetParent()) ++n;
    Spline_Z::PointArray points;
    if (points.SetSize(n + 2, false)) {
        points[0] = from;
        // Parents lead back towards the start, so the slots are filled from the end. With n = 3
        // the vertices go to slots 3, 2 and 1, between from in 0 and to in 4.
        s32 at = n;
        for (const SearchNode_Z* s = search.GetResult(); s && at >= 1; s = s->GetParent(), --at) {
            const GraphVertex_Z* v = static_cast<const AStar_Z::NODE*>(s)->Vertex;
            points[at] = v ? v->Pos : to;
        }
        points[n + 1] = to;
        // At most two shortcuts, each while the way from the start to the second point ahead is free.
        for (s32 pass = 0; pass < 2 && points.GetSize() >= 3; ++pass) {
            Vec3f dir = points[2] - points[0];
            const f32 len = dir.GetNorm();
            if (len > 1e-6f) dir = dir / len;
            ColLineResult_Z hit;
            if (world->GetCollisionLines(Segment_Z(points[0], dir, len), hit, ShortcutInclude, ShortcutExclude)) break;
            // Dropping point 1 brings the next vertex into slot 2 for the second pass. The size
            // test in the loop keeps both ends.
            points.Remove(1);
        }
        Spline.BuildSpline(points);
    }
    points.Flush();
}

Vec3f Smell_G::GetTargetPathPoint(const Vec3f& pos) const {
    const f32 length = Spline.GetTotalLength();
    // Also keeps the division by length below away from zero.
    if (length < 1e-6f) return pos;
    f32 distance = 0.0f;
    u32 segment = 0;
    Vec3f direction(0.0f, 0.0f, 0.0f);
    const f32 r = Spline.GetTrackRatioFromNearestPoint(pos, distance, segment, direction, 0, Spline.GetNbSegments() - 1, 8,
                                                       0.0f, 1.0f);
    Vec3f out = pos;
    // The ratio runs over the whole track, so one unit is 1 / length: on a track of 20, a nearest
    // ratio of 0.5 becomes 0.55.
    Spline.GetValueOnTrack(r + 1.0f / length, out);
    return out;
}
