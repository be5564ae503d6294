// cOptionSettings: the player's option settings, owned by the game object:
// volumes, screen resolution, texture and landscape detail, tool-tip
// delay, terrain information, difficulty and mouse inversion.
//
// They are read from inf/options.inf when the game object starts (before
// the graphics device, whose mode the resolution picks) and written back
// when the player leaves the options screen and when the game object ends.
// The file's root holds eleven items of one number each, in a fixed order;
// names match in any letter case, missing items keep their defaults, other
// content is dropped by the next write. The volumes are slider step
// positions, the others indices of the options screen's popups (the
// yes/no ones 0 or 1).
//
// A write replaces the file in one step: a failed write is logged and the
// previous file stays whole. A missing or broken file gives the defaults; a
// broken one is not replaced by them as the game ends, only by what the
// player sets in the options screen.
#pragma once

#include "Platform/Framework/String.h"

#include <cstdint>
#include <memory>

class cInfAnalyzer;

class cOptionSettings
{
public:
    static constexpr const char* kFileName = "inf/options.inf";

    // Reads the file (defaults where it has nothing).
    explicit cOptionSettings(const CString& fileName = kFileName);
    // Writes the file, unless it was broken and nothing wrote it since;
    // never throws.
    ~cOptionSettings();
    cOptionSettings(const cOptionSettings&) = delete;
    cOptionSettings& operator=(const cOptionSettings&) = delete;

    virtual void SetMusicVolume(int32_t value) { m_MusicVolume = value; }
    virtual int32_t& MusicVolumeRef() { return m_MusicVolume; }
    virtual void SetSoundVolume(int32_t value) { m_SoundVolume = value; }
    virtual int32_t& SoundVolumeRef() { return m_SoundVolume; }
    virtual void SetSpeechVolume(int32_t value) { m_SpeechVolume = value; }
    virtual int32_t& SpeechVolumeRef() { return m_SpeechVolume; }
    virtual void SetResolution(int32_t value) { m_Resolution = value; }
    virtual int32_t& ResolutionRef() { return m_Resolution; }
    virtual void SetTextureDetail(int32_t value) { m_TextureDetail = value; }
    virtual int32_t& TextureDetailRef() { return m_TextureDetail; }
    virtual void SetLandscapeDetail(int32_t value) { m_LandscapeDetail = value; }
    virtual int32_t& LandscapeDetailRef() { return m_LandscapeDetail; }
    virtual void SetToolTipDelay(int32_t value) { m_ToolTipDelay = value; }
    virtual int32_t& ToolTipDelayRef() { return m_ToolTipDelay; }
    virtual void SetTerrainInfo(bool value) { m_TerrainInfo = value; }
    virtual bool& TerrainInfoRef() { return m_TerrainInfo; }
    virtual void SetDifficultyLevel(int32_t value) { m_DifficultyLevel = value; }
    virtual int32_t& DifficultyLevelRef() { return m_DifficultyLevel; }
    virtual void SetInvertMouseX(bool value) { m_InvertMouseX = value; }
    virtual bool& InvertMouseXRef() { return m_InvertMouseX; }
    virtual void SetInvertMouseY(bool value) { m_InvertMouseY = value; }
    virtual bool& InvertMouseYRef() { return m_InvertMouseY; }

    // The eleven items, in their order, as the file's whole content; false
    // (logged) when the file could not be written.
    bool Write();

    const CString& GetFileName() const { return m_FileName; }
    // Whether the file named a resolution (else the device chooses its first mode).
    bool IsResolutionStored() const { return m_ResolutionStored; }

private:
    void Read();
    // Calls visit(name, field) for the eleven items in the file's order.
    template <class tVisit>
    void ForEachItem(tVisit visit);

    CString m_FileName;
    std::unique_ptr<cInfAnalyzer> m_InfFile;
    int32_t m_MusicVolume = 100;
    int32_t m_SoundVolume = 100;
    int32_t m_SpeechVolume = 100;
    int32_t m_Resolution = 1;
    int32_t m_TextureDetail = 0;
    int32_t m_LandscapeDetail = 0;
    int32_t m_ToolTipDelay = 0;
    bool m_TerrainInfo = false;
    int32_t m_DifficultyLevel = 0;
    bool m_InvertMouseX = false;
    bool m_InvertMouseY = false;
    bool m_ResolutionStored = false;
    // The file was there but could not be read: the defaults that stand in
    // for it are not the player's.
    bool m_FileBroken = false;
};
