/*
 * Runs a one-line text entry from focus, key and timer input through to drawing. OnInput switches
 * the focus state and hands a pressed key to OnKey, which either inserts the frame's typed
 * character or edits by key code. Edits end in SetCursor, which measures the text before the
 * cursor so that Render can place the blinking mark. m_SavedText holds what Escape restores, and
 * the history keeps committed lines for Up.
 */
#include "Common/Prism/PrismEditField.h"

#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismSoundServer.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/PrismUserInput.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/Text.h"
#include "Common/System/TimerServer.h"
#include "Platform/Framework/WindowMessages.h"

PRISM_CONTROL_KIND("EditField", cPrismEditField);

namespace
{
// Keys whose press comes with a typed character: space, digits, letters,
// the number pad and the punctuation keys. Only they use up the frame's
// characters, so that Shift or an arrow pressed in the same frame takes
// none.
bool KeyMayType(int key)
{
    return key == int(VK_SPACE) || (key >= '0' && key <= 'Z') || (key >= int(VK_NUMPAD0) && key <= int(VK_DIVIDE)) ||
           (key >= int(VK_OEM_1) && key <= int(VK_OEM_102));
}

// Characters the text renderer and the data files read as codes.
bool IsReserved(char c) { return c == '\0' || c == '"' || c == '#'; }

// Factor from back buffer pixels to GUI units: with a GUI height of 600 and a buffer 1200 high, a
// 20-pixel font counts as 10 units.
float ScaleY() { return cPrismBackBuffer::kGuiHeight / cPrismBackBuffer::Current().height; }
} // namespace

