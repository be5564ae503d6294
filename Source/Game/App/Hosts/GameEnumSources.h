// cGameEnumSources: the game data that the editor's drop-down lists of
// prototypes and squads name: the game's prototype library and the squads
// of its running world. The game installs it with its prototype library and
// removes it with it.
#pragma once

#include "Common/Reflection/EnumAttribute.h"

class cGame;

class cGameEnumSources : public cEnumSources
{
public:
    explicit cGameEnumSources(const cGame& game) : m_Game(game) {}

    // The prototype library; null while it is not loaded.
    const cNamedObjectCollection* GetPrototypes() const override;
    cClass* GetUnitClass() const override;
    // The running world's squad collection in its order; none without a world.
    void GetSquadNames(tArray<CString>& names) const override;

private:
    const cGame& m_Game;
};
