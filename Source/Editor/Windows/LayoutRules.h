// Layout rules of the resizable editor dialogs.
//
// Each control of a resizable dialog keeps its place through a small text
// rule that assigns new values to some of its four edges, as integer
// expressions over the control's initial geometry and the dialog's growth:
//     "L=X+NX/2,R=X+XLEN+NX/2"   keeps the width, moves by half the growth
//     "R=X+XLEN+NX,B=Y+YLEN+NY"  the fill rule: right and bottom follow the dialog
// Assignments are separated by ","; an assignment is an edge letter (L, R,
// T, B; any other letter computes and discards), anything, "=" and an
// expression. Expressions have no numerals and no precedence: terms joined by
// + - * / evaluated strictly left to right in 32-bit integers.
//
// Two evaluators exist. The general one (ApplyDialogLayout) works from the
// geometry recorded at the first layout, so repeated resizing never drifts.
// The incremental one (cIncrementalLayout, the multi-string editor's) works
// from the controls' present rectangles with a smaller set of terms, and so
// accumulates its halvings.
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"
#include "Platform/Framework/WinTypes.h"

class CDialog;

// The rule that makes a control grow with its dialog to the right and bottom.
inline constexpr const char* kFillRule = "R=X+XLEN+NX,B=Y+YLEN+NY";

struct cLayoutRule
{
    int controlId = 0;
    CString text;
    // The control's rectangle in the dialog's client coordinates at its first layout.
    RECT initial;
    bool captured = false;
    RECT computed;
};

struct cLayoutRules
{
    tArray<cLayoutRule> rules;
    // The dialog's window rectangle (screen coordinates) at the first layout.
    RECT initialWindow;
    bool recorded = false;
};

// A record of a rule table compiled into the program.
struct cIdTextPair
{
    int id;
    const char* text;
};

// What the evaluators need of a dialog.
class cLayoutTarget
{
public:
    virtual ~cLayoutTarget() = default;

    // The dialog's window rectangle in screen coordinates.
    virtual RECT GetWindowRect() const = 0;
    // The control's rectangle in the dialog's client coordinates; false when the dialog has no such control.
    virtual bool GetControlRect(int id, RECT& rect) const = 0;
    virtual void MoveControl(int id, const RECT& rect, bool repaint) = 0;
    virtual void InvalidateControl(int id, bool erase) = 0;
    virtual void Invalidate(bool erase) = 0;
};

// The growth a rule sees and the control it is evaluated for.
struct cLayoutTerms
{
    // The general evaluator's terms (CENTX, CENTY, XLEN/2, YLEN/2) are offered.
    bool general = true;
    int nx = 0;
    int ny = 0;
    // Half the present minus half the initial window width and height.
    int centX = 0;
    int centY = 0;
    // X, Y, XLEN and YLEN come from this rectangle.
    RECT control;
};

// NX/2 and NY/2: the growth halved toward zero, or the growth itself when that gives 0.
int HalveGrowth(int growth);

// The control's rectangle after the rule: edges the rule does not assign
// keep their values in `control`.
RECT EvaluateLayoutRule(const char* rule, const cLayoutTerms& terms);

// Appends a rule for the control; its rectangles are captured at the first layout.
void AddLayoutRule(int controlId, cLayoutRules& rules, const char* text);

// The general evaluator, from a dialog's size handler. The first call only
// records the window rectangle; later calls move every control that has a
// rule to the place the rule computes from the first layout's geometry.
void ApplyDialogLayout(cLayoutTarget& dialog, cLayoutRules& rules);
void ApplyDialogLayout(CDialog& dialog, cLayoutRules& rules);

// The incremental evaluator over a compiled table, driven by the client size
// of each size message; the first message only records it.
class cIncrementalLayout
{
public:
    void OnSize(cLayoutTarget& dialog, const cIdTextPair* table, int count, int width, int height);

private:
    int m_Width = 0;
    int m_Height = 0;
    bool m_Recorded = false;
};

// What a dialog offers the evaluators through its window and controls.
class cDialogLayoutTarget : public cLayoutTarget
{
public:
    explicit cDialogLayoutTarget(CDialog& dialog) : m_Dialog(dialog) {}

    RECT GetWindowRect() const override;
    bool GetControlRect(int id, RECT& rect) const override;
    void MoveControl(int id, const RECT& rect, bool repaint) override;
    void InvalidateControl(int id, bool erase) override;
    void Invalidate(bool erase) override;

private:
    CDialog& m_Dialog;
};
