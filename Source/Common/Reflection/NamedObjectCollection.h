// cNamedObjectCollection: named objects under their names, with events for
// every addition, removal and rename, saved to and loaded from .inf files.
//
// It is the base of the program's object collections (prototypes, effect
// templates, movements, script events, squads, entity collections, ...),
// which admit only their own class and add operations of their own. The
// collection does not own its objects: removing one, or destroying the
// collection, leaves the object alive. Names are compared exactly, and the
// collection does not keep them unique.
//
// Listeners bind to the collection's event holder with key 0 and receive a
// cNamedObjectEventArg:
//
//     collection.GetEvents().AddEvent(MakeEvent(kNamedObjectEvent, this, &cList::OnCollectionChanged));
//
// Loading creates the objects of the file's sections and calls each one's
// OnLinked, from which an object enters its collection itself.
#pragma once

#include "Common/Reflection/Event.h"
#include "Common/Reflection/Object.h"
#include "Common/Reflection/ObjectFilter.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

class cNamedObject;
class cObjectSerializer;
class cIASection;

// The event key a collection fires on.
inline constexpr int kNamedObjectEvent = 0;

// Kinds of cNamedObjectEventArg.
enum eNamedObjectEventKind : int
{
    eNamedObjectAdded = 0,
    eNamedObjectRemoved = 1,
    eNamedObjectRenamed = 2,
};

// What a collection's listeners receive. Not creatable by name.
class cNamedObjectEventArg : public cObject
{
    DECLARE_CLASS(cNamedObjectEventArg, cObject);

public:
    cNamedObjectEventArg(int kind, cNamedObject* object, const CString& name)
        : kind(kind), object(object), name(name)
    {
    }
    ~cNamedObjectEventArg() override;

    int kind;
    cNamedObject* object; // borrowed
    CString name;         // the old name of a renamed object; empty otherwise
};

class cNamedObjectCollection : public tHashMap<cNamedObject*, CString>
{
public:
    cNamedObjectCollection() = default;
    // The objects stay alive.
    ~cNamedObjectCollection() override;

    // Stores the object under the name (beside any other of that name) and
    // fires the added event.
    int Add(const CString& name, cNamedObject* const& object) override;
    using tHashMap::Add;
    // Fires the removed event for every object the map lets go of.
    void ReleaseValue(cNamedObject* object) override;

    // The object under its own name; a null object is ignored.
    virtual void AddObject(cNamedObject* object);
    virtual void RemoveObjectIfPresent(cNamedObject* object);
    // The object must be in the collection under its current name.
    virtual void RemoveObject(cNamedObject* object);
    // Gives the object its new name and files it under it; listeners hear
    // one renamed event carrying the old name, nothing else.
    virtual void Rename(cNamedObject* object, const CString& newName);
    // Takes every object out of the collection and ends its life (Destruct).
    void DestructAll();
    // Called with the file's root section before a load reads its objects.
    virtual void OnBeginLoad(cIASection* root);

    // Writes every object the save filter does not match as a section
    // «NAME : CLASSNAME» of a text .inf file; an existing file is kept as its
    // ".back" copy.
    void SaveToInf(cObjectSerializer* serializer, const CString& fileName);
    // Reads the objects of the file's sections; with `link` set calls each
    // one's OnLinked. Then releases each one the collection does not hold
    // (nothing else would). Throws cFileNotFoundException (the file's name)
    // for a missing file.
    void LoadFromInf(const CString& fileName, cObjectSerializer* serializer, bool link);

    cEventHolder& GetEvents() { return m_Events; }
    // The objects it matches are neither saved nor listed by name.
    cObjectFilters& GetSaveFilter() { return m_SaveFilter; }
    bool IsRenaming() const { return m_Renaming; }

private:
    void FireEvent(int kind, cNamedObject* object, const CString& name);

    bool m_Renaming = false;
    cEventHolder m_Events;
    cObjectFilters m_SaveFilter;
};

// "|" followed by the name and "|" of every object the filters do not match,
// in position order: "|" for none, "|a|b|" for a and b.
CString GetCollectionNamesText(const cNamedObjectCollection& collection, const cObjectFilters& filters);
