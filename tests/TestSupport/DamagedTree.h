// A copy of the bundled tree that a test damages as a designer would (a
// file removed, a word mistyped), made the data root for its life, with the
// message boxes the program shows recorded as "caption: text" and answered OK.
// Each copy starts a run of the program of its own: no fault is met yet.
#pragma once

#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Platform/Framework/MessageBox.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class cDamagedTree
{
public:
    cDamagedTree()
    {
        std::filesystem::copy(VANTREL_DATA_DIR, tree.Root(), std::filesystem::copy_options::recursive);
        cDataErrors::NewRun();
        m_Previous = SetMessageBoxHandler([this](const char* text, const char* caption, unsigned) {
            boxes.push_back(std::string(caption) + ": " + text);
            return IDOK;
        });
    }
    ~cDamagedTree() { SetMessageBoxHandler(m_Previous); }
    cDamagedTree(const cDamagedTree&) = delete;
    cDamagedTree& operator=(const cDamagedTree&) = delete;

    // Every `from` of the file becomes `to`; false when there was none.
    bool Replace(const std::string& file, const std::string& from, const std::string& to) const
    {
        std::string text = tree.Read(file);
        bool found = false;
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        {
            text.replace(at, from.size(), to);
            found = true;
        }
        tree.Write(file, text);
        return found;
    }

    cTempTree tree;
    cDataRootGuard root{tree.Root()};
    std::vector<std::string> boxes;

private:
    tMessageBoxHandler m_Previous;
};

// The message of what `action` raised, with the file layer's separators as
// the data's; empty when nothing was.
inline std::string DataErrorRaisedBy(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const cException& error)
    {
        std::string message = error.GetMessage().GetString();
        std::replace(message.begin(), message.end(), '\\', '/');
        return message.empty() ? "(an empty message)" : message;
    }
    return "";
}
