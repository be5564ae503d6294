// cFustrum: the six planes of a camera's view volume in world space, the
// four sides first, then near and far, each with its normal pointing
// inwards: a point p is inside a plane when normal . p - distance > 0.
//
// The camera (Common/Scene/Camera.h) builds the planes; the hulls classify
// themselves against the four sides (BoundingHull.h). The planes are
// rebuilt on demand: whoever finds the valid flag clear calls UpdatePlanes
// and sets the flag.
#pragma once

#include "Common/Math/Shapes.h"

#include <cstdint>

class cFustrum
{
public:
    static constexpr int kPlaneCount = 6;
    static constexpr int kSidePlaneCount = 4;
    static constexpr int kNearPlane = 4;
    static constexpr int kFarPlane = 5;

    virtual ~cFustrum() = default;
    // Writes the six planes (the caller sets the valid flag).
    virtual void UpdatePlanes() = 0;
    // Hands the view to the device.
    virtual void ApplyToDevice() = 0;

    // Rebuilds the planes when they are stale.
    void MakePlanesValid()
    {
        if (!m_PlanesValid)
        {
            UpdatePlanes();
            m_PlanesValid = 1;
        }
    }
    bool ArePlanesValid() const { return m_PlanesValid != 0; }
    void InvalidatePlanes() { m_PlanesValid = 0; }
    const Plane& GetPlane(int index) const { return m_Planes[index]; }
    bool IsPlaneWritten(int index) const { return m_PlaneWritten[index] != 0; }

    // The four side planes component by component (normal x, y, z and the
    // distance of planes 0-3), the form the hulls test thousands of spheres
    // against each frame.
    struct cSides
    {
        float x[kSidePlaneCount], y[kSidePlaneCount], z[kSidePlaneCount], d[kSidePlaneCount];
    };
    const cSides& GetSides() const { return m_Sides; }

protected:
    void SetPlane(int index, const Plane& plane)
    {
        m_Planes[index] = plane;
        m_PlaneWritten[index] = 1;
        if (index < kSidePlaneCount)
        {
            m_Sides.x[index] = plane.normal.x;
            m_Sides.y[index] = plane.normal.y;
            m_Sides.z[index] = plane.normal.z;
            m_Sides.d[index] = plane.distance;
        }
    }

private:
    uint8_t m_PlanesValid = 0;
    Plane m_Planes[kPlaneCount] = {};
    uint8_t m_PlaneWritten[kPlaneCount] = {};
    cSides m_Sides = {};
};
