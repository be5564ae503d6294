// The multi-object proxy, its metaclass and its properties.
#include "Common/Reflection/MultiObject.h"

#include "Common/System/Exception.h"

namespace
{
const char* const kProxyClassName = "cMultiObject";
const char* const kCannotCreate = "cMultiClass cannot be created indirectly";
const char* const kCannotSetPointer = "Setting of cObject in MultiProperty not supported!";

// A range test on the type codes, so any code lying between these two is offered as well; Rebuild
// tests object pointers separately.
bool IsOffered(int type) { return type >= ePropertyString && type <= ePropertyFloat; }

// The object's own property of that name, or null (null objects included).
const cProperty* OwnProperty(const cObject* object, const CString& name)
{
    return object ? object->GetClass()->FindProperty(name) : nullptr;
}

// A linear search by exact name. Rebuild asks this before FindProperty, whose result it then uses
// without a null test.
bool Lists(cClass* metaclass, const CString& name)
{
    for (const CString& listed : metaclass->GetPropertyNames())
    {
        if (listed == name)
            return true;
    }
    return false;
}
} // namespace

cClass* cMultiObject::cMClass::GetBaseClass() const { return cObject::GetStaticClass(); }

CString cMultiObject::cMClass::GetName() const { return kProxyClassName; }

cObject* cMultiObject::cMClass::CreateObject() const { throw cException(kCannotCreate, kSimpleExceptionKind); }

// Each proxy needs a metaclass of its own, because the properties offered depend on the objects it
// holds.
cMultiObject::cMultiObject() : m_Class(new cMClass) {}

cMultiObject::~cMultiObject() { delete m_Class; }

void cMultiObject::Rebuild()
{
    // Starts from nothing, so that a repeated Rebuild does not add to the properties of the one
    // before.
    m_Class->DeleteOwnProperties();
    if (m_Objects.count == 0 || !m_Objects[0])
        return;
    cObject* first = m_Objects[0];
    cClass* firstClass = first->GetClass();

    // The names are the keys; the 0 stored with each is never read.
    tHashMap<int, CString> names; // a set
    for (const CString& name : firstClass->GetPropertyNames())
    {
        const cProperty* property = firstClass->FindProperty(name);
        const int type = property->GetType();
        if (IsOffered(type) || (type == ePropertyObjectPtr && property->GetObjectPtr(first)))
            names.Add(name, 0);
    }

    for (int i = 1; i < m_Objects.count; ++i)
    {
        cObject* object = m_Objects[i];
        if (!object)
            continue;
        // Collected first and removed after the walk, so that the map does not change under its
        // iterator.
        tArray<CString> dropped;
        tHashMap<int, CString>::iterator it(names);
        while (it.Next())
        {
            const CString name = it.GetKey();
            // A class without the property does not veto it: if only the first of two objects has
            // "Turret", it stays offered and its nested proxy holds one pointee.
            if (!Lists(object->GetClass(), name))
                continue;
            const cProperty* property = object->GetClass()->FindProperty(name);
            if (property->GetType() == ePropertyObjectPtr && !property->GetObjectPtr(object))
                dropped.Add(name);
        }
        for (const CString& name : dropped)
            names.Remove(name);
    }

    tHashMap<int, CString>::iterator it(names);
    while (it.Next())
    {
        const CString name = it.GetKey();
        const cProperty* templateProperty = firstClass->FindProperty(name);
        const int type = templateProperty->GetType();
        if (type != ePropertyObjectPtr)
        {
            m_Class->AddProperty(new cMultiProperty(name, type, templateProperty, this, false));
            continue;
        }
        // The first object's pointee is known to be non-null here, so the nested proxy gets the
        // non-null first object it needs. Other objects may add nothing, so its indices need not
        // match this proxy's.
        auto* nested = new cMultiObject;
        for (cObject* object : m_Objects)
        {
            const cProperty* property = OwnProperty(object, name);
            if (cObject* pointee = property ? property->GetObjectPtr(object) : nullptr)
                nested->AddObject(pointee);
        }
        nested->Rebuild();
        m_Class->AddProperty(new cMultiProperty(name, type, templateProperty, nested, true));
    }
}

cMultiProperty::cMultiProperty(const CString& name, int type, const cProperty* templateProperty,
                               cMultiObject* target, bool ownsTarget)
    : cProperty(name, type), m_Template(templateProperty), m_Target(target), m_OwnsTarget(ownsTarget)
{
}

