// The two hulls every model and mesh carries: cBaseBoundingHull, the box in
// the definition's own space, and cBoundingHull, the same box carried into
// world space. Here only their kinds; the geometry comes with the hulls
// themselves.
#pragma once

#include "Common/Reflection/Root.h"

class cBaseBoundingHull : public cRoot
{
    DECLARE_TAGS(cBaseBoundingHull, cRoot);
};

class cBoundingHull : public cRoot
{
    DECLARE_TAGS(cBoundingHull, cRoot);
};
