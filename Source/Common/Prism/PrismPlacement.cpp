/*
 * Builds vectors and rotations from data items; a rotation's axis is used unnormalised, so its
 * length scales the quaternion's first three components.
 */
#include "Common/Prism/PrismPlacement.h"

#include "Common/System/InfAnalyzer/IASection.h"

#include <cmath>

tVec3<float> ReadInfVector(const cIAItem& item) { return {item.GetNumber(0), item.GetNumber(1), item.GetNumber(2)}; }

Quaternion ReadInfRotation(const cIAItem& item)
{
    const float half = item.GetNumber(3) * 0.5f;
    const float s = std::sin(half);
    return {item.GetNumber(0) * s, item.GetNumber(1) * s, item.GetNumber(2) * s, std::cos(half)};
}
