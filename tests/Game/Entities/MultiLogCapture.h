// Switches the MultiLog channel on for the capture's lifetime, writing into
// a folder of the test's own, and reads back what was written; the
// channels' switches and folder are put back afterwards. The channels read
// their switches only when the data tree has an inf/program.inf: one is
// made for the while when there is none.
#pragma once

#include "Common/System/LogChannel.h"
#include "Common/System/LogSwitches.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/LogFolderGuard.h"
#include "TestSupport/TempTree.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

class cMultiLogCapture
{
public:
    cMultiLogCapture()
        : m_ProgramInf(cPathResolver::Instance().GetDataRoot() / "inf/program.inf"),
          m_MadeProgramInf(!std::filesystem::exists(m_ProgramInf)), m_Previous(SetLogSwitchReader(&ReadOnlyMultiLog))
    {
        if (m_MadeProgramInf)
        {
            std::filesystem::create_directories(m_ProgramInf.parent_path());
            std::ofstream(m_ProgramInf) << "[Log]\n{\nMultiLogRelease = 1\n}\n";
            cPathResolver::Instance().NotifyChanged(m_ProgramInf);
        }
        ReadLogChannelSwitches();
    }
    ~cMultiLogCapture()
    {
        CloseAllLogChannels();
        SetLogSwitchReader(m_Previous);
        if (m_MadeProgramInf)
        {
            std::filesystem::remove(m_ProgramInf);
            cPathResolver::Instance().NotifyChanged(m_ProgramInf);
        }
        ReadLogChannelSwitches();
    }
    cMultiLogCapture(const cMultiLogCapture&) = delete;
    cMultiLogCapture& operator=(const cMultiLogCapture&) = delete;

    // Everything written so far.
    std::string Read() const { return m_Folder.Read("MultiLog"); }

private:
    class cMultiLogOn : public cLogSwitchSource
    {
    public:
        bool GetNumber(const CString& section, const CString& item, double& value) const override
        {
            if (section.CompareNoCase("Log") != 0 || item.CompareNoCase("MultiLogRelease") != 0)
                return false;
            value = 1;
            return true;
        }
    };
    static std::unique_ptr<cLogSwitchSource> ReadOnlyMultiLog(const CString&) { return std::make_unique<cMultiLogOn>(); }

    cTempTree m_Tree;
    cLogFolderGuard m_Folder{m_Tree.Root()};
    std::filesystem::path m_ProgramInf;
    bool m_MadeProgramInf;
    tLogSwitchReader m_Previous;
};
