// CreaturesMgr_G: the ranking tables, the distance sort, the time-in-state ranking and the
// permanent updates (the creature side of the manager; see Game/Services/CreaturesMgr_G.h).
#include <algorithm>
#include <cmath>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Render/FrustrumTest_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Services/CreaturesMgr_G.h"

namespace {
// Ranges shorter than this are sorted by insertion.
constexpr s32 kRankInsertionRange = 8;
// The range stack: the smaller part is sorted first, so its depth stays below log2(n) + 1.
constexpr s32 kRankStackDepth = 64;

inline f32 RankKey(const CreaturesMove_G* m) { return m->ManagerData; }

void RankInsertion(CreaturesMove_G** t, s32 lo, s32 hi) {
    for (s32 i = lo + 1; i <= hi; ++i) {
        CreaturesMove_G* v = t[i];
        const f32 k = RankKey(v);
        s32 j = i - 1;
        while (j >= lo && RankKey(t[j]) > k) {
            t[j + 1] = t[j];
            --j;
        }
        t[j + 1] = v;
    }
}

// The creature's mover with its node refreshed, or null when it has neither.
Node_Z* RankNodeOf(CreaturesMove_G* m) {
    if (!m->FastNode) m->UpdateFastPtrs();
    return m->FastNode;
}
}  // namespace

void CreaturesMgr_G::SortCreatureDistTab(s32 n, CreaturesMove_G** t) {
    if (n < 2 || !t) return;
    s32 stack[kRankStackDepth][2];
    s32 top = 0;
    stack[top][0] = 0;
    stack[top][1] = n - 1;
    ++top;
    while (top > 0) {
        --top;
        s32 lo = stack[top][0], hi = stack[top][1];
        while (hi - lo >= kRankInsertionRange - 1) {
            // The median of the first, middle and last keys goes last and is the pivot: sorted and
            // reversed tables split evenly.
            const s32 mid = lo + (hi - lo) / 2;
            if (RankKey(t[mid]) < RankKey(t[lo])) std::swap(t[mid], t[lo]);
            if (RankKey(t[hi]) < RankKey(t[lo])) std::swap(t[hi], t[lo]);
            if (RankKey(t[mid]) < RankKey(t[hi])) std::swap(t[mid], t[hi]);
            const f32 pivot = RankKey(t[hi]);
            // Both scans stop on keys equal to the pivot, so equal keys split evenly too.
            s32 i = lo - 1, j = hi;
            for (;;) {
                while (RankKey(t[++i]) < pivot) {
                }
                while (j > lo && pivot < RankKey(t[--j])) {
                }
                if (i >= j) break;
                std::swap(t[i], t[j]);
            }
            std::swap(t[i], t[hi]);
            // Left part lo..i-1, right part i+1..hi: the larger is pushed, the smaller sorted now.
            if (i - lo > hi - i) {
                if (i - 1 > lo && top < kRankStackDepth) {
                    stack[top][0] = lo;
                    stack[top][1] = i - 1;
                    ++top;
                }
                lo = i + 1;
            } else {
                if (hi > i + 1 && top < kRankStackDepth) {
                    stack[top][0] = i + 1;
                    stack[top][1] = hi;
                    ++top;
                }
                hi = i - 1;
            }
        }
        if (hi > lo) RankInsertion(t, lo, hi);
    }
}

s32 CreaturesMgr_G::CreaturesSortPantCallback(const void* a, const void* b) {
    const f32 va = (*static_cast<CreaturesMove_G* const*>(a))->PantValue;
    const f32 vb = (*static_cast<CreaturesMove_G* const*>(b))->PantValue;
    if (va == vb) return 0;
    return va > vb ? 1 : -1;
}

void CreaturesMgr_G::CheckCount() {
    const u32 nbag = Creatures_G::GetAgentCount();
    if (nbag > static_cast<u32>(kMaxRanked))
        ExceptionFonc_Z("nbag<=1024", __FILE__, __LINE__, "Augmenter nombre maxi de créatures");
}

void CreaturesMgr_G::RankByDistance(const Vec3f& from, const Camera_Z* camera) {
    ++DistRankings;
    CheckCount();
    const u32 count = Creatures_G::GetAgentCount();
    s32 n = 0;
    const Mat4x4* toView = camera ? &camera->GetMatrixInv() : nullptr;
    for (u32 i = 0; i < count && n < kMaxRanked; ++i) {
        Creatures_G* a = Creatures_G::GetIndAgent(i);
        if (!a || a->IsPlayer()) continue;
        CreaturesMove_G* m = a->GetCreatureMove();
        if (!m) continue;
        Node_Z* node = RankNodeOf(m);
        if (!node || (node->GetFlag() & NODE_HIDDEN) || m->GetCurrentState() == INACTIVE) continue;
        const Vec3f p = node->GetWorldTranslation();
        const Vec3f d(p.x - from.x, p.y - from.y, p.z - from.z);
        f32 key = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (toView) {
            const Vec3f v = *toView * p;
            u32 flags = 0;
            if (!SphereVsFrustrum(camera->Frustrum, Sphere_Z(v, 1.0f), flags)) key += kOutOfViewPenalty;
        }
        m->ManagerData = key;
        DistTable[n++] = m;
    }
    SortCreatureDistTab(n, DistTable);
    for (s32 i = 0; i < n; ++i) DistTable[i]->CloseEnemyRank = i + 1;
}

void CreaturesMgr_G::SortCreaturePant(f32) {
    ++PantRankings;
    CheckCount();
    const u32 count = Creatures_G::GetAgentCount();
    s32 n = 0;
    for (u32 i = 0; i < count && n < kMaxRanked; ++i) {
        Creatures_G* a = Creatures_G::GetIndAgent(i);
        if (!a || a->IsPlayer()) continue;
        CreaturesMove_G* m = a->GetCreatureMove();
        if (!m) continue;
        m->PantValue = m->TimeInState;
        PantTable[n++] = m;
    }
    std::sort(PantTable, PantTable + n,
              [](CreaturesMove_G* const& x, CreaturesMove_G* const& y) { return CreaturesSortPantCallback(&x, &y) < 0; });
    for (s32 i = 0; i < n; ++i) PantTable[i]->PantRank = i + 1;
}

void CreaturesMgr_G::PermanentUpdates(f32 dt) {
    for (u32 i = 0; i < Creatures_G::GetAgentCount(); ++i)
        if (Creatures_G* a = Creatures_G::GetIndAgent(i))
            if (CreaturesMove_G* m = a->GetCreatureMove()) m->PermanentUpdate(dt);
}
