// Shared pieces of the audio engine's tests: a data tree the sound files
// resolve into, fixture makers over sox and twolame, a message-box recorder
// and a minimal effect.
#pragma once

#include "Common/Sound/SoundEffectBase.h"
#include "Common/Sound/SoundEngine.h"
#include "GuiSounds/WaveWriter.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Runs a shell command in the tree's root; true on success.
inline bool RunIn(const cTempTree& tree, const std::string& command)
{
    const std::string line = "cd '" + tree.Root().string() + "' && " + command + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}


// Records every message box and answers Yes (carry on).
class cBoxRecorder
{
public:
    cBoxRecorder()
    {
        m_Previous = SetMessageBoxHandler([this](const char* text, const char* caption, unsigned type) {
            texts.emplace_back(text);
            captions.emplace_back(caption);
            return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
        });
    }
    ~cBoxRecorder() { SetMessageBoxHandler(m_Previous); }

    std::vector<std::string> texts;
    std::vector<std::string> captions;

private:
    tMessageBoxHandler m_Previous;
};

// A data tree that sound names resolve into.
class cSoundDataTree : public ::testing::Test
{
protected:

    bool HaveTools() const { return RunIn(m_Tree, "command -v sox && command -v twolame"); }

    cTempTree m_Tree;
    cDataRootGuard m_DataRoot{m_Tree.Root()};
};

// An effect reduced to what the engine and the decoders look at.
class cTestEffect : public cSoundEffectBase
{
public:
    explicit cTestEffect(cSoundEngine* engine = nullptr, const char* group = "Common", int volume = 100,
                         std::atomic<int>* deletions = nullptr, cSoundFile* file = nullptr)
        : m_Engine(engine), m_Deletions(deletions)
    {
        m_File = file;
        m_GroupName = group;
        m_RequestedVolume = volume;
        m_EffectiveVolume = volume;
    }
    ~cTestEffect() override
    {
        if (m_Deletions)
            ++*m_Deletions;
    }

    void CheckStreamEnd() override { ++checks; }
    void PollEvents() override { ++polls; }
    void Stop() override
    {
        ++stops;
        playing = false;
        m_StopRequest = false;
    }
    void Release() override { ++releases; }
    void SetVolume(int percent) override
    {
        m_RequestedVolume = percent;
        m_EffectiveVolume = m_Engine ? m_Engine->EffectiveVolume(m_GroupName, percent) : percent;
    }
    bool IsPlaying() const override { return playing; }

    std::atomic<bool> playing{false};
    std::atomic<int> checks{0}, polls{0}, stops{0}, releases{0};
    int m_EffectiveVolume;

private:
    cSoundEngine* m_Engine;
    std::atomic<int>* m_Deletions;
};
