// CRC-32 with a lazily built 256-entry table.
#include "Common/Math/Crc32.h"

#include "Platform/Framework/String.h"

namespace
{
// The generator polynomial, not reflected; the table is built reflected.
constexpr uint32_t kPolynomial = 0x04C11DB7u;
constexpr uint32_t kInitial = 0xFFFFFFFFu;

uint32_t Crc32Table[256];
bool Crc32TableBuilt = false;

// Mirrors the lowest `bits` bits: Reflect(1, 8) is 0x80.
uint32_t Reflect(uint32_t value, int bits)
{
    uint32_t result = 0;
    for (int i = 0; i < bits; ++i)
        if (value & (1u << i))
            result |= 1u << (bits - 1 - i);
    return result;
}
} // namespace

void BuildCrc32Table()
{
    for (uint32_t i = 0; i < 256; ++i)
    {
        // The index is mirrored, divided bit by bit from the top and mirrored back. That gives the
        // entries of the reflected algorithm, which is why Crc32OfText shifts its register right.
        uint32_t v = Reflect(i, 8) << 24;
        for (int bit = 0; bit < 8; ++bit)
            v = (v << 1) ^ ((v & 0x80000000u) ? kPolynomial : 0u);
        Crc32Table[i] = Reflect(v, 32);
    }
}

uint32_t Crc32OfText(const CString& text)
{
    if (!Crc32TableBuilt)
    {
        BuildCrc32Table();
        Crc32TableBuilt = true;
    }
    // Starting from all ones makes leading zero bytes change the result.
    uint32_t c = kInitial;
    const char* bytes = text.GetString();
    for (int i = 0; i < text.GetLength(); ++i)
        c = Crc32Table[(c ^ uint8_t(bytes[i])) & 0xFFu] ^ (c >> 8);
    return ~c;
}
