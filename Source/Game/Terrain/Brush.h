// cBrush: the shape of a terrain edit (and of the landscape colour coder's
// blue wash): a position, half extents and a weight at each ground point.
// The base weighs 1 everywhere inside its bounds; the editor's kinds shape it.
#pragma once

#include "Common/Math/Vector.h"

class cBrush
{
public:
    virtual ~cBrush() = default;

    virtual void SetPosition(float x, float y, float z);
    virtual const tVec3<float>& GetPosition() const { return m_Position; }
    virtual void SetSize(float x, float y, float z);
    virtual const tVec3<float>& GetSize() const { return m_Size; }
    // min x, min y, max x, max y.
    virtual void GetBounds(float rect[4]) const;
    // The brush's weight at a ground point.
    virtual float GetWeight(float x, float y) const;
    // The weights at `count` ground points along a row: point i at
    // x = float(x0 + i) × step and y. The same weights GetWeight gives,
    // for a stroke that weighs a whole row of cells at once.
    virtual void GetRowWeights(int x0, int count, float step, float y, float* weights) const;
    // Moves to the ground point the viewport picked under the cursor;
    // stays where it is while the cursor is off the ground.
    virtual void UpdateFromCursor();

protected:
    tVec3<float> m_Position{0, 0, 0};
    // Half extents (a circular brush's radius is the x one).
    tVec3<float> m_Size{10, 10, 0};
};
