#include "Game/App/GameObject/EntityEvents.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/DataObjectFile.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/Script/EventDescriptions.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Game/App/GameObject/Game.h"

namespace
{
const char* const kNotACollection = "The first section holds no cEntityEventCollection";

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
    c.AddProperty("EntityEvents", &cEntityEventCollection::GetCount, &cEntityEventCollection::GetAt,
                  &cEntityEventCollection::InsertAt, &cEntityEventCollection::RemoveAt,
                  &cEntityEventCollection::SwapAt)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cEntityEvent::GetStaticClass()));
}

CString cEntityEventCollection::GetEvents(const CString& name) const
{
    for (const cEntityEvent* event : m_Events)
    {
        if (event->GetName() == name)
            return event->GetEventNames();
    }
    return CString();
}

std::unique_ptr<cEntityEventCollection> LoadEntityEvents(const CString& fileName)
{
    if (!FileExists(fileName))
        return nullptr;
    const cInfAnalyzer file(fileName, true);
    cIASection* section = file.GetRoot()->GetSectionAt(0);
    if (!section)
        return nullptr;
    cObjectSerializer serializer;
    cSerializeContext context{&serializer, section, false};
    std::unique_ptr<cObject> object(serializer.ReadSection(&context, nullptr));
    // Taken for an empty collection, another object would be saved over the file.
    if (!ObjectCast<cEntityEventCollection>(object.get()))
        throw cFileException(0, fileName, kNotACollection);
    return std::unique_ptr<cEntityEventCollection>(static_cast<cEntityEventCollection*>(object.release()));
}

void SaveEntityEvents(cEntityEventCollection& collection, const CString& fileName)
{
    WriteDataObjectFile(collection, fileName);
}

void cEntityEventCollectionStrDesc::Refresh(const cObject*)
{
    ClearEntries();
    if (const cEntityEventCollection* events = EventsOrGames(m_Events))
    {
        for (int i = 0; i < events->GetCount(); ++i)
            AddEntry(events->GetAt(i)->GetName());
    }
}
