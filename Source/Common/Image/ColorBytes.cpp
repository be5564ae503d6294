/*
 * Turns float colour components into bytes, with blue first and red third to match the byte order
 * of a packed colour.
 */
#include "Common/Image/ColorBytes.h"

namespace
{
constexpr int kRed = 0, kGreen = 1, kBlue = 2, kAlpha = 3;
constexpr float kFullChannel = 255.0f;

uint8_t ChannelByte(float component)
{
    const float scaled = component * kFullChannel;
    // The negated test also sends NaN to 0.
    if (!(scaled > 0.0f))
        return 0;
    // The upper end is tested before the cast, which is undefined for a float beyond a byte's
    // range; 0.5 scales to 127.5 and gives 127.
    return scaled >= kFullChannel ? uint8_t(255) : uint8_t(scaled);
}
} // namespace

uint8_t* ColorToArgbBytes(uint8_t (&out)[4], const float (&colour)[4])
{
    out[0] = ChannelByte(colour[kBlue]);
    out[1] = ChannelByte(colour[kGreen]);
    out[2] = ChannelByte(colour[kRed]);
    out[3] = ChannelByte(colour[kAlpha]);
    return out;
}