cPrismEditField::cPrismEditField(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismControl(section, screen, areaId), m_Font(cPrismText::kDefaultFont)
{
    ReadInfInteger(section, "MaxLength", m_MaxLength);
    ReadInfText(section, "Font", m_Font);
    ReadInfText(section, "ValidChars", m_ValidChars);
    ReadInfText(section, "DefaultText", m_DefaultText);
    ReadInfInteger(section, "Align", m_Align);
    m_RetainsFocus = ReadInfFlag(section, "RetainsInputFocus");
    ReadInfColor(section, "Color", m_Color);
    GetSounds().AddSound(kKeyDownSound, &section);
    m_Text = m_SavedText = m_DefaultText;
    m_Cursor = m_Text.GetLength();
    m_CursorOffset = MeasureWidth(m_Text);
    if (GetAreas().GetCount() > 0)
    {
        cPrism2dAreas::cRect& first = GetAreas().GetArea(0);
        if (g_Text)
            first.height = g_Text->GetFontHeight(m_Font) * ScaleY();
        // This extra area, added from the first, follows the width of the text, while area 0 keeps
        // the width that limits typing and wraps the drawing.
        m_TextArea = GetAreas().AddArea(first);
        UpdateTextArea();
    }
    m_WidthLimited = m_MaxLength == 0;
    VisualTimerServer.AddTimer(kBlinkSlot, this, &cPrismEditField::BlinkCursor);
}

// The blink timer was given this object's address, so the callback must go before the object does,
// or a later tick would call into freed memory.
cPrismEditField::~cPrismEditField() { VisualTimerServer.RemoveCallbacks(this); }

float cPrismEditField::MeasureWidth(const CString& text, int maxChars) const
{
    if (!g_Text)
        return 0.0f;
    g_Text->SetFont(m_Font);
    return GuiTextWidth(text, maxChars, GetAreas().Scales());
}

void cPrismEditField::UpdateTextArea()
{
    if (m_TextArea < 0)
        return;
    cPrism2dAreas::cRect& area = GetAreas().GetArea(m_TextArea);
    area.width = MeasureWidth(m_Text, kTextAreaMeasuredChars);
    const float height = g_Text ? g_Text->GetFontHeight(m_Font) * ScaleY() : 0.0f;
    area.height = height > 0.0f ? height : 0.0f;
}

void cPrismEditField::SetText(const CString& text)
{
    m_Text = m_SavedText = text;
    UpdateTextArea();
    SetCursor(m_Text.GetLength());
}

uint32_t cPrismEditField::BlinkCursor(int)
{
    // Counts 0 to 65 and wraps, which is 66 ticks or 660 ms; Render shows the cursor for counts 0
    // to 43, the first 440 ms.
    m_BlinkCounter = m_BlinkCounter >= kBlinkLast ? 0 : m_BlinkCounter + 1;
    return 0;
}

bool cPrismEditField::IsValidChar(char c) const { return m_ValidChars.IsEmpty() || m_ValidChars.Find(c) >= 0; }

// There is no range check here: callers keep the cursor between 0 and the text length. Call it
// after changing m_Text, because the offset is measured from the text as it stands.
void cPrismEditField::SetCursor(int cursor)
{
    m_Cursor = cursor;
    m_CursorOffset = MeasureWidth(m_Text.Left(m_Cursor));
}

void cPrismEditField::OnInput(const cPrismUserInput& input)
{
    if (!IsEnabled())
        return;
    cPrismControl::OnInput(input);
    switch (input.GetType())
    {
    case cPrismUserInput::eFocusOffered:
        if (cPrism* root = cPrism::Instance())
            root->TakeFocus(this);
        m_HasFocus = true;
        m_SavedText = m_Text;
        SetCursor(m_Text.GetLength());
        FireEvent(kGuiFocusTaken);
        break;
    case cPrismUserInput::eFocusLost:
        m_HasFocus = false;
        FireEvent(kGuiFocusLost);
        break;
    case cPrismUserInput::eKeyPressed: OnKey(input.GetKey()); break;
    default: break;
    }
}

void cPrismEditField::OnKey(int key)
{
    const char c = KeyMayType(key) ? TakeTypedCharacter() : '\0';
    // Editing keys such as Delete and the arrows have codes below '0' and stay out of the typed
    // path. The space key lies below it too, so a space is admitted by its character instead. The
    // unsigned cast lets characters above 127 pass where char is signed.
    const bool typed = (key >= '0' && static_cast<unsigned char>(c) >= ' ') || c == ' ';
    if (typed)
        InsertTyped(c);
    else
    {
        switch (key)
        {
        case VK_BACK:
            if (m_Cursor >= 1)
            {
                m_Text.Delete(m_Cursor - 1);
                SetCursor(m_Cursor - 1);
            }
            break;
        case VK_RETURN: OnEnter(); break;
        case VK_ESCAPE: OnEscape(); break;
        case VK_SPACE:
            if (IsValidChar(' ') && m_Text.GetLength() < m_MaxLength)
            {
                m_Text.Insert(m_Cursor, " ");
                SetCursor(m_Cursor + 1);
            }
            break;
        case VK_END: SetCursor(m_Text.GetLength()); break;
        case VK_HOME: SetCursor(0); break;
        case VK_LEFT:
            if (m_Cursor >= 1)
                SetCursor(m_Cursor - 1);
            break;
        case VK_UP: RecallHistory(); break;
        case VK_RIGHT:
            if (m_Cursor < m_Text.GetLength())
                SetCursor(m_Cursor + 1);
            break;
        case VK_DELETE:
            if (m_Cursor < m_Text.GetLength())
            {
                m_Text.Delete(m_Cursor);
                SetCursor(m_Cursor);
            }
            break;
        default: break;
        }
    }
    FireEvent(kGuiKeyPressed);
}

void cPrismEditField::InsertTyped(char c)
{
    if (IsReserved(c) || !IsValidChar(c))
        return;
    CString candidate = m_Text.Left(m_Cursor);
    candidate += c;
    candidate += m_Text.Mid(m_Cursor);
    // A width-limited field takes the character only if the whole new text stays narrower than
    // area 0, so with no area nothing fits. Otherwise the present length decides: with MaxLength
    // 8, a text of 7 characters takes one more and a text of 8 takes none.
    const bool fits = m_WidthLimited ? GetAreas().GetCount() > 0 && MeasureWidth(candidate) < GetAreas().GetArea(0).width
                                     : m_Text.GetLength() < m_MaxLength;
    if (!fits)
        return;
    GetSounds().PlaySound(kKeyDownSound);
    m_Text = candidate;
    SetCursor(m_Cursor + 1);
}

void cPrismEditField::OnEnter()
{
    if (GetPressedKeyCount() != 1)
        return;
    // Only a repeat of the newest line is left out: A, A is kept as one entry, but A, B, A as
    // three.
    if (m_History.count == 0 || m_History[m_History.count - 1] != m_Text)
        m_History.Add(m_Text);
    m_HistoryIndex = m_History.count;
    m_SavedText = m_Text;
    FireEvent(kGuiValueChanged);
    if (!m_RetainsFocus && GetScreen().IsActive())
        DropFocus();
}

void cPrismEditField::OnEscape()
{
    m_Text = m_SavedText;
    SetCursor(m_Text.GetLength() < m_Cursor ? m_Text.GetLength() : m_Cursor);
    FireEvent(kGuiEscape);
    DropFocus();
    // Handlers of this event run twice per Escape, first with the focus still held and again after
    // the root was told to drop it.
    FireEvent(kGuiEscape);
}

void cPrismEditField::DropFocus()
{
    if (cPrism* root = cPrism::Instance())
        root->SetFocus(nullptr);
}

void cPrismEditField::RecallHistory()
{
    if (m_History.count == 0)
        return;
    // Enter leaves the index one past the newest line. With three lines Up therefore gives 2, 1,
    // 0, and then -1 wraps to 2. m_SavedText is not touched, so Escape still undoes the recall.
    --m_HistoryIndex;
    if (m_HistoryIndex < 0 || m_HistoryIndex >= m_History.count)
        m_HistoryIndex = m_History.count - 1;
    m_Text = m_History[m_HistoryIndex];
    SetCursor(m_Text.GetLength());
}

void cPrismEditField::Render()
{
    cPrismControl::Render();
    if (g_Text && GetAreas().GetCount() > 0)
    {
        const cPrism2dAreas::cRect& area = GetAreas().GetArea(0);
        g_Text->SetFont(m_Font);
        g_Text->color = m_Color;
        // With the focus the text is drawn at alignment 0, because the cursor is placed at area.x
        // plus the width of the text before it; the section's alignment applies only without
        // focus.
        g_Text->alignment = m_HasFocus ? 0 : m_Align;
        g_Text->wrapWidth = area.width;
        DrawGuiText(m_Text, area.x, area.y, GetAreas().Scales(), 0, kHeightLimit);
        // The cursor is a plain string in the 800 x 600 space, whether or not the areas scale.
        if (m_HasFocus && m_BlinkCounter < kCursorShownBelow)
            g_Text->DrawPlain(kCursor, area.x + m_CursorOffset, area.y);
        g_Text->color = 0xFFFFFFFF;
        if (g_Text->GetFontCount() > 0)
            g_Text->SetFont(g_Text->fonts[0].name);
        g_Text->alignment = 0;
    }
    FireEvent(kGuiAfterRender);
}
