// Property filters selecting by attribute, filter lists, object filters and
// filter sets, and the attribute kinds they read.
#include "Common/Reflection/ObjectFilter.h"
#include "Common/Reflection/Property.h"
#include "Common/Reflection/PropertyFilter.h"
#include "Common/System/Exception.h"
#include "TestClasses.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A property with the attributes 6 and 102 as given (-1 leaves 102 out).
std::unique_ptr<cProperty> MakeProperty(bool notStored, int storageBits)
{
    // The type is of no importance to the filters tested here, which look at attributes alone.
    auto property = std::make_unique<cProperty>("P", ePropertyInt);
    if (notStored)
        property->SetAttribute(kAttrNotStored, new cAttribute);
    // 0 is not the same as -1: it would attach the attribute with no bits set, while -1 attaches
    // nothing.
    if (storageBits >= 0)
        property->SetAttribute(kAttrStorage, new cTypeAttribute(storageBits));
    return property;
}

// The second constructor argument chooses the side: 1 accepts properties that have the attribute,
// 0 those that lack it. The attribute's content plays no part.
TEST(PropertyFilter, SimpleAttributeFilterAcceptsByPresence)
{
    const auto marked = MakeProperty(true, -1);
    const auto plain = MakeProperty(false, -1);
    EXPECT_TRUE(cPropertySimpleAttributeFilter(kAttrNotStored, 1).Accept(marked.get()));
    EXPECT_FALSE(cPropertySimpleAttributeFilter(kAttrNotStored, 1).Accept(plain.get()));
    EXPECT_FALSE(cPropertySimpleAttributeFilter(kAttrNotStored, 0).Accept(marked.get()));
    EXPECT_TRUE(cPropertySimpleAttributeFilter(kAttrNotStored, 0).Accept(plain.get()));
}

// Without inversion a property is accepted when it has no attribute or when its bits and the mask
// share none. For example, 3 shares a bit with kStoreLevel, so it would be refused, and invert
// turns that into an acceptance. Inversion also turns the missing attribute from accepted to
// refused.
TEST(PropertyFilter, TypeAttributeFilterExcludesWhatTheMaskDoesNotMeet)
{
    struct Case
    {
        int bits; // -1: no attribute 102
        uint32_t mask;
        int invert;
        bool accepted;
    } cases[] = {
        {-1, kStoreLevel, 0, true},                    // no attribute: accepted, so left out of the save
        {kStorePrototype, kStoreLevel, 0, true},       // bits do not meet the mask
        {kStoreLevel | kStoreSaveGame, kStoreLevel, 0, false},
        {5, kStoreSaveGame, 0, false},                 // level and save game, ...
        {5, kStorePrototype, 0, true},                 // ... but not prototypes
        {3, kStorePrototype, 0, false},
        {3, kStoreLevel, 1, true},                     // inverted
        {-1, kStoreLevel, 1, false},
    };
    for (const Case& c : cases)
    {
        const auto property = MakeProperty(false, c.bits);
        EXPECT_EQ(cPropertyTypeAttributeFilter(kAttrStorage, c.mask, c.invert).Accept(property.get()), c.accepted)
            << "bits " << c.bits << " mask " << c.mask << " invert " << c.invert;
    }
}

TEST(PropertyFilter, ListsAnswerAtTheFirstAcceptingFilterAndRemoveByMovingTheLast)
{
    const auto property = MakeProperty(true, -1);
    tPropertyFilterList filters;
    // An empty list accepts nothing, so a caller does not need to test for one.
    EXPECT_FALSE(MatchesAnyPropertyFilter(property.get(), filters));
    cPropertySimpleAttributeFilter refuses(kAttrNotStored, 0), accepts(kAttrNotStored, 1), other(kAttrHidden, 1);
    AddPropertyFilter(filters, &refuses);
    EXPECT_FALSE(MatchesAnyPropertyFilter(property.get(), filters));
    AddPropertyFilter(filters, &accepts);
    AddPropertyFilter(filters, &other);
    EXPECT_TRUE(MatchesAnyPropertyFilter(property.get(), filters));

    cPropertySimpleAttributeFilter stranger(1, 1);
    // Removing a filter that was not added leaves the list as it was.
    RemovePropertyFilter(filters, &stranger);
    EXPECT_EQ(filters.count, 3);
    // The last entry fills the gap: refuses, accepts, other becomes other, accepts. The order of
    // the list is therefore not kept, and code that walks it by index while removing must look at
    // the same index again.
    RemovePropertyFilter(filters, &refuses);
    ASSERT_EQ(filters.count, 2);
    EXPECT_EQ(filters[0], &other);
    EXPECT_EQ(filters[1], &accepts);
}

