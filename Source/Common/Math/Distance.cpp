// Closest-point queries by the region method on each pair's parameter
// domain; see Distance.h.
#include "Common/Math/Distance.h"

#include "Common/Math/Geometry.h"
#include "Common/Math/VectorQueries.h"

#include <cmath>
#include <initializer_list>

namespace
{
// Below this determinant a ray counts as parallel to a segment or a plane.
constexpr float kParallelEpsilon = 1e-5f;
// A squared distance this small counts as touching.
constexpr float kTouchDistanceSquared = 1e-8f;

void Store(float* out, float value)
{
    if (out)
        *out = value;
}

// The quadratic form of two parameters: u·(a·u + b·v + 2d) + v·(b·u + c·v + 2e) + f.
float Interior(float a, float b, float c, float d, float e, float f, float u, float v)
{
    // f is the value at u = v = 0. The large terms nearly cancel when the two shapes touch, so
    // rounding can leave the sum slightly below zero.
    return u * (a * u + b * v + 2.0f * d) + v * (b * u + c * v + 2.0f * e) + f;
}

// The closest point of [0, 1] along one parameter p whose form is p²·a + 2p·d + f.
float ClampedEdge(float a, float d, float f, float& p)
{
    // Half the slope at p = 0 is d, so from d >= 0 on the form only grows and the start is
    // nearest. With a = 4, d = -2, f = 3 the minimum is at p = 0.5 with the value 2.
    if (d >= 0.0f)
    {
        p = 0.0f;
        return f;
    }
    // As d is negative here, this also catches a = 0, an edge without length, before the division
    // below.
    if (-d >= a)
    {
        p = 1.0f;
        return a + 2.0f * d + f;
    }
    p = -d / a;
    // At the minimum a·p² equals -d·p, which leaves d·p + f of the whole form.
    return d * p + f;
}

// Past both the edge near = 0 and the diagonal near + far = 1: the closest
// point lies on one of the two. The form is Interior's with u = near and
// v = far; k is its curvature along the diagonal, a - 2b + c, passed in so
// that both corners see the same rounding.
float CornerRegion(float a, float b, float c, float d, float e, float f, float k, float& near, float& far)
{
    // These are half the slopes along near and far at the corner far = 1. Leaving that corner down
    // the diagonal shortens the distance only when m1 > m0.
    const float m0 = b + d, m1 = c + e;
    if (m1 > m0)
    {
        const float n = m1 - m0;
        // The minimum along the diagonal is at near = n / k, and n >= k puts it at or past the
        // other corner. Since n is positive, the division is reached only with a positive k.
        if (n >= k)
        {
            near = 1.0f;
            far = 0.0f;
            return a + 2.0f * d + f;
        }
        near = n / k;
        far = 1.0f - near;
        return Interior(a, b, c, d, e, f, near, far);
    }
    near = 0.0f;
    // The form still falls, or is level, at far = 1 on the edge near = 0, so that corner is
    // nearest.
    if (m1 <= 0.0f)
    {
        far = 1.0f;
        return c + 2.0f * e + f;
    }
    if (e >= 0.0f)
    {
        far = 0.0f;
        return f;
    }
    // Here e is negative and c + e positive, so c is positive and far falls strictly between 0 and
    // 1.
    far = -e / c;
    return e * far + f;
}

// The parameter pair of PointTriangleDistanceSquared with its squared distance.
struct cTriangleClosest
{
    float s, t, q;
};

// Minimises the squared distance from the point to v0 + s·e0 + t·e1 over s >= 0, t >= 0, s + t <=
// 1. The free minimum of the plane is sorted into seven regions; inside the triangle it is the
// answer, elsewhere the search moves to the edges that can hold the closest point.
cTriangleClosest PointTriangleClosest(const Triangle& triangle, const tVec3<float>& point)
{
    const tVec3<float> e0 = triangle.v1 - triangle.v0, e1 = triangle.v2 - triangle.v0;
    const tVec3<float> diff = triangle.v0 - point;
    const float a = Dot(e0, e0), b = Dot(e0, e1), c = Dot(e1, e1);
    const float d = Dot(e0, diff), e = Dot(e1, diff), f = Dot(diff, diff);
    const float det = std::fabs(a * c - b * b);
    // s and t are numerators over det at this stage, so the regions are told apart by comparing
    // with det, and only region 0 has to divide.
    float s = b * e - c * d, t = b * d - a * e, q;
    if (s + t <= det)
    {
        if (s < 0.0f && t < 0.0f) // region 4
        {
            // Both edges meeting at v0 are possible. A negative d means the distance falls along
            // e0, so the point lies there; otherwise e1 is tried, and ClampedEdge settles on v0 if
            // that way rises too.
            if (d < 0.0f)
            {
                t = 0.0f;
                q = ClampedEdge(a, d, f, s);
            }
            else
            {
                s = 0.0f;
                q = ClampedEdge(c, e, f, t);
            }
        }
        else if (s < 0.0f) // region 3
        {
            s = 0.0f;
            q = ClampedEdge(c, e, f, t);
        }
        else if (t < 0.0f) // region 5
        {
            t = 0.0f;
            q = ClampedEdge(a, d, f, s);
        }
        else // region 0
        {
            s /= det;
            t /= det;
            q = Interior(a, b, c, d, e, f, s, t);
        }
    }
    else if (s < 0.0f) // region 2
        q = CornerRegion(a, b, c, d, e, f, a - 2.0f * b + c, s, t);
    else if (t < 0.0f) // region 6: region 2 with the two parameters' roles swapped
        q = CornerRegion(c, b, a, e, d, f, a - 2.0f * b + c, t, s);
    else // region 1
    {
        // Only the diagonal is left, walked from t = 1 towards s = 1. For the triangle (0,0),
        // (1,0), (0,1) and the point (1,1), n = 1 and k = 2, so s = t = 0.5 and q = 0.5.
        const float n = c + e - b - d;
        if (n <= 0.0f)
        {
            s = 0.0f;
            t = 1.0f;
            q = c + 2.0f * e + f;
        }
        else
        {
            const float k = a - 2.0f * b + c;
            if (n >= k)
            {
                s = 1.0f;
                t = 0.0f;
                q = a + 2.0f * d + f;
            }
            else
            {
                s = n / k;
                t = 1.0f - s;
                q = Interior(a, b, c, d, e, f, s, t);
            }
        }
    }
    // Rounding can take the distance of a touching point just below zero, hence the absolute
    // value.
    return {s, t, std::fabs(q)};
}

struct cRaySegmentClosest
{
    float r, t, q;
};

// With the ray parameter fixed at 0: the closest point of the segment.
cRaySegmentClosest SegmentEdgeRule(float c, float e, float f)
{
    // With r = 0 the terms in a, b and d vanish, leaving a form in t alone.
    cRaySegmentClosest result = {0.0f, 0.0f, 0.0f};
    result.q = ClampedEdge(c, e, f, result.t);
    return result;
}

// Finds r >= 0 on the ray and t in 0 .. 1 on the segment, both counted in multiples of the
// direction vectors, which need not have unit length. As in the triangle query, the free minimum
// is classified first and then moved to the border of the allowed range.
cRaySegmentClosest RaySegmentClosest(const Ray3& ray, const Segment3& segment)
{
    const tVec3<float> diff = ray.origin - segment.origin;
    const float a = Dot(ray.direction, ray.direction);
    // Because of the negation, a positive b means that the two directions oppose each other.
    const float b = -Dot(ray.direction, segment.direction);
    const float c = Dot(segment.direction, segment.direction);
    const float d = Dot(diff, ray.direction);
    const float f = Dot(diff, diff);
    const float e = -Dot(diff, segment.direction);
    const float det = std::fabs(a * c - b * b);
    cRaySegmentClosest result;
    if (det < kParallelEpsilon)
    {
        // Between parallel lines the distance is constant wherever they overlap, so it is enough
        // to test the segment end lying furthest along the ray. If even that end is behind the
        // origin, r stays 0.
        if (b > 0.0f) // opposite directions: the segment's start is nearest
        {
            result.t = 0.0f;
            if (d >= 0.0f)
            {
                result.r = 0.0f;
                result.q = f;
            }
            else
            {
                result.r = -d / a;
                result.q = d * result.r + f;
            }
        }
        else // same direction: the segment's end is nearest
        {
            result.t = 1.0f;
            const float m = b + d;
            if (m >= 0.0f)
            {
                result.r = 0.0f;
                result.q = c + 2.0f * e + f;
            }
            else
            {
                result.r = -m / a;
                result.q = m * result.r + c + 2.0f * e + f;
            }
        }
        result.q = std::fabs(result.q);
        return result;
    }

    // Numerators over det again: t is compared with 0 and det in place of 0 and 1.
    float r = b * e - c * d, t = b * d - a * e;
    if (r >= 0.0f)
    {
        if (t >= 0.0f && t <= det)
        {
            r /= det;
            t /= det;
            result = {r, t, Interior(a, b, c, d, e, f, r, t)};
        }
        else if (t > det)
        {
            // With t held at 1 the best r is -(b + d) / a, which is not positive when d >= -b, so
            // the ray's origin is used.
            if (d >= -b)
                result = {0.0f, 1.0f, c + 2.0f * e + f};
            else
            {
                const float m = b + d;
                const float rr = -m / a;
                result = {rr, 1.0f, m * rr + c + 2.0f * e + f};
            }
        }
        else
        {
            // Here t is held at 0. A ray from the origin along (1,0,0) and a segment from (2,1,0)
            // along (0,2,0) give d = -2 and f = 5, hence r = 2 and q = 1.
            if (d >= 0.0f)
                result = {0.0f, 0.0f, f};
            else
            {
                const float rr = -d / a;
                result = {rr, 0.0f, d * rr + f};
            }
        }
    }
    else if (t <= 0.0f)
    {
        // The free minimum lies behind the origin and not past the segment's start. A negative d
        // means the start is still ahead of the ray's origin; otherwise r is 0 and only t is left
        // to choose.
        if (d < 0.0f)
        {
            const float rr = -d / a;
            result = {rr, 0.0f, d * rr + f};
        }
        else
            result = SegmentEdgeRule(c, e, f);
    }
    else if (t <= det)
    {
        result = SegmentEdgeRule(c, e, f);
    }
    else
    {
        // The mirror case at the segment's end: m takes the part that d plays at the start.
        const float m = b + d;
        if (m < 0.0f)
        {
            const float rr = -m / a;
            result = {rr, 1.0f, m * rr + c + 2.0f * e + f};
        }
        else
            result = SegmentEdgeRule(c, e, f);
    }
    result.q = std::fabs(result.q);
    return result;
}

// The candidate closest points of RayTriangleDistanceSquared.
enum class eCandidate
{
    eEdgeA, // v0 along e0: s varies, t = 0
    eEdgeB, // v0 along e1: t varies, s = 0
    eEdgeC, // v1 along e1 - e0: t varies, s = 1 - t
    eOrigin // the ray's origin against the whole triangle
};

struct cRayTriangleClosest
{
    float q, r, s, t;
    bool found;
};

// `found` lets the first candidate in, since the initial q of 0 would otherwise beat every real
// distance. The strict comparison keeps the earlier candidate on a tie, so the order of the calls
// can decide which parameters are returned.
void Consider(cRayTriangleClosest& best, const cRayTriangleClosest& candidate)
{
    if (!best.found || candidate.q < best.q)
        best = candidate;
}

// One candidate's distance and parameters; keepR is the ray parameter an
// edge keeps when the ray meets the plane ahead of its origin.
cRayTriangleClosest Measure(const Triangle& triangle, const Ray3& ray, eCandidate candidate, const float* keepR)
{
    const tVec3<float> e0 = triangle.v1 - triangle.v0, e1 = triangle.v2 - triangle.v0;
    if (candidate == eCandidate::eOrigin)
    {
        const cTriangleClosest p = PointTriangleClosest(triangle, ray.origin);
        return {p.q, 0.0f, p.s, p.t, true};
    }
    Segment3 edge;
    if (candidate == eCandidate::eEdgeA)
        edge = {triangle.v0, e0};
    else if (candidate == eCandidate::eEdgeB)
        edge = {triangle.v0, e1};
    else
        edge = {triangle.v1, e1 - e0};
    const cRaySegmentClosest c = RaySegmentClosest(ray, edge);
    // Only the reported ray parameter is replaced; the distance remains that of the edge's own
    // closest pair.
    const float r = keepR ? *keepR : c.r;
    if (candidate == eCandidate::eEdgeA)
        return {c.q, r, c.t, 0.0f, true};
    if (candidate == eCandidate::eEdgeB)
        return {c.q, r, 0.0f, c.t, true};
    return {c.q, r, 1.0f - c.t, c.t, true};
}

// Uses the region numbers of PointTriangleClosest, here on s and t already divided: (-0.5, 2) is
// region 2, (-0.5, 1) region 3 and (-0.5, -0.5) region 4.
int Region(float s, float t)
{
    if (s >= 0.0f && t >= 0.0f)
        return s + t <= 1.0f ? 0 : 1;
    if (s < 0.0f)
    {
        if (s + t > 1.0f)
            return 2;
        return t >= 0.0f ? 3 : 4;
    }
    return s + t <= 1.0f ? 5 : 6;
}

cRayTriangleClosest RayTriangleClosest(const Triangle& triangle, const Ray3& ray)
{
    // The edges to measure for each region of the plane point's (s, t).
    static const eCandidate kEdges[7][2] = {
        {eCandidate::eOrigin, eCandidate::eOrigin}, {eCandidate::eEdgeC, eCandidate::eEdgeC},
        {eCandidate::eEdgeB, eCandidate::eEdgeC},   {eCandidate::eEdgeB, eCandidate::eEdgeB},
        {eCandidate::eEdgeB, eCandidate::eEdgeA},   {eCandidate::eEdgeA, eCandidate::eEdgeA},
        {eCandidate::eEdgeA, eCandidate::eEdgeC}};
    // Region 0 measures no edge: with r > 0 the function has returned before the loop, and
    // otherwise the origin candidate supplies the answer. Its row above is filler.
    static const int kEdgeCount[7] = {0, 1, 2, 1, 2, 1, 2};

    const tVec3<float>& dir = ray.direction;
    const tVec3<float> e0 = triangle.v1 - triangle.v0, e1 = triangle.v2 - triangle.v0;
    const tVec3<float> diff = triangle.v0 - ray.origin;
    const float a00 = Dot(dir, dir), a01 = -Dot(dir, e0), a02 = -Dot(dir, e1);
    const float a11 = Dot(e0, e0), a12 = Dot(e0, e1), a22 = Dot(e1, e1);
    const float b0 = -Dot(diff, dir), b1 = Dot(diff, e0), b2 = Dot(diff, e1);
    // Cofactors of the symmetric 3 x 3 system for r, s and t; symmetry makes six of them enough.
    // The determinant is the square of dir · (e0 x e1), so it vanishes when the ray runs parallel
    // to the plane.
    const float cof00 = a11 * a22 - a12 * a12, cof01 = a02 * a12 - a01 * a22, cof02 = a01 * a12 - a02 * a11;
    const float cof11 = a00 * a22 - a02 * a02, cof12 = a02 * a01 - a00 * a12, cof22 = a00 * a11 - a01 * a01;
    const float det = a00 * cof00 + a01 * cof01 + a02 * cof02;

    cRayTriangleClosest best = {0.0f, 0.0f, 0.0f, 0.0f, false};
    if (std::fabs(det) < kParallelEpsilon)
    {
        // Without a single plane point there is no region to choose edges by, so all three are
        // measured. The origin is added for a ray that starts over the inside of the triangle.
        for (eCandidate c : {eCandidate::eEdgeA, eCandidate::eEdgeB, eCandidate::eEdgeC, eCandidate::eOrigin})
            Consider(best, Measure(triangle, ray, c, nullptr));
        return best;
    }
    // For the triangle (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25,0.25,1) along (0,0,-1), det
    // is 1, r is 1 and s and t are 0.25: a hit in region 0.
    const float r = -(cof00 * b0 + cof01 * b1 + cof02 * b2) / det;
    const float s = -(cof01 * b0 + cof11 * b1 + cof12 * b2) / det;
    const float t = -(cof02 * b0 + cof12 * b1 + cof22 * b2) / det;
    const int region = Region(s, t);
    if (region == 0 && r > 0.0f)
        return {0.0f, r, s, t, true};
    const float* keepR = r > 0.0f ? &r : nullptr;
    for (int i = 0; i < kEdgeCount[region]; ++i)
        Consider(best, Measure(triangle, ray, kEdges[region][i], keepR));
    // The plane is not met ahead of the origin, so the ray's start may be nearest to a point
    // inside the triangle, which no edge can supply.
    if (r <= 0.0f)
        Consider(best, Measure(triangle, ray, eCandidate::eOrigin, nullptr));
    return best;
}
} // namespace

