// Sound files: opening or loading, format detection, bounded reads.
#include "Common/Sound/SoundFile.h"

#include "Common/Sound/SoundEffectBase.h"
#include "Common/Sound/SoundEngine.h"
#include "Common/Sound/SoundError.h"
#include "Common/Sound/SoundFormatDecoderMpeg.h"
#include "Common/Sound/SoundFormatDecoderWave.h"
#include "Common/Sound/SoundFormatDetector.h"
#include "Common/System/Exception.h"

#include <algorithm>
#include <cstring>

// The two modes fail differently. A loaded file that cannot be read is reported by Load() and
// leaves GetLoaded() false with no decoder, while a streamed one throws. An exception from a
// decoder's Open leaves the constructor in both modes. With sound off nothing is opened, so length
// and format stay zero.
cSoundFile::cSoundFile(cSoundEngine& engine, const CString& name, int flags, int startOffset)
    : m_Engine(engine), m_Name(name), m_StartOffset(startOffset), m_Streamed(flags & kSoundFlagStreamed)
{
    if (*engine.GetSoundOff())
        return;
    if (!m_Streamed)
    {
        Load();
        return;
    }
    try
    {
        m_File.Open(m_Name, kFileRead, false, false, ePathOrigin::eOutside);
    }
    catch (const cFileException&)
    {
        // A file that does not open has nothing to stream: after the report
        // its error leaves the file unmade, for the effect's creator. The
        // music tries a song anew every 33 ms, so the report shows once.
        SoundErrorOnce(engine.GetErrorReporter(), "Can't open soundfile %s", m_Name.GetString());
        throw;
    }
    // The length must be known before DetectFormat(): the WAV decoder reads its header through
    // ReadStreamed(), which stops at m_FileLength and would deliver nothing at length 0.
    m_FileLength = m_File.GetLength();
    DetectFormat();
}

cSoundFile::~cSoundFile()
{
    // The engine must outlive its files, as its sound-off flag and reporter are read here.
    if (*m_Engine.GetSoundOff())
        return;
    if (m_RefCount > 0)
        SoundError(m_Engine.GetErrorReporter(), "Attempted to remove %s with RefCount>0!", m_Name.GetString());
    if (m_Streamed && m_File.IsOpen())
        m_File.Close();
    m_Image.reset();
    m_Loaded = false;
    m_Decoder.reset();
}

void cSoundFile::Load()
{
    try
    {
        m_FileLength = LoadFileWithSize(m_Name, m_Image, false, ePathOrigin::eOutside);
    }
    catch (const cFileException&)
    {
        SoundError(m_Engine.GetErrorReporter(), "Can't load soundfile %s", m_Name.GetString());
        return;
    }
    // Tells that the image is in memory, not that it can be played: a name of unknown format
    // leaves this true with a null decoder.
    m_Loaded = true;
    DetectFormat();
}

void cSoundFile::DetectFormat()
{
    switch (m_Engine.GetFormatDetector()->GetFormat(m_Name))
    {
    // Recognised but without a decoder: GetDecoder() stays null, and no error is reported as it is
    // for an unknown format.
    case eSoundFormatMp3:
        break;
    case eSoundFormatMpeg:
        // The MPEG decoder reads the file itself.
        if (m_File.IsOpen())
            m_File.Close();
        m_Decoder = std::make_unique<cSoundFormatDecoder_Mpeg_L2>();
        m_Decoder->Open(*this, m_StartOffset);
        break;
    case eSoundFormatWave:
        m_Decoder = std::make_unique<cSoundFormatDecoder_Wave>();
        // The decoder keeps a pointer to this file, which holds because the file owns the decoder.
        m_Decoder->Open(*this, m_StartOffset);
        break;
    default:
        SoundError(m_Engine.GetErrorReporter(), "Unkown file format encountered when loading %s", m_Name.GetString());
        break;
    }
}

