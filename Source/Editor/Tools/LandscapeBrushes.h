// The brushes of terrain edits: a hard-edged ball (cPointBrush), and the
// flat kinds the terrain editing window offers (cLandscapeBrush): circular
// and rectangular, each with a pressure and a hardness, the fraction of the
// size within which the full pressure applies before it falls linearly to 0
// at the rim.
#pragma once

#include "Game/Terrain/Brush.h"

class CWnd;

class cPointBrush : public cBrush
{
public:
    void SetRadius(float radius);
    float GetWeight(float x, float y) const override;

private:
    float m_Radius = 0;
};

class cLandscapeBrush : public cBrush
{
public:
    // Terrain brushes lie flat on the ground.
    void UpdateFromCursor() override;
    virtual void ShowProperties();
    virtual void HideProperties();
    // The window that shows and edits the brush's settings; its owner keeps it.
    void SetPropertiesWindow(CWnd* window) { m_PropertiesWindow = window; }

private:
    CWnd* m_PropertiesWindow = nullptr;
};

// The pressure and hardness both brush kinds keep.
class cPressureBrush : public cLandscapeBrush
{
public:
    virtual void SetPressure(float pressure) { m_Pressure = pressure; }
    virtual const float* GetPressure() const { return &m_Pressure; }
    virtual void SetHardness(float hardness) { m_Hardness = hardness; }
    virtual const float* GetHardness() const { return &m_Hardness; }

protected:
    explicit cPressureBrush(float pressure) : m_Pressure(pressure) {}
    // The falloff of a distance from the centre along a size: below the hard
    // part negative, 0 at its edge, 1 at the rim. A brush hard to its rim or
    // of no size has no falloff band: it answers 0 (full pressure) there.
    float Falloff(float distance, float size) const;

    float m_Pressure;
    float m_Hardness = 0.5f;
};

class cCircularBrush : public cPressureBrush
{
public:
    cCircularBrush() : cPressureBrush(0.5f) {}
    float GetWeight(float x, float y) const override;
    void GetRowWeights(int x0, int count, float step, float y, float* weights) const override;

private:
    float WeightAtDistance(float distance) const;
};

class cRectangularBrush : public cPressureBrush
{
public:
    cRectangularBrush();
    float GetWeight(float x, float y) const override;
};
