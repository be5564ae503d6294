// cInfTokenizer: the first pass of the .inf text reader.
//
// Turns the bytes of a file into a list of tokens, splicing "#include" files
// and "#define" substitutions into the character stream as it goes: an
// included file's text, or a define's value, is read next with every rule
// applying to it again, followed by the rest of the text that held it.
// The parser of cInfAnalyzer then walks the list once.
//
// Lines may end in CR LF, CR or LF alike.
//
// A file could include itself or define a name as itself; includes are
// therefore bounded in depth and number, a file that is already being read
// cannot be included again, and substitutions are bounded in number. Each of
// these is reported as a syntax error and the offending directive or word is
// left out.
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <string>

// The token kinds, by their codes.
enum class eInfToken : int
{
    BlockStart = 0,  // «{»
    BlockEnd = 1,    // «}»
    String = 2,      // an unquoted word (trimmed) or a quoted text
    SectionName = 3, // «[» name «]», the name trimmed
    Equal = 4,       // «=»
    Number = 5,      // a digit, «.» or «-» and the digits and points after it
    Comma = 6,       // «,»
};

// A token's text lives in its tokenizer (see cInfTokenizer::GetText).
struct cInfToken
{
    eInfToken Type;
    int TextStart;  // in the tokenizer's text store
    int TextLength;
    float Number;   // a number token's value
};

class cInfTokenizer
{
public:
    // How deep includes may nest, the top-level file counting as the first.
    static constexpr int kMaxIncludeDepth = 32;
    // How many includes one top-level file may make in all.
    static constexpr int kMaxIncludes = 4096;
    // How many define substitutions one top-level file may make in all, how
    // many may be in progress at once (a value holding further defines), and
    // how many may follow one another while the file itself is not read on
    // (values leading to values). Data files stay far below these; they only
    // stop a file that would substitute without end.
    static constexpr int kMaxSubstitutions = 1 << 16;
    static constexpr int kMaxSubstitutionDepth = 256;
    static constexpr int kMaxSubstitutionsInPlace = 4096;

    // Lexes `content`, the whole text of the file named `fileName` (as the
    // file layer names it, for error reports). `key` identifies the file
    // among the ones being read; includes are opened relative to the current
    // folder, `quiet` handed to their opens. A file that cannot be included
    // throws the file layer's error.
    cInfTokenizer(const CString& fileName, const CString& key, const CString& content, bool quiet);
    virtual ~cInfTokenizer();

    cInfTokenizer(const cInfTokenizer&) = delete;
    cInfTokenizer& operator=(const cInfTokenizer&) = delete;

    int GetTokenCount() const { return m_Tokens.count; }
    const cInfToken& GetToken(int i) const { return m_Tokens[i]; }
    // The token's text: the word, quoted text or section name, the sign of
    // a punctuation token, empty for a number.
    CString GetText(int i) const;
    // The same, sharing one string among the tokens of equal text where it
    // can: names and words repeat throughout a file, and a shared string
    // costs no allocation.
    CString GetSharedText(int i);
    const CString& GetFileName() const { return m_FileName; }

    // What the lexer gives back of written bytes, for the writer: whether
    // the bytes, standing where a token starts and followed by «,», «=» or a
    // line end, are taken as one unquoted word of exactly these bytes; whether
    // a quoted text and a section name of them give them back unchanged; and
    // the value a number token of them has.
    static bool ReadsAsWord(const char* text, int length);
    static bool ReadsAsQuotedText(const char* text, int length);
    static bool ReadsAsSectionName(const char* text, int length);
    static float NumberValue(const char* begin, const char* end);

    // Should a sink let loading go on after a syntax error, a broken file
    // reports no more than this many.
    static constexpr int kMaxReports = 100;
    // Counts a report; false once the file has made kMaxReports.
    bool CountReport() { return ++m_ReportCount <= kMaxReports; }

