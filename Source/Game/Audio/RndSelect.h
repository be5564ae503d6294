// cRndSelect: a weighted choice in one pass over candidates that come one at
// a time. Each Offer draws from the stream whether the new candidate replaces
// the choice so far, so that every candidate ends up chosen with the
// probability weight / total weight of the whole run.
//
//     cRndSelect select(cRandom::eNotSynchronized);
//     for (cSound* sound : sounds)
//         if (select.Offer(sound->GetWeight()))
//             chosen = sound;
#pragma once

#include <cstdint>

class cRndSelect
{
public:
    explicit cRndSelect(int stream) : m_Stream(stream) {}
    virtual ~cRndSelect() = default;

    // True when the candidate of this weight (negative counts as 0) is
    // taken; a synchronised stream traces its draw.
    bool Offer(int weight);

    int GetCount() const { return m_Count; }
    int64_t GetTotalWeight() const { return m_TotalWeight; }

private:
    int m_Count = 0;
    // 64 bits: many large weights must not wrap.
    int64_t m_TotalWeight = 0;
    int m_Stream;
};
