// The command record and its target: kinds, positions, sameness, copies, the
// reflection that save games store them through, and the weak hold a target
// keeps on its entity.
#include "Game/AI/AICommand.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/Reflection/PropertyValue.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Game/AI/CommandType.h"
#include "TestSupport/EntityTableDouble.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
::testing::AssertionResult SamePos(const tVec3<float>& actual, const tVec3<float>& expected)
{
    // Compared exactly, without a tolerance: the points in these tests are stored, copied or
    // written as short decimals and must come back unchanged.
    if (actual.x == expected.x && actual.y == expected.y && actual.z == expected.z)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// The command as the text of an object file section «Command : cAICommand».
std::string WriteCommand(cAICommand& command)
{
    cInfAnalyzer inf;
    cObjectSerializer serializer;
    // The last field sets the direction, true to write and false in ReadCommand. The new section
    // is put under the root.
    cSerializeContext context{&serializer, inf.GetRoot(), true};
    WriteObjectSection(&context, &command, "Command");
    return Str(inf.WriteText());
}

// Reads the section back into an existing command, as a unit reads its own.
cAICommand ReadCommand(const std::string& text)
{
    cInfAnalyzer inf;
    inf.ReadImage("command.inf", CString(text.c_str()));
    cObjectSerializer serializer;
    // Section 0 of the root is the command's own section, so reading starts inside it. The context
    // points into inf, which must live until Serialize is done.
    cSerializeContext context{&serializer, inf.GetRoot()->GetSectionAt(0), false};
    // The command is made here and then filled, because the class factory refuses to create a
    // cAICommand.
    cAICommand command;
    command.Serialize(&context);
    return command;
}

TEST(AICommandTest, TargetsKeepTheirKindPointAndEntityConsistent)
{
    // Declared before the targets so that it outlives them: they look up their entity in the world
    // it stands for.
    cEntityTableDouble entities;
    cNamedObject& tank = entities.Place("Tank1", {5.0f, 6.0f, 7.0f});
    cCommandTarget target(&tank);
    EXPECT_EQ(target.GetType(), cCommandTarget::eEntity);
    EXPECT_EQ(target.GetEntity(), &tank);
    EXPECT_EQ(Str(target.GetEntityName()), "Tank1");

    // Setting a point changes the kind and drops the entity together with its name.
    target.SetPosition({3.0f, 4.0f, 5.0f});
    EXPECT_EQ(target.GetType(), cCommandTarget::ePosition);
    EXPECT_EQ(target.GetEntity(), nullptr) << "a point target aims at no entity";
    EXPECT_EQ(Str(target.GetEntityName()), "");

    target.SetEntity(&tank);
    // Aiming at null empties the target; it does not fall back to a point target, although the
    // point (3, 4, 5) is still stored.
    target.SetEntity(nullptr);
    EXPECT_EQ(target.GetType(), cCommandTarget::eEmpty);
    EXPECT_EQ(target.GetPos().x, 3.0f) << "aiming at an entity leaves the stored point";
    EXPECT_EQ(Str(target.GetEntityName()), "");

    // This object has a name but was not placed in the table, so it is treated like null.
    cNamedObject stranger;
    stranger.SetName("NotInTheWorld");
    target.SetEntity(&stranger);
    EXPECT_EQ(target.GetType(), cCommandTarget::eEmpty) << "only the world's entities can be aimed at";
    EXPECT_EQ(Str(target.GetEntityName()), "");

    target.SetPos({8.0f, 9.0f, 1.0f});
    EXPECT_EQ(target.GetType(), cCommandTarget::ePosition) << "the Pos key makes a point target";
    // SetType changes the kind and nothing else, so a target can be of the entity kind and still
    // have no entity; callers of GetEntity have to expect null.
    target.SetType(cCommandTarget::eEntity);
    EXPECT_EQ(target.GetEntity(), nullptr) << "the Type key alone names no entity";
}

TEST(AICommandTest, ThePositionIsResolvedWhenAskedFor)
{
    cEntityTableDouble entities;
    cNamedObject& tank = entities.Place("Tank1", {5.0f, 6.0f, 7.0f});

    EXPECT_TRUE(SamePos(cCommandTarget().GetPosition(), {0, 0, 0}));
    // Clear overwrites the stored point with (1, 1, 1). GetPos returns what is stored, while
    // GetPosition answers by kind, so the two differ for an empty target.
    cCommandTarget cleared({4.0f, 4.0f, 4.0f});
    cleared.Clear();
    EXPECT_TRUE(SamePos(cleared.GetPos(), {1, 1, 1}));
    EXPECT_TRUE(SamePos(cleared.GetPosition(), {0, 0, 0})) << "an empty target is at the origin whatever it stores";
    EXPECT_TRUE(SamePos(cCommandTarget(tVec3<float>{2, 3, 4}).GetPosition(), {2, 3, 4}));

    cCommandTarget follow(&tank);
    // The order matters: SetPos turns the target into a point target, and SetEntity then makes it
    // follow the tank again while keeping (1, 1, 1) as its stored point.
    follow.SetPos({1, 1, 1});
    follow.SetEntity(&tank);
    EXPECT_TRUE(SamePos(follow.GetPosition(), {5, 6, 7}));
    // Nothing is called on the target in between, so the position has to be read from the entity
    // at the time of the question.
    entities.Move(tank, {-2.0f, 10.0f, 0.5f});
    EXPECT_TRUE(SamePos(follow.GetPosition(), {-2.0f, 10.0f, 0.5f})) << "an entity target follows its entity";

    entities.Remove(tank);
    EXPECT_EQ(follow.GetEntity(), nullptr) << "a removed entity is not held on to";
    // The kind does not change when the entity goes, so the kind alone does not tell whether there
    // still is an entity.
    EXPECT_EQ(follow.GetType(), cCommandTarget::eEntity);
    EXPECT_TRUE(SamePos(follow.GetPosition(), {1, 1, 1})) << "and the stored point answers for it";
}

TEST(AICommandTest, SamenessByKind)
{
    cEntityTableDouble entities;
    cNamedObject& tank = entities.Place("Tank1");
    cNamedObject& truck = entities.Place("Truck1");
    // One target is made before the renaming and one after it; they are the same because they aim
    // at one entity, whatever its name was.
    cCommandTarget tankBefore(&tank);
    tank.SetName("Renamed");
    const cCommandTarget tankAfter(&tank);

    const cCommandTarget origin(tVec3<float>{0, 0, 0});
    // Points count as the same within a small distance: 0.3 apart still matches and 0.32 does not,
    // and height is measured like the other axes. Targets of different kinds differ even where
    // their points agree.
    const struct
    {
        const char* what;
        cCommandTarget a;
        cCommandTarget b;
        bool same;
    } cases[] = {
        {"two empty targets", cCommandTarget(), cCommandTarget(), true},
        {"an empty and a cleared target", cCommandTarget(), [] {
             // Clear stores (1, 1, 1) where a default target stores (0, 0, 0), so this row shows
             // that the stored point plays no part between empty targets.
             cCommandTarget t;
             t.Clear();
             return t;
         }(), true},
        {"points 0.3 apart", origin, cCommandTarget(tVec3<float>{0.3f, 0, 0}), true},
        {"points 0.32 apart", origin, cCommandTarget(tVec3<float>{0.32f, 0, 0}), false},
        {"points 0.3 apart in height", origin, cCommandTarget(tVec3<float>{0, 0, 0.3f}), true},
        {"a renamed entity", tankBefore, tankAfter, true},
        {"two entities", tankBefore, cCommandTarget(&truck), false},
        {"an empty target and a point at the origin", cCommandTarget(), origin, false},
        {"an entity and its position", tankBefore, origin, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a.IsSame(c.b), c.same) << c.what;
        // Asked both ways round, since the answer must not depend on which target is asked.
        EXPECT_EQ(c.b.IsSame(c.a), c.same) << c.what;
    }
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
    EXPECT_EQ(Str(command.GetStringParam()), "");
    // The default delay is 1, not 0; a command that is to have no delay has to set it, as the
    // round trip test does.
    EXPECT_EQ(command.GetCommandDelay(), 1);
    EXPECT_EQ(cAICommand(3).GetTarget().GetType(), cCommandTarget::eEmpty);
    // A command made without arguments stores the origin, unlike a cleared one, which stores (1,
    // 1, 1).
    EXPECT_TRUE(SamePos(cAICommand().GetTarget().GetPos(), {0, 0, 0}));
}

TEST(AICommandTest, ClearEmptiesTypeAndTargetButKeepsTheParameters)
{
    cAICommand fire(7, cCommandTarget(tVec3<float>{1.0f, 2.0f, 3.0f}));
    fire.SetIntParam(7);
    fire.SetStringParam("WAVE");
    fire.SetCommandDelay(4);
    fire.SetIssuedByUser(true);
    // Copied before Clear, so the copy still has type 7, its target and its parameters.
    cAICommand copy = fire;
    fire.Clear();
    // Clear resets type and target alone. Code that reuses a cleared command still finds the old
    // integer, text, delay and user flag in it.
    EXPECT_EQ(fire.GetType(), cAICommand::kEmptyType);
    EXPECT_EQ(fire.GetTarget().GetType(), cCommandTarget::eEmpty);
    EXPECT_TRUE(SamePos(fire.GetTarget().GetPos(), {1, 1, 1}));
    EXPECT_EQ(fire.GetIntParam(), 7);
    EXPECT_EQ(Str(fire.GetStringParam()), "WAVE");
    EXPECT_EQ(fire.GetCommandDelay(), 4);
    EXPECT_TRUE(fire.GetIssuedByUser());

    copy.SetStringParam("SIT");
    // The target is part of the command, so changing it in the copy must leave the cleared target
    // of the source at (1, 1, 1).
    copy.GetTarget().SetPosition({9, 9, 9});
    EXPECT_EQ(copy.GetType(), 7) << "a copy is independent of its source";
    EXPECT_EQ(Str(fire.GetStringParam()), "WAVE");
    EXPECT_TRUE(SamePos(fire.GetTarget().GetPos(), {1, 1, 1}));
}

TEST(AICommandTest, ClonesAndObjectCopiesKeepTheEntity)
{
    cEntityTableDouble entities;
    cNamedObject& tank = entities.Place("Tank1");
    cAICommand mount(22, cCommandTarget(&tank));
    mount.SetStringParam("HATCH");

    const std::unique_ptr<cObject> clone(mount.Clone(nullptr));
    // The class is asserted first because the static_cast below checks nothing at run time.
    ASSERT_TRUE(clone->IsA<cAICommand>());
    const auto& cloned = static_cast<const cAICommand&>(*clone);
    EXPECT_EQ(cloned.GetTarget().GetEntity(), &tank);
    EXPECT_EQ(Str(cloned.GetStringParam()), "HATCH");

    cAICommand into;
    // This copy goes property by property. Type and Target are marked read-only, yet both have to
    // arrive; the marker does not stop a copy.
    CopyObjectProperties(nullptr, &mount, &into);
    EXPECT_EQ(into.GetType(), 22);
    EXPECT_EQ(into.GetTarget().GetEntity(), &tank) << "the embedded target is copied whole";
    // Equal hashes cover the properties not compared one by one above.
    EXPECT_EQ(GetObjectHash(&into), GetObjectHash(&mount));
}

TEST(AICommandTest, TheFactoryMakesTargetsAndTypesButNoCommands)
{
    const std::unique_ptr<cObject> target(cClass::FindClass("cCommandTarget")->CreateObject());
    ASSERT_TRUE(target->IsA<cCommandTarget>());
    // A target from the factory starts like a default one: empty, with the origin stored.
    EXPECT_EQ(static_cast<cCommandTarget&>(*target).GetType(), cCommandTarget::eEmpty);
    EXPECT_TRUE(SamePos(static_cast<cCommandTarget&>(*target).GetPos(), {0, 0, 0}));
    const std::unique_ptr<cObject> type(cClass::FindClass("cCommandType")->CreateObject());
    EXPECT_TRUE(type->IsA<cCommandType>());
    EXPECT_TRUE(cClass::FindClass("cCommandType")->GetPropertyNames().IsEmpty());
    // The delete never gets an object while creation throws as expected; it is there so that an
    // object returned by mistake would not leak.
    EXPECT_EQ(ThrownMessage([] { delete cClass::FindClass("cAICommand")->CreateObject(); }),
              "cAICommand cannot be created indirectly.");
}

TEST(AICommandTest, PropertiesInOrderWithTheirTypesAndMarkers)
{
    // The vectors are compared element by element, so the order in which properties are registered
    // is part of what is checked. A new property has to be added here at its own place.
    const struct
    {
        const char* className;
        std::vector<std::string> names;
        std::vector<std::string> types;
        std::vector<std::string> readOnly;
    } cases[] = {
        {"cCommandTarget", {"Type", "Pos", "EntityName"}, {"int", "vec3", "String"}, {"Type", "Pos", "EntityName"}},
        {"cAICommand",
         {"Type", "Target", "IssuedByUser", "IntParam", "FloatParam", "FloatParam2", "StringParam", "CommandDelay"},
         {"int", "cObjectPtr", "bool", "int", "float", "float", "String", "int"},
         {"Type", "Target"}},
    };
    for (const auto& c : cases)
    {
        cClass* metaclass = cClass::FindClass(c.className);
        EXPECT_NE(metaclass->GetAttribute(kAttrAllProperties), nullptr) << c.className;
        std::vector<std::string> names, types, readOnly;
        for (const CString& name : metaclass->GetPropertyNames())
        {
            const cProperty* property = metaclass->FindProperty(name);
            names.push_back(Str(name));
            types.push_back(Str(property->GetTypeName()));
            // Names are collected in property order, so the read-only list must keep that order as
            // well.
            if (property->GetAttribute(kAttrReadOnly))
                readOnly.push_back(Str(name));
        }
        EXPECT_EQ(names, c.names) << c.className;
        EXPECT_EQ(types, c.types) << c.className;
        EXPECT_EQ(readOnly, c.readOnly) << c.className;
    }
    // The cast gives null both when there is no attribute and when it is of another class, hence
    // the assertion before it is used.
    const auto* kinds = dynamic_cast<const cEnumAttribute*>(
        cClass::FindClass("cCommandTarget")->FindProperty("Type")->GetAttribute(kAttrEnum));
    ASSERT_NE(kinds, nullptr);
    // An entry is a hash sign, the value, a semicolon, the shown text and a closing bar. The
    // quotes belong to the shown text here, while command types are shown without them.
    EXPECT_EQ(Str(kinds->GetText()), "#0;0 - \"EMPTY\"|#1;1 - \"POS\"|#2;2 - \"ENTITY\"|");
    EXPECT_NE(dynamic_cast<const cCommandTypeEnum*>(
                  cClass::FindClass("cAICommand")->FindProperty("Type")->GetAttribute(kAttrEnum)),
              nullptr);
    // The type name of this property is just cObjectPtr, so the class it holds has to be asked for
    // separately.
    EXPECT_EQ(cClass::FindClass("cAICommand")->FindProperty("Target")->GetPointeeClass(),
              cCommandTarget::GetStaticClass());

    cAICommand fire(7);
    fire.GetTarget().SetPosition({1, 2, 3});
    EXPECT_EQ(Str(GetEnumPropertyText(&fire, "Type")), "7 - FIRE");
    EXPECT_EQ(Str(GetEnumPropertyText(&fire.GetTarget(), "Type")), "1 - \"POS\"");
}

TEST(AICommandTest, ObjectFileRoundTripsOfEveryTargetKind)
{
    cEntityTableDouble entities;
    cNamedObject& tank = entities.Place("Tank1", {50, 60, 0});

    cAICommand empty(24);
    // Clearing stores (1, 1, 1), which makes the written Pos differ from that of a target left at
    // its default.
    empty.GetTarget().Clear();
    cAICommand point(1, cCommandTarget(tVec3<float>{12.5f, 40.0f, -2.0f}), 1.5f);
    point.SetIntParam(3);
    point.SetFloatParam2(6.0f);
    point.SetStringParam("Some text");
    // Zero differs from the default delay of 1, so the value would be lost if the writer or the
    // reader skipped zeros.
    point.SetCommandDelay(0);
    point.SetIssuedByUser(true);
    cAICommand entity(7, cCommandTarget(&tank));
    // The point is set first and the entity second; the other way round, this would end as a point
    // target.
    entity.GetTarget().SetPos({3, 3, 3});
    entity.GetTarget().SetEntity(&tank);

    const std::string emptyText = WriteCommand(empty);
    EXPECT_NE(emptyText.find("Pos = \"1,1,1\""), std::string::npos) << emptyText;
    const std::string pointText = WriteCommand(point);
    // Each search starts at the previous hit, which checks the order. Target is the second
    // property but is written after the plain values, as a nested section with a Type, Pos and
    // EntityName of its own.
    size_t previous = 0;
    for (const char* key : {"Type", "IssuedByUser", "IntParam", "FloatParam", "FloatParam2", "StringParam",
                            "CommandDelay", "Target : cCommandTarget", "Type", "Pos", "EntityName"})
    {
        const size_t at = pointText.find(key, previous);
        EXPECT_NE(at, std::string::npos) << key << " in order in\n" << pointText;
        // A missing key leaves the position where it was, so the keys after it are still looked
        // for.
        previous = at == std::string::npos ? previous : at;
    }

    // The entity command is left out of this loop because its target comes back as another kind
    // and would not compare equal.
    for (cAICommand* original : {&empty, &point})
    {
        const cAICommand read = ReadCommand(WriteCommand(*original));
        EXPECT_EQ(GetObjectHash(&read), GetObjectHash(original));
        EXPECT_EQ(Str(GetObjectPropertiesText(&read)), Str(GetObjectPropertiesText(original)));
        EXPECT_EQ(Str(GetObjectPropertiesText(&read.GetTarget())),
                  Str(GetObjectPropertiesText(&original->GetTarget())));
    }

    // An entity target reads back as a point target that still names its entity.
    cAICommand read = ReadCommand(WriteCommand(entity));
    // The keys are read in the order Type, Pos, EntityName. Type gives the entity kind, Pos turns
    // it into a point target, and the name is then kept without looking up an entity.
    cCommandTarget& readTarget = read.GetTarget();
    EXPECT_EQ(readTarget.GetType(), cCommandTarget::ePosition);
    EXPECT_EQ(Str(readTarget.GetEntityName()), "Tank1");
    EXPECT_TRUE(SamePos(readTarget.GetPos(), {3, 3, 3}));
    EXPECT_EQ(readTarget.GetEntity(), nullptr);
    // Unlinked means a point target that still has an entity name; RelinkEntity works on such
    // targets once the entities exist.
    ASSERT_TRUE(readTarget.IsUnlinked());

    auto find = [&](const CString& name) { return entities.FindByName(name); };
    // A copy is used for the failing lookup, so readTarget stays unlinked for the successful one
    // below.
    cCommandTarget missing = readTarget;
    missing.SetEntityName("Tank9");
    EXPECT_FALSE(missing.RelinkEntity(find));
    EXPECT_EQ(missing.GetType(), cCommandTarget::ePosition) << "a name not found stays a point";
    EXPECT_TRUE(readTarget.RelinkEntity(find));
    EXPECT_EQ(readTarget.GetType(), cCommandTarget::eEntity);
    EXPECT_EQ(readTarget.GetEntity(), &tank);
    EXPECT_TRUE(readTarget.IsSame(entity.GetTarget()));
    EXPECT_FALSE(readTarget.IsUnlinked());
    // The result tells whether a link was made by this call, so false here does not mean that the
    // entity is missing.
    EXPECT_FALSE(readTarget.RelinkEntity(find)) << "a linked target is left alone";
    // A point target without a name has nothing to link to.
    EXPECT_FALSE(cCommandTarget(tVec3<float>{1, 1, 1}).IsUnlinked());
}

// A damaged section may lack the "Pos" key that turns a read target into a
// point target: the target is then still the kind a whole section gives,
// so that saving and reading it again changes nothing.
TEST(AICommandTest, ATargetSectionWithoutItsPosKeyReadsAsAWholeOneDoes)
{
    // The kinds run from 0 to 2, so 7 is out of range and ends as a point target, with or without
    // a Pos key. Type 0 stays empty, as no Pos key follows to change it.
    const struct
    {
        const char* keys;
        int type;
        const char* name;
    } rows[] = {
        {"Type = 2\nEntityName = \"Tank1\"", cCommandTarget::ePosition, "Tank1"},
        {"Type = 2", cCommandTarget::ePosition, ""},
        {"Type = 7", cCommandTarget::ePosition, ""},
        {"Type = 7\nPos = \"3,4,5\"", cCommandTarget::ePosition, ""},
        {"Type = 0", cCommandTarget::eEmpty, ""},
        {"Type = 1", cCommandTarget::ePosition, ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.keys);
        // The keys of the row become the whole body of the nested target section; the command
        // round it is of type 1 and sound.
        cAICommand read = ReadCommand(std::string("[Command : cAICommand]\n{\nType = 1\n[Target : cCommandTarget]\n{\n") +
                                      row.keys + "\n}\n}\n");
        EXPECT_EQ(read.GetTarget().GetType(), row.type);
        EXPECT_EQ(Str(read.GetTarget().GetEntityName()), row.name);
        EXPECT_EQ(read.GetTarget().GetEntity(), nullptr);
        // What was read may differ from the damaged text, so the first rewriting is the reference,
        // and reading and writing that again must give the same text.
        const std::string once = WriteCommand(read);
        cAICommand again = ReadCommand(once);
        EXPECT_EQ(WriteCommand(again), once) << "saved and read again alike";
    }
}
} // namespace
