/*
 * Checks a registry that pairs objects with names: Create builds an object, Register lists it
 * under a name, and Find returns it or null. Creating and registering are separate steps, and so
 * are unregistering and deleting. The tests therefore delete the objects themselves once they are
 * out of use.
 */
#include "Common/System/Factory.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A definition made by name, as fonts, lights and cameras are.
class cNamedDefinition
{
public:
    explicit cNamedDefinition(const CString& name) : m_Name(name) {}
    const CString& GetName() const { return m_Name; }

private:
    CString m_Name;
};
} // namespace

TEST(Factory, FindRegisterUnregister)
{
    tFactory<cNamedDefinition, CString> factory;
    EXPECT_EQ(factory.Find("Arial"), nullptr);
    cNamedDefinition* font = factory.Create("Arial", -1);
    EXPECT_EQ(std::string(font->GetName()), "Arial");
    factory.Register(font, "Arial");
    EXPECT_EQ(factory.Find("Arial"), font);
    // Names are compared with case, so "arial" is not "Arial".
    EXPECT_EQ(factory.Find("arial"), nullptr);
    factory.Unregister("Arial");
    EXPECT_EQ(factory.Find("Arial"), nullptr);
    factory.Unregister("Arial"); // absent: nothing happens
    delete font;
}

TEST(Factory, UnregisterMovesTheLastEntryIntoThePlace)
{
    tFactory<cNamedDefinition, CString> factory;
    cNamedDefinition* first = factory.Create("first", -1);
    cNamedDefinition* second = factory.Create("second", -1);
    cNamedDefinition* third = factory.Create("third", -1);
    factory.Register(first, "first");
    factory.Register(second, "second");
    factory.Register(third, "third");
    // The last entry, third, fills place 0 and second stays at 1, so positions in the registry
    // change on removal.
    factory.Unregister("first");
    const auto& registry = factory.GetRegistry();
    ASSERT_EQ(registry.count, 2);
    EXPECT_EQ(registry[0].object, third);
    EXPECT_EQ(std::string(registry[0].name), "third");
    EXPECT_EQ(registry[1].object, second);
    delete first;
    delete second;
    delete third;
}
