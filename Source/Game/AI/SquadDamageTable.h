// cSquadDamageTable: a squad's memory of the enemy squads that hurt it: for
// each, the damage dealt so far, when it last hit (GameTime × 10) and with
// what kind of hit. Squad conditions ask it whether a squad attacked this
// one recently. Entries keep their place for the squad's life; an entry
// whose attacker has gone keeps no squad and readers skip it.
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/Reflection/OwnedObjectArray.h"

class cSquad;

class cSquadDamageTable : public cObject
{
    DECLARE_CLASS(cSquadDamageTable, cObject);

public:
    // The kinds of hit; ALL is what a reader asks for to mean any kind.
    enum eDamageType : int
    {
        eBullet = 0,
        eBlast = 1,
        eAllDamage = 2,
    };

    // One attacking squad. Made by class name: no squad, every number 0.
    class cSquadDamageEntry : public cObject
    {
        DECLARE_CLASS(cSquadDamageEntry, cObject);

    public:
        virtual cSquad* GetSquad() const { return m_Squad; }
        virtual void SetSquad(cSquad* squad) { m_Squad = squad; }
        virtual int GetDP() const { return m_DP; }
        virtual void SetDP(int dp) { m_DP = dp; }
        virtual int GetLastDamageTime() const { return m_LastDamageTime; }
        virtual void SetLastDamageTime(int time) { m_LastDamageTime = time; }
        virtual int GetDamageType() const { return m_DamageType; }
        virtual void SetDamageType(int type) { m_DamageType = type; }

        static void DeclareClass(cClass1& c);

    private:
        cObject* GetSquadObject() const;
        void SetSquadObject(cObject* squad);

        cSquad* m_Squad = nullptr; // not owned
        int m_DP = 0;
        int m_LastDamageTime = 0;
        int m_DamageType = 0;
    };

    // The "DamagedSquads" array, in order of first damage.
    virtual int GetCount() const { return m_Entries.GetCount(); }
    virtual cSquadDamageEntry* GetAt(int index) const { return m_Entries.GetAt(index); }
    virtual void InsertAt(cSquadDamageEntry* entry, int index) { m_Entries.InsertAt(entry, index); }
    virtual void RemoveAt(int index) { m_Entries.RemoveAt(index); }
    void SwapAt(int first, int second) { m_Entries.SwapAt(first, second); }

    // The attacker's damage grows by `damage` (saturating), its last hit is
    // now (`gameTime` × 10) of that type. Without an attacker nothing is recorded.
    void AddDamage(cSquad* attacker, int damage, int damageType, int gameTime);
    // The index of the squad's entry, -1 when there is none (or no squad).
    int FindEntry(const cSquad* squad) const;
    // What readers see for a squad: 0, 0 and ALL without an entry.
    int GetDP(const cSquad* squad) const;
    int GetLastDamageTime(const cSquad* squad) const;
    int GetDamageType(const cSquad* squad) const;
    // The squad hit this one within `periodSeconds` before `gameTime`
    // (strictly) with a hit of the type (any with ALL).
    bool HasAttackedRecently(const cSquad* squad, int damageType, int gameTime, float periodSeconds) const;
    // A squad that goes keeps its entry, without the squad.
    void Forget(const cSquad& squad);

    static void DeclareClass(cClass1& c);

private:
    const cSquadDamageEntry* EntryOf(const cSquad* squad) const;

    tOwnedObjectArray<cSquadDamageEntry> m_Entries;
};
