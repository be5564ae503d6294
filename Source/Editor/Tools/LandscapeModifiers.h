// The kinds of landscape modifier the terrain editing window offers: four
// that change heights of the "HeightMap" (airbrush, level, set, smooth) and
// one that paints a value into any other map.
//
// A height modifier works in world heights (raw × Scale + Translation) and
// stores the nearest raw value toward zero, kept within the map's range: a
// stroke sinking below the lowest value stops there instead of wrapping
// round to a spike. A map without a scale is not painted.
#pragma once

#include "Editor/Tools/LandscapeModifier.h"

class cHeightModifier : public cLandscapeModifier
{
public:
    using cLandscapeModifier::cLandscapeModifier;

    // Takes the world's "HeightMap" and shows the settings.
    void Activate() override;
    void Deactivate() override;
    void ApplyCell(int x, int y, float weight) override;

protected:
    // The cell's world height.
    float Height(int x, int y) const;
    // The new world height of a cell at height h under a weight other than 0.
    virtual float NewHeight(int x, int y, float h, float weight) = 0;

private:
    void StoreHeight(int x, int y, float height);
};

// Raises (or, with a negative strength, sinks) by strength × weight.
class cLandscapeToolAirbrush : public cHeightModifier
{
public:
    using cHeightModifier::cHeightModifier;
    virtual void SetStrength(float strength) { m_Strength = strength; }
    virtual const float* GetStrength() const { return &m_Strength; }

protected:
    float NewHeight(int x, int y, float h, float weight) override;

private:
    float m_Strength = 5.0f;
};

// Pulls the footprint toward its weighted mean height.
class cHeightLevel : public cHeightModifier
{
public:
    using cHeightModifier::cHeightModifier;
    void BeginApply() override;
    void Accumulate(int x, int y, float weight) override;
    void EndAccumulate() override;

protected:
    float NewHeight(int x, int y, float h, float weight) override;

private:
    float m_WeightedSum = 0;
    float m_WeightSum = 0;
    float m_Level = 0;
};

// Pulls the footprint toward a target height.
class cHeightSet : public cHeightModifier
{
public:
    using cHeightModifier::cHeightModifier;
    virtual void SetHeight(float height) { m_Target = height; }
    virtual const float* GetHeight() const { return &m_Target; }

protected:
    float NewHeight(int x, int y, float h, float weight) override;

private:
    float m_Target = 0;
};

// Pulls each cell toward the weighted mean of its neighbourhood (the eight
// neighbours, the diagonal ones at half weight).
class cHeightSmooth : public cHeightModifier
{
public:
    using cHeightModifier::cHeightModifier;

protected:
    float NewHeight(int x, int y, float h, float weight) override;

private:
};

// Paints one value (a legend index) into its map wherever the brush weighs
// anything; shows the map as the landscape's colour overlay while active.
class cTerrainMapValueModifier : public cLandscapeModifier
{
public:
    cTerrainMapValueModifier(const cLandscapeWorld& world, cTerrainMap& map);
    void Activate() override;
    void Deactivate() override;
    void ApplyCell(int x, int y, float weight) override;
    virtual void SetValue(int value) { m_Value = value; }
    virtual const int* GetValue() const { return &m_Value; }

private:
    void SetOverlay(bool on);

    int m_Value = 0;
};