void cSoundFile::Rewind()
{
    m_HeaderPosition = 0;
    if (m_Streamed)
        SeekStream(0);
}

void cSoundFile::Skip(int bytes)
{
    // A loaded file has no read position to move for PCM: each effect carries its own.
    if (!m_Streamed || bytes <= 0)
        return;
    m_HeaderPosition += bytes;
    if (m_File.IsOpen())
        m_File.Seek(bytes, kSeekFromCurrent);
}

int cSoundFile::ReadHeaderBytes(void* destination, int bytes)
{
    const int got = m_Streamed ? ReadStreamed(destination, bytes) : ReadImage(destination, bytes);
    // For a loaded file this is the read cursor itself. For a streamed one it only counts along
    // with the file's position, and the WAV decoder takes the data start from it.
    m_HeaderPosition += got;
    return got;
}

std::uint32_t cSoundFile::ReadHeaderInt()
{
    // Bytes missing at the end of the file stay zero, so a header cut short yields zero fields,
    // which the WAV decoder rejects.
    std::uint8_t b[4] = {0, 0, 0, 0};
    ReadHeaderBytes(b, 4);
    // Lowest byte first, whatever the host's order: 44 AC 00 00 in hex gives 0xAC44, a rate of
    // 44100.
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

std::uint16_t cSoundFile::ReadHeaderShort()
{
    std::uint8_t b[2] = {0, 0};
    ReadHeaderBytes(b, 2);
    return std::uint16_t(b[0] | b[1] << 8);
}

// Takes no lock itself: ReadForEffect() calls it with m_ReadMutex held, header reads without.
int cSoundFile::ReadStreamed(void* destination, int bytes)
{
    if (!m_File.IsOpen() || bytes <= 0)
        return 0;
    // The file layer treats a read at the end as an error; a sound file that
    // is shorter than its header says simply ends there.
    auto* out = static_cast<char*>(destination);
    int done = 0;
    while (done < bytes && m_File.Tell() < m_FileLength)
    {
        try
        {
            done += m_File.Read(out + done, std::min(bytes - done, m_FileLength - m_File.Tell()));
        }
        catch (const cFileException&)
        {
            // Bytes read before the error still count, so the caller sees a short read and no
            // exception.
            break;
        }
    }
    return done;
}

int cSoundFile::ReadImage(void* destination, int bytes)
{
    // With 100 bytes in the file and the position at 90, a request for 20 gets 10; at position 120
    // it gets 0. The inner max keeps the upper bound from falling below 0, which std::clamp does
    // not allow.
    const int available = std::clamp(m_FileLength - m_HeaderPosition, 0, std::max(bytes, 0));
    if (m_Image && available > 0)
        std::memcpy(destination, m_Image.get() + m_HeaderPosition, std::size_t(available));
    return available;
}

int cSoundFile::ReadForEffect(cSoundEffectBase& effect, void* destination, int bytes)
{
    if (!m_Streamed)
    {
        const int start = effect.m_StreamPosition;
        const int available = std::clamp(m_FileLength - start, 0, std::max(bytes, 0));
        if (m_Image && available > 0 && start >= 0)
            std::memcpy(destination, m_Image.get() + start, std::size_t(available));
        effect.m_StreamPosition += available;
        return available;
    }
    std::lock_guard lock(m_ReadMutex);
    // With a single user the file already stands where its last read ended, so no seek is needed.
    // With several, another effect may have moved it.
    if (m_RefCount > 1 && m_File.IsOpen())
        m_File.Seek(effect.m_StreamPosition, kSeekFromStart);
    const int got = ReadStreamed(destination, bytes);
    effect.m_StreamPosition += got;
    return got;
}

void cSoundFile::SeekStream(int position)
{
    // The mutex is not recursive, so this must not be called from code that already holds it.
    std::lock_guard lock(m_ReadMutex);
    if (m_File.IsOpen())
        m_File.Seek(position, kSeekFromStart);
}
