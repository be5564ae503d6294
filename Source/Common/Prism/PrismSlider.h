// cPrismProgressBar ("ProgressBar") fills the part position / steps of its
// area in its colour; the squad icons drive it. cPrismSlider ("Slider") is
// a track whose thumb follows a held mouse button; the option screens read
// its position, steps, minimum and maximum. Both keep "MinValue" and
// "MaxValue" for their users only.
#pragma once

#include "Common/Prism/PrismTrackBar.h"

class cPrismProgressBar : public cPrismControl
{
public:
    static constexpr const char* kSlideTrack = "OnSlideTrack";
    static constexpr int kDefaultSteps = 10;
    static constexpr float kDefaultMaxValue = 10.0f;

    cPrismProgressBar(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismProgressBar() override;

    void OnInput(const cPrismUserInput& input) override;
    void Render() override;

    virtual void SetColor(Argb color) { m_Color = color; }
    virtual Argb* GetColor() { return &m_Color; }
    virtual void SetMinValue(float value) { m_MinValue = value; }
    virtual float* GetMinValue() { return &m_MinValue; }
    virtual void SetMaxValue(float value) { m_MaxValue = value; }
    virtual float* GetMaxValue() { return &m_MaxValue; }

    // Clamped to 0 .. steps (steps shows a full bar); event 32 when it changes.
    void SetPosition(int position);
    int GetPosition() const { return m_Position; }
    int GetSteps() const { return m_Steps; }
    // The squad icons set the full scale before the position.
    void SetSteps(int steps) { m_Steps = steps; }

private:
    Argb m_Color = 0xFFFFFFFF;
    float m_MinValue = 0.0f;
    float m_MaxValue = kDefaultMaxValue;
    int m_Steps = kDefaultSteps;
    int m_Position = 0;
};

class cPrismSlider : public cPrismTrackBar
{
public:
    static constexpr const char* kSlideTrack = "OnSlideTrack";

    cPrismSlider(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismSlider() override;

    void Render() override;

    float GetMinValue() const { return m_MinValue; }
    float GetMaxValue() const { return m_MaxValue; }

private:
    float m_MinValue = 0.0f;
    float m_MaxValue = cPrismProgressBar::kDefaultMaxValue;
};
