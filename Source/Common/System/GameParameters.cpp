/*
 * Defines the global parameter record and the byte block's constructor, which copies its source
 * bytes.
 */
#include "Common/System/GameParameters.h"

#include <algorithm>
#include <cstring>

cGameParameters GameParameters;

cByteBlock::cByteBlock(int size, const void* source)
    : m_Size(std::max(size, 0)), m_Data(std::make_unique<char[]>(size_t(m_Size)))
{
    if (m_Size > 0)
        std::memcpy(m_Data.get(), source, size_t(m_Size));
}
