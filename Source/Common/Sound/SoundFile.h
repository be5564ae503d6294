// cSoundFile: one sound file as the audio engine sees it.
//
// Either loaded whole into memory and shared by every effect of its name, or
// opened for streaming by one effect (effect flag 2). It knows the PCM
// format, data size and duration of the sound and owns the decoder that the
// format detector chose by the file's name. Every size read from the file is
// checked against what the file really holds: a lying header plays what is
// there and never reads past the end.
#pragma once

#include "Common/Sound/SoundFlags.h"
#include "Common/System/File.h"
#include "Platform/Framework/String.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class cSoundEffectBase;
class cSoundEngine;
class cSoundFormatDecoder;


struct cSoundPcmFormat
{
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int avgBytesPerSec = 0;
    int blockAlign = 0;
};

class cSoundFile
{
public:
    cSoundFile(cSoundEngine& engine, const CString& name, int flags, int startOffset);
    virtual ~cSoundFile();
    cSoundFile(const cSoundFile&) = delete;
    cSoundFile& operator=(const cSoundFile&) = delete;

    // The count is read by the streaming thread while the main thread changes it.
    virtual void SetRefCount(int count) { m_RefCount.store(count); }
    virtual void AddRefCount(int delta) { m_RefCount.fetch_add(delta); }
    virtual int GetRefCount() const { return m_RefCount.load(); }
    virtual void SetLengthKnown(bool known) { m_LengthKnown = known; }
    virtual bool* GetLengthKnown() { return &m_LengthKnown; }
    virtual bool* GetStreamed() { return &m_Streamed; }
    virtual bool* GetLoaded() { return &m_Loaded; }

    void Load();
    void DetectFormat();

    // Header reading, from the open file when streamed, else the memory image.
    void Rewind();
    void Skip(int bytes);
    // Bytes actually read (fewer at the end of the file); the position advances by them.
    int ReadHeaderBytes(void* destination, int bytes);
    std::uint32_t ReadHeaderInt();
    std::uint16_t ReadHeaderShort();
    int GetHeaderPosition() const { return m_HeaderPosition; }

    // PCM bytes for an effect at its stream position; see the WAV decoder.
    int ReadForEffect(cSoundEffectBase& effect, void* destination, int bytes);
    // Moves a streamed file to a byte position (WAV rewinds).
    void SeekStream(int position);

    const CString& GetName() const { return m_Name; }
    cSoundFormatDecoder* GetDecoder() const { return m_Decoder.get(); }
    cSoundEngine& GetEngine() const { return m_Engine; }
    int GetFileLength() const { return m_FileLength; }
    float GetDuration() const { return m_Duration; }
    const cSoundPcmFormat& GetFormat() const { return m_Format; }
    int GetDataSize() const { return m_DataSize; }
    int GetDataStart() const { return m_DataStart; }
    int GetDataEnd() const { return m_DataEnd; }
    int GetBufferSize() const { return m_BufferSize; }
    int GetStartOffset() const { return m_StartOffset; }
    bool IsStreamed() const { return m_Streamed; }

private:
    friend class cSoundFormatDecoder_Wave;
    friend class cSoundFormatDecoder_Mpeg_L2;

    int ReadStreamed(void* destination, int bytes);
    int ReadImage(void* destination, int bytes);

    cSoundEngine& m_Engine;
    cFile m_File;
    std::atomic<int> m_RefCount{0};
    std::unique_ptr<cSoundFormatDecoder> m_Decoder;
    CString m_Name;
    int m_FileLength = 0;
    float m_Duration = 0;
    int m_HeaderPosition = 0;
    std::unique_ptr<char[]> m_Image;
    cSoundPcmFormat m_Format;
    int m_DataSize = 0;
    bool m_LengthKnown = false;
    int m_DataStart = 0;
    int m_DataEnd = 0;
    int m_BufferSize = 0;
    int m_StartOffset = 0;
    bool m_Streamed = false;
    bool m_Loaded = false;
    // A shared streamed file: one effect's seek and read form one step.
    std::mutex m_ReadMutex;
};
