#include "Common/Reflection/Class.h"

#include "Common/Reflection/Attribute.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/Startup.h"

#include <vector>

namespace
{
int g_NextClassId = 0;
tHashMap<cClass*, CString>* g_ClassRegistry = nullptr;

// Zero-initialised before any static constructor runs, so forcers may link
// themselves in from any file in any order.
constinit const cClassForcer* s_NewestForcer = nullptr;
// The newest forcer that ForcePending has already forced.
constinit const cClassForcer* s_ForcedUpTo = nullptr;

// Forces the forcers from `newest` back to (not including) `stop`, oldest first.
void ForceRange(const cClassForcer* newest, const cClassForcer* stop)
{
    std::vector<const cClassForcer*> forcers;
    for (const cClassForcer* forcer = newest; forcer != stop; forcer = forcer->GetNext())
        forcers.push_back(forcer);
    for (auto forcer = forcers.rbegin(); forcer != forcers.rend(); ++forcer)
        (*forcer)->Force();
}

tHashMap<cClass*, CString>& Registry()
{
    if (!g_ClassRegistry)
    {
        g_ClassRegistry = new tHashMap<cClass*, CString>;
        AddExitCleanup(&FreeClassRegistry);
    }
    return *g_ClassRegistry;
}
} // namespace

STARTUP_STEP(kStartupMetaclasses, "metaclasses", &cClassForcer::ForceAll, nullptr);

cClassForcer::cClassForcer(cClass* (*getStaticClass)()) : m_GetStaticClass(getStaticClass), m_Next(s_NewestForcer)
{
    s_NewestForcer = this;
}

const cClassForcer* cClassForcer::GetFirst()
{
    return s_NewestForcer;
}

void cClassForcer::ForceAll()
{
    s_ForcedUpTo = s_NewestForcer;
    ForceRange(s_NewestForcer, nullptr);
}

bool cClassForcer::HasPending()
{
    return s_ForcedUpTo != s_NewestForcer;
}

// The mark moves first: a class made here that looks another one up must
// not start the same walk again.
void cClassForcer::ForcePending()
{
    const cClassForcer* stop = s_ForcedUpTo;
    if (stop == s_NewestForcer)
        return;
    s_ForcedUpTo = s_NewestForcer;
    ForceRange(s_NewestForcer, stop);
}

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

void cClass::RefuseCreation() const
{
    throw cException(GetName() + " cannot be created indirectly.", kSimpleExceptionKind);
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
    cClass* base = GetBaseClass();
    if (base)
    {
        for (const CString& name : base->GetPropertyNames())
            m_AllPropertyNames.Add(name);
    }
    // A property declared again (with attributes of this class's own) keeps
    // the inherited one's place; FindProperty answers with the new one.
    for (const CString& name : m_OwnPropertyNames)
        if (!base || !base->FindProperty(name))
            m_AllPropertyNames.Add(name);
    m_NamesCached = true;
    return m_AllPropertyNames;
}

cProperty* cClass::FindProperty(const CString& name) const { return FindOwnProperty(name); }

void cClass::Register(cClass* metaclass) { Registry().Add(metaclass->GetName(), metaclass); }

// A class made while the forcers run may look up one not yet forced: a miss
// walks the whole list once more before it counts.
cClass* cClass::FindClass(const CString& name)
{
    cClass* metaclass = nullptr;
    if (GetClassRegistry()->Lookup(name, metaclass))
        return metaclass;
    cClassForcer::ForceAll();
    if (Registry().Lookup(name, metaclass))
        return metaclass;
    throw cClassNotFoundException(name);
}

// A class's ancestor ids run from the root down, one per depth, so a base
// can only stand at its own depth: one compare, however deep the tree.
bool cClass::IsDerivedFrom(const cClass* base, const cClass* metaclass)
{
    const int depth = base->m_AncestorIds.count - 1;
    return depth >= 0 && depth < metaclass->m_AncestorIds.count && metaclass->m_AncestorIds[depth] == base->m_Id;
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

const tArray<cClass*>& cClass::GetDerivedClasses() const
{
    cClassForcer::ForcePending();
    return m_DerivedClasses;
}

int cClass::NewClassId() { return g_NextClassId++; }

tHashMap<cClass*, CString>* GetClassRegistry()
{
    cClassForcer::ForcePending();
    return &Registry();
}

void FreeClassRegistry()
{
    if (!g_ClassRegistry)
        return;
    g_ClassRegistry->DeleteAll();
    delete g_ClassRegistry;
    g_ClassRegistry = nullptr;
}
