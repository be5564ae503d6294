// cInGameChat: the screen "InGameChat", one entry field "ChatField" in which
// a player of a network game types a line that every peer then shows.
//
// The line sent is "<" + this player's name + "> " + the typed text, as a
// cInGameChatMessage for everyone; without a game client it is shown here
// only. cChatEntry holds these rules and reaches the GUI through cChatField;
// cInGameChat is the game screen that binds them: activating the GUI screen
// (event 25) runs OnActivate, Enter in "ChatField" (event 32) runs OnEnter.
// Escape in the field is the field's own business.
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"
#include "Platform/Framework/String.h"

class cMPApi;

// What the chat screen needs of its GUI screen: the field's text and the keyboard focus.
class cChatField
{
public:
    virtual ~cChatField() = default;
    virtual CString GetText() = 0;
    virtual void SetText(const CString& text) = 0;
    virtual void Focus() = 0;
    // Nothing has the keyboard focus afterwards.
    virtual void DropFocus() = 0;
};

class cChatEntry
{
public:
    static constexpr const char* kScreenName = ScreenNames::kInGameChat;
    static constexpr const char* kFieldName = "ChatField";
    // The most typed bytes a line carries; a longer entry is cut.
    static constexpr int kMaxTypedText = 1000;

    cChatEntry(cChatField& field, cMPApi& service) : m_Field(field), m_Service(service) {}

    // The screen is shown: an empty field with the focus.
    void OnActivate();
    // Sends the typed line (nothing for an empty field), empties the field
    // and drops the focus; the screen stays shown.
    void OnEnter();

private:
    cChatField& m_Field;
    cMPApi& m_Service;
};

// The game screen "InGameChat": its field is the GUI's edit field
// "ChatField", and its lines go through the front end's multiplayer service.
class cInGameChat : public cDialog, private cChatField
{
public:
    static constexpr const char* kName = cChatEntry::kScreenName;

    cInGameChat();

private:
    void OnActivate();
    void OnEnter();

    // cChatField; without the field the screen reads an empty line and keeps nothing.
    CString GetText() override;
    void SetText(const CString& text) override;
    void Focus() override;
    void DropFocus() override;
};
