/*
 * Builds indented text in one string; after WriteLine the tabs wait for the next non-empty piece,
 * so an Indent or Outdent in between counts.
 */
#include "Common/Script/SourceWriter.h"

void cSourceWriter::Write(const CString& text)
{
    if (text.IsEmpty())
        return;
    const CString indentation('\t', m_IndentLevel);
    CString piece(text);
    if (m_IndentLevel > 0)
        piece.Replace("\n", "\n" + indentation);
    if (!m_Text.IsEmpty() && m_Text[m_Text.GetLength() - 1] == '\n')
        m_Text += indentation;
    m_Text += piece;
}

void cSourceWriter::WriteLine(const CString& text)
{
    Write(text);
    m_Text += '\n';
    ++m_LineCount;
}
