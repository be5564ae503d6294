// Switches the MultiLog channel on for the capture's lifetime, writing into
// a folder of the test's own, and reads back what was written; the
// channels' switches and folder are put back afterwards.
#pragma once

#include "Common/System/LogChannel.h"
#include "Common/System/LogSwitches.h"
#include "TestSupport/LogFolderGuard.h"
#include "TestSupport/TempTree.h"

#include <memory>
#include <string>

class cMultiLogCapture
{
public:
    cMultiLogCapture() : m_Previous(SetLogSwitchReader(&ReadOnlyMultiLog)) { ReadLogChannelSwitches(); }
    ~cMultiLogCapture()
    {
        CloseAllLogChannels();
        SetLogSwitchReader(m_Previous);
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
    tLogSwitchReader m_Previous;
};
