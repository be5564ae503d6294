// cQuaternionSpline: a rotation track, a list of {time, quaternion} keys in
// time order, and the spherical blend of two rotations that it and the
// keyframers' section blending share.
//
// The blend goes along the shorter arc (a second rotation on the far side of
// the sphere is taken negated), weighs by a polynomial sine instead of the
// library's, and does not renormalise: nearly equal rotations are blended
// linearly.
#pragma once

#include "Common/Math/Quaternion.h"
#include "Common/System/Array.h"

struct cRotationKey
{
    float time;
    Quaternion value;
};

class cQuaternionSpline
{
public:
    tArray<cRotationKey> keys;

    void AddKey(float time, const Quaternion& value) { keys.Add(cRotationKey{time, value}); }
    // The rotation between keys i and i + 1 at the time; a pair of keys at
    // one time gives the first.
    Quaternion Interpolate(int i, float time) const;
};

// Each component times s.
Quaternion ScaleQuaternion(const Quaternion& q, float s);
// a at 0, b at 1, between along the shorter arc.
Quaternion BlendQuaternions(const Quaternion& a, const Quaternion& b, float weight);
