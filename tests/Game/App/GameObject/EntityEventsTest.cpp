/*
 * Checks that named sets of entity events survive a save and a load in order, that an unchanged
 * collection is not written again, and that the set names can be listed for an editor. The fixture
 * fills a collection with sets A and B in memory; nothing is on disk until a test saves it into
 * the temporary tree.
 */
#include "Game/App/GameObject/EntityEvents.h"

#include "Common/System/Exception.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{
class EntityEventsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AddSet("A", "Unit.Event.Start|Unit.Event.Hit");
        AddSet("B", "Squad.Event.Start");
    }

    // Inserting at -1 appends, so the sets keep the order of the calls: A, then B, then what a
    // test adds.
    void AddSet(const char* name, const char* events)
    {
        auto* set = new cEntityEvent;
        set->SetName(name);
        set->SetEventNames(events);
        collection.InsertAt(set, -1);
    }

    cTempTree tree;
    cDataRootGuard root{tree.Root()};
    cEntityEventCollection collection;
};
} // namespace

TEST_F(EntityEventsTest, ACollectionSavesAndLoadsBackInOrder)
{
    SaveEntityEvents(collection, "events.inf");
    const std::unique_ptr<cEntityEventCollection> back = LoadEntityEvents("events.inf");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Str(back->GetName()), "Entity Events");
    ASSERT_EQ(back->GetCount(), 2);
    EXPECT_EQ(Str(back->GetAt(0)->GetName()), "A");
    EXPECT_EQ(Str(back->GetAt(0)->GetEventNames()), "Unit.Event.Start|Unit.Event.Hit");
    EXPECT_EQ(Str(back->GetAt(1)->GetName()), "B");
    EXPECT_EQ(Str(back->GetEvents("B")), "Squad.Event.Start");
    EXPECT_EQ(Str(back->GetEvents("a")), "") << "names are compared with their case";
}

TEST_F(EntityEventsTest, AnUnchangedCollectionLeavesItsFileAlone)
{
    SaveEntityEvents(collection, "events.inf");
    const auto path = tree.Root() / "events.inf";
    // An hour back is a time no new write would leave, so even a rewrite with the same bytes would
    // show.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(path, old);
    SaveEntityEvents(collection, "events.inf");
    EXPECT_EQ(std::filesystem::last_write_time(path), old);

    // A set without events is still a change, and the file is written.
    AddSet("C", "");
    SaveEntityEvents(collection, "events.inf");
    EXPECT_NE(std::filesystem::last_write_time(path), old);
}

TEST_F(EntityEventsTest, AMissingFileGivesNothingAndAnotherObjectIsAnError)
{
    EXPECT_EQ(LoadEntityEvents("missing.inf"), nullptr);
    // This section holds a single set where a collection is expected.
    tree.Write("wrong.inf", "[ : cEntityEvent]\n{\nName = \"A\"\n}\n");
    EXPECT_THROW(LoadEntityEvents("wrong.inf"), cFileException) << "an empty collection would be saved over it";
}

TEST_F(EntityEventsTest, TheSetNamesAreListedForTheEditors)
{
    cEntityEventCollectionStrDesc names(&collection);
    names.Refresh(nullptr);
    ASSERT_EQ(names.GetEntries().count, 2);
    // The entries are pointers to strings, hence the extra dereference.
    EXPECT_EQ(Str(*names.GetEntries()[0]), "A");
}
