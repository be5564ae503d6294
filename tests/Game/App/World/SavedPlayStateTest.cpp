// The play state a save game keeps beside the world: written and read back
// through a text file whole, and refused with the file's name and the fault
// when a section is cut short or holds values no running game could leave.
#include "Game/App/World/SavedPlayState.h"

#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/Random.h"
#include "Common/System/RuntimeRand.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A stepped game-logic server's phases and streams seeded apart from 0.
cSavedPlayState SteppedState()
{
    cRandom::Instance()->SeedAll(99);
    cRandom::Instance()->Random(cRandom::eShot, 0, 100);
    GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 1234);
    GameLogicTimerServer.Update();
    return cSavedPlayState::Take();
}

// The text of one item of the written section.
std::string ItemText(const cIASection& root, const char* item)
{
    return Str(root.GetSection(cSavedPlayState::kSectionName)->GetItem(item)->GetString(0));
}
} // namespace

TEST(SavedPlayStateTest, ReadBackFromItsFileItIsTheStateThatWasTaken)
{
    const cTempTree tree;
    const cDataRootGuard root(tree.Root());
    const cSavedPlayState taken = SteppedState();
    const CString fileName = "mid.world";
    {
        cInfAnalyzer document;
        taken.Write(*document.GetRoot());
        document.SaveAs(fileName, false);
    }
    const cInfAnalyzer document(fileName, true);
    const std::optional<cSavedPlayState> read = cSavedPlayState::Read(*document.GetRoot(), fileName);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->GetStreams(), taken.GetStreams());
    EXPECT_EQ(read->GetLogicPhases().clock, taken.GetLogicPhases().clock);
    EXPECT_EQ(read->GetLogicPhases().due, taken.GetLogicPhases().due);
    EXPECT_EQ(read->GetLogicPhases().previousDue, taken.GetLogicPhases().previousDue);
    EXPECT_EQ(read->GetLogicPhases().rank, taken.GetLogicPhases().rank);

    // Restored after the process drew on, the streams and the runtime
    // generator give again what they gave after the state was taken.
    const uint32_t runtime = CrtRandState();
    const int shot = cRandom::Instance()->Random(cRandom::eShot, 0, 1000000);
    cRandom::Instance()->SeedAll(7);
    read->Restore();
    EXPECT_EQ(CrtRandState(), runtime);
    EXPECT_EQ(cRandom::Instance()->Random(cRandom::eShot, 0, 1000000), shot);
    EXPECT_EQ(GameLogicTimerServer.GetClock(), taken.GetLogicPhases().clock);
}

TEST(SavedPlayStateTest, ASaveWithoutTheSectionHasNoPlayState)
{
    const cInfAnalyzer document;
    EXPECT_FALSE(cSavedPlayState::Read(*document.GetRoot(), "old.world").has_value());
}

TEST(SavedPlayStateTest, ADamagedSectionIsRefusedWithTheFileAndTheFault)
{
    const cSavedPlayState taken = SteppedState();
    cInfAnalyzer written;
    taken.Write(*written.GetRoot());
    const std::string random = ItemText(*written.GetRoot(), "Random");
    const std::string clock = ItemText(*written.GetRoot(), "Clock");
    const std::string slots = ItemText(*written.GetRoot(), "Slots");
    // Slot 0's due moved a minute ahead of the clock; every slot ranked first.
    const std::string farAhead = std::to_string(taken.GetLogicPhases().clock + 60000) + slots.substr(slots.find(' '));
    std::string sameRanks;
    for (int slot = 0; slot < kTimerSlotCount; ++slot)
        sameRanks += std::to_string(taken.GetLogicPhases().due[size_t(slot)]) + " " +
                     std::to_string(taken.GetLogicPhases().previousDue[size_t(slot)]) + " 0 ";
    struct cCase
    {
        const char* what;
        const char* item;
        std::string text; // empty: the item left out
        const char* fault;
    };
    const cCase cases[] = {
        {"streams left out", "Random", "", "missing"},
        {"streams cut short", "Random", random.substr(0, random.rfind(' ')), "too few values"},
        {"a stream too many", "Random", random + " 5", "too many values"},
        {"a stream not a number", "Random", "x" + random.substr(1), "not a number"},
        {"a stream beyond 32 bits", "Random", "99999999999" + random.substr(random.find(' ')), "not a number"},
        {"a negative generator state", "Clock", clock.substr(0, clock.find(' ')) + " -1", "not a number"},
        {"slots cut short", "Slots", slots.substr(0, slots.size() / 2), "too few values"},
        {"a slot due far ahead", "Slots", farAhead, "do not fit"},
        {"every slot ranked first", "Slots", sameRanks, "do not fit"},
        {"a rank past the slots", "Slots", slots.substr(0, slots.rfind(' ')) + " 31", "rank is out of range"},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cInfAnalyzer document;
        cIASection* section = document.GetRoot()->AddSection(cSavedPlayState::kSectionName);
        for (const auto& [item, text] : {std::pair{"Random", random}, {"Clock", clock}, {"Slots", slots}})
        {
            const std::string value = std::string(item) == c.item ? c.text : text;
            if (!value.empty())
                section->AddItem(item)->AddString(value.c_str());
        }
        try
        {
            cSavedPlayState::Read(*document.GetRoot(), "mid.world");
            ADD_FAILURE() << "read";
        }
        catch (const cFileException& error)
        {
            EXPECT_EQ(Str(error.GetFileName()), "mid.world");
            const std::string message = Str(error.GetMessage());
            EXPECT_NE(message.find(c.item), std::string::npos) << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        }
    }
}
