// Helpers of the .inf tests: a compact dump of a document, a data root in a
// temporary folder, and an error sink that records reports instead of ending
// the test program.
#pragma once

#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <cstdio>
#include <string>
#include <vector>

// «Name(1,'text') [Sub]{...}»: items with their values, then subsections.
inline std::string DumpSection(const cIASection& section)
{
    std::string out;
    for (int i = 0; i < section.GetItemCount(); ++i)
    {
        const cIAItem& item = *section.GetItemAt(i);
        out += out.empty() ? "" : " ";
        out += std::string(item.Name().GetString(), item.Name().GetLength()) + "(";
        for (int v = 0; v < item.GetValueCount(); ++v)
        {
            out += v ? "," : "";
            if (item.IsNumber(v))
            {
                char number[64];
                std::snprintf(number, sizeof(number), "%g", double(item.GetNumber(v)));
                out += number;
            }
            else
                out += "'" + std::string(item.GetString(v).GetString(), item.GetString(v).GetLength()) + "'";
        }
        out += ")";
    }
    for (int i = 0; i < section.GetSectionCount(); ++i)
    {
        const cIASection& child = *section.GetSectionAt(i);
        out += out.empty() ? "" : " ";
        out += "[" + std::string(child.Name().GetString()) + "]{" + DumpSection(child) + "}";
    }
    return out;
}

// Records every report for the life of the object.
class cCapturedReports
{
public:
    cCapturedReports()
    {
        Reports().clear();
        cInfAnalyzer::SetErrorSink([](const CString& text) { Reports().emplace_back(text.GetString(), text.GetLength()); });
    }
    ~cCapturedReports() { cInfAnalyzer::SetErrorSink(nullptr); }

    static std::vector<std::string>& Reports()
    {
        static std::vector<std::string> reports;
        return reports;
    }

    // The message line of each report (the line after the file name line).
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const std::string& report : Reports())
        {
            const size_t head = report.find("Error in inf file: ");
            const size_t start = report.find('\n', head) + 1;
            messages.push_back(report.substr(start, report.find('\n', start) - start));
        }
        return messages;
    }
};

// A temporary data tree as the resolver's data root, for one test.
class cInfDataTree : public cTempTree
{
    cDataRootGuard m_DataRoot{Root()};
};

// Parses text held in memory.
inline std::string ParseDump(const std::string& text)
{
    cInfAnalyzer inf;
    inf.ReadImage("test.inf", CString(text.data(), int(text.size())));
    return DumpSection(*inf.GetRoot());
}
