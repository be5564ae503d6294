// cSoundFormatDetector: chooses a sound file's decoder from its name.
//
// The name decides, not the contents: a name with "mp3" after its first dot
// is MPEG Layer III (which nothing decodes), "mp2" or "mfx" MPEG Layer I/II,
// "wav" WAV. Names are lower-cased by the caller, so the test is exact.
#pragma once

#include "Platform/Framework/String.h"

enum eSoundFormat
{
    eSoundFormatUnknown = 0,
    eSoundFormatMp3 = 1,
    eSoundFormatMpeg = 2,
    eSoundFormatWave = 3,
};

class cSoundFormatDetector
{
public:
    virtual ~cSoundFormatDetector() = default;

    eSoundFormat GetFormat(const CString& name) const;
    // True when `text` occurs anywhere from the name's first '.' on.
    static bool NameHasExtension(const CString& name, const char* text);
};
