// The in-game chat line.
#include "Game/Screens/InGameChat.h"

#include "Common/Network/ClientInfo.h"
#include "Common/Network/GameMessages.h"
#include "Common/Network/SessionPacket.h"
#include "Game/Multiplayer/MPApi.h"

void cInGameChat::OnActivate()
{
    m_Field.SetText("");
    m_Field.Focus();
}

void cInGameChat::OnEnter()
{
    const CString typed = m_Field.GetText();
    if (!typed.IsEmpty())
    {
        cVantrelClientInfo local;
        m_Service.GetLocalClientInfo(local);
        m_Service.SendGameMessage(new cInGameChatMessage("<" + local.Name + "> " + typed.Left(kMaxTypedText)),
                                  Network::kEveryone);
        m_Field.SetText("");
    }
    m_Field.DropFocus();
}
