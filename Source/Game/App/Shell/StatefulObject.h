// cStatefulObject: a window (or the frame itself) whose visibility follows
// the editor and whose state the frame keeps in the application profile.
//
// The frame calls LoadState on every registered object after it has built
// the editor, SaveState when it closes, ShowWithEditor(false) when play
// starts and ShowWithEditor(true) when the editor comes back.
//
// Beside it, the profile functions of window places: the rectangle as the
// integers "Top", "Left", "Bottom" and "Right" of a section, and "Visible".
#pragma once

class CWnd;

class cStatefulObject
{
public:
    // What a window remembers of its visibility while the editor is hidden.
    enum : int
    {
        kVisibilityUnknown = 0,
        kWasVisible = 1,
        kWasHidden = 2,
    };

    virtual ~cStatefulObject() = default;

    // Does nothing; windows that hide with the editor override it.
    virtual void ShowWithEditor(bool show);
    virtual void LoadState() = 0;
    virtual void SaveState() = 0;

    int GetRememberedVisibility() const { return m_RememberedVisibility; }

protected:
    int m_RememberedVisibility = kVisibilityUnknown;
};

// Writes the window's screen rectangle under the section (with trace lines on the release log).
void SaveWindowPosition(const char* section, const CWnd* window);
// Moves a top-level window to the rectangle stored under the section. A
// missing or unusable rectangle (Bottom + Right <= 0, no width or no height)
// leaves it where it is; a child window is placed by its parent, not here.
void LoadWindowPosition(const char* section, CWnd* window);
// Writes "Visible": 1 when the window and all its ancestors are shown, else 0.
void SaveWindowVisibility(const char* section, const CWnd* window);