cMultiProperty::~cMultiProperty()
{
    // Otherwise the target is the proxy whose metaclass holds this property, and deleting it from
    // here would destroy the owner.
    if (m_OwnsTarget)
        delete m_Target;
}

const tArray<const cProperty*>& cMultiProperty::OwnProperties() const
{
    const tArray<cObject*>& objects = m_Target->GetObjects();
    // Objects can only be appended, so an equal count means the same objects. With two cached and
    // a third added, all three are looked up again. Nulls are stored too, keeping both arrays
    // parallel.
    if (m_OwnProperties.count != objects.count)
    {
        m_OwnProperties.Clear();
        for (const cObject* object : objects)
            m_OwnProperties.Add(OwnProperty(object, m_Name));
    }
    return m_OwnProperties;
}

// The first object sets the value and the others can only confirm it or turn the answer neutral.
// Ints 3, 3 give 3 and 3, 5 give 0; a first object that is null or lacks the property gives
// neutral at once.
template <class T, class tRead>
T cMultiProperty::CommonValue(tRead read, const T& neutral, bool missingReadsNeutral) const
{
    const tArray<cObject*>& objects = m_Target->GetObjects();
    const tArray<const cProperty*>& properties = OwnProperties();
    const cProperty* firstProperty = objects.count > 0 ? properties[0] : nullptr;
    if (!firstProperty)
        return neutral;
    const T value = read(firstProperty, objects[0]);
    for (int i = 1; i < objects.count; ++i)
    {
        const cProperty* property = properties[i];
        if (!property)
        {
            // Once the value is itself neutral, a missing property changes nothing and the loop
            // may go on.
            if (missingReadsNeutral && !(value == neutral))
                return neutral;
            continue;
        }
        // Compared exactly with ==, so floats that differ in the last bit read as 0, and so do two
        // NaNs.
        if (!(read(property, objects[i]) == value))
            return neutral;
    }
    return value;
}

// Objects are written in order with no rollback: if a setter throws, those before it keep the new
// value.
template <class tWrite>
void cMultiProperty::WriteAll(tWrite write) const
{
    const tArray<cObject*>& objects = m_Target->GetObjects();
    const tArray<const cProperty*>& properties = OwnProperties();
    for (int i = 0; i < objects.count; ++i)
    {
        if (properties[i])
            write(properties[i], objects[i]);
    }
}

CString cMultiProperty::GetString(const cObject*) const
{
    // Text "a" beside an object without the property reads as empty, whereas an int 5 in the same
    // case still reads as 5.
    return CommonValue<CString>([](const cProperty* p, const cObject* o) { return p->GetString(o); }, CString(),
                                true);
}

void cMultiProperty::SetString(cObject*, const CString& value) const
{
    WriteAll([&](const cProperty* p, cObject* o) { p->SetString(o, value); });
}

int cMultiProperty::GetInt(const cObject*) const
{
    return CommonValue<int>([](const cProperty* p, const cObject* o) { return p->GetInt(o); }, 0, false);
}

void cMultiProperty::SetInt(cObject*, int value) const
{
    WriteAll([&](const cProperty* p, cObject* o) { p->SetInt(o, value); });
}

bool cMultiProperty::GetBool(const cObject*) const
{
    // A mixed selection reads false, the same as one where all agree on false.
    return CommonValue<bool>([](const cProperty* p, const cObject* o) { return p->GetBool(o); }, false, false);
}

void cMultiProperty::SetBool(cObject*, bool value) const
{
    WriteAll([&](const cProperty* p, cObject* o) { p->SetBool(o, value); });
}

float cMultiProperty::GetFloat(const cObject*) const
{
    return CommonValue<float>([](const cProperty* p, const cObject* o) { return p->GetFloat(o); }, 0.0f, false);
}

void cMultiProperty::SetFloat(cObject*, float value) const
{
    WriteAll([&](const cProperty* p, cObject* o) { p->SetFloat(o, value); });
}

cObject* cMultiProperty::GetObjectPtr(const cObject*) const { return m_Target; }

void cMultiProperty::SetObjectPtr(cObject*, cObject*) const { throw cException(kCannotSetPointer, kSimpleExceptionKind); }

// The first object's class alone decides the attributes, even if another object's property of that
// name carries different ones.
cAttribute* cMultiProperty::GetAttribute(int id) const { return m_Template->GetAttribute(id); }
