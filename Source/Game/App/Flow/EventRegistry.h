// cEventRegistry: a squad's memory of what recently happened to it or what
// it noticed (a shot heard, an attacker, a call for help, a wish to turn
// around). Each entry is a typed value with a lifetime in game-logic ticks
// of 100 ms; ten times a second the registry ages its entries and drops
// those whose time has run out. The squad's script calls add, test, refresh
// and read entries; the property grid shows them as the "Entries" array.
//
// The value of an entry that names an entity is the entity's identifier
// (ValueOf), never its address: an identifier fits the int property and the
// save game, and an entity that is gone is simply not found (EntityOf).
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Game/Entities/EventRegistryTypeEnum.h"
#include "Game/Entities/UnitServices.h"

#include <cstdint>

class cEventRegistry : public cObject, public iEventRegistry
{
    DECLARE_CLASS(cEventRegistry, cObject);

public:
    // One registered event. Made by class name: every field 0.
    class cEntry : public cObject
    {
        DECLARE_CLASS(cEntry, cObject);

    public:
        cEntry() = default;
        cEntry(int value, int type, int lifeTime) : m_Value(value), m_Type(type), m_LifeTime(lifeTime) {}

        virtual int GetValue() const { return m_Value; }
        virtual void SetValue(int value) { m_Value = value; }
        virtual int GetType() const { return m_Type; }
        virtual void SetType(int type) { m_Type = type; }
        // Game-logic ticks of 100 ms left.
        virtual int GetLifeTime() const { return m_LifeTime; }
        virtual void SetLifeTime(int lifeTime) { m_LifeTime = lifeTime; }

        // "Value", "Type" (with EventRegistryTypeEnum), "LifeTime"; all written;
        // script name "EventRegistryEntry" in quotes.
        static void DeclareClass(cClass1& c);

    private:
        int m_Value = 0;
        int m_Type = 0;
        int m_LifeTime = 0;
    };

    // The game-logic slot of the ageing, ten times a second.
    static constexpr int kAgingSlot = 12;

    cEventRegistry() = default;
    // Stops the ageing and deletes the entries.
    ~cEventRegistry() override;
    cEventRegistry(const cEventRegistry&) = delete;
    cEventRegistry& operator=(const cEventRegistry&) = delete;

    // The "Entries" array.
    virtual int GetCount() const { return m_Entries.GetCount(); }
    virtual cEntry* GetAt(int index) const { return m_Entries.GetAt(index); }
    virtual void InsertAt(cEntry* entry, int index) { m_Entries.InsertAt(entry, index); }
    virtual void RemoveAt(int index) { m_Entries.RemoveAt(index); }
    void SwapAt(int first, int second) { m_Entries.SwapAt(first, second); }

    // Appends an entry; no test for one of the same value and type.
    void Add(int value, int type, int lifeTime) override;
    // The first entry with the value (and, with `matchType`, the type), or null.
    cEntry* Find(bool matchType, int value, int type) const;
    bool HasType(int type) const override;
    bool HasValue(int value) const override;
    bool Contains(int value, int type) const override { return Find(true, value, type) != nullptr; }
    // Gives the first entry of that value and type the new lifetime; false when there is none.
    bool Refresh(int value, int type, int lifeTime) override;
    void Clear() { m_Entries.DeleteAll(); }

    // Registers the ageing with the game-logic timer server (the squad's activation).
    void StartAging();
    void StopAging();
    // The timer callback: one tick off every lifetime; an entry at 0 or below
    // goes, the last entry taking its place. Keeps itself.
    uint32_t Age(int slot);

    // The value that names the entity (its identifier, -1 for none) and back:
    // the world's entity of that value, null once it is gone.
    static int ValueOf(const cObject* entity);
    static cObject* EntityOf(int value);
    int GetValueOf(const cObject* entity) const override { return ValueOf(entity); }

    // "Entries" (object array); all written.
    static void DeclareClass(cClass1& c);

private:
    tOwnedObjectArray<cEntry> m_Entries;
};
