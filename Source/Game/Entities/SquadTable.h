// The world's table of all squads, on which the squad-table script calls
// select squads: one row per squad of the running world, in the order of
// its squad list, each with a selected flag. The world fills it when play
// starts and empties it when play stops; a squad that ends leaves it.
#pragma once

#include <vector>

class cEntity;
class cSquad;

class cSquadTableEntry
{
public:
    virtual ~cSquadTableEntry() = default;

    virtual void SetSquad(cSquad* squad) { m_Squad = squad; }
    virtual cSquad* GetSquad() const { return m_Squad; }
    virtual void SetSelected(bool selected) { m_Selected = selected; }
    virtual bool& GetSelected() { return m_Selected; }

private:
    cSquad* m_Squad = nullptr; // not owned
    bool m_Selected = false;
};

class cSquadTableManager
{
public:
    virtual ~cSquadTableManager() = default;

    // Appends a row for every squad of the running world.
    void Fill();
    void ClearSelection();
    void Clear() { m_Entries.clear(); }
    // The squad's row goes.
    void Forget(const cEntity& squad);

    int GetCount() const { return int(m_Entries.size()); }
    cSquadTableEntry& GetAt(int index) { return m_Entries[size_t(index)]; }

private:
    std::vector<cSquadTableEntry> m_Entries;
};
