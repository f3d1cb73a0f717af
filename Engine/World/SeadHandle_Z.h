// SeadHandle_Z: a node grid of a world over the horizontal XZ plane (the collision grid), and
// OccludedSeadHandle_Z, the display grid. A node is filed by Ref with its own fields for that grid
// (its first entry and its cell rectangle) and taken out by UnRef.
// (Least form: the world subsystem completes the cells and the zone queries. Here a grid keeps one
// entry per filed node, so that callers and tests can see which nodes it holds; a filed node's
// rectangle is the one cell (0, 0).) Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Rect_Z.h"
#include "Engine/Includes/Vec2f.h"

class Node_Z;

class SeadHandle_Z {
public:
    SeadHandle_Z() = default;
    virtual ~SeadHandle_Z() = default;
    SeadHandle_Z(const SeadHandle_Z&) = delete;
    SeadHandle_Z& operator=(const SeadHandle_Z&) = delete;

    // Files the node by its world bounding sphere (nothing when its radius is not above 0); first
    // and rect are the node's fields for this grid. A node filed already costs nothing. Resets the
    // node's grid word.
    void Ref(s32& first, Node_Z* node, Rect_Z& rect);
    // Takes the node of first out; first becomes -1 and the rectangle empty.
    void UnRef(s32& first, Rect_Z& rect);
    bool Contains(const Node_Z* node) const;
    s32 GetNbNodes() const;

    // The grid's low corner and its extent.
    void GetSize(Vec2f& corner, Vec2f& extent) const {
        corner = Corner;
        extent = Extent;
    }
    Vec2f Corner{0, 0};
    Vec2f Extent{0, 0};

private:
    DynPtrArray_Z<Node_Z*, 32, 4> m_Entries;
};

class OccludedSeadHandle_Z : public SeadHandle_Z {};
