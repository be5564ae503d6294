// cSourceWriter: collects the script text that script nodes print of
// themselves (the editor's event view, the event list export, the debugger).
//
// Nodes append pieces with Write and finish lines with WriteLine; nodes that
// print blocks (If, Switch, Case) raise the indent level around their
// children, and every new line starts with that many tabs:
//
//     cSourceWriter writer;
//     writer.WriteLine("If(1 < 2) THEN");
//     writer.Indent();
//     writer.Write("Script.Break()");      // "\tScript.Break()"
//     writer.Outdent();
#pragma once

#include "Platform/Framework/String.h"

// The text between double quotes, as variable names are printed.
inline CString Quoted(const CString& text) { return "\"" + text + "\""; }

class cSourceWriter
{
public:
    // Appends the text; a line break inside it, and the start of a new line,
    // take the indentation of the current level. An empty text changes nothing.
    void Write(const CString& text);
    // Write, then a line break (not indented) that counts as a completed line.
    void WriteLine(const CString& text);

    void Indent() { ++m_IndentLevel; }
    void Outdent() { --m_IndentLevel; }
    int GetIndentLevel() const { return m_IndentLevel; }

    int GetLineCount() const { return m_LineCount; }
    const CString& GetText() const { return m_Text; }

    // Set by whoever asks for the text; set, the statements are marked with
    // the rows they start on (the debugger's listing).
    void SetFlag(bool flag) { m_Flag = flag; }
    bool GetFlag() const { return m_Flag; }

private:
    int m_IndentLevel = 0;
    int m_LineCount = 0;
    CString m_Text;
    bool m_Flag = false;
};
