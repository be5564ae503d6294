// cDialog: the code side of one GUI screen of inf/prism/prism.inf.
//
// A game screen is bound by name to the cPrismScreen of the same name; its
// constructor binds handlers to the events of that screen, of controls on
// it and of its hot keys, and its handlers switch screens by deactivating
// their own GUI screen and activating another through the GUI root.
//
// A binding is set (the only live one of its key on that holder) or added
// (beside the others). A control or hot key the GUI file lacks is logged
// once and its binding dropped, so a screen stays usable with a partial
// file; so is a control the screen's code shows, fills or reads.
//
// The GUI screen is looked up once, and the file must hold it: a name it
// does not hold fails the screen's construction (cDataErrors); in the
// editor form it is told once, the screen stays null and every binding on
// it is dropped without a word. A control group the code switches must be
// in the file too (RequireControlGroup). A dialog's destructor never
// touches its GUI screen: the game deletes the GUI root before the screen
// manager.
//
//     SetScreenEvent(MakeEvent(kGuiActivated, this, &cMainMenu::OnActivate));
//     AddControlEvent("Quit", MakeEvent(kGuiButtonReleased, this, &cMainMenu::Quit));
//     BindHotKey("Escape", MakeEvent(kGuiKeyReleased, this, &cMainMenu::QuitAtOnce));
#pragma once

#include "Common/Reflection/Object.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <set>
#include <string>

class cEvent;
class cPrismControl;
class cPrismScreen;

class cDialog : public cObject
{
public:
    explicit cDialog(const CString& name);
    ~cDialog() override = default;
    cDialog(const cDialog&) = delete;
    cDialog& operator=(const cDialog&) = delete;

    const CString& GetName() const { return m_Name; }
    // The GUI screen of the same name, or null when the file has none (in
    // the editor form only, or without a GUI root).
    cPrismScreen* GetScreen() const { return m_Screen; }

    // The GUI screen of that name, or null (no GUI root, or no such screen).
    static cPrismScreen* FindGuiScreen(const CString& name);
    // Shows or hides a GUI screen by name; an unknown name does nothing.
    static void ActivateGuiScreen(const CString& name);
    static void DeactivateGuiScreen(const CString& name);
    static bool IsGuiScreenActive(const CString& name);
    // The game screen of that name through the game's screen manager, or null.
    static cDialog* FindDialog(const CString& name);
    template <class T>
    static T* Find()
    {
        return dynamic_cast<T*>(FindDialog(T::kName));
    }

protected:
    // Bindings on the own GUI screen, on a named control of it, on a named hot key of it.
    void SetScreenEvent(cEvent* binding);
    void AddScreenEvent(cEvent* binding);
    void SetControlEvent(const CString& control, cEvent* binding);
    void AddControlEvent(const CString& control, cEvent* binding);
    void BindHotKey(const CString& hotKey, cEvent* binding);
    // A control group the screen's code switches: the GUI file must give it
    // a control. Checked as the screen is made, which a group the file lacks
    // fails (cDataErrors); in the editor form it is told once, and switching
    // the group does nothing. A screen the file lacks is its own fault.
    void RequireControlGroup(const CString& group) const;

    // A control of the own GUI screen as its kind, or null (missing, or of
    // another kind). A control the GUI screen lacks is logged the first time.
    cPrismControl* FindControl(const CString& name) const;
    template <class T>
    T* FindControlAs(const CString& name) const
    {
        return dynamic_cast<T*>(FindControl(name));
    }
    // Shows the named picture of an image control on a refresh that runs
    // again and again: a name the control's GUI section does not list is
    // raised (cDataErrors) at its first meeting only, and then, as in the
    // editor form, the control keeps the picture it shows.
    void ShowImageOf(const CString& control, const CString& picture) const;

    // Hides the own GUI screen, then shows the named one: the own
    // deactivation handler runs before the target's activation handler.
    void SwitchTo(const CString& target);
    // The background's camera arrows of a menu ("CamLeft", "CamRight"):
    // entering and leaving them is heard, and leaves the scene as it is.
    void BindCameraArrows();
    void OnCameraArrow(uint32_t direction);
    void Activate();
    void Deactivate();

private:
    CString m_Name;
    cPrismScreen* m_Screen;
    // The controls the GUI screen lacks that the log has named.
    mutable std::set<std::string> m_ToldMissing;
};
