/*
 * Declares the named event sets and their collection to the reflection system and answers which
 * script events a set name stands for. Loading and saving go through the generic data object
 * functions, so the properties declared here are what reaches the file. The string description
 * lists the set names for editors, from the collection it was given or from the running game's.
 */
#include "Game/App/GameObject/EntityEvents.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/DataObjectFile.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Script/EventDescriptions.h"
#include "Game/App/GameObject/Game.h"

namespace
{
// The collection given, else the game's; null without either.
const cEntityEventCollection* EventsOrGames(const cEntityEventCollection* events)
{
    return events ? events : GetGameRegistry(&cGame::GetEntityEvents);
}
} // namespace

IMPLEMENT_CLASS(cEntityEvent);
IMPLEMENT_CLASS(cEntityEventCollection);

void cEntityEvent::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrLabelProperty, new cPropertyNameAttribute("Name"));
    // Chosen among the game's script events (the description is shared, not owned).
    c.AddProperty("EventNames", &cEntityEvent::GetEventNames, &cEntityEvent::SetEventNames)
        .SetAttribute(kAttrEditor, new cMultiStringAttribute(GetGameEventsStrDesc(), true));
}

cEntityEventCollection::cEntityEventCollection() { SetName(kDefaultName); }

void cEntityEventCollection::DeclareClass(cClass1& c)
{
    // Reflection reaches the array only through these five accessors, so reading a file fills
    // m_Events by way of InsertAt.
    c.AddProperty("EntityEvents", &cEntityEventCollection::GetCount, &cEntityEventCollection::GetAt,
                  &cEntityEventCollection::InsertAt, &cEntityEventCollection::RemoveAt,
                  &cEntityEventCollection::SwapAt)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cEntityEvent::GetStaticClass()));
}

CString cEntityEventCollection::GetEvents(const CString& name) const
{
    // A linear search in array order: with two sets of one name the later one is never reached.
    for (const cEntityEvent* event : m_Events)
    {
        if (event->GetName() == name)
            return event->GetEventNames();
    }
    return CString();
}

std::unique_ptr<cEntityEventCollection> LoadEntityEvents(const CString& fileName)
{
    // The game starts without the sets the designer mistyped the class of.
    return ReadDataObject<cEntityEventCollection>(fileName, eUnknownFirstClass::eNothing);
}

void SaveEntityEvents(cEntityEventCollection& collection, const CString& fileName)
{
    WriteDataObjectFile(collection, fileName);
}

void cEntityEventCollectionStrDesc::Refresh(const cObject*)
{
    // Emptied first, so that refreshing twice does not list each name twice.
    ClearEntries();
    if (const cEntityEventCollection* events = EventsOrGames(m_Events))
    {
        for (int i = 0; i < events->GetCount(); ++i)
            AddEntry(events->GetAt(i)->GetName());
    }
}