float PointRayDistanceSquared(const tVec3<float>& point, const Ray3& ray, float* r)
{
    const tVec3<float> w = point - ray.origin;
    // A value of 0 or less puts the point level with or behind the origin, which is then the
    // nearest point. A zero direction also ends here, before the division.
    const float g = Dot(w, ray.direction);
    if (g <= 0.0f)
    {
        Store(r, 0.0f);
        return LengthSquared(w);
    }
    // Dividing by the squared length allows directions of any length: for (2,0,0) from the origin
    // and the point (4,3,0), g = 8, along = 2 and the result is 9.
    const float along = g / Dot(ray.direction, ray.direction);
    Store(r, along);
    return LengthSquared(w - ray.direction * along);
}

float PointTriangleDistanceSquared(const Triangle& triangle, const tVec3<float>& point, float* s, float* t)
{
    const cTriangleClosest c = PointTriangleClosest(triangle, point);
    Store(s, c.s);
    Store(t, c.t);
    return c.q;
}

float RaySegmentDistanceSquared(const Ray3& ray, const Segment3& segment, float* r, float* t)
{
    const cRaySegmentClosest c = RaySegmentClosest(ray, segment);
    Store(r, c.r);
    Store(t, c.t);
    return c.q;
}

float RayTriangleDistanceSquared(const Triangle& triangle, const Ray3& ray, float* r, float* s, float* t)
{
    const cRayTriangleClosest c = RayTriangleClosest(triangle, ray);
    Store(r, c.r);
    Store(s, c.s);
    Store(t, c.t);
    return std::fabs(c.q);
}

// Squares are compared, so no root is needed. A ball whose centre is behind the ray counts only if
// it reaches the ray's origin.
bool RayNearBall(const Ball& ball, const Ray3& ray)
{
    return PointRayDistanceSquared(ball.centre, ray) <= ball.radius * ball.radius;
}

// hit and normal are written only when the function returns true.
bool RayHitsTriangle(const Triangle& triangle, const Ray3& ray, tVec3<float>& hit, tVec3<float>& normal)
{
    float r;
    // The limit on the squared distance amounts to 0.0001 in length, so a ray passing an edge that
    // closely still hits.
    if (RayTriangleDistanceSquared(triangle, ray, &r) > kTouchDistanceSquared)
        return false;
    hit = ray.origin + ray.direction * r;
    normal = TriangleNormal(triangle);
    return true;
}

bool RayTouchesTriangle(const Triangle& triangle, const Ray3& ray)
{
    return RayTriangleDistanceSquared(triangle, ray) <= kTouchDistanceSquared;
}

bool RayHitsBox(const Box3& box, const Ray3& ray)
{
    // IntersectRayBox needs somewhere to put the point, which is dropped here.
    tVec3<float> hit;
    return IntersectRayBox(box, ray, hit);
}
