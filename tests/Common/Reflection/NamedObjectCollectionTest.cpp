// Named collections: their events, the positions and names they list, and
// saving to and loading from .inf files.
#include "Common/Reflection/NamedObjectCollection.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/Exception.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// A collection member that enters the linking collection when it is linked.
class cCollectionItem : public cNamedObject
{
    DECLARE_CLASS(cCollectionItem, cNamedObject);

public:
    // Each item enters itself in Alive and its destructor takes it out, so a test can tell which
    // objects have been released and TearDown can delete the rest.
    cCollectionItem() { Alive().push_back(this); }
    ~cCollectionItem() override { Alive().erase(std::find(Alive().begin(), Alive().end(), this)); }

    int GetValue() const { return m_Value; }
    void SetValue(int value) { m_Value = value; }
    // This is the way a loaded item gets into a collection. With s_LinkInto null, linking files it
    // nowhere.
    void OnLinked() override
    {
        if (s_LinkInto)
            s_LinkInto->AddObject(this);
    }
    static void DeclareClass(cClass1& c) { c.AddProperty("Value", &cCollectionItem::GetValue, &cCollectionItem::SetValue); }

    static std::vector<cCollectionItem*>& Alive()
    {
        static std::vector<cCollectionItem*> alive;
        return alive;
    }
    // Shared by all items and not owned. A test that sets it relies on TearDown to put it back to
    // null, or the next test would link into a collection that is gone.
    static inline cNamedObjectCollection* s_LinkInto = nullptr;

private:
    int m_Value = 0;
};

IMPLEMENT_CLASS(cCollectionItem);

namespace
{
// Records what a collection tells its listeners, one line per event.
class cCollectionListener : public cObject
{
public:
    void OnEvent(cObject* argument)
    {
        // The cast is unchecked and holds because the fixture registers this method for
        // kNamedObjectEvent only.
        auto* event = static_cast<cNamedObjectEventArg*>(argument);
        // The parts are kind, current name and the event's own name field. Adding "a" gives "0:a:"
        // with the last part empty, and renaming "old" to "new" gives "2:new:old".
        heard.push_back(std::to_string(event->kind) + ":" + Str(event->object->GetName()) + ":" + Str(event->name));
    }
    std::vector<std::string> heard;
};

class NamedObjectCollectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Collection.GetEvents().AddEvent(MakeEvent(kNamedObjectEvent, &m_Listener, &cCollectionListener::OnEvent));
        m_Collection.GetEvents().Purge();
    }
    void TearDown() override
    {
        cCollectionItem::s_LinkInto = nullptr;
        // Each delete shortens Alive through the item's destructor, which is what ends the loop.
        while (!cCollectionItem::Alive().empty())
            delete cCollectionItem::Alive().back();
    }

    // The caller need not keep or delete the result: TearDown deletes every item still alive.
    static cCollectionItem* Make(const char* name, int value = 0)
    {
        auto* item = new cCollectionItem;
        item->SetName(name);
        item->SetValue(value);
        return item;
    }

    // Declaration order counts here: the root guard is built from the tree, and the listener must
    // outlive the collection that reports to it.
    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    cCollectionListener m_Listener;
    cNamedObjectCollection m_Collection;
};
} // namespace

TEST_F(NamedObjectCollectionTest, OneEventPerAdditionAndRemoval)
{
    cCollectionItem* a = Make("a");
    cCollectionItem* b = Make("b");
    m_Collection.AddObject(a);
    m_Collection.AddObject(b);
    // Null arguments and, further down, an absent name are accepted and raise no event, so none of
    // these calls shows up in the expected list.
    m_Collection.AddObject(nullptr);
    m_Collection.RemoveObject(nullptr);
    m_Collection.RemoveObjectIfPresent(nullptr);
    m_Collection.RemoveObject(a);
    m_Collection.RemoveIfPresent("absent");
    m_Collection.AddObject(a);
    // One removal is reported per object, a before b, although a was added again after b.
    m_Collection.RemoveAll();
    EXPECT_EQ(m_Listener.heard, (std::vector<std::string>{"0:a:", "0:b:", "1:a:", "0:a:", "1:a:", "1:b:"}));
    EXPECT_EQ(m_Collection.GetCount(), 0);
    EXPECT_EQ(cCollectionItem::Alive().size(), 2u) << "the collection owns nothing";
}

TEST_F(NamedObjectCollectionTest, RenameFiresOnlyTheRenamedEvent)
{
    cCollectionItem* a = Make("old");
    m_Collection.AddObject(a);
    // Forgets the addition, so that the comparison below shows the events of the rename alone.
    m_Listener.heard.clear();
    m_Collection.Rename(a, "new");
    EXPECT_EQ(m_Listener.heard, (std::vector<std::string>{"2:new:old"}));
    EXPECT_EQ(m_Collection.Get("new"), a);
    EXPECT_FALSE(m_Collection.Contains("old"));
    EXPECT_FALSE(m_Collection.IsRenaming());
}

TEST_F(NamedObjectCollectionTest, NamesAreNotKeptUnique)
{
    cCollectionItem* first = Make("same", 1);
    cCollectionItem* second = Make("same", 2);
    m_Collection.AddObject(first);
    m_Collection.AddObject(second);
    EXPECT_EQ(m_Collection.GetCount(), 2);
    // Among equal names the lookup returns the object added first. For an absent name Find returns
    // null, whereas Get throws.
    EXPECT_EQ(m_Collection.Get("same"), first);
    EXPECT_EQ(m_Collection.Find("Same"), nullptr) << "case counts";
    EXPECT_THROW(m_Collection.Get("missing"), cItemNotFoundException);
}

