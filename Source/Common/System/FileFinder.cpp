/*
 * Takes one sorted listing of a folder at construction and then hands the names out one at a time.
 * ListMatches splits the joined folder and mask at the last separator, resolves the folder part
 * and keeps the names MatchesWildcard accepts. The constructor stages the first name; Next returns
 * the staged one and stages its successor, so later changes to the folder go unnoticed.
 */
#include "Common/System/FileFinder.h"

#include "Platform/Win32/PathResolver.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <strings.h>

namespace fs = std::filesystem;

namespace
{
// Windows reads "*.*" as every name, with or without a dot.
const char* const kEveryName = "*.*";

bool SameLetter(char a, char b)
{
    // tolower is undefined for negative values, which a plain char above 127 can be, hence the
    // casts.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

std::vector<std::string> ListMatches(const CString& folder, const CString& mask)
{
    std::vector<std::string> entries;
    const CString joined = folder + mask;
    const int separator = std::max(joined.ReverseFind('/'), joined.ReverseFind('\\'));
    // "Particles" + "\\*.mat" splits at 9 into "Particles" and "*.mat"; without a separator, or
    // with only a leading one, the current folder is listed.
    const CString directory = separator <= 0 ? CString(".") : joined.Left(separator);
    const CString pattern = joined.Mid(separator + 1);
    fs::path real;
    try
    {
        real = cPathResolver::Instance().Resolve(directory);
    }
    catch (const cPathError&)
    {
        // An unresolvable folder looks the same to the caller as one without matches.
        return entries;
    }
    std::error_code error;
    for (fs::directory_iterator it(real, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (MatchesWildcard(pattern, name.c_str()))
            entries.push_back(name);
    }
    // Names differing only in case fall back to byte order, so every machine walks them alike.
    std::sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
        const int folded = strcasecmp(a.c_str(), b.c_str());
        return folded != 0 ? folded < 0 : a < b;
    });
    return entries;
}
} // namespace

bool MatchesWildcard(const char* mask, const char* name)
{
    if (std::string(mask) == kEveryName)
        return true;
    // Greedy match with one backtrack point: the last "*" seen.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name)
    {
        if (*mask == '*')
        {
            star = mask++;
            resume = name;
        }
        else if (*mask && (*mask == '?' || SameLetter(*mask, *name)))
        {
            ++mask;
            ++name;
        }
        else if (star)
        {
            // Let the star swallow one more character and retry: "*ab" on "aab" fails at the
            // second "a", then matches from there.
            mask = star + 1;
            name = ++resume;
        }
        else
            return false;
    }
    while (*mask == '*')
        ++mask;
    return *mask == '\0';
}

cFileFinder::cFileFinder(const CString& folder, const CString& mask) : m_Entries(ListMatches(folder, mask))
{
    m_Found = !m_Entries.empty();
    if (m_Found)
        m_Current = m_Entries[m_Next++].c_str();
}

bool cFileFinder::Next(CString& name)
{
    if (!m_Found)
        return false;
    name = m_Current;
    m_Found = m_Next < m_Entries.size();
    if (m_Found)
        m_Current = m_Entries[m_Next++].c_str();
    return true;
}
