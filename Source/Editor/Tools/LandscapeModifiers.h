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

#include <vector>

class cHeightModifier : public cLandscapeModifier
{
public:
    using cLandscapeModifier::cLandscapeModifier;

    // Takes the world's "HeightMap" and shows the settings.
    void Activate() override;
    void Deactivate() override;
    // A cell is a row of one; each kind works its rows.
    void ApplyCell(int x, int y, float weight) final { ApplyRow(x, y, &weight, 1); }
    void ApplyRow(int x0, int y, const float* weights, int count) override = 0;
    // Only levelling gathers in the first pass; the other kinds pass over it.
    void AccumulateRow(int, int, const float*, int) override {}

protected:
    // Each cell of the row under a weight other than 0 takes the world
    // height newHeight(i, h, weight) gives for cell i at height h, left to
    // right; stored(i, raw) hears of each raw value stored.
    template <class NewHeight, class Stored>
    void ChangeRow(int x0, int y, const float* weights, int count, NewHeight newHeight, Stored stored)
    {
        if (GetMap())
            ChangeCells(x0, y, weights, count, ReadRow(x0, y, count), newHeight, stored);
    }
    // The same over the row's raw values already read, which it keeps up to date.
    template <class NewHeight, class Stored>
    void ChangeCells(int x0, int y, const float* weights, int count, unsigned* raw, NewHeight newHeight,
                     Stored stored);
    template <class NewHeight>
    void ChangeRow(int x0, int y, const float* weights, int count, NewHeight newHeight)
    {
        ChangeRow(x0, y, weights, count, newHeight, [](int, unsigned) {});
    }
    // The raw values of a row of the map, in a buffer kept for the next row.
    unsigned* ReadRow(int x0, int y, int count);

private:
    std::vector<unsigned> m_Row;
};

// Raises (or, with a negative strength, sinks) by strength × weight.
class cLandscapeToolAirbrush : public cHeightModifier
{
public:
    using cHeightModifier::cHeightModifier;
    virtual void SetStrength(float strength) { m_Strength = strength; }
    virtual const float* GetStrength() const { return &m_Strength; }
    void ApplyRow(int x0, int y, const float* weights, int count) override;

private:
    float m_Strength = 5.0f;
};

// Pulls the footprint toward its weighted mean height.
class cHeightLevel : public cHeightModifier
{
public:
    using cHeightModifier::cHeightModifier;
    void BeginApply() override;
    // A cell is a row of one.
    void Accumulate(int x, int y, float weight) override { AccumulateRow(x, y, &weight, 1); }
    void AccumulateRow(int x0, int y, const float* weights, int count) override;
    void EndAccumulate() override;
    void ApplyRow(int x0, int y, const float* weights, int count) override;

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
    void ApplyRow(int x0, int y, const float* weights, int count) override;

private:
    float m_Target = 0;
};

// Pulls each cell toward the weighted mean of its neighbourhood (the eight
// neighbours, the diagonal ones at half weight). Cells change in place, left
// to right and row by row, so a cell sees the new heights of the neighbours
// before it.
class cHeightSmooth : public cHeightModifier
{
public:
    using cHeightModifier::cHeightModifier;
    void ApplyRow(int x0, int y, const float* weights, int count) override;
    // Row after row, each row's neighbourhood carried on from the last: the
    // row changed becomes the row above, the row below the row changed.
    void ApplyRows(int x0, int y0, int width, int height, const float* weights) override;

private:
    // The world heights of the rows above, of and below the row being
    // changed, over its columns and one more on each side within the map.
    // The raw values of each row come along, so the changed row need not be
    // read again to be written back.
    struct cNeighbourhood
    {
        struct cRow
        {
            std::vector<float> heights;
            std::vector<unsigned> raw;
        };
        int firstColumn = 0;
        int columns = 0;
        cRow above, row, below;
    };
    void ReadNeighbourhood(int x0, int y, int count);
    void CarryNeighbourhood(int y);
    void ReadHeights(int y, cNeighbourhood::cRow& row);
    void SmoothRow(int x0, int y, const float* weights, int count);

    cNeighbourhood m_Rows;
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
