// The game's screen pick list: the name labels drawn in the current frame,
// each label's rectangle on the 800 x 600 reference screen with the entity it
// names, so that a point on the screen leads back to the entity whose label
// is drawn there (the editor's entity mover asks before it picks through the
// world). The game keeps one list and empties it when a frame begins.
//
//     DrawNameLabel(entity, label, game->GetLabelRects());   // while drawing
//     cEntity* under = game->GetLabelRects().FindLabelEntityAt(x, y);
#pragma once

#include "Common/System/Array.h"

class cEntity;
struct cEntityLabel;

class cLabelRects
{
public:
    struct cLabelRect
    {
        float x, y, width, height;
        cEntity* entity; // not owned
    };

    void AddLabelRect(cEntity* entity, float x, float y, float width, float height);
    // The entity of the last added rectangle holding the point (its left and
    // top edges inside, its right and bottom edges outside); null when none does.
    cEntity* FindLabelEntityAt(float x, float y) const;
    void Clear() { m_Rects.Clear(); }
    // The entity's labels go with it.
    void Forget(const cEntity* entity);

    int GetCount() const { return m_Rects.count; }
    const cLabelRect& Get(int index) const { return m_Rects[index]; }

private:
    tArray<cLabelRect> m_Rects;
};

// An entity's name label as the game shows it, with the global text object
// in the label font: the box blended behind the text, the box's rectangle
// recorded in `rects`, then the text. The label sits centred above the
// entity's point on the screen. Nothing without a text object.
void DrawNameLabel(cEntity& entity, const cEntityLabel& label, cLabelRects& rects);
