// The enumeration texts the editor's drop-down lists and the scripts' value
// names are made of, against hand-written texts.
#include "Game/App/Flow/EventRegistry.h"
#include "Game/App/Flow/GEQEvent.h"
#include "Game/App/Flow/MissionObjective.h"

#include "Common/Reflection/Class.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <memory>

// Each value gives one piece: # and its number, a semicolon, the text to show, and a closing bar.
// The first two enumerations repeat the number and put the name in quotes, while the objective
// states show the bare name. The texts are written out in full, so a renamed, moved or added value
// fails here and has to be changed on purpose.
TEST(RegistryEnumTexts, EveryEnumerationListsItsValuesInOrder)
{
    const struct
    {
        std::unique_ptr<cEnumAttribute> enumeration;
        const char* text;
    } cases[] = {
        {std::make_unique<cGEQEventTypesEnum>(),
         "#0;0 - \"SQUAD_COMMAND\"|#1;1 - \"ENEMY_BECOME_KNOWN\"|#2;2 - \"ENEMY_APPEARED\"|"
         "#3;3 - \"ENEMY_DISAPPEARED\"|#4;4 - \"ENEMY_SEEN_BY\"|#5;5 - \"ENEMY_UNSEEN_BY\"|"
         "#6;6 - \"UNIT_UNDER_ATTACK\"|#7;7 - \"SQUAD_UNDER_ATTACK\"|#8;8 - \"UNIT_DAMAGED\"|"
         "#9;9 - \"UNIT_DESTROYED\"|#10;10 - \"MINE_DETECTED\"|#11;11 - \"MINE_DESTROYED\"|"},
        {std::make_unique<EventRegistryTypeEnum>(),
         "#0;0 - \"UNUSED\"|#1;1 - \"SOUNDEVENT_FIRE\"|#2;2 - \"SOUNDEVENT_DAMAGE\"|#3;3 - \"SOUNDEVENT_IMPACT\"|"
         "#4;4 - \"TARGET_SQUAD_SELECTED\"|#5;5 - \"SMS_CRAWL\"|#6;6 - \"SMS_NORMAL\"|#7;7 - \"SMS_RUN\"|"
         "#8;8 - \"ATTACKER\"|#9;9 - \"ATTACKER_EXPLOSIVE\"|#10;10 - \"ATTACKER_NONEXPLOSIVE\"|"
         "#11;11 - \"HELP_CALLED\"|#12;12 - \"HELP_REQUEST_RECEIVED\"|#13;13 - \"TURNED_AROUND\"|"
         "#14;14 - \"WAIT\"|#15;15 - \"WANT_TURN_AROUND\"|#16;16 - \"FIGTH_RECENTLY_STARTED\"|#17;17 - \"HIDING\"|"},
        {std::make_unique<cMissionObjectiveState>(), "#0;FAILED|#1;COMPLETED|#2;INPROGRESS|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Str(c.enumeration->GetText()), c.text);
}

TEST(RegistryEnumTexts, TheRegistryEntryNamesItsTypeAndItsScriptName)
{
    cEventRegistry::cEntry entry;
    entry.SetType(eRegistryTurnedAround);
    // The property gives only the text of the one value, without the number prefix and the bar
    // that surround it in the list.
    EXPECT_EQ(Str(GetEnumPropertyText(&entry, "Type")), "13 - \"TURNED_AROUND\"");
    // The lookup by kind returns a general attribute, so it is cast to the class that has GetName;
    // the null check comes before its first use.
    const auto* scriptName =
        static_cast<const cNameAttribute*>(cEventRegistry::cEntry::GetStaticClass()->GetAttribute(kAttrDisplayName));
    ASSERT_NE(scriptName, nullptr);
    EXPECT_EQ(Str(scriptName->GetName()), "\"EventRegistryEntry\"") << "its quotes are part of the text";
}
