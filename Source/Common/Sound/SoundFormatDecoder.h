// cSoundFormatDecoder: turns one sound file into PCM bytes for an effect.
//
// A file loaded whole is shared by every effect of its name, so reads happen
// on behalf of an effect, at the effect's own stream position.
#pragma once

class cSoundEffectBase;
class cSoundFile;

class cSoundFormatDecoder
{
public:
    virtual ~cSoundFormatDecoder() = default;
    // Reads the header, fills the file's PCM format, sizes and duration.
    virtual void Open(cSoundFile& file, int startOffset) = 0;
    // Up to `bytes` bytes of PCM into `destination`; 0 at the end.
    virtual int Read(cSoundEffectBase& effect, void* destination, int bytes) = 0;
    virtual void Rewind(cSoundEffectBase& effect) = 0;
    virtual int GetPosition(cSoundEffectBase&) { return 0; }
};
