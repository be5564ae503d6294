// cPrismTrackBar: what the horizontal scroll bar and the slider share, a
// left-to-right track of "Steps" integer positions with a thumb image
// ("BarImage"). Holding a mouse button on it moves the thumb to the
// pointer; every change fires event 32 and poses the kind's track.
#pragma once

#include "Common/Prism/PrismControl.h"

class cPrismTrackBar : public cPrismControl
{
public:
    static constexpr const char* kClickSound = "OnClickSound";
    static constexpr int kDefaultSteps = 10;

    // `trackKey` names the animation track the position poses.
    cPrismTrackBar(const cIASection& section, cPrismScreen& screen, int areaId, const char* trackKey);
    ~cPrismTrackBar() override;

    void OnInput(const cPrismUserInput& input) override;

    // Clamped to 0 .. steps - 1; event 32 when it changes.
    void SetPosition(int position);
    int GetPosition() const { return m_Position; }
    int GetSteps() const { return m_Steps; }
    void SetSteps(int steps) { m_Steps = steps; }
    int GetBarWidth() const { return m_BarWidth; }

protected:
    // The thumb at the position, moved back by the offset, in the colour.
    void DrawThumb(float offsetX, float offsetY, Argb colour) const;
    void SetBarWidth(int width) { m_BarWidth = width; }

private:
    const char* m_TrackKey;
    cImage3d* m_BarImage = nullptr; // one reference
    int m_BarWidth = 0;
    int m_Steps = kDefaultSteps;
    int m_Position = 0;
};
