/*
 * Packs four numbers into one 32-bit colour and does saturating arithmetic on packed colours. An
 * item's values go through the same packing as plain numbers, and both arithmetic functions hand a
 * small per-channel rule to one shared loop.
 */
#include "Common/Image/Argb.h"

#include "Common/System/DataErrors.h"
#include "Common/System/FloatConversion.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/LogChannel.h"

namespace
{
constexpr int kColourValues = 4;
// The report of an item without four values, as the program has always
// written it.
constexpr int kReportLine = 51;
constexpr const char* kReportFile = "source\\common\\image\\argb";
constexpr const char* kReportText = "Not enough color parameters in Inf File!";

constexpr int kChannelShift[kColourValues] = {16, 8, 0, 24}; // red, green, blue, alpha

// Each byte is widened to int before combine sees it, so 200 + 100 = 300 can be capped instead of
// carrying into the next channel. combine must return 0 to 255, as its result is shifted in
// unmasked.
template <class tCombine>
Argb PerChannel(Argb colour, Argb amount, tCombine combine)
{
    Argb result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int channel = combine(int(colour >> shift & 0xFF), int(amount >> shift & 0xFF));
        result |= Argb(channel) << shift;
    }
    return result;
}
} // namespace

void ArgbFromInfItem(const cIAItem& item, Argb& colour)
{
    if (item.GetValueCount() != kColourValues)
        cDataErrors::Report(AssertionText(kReportLine, kReportFile, kReportText));
    // More than four values still set the colour, from the first four.
    if (item.GetValueCount() >= kColourValues)
        colour = ArgbFromNumbers(item.GetNumber(0), item.GetNumber(1), item.GetNumber(2), item.GetNumber(3));
}

Argb ArgbFromNumbers(float red, float green, float blue, float alpha)
{
    const float values[kColourValues] = {red, green, blue, alpha};
    Argb result = 0;
    // The mask wraps and does not clamp: 256 gives 0 and -1 gives 255.
    for (int i = 0; i < kColourValues; ++i)
        result |= Argb(uint32_t(TruncateToInt32(values[i])) & 0xFF) << kChannelShift[i];
    return result;
}

Argb ArgbSubtractSaturated(Argb colour, Argb amount)
{
    return PerChannel(colour, amount, [](int a, int b) { return a > b ? a - b : 0; });
}

Argb ArgbAddSaturated(Argb colour, Argb amount)
{
    return PerChannel(colour, amount, [](int a, int b) { return a + b < 255 ? a + b : 255; });
}
