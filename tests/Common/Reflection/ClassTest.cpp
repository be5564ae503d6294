// The declaration idiom on a small hierarchy, and what comes with it:
// creation by name, the kind test, ancestor ids, property lists (a property
// declared again among them) and class attributes.
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A base with two properties and a class attribute its derived classes inherit.
class cTestVehicle : public cNamedObject
{
    DECLARE_CLASS(cTestVehicle, cNamedObject);

public:
    // The accessors are virtual and are registered as member pointers, so a property set on a
    // derived object reaches that class's override.
    virtual float GetSpeed() const { return m_Speed; }
    virtual void SetSpeed(float speed) { m_Speed = speed; }
    virtual int GetCrew() const { return m_Crew; }
    virtual void SetCrew(int crew) { m_Crew = crew; }

    static void DeclareClass(cClass1& c);

    // Filled in by DeclareClass and kept here so the tests can compare the attribute by its
    // address and read its reference count.
    static inline cAttribute* s_Marker = nullptr;

private:
    float m_Speed = 0.0f;
    int m_Crew = 0;
};

IMPLEMENT_CLASS(cTestVehicle);

void cTestVehicle::DeclareClass(cClass1& c)
{
    s_Marker = new cAttribute;
    // Attributes are stored under a number. Derived classes find the same object under 21 unless
    // they set another there.
    c.SetAttribute(21, s_Marker);
    c.AddProperty("Speed", &cTestVehicle::GetSpeed, &cTestVehicle::SetSpeed);
    // AddProperty returns the new property, so attribute 7 belongs to Crew alone and not to the
    // class.
    c.AddProperty("Crew", &cTestVehicle::GetCrew, &cTestVehicle::SetCrew).SetAttribute(7, new cAttribute);
}

// Adds properties of its own and replaces the inherited class attribute.
class cTestTank : public cTestVehicle
{
    DECLARE_CLASS(cTestTank, cTestVehicle);

public:
    virtual bool GetArmed() const { return m_Armed; }
    virtual void SetArmed(bool armed) { m_Armed = armed; }
    virtual CString GetCallsign() const { return m_Callsign; }
    virtual void SetCallsign(const CString& callsign) { m_Callsign = callsign; }
    // A tank's crew is never below 2, whatever is set.
    void SetCrew(int crew) override { cTestVehicle::SetCrew(crew < 2 ? 2 : crew); }

    static void DeclareClass(cClass1& c);

    // Separate from the inherited s_Marker, which must keep pointing to the vehicle's attribute.
    static inline cAttribute* s_OwnMarker = nullptr;

private:
    bool m_Armed = false;
    CString m_Callsign;
};

IMPLEMENT_CLASS(cTestTank);

void cTestTank::DeclareClass(cClass1& c)
{
    s_OwnMarker = new cAttribute;
    // The same number as the vehicle's marker, so this replaces it for the tank and for classes
    // derived from the tank, while the vehicle keeps its own.
    c.SetAttribute(21, s_OwnMarker);
    c.AddProperty("Armed", &cTestTank::GetArmed, &cTestTank::SetArmed);
    c.AddProperty("Callsign", &cTestTank::GetCallsign, &cTestTank::SetCallsign);
}

// Declares the tank's call sign again, with an attribute of its own.
class cTestCommandTank : public cTestTank
{
    DECLARE_CLASS(cTestCommandTank, cTestTank);

public:
    static void DeclareClass(cClass1& c);
};

IMPLEMENT_CLASS(cTestCommandTank);

void cTestCommandTank::DeclareClass(cClass1& c)
{
    // Both accessors are the ones inherited from cTestTank, so values are read and set as before.
    // What is new is the property object, and attribute 6 goes on that one without touching the
    // tank's.
    c.AddProperty("Callsign", &cTestCommandTank::GetCallsign, &cTestCommandTank::SetCallsign)
        .SetAttribute(6, new cAttribute);
}

