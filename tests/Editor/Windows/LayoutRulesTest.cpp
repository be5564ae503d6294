/*
 * Checks the placing of dialog controls by short text rules such as "R=X+XLEN+NX", with a fake
 * dialog in place of a window. ApplyDialogLayout asks the fake for its rectangles and sends moves
 * back; the fake stores them, so the next call sees the moved controls, and lists the ids for the
 * tests to count. The rules object records the first layout on its first call, so a test has to
 * apply it once before it resizes the dialog. Other tests pass hand-made terms straight to
 * EvaluateLayoutRule. The last test sets this against the incremental evaluator, which works on
 * from step to step.
 */
#include "Editor/Windows/LayoutRules.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace
{
// A dialog of rectangles: controls by id in client coordinates, moves recorded.
class cFakeDialog : public cLayoutTarget
{
public:
    RECT GetWindowRect() const override { return window; }

    // For an unknown id it returns false and leaves rect as it was, which is how a rule without a
    // control is played through.
    bool GetControlRect(int id, RECT& rect) const override
    {
        const auto found = controls.find(id);
        if (found == controls.end())
            return false;
        rect = found->second;
        return true;
    }

    void MoveControl(int id, const RECT& rect, bool) override
    {
        controls[id] = rect;
        moves.push_back(id);
    }

    void InvalidateControl(int, bool) override {}
    void Invalidate(bool) override {}

    // Grows the window by (dx, dy) from its first size.
    void Grow(int dx, int dy) { window = {100, 100, 400 + dx, 300 + dy}; }

    RECT window{100, 100, 400, 300};
    std::map<int, RECT> controls;
    std::vector<int> moves;
};

constexpr RECT kControl{10, 20, 110, 60};

// Sets only the growth and the control's first rectangle; the other terms keep their defaults, so
// rules that centre on the window are tested through a dialog instead.
cLayoutTerms Terms(int nx, int ny, RECT control = kControl)
{
    cLayoutTerms terms;
    terms.nx = nx;
    terms.ny = ny;
    terms.control = control;
    return terms;
}
} // namespace

TEST(LayoutRules, TheFillRuleFollowsTheDialogAndShrinkingRestoresExactly)
{
    cFakeDialog dialog;
    dialog.controls[5] = kControl;
    cLayoutRules rules;
    AddLayoutRule(5, rules, kFillRule);

    ApplyDialogLayout(dialog, rules);
    EXPECT_TRUE(dialog.moves.empty()) << "the first call only records";

    // The window grows from 300 x 200 to 310 x 220, so the right edge goes from 110 to 120 and the
    // bottom from 60 to 80, while left and top stay.
    dialog.Grow(10, 20);
    ApplyDialogLayout(dialog, rules);
    EXPECT_EQ(dialog.controls[5], (RECT{10, 20, 120, 80}));

    // Back at the first size the growth is 0, and since each layout starts from the recorded
    // rectangle, no rounding is left over.
    dialog.Grow(0, 0);
    ApplyDialogLayout(dialog, rules);
    EXPECT_EQ(dialog.controls[5], kControl);
}

TEST(LayoutRules, ExpressionsEvaluateLeftToRightOverTheFixedTerms)
{
    struct cCase
    {
        // "NX/2" counts as one term: with X 10 and NX 7, "X+NX/2" is 10 + 3 = 13, not (10 + 7) / 2
        // = 8. It rounds toward zero, but a growth of 1 or -1 stays 1 or -1 and does not vanish.
        const char* rule;
        int nx;
        RECT expected;
    };
    // kControl: X 10, Y 20, XLEN 100, YLEN 40.
    const cCase cases[] = {
        {"L=NX/2", 1, {1, 20, 110, 60}},
        {"L=NX/2", 3, {1, 20, 110, 60}},
        {"L=NX/2", -1, {-1, 20, 110, 60}},
        {"L=NX/2", -3, {-1, 20, 110, 60}},
        {"L=NX*2", 3, {6, 20, 110, 60}},
        {"L=X+NX/2,R=X+XLEN+NX/2", 7, {13, 20, 113, 60}},   // the width stays
        {"R=X+XLEN*NX", 3, {10, 20, 330, 60}},             // ((X + XLEN) * NX)
        {"T=Y+5", 0, {10, 40, 110, 60}},                   // a numeral repeats Y and is skipped
        {"L=X+NX,L=X-NX", 4, {6, 20, 110, 60}},            // the later assignment wins
        {"LEFT=X+NX", 4, {14, 20, 110, 60}},               // only the first letter names the edge
        {"LX+NX", 4, kControl},                            // no "=": ignored
        {"Q=X+NX,B=Y+YLEN+NY", 4, {10, 20, 110, 60}},     // an unknown edge computes and discards
        {",,R=XLEN/2,,", 0, {10, 20, 50, 60}},             // empty pieces are skipped
        {"L=5", 0, {0, 20, 110, 60}},                      // no recognised term: 0
        {"R=X/NY", 0, {10, 20, 10, 60}},                   // "/" by 0 leaves the value
        {"R=XLE", 0, {10, 20, 10, 60}},                    // a cut-off term reads only what is there
        {"B=YLEN/2+Y", 0, {10, 20, 110, 40}},
    };
    // NY is 0 in every row; the row that divides by NY relies on that.
    for (const cCase& c : cases)
        EXPECT_EQ(EvaluateLayoutRule(c.rule, Terms(c.nx, 0)), c.expected) << c.rule << " with NX " << c.nx;
}