    // The parser's position in the token list, which error reports show.
    int GetCurrent() const { return m_Current; }
    void SetCurrent(int index) { m_Current = index; }

private:
    struct cDefine
    {
        CString Name; // upper-cased
        CString Value;
    };

    // One piece of text being read: a file or a define's value. The top
    // piece is read first; when it runs out, the one below continues.
    struct cSegment
    {
        CString text;
        int position = 0;
        CString fileKey; // empty for a define's value
        bool isFile = false;
    };

    static constexpr int kEnd = 256; // past every signed byte value

    // The next character (a signed byte value) or kEnd, without taking it.
    int Peek()
    {
        if (m_Position < m_Length)
            return static_cast<signed char>(m_Data[m_Position]);
        return PeekNextSegment();
    }
    void Advance() { ++m_Position; }
    int PeekNextSegment();

    // Appends to `out` (when given) the characters up to, not including, the
    // first one for which `stop` holds, and returns that one (kEnd at the end).
    template <class tStop>
    int CollectUntil(std::string* out, tStop stop)
    {
        for (;;)
        {
            const char* begin = m_Data + m_Position;
            const char* end = m_Data + m_Length;
            const char* p = begin;
            while (p < end && !stop(static_cast<signed char>(*p)))
                ++p;
            if (out)
                out->append(begin, p);
            m_Position += static_cast<int>(p - begin);
            if (p < end)
                return static_cast<signed char>(*p);
            if (PeekNextSegment() == kEnd)
                return kEnd;
        }
    }
    void Push(const CString& text, const CString& fileKey, bool isFile);
    void SaveTop();
    void LoadTop();

    void Lex();
    void LexQuoted();
    void LexDirective();
    void LexDefine();
    void LexInclude();
    void LexSectionName();
    void LexNumber(char first);
    void LexWord(char first);
    void SkipComment();
    // Characters up to the first of the directive delimiters, which is
    // taken too and returned (kEnd at the end).
    int CollectToDirectiveEnd(std::string& out);
    // Takes the LF of a CR LF whose CR was `ended`.
    void SkipLineEnd(int ended);

    void AddToken(eInfToken type, int textStart = 0, int textLength = 0, float number = 0.0f);
    // Trims the text from `start` to the store's end and makes it a token.
    void AddTextToken(eInfToken type, int start, bool (*trim)(char));
    const cDefine* FindDefine(const char* name, int length) const;
    bool IsBeingRead(const CString& key) const;
    // Counts a substitution; false once one of the bounds is passed.
    bool CountSubstitution();
    void ReportLexError(const CString& message);

    CString m_FileName;
    tArray<cInfToken> m_Tokens;
    int m_Current = -1;
    tArray<cDefine> m_Defines;

    tArray<cSegment> m_Segments;
    // The top segment's text, length and read position, kept out of the
    // array while it is read.
    const char* m_Data = nullptr;
    int m_Length = 0;
    int m_Position = 0;

    bool m_Quiet;
    int m_IncludeCount = 0;
    int m_ReportCount = 0;
    int m_FileSegments = 0;   // on the stack: the include depth
    int m_DefineSegments = 0; // on the stack: substitutions in progress
    int m_SubstitutionCount = 0;
    int m_SubstitutionsInPlace = 0;
    // Where in which file the last substitution happened.
    int m_LastFileSegment = -1;
    int m_LastFilePosition = -1;
    bool m_SubstitutionsStopped = false;
    // The texts of all tokens, one after the other.
    std::string m_Texts;
    // Recently handed out texts by a hash of their bytes (a cache: a slot
    // holds the last text that hashed to it).
    static constexpr int kSharedTextSlots = 1024;
    static constexpr int kMaxSharedTextLength = 64;
    tArray<CString> m_SharedTexts;
    std::string m_Scratch;
};

// A debugging aid for the lexer: writes `length` bytes of a character buffer
// to "a.txt" in the current folder in one write, replacing what was there.
// An empty buffer writes nothing and is a file error, like any write that
// transfers no bytes.
void DumpCharacterBuffer(const char* bytes, int length);
