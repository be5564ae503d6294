#include "Common/Reflection/Class.h"

#include "Common/Reflection/Attribute.h"
#include "Common/System/ExitCleanup.h"

namespace
{
int g_NextClassId = 0;
tHashMap<cClass*, CString>* g_ClassRegistry = nullptr;
} // namespace

cClass::cClass(cClass* base)
{
    if (base)
    {
        InheritAttributes(base->m_Attributes);
        m_AncestorIds = base->m_AncestorIds;
    }
    m_Id = NewClassId();
    m_AncestorIds.Add(m_Id);
    if (base)
        base->AddDerivedClass(this);
}

cClass::cClass(cDetached) {}

void cClass::DeleteOwnProperties()
{
    m_Properties.DeleteAll();
    m_OwnPropertyNames.Clear();
    m_NamesCached = false;
}

cClass::~cClass()
{
    tHashMap<cAttribute*, int>::iterator it(m_Attributes);
    while (it.Next())
    {
        if (cAttribute* attribute = it.GetValue())
            attribute->ReleaseRef();
    }
    m_Properties.DeleteAll();
}

const tArray<CString>& cClass::GetPropertyNames()
{
    if (m_NamesCached)
        return m_AllPropertyNames;
    m_AllPropertyNames.Clear();
    if (cClass* base = GetBaseClass())
    {
        for (const CString& name : base->GetPropertyNames())
            m_AllPropertyNames.Add(name);
    }
    for (const CString& name : m_OwnPropertyNames)
        m_AllPropertyNames.Add(name);
    m_NamesCached = true;
    return m_AllPropertyNames;
}

cProperty* cClass::FindProperty(const CString& name) const { return FindOwnProperty(name); }

void cClass::Register(cClass* metaclass) { GetClassRegistry()->Add(metaclass->GetName(), metaclass); }

cClass* cClass::FindClass(const CString& name)
{
    try
    {
        return GetClassRegistry()->Get(name);
    }
    catch (const cItemNotFoundException&)
    {
        throw cClassNotFoundException(name);
    }
}

bool cClass::IsDerivedFrom(const cClass* base, const cClass* metaclass)
{
    for (int id : metaclass->m_AncestorIds)
    {
        if (id == base->m_Id)
            return true;
    }
    return false;
}

bool cClass::IsSameClass(const cClass* a, const cClass* b)
{
    return a == b || (a->m_Id == b->m_Id && a->m_Id != kNoClassId);
}

void cClass::AddProperty(cProperty* property)
{
    const CString name = property->GetName();
    m_Properties.Add(name, property);
    m_OwnPropertyNames.Add(name);
    m_NamesCached = false;
}

void cClass::SetAttribute(int id, cAttribute* attribute)
{
    cAttribute* old = nullptr;
    if (m_Attributes.Lookup(id, old) && old)
    {
        m_Attributes.Remove(id);
        old->ReleaseRef();
    }
    m_Attributes.Add(id, attribute);
    attribute->AddRef();
}

cAttribute* cClass::GetAttribute(int id) const
{
    cAttribute* attribute = nullptr;
    m_Attributes.Lookup(id, attribute);
    return attribute;
}

void cClass::InheritAttributes(const tHashMap<cAttribute*, int>& attributes)
{
    m_Attributes.AddAll(attributes);
    tHashMap<cAttribute*, int>::iterator it(m_Attributes);
    while (it.Next())
    {
        if (cAttribute* attribute = it.GetValue())
            attribute->AddRef();
    }
}

int cClass::NewClassId() { return g_NextClassId++; }

tHashMap<cClass*, CString>* GetClassRegistry()
{
    if (!g_ClassRegistry)
    {
        g_ClassRegistry = new tHashMap<cClass*, CString>;
        AddExitCleanup(&FreeClassRegistry);
    }
    return g_ClassRegistry;
}

void FreeClassRegistry()
{
    if (!g_ClassRegistry)
        return;
    g_ClassRegistry->DeleteAll();
    delete g_ClassRegistry;
    g_ClassRegistry = nullptr;
}
