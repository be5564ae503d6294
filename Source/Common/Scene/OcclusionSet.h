// tOcclusionSet: the screen points of one kind of owner (models, flares)
// whose visibility the frame learns from the back buffer.
//
// During the frame each owner that wants to know whether it is seen queues
// one pre-transformed point in a colour that nothing else draws; after the
// scene the points are drawn in one call, and with the back buffer locked
// each point's pixel is compared with that colour: a point still showing
// its colour was not covered. An owner deleted before the read-back takes
// its point out with its entry, so every later result stays with its owner.
#pragma once

#include "Common/System/Array.h"

#include <cstdint>

class cMaterialPass;

// The point a test draws: screen pixels, depth, 1/w and the colour.
struct cOcclusionPoint
{
    float x, y, z, rhw;
    uint32_t colour;
};
static_assert(sizeof(cOcclusionPoint) == 20);

// Red, green and blue 248 with alpha 0: a colour the scene's own drawing
// is unlikely to leave on a pixel.
inline constexpr uint32_t kOcclusionColour = 0x00F8F8F8;
// The slack of each channel when a point's pixel is read back.
inline constexpr uint32_t kOcclusionTolerance = 0x00040404;

// A visibility flag that a test writes: the owner keeps it where the scene
// can reach it until the frame's read-back.
struct cOcclusionFlag
{
    bool seen = false;

    void SetOcclusionSeen(bool visible) { seen = visible; }
};

namespace occlusion_detail
{
// The points drawn as one point list with the line material.
void DrawPoints(const tArray<cOcclusionPoint>& points);
// The pixel test over the points, one result a point.
void TestPoints(const tArray<cOcclusionPoint>& points, tArray<int32_t>& results);
} // namespace occlusion_detail

template <class tOwner>
class tOcclusionSet
{
public:
    // tOwner::SetOcclusionSeen(bool) receives each result.
    void Add(tOwner* owner, const cOcclusionPoint& point)
    {
        m_Owners.Add(owner);
        m_Points.Add(point);
    }

    // The owner's entry and its point leave together.
    void Remove(tOwner* owner)
    {
        for (int i = m_Owners.count - 1; i >= 0; --i)
        {
            if (m_Owners[i] != owner)
                continue;
            m_Owners.RemoveAt(i, true);
            m_Points.RemoveAt(i, true);
        }
    }

    void Draw() const
    {
        if (m_Points.count > 0)
            occlusion_detail::DrawPoints(m_Points);
    }

    // Every owner learns whether its point was seen; the set is emptied.
    void Read()
    {
        if (m_Points.count == 0)
            return;
        occlusion_detail::TestPoints(m_Points, m_Results);
        for (int i = 0; i < m_Owners.count; ++i)
            m_Owners[i]->SetOcclusionSeen(m_Results[i] != 0);
        Clear();
    }

    // Every owner counts as unseen; the set is emptied.
    void Reset()
    {
        for (tOwner* owner : m_Owners)
            owner->SetOcclusionSeen(false);
        Clear();
    }

    void Clear()
    {
        m_Owners.SetCount(0);
        m_Points.SetCount(0);
    }

    int Count() const { return m_Points.count; }
    const cOcclusionPoint& GetPoint(int index) const { return m_Points[index]; }
    tOwner* GetOwner(int index) const { return m_Owners[index]; }

private:
    tArray<tOwner*> m_Owners;
    tArray<cOcclusionPoint> m_Points;
    tArray<int32_t> m_Results;
};
