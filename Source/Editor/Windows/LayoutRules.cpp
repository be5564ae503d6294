/*
 * Turns short text rules into new control rectangles when a dialog is resized. EvaluateLayoutRule
 * splits a rule at its commas, Evaluate works out each right-hand side through cTermReader, and
 * Assign stores the result in an edge. Both resizing paths use their first call to record a size
 * and move nothing; later calls measure growth against that record. ApplyDialogLayout keeps the
 * record and each control's captured rectangle in cLayoutRules, while cIncrementalLayout replaces
 * its record at each call. Dialogs are reached through cLayoutTarget, which cDialogLayoutTarget
 * implements over a CDialog.
 */
#include "Editor/Windows/LayoutRules.h"

#include "Platform/Framework/Dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// 32-bit two's-complement results without undefined behaviour: a value out
// of range wraps modulo 2^32.
int Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// The operands are widened to 64 bits first, so no operation here can overflow before Wrap.
// INT_MIN / -1 gives 2147483648, which wraps back to INT_MIN.
int Apply(char op, int left, int right)
{
    switch (op)
    {
    case '+': return Wrap(int64_t(left) + right);
    case '-': return Wrap(int64_t(left) - right);
    case '*': return Wrap(int64_t(left) * right);
    default: return right == 0 ? left : Wrap(int64_t(left) / right); // "/" by 0 leaves the value
    }
}

int Width(const RECT& rect) { return Wrap(int64_t(rect.right) - rect.left); }
int Height(const RECT& rect) { return Wrap(int64_t(rect.bottom) - rect.top); }

// Reads one term at `pos` of the rule text [pos, end). Each part of the
// match order is tried in turn; a later match replaces the value of an
// earlier one. Answers false when nothing matched (the value is then unset).
class cTermReader
{
public:
    cTermReader(const char* end, const cLayoutTerms& terms) : m_End(end), m_Terms(terms) {}

    // When nothing matches, `pos` and `value` both stay as they were; Evaluate depends on this to
    // reuse its previous operand.
    bool Read(const char*& pos, int& value) const
    {
        bool matched = false;
        const RECT& c = m_Terms.control;
        if (m_Terms.general)
        {
            matched |= Match(pos, "CENTX", m_Terms.centX, value);
            matched |= Match(pos, "CENTY", m_Terms.centY, value);
            // These must be tried before the plain XLEN and YLEN below, which would match first
            // and leave "/2" behind as an operator without a term.
            matched |= Match(pos, "XLEN/2", Width(c) / 2, value) || Match(pos, "YLEN/2", Height(c) / 2, value);
        }
        // Longer names stand before their own prefixes. If NX came before NX*2, the "*" would be
        // read as an operator and the "2" as no term, so NX would be multiplied by itself: 100
        // instead of 20 for a growth of 10.
        const struct
        {
            const char* name;
            int value;
        } kLast[] = {
            {"XLEN", Width(c)},
            {"YLEN", Height(c)},
            {"NX*2", Wrap(int64_t(m_Terms.nx) * 2)},
            {"NY*2", Wrap(int64_t(m_Terms.ny) * 2)},
            {"NX/2", HalveGrowth(m_Terms.nx)},
            {"NY/2", HalveGrowth(m_Terms.ny)},
            {"NX", m_Terms.nx},
            {"NY", m_Terms.ny},
            {"X", c.left},
            {"Y", c.top},
        };
        for (const auto& term : kLast)
            if (Match(pos, term.name, term.value, value))
                return true;
        return matched;
    }

private:
    bool Match(const char*& pos, const char* name, int termValue, int& value) const
    {
        // The length check keeps a term from matching across the comma into the next assignment.
        const size_t length = std::strlen(name);
        if (static_cast<size_t>(m_End - pos) < length || std::strncmp(pos, name, length) != 0)
            return false;
        pos += length;
        value = termValue;
        return true;
    }

    const char* m_End;
    const cLayoutTerms& m_Terms;
};

bool IsOperator(char ch) { return ch == '+' || ch == '-' || ch == '*' || ch == '/'; }

// Left to right, no precedence; an operand that matches nothing repeats the
// previous one, and characters where an operator belongs that are none are skipped.
int Evaluate(const char* pos, const char* end, const cLayoutTerms& terms)
{
    const cTermReader reader(end, terms);
    // An expression that opens with an operator starts from 0, so "-NX" with NX = 10 gives -10.
    int operand = 0;
    reader.Read(pos, operand);
    int value = operand;
    while (pos < end)
    {
        const char op = *pos++;
        if (!IsOperator(op))
            continue;
        reader.Read(pos, operand);
        value = Apply(op, value, operand);
    }
    return value;
}

void Assign(char edge, int value, RECT& rect)
{
    switch (edge)
    {
    case 'L': rect.left = value; break;
    case 'R': rect.right = value; break;
    case 'T': rect.top = value; break;
    case 'B': rect.bottom = value; break;
    default: break; // computed and discarded
    }
}

// A rectangle turned inside out by a rule gets no negative size.
int Extent(LONG from, LONG to)
{
    return to > from ? static_cast<int>(std::min<int64_t>(int64_t(to) - from, INT32_MAX)) : 0;
}
} // namespace

// The fallback lets a growth of one pixel still move something: 5 gives 2, 1 gives 1, -1 gives -1
// and 0 stays 0.
int HalveGrowth(int growth)
{
    const int half = growth / 2;
    return half != 0 ? half : growth;
}

