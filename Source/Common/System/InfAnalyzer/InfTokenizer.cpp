// The .inf lexer (see InfTokenizer.h).
#include "Common/System/InfAnalyzer/InfTokenizer.h"

#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/InfAnalyzer/InfFileAccess.h"

#include <charconv>

namespace
{
constexpr char kCR = 13;
constexpr char kLF = 10;
constexpr char kTab = 9;

const char* const kDefineDirective = "#define";
const char* const kIncludeDirective = "#include";

// Lexing errors of our own, reported like the parser's syntax errors.
const char* const kIncludeTooDeep = "#include nested too deep: ";
const char* const kIncludeRepeated = "#include of a file that is already being read: ";
const char* const kTooManyIncludes = "Too many #include directives: ";
const char* const kEndlessDefines = "Too many #define substitutions, the rest are left out: ";

// What ends a directive word or a define name (and is taken with it).
bool EndsDirective(int ch)
{
    return ch == '[' || ch == '=' || ch == '{' || ch == '}' || ch == ';' || ch == kCR || ch == kTab ||
           ch == ' ' || ch == '#';
}

// What ends an unquoted word (and is left for the next token).
bool EndsWord(int ch)
{
    return ch == ',' || ch == '[' || ch == '=' || ch == '{' || ch == '}' || ch == ';' || ch == kCR ||
           ch == kTab || ch == '#';
}

bool IsDigit(int ch)
{
    return ch >= '0' && ch <= '9';
}

bool IsWhiteSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// A word's ends lose white space; a section name's lose every byte 0-32.
CString TrimmedText(const std::string& text, bool (*drop)(char))
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && drop(text[first]))
        ++first;
    while (last > first && drop(text[last - 1]))
        --last;
    return CString(text.data() + first, static_cast<int>(last - first));
}

bool IsControlOrBlank(char ch)
{
    return static_cast<unsigned char>(ch) <= 32;
}

std::string UpperAscii(const CString& text)
{
    std::string upper(text.GetString(), static_cast<size_t>(text.GetLength()));
    for (char& ch : upper)
    {
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    }
    return upper;
}

// The C runtime's decimal conversion reads the longest valid prefix, and
// nothing ("-", ".") reads as 0. The text holds digits and points only,
// after an optional leading minus.
float NumberValue(const std::string& text)
{
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return static_cast<float>(value);
}
} // namespace

cInfTokenizer::cInfTokenizer(const CString& fileName, const CString& key, const CString& content, bool quiet)
    : m_FileName(fileName), m_Quiet(quiet)
{
    Push(content, key);
    Lex();
    m_Segments.FreeToEmpty();
    m_Data = nullptr;
    m_Length = 0;
}

cInfTokenizer::~cInfTokenizer() = default;

void cInfTokenizer::SaveTop()
{
    if (m_Segments.count > 0)
        m_Segments[m_Segments.count - 1].position = m_Position;
}

void cInfTokenizer::LoadTop()
{
    const cSegment& top = m_Segments[m_Segments.count - 1];
    m_Data = top.text.GetString();
    m_Length = top.text.GetLength();
    m_Position = top.position;
}

void cInfTokenizer::Push(const CString& text, const CString& fileKey)
{
    SaveTop();
    cSegment* segment = m_Segments.AddSlot();
    segment->text = text;
    segment->position = 0;
    segment->fileKey = fileKey;
    LoadTop();
}

int cInfTokenizer::PeekNextSegment()
{
    while (m_Position >= m_Length)
    {
        if (m_Segments.count <= 1)
            return kEnd;
        m_Segments.RemoveAt(m_Segments.count - 1, true);
        LoadTop();
    }
    return static_cast<signed char>(m_Data[m_Position]);
}

void cInfTokenizer::Lex()
{
    for (int ch = Peek(); ch != kEnd; ch = Peek())
    {
        Advance();
        switch (ch)
        {
        case '"': LexQuoted(); break;
        case '#': LexDirective(); break;
        case ',': AddToken(eInfToken::Comma, ","); break;
        case '=': AddToken(eInfToken::Equal, "="); break;
        case '{': AddToken(eInfToken::BlockStart, "{"); break;
        case '}': AddToken(eInfToken::BlockEnd, "}"); break;
        case ';': SkipComment(); break;
        case '[': LexSectionName(); break;
        default:
            if (IsDigit(ch) || ch == '.' || ch == '-')
                LexNumber(static_cast<char>(ch));
            else if (ch > 32) // bytes 128-255 count as negative and are skipped too
                LexWord(static_cast<char>(ch));
            break;
        }
    }
}

void cInfTokenizer::LexQuoted()
{
    m_Scratch.clear();
    for (int ch = Peek(); ch != kEnd; ch = Peek())
    {
        Advance();
        if (ch == '"')
            break;
        if (ch != kLF)
            m_Scratch += static_cast<char>(ch);
    }
    AddToken(eInfToken::String, CString(m_Scratch.data(), static_cast<int>(m_Scratch.size())));
}

void cInfTokenizer::CollectToDirectiveEnd(std::string& out)
{
    for (int ch = Peek(); ch != kEnd; ch = Peek())
    {
        Advance();
        if (EndsDirective(ch))
            return;
        out += static_cast<char>(ch);
    }
}

