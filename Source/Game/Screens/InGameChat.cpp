// The in-game chat line.
#include "Game/Screens/InGameChat.h"

#include "Common/Network/ClientInfo.h"
#include "Common/Network/GameMessages.h"
#include "Common/Network/SessionPacket.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismEditField.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Reflection/Event.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Screens/MultiplayerService.h"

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

cInGameChatScreen::cInGameChatScreen() : cDialog(kName)
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cInGameChatScreen::OnActivate));
    AddControlEvent(cInGameChat::kFieldName, MakeEvent(kGuiValueChanged, this, &cInGameChatScreen::OnEnter));
}

// The service is looked up at each event: tests install another after the screens are built.
void cInGameChatScreen::OnActivate() { cInGameChat(*this, MultiplayerScreens::Service()).OnActivate(); }

void cInGameChatScreen::OnEnter() { cInGameChat(*this, MultiplayerScreens::Service()).OnEnter(); }

CString cInGameChatScreen::GetText()
{
    const auto* field = FindControlAs<cPrismEditField>(cInGameChat::kFieldName);
    return field ? field->GetText() : CString();
}

void cInGameChatScreen::SetText(const CString& text)
{
    if (auto* field = FindControlAs<cPrismEditField>(cInGameChat::kFieldName))
        field->SetText(text);
}

void cInGameChatScreen::Focus()
{
    auto* field = FindControlAs<cPrismEditField>(cInGameChat::kFieldName);
    cPrism* root = cPrism::Instance();
    if (field && root)
        root->SetFocus(field);
}

void cInGameChatScreen::DropFocus()
{
    if (cPrism* root = cPrism::Instance())
        root->SetFocus(nullptr);
}
