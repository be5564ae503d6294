/*
 * Evaluates the arithmetic nodes as a tree: a node asks its argument nodes for a target or a
 * float, computes, and hands its own result up to whoever asked. Vector results pass through
 * PublishMathResult, so a nested vector call publishes before the call around it does. The float
 * calls publish nothing themselves, though their vector arguments may. A missing argument is no
 * error; it leads to the origin or to 0. WriteParameters walks the same arguments to print the
 * call as source text.
 */
#include "Game/ScriptFunctions/MathCalls.h"

#include "Common/Reflection/BoxedValue.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Common/Script/VMVariables.h"
#include "Game/Entities/MoverHeading.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(cMVec3);
IMPLEMENT_CLASS(cMNormalizeVector);
IMPLEMENT_CLASS(cMRotateVector);
IMPLEMENT_CLASS(cMMulVector);
IMPLEMENT_CLASS(cMSubVectors);
IMPLEMENT_CLASS(cMAddVectors);
IMPLEMENT_CLASS(cMAddFloat);
IMPLEMENT_CLASS(cMGetDirection);
IMPLEMENT_CLASS(cMDotProduction);

namespace
{
// The argument must not be null, so callers test the node first. Asking for the position runs the
// whole argument call, including anything it publishes.
tVec3<float> MathPositionOf(cCommandTargetReturn* argument, cESContext* context)
{
    return argument->GetCommandTarget(context).GetPosition();
}

// Leaves the point in "Return" and answers it as a point target.
cCommandTarget PublishMathResult(cESContext* context, const tVec3<float>& result)
{
    // The variable gets a heap copy of its own, separate from the target answered below, and no
    // pointer to it is kept here.
    SetReturnVariable(context, new cVec3o(result), kVarOwned | kVarTemporary);
    return cCommandTarget(result);
}

// The label is written even when the argument is null, so the shape of the printed call does not
// depend on which arguments are set.
void WriteMathArgument(cSourceWriter& writer, const char* label, const cESDebug* argument)
{
    writer.Write(label);
    WriteNodeSource(writer, argument, "??");
}

// Both arguments' positions combined, published; the origin, unpublished,
// unless both are there.
template <class Combine>
cCommandTarget CombineMathVectors(cESContext* context, cCommandTargetReturn* first, cCommandTargetReturn* second,
                                  Combine combine)
{
    // Neither argument is evaluated in this case, so a vector call nested in the one that is there
    // does not run or publish either.
    if (!first || !second)
        return cCommandTarget(tVec3<float>{0.0f, 0.0f, 0.0f});
    // Separate locals fix the order, first before second. As arguments of one function call their
    // order would be up to the compiler, and both may write to the same context.
    const tVec3<float> a = MathPositionOf(first, context);
    const tVec3<float> b = MathPositionOf(second, context);
    return PublishMathResult(context, combine(a, b));
}
} // namespace

// ---------------------------------------------------------------- vectors

cCommandTarget cMVec3::GetCommandTarget(cESContext* context) { return PublishMathResult(context, m_Vector); }

void cMVec3::WriteParameters(cSourceWriter& writer) const
{
    CString text;
    // Three decimals are kept, so the text can lose detail: 0.0004 prints as 0.000.
    text.Format("%.3f,%.3f,%.3f", double(m_Vector.x), double(m_Vector.y), double(m_Vector.z));
    writer.Write(text);
}

void cMVec3::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Math.Vec3");
    c.AddProperty("X", &cMVec3::GetX, &cMVec3::SetX);
    c.AddProperty("Y", &cMVec3::GetY, &cMVec3::SetY);
    c.AddProperty("Z", &cMVec3::GetZ, &cMVec3::SetZ);
}