TEST(ObjectFilter, ClassFilterAndSetsOfAnyOrAll)
{
    cTestPart part;
    cTestEntity entity;
    cTestAllTypes holder;
    // The last argument picks the side: 1 accepts objects of the class or of one derived from it,
    // which is why an entity passes as a part; 0 accepts the rest. Null is refused on both sides.
    cObjectClassFilter parts(cTestPart::GetStaticClass(), 1);
    cObjectClassFilter notEntities(cTestEntity::GetStaticClass(), 0);
    EXPECT_TRUE(parts.Accept(&entity));
    EXPECT_FALSE(parts.Accept(&holder));
    EXPECT_FALSE(parts.Accept(nullptr));
    EXPECT_FALSE(notEntities.Accept(nullptr));
    EXPECT_TRUE(notEntities.Accept(&part));

    cObjectFilters set;
    // Match-all over no filters might be expected to hold for any object, but an empty set answers
    // no in this mode too.
    set.SetMatchAny(false);
    EXPECT_FALSE(set.Matches(&part)) << "an empty set matches nothing";
    set.AddFilter(&parts);
    EXPECT_TRUE(set.MatchAny()) << "adding switches to match-any";
    set.AddFilter(&notEntities);
    EXPECT_TRUE(set.Matches(&holder)); // not an entity
    EXPECT_TRUE(set.Matches(&entity)); // a part
    // Has to come after the last AddFilter, because adding switches back to match-any. The holder
    // fails the first filter and the entity the second, so of the three only the plain part passes
    // both.
    set.SetMatchAny(false);
    EXPECT_FALSE(set.Matches(&holder));
    EXPECT_FALSE(set.Matches(&entity));
    EXPECT_TRUE(set.Matches(&part));
    set.RemoveFilter(&parts);
    EXPECT_EQ(set.GetCount(), 1);
    set.RemoveAll();
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_FALSE(set.Matches(&part));
}

TEST(Attribute, KindsAndTheirMetaclasses)
{
    EXPECT_THROW(
        {
            try
            {
                cClass::FindClass("cTypeAttribute")->CreateObject();
            }
            catch (const cException& e)
            {
                EXPECT_STREQ(e.GetMessage(), "cTypeAttribute cannot be created indirectly.");
                EXPECT_STREQ(e.GetKind(), "Simple Exception");
                // Passes the exception on to EXPECT_THROW. Swallowed here, it would make the outer
                // check fail even though the message was right.
                throw;
            }
        },
        cException);
    std::unique_ptr<cObject> made(cClass::FindClass("cClassAttribute")->CreateObject());
    // The cast checks the real class and the assertion stops the test on null, so the lines below
    // can use the pointer.
    auto* required = ObjectCast<cClassAttribute>(made.get());
    ASSERT_NE(required, nullptr);
    EXPECT_EQ(required->GetRequiredClass(), nullptr);
    EXPECT_EQ(required->GetRefCount(), 0);

    cMinMaxAttribute range(0.0f, 10.0f);
    cHiddenAttribute hidden;
    // Ranges and hidden marks report the metaclass of cAttribute, so GetClass cannot tell these
    // two kinds apart. cTypeAttribute has a metaclass of its own.
    EXPECT_EQ(range.GetClass(), cAttribute::GetStaticClass());
    EXPECT_EQ(hidden.GetClass(), cAttribute::GetStaticClass());
    EXPECT_EQ(cTypeAttribute(3).GetClass(), cTypeAttribute::GetStaticClass());
}

TEST(Attribute, RangesClampWhatTheEditorWritesBack)
{
    cMinMaxAttribute small(0.0f, 10.0f), wide(0.0f, 255.0f);
    EXPECT_EQ(small.Clamp(12), 10);
    EXPECT_EQ(small.Clamp(-3), 0);
    EXPECT_EQ(small.Clamp(7), 7);
    EXPECT_EQ(wide.Clamp(300.5f), 255.0f);
    // Moves the upper limit alone; the lower one stays 0, so -0.5 is still raised to 0.
    wide.SetMax(100.0f);
    EXPECT_EQ(*wide.GetMax(), 100.0f);
    EXPECT_EQ(wide.Clamp(-0.5f), 0.0f);
}
} // namespace
