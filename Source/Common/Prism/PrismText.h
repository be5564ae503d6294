// cPrismText: the control kind "Text", one formatted text (with the text
// renderer's inline codes) in the control's first area. It can fade in when
// activated (+10 alpha per drawn frame) or reveal itself like a teletype:
// the typing tick on the visual timer adds "CursorSpeed" characters every
// 10 ms while the control is active. Texts enter no hit areas; a text
// button forwards its input to its label.
#pragma once

#include "Common/Prism/PrismControl.h"

#include <cstdint>

class cPrismText : public cPrismControl
{
public:
    enum eFade : int
    {
        eNoFade = 0,
        eFadeIn = 1,
        eFadeInToo = 2,
        eTeletype = 3,
    };

    static constexpr const char* kDefaultFont = "sima";
    static constexpr float kDefaultTypingSpeed = 0.3f;
    // The visual timer slot of the typing tick (every 10 ms).
    static constexpr int kTypingSlot = 20;
    static constexpr int kFadeStep = 10;
    static constexpr float kHeightLimit = 10000.0f;
    // A teletype text shorter than this is drawn whole.
    static constexpr int kShortestTyped = 3;

    cPrismText(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismText() override;

    void OnActivate() override;
    void OnDeActivate() override;
    void Show() override;
    void OnInput(const cPrismUserInput& input) override;
    void Render() override;
    void UpdateArea(cPrismSpanBuffer&) override {}

    virtual void SetFade(int mode) { m_Fade = mode; }
    virtual int* GetFade() { return &m_Fade; }
    // The text with its text-id codes expanded; a teletype text starts again.
    virtual void SetText(const CString& text);
    virtual void SetColor(Argb color) { m_Color = color; }

    // The string a teletype text hands to the renderer after `typed`
    // characters: an inline code counts as one character, the newest in
    // white, the one before in grey, then a bar and the rest transparent.
    static CString TeletypeText(const CString& text, float typed);

    const CString& GetText() const { return m_Text; }
    Argb GetColor() const { return m_Color; }
    float GetTyped() const { return m_Typed; }
    void SetTyped(float typed) { m_Typed = typed; }
    // Moves the label of a text button; the first area exists.
    void MoveDown(float dy);
    const CString& GetFontName() const { return m_Font; }
    int GetAlign() const { return m_Align; }

    uint32_t OnTypingTick(int slot);

protected:
    // Font, alignment and the first area's width into the text renderer.
    void PrepareRenderer() const;
    // Draws through the renderer at the first area, from the first line on.
    void DrawAt(const CString& text, int firstLine, float maxHeight) const;
    // The colour's alpha after the fade-in of modes 1 and 2.
    int FadedAlpha(Argb color);

private:
    void StopTyping();
    Argb CurrentColor();
    void DrawText();

    int m_FadeAlpha = 0;
    CString m_Text;
    Argb m_Color = 0xFFFFFFFF;
    Argb m_MouseOverColor = 0xFFFFFFFF;
    int m_Align = 0;
    CString m_Font = kDefaultFont;
    int m_Fade = eNoFade;
    float m_Typed = 0.0f;
    float m_TypingSpeed = kDefaultTypingSpeed;
    bool m_Typing = false;
};

// The colour with the alpha scaled by the opacity, truncated.
Argb WithOpacity(Argb color, int alpha, float opacity);
// Lays out and draws a text at a point of the 800 x 600 space through the
// text renderer; where the control does not scale, the text keeps its
// pixel size.
void DrawGuiText(const CString& text, float x, float y, bool scales, int firstLine, float maxHeight);
// The width in the 800 x 600 space of a plain text (no codes) of at most
// `maxChars` bytes in the text renderer's font, as DrawGuiText lays it out.
float GuiTextWidth(const CString& text, int maxChars, bool scales);