cCommandTarget cMNormalizeVector::GetCommandTarget(cESContext* context)
{
    // Starting from the origin covers a missing argument and a zero vector alike. Unlike the sum
    // and the difference, this call publishes the origin too.
    tVec3<float> result = {0.0f, 0.0f, 0.0f};
    if (m_Arg1.Get())
    {
        const tVec3<float> p = MathPositionOf(m_Arg1.Get(), context);
        const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // Keeps the division away from zero. A length that is not a number fails the test as well
        // and leaves the origin. For (3, 0, 4) the length is 5 and the scale 0.2, which gives
        // (0.6, 0, 0.8).
        if (length > 0.0f)
        {
            const float scale = 1.0f / length;
            result = {p.x * scale, p.y * scale, p.z * scale};
        }
    }
    return PublishMathResult(context, result);
}

void cMNormalizeVector::WriteParameters(cSourceWriter& writer) const { WriteMathArgument(writer, "", m_Arg1.Get()); }

void cMNormalizeVector::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Math.NormalizeVector");
    AddNodeProperty(c, "Arg1", &cMNormalizeVector::m_Arg1);
}

cCommandTarget cMRotateVector::GetCommandTarget(cESContext* context)
{
    tVec3<float> result = {0.0f, 0.0f, 0.0f};
    if (m_Arg1.Get() && m_Arg2.Get())
    {
        const tVec3<float> p = MathPositionOf(m_Arg1.Get(), context);
        // Only x and y count, so the turned vector keeps its ground length, not its full length.
        const float length = std::sqrt(p.x * p.x + p.y * p.y);
        const float heading = MoverHeadingOf(p.x, p.y);
        // The sum may leave the range of a heading; cosine and sine take any angle, so it needs no
        // wrapping. For (0, 2, 5) the length is 2 and the heading pi/2; a further pi/2 gives pi
        // and a result of about (-2, 0, 0).
        const float turned = heading + m_Arg2.Get()->GetFloat(context);
        result = {length * std::cos(turned), length * std::sin(turned), 0.0f};
    }
    return PublishMathResult(context, result);
}

void cMRotateVector::WriteParameters(cSourceWriter& writer) const
{
    WriteMathArgument(writer, "Arg1:", m_Arg1.Get());
    // The printed label is "Ang" although the property is named "Arg2", so the two must not be
    // taken for the same key.
    WriteMathArgument(writer, ", Ang:", m_Arg2.Get());
}

void cMRotateVector::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Math.RotateVector");
    AddNodeProperty(c, "Arg1", &cMRotateVector::m_Arg1);
    AddNodeProperty(c, "Arg2", &cMRotateVector::m_Arg2);
}

cCommandTarget cMMulVector::GetCommandTarget(cESContext* context)
{
    tVec3<float> result = {0.0f, 0.0f, 0.0f};
    if (m_Arg1.Get() && m_Arg2.Get())
    {
        const cCommandTarget target = m_Arg1.Get()->GetCommandTarget(context);
        const float scale = m_Arg2.Get()->GetFloat(context);
        // The position is read after the scale has been evaluated, and all three parts are scaled,
        // the height included: (1, 2, 3) by -2 gives (-2, -4, -6).
        const tVec3<float> p = target.GetPosition();
        result = {scale * p.x, scale * p.y, scale * p.z};
    }
    return PublishMathResult(context, result);
}

void cMMulVector::WriteParameters(cSourceWriter& writer) const
{
    WriteMathArgument(writer, "Arg1:", m_Arg1.Get());
    WriteMathArgument(writer, ", Scal:", m_Arg2.Get());
}

void cMMulVector::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Math.MulVector");
    AddNodeProperty(c, "Arg1", &cMMulVector::m_Arg1);
    AddNodeProperty(c, "Arg2", &cMMulVector::m_Arg2);
}

cCommandTarget cMSubVectors::GetCommandTarget(cESContext* context)
{
    // The order of the arguments matters: the result points from Arg2 to Arg1. (5, 5, 0) less (2,
    // 1, 0) gives (3, 4, 0).
    return CombineMathVectors(context, m_Arg1.Get(), m_Arg2.Get(), [](const tVec3<float>& a, const tVec3<float>& b) {
        return tVec3<float>{a.x - b.x, a.y - b.y, a.z - b.z};
    });
}

