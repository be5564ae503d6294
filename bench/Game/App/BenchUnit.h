// What the game-flow benchmarks store: a reflected object of the size of a
// unit's, a name and twenty int values stored with levels and prototypes.
#pragma once

#include "Common/Reflection/NamedObject.h"

class cBenchUnit : public cNamedObject
{
    DECLARE_CLASS(cBenchUnit, cNamedObject);

public:
    static constexpr int kValues = 20;

    explicit cBenchUnit(int seed = 0)
    {
        for (int i = 0; i < kValues; ++i)
            m_Values[i] = seed * 31 + i;
    }
    template <int I>
    int ValueAt() const
    {
        return m_Values[I];
    }
    template <int I>
    void SetValueAt(int value)
    {
        m_Values[I] = value;
    }
    static void DeclareClass(cClass1& c);

private:
    int m_Values[kValues];
};
