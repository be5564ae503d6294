// The Math calls: headings, rotation, normalising, scaling, what each
// leaves in "Return" when an argument is missing, and the printed forms.
#include "Common/Reflection/BoxedValue.h"
#include "Common/Script/ESFunctions.h"
#include "Game/ScriptFunctions/MathCalls.h"
#include "SquadCallScene.h"

#include <numbers>

namespace
{
constexpr float kMathTestPi = std::numbers::pi_v<float>;

cMVec3* Vec(float x, float y, float z)
{
    auto* node = new cMVec3;
    node->SetX(x);
    node->SetY(y);
    node->SetZ(z);
    return node;
}

tVec3<float> ReturnOf(cESVirtualMachine& machine)
{
    const auto* value = ObjectCast<cVec3o>(machine.GetVariable("Return"));
    return value ? value->GetVec() : tVec3<float>{-99, -99, -99};
}

void ExpectNear(const tVec3<float>& actual, const tVec3<float>& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}
} // namespace

TEST_F(SquadCallTest, MathDirectionsAndVectors)
{
    cESContext context = WorldContext();
    const struct
    {
        cCommandTargetReturn* arg; // null: empty
        float heading;
    } headings[] = {{Vec(0, 5, 7), kMathTestPi / 2}, {Vec(-1, 0, 0), kMathTestPi}, {Vec(0, -2, 0), -kMathTestPi / 2},
                    {Vec(0, 0, 9), 0.0f},    {Vec(3, 3, 0), kMathTestPi / 4}, {nullptr, 0.0f}};
    for (const auto& c : headings)
    {
        cMGetDirection direction;
        AddNodeOf(direction, "Arg1", c.arg);
        EXPECT_NEAR(direction.GetFloat(&context), c.heading, 1e-6f) << PrintedForm(direction);
    }

    cMRotateVector rotate;
    AddNodeOf(rotate, "Arg1", Vec(2, 0, 5));
    AddNodeOf(rotate, "Arg2", new cESFFloatConst(kMathTestPi / 2));
    ExpectNear(rotate.GetCommandTarget(&context).GetPosition(), {0, 2, 0}, "rotate");

    cMNormalizeVector normalize;
    AddNodeOf(normalize, "Arg1", Vec(3, 0, 4));
    ExpectNear(normalize.GetCommandTarget(&context).GetPosition(), {0.6f, 0, 0.8f}, "normalize");
    ExpectNear(ReturnOf(worldMachine), {0.6f, 0, 0.8f}, "normalize publishes");
    AddNodeOf(normalize, "Arg1", Vec(0, 0, 0));
    ExpectNear(normalize.GetCommandTarget(&context).GetPosition(), {0, 0, 0}, "a zero vector");

    cMMulVector twice;
    AddNodeOf(twice, "Arg1", SquadNamed("Charlie"));
    AddNodeOf(twice, "Arg2", new cESFFloatConst(2));
    ExpectNear(twice.GetCommandTarget(&context).GetPosition(), charlie.GetPos() * 2.0f, "an entity's position");

    cMAddFloat add;
    AddNodeOf(add, "Arg1", new cESFFloatConst(1.5f));
    EXPECT_EQ(add.GetFloat(&context), 0.0f);
    AddNodeOf(add, "Arg2", new cESFFloatConst(2));
    EXPECT_EQ(add.GetFloat(&context), 3.5f);

    cMDotProduction dot;
    AddNodeOf(dot, "Arg1", Vec(1, 2, 3));
    AddNodeOf(dot, "Arg2", Vec(4, -5, 6));
    EXPECT_EQ(dot.GetFloat(&context), 12.0f);
}

TEST_F(SquadCallTest, MathReturnWhenAnArgumentIsMissing)
{
    cESContext context = WorldContext();
    cMAddVectors add;
    AddNodeOf(add, "Arg1", Vec(1, 1, 1));
    AddNodeOf(add, "Arg2", Vec(2, 3, 4));
    ExpectNear(add.GetCommandTarget(&context).GetPosition(), {3, 4, 5}, "add");

    cMSubVectors sub;
    AddNodeOf(sub, "Arg1", Vec(7, 7, 7));
    const cCommandTarget lone = sub.GetCommandTarget(&context);
    EXPECT_EQ(lone.GetType(), cCommandTarget::ePosition);
    ExpectNear(lone.GetPosition(), {0, 0, 0}, "sub without Arg2");
    ExpectNear(ReturnOf(worldMachine), {3, 4, 5}, "Return keeps what the sum left");

    cMMulVector mul;
    AddNodeOf(mul, "Arg1", Vec(7, 7, 7));
    mul.GetCommandTarget(&context);
    ExpectNear(ReturnOf(worldMachine), {0, 0, 0}, "mul without Arg2 overwrites Return");
}

TEST(MathCalls, PrintedForms)
{
    cMVec3 vec;
    vec.SetX(1.5f);
    vec.SetY(2);
    vec.SetZ(-0.25f);
    cMAddFloat add;
    cMRotateVector rotate;
    AddNodeOf(rotate, "Arg2", new cESFFloatConst(1));
    const struct
    {
        const cESDebug& node;
        const char* text;
    } cases[] = {
        {vec, "Math.Vec3(1.500,2.000,-0.250)"},
        {add, "Math.AddFloat(??+??)"},
        {rotate, "Math.RotateVector(Arg1:??, Ang:1.000)"},
        {cMDotProduction(), "Math.DotProduction(??^??)"},
        {cMSubVectors(), "Math.SubVectors(Arg1:??, Arg2:??)"},
        {cMGetDirection(), "Math.GetDirection(??)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintedForm(c.node), c.text);
}