void cInfTokenizer::LexDirective()
{
    std::string word = "#";
    CollectToDirectiveEnd(word);
    if (word == kDefineDirective)
        LexDefine();
    else if (word == kIncludeDirective)
        LexInclude();
}

void cInfTokenizer::LexDefine()
{
    int ch = Peek();
    while (ch != kEnd && ch < 'A')
    {
        Advance();
        ch = Peek();
    }
    std::string name;
    CollectToDirectiveEnd(name);

    for (ch = Peek(); ch == kCR || ch == kTab || ch == ' '; ch = Peek())
        Advance();
    std::string value;
    if (ch != kEnd)
    {
        Advance();
        value += static_cast<char>(ch);
    }
    for (ch = Peek(); ch != kEnd && ch != ';'; ch = Peek())
    {
        Advance();
        if (ch == kCR)
            break;
        value += static_cast<char>(ch);
    }

    cDefine define;
    define.Name = UpperAscii(CString(name.data(), static_cast<int>(name.size()))).c_str();
    define.Value = CString(value.data(), static_cast<int>(value.size()));
    for (cDefine& existing : m_Defines)
    {
        if (existing.Name == define.Name)
        {
            existing.Value = define.Value;
            return;
        }
    }
    m_Defines.Add(define);
}

void cInfTokenizer::LexInclude()
{
    int ch = Peek();
    while (ch != kEnd && ch != '"')
    {
        Advance();
        ch = Peek();
    }
    if (ch != kEnd)
        Advance();
    std::string name;
    for (ch = Peek(); ch != kEnd; ch = Peek())
    {
        Advance();
        if (ch == '"')
            break;
        name += static_cast<char>(ch);
    }
    const CString fileName(name.data(), static_cast<int>(name.size()));

    if (IncludeDepth() >= kMaxIncludeDepth)
        return ReportLexError(kIncludeTooDeep + fileName);
    if (m_IncludeCount >= kMaxIncludes)
        return ReportLexError(kTooManyIncludes + fileName);
    ++m_IncludeCount;
    const cInfFileImage image = InfReadIncludedFile(fileName, m_Quiet);
    if (IsBeingRead(image.key))
        return ReportLexError(kIncludeRepeated + fileName);
    Push(image.bytes, image.key);
}

void cInfTokenizer::SkipComment()
{
    for (int ch = Peek(); ch != kEnd; ch = Peek())
    {
        Advance();
        if (ch == kCR)
            return;
    }
}

void cInfTokenizer::LexSectionName()
{
    m_Scratch.clear();
    for (int ch = Peek(); ch != kEnd; ch = Peek())
    {
        Advance();
        if (ch == ']')
            break;
        m_Scratch += static_cast<char>(ch);
    }
    AddToken(eInfToken::SectionName, TrimmedText(m_Scratch, IsControlOrBlank));
}

void cInfTokenizer::LexNumber(char first)
{
    m_Scratch.assign(1, first);
    for (int ch = Peek(); IsDigit(ch) || ch == '.'; ch = Peek())
    {
        Advance();
        m_Scratch += static_cast<char>(ch);
    }
    AddToken(eInfToken::Number, CString(), NumberValue(m_Scratch));
}

void cInfTokenizer::LexWord(char first)
{
    m_Scratch.assign(1, first);
    for (int ch = Peek(); ch != kEnd && !EndsWord(ch); ch = Peek())
    {
        Advance();
        m_Scratch += static_cast<char>(ch);
    }
    const CString word = TrimmedText(m_Scratch, IsWhiteSpace);
    if (!m_SubstitutionsStopped && m_Defines.count > 0)
    {
        if (const cDefine* define = FindDefine(UpperAscii(word)))
        {
            if (++m_SubstitutionCount <= kMaxSubstitutions)
                return Push(define->Value, CString());
            m_SubstitutionsStopped = true;
            ReportLexError(kEndlessDefines + word);
        }
    }
    AddToken(eInfToken::String, word);
}

void cInfTokenizer::AddToken(eInfToken type, const CString& text, float number)
{
    cInfToken* token = m_Tokens.AddSlot();
    token->Type = type;
    token->Text = text;
    token->Number = number;
}

const cInfTokenizer::cDefine* cInfTokenizer::FindDefine(const std::string& upperName) const
{
    for (const cDefine& define : m_Defines)
    {
        if (static_cast<size_t>(define.Name.GetLength()) == upperName.size() &&
            upperName.compare(0, upperName.size(), define.Name.GetString(), upperName.size()) == 0)
            return &define;
    }
    return nullptr;
}

bool cInfTokenizer::IsBeingRead(const CString& key) const
{
    for (const cSegment& segment : m_Segments)
    {
        if (!segment.fileKey.IsEmpty() && segment.fileKey == key)
            return true;
    }
    return false;
}

int cInfTokenizer::IncludeDepth() const
{
    int depth = 0;
    for (const cSegment& segment : m_Segments)
        depth += segment.fileKey.IsEmpty() ? 0 : 1;
    return depth;
}

void cInfTokenizer::ReportLexError(const CString& message)
{
    const int current = m_Current;
    m_Current = m_Tokens.count;
    cInfAnalyzer::ReportError(message, *this);
    m_Current = current;
}
