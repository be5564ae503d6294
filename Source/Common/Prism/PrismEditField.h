// cPrismEditField: the control kind "EditField", a one-line text entry.
//
// It takes the keyboard focus when offered (input 12), inserts the frame's
// typed characters at its cursor, filtered by "ValidChars", and limits the
// text by "MaxLength" or, with none, by the width of its first area. Enter
// commits (event 32) and keeps the line in a history that Up recalls,
// newest first; Escape restores the text of the last focus gain, Enter or
// SetText (events 34, 30 from the dropped focus, 34). Event 20 follows every
// key input; 29 and 30 mark the focus coming and going.
//
// The characters NUL, '"' and '#', which the text renderer and the data
// files take as codes, are never inserted.
#pragma once

#include "Common/Prism/PrismControl.h"

#include <climits>
#include <cstdint>

class cPrismEditField : public cPrismControl
{
    DECLARE_TAGS(cPrismEditField, cRoot);

public:
    // The text area covers at most this many characters of the text.
    static constexpr int kTextAreaMeasuredChars = 1000;
    static constexpr const char* kKeyDownSound = "OnKeyDownSound";
    // The visual timer slot of the blink tick (every 10 ms), its cycle and
    // the ticks of the cycle during which the cursor shows.
    static constexpr int kBlinkSlot = 20;
    static constexpr int kBlinkLast = 65;
    static constexpr int kCursorShownBelow = 44;
    static constexpr const char* kCursor = "|";
    static constexpr float kHeightLimit = 10000.0f;

    cPrismEditField(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismEditField() override;

    void OnInput(const cPrismUserInput& input) override;
    void Render() override;

    // The whole text; the cursor goes to the end and Escape returns here.
    void SetText(const CString& text);
    CString GetText() const { return m_Text; }
    // The text area's size from the text; typing does not resize it.
    void UpdateTextArea();
    uint32_t BlinkCursor(int slot);
    bool IsValidChar(char c) const;

    bool HasFocus() const { return m_HasFocus; }
    int GetCursor() const { return m_Cursor; }
    float GetCursorOffset() const { return m_CursorOffset; }
    int GetBlinkCounter() const { return m_BlinkCounter; }
    int GetTextArea() const { return m_TextArea; }
    const tArray<CString>& GetHistory() const { return m_History; }

private:
    void OnKey(int key);
    // The typed character at the cursor, when it passes every filter.
    void InsertTyped(char c);
    void OnEnter();
    void OnEscape();
    void RecallHistory();
    void SetCursor(int cursor);
    void DropFocus();
    float MeasureWidth(const CString& text, int maxChars = INT_MAX) const;

    int m_MaxLength = 0;
    CString m_Font;
    CString m_DefaultText;
    int m_Align = 0;
    Argb m_Color = 0xFFFFFFFF;
    bool m_HasFocus = false;
    int m_BlinkCounter = 0;
    float m_CursorOffset = 0.0f;
    int m_Cursor = 0;
    CString m_Text;
    CString m_SavedText;
    CString m_ValidChars;
    int m_TextArea = -1;
    bool m_RetainsFocus = false;
    bool m_WidthLimited = true;
    tArray<CString> m_History;
    int m_HistoryIndex = 0;
};
