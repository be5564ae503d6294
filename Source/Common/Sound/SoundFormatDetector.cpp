// Format detection by name.
#include "Common/Sound/SoundFormatDetector.h"

#include <cstring>

namespace
{
struct cExtension
{
    const char* text;
    eSoundFormat format;
};

// Tried in this order; the first match decides.
constexpr cExtension kExtensions[] = {
    {"mp3", eSoundFormatMp3},
    {"mp2", eSoundFormatMpeg},
    {"mfx", eSoundFormatMpeg},
    {"wav", eSoundFormatWave},
};
} // namespace

// Table order decides, not the order within the name: "a.wav.mp2" is MPEG because "mp2" is tried
// before "wav".
eSoundFormat cSoundFormatDetector::GetFormat(const CString& name) const
{
    for (const cExtension& extension : kExtensions)
    {
        if (NameHasExtension(name, extension.text))
            return extension.format;
    }
    return eSoundFormatUnknown;
}

bool cSoundFormatDetector::NameHasExtension(const CString& name, const char* text)
{
    const char* begin = name.GetString();
    const char* dot = std::strchr(begin, '.');
    if (!dot)
        return false;
    const int length = name.GetLength();
    const int textLength = int(std::strlen(text));
    // The last start tried is the last one where the text still fits, so memcmp stays inside the
    // name. For "hit.wav" p runs from 3 to 4 and matches at 4.
    for (int p = int(dot - begin); p <= length - textLength; ++p)
    {
        if (std::memcmp(begin + p, text, textLength) == 0)
            return true;
    }
    return false;
}
