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

void cChatEntry::OnActivate()
{
    m_Field.SetText("");
    m_Field.Focus();
}

// An empty line sends nothing but still gives up the focus.
void cChatEntry::OnEnter()
{
    const CString typed = m_Field.GetText();
    if (!typed.IsEmpty())
    {
        cVantrelClientInfo local;
        m_Service.GetLocalClientInfo(local);
        // Only the typed part is cut, so the name and brackets come on top of the 1000. A player
        // named A typing "hi" sends "<A> hi".
        m_Service.SendGameMessage(new cInGameChatMessage("<" + local.Name + "> " + typed.Left(kMaxTypedText)),
                                  Network::kEveryone);
        m_Field.SetText("");
    }
    m_Field.DropFocus();
}

cInGameChat::cInGameChat() : cDialog(kName)
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cInGameChat::OnActivate));
    AddControlEvent(cChatEntry::kFieldName, MakeEvent(kGuiValueChanged, this, &cInGameChat::OnEnter));
}

// The service is looked up at each event: tests install another after the screens are built.
void cInGameChat::OnActivate() { cChatEntry(*this, MultiplayerScreens::Service()).OnActivate(); }

// A cChatEntry keeps nothing but its two references, so a temporary one for each event is enough.
void cInGameChat::OnEnter() { cChatEntry(*this, MultiplayerScreens::Service()).OnEnter(); }

// A missing field reads as empty, which makes OnEnter send nothing.
CString cInGameChat::GetText()
{
    const auto* field = FindControlAs<cPrismEditField>(cChatEntry::kFieldName);
    return field ? field->GetText() : CString();
}

void cInGameChat::SetText(const CString& text)
{
    if (auto* field = FindControlAs<cPrismEditField>(cChatEntry::kFieldName))
        field->SetText(text);
}

// Focus belongs to the GUI root, so both the root and the field must exist.
void cInGameChat::Focus()
{
    auto* field = FindControlAs<cPrismEditField>(cChatEntry::kFieldName);
    cPrism* root = cPrism::Instance();
    if (field && root)
        root->SetFocus(field);
}

// Clears the root's focus whichever control holds it, not just the chat field.
void cInGameChat::DropFocus()
{
    if (cPrism* root = cPrism::Instance())
        root->SetFocus(nullptr);
}
