// The two hulls every model and mesh carries.
//
// cBaseBoundingHull is the box of a definition in its own space, with the
// sphere around it; its owner computes it (from the mesh's vertices, from a
// model's meshes). cBoundingHull is the same box carried into world space:
// its eight corners, its sphere and the axis-aligned box around it. The
// scene classifies world hulls against the camera's view (inside, crossing,
// outside) to decide what to draw; the owner rebuilds a world hull that is
// no longer valid (UpdateHull).
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/Math/Shapes.h"
#include "Common/Reflection/Root.h"

#include <cstdint>

class c3dRoot;
class cFustrum;

class cBaseBoundingHull : public cRoot
{
    DECLARE_TAGS(cBaseBoundingHull, cRoot);

public:
    // Computes the hull from what its owner holds; a hull set by SetBox
    // alone keeps its box.
    virtual void ComputeHull() {}

    // Stores both corners as given, the centre between them and the radius
    // to the first corner (half the diagonal); valid.
    void SetBox(const tVec3<float>& first, const tVec3<float>& second);

    bool IsValid() const { return m_Valid != 0; }
    void SetValid(bool valid) { m_Valid = valid ? 1 : 0; }
    const tVec3<float>& GetCentre() const { return m_Centre; }
    float GetRadius() const { return m_Radius; }
    const tVec3<float>& GetFirstCorner() const { return m_First; }
    const tVec3<float>& GetSecondCorner() const { return m_Second; }

private:
    uint8_t m_Valid = 0;
    tVec3<float> m_Centre = {0, 0, 0};
    float m_Radius = 0;
    tVec3<float> m_First = {0, 0, 0};
    tVec3<float> m_Second = {0, 0, 0};
};

class cBoundingHull : public cRoot
{
    DECLARE_TAGS(cBoundingHull, cRoot);

public:
    // Where a hull lies against the view.
    enum eClass : int
    {
        eOutside = 0,
        eCrossing = 1,
        eInside = 2,
    };

    // The sphere against the camera's four side planes (near and far are
    // not tested): outside when it lies wholly beyond one of them, inside
    // when wholly within all four, else crossing. The owner's world matrix,
    // the definition hull, this hull and the camera's planes are brought up
    // to date first.
    virtual int ClassifyInFrustum(cBaseBoundingHull& definitionHull, c3dRoot& owner, cFustrum& camera);
    // Rebuilds this hull from the owner's definition hull and world matrix.
    virtual void UpdateHull() = 0;

    // This hull is `local`'s box carried by `matrix` (rows 0-2 the axes, row
    // 3 the translation); `local` is computed first when it is not valid.
    void SetFromLocal(cBaseBoundingHull& local, const Matrix4& matrix);
    // Moves the whole hull by `delta`; valid.
    void Translate(const tVec3<float>& delta);

    bool IsValid() const { return m_Valid != 0; }
    void SetValid(bool valid) { m_Valid = valid ? 1 : 0; }
    const tVec3<float>& GetCentre() const { return m_Centre; }
    float GetRadius() const { return m_Radius; }
    // Corner i is the first corner moved along the box's x edge when bit 0
    // of i is set, along its y edge for bit 1 and its z edge for bit 2.
    const tVec3<float>& GetCorner(int i) const { return m_Corners[i]; }
    const Box3& GetBox() const { return m_Box; }

private:
    uint8_t m_Valid = 0;
    tVec3<float> m_Centre = {0, 0, 0};
    float m_Radius = 0;
    tVec3<float> m_Corners[8] = {};
    Box3 m_Box = {};
};
