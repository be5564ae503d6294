// What the value controls share: finding the controls of the same screen
// that their data names (arrow buttons, texts, scroll bars, edit fields),
// and the fraction at which a value poses its animation track.
#pragma once

#include "Platform/Framework/String.h"

class cPrismControl;

// The control `name` of the owner's screen when it passes the kind test
// (`tag` null accepts every kind); null for an empty name. The control
// relies on what it names: a name that finds no control, or one of another
// kind, is a fault of the GUI's data, raised (cDataErrors); in the editor
// form it is told once and the link is absent.
cPrismControl* FindLinkedControl(const cPrismControl& owner, const char* key, const CString& name, const void* tag);
// For a link the control can do without (the key framer's): a name that
// finds no control is an absent link, with one warning line.
cPrismControl* FindOptionalLink(const cPrismControl& owner, const char* key, const CString& name);

// A link whose control is of another kind than the key asks for: raised as
// FindLinkedControl does, or for a link the control can do without, warned of.
void RaiseWrongLink(const cPrismControl& owner, const char* key, const CString& name);
void WarnWrongLink(const cPrismControl& owner, const char* key, const CString& name);

// As FindLinkedControl for a partner of a C++ kind (a text, a button).
template <class tKind>
tKind* FindLinked(const cPrismControl& owner, const char* key, const CString& name)
{
    cPrismControl* control = FindLinkedControl(owner, key, name, nullptr);
    tKind* typed = dynamic_cast<tKind*>(control);
    if (control && !typed)
        RaiseWrongLink(owner, key, name);
    return typed;
}

// Shows or hides the two named controls of the owner's screen that exist
// (a bar's arrow buttons).
void ShowLinkedPair(const cPrismControl& owner, const CString& first, const CString& second, bool show);

// The track fraction of a position: p / (steps - 1) x (1 + 1 / steps); the
// animator takes 1 or more as just below 1. Steps of 1 or less give 0.
float ValueTrackFraction(float position, int steps);

// Moves an integer value control's position to `requested` clamped to
// 0 .. highest; when it changes, the track `trackKey` is posed (steps > 1)
// and event 32 fires. False when nothing changed.
bool MoveValuePosition(cPrismControl& control, int& position, int requested, int highest, int steps,
                       const char* trackKey);

// The position a held button sets on a horizontal track of `steps`
// positions whose thumb is `barWidth` wide; 0 when the track is no longer
// than its thumb or has one position.
int TrackPositionAt(float cursorX, float areaX, float areaWidth, int barWidth, int steps);

// The offset of the thumb at `position` along a track; 0 when it cannot move.
float ThumbOffset(float trackLength, float barLength, int steps, float position);

// The device viewport becomes the rectangle of the 800 x 600 space in
// back-buffer pixels (each edge truncated, `extraPixels` added to the
// height), depth 0 to 1; cGfxApi::RestoreViewport returns to the full screen.
void ClipViewportTo(float x, float y, float width, float height, float extraPixels);
