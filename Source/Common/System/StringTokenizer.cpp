/*
 * Cuts a text into tokens by scanning forward from the delimiter that ended the last one.
 */
#include "Common/System/StringTokenizer.h"

cStringTokenizer::cStringTokenizer(const CString& text, const CString& delimiters)
    : m_Delimiters(delimiters), m_Text(text)
{
}

cStringTokenizer::~cStringTokenizer() = default;

bool cStringTokenizer::IsDelimiter(char ch) const
{
    for (int i = 0; i < m_Delimiters.GetLength(); ++i)
    {
        if (m_Delimiters[i] == ch)
            return true;
    }
    return false;
}

bool cStringTokenizer::NextToken(CString& token)
{
    ++m_Position;
    m_DelimiterFound = 0;
    const int start = m_Position;
    const int length = m_Text.GetLength();
    while (m_Position < length)
    {
        const char ch = m_Text[m_Position];
        if (IsDelimiter(ch))
        {
            m_DelimiterFound = ch;
            break;
        }
        ++m_Position;
    }
    // Either two delimiters touch or the text is used up; the found delimiter is 0 in the second
    // case. The position has moved on regardless, so on "1,,3" a third call gives "3".
    if (m_Position <= start)
    {
        token.Empty();
        return false;
    }
    token = m_Text.Mid(start, m_Position - start);
    return true;
}
