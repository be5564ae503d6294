// What the game-flow registry tests stand in for: a world (game time, level,
// message popups, entities by identifier and name), reflected test entities
// that file themselves as prototypes and know the prototype they were made
// from, and a recorder of the lines posted to the message log and the boxes
// the warning channel shows.
#pragma once

#include "Common/Reflection/Class.h"
#include "Common/Reflection/EntityIdentity.h"
#include "Common/Reflection/Event.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/Reflection/NamedObject.h"
#include "Game/App/Flow/RegistryWorld.h"
#include "Platform/Framework/MessageBox.h"
#include "TestSupport/StdString.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// A prototype-capable entity: its name, an armour value stored in prototype
// files, a hit count stored nowhere and a secret marked never to be stored.
class cTestUnit : public cNamedObject
{
    DECLARE_CLASS(cTestUnit, cNamedObject);

public:
    cTestUnit() : m_Id(s_NextId++) {}

    uint32_t GetId() const { return m_Id; }
    virtual int GetArmour() const { return m_Armour; }
    virtual void SetArmour(int armour) { m_Armour = armour; }
    virtual int GetHits() const { return m_Hits; }
    virtual void SetHits(int hits) { m_Hits = hits; }
    virtual int GetSecret() const { return m_Secret; }
    virtual void SetSecret(int secret) { m_Secret = secret; }

    // Files itself in the prototype library, as every prototype entity does.
    void OnLinked() override;

    // The prototype this entity was made from; empty for a prototype.
    CString prototypeName;

    // As entities do, it stores its name in prototype files ("Name", 102 = 2).
    static void DeclareClass(cClass1& c);

    static inline uint32_t s_NextId = 0;

private:
    uint32_t m_Id;
    int m_Armour = 0;
    int m_Hits = 0;
    int m_Secret = 0;
};

class cTestSquad : public cTestUnit
{
    DECLARE_CLASS(cTestSquad, cTestUnit);
};

// Installs the test entities as the entity classes while it lives.
class cTestEntities : public cEntityIdentity
{
public:
    cTestEntities() : m_Previous(SetEntityIdentity(this)) {}
    ~cTestEntities() override { SetEntityIdentity(m_Previous); }

    bool IsEntity(const cObject* object) const override { return object->IsA<cTestUnit>(); }
    uint32_t GetIdentifier(const cObject* entity) const override
    {
        return static_cast<const cTestUnit*>(entity)->GetId();
    }
    bool IsSyncChecked(const cObject*, const CString&) const override { return true; }
    bool GetPrototypeName(const cObject* entity, CString& name) const override;
    cClass* GetSquadClass() const override { return cTestSquad::GetStaticClass(); }

private:
    const cEntityIdentity* m_Previous;
};

// Installs itself as the running world while it lives.
class cTestWorld : public cRegistryWorld
{
public:
    cTestWorld() : m_Previous(SetRegistryWorld(this)) {}
    ~cTestWorld() override { SetRegistryWorld(m_Previous); }

    int GetGameTime() const override { return gameTime ? gameTime() : 0; }
    CString GetLevelID() const override { return levelId; }
    void ShowPopupText(const CString& text) override { popupTexts.emplace_back(text.GetString(), text.GetLength()); }
    cObject* FindEntityById(uint32_t id) const override;
    cNamedObject* FindEntityByName(const CString& name) const override;

    // The entity is found by identifier and name until it is taken out.
    void Place(cTestUnit& entity) { m_Entities[entity.GetId()] = &entity; }
    void TakeOut(const cTestUnit& entity) { m_Entities.erase(entity.GetId()); }

    std::function<int()> gameTime;
    CString levelId;
    std::vector<std::string> popupTexts;

private:
    cRegistryWorld* m_Previous;
    std::map<uint32_t, cTestUnit*> m_Entities;
};

// The message-log lines and the "WARNING" boxes posted while it lives.
class cPostedLines
{
public:
    cPostedLines();
    ~cPostedLines();
    cPostedLines(const cPostedLines&) = delete;
    cPostedLines& operator=(const cPostedLines&) = delete;

    void OnMessage(cObject* argument);

    std::vector<std::string> messages;
    std::vector<std::string> warnings;

private:
    tMessageBoxHandler m_PreviousHandler;
};