TEST_F(NamedObjectCollectionTest, NamesTextLeavesOutFilteredObjects)
{
    cObjectFilters none;
    EXPECT_EQ(Str(GetCollectionNamesText(m_Collection, none)), "|");
    m_Collection.AddObject(Make("a"));
    m_Collection.AddObject(Make("b"));
    const std::string names = Str(GetCollectionNamesText(m_Collection, none));
    // Either order is accepted, because the text promises none. Each name is closed by a bar after
    // one leading bar, so an empty collection gives a single bar.
    EXPECT_TRUE(names == "|a|b|" || names == "|b|a|") << names;

    // A filter names what to leave out: both items are of this class, so the text shrinks to the
    // empty form.
    cObjectClassFilter items(cCollectionItem::GetStaticClass(), 1);
    cObjectFilters all;
    all.AddFilter(&items);
    EXPECT_EQ(Str(GetCollectionNamesText(m_Collection, all)), "|");
}

TEST_F(NamedObjectCollectionTest, SavesWithABackupAndLoadsThroughOnLinked)
{
    m_Collection.AddObject(Make("Alpha", 7));
    m_Collection.AddObject(Make("Beta", -3));
    // The backup needs a file that is already there; saving must move these contents aside before
    // writing the new ones.
    m_Tree.Write("items.inf", "old contents\r\n");
    cObjectSerializer serializer;
    m_Collection.SaveToInf(&serializer, "items.inf");
    EXPECT_EQ(m_Tree.Read("items.inf.back"), "old contents\r\n");
    const std::string saved = m_Tree.Read("items.inf");
    EXPECT_NE(saved.find("[Alpha : cCollectionItem]"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Beta : cCollectionItem]"), std::string::npos) << saved;

    cNamedObjectCollection loaded;
    // Loaded items go into a second collection, since m_Collection still holds originals of the
    // same names. The values 7 and -3 below therefore come from the file.
    cCollectionItem::s_LinkInto = &loaded;
    loaded.LoadFromInf("items.inf", &serializer, true);
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(static_cast<cCollectionItem*>(loaded.Get("Alpha"))->GetValue(), 7);
    EXPECT_EQ(static_cast<cCollectionItem*>(loaded.Get("Beta"))->GetValue(), -3);
}

TEST_F(NamedObjectCollectionTest, LoadingWithoutLinkLeavesTheCollectionAloneAndReleasesWhatItDoesNotHold)
{
    m_Tree.Write("items.inf", "[X : cCollectionItem]\r\n{\r\nValue = 1\r\n}\r\n[Nothing : NULL]\r\n{\r\n}\r\n");
    cObjectSerializer serializer;
    // Set on purpose although the load is told not to link: if OnLinked ran anyway, a second X
    // would be filed, as names need not be unique, and the count would be 2.
    cCollectionItem::s_LinkInto = &m_Collection;
    m_Collection.AddObject(Make("X", 5));
    m_Collection.LoadFromInf("items.inf", &serializer, false);
    ASSERT_EQ(m_Collection.GetCount(), 1);
    EXPECT_EQ(static_cast<cCollectionItem*>(m_Collection.Get("X"))->GetValue(), 5) << "a new object was read";
    EXPECT_EQ(cCollectionItem::Alive().size(), 1u) << "the object read, which nobody holds, is released";
    m_Collection.RemoveObject(m_Collection.Get("X"));
    // RemoveObject only takes the item out, so the test has to delete it. It is the only one
    // alive, hence back() is the right one.
    delete cCollectionItem::Alive().back();
    m_Collection.LoadFromInf("items.inf", &serializer, true);
    EXPECT_EQ(m_Collection.GetCount(), 1) << "the NULL section makes nothing and is skipped";
}

TEST_F(NamedObjectCollectionTest, AnObjectItsLinkingDoesNotFileIsReleased)
{
    m_Tree.Write("items.inf", "[X : cCollectionItem]\r\n{\r\nValue = 1\r\n}\r\n");
    cObjectSerializer serializer;
    // s_LinkInto is null here, so OnLinked runs without adding the object anywhere.
    m_Collection.LoadFromInf("items.inf", &serializer, true);
    EXPECT_EQ(m_Collection.GetCount(), 0) << "linking filed it nowhere";
    EXPECT_TRUE(cCollectionItem::Alive().empty()) << "so nothing holds it";
}

TEST_F(NamedObjectCollectionTest, SaveFilterMatchingEverythingWritesNoSection)
{
    m_Collection.AddObject(Make("Alpha"));
    cObjectClassFilter items(cCollectionItem::GetStaticClass(), 1);
    m_Collection.GetSaveFilter().AddFilter(&items);
    cObjectSerializer serializer;
    m_Collection.SaveToInf(&serializer, "empty.inf");
    // Each section header starts with a bracket, so finding none shows that the file was written
    // but holds no object.
    EXPECT_EQ(m_Tree.Read("empty.inf").find('['), std::string::npos);
}

TEST_F(NamedObjectCollectionTest, MissingFileThrowsItsName)
{
    cObjectSerializer serializer;
    try
    {
        m_Collection.LoadFromInf("gone.inf", &serializer, true);
        FAIL() << "no exception";
    }
    catch (const cFileNotFoundException& error)
    {
        // The message is the bare name as it was passed to the load, without the data root in
        // front.
        EXPECT_EQ(Str(error.GetMessage()), "gone.inf");
        EXPECT_EQ(Str(error.GetKind()), "Simple Exception");
    }
}
