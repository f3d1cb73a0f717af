// Rect_Z: a rectangle of grid cells: first column, first row, end column, end row (the ends
// exclusive). A node that is in no grid keeps all four at -1 (0xFFFF).
#pragma once

#include "Engine/Includes/Types_Z.h"

struct Rect_Z {
    s16 X0 = -1, Z0 = -1, X1 = -1, Z1 = -1;

    void SetEmpty() { X0 = Z0 = X1 = Z1 = -1; }
    bool IsEmpty() const { return X0 == -1 && Z0 == -1 && X1 == -1 && Z1 == -1; }
    bool operator==(const Rect_Z& o) const { return X0 == o.X0 && Z0 == o.Z0 && X1 == o.X1 && Z1 == o.Z1; }
    bool operator!=(const Rect_Z& o) const { return !(*this == o); }
};
