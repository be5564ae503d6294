/*
 * Splits the list at the separators, drops empty pieces, sorts the others and joins them again.
 */
#include "Common/Prism/SortPipeList.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr char kSeparator = '|';
} // namespace

CString SortPipeList(const CString& list)
{
    std::vector<CString> entries;
    int start = 0;
    // After a trailing separator start equals the length; that last pass finds an empty piece and
    // adds nothing.
    while (start <= list.GetLength())
    {
        int end = list.Find(kSeparator, start);
        if (end < 0)
            end = list.GetLength();
        if (end > start)
            entries.push_back(list.Mid(start, end - start));
        start = end + 1;
    }
    std::sort(entries.begin(), entries.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    CString sorted;
    for (const CString& entry : entries)
    {
        sorted += kSeparator;
        sorted += entry;
    }
    return sorted;
}
