// The "Math" group: a little vector and float arithmetic on positions for
// level scripts. Vectors travel as command targets: each vector call
// answers a point target and takes any target as input, whose position
// counts (an entity its current position, an empty target the origin).
// Most vector calls also leave their result in "Return"; "Math.SubVectors"
// and "Math.AddVectors" only when both arguments are there.
//
//     Math.AddVectors(Arg1:Squad.GetCommandTarget(), Arg2:Math.Vec3(0.000,10.000,0.000))
//
// Headings are radians in the ground plane from +x toward +y.
#pragma once

#include "Common/Script/ESFunctions.h"
#include "Common/Script/NodeList.h"
#include "Game/ScriptFunctions/TargetReturns.h"

// "Math.Vec3": (X, Y, Z), printed "%.3f,%.3f,%.3f".
class cMVec3 : public cCommandTargetReturn
{
    DECLARE_CLASS(cMVec3, cCommandTargetReturn);

public:
    cCommandTarget GetCommandTarget(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual float GetX() const { return m_Vector.x; }
    virtual void SetX(float x) { m_Vector.x = x; }
    virtual float GetY() const { return m_Vector.y; }
    virtual void SetY(float y) { m_Vector.y = y; }
    virtual float GetZ() const { return m_Vector.z; }
    virtual void SetZ(float z) { m_Vector.z = z; }

    static void DeclareClass(cClass1& c);

private:
    tVec3<float> m_Vector = {0.0f, 0.0f, 0.0f};
};

// "Math.NormalizeVector": Arg1 at length 1; the origin for none.
class cMNormalizeVector : public cCommandTargetReturn
{
    DECLARE_CLASS(cMNormalizeVector, cCommandTargetReturn);

public:
    cCommandTarget GetCommandTarget(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Arg1;
};

// "Math.RotateVector": Arg1's ground part turned by Arg2 radians toward +y;
// the height is dropped.
class cMRotateVector : public cCommandTargetReturn
{
    DECLARE_CLASS(cMRotateVector, cCommandTargetReturn);

public:
    cCommandTarget GetCommandTarget(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Arg1;
    tESOwnedNode<cESFFloat> m_Arg2;
};

// "Math.MulVector": Arg1 scaled by Arg2.
class cMMulVector : public cCommandTargetReturn
{
    DECLARE_CLASS(cMMulVector, cCommandTargetReturn);

public:
    cCommandTarget GetCommandTarget(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Arg1;
    tESOwnedNode<cESFFloat> m_Arg2;
};

// "Math.SubVectors": Arg1 - Arg2.
class cMSubVectors : public cCommandTargetReturn
{
    DECLARE_CLASS(cMSubVectors, cCommandTargetReturn);

public:
    cCommandTarget GetCommandTarget(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Arg1;
    tESOwnedNode<cCommandTargetReturn> m_Arg2;
};

// "Math.AddVectors": Arg1 + Arg2.
class cMAddVectors : public cCommandTargetReturn
{
    DECLARE_CLASS(cMAddVectors, cCommandTargetReturn);

public:
    cCommandTarget GetCommandTarget(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Arg1;
    tESOwnedNode<cCommandTargetReturn> m_Arg2;
};

// "Math.AddFloat": Arg1 + Arg2; 0 unless both are there.
class cMAddFloat : public cESFFloat
{
    DECLARE_CLASS(cMAddFloat, cESFFloat);

public:
    float GetFloat(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cESFFloat> m_Arg1;
    tESOwnedNode<cESFFloat> m_Arg2;
};

// "Math.GetDirection": the heading of Arg1's ground part, in (-pi, pi];
// 0 for none and for a vertical vector.
class cMGetDirection : public cESFFloat
{
    DECLARE_CLASS(cMGetDirection, cESFFloat);

public:
    float GetFloat(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Arg1;
};

// "Math.DotProduction": Arg1 . Arg2; 0 unless both are there.
class cMDotProduction : public cESFFloat
{
    DECLARE_CLASS(cMDotProduction, cESFFloat);

public:
    float GetFloat(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Arg1;
    tESOwnedNode<cCommandTargetReturn> m_Arg2;
};
