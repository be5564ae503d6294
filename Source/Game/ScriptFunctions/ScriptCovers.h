// The "Covers" screen as the interface script calls stage cut scenes on it:
// the in-game interface faded out (with letterbox bars) and back in, and a
// full-screen text faded over the view. The game gives its Covers screen
// this face; without one the calls change nothing.
#pragma once

#include "Platform/Framework/String.h"

class cScriptCovers
{
public:
    virtual ~cScriptCovers() = default;

    // The game shows its own cover or its please-wait text, which keep the screen.
    virtual bool IsGameCoverUp() const = 0;
    // The full-screen text cover: the level it fades to (1 shown, 0 gone),
    // its text and its fade per tick.
    virtual void SetTextTarget(float level) = 0;
    virtual void SetText(const CString& text) = 0;
    virtual void SetTextFadeSpeed(float perTick) = 0;
    // The interface fades out, bringing the letterbox bars in after it when asked.
    virtual void HideInterface(bool letterbox) = 0;
    // The bars leave, then the interface comes back.
    virtual void ShowInterface() = 0;
};
