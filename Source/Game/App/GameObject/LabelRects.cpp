/*
 * Draws an entity's name label and notes its box, so that a point on the screen can later be
 * turned back into the entity. DrawNameLabel adds one rectangle for each label it paints, and the
 * lookup runs backwards through them, so where labels overlap the one painted last wins.
 */
#include "Game/App/GameObject/LabelRects.h"

#include "Common/System/Text.h"
#include "Common/Win32/Drawing/ImmediateDrawing.h"
#include "Game/Entities/EntityHost.h"

namespace
{
constexpr const char* kLabelFont = "sima";
constexpr float kLabelWrapWidth = 10000.0f;
constexpr float kLabelMaxHeight = 10000.0f;
// The box reaches this far beyond the text on every side.
constexpr float kLabelMargin = 2.0f;
} // namespace

void cLabelRects::AddLabelRect(cEntity* entity, float x, float y, float width, float height)
{
    m_Rects.Add({x, y, width, height, entity});
}

cEntity* cLabelRects::FindLabelEntityAt(float x, float y) const
{
    for (int i = m_Rects.count - 1; i >= 0; --i)
    {
        const cLabelRect& r = m_Rects[i];
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
            return r.entity;
    }
    return nullptr;
}

void cLabelRects::Forget(const cEntity* entity)
{
    // Backwards, so that a removal never moves an entry still to be visited; an entity may own
    // several rectangles.
    for (int i = m_Rects.count - 1; i >= 0; --i)
        if (m_Rects[i].entity == entity)
            m_Rects.RemoveAt(i, true);
}

void DrawNameLabel(cEntity& entity, const cEntityLabel& label, cLabelRects& rects)
{
    if (!g_Text)
        return;
    g_Text->SetFont(kLabelFont);
    g_Text->wrapWidth = kLabelWrapWidth;
    g_Text->alignment = eAlignNone;
    const cTextSize text = g_Text->Measure(label.text, false);
    // For a point at (400, 300) and a text of 60 x 12, the text starts at (370, 288) and the 64 x
    // 16 box at (368, 286).
    const tVec2 textAt = {label.screenPos.x - text.width / 2, label.screenPos.y - text.height};
    const tVec2 boxAt = {textAt.x - kLabelMargin, textAt.y - kLabelMargin};
    const tVec2 boxSize = {text.width + 2 * kLabelMargin, text.height + 2 * kLabelMargin};
    FillScreenRectBlended(boxSize, boxAt, label.boxColor);
    rects.AddLabelRect(&entity, boxAt.x, boxAt.y, boxSize.x, boxSize.y);
    g_Text->color = label.textColor;
    g_Text->Format(label.text, textAt.x, textAt.y, false, false, 0, kLabelMaxHeight);
}
