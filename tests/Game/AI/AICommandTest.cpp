#include "Game/AI/AICommand.h"

#include "Common/Reflection/NamedObject.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

TEST(AICommandTest, TargetsKeepTheirKindPointAndEntityConsistent)
{
    cNamedObject tank;
    tank.SetName("Tank1");
    cCommandTarget target(&tank);
    EXPECT_EQ(target.GetType(), cCommandTarget::eEntity);
    EXPECT_EQ(target.GetEntity(), &tank);
    EXPECT_EQ(Str(target.GetEntityName()), "Tank1");

    target.SetPosition({3.0f, 4.0f, 5.0f});
    EXPECT_EQ(target.GetType(), cCommandTarget::ePosition);
    EXPECT_EQ(target.GetEntity(), nullptr) << "a point target aims at no entity";
    EXPECT_EQ(Str(target.GetEntityName()), "");

    target.SetEntity(nullptr);
    EXPECT_EQ(target.GetType(), cCommandTarget::eEmpty);
    EXPECT_EQ(target.GetPos().x, 3.0f) << "aiming at an entity leaves the stored point";

    target.Clear();
    EXPECT_EQ(target.GetPos().x, 1.0f);
    EXPECT_EQ(target.GetPos().z, 1.0f);
}

TEST(AICommandTest, ConstructorsSetTheirFieldsAndLeaveTheDefaults)
{
    const cAICommand command(7, cCommandTarget(tVec3<float>{1.0f, 2.0f, 3.0f}), 0.5f);
    EXPECT_EQ(command.GetType(), 7);
    EXPECT_EQ(command.GetTarget().GetType(), cCommandTarget::ePosition);
    EXPECT_EQ(command.GetFloatParam(), 0.5f);
    EXPECT_FALSE(command.GetIssuedByUser());
    EXPECT_EQ(command.GetIntParam(), 0);
    EXPECT_EQ(command.GetFloatParam2(), 0.0f);
    EXPECT_EQ(command.GetCommandDelay(), 1);
    EXPECT_EQ(cAICommand(3).GetTarget().GetType(), cCommandTarget::eEmpty);
}

TEST(AICommandTest, ClearEmptiesTypeAndTargetButKeepsTheParameters)
{
    cAICommand fire(7, cCommandTarget(tVec3<float>{1.0f, 2.0f, 3.0f}));
    fire.SetIntParam(7);
    fire.SetStringParam("WAVE");
    cAICommand copy = fire;
    fire.Clear();
    EXPECT_EQ(fire.GetType(), cAICommand::kEmptyType);
    EXPECT_EQ(fire.GetTarget().GetType(), cCommandTarget::eEmpty);
    EXPECT_EQ(fire.GetIntParam(), 7);
    EXPECT_EQ(Str(fire.GetStringParam()), "WAVE");

    copy.SetStringParam("SIT");
    EXPECT_EQ(copy.GetType(), 7) << "a copy is independent of its source";
    EXPECT_EQ(Str(fire.GetStringParam()), "WAVE");
}
