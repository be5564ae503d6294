// Draws the program's frame icon into the .ico file given: a 32 x 32 and a
// 16 x 16 picture of a sand-coloured rank chevron on an olive badge with a
// rounded rim, on a transparent ground. Each picture is drawn from the same
// shapes in coordinates 0 to 1 and smoothed by sampling each pixel 4 x 4
// times, so that the small one stays as legible as the big one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
constexpr int kSizes[] = {32, 16};
constexpr int kSamples = 4;

struct cColour
{
    float r, g, b, a;
};

constexpr cColour kClear{0, 0, 0, 0};
constexpr cColour kRim{0.78f, 0.72f, 0.54f, 1};
constexpr cColour kBadgeTop{0.36f, 0.44f, 0.24f, 1};
constexpr cColour kBadgeBottom{0.20f, 0.26f, 0.13f, 1};
constexpr cColour kChevronColour{0.93f, 0.86f, 0.62f, 1};

// The badge: a rounded square, its rim a band inside its edge.
constexpr float kBadgeHalf = 0.47f;
constexpr float kBadgeRound = 0.16f;
constexpr float kRimWidth = 0.07f;
// The chevron: a thick bent line through three points.
constexpr float kChevronHalfWidth = 0.085f;
constexpr float kChevronPoints[3][2] = {{0.25f, 0.30f}, {0.50f, 0.72f}, {0.75f, 0.30f}};

// Signed distance to the badge's edge: negative inside.
float BadgeDistance(float x, float y)
{
    const float qx = std::fabs(x - 0.5f) - kBadgeHalf + kBadgeRound;
    const float qy = std::fabs(y - 0.5f) - kBadgeHalf + kBadgeRound;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - kBadgeRound;
}

float SegmentDistance(float x, float y, const float* a, const float* b)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1];
    const float t = std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - (a[0] + t * dx), y - (a[1] + t * dy));
}

// The colour at a point of the unit square, y down.
cColour Sample(float x, float y)
{
    const float badge = BadgeDistance(x, y);
    if (badge >= 0)
        return kClear;
    const float chevron = std::min(SegmentDistance(x, y, kChevronPoints[0], kChevronPoints[1]),
                                   SegmentDistance(x, y, kChevronPoints[1], kChevronPoints[2]));
    if (chevron < kChevronHalfWidth)
        return kChevronColour;
    if (badge > -kRimWidth)
        return kRim;
    return {kBadgeTop.r + (kBadgeBottom.r - kBadgeTop.r) * y, kBadgeTop.g + (kBadgeBottom.g - kBadgeTop.g) * y,
            kBadgeTop.b + (kBadgeBottom.b - kBadgeTop.b) * y, 1};
}

uint8_t Byte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

// The picture, top row first, as 0xAARRGGBB with straight alpha.
std::vector<uint32_t> Draw(int size)
{
    std::vector<uint32_t> picture(static_cast<size_t>(size * size));
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px)
        {
            cColour sum = kClear;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                {
                    const float x = (float(px) + (float(sx) + 0.5f) / kSamples) / float(size);
                    const float y = (float(py) + (float(sy) + 0.5f) / kSamples) / float(size);
                    const cColour c = Sample(x, y);
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            const float alpha = sum.a / float(kSamples * kSamples);
            const float scale = sum.a > 0 ? 1.0f / sum.a : 0.0f;
            picture[size_t(py * size + px)] = uint32_t(Byte(alpha)) << 24 | uint32_t(Byte(sum.r * scale)) << 16 |
                                              uint32_t(Byte(sum.g * scale)) << 8 | Byte(sum.b * scale);
        }
    return picture;
}

void Put16(std::string& out, uint32_t value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// One picture as an icon image: the bitmap header (its height counts the
// colour rows and the mask's), the 32-bit rows bottom up, then the mask's
// rows bottom up (1: transparent), each padded to 4 bytes.
std::string IconImage(const std::vector<uint32_t>& picture, int size)
{
    constexpr uint32_t kHeaderSize = 40;
    const int maskRow = ((size + 31) / 32) * 4;
    std::string out;
    Put32(out, kHeaderSize);
    Put32(out, uint32_t(size));
    Put32(out, uint32_t(size * 2));
    Put16(out, 1);  // planes
    Put16(out, 32); // bits per pixel
    Put32(out, 0);  // no compression
    Put32(out, uint32_t(size * size * 4 + maskRow * size));
    for (int i = 0; i < 4; ++i)
        Put32(out, 0); // resolution and palette: unused
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x)
            Put32(out, picture[size_t(y * size + x)]);
    for (int y = size - 1; y >= 0; --y)
    {
        std::string row(size_t(maskRow), '\0');
        for (int x = 0; x < size; ++x)
            if ((picture[size_t(y * size + x)] >> 24) == 0)
                row[size_t(x / 8)] = char(row[size_t(x / 8)] | (0x80 >> (x % 8)));
        out += row;
    }
    return out;
}

// The icon file: its directory (one entry per picture), then the pictures.
void WriteIcon(const std::filesystem::path& file)
{
    constexpr uint32_t kDirectorySize = 6;
    constexpr uint32_t kEntrySize = 16;
    constexpr uint32_t kPictureCount = std::size(kSizes);
    std::vector<std::string> images;
    for (int size : kSizes)
        images.push_back(IconImage(Draw(size), size));
    std::string out;
    Put16(out, 0); // reserved
    Put16(out, 1); // an icon, not a cursor
    Put16(out, kPictureCount);
    uint32_t offset = kDirectorySize + kEntrySize * kPictureCount;
    for (size_t i = 0; i < images.size(); ++i)
    {
        out += char(kSizes[i]);
        out += char(kSizes[i]);
        out += char(0); // no palette
        out += char(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, uint32_t(images[i].size()));
        Put32(out, offset);
        offset += uint32_t(images[i].size());
    }
    for (const std::string& image : images)
        out += image;
    std::ofstream stream(file, std::ios::binary);
    stream.write(out.data(), std::streamsize(out.size()));
    if (!stream)
        throw std::runtime_error("cannot write " + file.string());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_icons <file.ico>\n");
        return 2;
    }
    try
    {
        const std::filesystem::path file = argv[1];
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path());
        WriteIcon(file);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "make_icons: %s\n", error.what());
        return 1;
    }
    return 0;
}