// Declares nothing of its own.
class cTestTruck : public cTestVehicle
{
    // With no properties or attributes of its own, whatever the tests find on this class has come
    // down from the vehicle.
    DECLARE_CLASS(cTestTruck, cTestVehicle);
};

IMPLEMENT_CLASS(cTestTruck);

// Cannot be created by name: abstract.
class cTestShape : public cObject
{
    DECLARE_CLASS(cTestShape, cObject);

public:
    // The pure virtual function rules out creating an object, yet the class must still compile
    // with the macros and be found by name.
    virtual float Area() const = 0;
};

IMPLEMENT_CLASS(cTestShape);

// Cannot be created by name: needs an argument.
class cTestCircle : public cTestShape
{
    DECLARE_CLASS(cTestCircle, cTestShape);

public:
    // Being the only constructor that can make a circle from scratch, it leaves the class without
    // a default one, which creation by name would need.
    explicit cTestCircle(float radius) : m_Radius(radius) {}
    float Area() const override { return 3.0f * m_Radius * m_Radius; }

private:
    float m_Radius;
};

IMPLEMENT_CLASS(cTestCircle);

// The same order as GetPropertyNames gives, so the tests can check order as well as content.
std::vector<std::string> ClassNames(cClass* metaclass)
{
    std::vector<std::string> names;
    for (const CString& name : metaclass->GetPropertyNames())
        names.emplace_back(name);
    return names;
}
} // namespace

TEST(Class, EveryDeclaredClassIsRegisteredBeforeMain)
{
    // Nothing in this program names cTestTruck except its declaration.
    EXPECT_TRUE(GetClassRegistry()->Contains("cTestTruck"));
    // Classes of the library itself are registered in the same way as those declared above.
    EXPECT_TRUE(GetClassRegistry()->Contains("cObject"));
    EXPECT_TRUE(GetClassRegistry()->Contains("cNamedObject"));
    EXPECT_TRUE(GetClassRegistry()->Contains("cAttribute"));
}

TEST(Class, CreateByName)
{
    cClass* metaclass = cClass::FindClass("cTestTank");
    // There is one metaclass object for each class, so looking it up by name and asking the class
    // give the same pointer.
    EXPECT_EQ(metaclass, cTestTank::GetStaticClass());
    EXPECT_EQ(std::string(metaclass->GetName()), "cTestTank");
    cObject* object = metaclass->CreateObject();
    EXPECT_EQ(object->GetClass(), cTestTank::GetStaticClass());
    EXPECT_TRUE(object->IsA<cTestVehicle>());
    // ObjectCast returns null on a mismatch instead of throwing: a tank is no truck, although both
    // are vehicles.
    EXPECT_NE(ObjectCast<cTestTank>(object), nullptr);
    EXPECT_EQ(ObjectCast<cTestTruck>(object), nullptr);
    object->Release();

    cObject* named = cClass::FindClass("cNamedObject")->CreateObject();
    EXPECT_TRUE(named->IsA<cNamedObject>());
    delete named;
}

TEST(Class, FindClassIsCaseSensitive)
{
    try
    {
        // An unknown name throws and does not return null, so callers may use the result of
        // FindClass directly.
        cClass::FindClass("CTESTTANK");
        FAIL() << "found";
    }
    catch (const cClassNotFoundException& e)
    {
        EXPECT_EQ(std::string(e.GetMessage()), "Couldn't find class CTESTTANK");
        EXPECT_EQ(std::string(e.GetKind()), "Simple Exception");
    }
}

TEST(Class, ClassesThatCannotBeCreatedByNameSaySo)
{
    // Both names are found; it is CreateObject that refuses, for the abstract class and for the
    // one that needs an argument alike.
    for (const char* name : {"cTestShape", "cTestCircle"})
    {
        try
        {
            // The delete frees the object should one be made after all, and ADD_FAILURE lets the
            // loop go on to the second name.
            delete cClass::FindClass(name)->CreateObject();
            ADD_FAILURE() << name;
        }
        catch (const cException& e)
        {
            EXPECT_EQ(std::string(e.GetMessage()), std::string(name) + " cannot be created indirectly.");
            EXPECT_EQ(std::string(e.GetKind()), "Simple Exception");
        }
    }
}