RECT EvaluateLayoutRule(const char* rule, const cLayoutTerms& terms)
{
    RECT rect = terms.control;
    // A null rule acts as an empty one and returns the control's rectangle unchanged.
    const char* pos = rule ? rule : "";
    const char* const end = pos + std::strlen(pos);
    while (pos < end)
    {
        const char* comma = static_cast<const char*>(std::memchr(pos, ',', static_cast<size_t>(end - pos)));
        const char* pieceEnd = comma ? comma : end;
        // The search stops at the end of this piece, so a piece without "=" is skipped and does
        // not borrow the next one's.
        const char* equals = static_cast<const char*>(std::memchr(pos, '=', static_cast<size_t>(pieceEnd - pos)));
        // Terms read terms.control, not the rectangle being built, so the order of assignments
        // does not matter: in "L=X+NX,R=X+XLEN+NX", the second X is still the old left edge.
        if (pieceEnd > pos && equals)
            Assign(*pos, Evaluate(equals + 1, pieceEnd, terms), rect);
        pos = comma ? comma + 1 : end;
    }
    return rect;
}

void AddLayoutRule(int controlId, cLayoutRules& rules, const char* text)
{
    cLayoutRule rule;
    rule.controlId = controlId;
    rule.text = text;
    rules.rules.Add(rule);
}

void ApplyDialogLayout(cLayoutTarget& dialog, cLayoutRules& rules)
{
    const RECT window = dialog.GetWindowRect();
    if (!rules.recorded)
    {
        rules.initialWindow = window;
        rules.recorded = true;
        return;
    }
    cLayoutTerms terms;
    terms.nx = Wrap(int64_t(Width(window)) - Width(rules.initialWindow));
    terms.ny = Wrap(int64_t(Height(window)) - Height(rules.initialWindow));
    // Each width is halved before the subtraction, so this can differ from NX/2: growing from 101
    // to 104 gives 52 - 50 = 2, while NX/2 gives 1.
    terms.centX = Wrap(int64_t(Width(window) / 2) - Width(rules.initialWindow) / 2);
    terms.centY = Wrap(int64_t(Height(window) / 2) - Height(rules.initialWindow) / 2);
    tArray<int> found;
    for (int i = 0; i < rules.rules.count; ++i)
    {
        cLayoutRule& rule = rules.rules[i];
        RECT present;
        // A control that is absent now is left out of this pass and captured by the first later
        // call that finds it.
        if (!dialog.GetControlRect(rule.controlId, present))
            continue;
        // Captured once, before this rule first moves the control. Every later result starts from
        // this rectangle, so rounding does not build up.
        if (!rule.captured)
        {
            rule.initial = present;
            rule.captured = true;
        }
        terms.control = rule.initial;
        rule.computed = EvaluateLayoutRule(rule.text, terms);
        found.Add(i);
    }
    // Moving starts only after all rules are computed, so no rectangle captured in the loop above
    // already includes a move from this pass.
    for (int i = 0; i < found.count; ++i)
    {
        const cLayoutRule& rule = rules.rules[found[i]];
        dialog.MoveControl(rule.controlId, rule.computed, false);
    }
    // The controls were moved without repainting; this one call redraws the dialog with its
    // background erased.
    dialog.Invalidate(true);
}

// The adapter can be a temporary because everything that must last between calls is kept in
// `rules`.
void ApplyDialogLayout(CDialog& dialog, cLayoutRules& rules)
{
    cDialogLayoutTarget target(dialog);
    ApplyDialogLayout(target, rules);
}

void cIncrementalLayout::OnSize(cLayoutTarget& dialog, const cIdTextPair* table, int count, int width, int height)
{
    if (!m_Recorded)
    {
        m_Width = width;
        m_Height = height;
        m_Recorded = true;
        return;
    }
    cLayoutTerms terms;
    terms.general = false;
    terms.nx = Wrap(int64_t(width) - m_Width);
    terms.ny = Wrap(int64_t(height) - m_Height);
    // Stored before the controls are handled, so the next message sees only the growth since this
    // one. A control missing now does not get this growth later.
    m_Width = width;
    m_Height = height;
    for (int i = 0; i < count; ++i)
    {
        if (!dialog.GetControlRect(table[i].id, terms.control))
            continue;
        // Works on the present rectangle, so halves add up: two steps of 1 pixel move an NX/2
        // control by 1 + 1 = 2, where a single step of 2 moves it by 1.
        dialog.MoveControl(table[i].id, EvaluateLayoutRule(table[i].text, terms), true);
        dialog.InvalidateControl(table[i].id, true);
    }
    dialog.Invalidate(false);
}

RECT cDialogLayoutTarget::GetWindowRect() const
{
    RECT rect;
    m_Dialog.GetWindowRect(&rect);
    return rect;
}

bool cDialogLayoutTarget::GetControlRect(int id, RECT& rect) const
{
    const CWnd* control = m_Dialog.GetDlgItem(id);
    if (!control)
        return false;
    // The dialog's controls are its children: their place is in its client area.
    control->GetRectInParent(&rect);
    return true;
}

// The rule's edges become a position and a size here; edges that have crossed, such as left 50 and
// right 40, give a width of 0.
void cDialogLayoutTarget::MoveControl(int id, const RECT& rect, bool repaint)
{
    if (CWnd* control = m_Dialog.GetDlgItem(id))
        control->MoveWindow(rect.left, rect.top, Extent(rect.left, rect.right), Extent(rect.top, rect.bottom), repaint);
}

void cDialogLayoutTarget::InvalidateControl(int id, bool erase)
{
    if (CWnd* control = m_Dialog.GetDlgItem(id))
        control->Invalidate(erase);
}

void cDialogLayoutTarget::Invalidate(bool erase) { m_Dialog.Invalidate(erase); }
