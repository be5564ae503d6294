/*
 * Turns the numbers and texts of section keys into typed values. The flag reader returns its
 * fallback when the key is absent; the others that look up a key write their output argument only
 * if GetItem finds it, so callers set their defaults beforehand.
 */
#include "Common/Prism/PrismInfValues.h"

#include "Common/Image/Argb.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"

#include <cmath>

tVec3<float> ReadInfVector(const cIAItem& item) { return {item.GetNumber(0), item.GetNumber(1), item.GetNumber(2)}; }

Quaternion ReadInfRotation(const cIAItem& item)
{
    // A quaternion holds half the angle: pi about (0, 0, 1) gives s = 1 and the result (0, 0, 1,
    // 0).
    const float half = item.GetNumber(3) * 0.5f;
    const float s = std::sin(half);
    return {item.GetNumber(0) * s, item.GetNumber(1) * s, item.GetNumber(2) * s, std::cos(half)};
}

bool ReadInfFlag(const cIASection& section, const char* key, bool fallback)
{
    const cIAItem* item = section.GetItem(key);
    return item ? item->GetNumber(0) != 0 : fallback;
}

void ReadInfPair(const cIASection& section, const char* key, float& x, float& y)
{
    // One key replaces both numbers; x is not set without y.
    if (const cIAItem* item = section.GetItem(key))
    {
        x = item->GetNumber(0);
        y = item->GetNumber(1);
    }
}

void ReadInfNumber(const cIASection& section, const char* key, float& value)
{
    if (const cIAItem* item = section.GetItem(key))
        value = item->GetNumber(0);
}

void ReadInfInteger(const cIASection& section, const char* key, int& value)
{
    if (const cIAItem* item = section.GetItem(key))
        value = KeyedDetail::Truncate(item->GetNumber(0));
}

void ReadInfText(const cIASection& section, const char* key, CString& value)
{
    if (const cIAItem* item = section.GetItem(key))
        value = item->GetString(0);
}

void ReadInfColor(const cIASection& section, const char* key, uint32_t& value)
{
    if (const cIAItem* item = section.GetItem(key))
        ArgbFromInfItem(*item, value);
}
