// Entity events: which script events a kind of unit or squad runs, by name.
// An entity event is a named set of script event names; an entity names
// the set it wants (its "EventNames" property), and the unit and squad
// script machines ask the game's collection for the set's list when they
// attach their events. The game loads the collection at start from
// "Inf\Gamelogic\EntityEvents.inf" and the editor writes it back.
#pragma once

#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Platform/Framework/String.h"

#include <memory>

class cEntityEvent : public cNamedObject
{
    DECLARE_CLASS(cEntityEvent, cNamedObject);

public:
    // The script event names of the set, joined by "|".
    virtual CString GetEventNames() const { return m_EventNames; }
    virtual void SetEventNames(const CString& names) { m_EventNames = names; }

    // "EventNames" (String); labelled by its "Name".
    static void DeclareClass(cClass1& c);

private:
    CString m_EventNames;
};

class cEntityEventCollection : public cNamedObject
{
    DECLARE_CLASS(cEntityEventCollection, cNamedObject);

public:
    static constexpr const char* kFileName = "Inf\\Gamelogic\\EntityEvents.inf";
    static constexpr const char* kDefaultName = "Entity Events";

    cEntityEventCollection();
    cEntityEventCollection(const cEntityEventCollection&) = delete;
    cEntityEventCollection& operator=(const cEntityEventCollection&) = delete;

    // The "EntityEvents" array.
    virtual int GetCount() const { return m_Events.GetCount(); }
    virtual cEntityEvent* GetAt(int index) const { return m_Events.GetAt(index); }
    virtual void InsertAt(cEntityEvent* event, int index) { m_Events.InsertAt(event, index); }
    virtual void RemoveAt(int index) { m_Events.RemoveAt(index); }
    void SwapAt(int first, int second) { m_Events.SwapAt(first, second); }

    // The event names of the first set of exactly that name; empty when no
    // set has it (the entity then runs no extra events).
    CString GetEvents(const CString& name) const;

    // "EntityEvents" (object array of cEntityEvent).
    static void DeclareClass(cClass1& c);

private:
    tOwnedObjectArray<cEntityEvent> m_Events;
};

// The collection the file holds; null when there is no such file, or when
// its section names a class this program does not have (after the
// serializer's box; the file is then kept from being written over, which the
// editor form tells once). A file that holds no collection first or is not
// read whole throws cFileException; in the editor form it is told once, kept
// from being written over, and the answer is null.
std::unique_ptr<cEntityEventCollection> LoadEntityEvents(const CString& fileName);
// Writes the collection as the file's one object section, in the text form,
// unless the file already holds exactly that text.
void SaveEntityEvents(cEntityEventCollection& collection, const CString& fileName);

// The names of the game's entity event sets, for the editors of set names.
class cEntityEventCollectionStrDesc : public cMultiStringDescription
{
public:
    // Null lists the game's collection.
    explicit cEntityEventCollectionStrDesc(const cEntityEventCollection* events = nullptr) : m_Events(events) {}

    void Refresh(const cObject* object) override;

private:
    const cEntityEventCollection* m_Events; // not owned
};

