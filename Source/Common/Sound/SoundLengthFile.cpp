// Reading the Length side file through the .inf reader, in either form.
#include "Common/Sound/SoundLengthFile.h"

#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/OptionalInfFile.h"

namespace
{
constexpr int kSuffixLength = 4; // ".mp2", ".mfx"

// A Length whose first value is a text would read as 0 and silence the sound;
// the bit-rate estimate is the better guess.
bool LengthOf(const cInfAnalyzer& sideFile, float& length)
{
    const cIAItem* item = sideFile.GetRoot()->GetItem(kSoundLengthKey);
    if (!item || !item->IsNumber(0))
        return false;
    length = item->GetNumber(0);
    return true;
}
} // namespace

CString GetSoundLengthFileName(const CString& soundName)
{
    const int keep = soundName.GetLength() > kSuffixLength ? soundName.GetLength() - kSuffixLength : 0;
    return soundName.Left(keep) + ".inf";
}

bool ParseSoundLength(const char* text, int size, float& length)
{
    cInfAnalyzer sideFile;
    sideFile.ReadImage(CString(), CString(text, size > 0 ? size : 0));
    return LengthOf(sideFile, length);
}

bool ReadSoundLength(const CString& infName, float& length)
{
    const std::unique_ptr<cInfAnalyzer> sideFile = LoadOptionalInf(infName, ePathOrigin::eOutside);
    return sideFile && LengthOf(*sideFile, length);
}
