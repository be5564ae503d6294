// The in-game screen's icon lists: which squads have an icon and in which slot.
#include "Game/Screens/InGameScreen.h"

#include "Game/App/EntityCollection.h"
#include "Game/App/Game.h"
#include "Game/App/World.h"
#include "Game/Entities/Squad.h"

#include <algorithm>

void cInGameScreen::UpdateFriendlyIcons()
{
    m_FriendlyIcons.clear();
    const cGame* game = cGame::Existing();
    cWorld* world = game ? game->GetWorld() : nullptr;
    if (!world)
        return;
    const cSquadCollection& squads = world->GetEntities().GetSquads();
    for (int i = 0; i < squads.GetCount() && int(m_FriendlyIcons.size()) < kIconSlots; ++i)
    {
        auto* squad = ObjectCast<cSquad>(squads.GetAt(i));
        if (!squad || !(squad->GetPlayerControlEnabled() || squad->GetAutoEnablePlayerControl()) ||
            squad->GetOwner() != game->GetLocalSide() || squad->GetOrder() == -1)
            continue;
        auto known = std::find_if(m_FriendlyIconMap.begin(), m_FriendlyIconMap.end(),
                                  [squad](const auto& icon) { return &icon->GetSquad() == squad; });
        if (known == m_FriendlyIconMap.end())
            known = m_FriendlyIconMap.insert(known, std::make_unique<cFriendlySquadIcon>(*squad));
        m_FriendlyIcons.push_back(known->get());
    }
    SelectionSort(m_FriendlyIcons, [](const cFriendlySquadIcon* icon) { return icon->GetSquad().GetOrder(); });
    for (size_t slot = 0; slot < m_FriendlyIcons.size(); ++slot)
        m_FriendlyIcons[slot]->SetSlot(int(slot));
}
