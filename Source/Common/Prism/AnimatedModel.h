// cAnimatedModel: what the GUI's animator needs of a model instance.
//
// A model carries named animations, each marked by a time marker whose
// time is the animation's length (in the model's time unit) and whose name
// is the animation's, upper-cased; posing sets the model to a time of one
// of them. Scene models provide it for the screens' models; the animator
// knows nothing else of them.
#pragma once

#include "Platform/Framework/String.h"

class cAnimatedModel
{
public:
    struct cMarker
    {
        float time = 0;
        CString name;
    };

    virtual ~cAnimatedModel() = default;

    virtual int GetAnimationCount() const = 0;
    // The marker of animation `index` (0 .. count - 1).
    virtual cMarker GetAnimationMarker(int index) const = 0;
    // Poses the model at `time` of animation `index`; models pose their parts
    // at the rate 1.0 whatever `rate` says.
    virtual void SetAnimation(int index, float time, float rate) = 0;
};
