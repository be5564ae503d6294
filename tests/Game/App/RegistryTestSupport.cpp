/*
 * Fills in the reflection, lookup and recording behind the registry test doubles. Class
 * declarations tag the test unit's properties with storage attributes, and linking a unit hands it
 * to whatever entity services are installed. The world's lookups read the map that Place and
 * TakeOut maintain, which holds plain pointers, so a unit must be taken out before it is
 * destroyed.
 */
#include "Game/App/RegistryTestSupport.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/EntitySerializer.h"

#include <cstring>

IMPLEMENT_CLASS(cTestUnit);
IMPLEMENT_CLASS(cTestSquad);

void cTestUnit::DeclareClass(cClass1& c)
{
    c.AddProperty("Name", &cTestUnit::GetName, &cTestUnit::SetName)
        .SetAttribute(kAttrStorage, new cTypeAttribute(kStoreLevel | kStorePrototype));
    c.AddProperty("Armour", &cTestUnit::GetArmour, &cTestUnit::SetArmour)
        .SetAttribute(kAttrStorage, new cTypeAttribute(kStorePrototype));
    c.AddProperty("Hits", &cTestUnit::GetHits, &cTestUnit::SetHits);
    // Secret carries both a prototype storage flag and the not-stored mark, so the two attributes
    // compete on one property.
    c.AddProperty("Secret", &cTestUnit::GetSecret, &cTestUnit::SetSecret)
        .SetAttribute(kAttrStorage, new cTypeAttribute(kStorePrototype))
        .SetAttribute(kAttrNotStored, new cAttribute);
}

void cTestUnit::OnLinked()
{
    if (const cEntityServices* services = cEntitySerializer::GetEntityServices())
        services->AddPrototype(this);
}

// The name is overwritten even when the result is false.
bool cTestEntities::GetPrototypeName(const cObject* entity, CString& name) const
{
    name = static_cast<const cTestUnit*>(entity)->prototypeName;
    return !name.IsEmpty();
}

cObject* cTestWorld::FindEntityById(uint32_t id) const
{
    const auto found = m_Entities.find(id);
    return found != m_Entities.end() ? found->second : nullptr;
}

cNamedObject* cTestWorld::FindEntityByName(const CString& name) const
{
    // The map is ordered by identifier, so of two units with the same name the lower identifier is
    // found.
    for (const auto& [id, entity] : m_Entities)
    {
        if (entity->GetName() == name)
            return entity;
    }
    return nullptr;
}

cPostedLines::cPostedLines()
    : m_PreviousHandler(SetMessageBoxHandler([this](const char* text, const char* caption, unsigned) {
          if (std::strcmp(caption, "WARNING") == 0)
              warnings.emplace_back(text);
          return IDOK;
      }))
{
    MessageLog.AddEvent(MakeEvent(kMessagePosted, this, &cPostedLines::OnMessage));
}

cPostedLines::~cPostedLines()
{
    // The log's event is bound to this object and must go before the object does.
    MessageLog.RemoveEvent(kMessagePosted, this);
    SetMessageBoxHandler(std::move(m_PreviousHandler));
}

void cPostedLines::OnMessage(cObject* argument)
{
    const auto* line = static_cast<const cLogEventArg*>(argument);
    messages.emplace_back(line->text.GetString(), line->text.GetLength());
}
