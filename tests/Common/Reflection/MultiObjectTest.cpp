// The multi-object proxy: common values, writing to all, nested proxies for
// object pointers, and its metaclass.
#include "Common/Reflection/MultiObject.h"
#include "Common/System/Exception.h"
#include "TestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Sorting keeps the comparisons independent of the order in which the metaclass lists its
// properties.
std::vector<std::string> SortedNames(cObject* proxy)
{
    std::vector<std::string> names;
    for (const CString& name : proxy->GetClass()->GetPropertyNames())
        names.push_back(name.GetString());
    std::sort(names.begin(), names.end());
    return names;
}

// Callers dereference the result at once, so the name must be one that the proxy's class offers
// after Rebuild.
cProperty* Find(cObject* proxy, const char* name) { return proxy->GetClass()->FindProperty(name); }

TEST(MultiObject, CommonValuesAndWritingToAll)
{
    cTestAllTypes objects[3];
    for (cTestAllTypes& object : objects)
    {
        object.SetName("Same");
        object.SetWeight(1.0f);
        object.SetCount(4);
    }
    cMultiObject proxy;
    for (cTestAllTypes& object : objects)
        proxy.AddObject(&object);
    proxy.Rebuild();

    EXPECT_STREQ(Find(&proxy, "Name")->GetString(&proxy), "Same");
    EXPECT_EQ(Find(&proxy, "Count")->GetInt(&proxy), 4);
    objects[2].SetName("Other");
    // Two objects say "Same" and one says "Other"; without a common value the string reads as
    // empty, just as a common empty string would.
    EXPECT_STREQ(Find(&proxy, "Name")->GetString(&proxy), "");
    // 1.0000001f is stored as the next float above 1.0f, so one step of difference is enough to
    // lose the common value: the comparison has no tolerance.
    objects[1].SetWeight(1.0000001f);
    EXPECT_EQ(Find(&proxy, "Weight")->GetFloat(&proxy), 0.0f);
    EXPECT_EQ(Find(&proxy, "Weight")->ToText(&proxy), "0.0000");

    // Writing needs no common value first: the names differ at this point and still become equal.
    Find(&proxy, "Name")->SetString(&proxy, "All");
    Find(&proxy, "Flag")->SetBool(&proxy, true);
    for (cTestAllTypes& object : objects)
    {
        EXPECT_STREQ(object.GetName(), "All");
        EXPECT_TRUE(object.GetFlag());
    }
    EXPECT_TRUE(Find(&proxy, "Flag")->GetBool(&proxy));
    EXPECT_EQ(Find(&proxy, "Text")->GetAttribute(kAttrEnum), nullptr);
}

TEST(MultiObject, OffersValueTypesAndPointersNoObjectHoldsNull)
{
    cTestAllTypes a, b;
    // Only a gets a Part. One null among the objects is enough to withdraw the property from the
    // proxy.
    a.SetPart(new cTestPart);
    cMultiObject proxy;
    proxy.AddObject(&a);
    proxy.AddObject(&b);
    proxy.Rebuild();
    EXPECT_EQ(SortedNames(&proxy),
              (std::vector<std::string>{"Count", "Embedded", "Flag", "Name", "Text", "Weight"}))
        << "Part is null on b, Link null on both; vectors, arrays and keyed values are not offered";
    EXPECT_STREQ(Find(&proxy, "Embedded")->GetAttribute(kAttrEmbedded) ? "marked" : "", "marked")
        << "attributes are the first object's property's";
}

TEST(MultiObject, PointersBecomeANestedProxyOverThePointees)
{
    cTestAllTypes a, b;
    a.GetEmbedded()->SetMass(2.0f);
    b.GetEmbedded()->SetMass(2.0f);
    cMultiObject proxy;
    proxy.AddObject(&a);
    proxy.AddObject(&b);
    proxy.Rebuild();
    cProperty* embedded = Find(&proxy, "Embedded");
    // The getter is given no object and still returns the nested proxy, so the pointees come from
    // the property and not from the argument.
    cObject* nested = embedded->GetObjectPtr(nullptr);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(Find(nested, "Mass")->GetFloat(nested), 2.0f);
    // One write through the nested proxy changes both pointees from 2.0 to 5.0.
    Find(nested, "Mass")->SetFloat(nested, 5.0f);
    EXPECT_EQ(a.GetEmbedded()->GetMass(), 5.0f);
    EXPECT_EQ(b.GetEmbedded()->GetMass(), 5.0f);

    try
    {
        // The pointees can be edited through the proxy, but the pointers themselves cannot be
        // replaced; the attempt must throw before the failure line is reached.
        embedded->SetObjectPtr(&proxy, nullptr);
        ADD_FAILURE() << "a pointer was set";
    }
    catch (const cException& e)
    {
        EXPECT_STREQ(e.GetMessage(), "Setting of cObject in MultiProperty not supported!");
        EXPECT_STREQ(e.GetKind(), "Simple Exception");
    }
}

TEST(MultiObject, ObjectsOfTwoClassesShareTheFirstClassesProperties)
{
    cTestPart part;
    part.SetMass(3.0f);
    cTestAllTypes holder;
    holder.SetName("H");
    cMultiObject proxy;
    // The order matters: part comes first, so its class supplies the list. Count and Weight of the
    // second class are not offered, while Mass is, although holder has no such property. The null
    // entry is ignored.
    proxy.AddObject(&part);
    proxy.AddObject(nullptr);
    proxy.AddObject(&holder);
    proxy.Rebuild();
    EXPECT_EQ(SortedNames(&proxy), (std::vector<std::string>{"Mass", "Name"}));
    EXPECT_EQ(Find(&proxy, "Mass")->GetFloat(&proxy), 3.0f) << "objects without the property agree";
    EXPECT_STREQ(Find(&proxy, "Name")->GetString(&proxy), "") << "names differ";
    // This write reaches part and passes over holder without an error.
    Find(&proxy, "Mass")->SetFloat(&proxy, 4.0f);
    Find(&proxy, "Name")->SetString(&proxy, "Both");
    EXPECT_EQ(part.GetMass(), 4.0f);
    EXPECT_STREQ(holder.GetName(), "Both");
}

TEST(MultiObject, TheProxysMetaclassStandsOutsideTheClassTree)
{
    cTestAllTypes a;
    cMultiObject proxy;
    proxy.AddObject(&a);
    proxy.Rebuild();
    cClass* metaclass = proxy.GetClass();
    EXPECT_STREQ(metaclass->GetName(), "cMultiObject");
    EXPECT_EQ(metaclass->GetBaseClass(), cObject::GetStaticClass());
    // Having cObject as base class does not make the derivation test succeed for this metaclass,
    // so code must not conclude one from the other.
    EXPECT_FALSE(cClass::IsDerivedFrom(cObject::GetStaticClass(), metaclass));
    EXPECT_FALSE(proxy.IsA<cObject>());
    // The inner handler checks the text and then rethrows; if it swallowed the exception,
    // EXPECT_THROW would see none and fail.
    EXPECT_THROW(
        {
            try
            {
                metaclass->CreateObject();
            }
            catch (const cException& e)
            {
                EXPECT_STREQ(e.GetMessage(), "cMultiClass cannot be created indirectly");
                throw;
            }
        },
        cException);
    EXPECT_THROW(cClass::FindClass("cMultiObject"), cClassNotFoundException);

    proxy.Rebuild(); // a second build replaces the first
    // With a alone, Part and Link are null and stay out, which leaves six names. Properties added
    // on top of the first build would give more.
    EXPECT_EQ(SortedNames(&proxy).size(), 6u);
}
} // namespace