TEST(LayoutRules, ArithmeticWrapsInThirtyTwoBits)
{
    // INT_MIN / -1 has no 32-bit result and is undefined in plain C++, so the evaluator has to
    // handle it apart; the value wraps back to INT_MIN.
    EXPECT_EQ(EvaluateLayoutRule("L=X/NX", Terms(-1, 0, {INT_MIN, 0, 0, 0})).left, INT_MIN);
    // 65536 * 65536 is 2^32, whose low 32 bits are 0; in the next line the sum is 2^32 - 2, which
    // reads as -2.
    EXPECT_EQ(EvaluateLayoutRule("L=X*X", Terms(0, 0, {65536, 0, 0, 0})).left, 0);
    EXPECT_EQ(EvaluateLayoutRule("L=X+X", Terms(0, 0, {INT_MAX, 0, 0, 0})).left, -2);
}

TEST(LayoutRules, CentringHalvesEachWidthFirst)
{
    cFakeDialog dialog;
    dialog.window = {0, 0, 301, 201};
    dialog.controls[1] = kControl;
    cLayoutRules rules;
    // Only left and top are assigned, so right and bottom stay at 110 and 60 and the control gets
    // smaller as it moves.
    AddLayoutRule(1, rules, "L=X+CENTX,T=Y+CENTY");
    ApplyDialogLayout(dialog, rules);
    dialog.window = {0, 0, 306, 204};
    ApplyDialogLayout(dialog, rules);
    // 306 / 2 - 301 / 2 = 3 (not (306 - 301) / 2 = 2); 204 / 2 - 201 / 2 = 2.
    EXPECT_EQ(dialog.controls[1], (RECT{13, 22, 110, 60}));
}

TEST(LayoutRules, UnassignedEdgesKeepTheirFirstLayoutAndMissingControlsAreSkipped)
{
    cFakeDialog dialog;
    dialog.controls[1] = kControl;
    cLayoutRules rules;
    // Put before the rule for control 1, so the test also shows that a missing control does not
    // stop the rules after it.
    AddLayoutRule(99, rules, kFillRule);
    AddLayoutRule(1, rules, "R=X+XLEN+NX");
    ApplyDialogLayout(dialog, rules);
    dialog.Grow(10, 0);
    ApplyDialogLayout(dialog, rules);
    // The next layout ignores this rectangle: left, top and bottom come from the first layout, and
    // the right edge is 10 + 100 + 20 = 130.
    dialog.controls[1] = {50, 50, 70, 70}; // moved by someone else
    dialog.Grow(20, 0);
    ApplyDialogLayout(dialog, rules);
    EXPECT_EQ(dialog.controls[1], (RECT{10, 20, 130, 60}));
    EXPECT_EQ(dialog.moves, (std::vector<int>{1, 1})) << "the rule without a control moves nothing";
}

TEST(LayoutRules, TheIncrementalEvaluatorAccumulatesItsHalvings)
{
    const cIdTextPair table[] = {{1, "L=X+NX/2,R=X+XLEN+NX/2"}};
    cFakeDialog incremental;
    incremental.controls[1] = kControl;
    cIncrementalLayout layout;
    // The first size only sets the starting point. Each later one grows the width by 1, which
    // halves to 1 and not 0, and is added to where the control already is: 10, 11, 12, 13.
    for (int width : {300, 301, 302, 303})
        layout.OnSize(incremental, table, 1, width, 200);
    EXPECT_EQ(incremental.controls[1].left, 13) << "three growths of 1 move by 1 each";

    cFakeDialog general;
    general.controls[1] = kControl;
    cLayoutRules rules;
    AddLayoutRule(1, rules, table[0].text);
    // The same widths, but each is measured from the first, so the last is one growth of 3, and 3
    // / 2 = 1 gives 10 + 1 = 11.
    for (int grow : {0, 1, 2, 3})
    {
        general.Grow(grow, 0);
        ApplyDialogLayout(general, rules);
    }
    EXPECT_EQ(general.controls[1].left, 11) << "a growth of 3 halves to 1";

    cFakeDialog unknownTerms;
    unknownTerms.controls[1] = kControl;
    cIncrementalLayout restricted;
    const cIdTextPair centring[] = {{1, "L=X+CENTX"}};
    restricted.OnSize(unknownTerms, centring, 1, 300, 200);
    // An unknown term repeats the one before it, so the rule works out as X + X = 10 + 10 = 20,
    // whatever the growth.
    restricted.OnSize(unknownTerms, centring, 1, 320, 200);
    EXPECT_EQ(unknownTerms.controls[1].left, 20) << "CENTX is no term here: it repeats X";
}
