// A running world's entity table for tests of the code below the entities:
// the named objects placed in it count as entities, each with an identifier
// and a position, and are found by identifier until they are taken out. It
// installs itself as the entity interface while it lives.
//
//     cEntityTableDouble entities;
//     cNamedObject& tank = entities.Place("Tank1", {10, 0, 0});
//     cCommandTarget target(&tank);
//     entities.Remove(tank);            // the target now has no entity
#pragma once

#include "Common/Reflection/EntityIdentity.h"
#include "Common/Reflection/NamedObject.h"

#include <map>
#include <memory>

class cEntityTableDouble : public cEntityIdentity
{
public:
    cEntityTableDouble() : m_Previous(SetEntityIdentity(this)) {}
    ~cEntityTableDouble() override { SetEntityIdentity(m_Previous); }
    cEntityTableDouble(const cEntityTableDouble&) = delete;
    cEntityTableDouble& operator=(const cEntityTableDouble&) = delete;

    // A new entity of that name and position under the next identifier.
    cNamedObject& Place(const CString& name, const tVec3<float>& position = {}) { return Place(name, position, m_NextId); }
    // The same under a given identifier (it replaces an entity held under it).
    cNamedObject& Place(const CString& name, const tVec3<float>& position, uint32_t id)
    {
        Remove(id);
        auto entity = std::make_unique<cNamedObject>();
        entity->SetName(name);
        cNamedObject& placed = *entity;
        m_Entries[id] = {std::move(entity), position};
        m_Ids[&placed] = id;
        if (id >= m_NextId)
            m_NextId = id + 1;
        return placed;
    }
    // Takes the entity out of the table and deletes it.
    void Remove(const cNamedObject& entity)
    {
        const auto found = m_Ids.find(&entity);
        if (found != m_Ids.end())
            Remove(found->second);
    }
    void Move(const cNamedObject& entity, const tVec3<float>& position)
    {
        m_Entries.at(m_Ids.at(&entity)).position = position;
    }
    // The entity of that exact name, or null.
    cNamedObject* FindByName(const CString& name) const
    {
        for (const auto& [id, entry] : m_Entries)
            if (entry.entity->GetName() == name)
                return entry.entity.get();
        return nullptr;
    }

    bool IsEntity(const cObject* object) const override { return m_Ids.count(object) != 0; }
    uint32_t GetIdentifier(const cObject* entity) const override { return m_Ids.at(entity); }
    bool IsSyncChecked(const cObject*, const CString&) const override { return true; }
    cNamedObject* FindEntityById(uint32_t id) const override
    {
        const auto found = m_Entries.find(id);
        return found == m_Entries.end() ? nullptr : found->second.entity.get();
    }
    tVec3<float> GetEntityPosition(const cObject* entity) const override
    {
        const auto found = m_Ids.find(entity);
        return found == m_Ids.end() ? tVec3<float>{} : m_Entries.at(found->second).position;
    }

private:
    struct tEntry
    {
        std::unique_ptr<cNamedObject> entity;
        tVec3<float> position;
    };

    void Remove(uint32_t id)
    {
        const auto found = m_Entries.find(id);
        if (found == m_Entries.end())
            return;
        m_Ids.erase(found->second.entity.get());
        m_Entries.erase(found);
    }

    const cEntityIdentity* m_Previous;
    std::map<uint32_t, tEntry> m_Entries;
    std::map<const cObject*, uint32_t> m_Ids;
    uint32_t m_NextId = 0;
};
