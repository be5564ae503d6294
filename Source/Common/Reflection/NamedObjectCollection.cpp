#include "Common/Reflection/NamedObjectCollection.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

namespace
{
// The collection holds the object (under its name, or beside another of
// that name). An object read that it does not hold once linked (a save
// game's stand-in for an entity the world lacks, an object of a plain class
// section) has no owner.
bool HoldsObject(const cNamedObjectCollection& collection, const cObject* object)
{
    const auto* named = ObjectCast<cNamedObject>(object);
    if (!named)
        return false;
    if (collection.Find(named->GetName()) == named)
        return true;
    cNamedObjectCollection::iterator it(collection);
    while (it.Next())
        if (it.GetValue() == named)
            return true;
    return false;
}
} // namespace

IMPLEMENT_CLASS(cNamedObjectEventArg);

cNamedObjectEventArg::~cNamedObjectEventArg() = default;

cNamedObjectCollection::~cNamedObjectCollection() = default;

void cNamedObjectCollection::FireEvent(int kind, cNamedObject* object, const CString& name)
{
    // Nobody listening: not even the argument is built.
    if (m_Renaming || m_Events.GetEvents().count == 0)
        return;
    cNamedObjectEventArg argument(kind, object, name);
    m_Events.FireWithArg(kNamedObjectEvent, &argument, -1);
}

int cNamedObjectCollection::Add(const CString& name, cNamedObject* const& object)
{
    const int result = tHashMap::Add(name, object);
    FireEvent(eNamedObjectAdded, object, CString());
    return result;
}

void cNamedObjectCollection::ReleaseValue(cNamedObject* object) { FireEvent(eNamedObjectRemoved, object, CString()); }

void cNamedObjectCollection::AddObject(cNamedObject* object)
{
    if (object)
        Add(object->GetName(), object);
}

void cNamedObjectCollection::RemoveObjectIfPresent(cNamedObject* object)
{
    if (object)
        RemoveIfPresent(object->GetName());
}

void cNamedObjectCollection::RemoveObject(cNamedObject* object)
{
    if (object)
        Remove(object->GetName());
}

void cNamedObjectCollection::Rename(cNamedObject* object, const CString& newName)
{
    const CString oldName = object->GetName();
    m_Renaming = true;
    RemoveObject(object);
    object->SetName(newName);
    AddObject(object);
    m_Renaming = false;
    FireEvent(eNamedObjectRenamed, object, oldName);
}

void cNamedObjectCollection::DestructAll()
{
    // Emptied first: an object whose Destruct looks for itself in its
    // collections finds nothing left to take out here.
    tArray<cNamedObject*> objects;
    for (int i = 0; i < GetCount(); ++i)
        objects.Add(GetAt(i));
    RemoveAll();
    for (cNamedObject* object : objects)
        object->Destruct();
}

void cNamedObjectCollection::OnBeginLoad(cIASection*) {}

void cNamedObjectCollection::SaveToInf(cObjectSerializer* serializer, const CString& fileName)
{
    cInfAnalyzer document;
    cSerializeContext context{serializer, document.GetRoot(), true};
    for (int i = 0; i < GetCount(); ++i)
    {
        cNamedObject* object = GetAt(i);
        if (!m_SaveFilter.Matches(object))
            WriteObjectSection(&context, object, object->GetName());
    }
    document.SaveAs(fileName, true);
}

void cNamedObjectCollection::LoadFromInf(const CString& fileName, cObjectSerializer* serializer, bool link)
{
    if (!FileExists(fileName))
        throw cFileNotFoundException(fileName);
    const cInfAnalyzer document(fileName, true);
    cIASection* root = document.GetRoot();
    OnBeginLoad(root);
    for (int i = 0; i < root->GetSectionCount(); ++i)
    {
        cSerializeContext context{serializer, root->GetSectionAt(i), false};
        cObject* object = serializer->ReadSection(&context, nullptr);
        // A section that makes no object (a NULL class, an unknown one) is skipped.
        if (!object)
            continue;
        if (link)
            object->OnLinked();
        if (!HoldsObject(*this, object))
            object->Release();
    }
}

CString GetCollectionNamesText(const cNamedObjectCollection& collection, const cObjectFilters& filters)
{
    CString text("|");
    for (int i = 0; i < collection.GetCount(); ++i)
    {
        const cNamedObject* object = collection.GetAt(i);
        if (!filters.Matches(object))
            text += object->GetName() + "|";
    }
    return text;
}
