// Boxed values: their metaclasses, cloning, and that they are always written in full.
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/BoxedValue.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Turns the names into standard strings, which gtest can compare as one vector and print when they
// differ.
std::vector<std::string> Names(cClass* metaclass)
{
    std::vector<std::string> names;
    for (const CString& name : metaclass->GetPropertyNames())
        names.push_back(name.GetString());
    return names;
}

TEST(BoxedValue, EachBoxHasExactlyOneProperty)
{
    EXPECT_EQ(Names(cClass::FindClass("cInt")), std::vector<std::string>{"Value"});
    EXPECT_EQ(Names(cClass::FindClass("cVec3o")), std::vector<std::string>{"Vec"});
    EXPECT_EQ(cClass::FindClass("cVec3o")->FindProperty("Vec")->GetType(), ePropertyVec3);
}

TEST(BoxedValue, ABoxMadeByNameClonesWithItsValue)
{
    // CreateObject returns a plain pointer that the caller must free, hence the unique_ptr.
    std::unique_ptr<cObject> made(cClass::FindClass("cInt")->CreateObject());
    auto* box = ObjectCast<cInt>(made.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetValue(), 0);
    box->SetValue(42);
    const uint32_t noFlags = 0;
    std::unique_ptr<cObject> copy(box->Clone(&noFlags));
    // Has to hold before the unchecked static_cast on the next line.
    ASSERT_TRUE(copy->IsA<cInt>());
    EXPECT_EQ(static_cast<cInt*>(copy.get())->GetValue(), 42);

    std::unique_ptr<cObject> vector(cClass::FindClass("cVec3o")->CreateObject());
    const tVec3<float> zero = static_cast<cVec3o*>(vector.get())->GetVec();
    EXPECT_EQ(zero.x + zero.y + zero.z, 0.0f);
}

TEST(BoxedValue, TheObjectHolderReportsThePlainObjectClass)
{
    cObject target;
    cObjectPtr holder;
    holder.SetObject(&target);
    EXPECT_EQ(holder.GetObjectRef(), &target);
    // The holder answers with cObject's metaclass and not one of its own, which is also why its
    // property list below is empty.
    EXPECT_EQ(holder.GetClass(), cObject::GetStaticClass());
    EXPECT_TRUE(cClass::IsDerivedFrom(cObject::GetStaticClass(), holder.GetClass()));
    EXPECT_EQ(holder.GetClass()->GetPropertyNames().count, 0);
}

TEST(BoxedValue, BoxesAreWrittenInFullWhateverTheFilters)
{
    cInt box(7);
    // These numbers are exact in binary, so the written text can be compared exactly.
    cVec3o vector({1.0f, 2.0f, 0.5f});
    cPropertyTypeAttributeFilter levelOnly(kAttrStorage, kStoreLevel, 0); // would leave out everything
    cObjectSerializer serializer;
    // The serializer is given the filter's address, so the filter is declared first and outlives
    // it.
    serializer.AddFilter(&levelOnly);
    cInfAnalyzer inf;
    // The last field is true for writing and false for reading.
    cSerializeContext context{&serializer, inf.GetRoot(), true};
    WriteObjectSection(&context, &box, "Return");
    WriteObjectSection(&context, &vector, "Where");
    // A section's heading is the given name, " : " and the class name, so a reader can tell from
    // it which class to create.
    const cIASection* boxSection = inf.GetRoot()->GetSection("Return : cInt");
    ASSERT_NE(boxSection, nullptr);
    EXPECT_EQ(boxSection->GetItem("Value")->GetNumber(0), 7.0f);
    // The vector is one string value with commas inside, not three values, and whole numbers are
    // written without decimals.
    EXPECT_STREQ(inf.GetRoot()->GetSection("Where : cVec3o")->GetItem("Vec")->GetString(0), "1,2,0.5");
}
} // namespace