void cMSubVectors::WriteParameters(cSourceWriter& writer) const
{
    WriteMathArgument(writer, "Arg1:", m_Arg1.Get());
    WriteMathArgument(writer, ", Arg2:", m_Arg2.Get());
}

void cMSubVectors::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Math.SubVectors");
    AddNodeProperty(c, "Arg1", &cMSubVectors::m_Arg1);
    AddNodeProperty(c, "Arg2", &cMSubVectors::m_Arg2);
}

cCommandTarget cMAddVectors::GetCommandTarget(cESContext* context)
{
    // Typically a place plus an offset: a target at (100, 50, 0) and an offset of (0, 10, 0) give
    // the point (100, 60, 0), which no longer follows the target.
    return CombineMathVectors(context, m_Arg1.Get(), m_Arg2.Get(), [](const tVec3<float>& a, const tVec3<float>& b) {
        return tVec3<float>{a.x + b.x, a.y + b.y, a.z + b.z};
    });
}

void cMAddVectors::WriteParameters(cSourceWriter& writer) const
{
    WriteMathArgument(writer, "Arg1:", m_Arg1.Get());
    WriteMathArgument(writer, ", Arg2:", m_Arg2.Get());
}

void cMAddVectors::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Math.AddVectors");
    AddNodeProperty(c, "Arg1", &cMAddVectors::m_Arg1);
    AddNodeProperty(c, "Arg2", &cMAddVectors::m_Arg2);
}

// ---------------------------------------------------------------- floats

float cMAddFloat::GetFloat(cESContext* context)
{
    // One missing argument makes the whole sum 0, not the value of the other one.
    if (!m_Arg1.Get() || !m_Arg2.Get())
        return 0.0f;
    // Held in a local so that Arg1 is evaluated before Arg2; within a single sum the language
    // leaves that order open.
    const float first = m_Arg1.Get()->GetFloat(context);
    return first + m_Arg2.Get()->GetFloat(context);
}

void cMAddFloat::WriteParameters(cSourceWriter& writer) const
{
    WriteMathArgument(writer, "", m_Arg1.Get());
    WriteMathArgument(writer, "+", m_Arg2.Get());
}

void cMAddFloat::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Math.AddFloat");
    AddNodeProperty(c, "Arg1", &cMAddFloat::m_Arg1);
    AddNodeProperty(c, "Arg2", &cMAddFloat::m_Arg2);
}

float cMGetDirection::GetFloat(cESContext* context)
{
    if (!m_Arg1.Get())
        return 0.0f;
    // The height plays no part: (0, 3, 9) and (0, 3, 0) both give pi/2, about 1.571.
    const tVec3<float> p = MathPositionOf(m_Arg1.Get(), context);
    return MoverHeadingOf(p.x, p.y);
}

void cMGetDirection::WriteParameters(cSourceWriter& writer) const { WriteMathArgument(writer, "", m_Arg1.Get()); }

void cMGetDirection::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Math.GetDirection");
    AddNodeProperty(c, "Arg1", &cMGetDirection::m_Arg1);
}

float cMDotProduction::GetFloat(cESContext* context)
{
    if (!m_Arg1.Get() || !m_Arg2.Get())
        return 0.0f;
    const tVec3<float> a = MathPositionOf(m_Arg1.Get(), context);
    const tVec3<float> b = MathPositionOf(m_Arg2.Get(), context);
    // The height counts here, and the lengths do too: (1, 2, 3) and (4, 5, 6) give 4 + 10 + 18 =
    // 32. The result is the cosine of the angle between them only when both arguments have length
    // 1.
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void cMDotProduction::WriteParameters(cSourceWriter& writer) const
{
    WriteMathArgument(writer, "", m_Arg1.Get());
    // Printed between the two arguments, "^" marks the dot product here, not a power.
    WriteMathArgument(writer, "^", m_Arg2.Get());
}

void cMDotProduction::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Math.DotProduction");
    AddNodeProperty(c, "Arg1", &cMDotProduction::m_Arg1);
    AddNodeProperty(c, "Arg2", &cMDotProduction::m_Arg2);
}
