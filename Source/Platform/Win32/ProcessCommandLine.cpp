#include "Platform/Win32/ProcessCommandLine.h"

#include <fstream>
#include <iterator>
#include <string>

namespace
{
// The kernel keeps the arguments NUL-separated; joining them with spaces
// gives the single line the option reader searches.
std::string ReadCommandLine()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    while (!line.empty() && line.back() == '\0')
        line.pop_back();
    for (char& ch : line)
        if (ch == '\0')
            ch = ' ';
    return line;
}
} // namespace

const char* GetCommandLineA()
{
    static const std::string s_Line = ReadCommandLine();
    return s_Line.c_str();
}
