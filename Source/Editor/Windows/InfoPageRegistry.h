// cInfoPageRegistry: the program's one set of Info window pages, made on
// first use and deleted at exit, in the order of the window's page list:
// "Terrain", "Unit.StatusInfo", "Unit Commands", "Squad.CommandInfo",
// "VM Log".
#pragma once

#include <memory>
#include <vector>

class cInfoObject;

class cInfoPageRegistry
{
public:
    static cInfoPageRegistry* Instance();

    int GetCount() const { return static_cast<int>(m_Pages.size()); }
    // Null outside 0 to count - 1.
    cInfoObject* GetAt(int index) const;

private:
    cInfoPageRegistry();
    ~cInfoPageRegistry();
    static void DeleteInstance();

    std::vector<std::unique_ptr<cInfoObject>> m_Pages;
};
