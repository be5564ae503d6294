// cLandscapeTool: the terrain editing window's current brush and modifier,
// which the terrain tool applies while the left button is held.
#pragma once

class cLandscapeBrush;
class cLandscapeModifier;
struct cLandscapeWorld;

class cLandscapeTool
{
public:
    explicit cLandscapeTool(const cLandscapeWorld& world) : m_World(world) {}

    // The old brush hides its settings, the new one shows them; without a
    // brush the landscape shows none.
    void SetBrush(cLandscapeBrush* brush);
    cLandscapeBrush* GetBrush() const { return m_Brush; }
    // The old modifier is deactivated, the new one activated.
    void SetModifier(cLandscapeModifier* modifier);
    cLandscapeModifier* GetModifier() const { return m_Modifier; }
    // The brush follows the cursor.
    void UpdateBrush();
    // One application of the modifier through the brush.
    void Apply();

private:
    const cLandscapeWorld& m_World;
    cLandscapeBrush* m_Brush = nullptr;       // not owned
    cLandscapeModifier* m_Modifier = nullptr; // not owned
};