TEST(Class, IsDerivedFromTable)
{
    struct cCase
    {
        cClass* base;
        cClass* metaclass;
        bool derived;
    };
    // A class counts as derived from itself. The relation runs one way, so the vehicle is not
    // derived from the tank, and siblings or unrelated branches are not derived from each other.
    const cCase cases[] = {
        {cTestTank::GetStaticClass(), cTestTank::GetStaticClass(), true},
        {cTestVehicle::GetStaticClass(), cTestTank::GetStaticClass(), true},
        {cObject::GetStaticClass(), cTestTank::GetStaticClass(), true},
        {cNamedObject::GetStaticClass(), cTestTruck::GetStaticClass(), true},
        {cTestTank::GetStaticClass(), cTestVehicle::GetStaticClass(), false},
        {cTestTruck::GetStaticClass(), cTestTank::GetStaticClass(), false},
        {cTestShape::GetStaticClass(), cTestTank::GetStaticClass(), false},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(cClass::IsDerivedFrom(c.base, c.metaclass), c.derived)
            << c.base->GetName() << " / " << c.metaclass->GetName();
    EXPECT_TRUE(cClass::IsSameClass(cTestTank::GetStaticClass(), cClass::FindClass("cTestTank")));
    EXPECT_FALSE(cClass::IsSameClass(cTestTank::GetStaticClass(), cTestTruck::GetStaticClass()));
}

TEST(Class, IdsAndAncestors)
{
    EXPECT_EQ(cObject::GetStaticClass()->GetId(), 0); // every first metaclass makes cObject's first
    cClass* tank = cTestTank::GetStaticClass();
    const tArray<int>& ancestors = tank->GetAncestorIds();
    // The list runs from the root down to the class itself: object, named object, vehicle, tank.
    // The length is asserted because the next lines index it.
    ASSERT_EQ(ancestors.count, 4);
    EXPECT_EQ(ancestors[0], cObject::GetStaticClass()->GetId());
    EXPECT_EQ(ancestors[1], cNamedObject::GetStaticClass()->GetId());
    EXPECT_EQ(ancestors[2], cTestVehicle::GetStaticClass()->GetId());
    EXPECT_EQ(ancestors[3], tank->GetId());
    // A base gets its id before the classes derived from it, so ids rise along the list. Apart
    // from cObject's 0, no fixed numbers are expected.
    for (int i = 1; i < ancestors.count; ++i)
        EXPECT_LT(ancestors[i - 1], ancestors[i]);

    EXPECT_EQ(tank->GetBaseClass(), cTestVehicle::GetStaticClass());
    EXPECT_EQ(cObject::GetStaticClass()->GetBaseClass(), nullptr);

    const tArray<cClass*>& derived = cTestVehicle::GetStaticClass()->GetDerivedClasses();
    // Only direct children are listed: the command tank derives from the vehicle through the tank
    // and is missing here. The two come in the order in which this file implements them.
    ASSERT_EQ(derived.count, 2);
    EXPECT_EQ(derived[0], cTestTank::GetStaticClass());
    EXPECT_EQ(derived[1], cTestTruck::GetStaticClass());
}

TEST(Class, PropertyNamesComeRootFirst)
{
    EXPECT_TRUE(ClassNames(cObject::GetStaticClass()).empty());
    EXPECT_EQ(ClassNames(cNamedObject::GetStaticClass()), (std::vector<std::string>{"Name"}));
    // Inherited names come first, then the class's own in the order of its AddProperty calls.
    // Changing the order of those calls changes this list.
    EXPECT_EQ(ClassNames(cTestTank::GetStaticClass()),
              (std::vector<std::string>{"Name", "Speed", "Crew", "Armed", "Callsign"}));
    EXPECT_EQ(ClassNames(cTestTruck::GetStaticClass()), (std::vector<std::string>{"Name", "Speed", "Crew"}));
}

TEST(Class, APropertyDeclaredAgainKeepsItsPlaceWithTheNewAttributes)
{
    // Callsign appears once, in the place the tank gave it, and not a second time at the end.
    EXPECT_EQ(ClassNames(cTestCommandTank::GetStaticClass()),
              (std::vector<std::string>{"Name", "Speed", "Crew", "Armed", "Callsign"}));
    cProperty* own = cTestCommandTank::GetStaticClass()->FindProperty("Callsign");
    ASSERT_NE(own, nullptr);
    // Different pointers: the command tank has a second property object under the same name.
    EXPECT_NE(own, cTestTank::GetStaticClass()->FindProperty("Callsign"));
    EXPECT_NE(own->GetAttribute(6), nullptr);
    EXPECT_EQ(cTestTank::GetStaticClass()->FindProperty("Callsign")->GetAttribute(6), nullptr)
        << "the base's stays as it was";
}

TEST(Class, InheritedPropertiesAreTheBasesOwnObjects)
{
    cProperty* name = cNamedObject::GetStaticClass()->FindProperty("Name");
    ASSERT_NE(name, nullptr);
    // Pointer equality shows that inherited properties are shared, not copied, so an attribute
    // added to one later shows up in every class that inherits it.
    EXPECT_EQ(cTestTank::GetStaticClass()->FindProperty("Name"), name);
    EXPECT_EQ(cTestTruck::GetStaticClass()->FindProperty("Name"), name);
    EXPECT_EQ(cTestTruck::GetStaticClass()->FindProperty("Armed"), nullptr);
    // Property names are matched with their case, as class names are.
    EXPECT_EQ(cTestTank::GetStaticClass()->FindProperty("name"), nullptr);
    EXPECT_EQ(cObject::GetStaticClass()->FindProperty("Name"), nullptr);

    cProperty* crew = cTestTruck::GetStaticClass()->FindProperty("Crew");
    // Attributes on a property come along with it, since the truck sees the vehicle's own Crew
    // object.
    EXPECT_NE(crew->GetAttribute(7), nullptr);
    EXPECT_EQ(crew->GetAttribute(6), nullptr);
}

TEST(Class, ClassAttributesAreSharedAndCounted)
{
    // The vehicle's marker is held by the vehicle and the truck; the tank
    // replaced it with its own, which the command tank inherits.
    EXPECT_EQ(cTestVehicle::GetStaticClass()->GetAttribute(21), cTestVehicle::s_Marker);
    EXPECT_EQ(cTestTruck::GetStaticClass()->GetAttribute(21), cTestVehicle::s_Marker);
    EXPECT_EQ(cTestTank::GetStaticClass()->GetAttribute(21), cTestTank::s_OwnMarker);
    EXPECT_EQ(cTestCommandTank::GetStaticClass()->GetAttribute(21), cTestTank::s_OwnMarker);
    // One reference for each class that holds the marker. A count of 3 would mean that the tank
    // kept its hold after setting its own, or that the reference from creating it was never given
    // up.
    EXPECT_EQ(cTestVehicle::s_Marker->GetRefCount(), 2);
    EXPECT_EQ(cTestTank::s_OwnMarker->GetRefCount(), 2);
    // A number that was never set gives null, not an error.
    EXPECT_EQ(cTestTank::GetStaticClass()->GetAttribute(20), nullptr);
}

TEST(Class, PropertiesReachValuesThroughTheClassesAccessors)
{
    cTestTank tank;
    cClass* metaclass = tank.GetClass();
    metaclass->FindProperty("Name")->SetString(&tank, "Alpha");
    metaclass->FindProperty("Speed")->SetFloat(&tank, 2.0f);
    metaclass->FindProperty("Crew")->SetInt(&tank, 1); // the tank's override raises it
    metaclass->FindProperty("Armed")->SetBool(&tank, true);

    EXPECT_EQ(std::string(tank.GetName()), "Alpha");
    // The property was declared with the vehicle's SetCrew, but the call is virtual, so the tank's
    // override turned 1 into 2.
    EXPECT_EQ(tank.GetCrew(), 2);

    struct cCase
    {
        const char* property;
        int type;
        const char* typeName;
        const char* text;
    };
    // ToText gives floats four decimals, so 2 reads "2.0000", and writes bools as words. Callsign
    // was never set and shows as an empty string.
    const cCase cases[] = {
        {"Name", ePropertyString, "String", "Alpha"},
        {"Speed", ePropertyFloat, "float", "2.0000"},
        {"Crew", ePropertyInt, "int", "2"},
        {"Armed", ePropertyBool, "bool", "true"},
        {"Callsign", ePropertyString, "String", ""},
    };
    for (const cCase& c : cases)
    {
        cProperty* property = metaclass->FindProperty(c.property);
        ASSERT_NE(property, nullptr) << c.property;
        EXPECT_EQ(property->GetType(), c.type) << c.property;
        EXPECT_EQ(std::string(property->GetTypeName()), c.typeName) << c.property;
        EXPECT_EQ(std::string(property->ToText(&tank)), c.text) << c.property;
    }
    // The names are indexed by the type's number. Checking entry 0 and a later one shows whether
    // the table has slipped against the enum.
    EXPECT_STREQ(kPropertyTypeNames[0], "Unknown");
    EXPECT_STREQ(kPropertyTypeNames[ePropertyMultiObjectPtr], "Multi cObjectPtr");
}

TEST(Class, CloneCopiesEveryPropertyIntoANewObjectOfTheSameClass)
{
    cTestTank tank;
    tank.SetName("Bravo");
    tank.SetSpeed(12.5f);
    // Above the tank's minimum of 2, so the setter leaves it alone and the copy can be compared
    // with the number given here.
    tank.SetCrew(4);
    tank.SetArmed(true);
    tank.SetCallsign("B1");
    const uint32_t flags = 0;
    cObject* copy = tank.Clone(&flags);
    // The cast also checks the class: a clone made as a plain vehicle would give null here.
    cTestTank* clone = ObjectCast<cTestTank>(copy);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(std::string(clone->GetName()), "Bravo");
    EXPECT_EQ(clone->GetSpeed(), 12.5f);
    EXPECT_EQ(clone->GetCrew(), 4);
    EXPECT_TRUE(clone->GetArmed());
    EXPECT_EQ(std::string(clone->GetCallsign()), "B1");
    delete copy;

    // Copying into a derived class's object takes the source class's properties.
    cTestVehicle vehicle;
    vehicle.SetName("Carrier");
    // A vehicle may have a crew of 1, a tank may not. The target ends up with 2, which shows that
    // CopyTo goes through the target's setters and does not copy the fields.
    vehicle.SetCrew(1);
    cTestTank target;
    vehicle.CopyTo(&flags, &target);
    EXPECT_EQ(std::string(target.GetName()), "Carrier");
    EXPECT_EQ(target.GetCrew(), 2);
}

namespace
{
// Records what cObject::Serialize asks of the serializer.
struct cRecordingSerializer : cObjectSerializerBase
{
    // Each call adds a word, so a single string shows which methods ran and in what order.
    std::string calls;
    void WriteObject(cSerializeContext*, cObject*, const CString&) override { calls += "object;"; }
    void WriteProperties(cSerializeContext*, cObject*) override { calls += "write;"; }
    void ReadObject(cSerializeContext*, cObject*, bool withSubsections) override
    {
        calls += withSubsections ? "read+sub;" : "read;";
    }
};
} // namespace

TEST(Class, SerializeHandsTheObjectToTheContextsSerializer)
{
    cRecordingSerializer serializer;
    cNamedObject object;
    // The section may be null because the recorder never looks at it. The last field alone decides
    // between writing and reading.
    cSerializeContext writing{&serializer, nullptr, true};
    object.Serialize(&writing);
    cSerializeContext reading{&serializer, nullptr, false};
    object.Serialize(&reading);
    // Serialize writes the properties without opening a section through WriteObject, and it reads
    // with subsections included.
    EXPECT_EQ(serializer.calls, "write;read+sub;");
}
