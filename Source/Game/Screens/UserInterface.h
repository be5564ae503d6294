// cUserInterface: the screen manager. It builds every game screen (a
// cDialog bound to the GUI screen of its name) once, in a fixed order, and
// finds them by name; it keeps no screen stack: which screens show is the
// GUI screens' active flags. Last it activates "Continous", the GUI screen
// without a game screen whose hot keys hold everywhere.
//
// The GUI root must exist first. The game deletes the GUI root before the
// manager, so dialogs never touch their GUI screens while being deleted.
//
//     auto manager = std::make_unique<cUserInterface>([&](cUserInterface& ui) { m_UserInterface = &ui; });
//     auto* editor = static_cast<cEditor*>(manager->FindDialog("Editor"));
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <functional>

class cDialog;

class cUserInterface
{
public:
    static constexpr const char* kContinuousScreen = "Continous";
    // The number of game screens the manager builds.
    static constexpr int kDialogCount = 24;

    // `registerSelf` runs before any screen is built, so that screens built
    // later can reach the manager through whoever keeps it. A screen that
    // cannot be built fails the manager with its error.
    explicit cUserInterface(const std::function<void(cUserInterface&)>& registerSelf = {});
    virtual ~cUserInterface();
    cUserInterface(const cUserInterface&) = delete;
    cUserInterface& operator=(const cUserInterface&) = delete;

    // The first screen built so far whose name equals name exactly, or null.
    cDialog* FindDialog(const CString& name) const;
    int GetDialogCount() const { return m_Dialogs.count; }
    cDialog* GetDialog(int index) const { return m_Dialogs[index]; }

private:
    void DeleteDialogs();

    tArray<cDialog*> m_Dialogs; // owned, in construction order
};
