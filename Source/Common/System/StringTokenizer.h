// cStringTokenizer: splits a text at any of a set of delimiter characters.
//
// The readers of the comma-separated text forms (vectors, quaternions,
// colours) build one over a value and call NextToken once per component. An
// empty field ends the reading: on "1,,3" the second call returns false,
// which is what makes "1,,3" an unreadable vec3 rather than two numbers.
#pragma once

#include "Platform/Framework/String.h"

class cStringTokenizer
{
public:
    cStringTokenizer(const CString& text, const CString& delimiters);
    virtual ~cStringTokenizer();

    // The next token; false (and an empty token) when it would be empty.
    // Each call moves on by at least one character; there is no rewind.
    bool NextToken(CString& token);

    // The delimiter that ended the last token; 0 when it ran to the end.
    char GetDelimiterFound() const { return m_DelimiterFound; }

private:
    bool IsDelimiter(char ch) const;

    CString m_Delimiters;
    CString m_Text;
    int m_Position = -1; // the character that ended the last token
    char m_DelimiterFound = 0;
};
