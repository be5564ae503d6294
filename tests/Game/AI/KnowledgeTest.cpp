// Knowledge: the skill text turned into known command types, blocking, and
// the skill choices the editor offers.
#include "Game/AI/Knowledge.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "TestSupport/AITestWorld.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Checks how a text of command names joined by "|" becomes a set of known command types, and how
// blocks are kept apart from that set. A type can be done only while it is known and not blocked,
// so the tests change one side and watch the other. KnownTypes probes from -1 up to and including
// kNoCommandType, so a value at either end wrongly taken as known would show up in the list. The
// last tests cover the choices offered for different owners, and access through reflection.
std::vector<int> KnownTypes(const cKnowledge& knowledge)
{
    std::vector<int> known;
    for (int type = -1; type <= kNoCommandType; ++type)
        if (knowledge.IsKnown(type))
            known.push_back(type);
    return known;
}

std::vector<std::string> Choices(const cObject* object)
{
    // The descriptor is shared and holds the entries of its latest refresh, so it must be
    // refreshed before reading. The names are copied out because the next call refreshes it again.
    GetSkillsDesc().Refresh(object);
    std::vector<std::string> choices;
    for (const CString* entry : GetSkillsDesc().GetEntries())
        choices.push_back(Str(*entry));
    return choices;
}

TEST(Knowledge, TheSkillTextMakesExactlyItsCommandTypesKnown)
{
    const struct
    {
        const char* skill;
        std::vector<int> known;
    } cases[] = {
        {"MOVE|FIRE|", {1, 7}},   {"MOVE|FIRE", {1, 7}},       {"MOVE||FIRE", {1, 7}},
        {"move", {}},             {"", {}},                    {"|STOP|NOPE|TURN_AROUND", {24, 32}},
        {"EMPTY", {0}},           {"MOVE|MOVE", {1}},
    };
    for (const auto& c : cases)
    {
        cKnowledge knowledge;
        // The first text is there to be replaced: after "MOVE|MOVE" only type 1 may remain, with
        // nothing left of FIRE (7). Empty pieces, unknown names and names in the wrong case add no
        // type, yet GetSkill returns the text unchanged.
        knowledge.SetSkill("FIRE|HEAL");
        knowledge.SetSkill(c.skill);
        EXPECT_EQ(KnownTypes(knowledge), c.known) << c.skill;
        EXPECT_EQ(Str(knowledge.GetSkill()), c.skill);
    }
}

TEST(Knowledge, BlockingLastsUntilTheTypeIsLearnedAgain)
{
    cKnowledge knowledge;
    EXPECT_FALSE(knowledge.CanDo(24)) << "STOP is not in the skill text yet";
    knowledge.SetSkill("MOVE|STOP");
    EXPECT_TRUE(knowledge.CanDo(24));
    knowledge.Block(24);
    EXPECT_FALSE(knowledge.CanDo(24));
    knowledge.SetSkill("STOP");
    EXPECT_TRUE(knowledge.CanDo(24)) << "naming the type again unblocks it";

    // A type can be blocked before it is known. Setting a text clears the blocks of the types it
    // names and no others, so FIRE (7) stays blocked until Learn makes it known and unblocks it in
    // one step.
    knowledge.Block(7);
    knowledge.SetSkill("MOVE");
    EXPECT_FALSE(knowledge.IsKnown(7));
    EXPECT_TRUE(knowledge.IsBlocked(7)) << "a text without FIRE leaves its block";
    knowledge.Learn(7);
    EXPECT_TRUE(knowledge.CanDo(7));

    knowledge.BlockAll();
    EXPECT_FALSE(knowledge.CanDo(1));
    // Forgetting empties both the text and the known set. The blocks need their own call to be
    // lifted.
    knowledge.ForgetAll();
    EXPECT_EQ(Str(knowledge.GetSkill()), "");
    EXPECT_TRUE(KnownTypes(knowledge).empty());
    EXPECT_TRUE(knowledge.IsBlocked(1)) << "forgetting keeps the blocks";
    knowledge.UnblockAll();
    EXPECT_FALSE(knowledge.IsBlocked(1));
}

TEST(Knowledge, ValuesThatAreNoCommandTypeTouchNothing)
{
    cKnowledge knowledge;
    knowledge.SetSkill("MOVE");
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int
    // literal. Such values must be ignored, not used as an index.
    for (int type : {-1, kNoCommandType, 1000, -2147483647 - 1})
    {
        knowledge.Learn(type);
        knowledge.Block(type);
        knowledge.Unblock(type);
        EXPECT_FALSE(knowledge.CanDo(type)) << type;
        EXPECT_FALSE(knowledge.IsBlocked(type)) << type;
    }
    EXPECT_EQ(KnownTypes(knowledge), std::vector<int>{1});
}

TEST(Knowledge, TheSkillChoicesFollowTheOwner)
{
    cAITestScene scene;
    cAITestSquad& squad = scene.AddSquad("Alpha", 1);
    cAITestUnit& soldier = *squad.members[0];
    // The doubled and the trailing separator must not produce empty choices.
    soldier.commandList = "MOVE|FIRE||HEAL|";

    cKnowledge soldierKnowledge(&soldier);
    cKnowledge squadKnowledge(&squad);
    cKnowledge ownerless;
    // An object that is no knowledge gets the full list: 33 names, from EMPTY (0) to TURN_AROUND
    // (32).
    const cAICommand notAKnowledge;
    EXPECT_EQ(Choices(&soldierKnowledge), (std::vector<std::string>{"MOVE", "FIRE", "HEAL"}));
    EXPECT_TRUE(Choices(&squadKnowledge).empty()) << "a squad's knowledge offers no choices";
    EXPECT_TRUE(Choices(&ownerless).empty());
    const std::vector<std::string> all = Choices(&notAKnowledge);
    ASSERT_EQ(all.size(), 33u);
    EXPECT_EQ(all.front(), "EMPTY");
    EXPECT_EQ(all.back(), "TURN_AROUND");
}

TEST(Knowledge, ReflectionAndSharing)
{
    cClass* metaclass = cClass::FindClass("cKnowledge");
    ASSERT_EQ(metaclass->GetPropertyNames().GetCount(), 1);
    const cProperty* skill = metaclass->FindProperty("Skill");
    EXPECT_EQ(Str(skill->GetTypeName()), "String");
    for (int id : {kAttrStorage, kAttrEditing})
        EXPECT_EQ(static_cast<const cTypeAttribute*>(skill->GetAttribute(id))->GetBits(), 2) << id;
    EXPECT_NE(skill->GetAttribute(kAttrEditor), nullptr);

    cObject* made = metaclass->CreateObject();
    auto* knowledge = static_cast<cKnowledge*>(made);
    EXPECT_EQ(knowledge->GetOwner(), nullptr);
    // Setting the property by reflection must also update the known types, not just store the
    // text.
    skill->SetString(knowledge, "FIRE");
    EXPECT_TRUE(knowledge->CanDo(7));
    // The object now has two holders, so the first Destruct only drops one of them. The second
    // ends its life, and the pointer must not be used after it.
    knowledge->AddReference();
    knowledge->Destruct();
    EXPECT_TRUE(knowledge->CanDo(7)) << "a second holder keeps it alive";
    knowledge->Destruct();
}
} // namespace
