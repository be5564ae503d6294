// The geometric filters of the line-of-sight test: the distance limit, the
// view cone and the sixth sense of the observing unit, which entities may
// block the line, and the line against one entity's body box.
//
// p is the start of the line (the observing side), q its end; all points
// are world coordinates. Each filter only reads its query.
#pragma once

#include "Common/Math/Vector.h"

class cEntity;
class cModel;
struct cLineOfSightQuery;

// q within the query's distance limit (equality passes); true when the
// observer is no unit.
bool LineOfSightWithinRange(const cLineOfSightQuery& query, const tVec3<float>& p, const tVec3<float>& q);
// The observing unit senses q without a line of sight: q lies strictly
// within its squad's SixthSenseRange.
bool IsWithinSixthSenseRange(const cLineOfSightQuery& query, const tVec3<float>& p, const tVec3<float>& q);
// q inside the observing unit's view cone (strictly); true when the observer is no unit.
bool IsWithinViewAngle(const cLineOfSightQuery& query, const tVec3<float>& p, const tVec3<float>& q);
// The entity may block this query's line: a DYNAMIC sight obstacle that is
// neither observer nor target, nor a member of their squads.
bool IsSightObstacle(const cLineOfSightQuery& query, const cEntity& entity);
// The segment from s to s + d passes through the model's box shrunk to 0.9
// about its centre; false for a model without a box or a matrix that cannot
// be inverted.
bool RayHitsEntityBox(cModel& model, const tVec3<float>& s, const tVec3<float>& d);
