// Sends the log channels' files into a folder of the test for the guard's
// lifetime and answers the channels' message boxes with OK, so that a test
// can read what was logged without a box waiting for someone; puts the
// previous folder and box handler back afterwards.
#pragma once

#include "Common/System/LogChannel.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Win32/PathResolver.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class cLogFolderGuard
{
public:
    explicit cLogFolderGuard(const std::filesystem::path& folder)
        : m_Folder(folder), m_PreviousFolder(cPathResolver::Instance().GetLogFolder()),
          m_PreviousBox(SetMessageBoxHandler([](const char*, const char*, unsigned) { return IDOK; }))
    {
        std::filesystem::create_directories(folder);
        cPathResolver::Instance().SetLogFolder(folder);
    }
    ~cLogFolderGuard()
    {
        CloseAllLogChannels();
        SetMessageBoxHandler(m_PreviousBox);
        cPathResolver::Instance().SetLogFolder(m_PreviousFolder);
    }
    cLogFolderGuard(const cLogFolderGuard&) = delete;
    cLogFolderGuard& operator=(const cLogFolderGuard&) = delete;

    // What the channel ("WarningLog") has written so far; empty when nothing.
    std::string Read(const std::string& channel) const
    {
        CloseAllLogChannels();
        std::ifstream in(m_Folder / (channel + ".!"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path m_Folder;
    std::filesystem::path m_PreviousFolder;
    tMessageBoxHandler m_PreviousBox;
};
