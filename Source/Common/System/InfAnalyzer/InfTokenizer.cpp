// The .inf lexer (see InfTokenizer.h).
#include "Common/System/InfAnalyzer/InfTokenizer.h"

#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/InfAnalyzer/InfFileAccess.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr char kTokenCR = 13;
constexpr char kTokenLF = 10;
constexpr char kTokenTab = 9;

// Room for the tokens is made up front from the file's size, so that the
// list rarely grows (growing copies every token).
constexpr int kBytesPerTokenGuess = 12;
constexpr int kMinTokenCapacity = 64;

const char* const kDefineDirective = "#define";
const char* const kIncludeDirective = "#include";
// Where DumpCharacterBuffer writes.
const char* const kCharacterDumpFile = "a.txt";

// Lexing errors of our own, reported like the parser's syntax errors.
const char* const kIncludeTooDeep = "#include nested too deep: ";
const char* const kIncludeRepeated = "#include of a file that is already being read: ";
const char* const kTooManyIncludes = "Too many #include directives: ";
const char* const kEndlessDefines = "Too many #define substitutions, the rest are left out: ";

// A line ends in CR LF, CR or LF alike: files saved with LF-only line ends
// read as the CR LF files they were made from.
bool EndsLine(int ch)
{
    return ch == kTokenCR || ch == kTokenLF;
}

// What ends a directive word or a define name (and is taken with it).
bool EndsDirective(int ch)
{
    return ch == '[' || ch == '=' || ch == '{' || ch == '}' || ch == ';' || EndsLine(ch) || ch == kTokenTab ||
           ch == ' ' || ch == '#';
}

// What ends an unquoted word (and is left for the next token), by byte: the
// test runs for every byte of every word.
constexpr std::array<bool, 256> kWordEnds = [] {
    std::array<bool, 256> ends{};
    for (char ch : {',', '[', '=', '{', '}', ';', kTokenCR, kTokenLF, kTokenTab, '#'})
        ends[static_cast<unsigned char>(ch)] = true;
    return ends;
}();

bool EndsToken(int ch)
{
    return kWordEnds[static_cast<unsigned char>(ch)];
}

bool IsTokenDigit(int ch)
{
    return ch >= '0' && ch <= '9';
}

bool IsTokenSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

bool IsControlOrBlank(char ch)
{
    return static_cast<unsigned char>(ch) <= 32;
}

char UpperTokenChar(char ch)
{
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

CString UpperTokenChar(const std::string& text)
{
    CString upper(text.data(), static_cast<int>(text.size()));
    for (int i = 0; i < upper.GetLength(); ++i)
        upper.SetAt(i, UpperTokenChar(upper[i]));
    return upper;
}

// The full conversion. Beyond the double range it gives infinity, below it
// zero, as the runtime's does.
float LongNumberValue(const char* begin, const char* end)
{
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range)
    {
        const char* p = begin + (*begin == '-' ? 1 : 0);
        while (p < end && *p == '0')
            ++p;
        const bool huge = p < end && *p != '.';
        value = huge ? HUGE_VAL : 0.0;
        if (*begin == '-')
            value = -value;
    }
    return static_cast<float>(value);
}

bool IsNumberPart(int ch)
{
    return IsTokenDigit(ch) || ch == '.';
}

bool StartsNumber(int ch)
{
    return IsTokenDigit(ch) || ch == '.' || ch == '-';
}
} // namespace

// The C runtime's decimal conversion reads the longest valid prefix, and
// nothing ("-", ".") reads as 0. The text holds digits and points only,
// after an optional leading minus.
float cInfTokenizer::NumberValue(const char* begin, const char* end)
{
    // With up to 15 digits, the digits as an integer and the power of ten
    // are exact doubles, and their quotient is the correctly rounded value
    // the full conversion gives too.
    constexpr int kExactDigits = 15;
    static const double kPowersOfTen[kExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = begin < end && *begin == '-';
    const char* p = begin + (negative ? 1 : 0);
    uint64_t digits = 0; // wraps past 19 digits, when it is not used
    int count = 0;
    for (; p < end && IsTokenDigit(*p); ++p, ++count)
        digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    int decimals = 0;
    if (p < end && *p == '.')
    {
        for (++p; p < end && IsTokenDigit(*p); ++p, ++decimals)
            digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    }
    count += decimals;
    if (count == 0)
        return 0.0f; // nothing converted
    if (count > kExactDigits)
        return LongNumberValue(begin, end);
    const double magnitude =
        decimals == 0 ? static_cast<double>(digits) : static_cast<double>(digits) / kPowersOfTen[decimals];
    return static_cast<float>(negative ? -magnitude : magnitude);
}

bool cInfTokenizer::ReadsAsWord(const char* text, int length)
{
    // A word starts with a byte above 32 (bytes 128-255 count as negative)
    // that starts no other token, and loses its trailing blanks.
    if (length == 0)
        return false;
    const int first = static_cast<signed char>(text[0]);
    if (first <= 32 || first == '"' || StartsNumber(first) || IsTokenSpace(text[length - 1]))
        return false;
    for (int i = 0; i < length; ++i)
    {
        if (EndsToken(text[i]))
            return false;
    }
    return true;
}

bool cInfTokenizer::ReadsAsQuotedText(const char* text, int length)
{
    // No escapes: a double quote ends the text, and a line feed is read as a CR.
    for (int i = 0; i < length; ++i)
    {
        if (text[i] == '"' || text[i] == kTokenLF)
            return false;
    }
    return true;
}

bool cInfTokenizer::ReadsAsSectionName(const char* text, int length)
{
    for (int i = 0; i < length; ++i)
    {
        if (text[i] == ']')
            return false;
    }
    return length == 0 || (!IsControlOrBlank(text[0]) && !IsControlOrBlank(text[length - 1]));
}

cInfTokenizer::cInfTokenizer(const CString& fileName, const CString& key, const CString& content, bool quiet)
    : m_FileName(fileName), m_Quiet(quiet)
{
    m_Tokens.SetCapacity(content.GetLength() / kBytesPerTokenGuess + kMinTokenCapacity);
    // Token texts come from the file's bytes: they fit unless defines or
    // includes add more.
    m_Texts.reserve(static_cast<size_t>(content.GetLength()));
    Push(content, key, true);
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

void cInfTokenizer::Push(const CString& text, const CString& fileKey, bool isFile)
{
    SaveTop();
    (isFile ? m_FileSegments : m_DefineSegments) += 1;
    cSegment* segment = m_Segments.AddSlot();
    segment->text = text;
    segment->position = 0;
    segment->fileKey = fileKey;
    segment->isFile = isFile;
    LoadTop();
}

int cInfTokenizer::PeekNextSegment()
{
    while (m_Position >= m_Length)
    {
        if (m_Segments.count <= 1)
            return kEnd;
        (m_Segments[m_Segments.count - 1].isFile ? m_FileSegments : m_DefineSegments) -= 1;
        m_Segments.RemoveAt(m_Segments.count - 1, true);
        LoadTop();
    }
    return static_cast<signed char>(m_Data[m_Position]);
}

void cInfTokenizer::Lex()
{
    // Bytes of value 32 or below start no token; 128-255 count as negative.
    for (int ch = CollectUntil(nullptr, [](int c) { return c > 32; }); ch != kEnd;
         ch = CollectUntil(nullptr, [](int c) { return c > 32; }))
    {
        Advance();
        switch (ch)
        {
        case '"': LexQuoted(); break;
        case '#': LexDirective(); break;
        case ',': AddToken(eInfToken::Comma); break;
        case '=': AddToken(eInfToken::Equal); break;
        case '{': AddToken(eInfToken::BlockStart); break;
        case '}': AddToken(eInfToken::BlockEnd); break;
        case ';': SkipComment(); break;
        case '[': LexSectionName(); break;
        default:
            if (StartsNumber(ch))
                LexNumber(static_cast<char>(ch));
            else
                LexWord(static_cast<char>(ch));
            break;
        }
    }
}

void cInfTokenizer::LexQuoted()
{
    const int start = static_cast<int>(m_Texts.size());
    for (;;)
    {
        const int ch = CollectUntil(&m_Texts, [](int c) { return c == '"' || c == kTokenLF; });
        if (ch == kEnd)
            break;
        Advance();
        if (ch == '"')
            break;
        // A line break inside the quotes is kept as a CR, the line feed of
        // CR LF dropped.
        if (static_cast<int>(m_Texts.size()) == start || m_Texts.back() != kTokenCR)
            m_Texts += kTokenCR;
    }
    AddTextToken(eInfToken::String, start, nullptr);
}

int cInfTokenizer::CollectToDirectiveEnd(std::string& out)
{
    for (int ch = Peek(); ch != kEnd; ch = Peek())
    {
        Advance();
        if (EndsDirective(ch))
            return ch;
        out += static_cast<char>(ch);
    }
    return kEnd;
}

void cInfTokenizer::SkipLineEnd(int ended)
{
    if (ended == kTokenCR && Peek() == kTokenLF)
        Advance();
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
    const int nameEnd = CollectToDirectiveEnd(name);

    // The value: from the first character after blanks (whatever it is) up
    // to a comment or the line's end; a name that ends its line has none.
    std::string value;
    if (EndsLine(nameEnd))
        SkipLineEnd(nameEnd);
    else
    {
        for (ch = Peek(); ch == kTokenTab || ch == ' '; ch = Peek())
            Advance();
        for (bool first = true; ch != kEnd && (first || ch != ';'); ch = Peek(), first = false)
        {
            Advance();
            if (EndsLine(ch))
            {
                SkipLineEnd(ch);
                break;
            }
            value += static_cast<char>(ch);
        }
    }

    cDefine define;
    define.Name = UpperTokenChar(name);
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

    if (m_FileSegments >= kMaxIncludeDepth)
        return ReportLexError(kIncludeTooDeep + fileName);
    if (m_IncludeCount >= kMaxIncludes)
        return ReportLexError(kTooManyIncludes + fileName);
    ++m_IncludeCount;
    const cInfFileImage image = InfReadIncludedFile(fileName, m_Quiet);
    if (IsBeingRead(image.key))
        return ReportLexError(kIncludeRepeated + fileName);
    Push(image.bytes, image.key, true);
}

void cInfTokenizer::SkipComment()
{
    const int ended = CollectUntil(nullptr, EndsLine);
    if (ended != kEnd)
    {
        Advance();
        SkipLineEnd(ended);
    }
}

void cInfTokenizer::LexSectionName()
{
    const int start = static_cast<int>(m_Texts.size());
    if (CollectUntil(&m_Texts, [](int c) { return c == ']'; }) != kEnd)
        Advance();
    AddTextToken(eInfToken::SectionName, start, IsControlOrBlank);
}

void cInfTokenizer::LexNumber(char first)
{
    // Usually the whole number lies in the text being read: convert it there.
    const char* begin = m_Data + m_Position - 1;
    const char* end = m_Data + m_Length;
    const char* p = m_Data + m_Position;
    while (p < end && IsNumberPart(static_cast<signed char>(*p)))
        ++p;
    if (p < end)
    {
        m_Position = static_cast<int>(p - m_Data);
        AddToken(eInfToken::Number, 0, 0, NumberValue(begin, p));
        return;
    }
    m_Scratch.assign(1, first);
    CollectUntil(&m_Scratch, [](int c) { return !IsNumberPart(c); });
    AddToken(eInfToken::Number, 0, 0, NumberValue(m_Scratch.data(), m_Scratch.data() + m_Scratch.size()));
}

void cInfTokenizer::LexWord(char first)
{
    const int start = static_cast<int>(m_Texts.size());
    m_Texts += first;
    CollectUntil(&m_Texts, EndsToken);
    AddTextToken(eInfToken::String, start, IsTokenSpace);
    if (m_SubstitutionsStopped || m_Defines.count == 0)
        return;
    const cInfToken& word = m_Tokens[m_Tokens.count - 1];
    const cDefine* define = FindDefine(m_Texts.data() + word.TextStart, word.TextLength);
    if (!define)
        return;
    if (!CountSubstitution())
    {
        m_SubstitutionsStopped = true;
        const int current = m_Tokens.count - 1;
        ReportLexError(kEndlessDefines + GetText(current));
        return;
    }
    // The word gives way to the define's value, read next.
    m_Texts.resize(static_cast<size_t>(start));
    --m_Tokens.count;
    Push(define->Value, CString(), false);
}

void cInfTokenizer::AddToken(eInfToken type, int textStart, int textLength, float number)
{
    cInfToken* token = m_Tokens.AddSlot();
    token->Type = type;
    token->TextStart = textStart;
    token->TextLength = textLength;
    token->Number = number;
}

void cInfTokenizer::AddTextToken(eInfToken type, int start, bool (*trim)(char))
{
    int first = start;
    int last = static_cast<int>(m_Texts.size());
    if (trim)
    {
        while (first < last && trim(m_Texts[first]))
            ++first;
        while (last > first && trim(m_Texts[last - 1]))
            --last;
        m_Texts.resize(static_cast<size_t>(last));
    }
    AddToken(type, first, last - first);
}

CString cInfTokenizer::GetText(int i) const
{
    static const char* const kSigns[] = {"{", "}", "", "", "=", "", ","};
    const cInfToken& token = m_Tokens[i];
    if (token.Type == eInfToken::String || token.Type == eInfToken::SectionName)
        return CString(m_Texts.data() + token.TextStart, token.TextLength);
    return kSigns[static_cast<int>(token.Type)];
}

bool cInfTokenizer::CountSubstitution()
{
    int file = m_Segments.count - 1;
    while (!m_Segments[file].isFile)
        --file;
    const int position = file == m_Segments.count - 1 ? m_Position : m_Segments[file].position;
    const bool inPlace = file == m_LastFileSegment && position == m_LastFilePosition;
    m_SubstitutionsInPlace = inPlace ? m_SubstitutionsInPlace + 1 : 0;
    m_LastFileSegment = file;
    m_LastFilePosition = position;
    return ++m_SubstitutionCount <= kMaxSubstitutions && m_DefineSegments < kMaxSubstitutionDepth &&
           m_SubstitutionsInPlace < kMaxSubstitutionsInPlace;
}

CString cInfTokenizer::GetSharedText(int i)
{
    const cInfToken& token = m_Tokens[i];
    if (token.TextLength > kMaxSharedTextLength || (token.Type != eInfToken::String && token.Type != eInfToken::SectionName))
        return GetText(i);
    const char* text = m_Texts.data() + token.TextStart;
    // The length and the first and last bytes tell most texts apart.
    uint32_t hash = static_cast<uint32_t>(token.TextLength) * 2654435761u;
    for (int k : {0, 1, 2, token.TextLength / 2, token.TextLength - 2, token.TextLength - 1})
        hash = (hash ^ static_cast<unsigned char>(text[k >= 0 && k < token.TextLength ? k : 0])) * 16777619u;
    if (m_SharedTexts.count == 0)
        m_SharedTexts.SetCount(kSharedTextSlots);
    CString& slot = m_SharedTexts[static_cast<int>(hash % kSharedTextSlots)];
    if (slot.GetLength() != token.TextLength || std::memcmp(slot.GetString(), text, token.TextLength) != 0)
        slot = CString(text, token.TextLength);
    return slot;
}

const cInfTokenizer::cDefine* cInfTokenizer::FindDefine(const char* name, int length) const
{
    for (const cDefine& define : m_Defines)
    {
        if (define.Name.GetLength() != length)
            continue;
        const char* stored = define.Name.GetString();
        int i = 0;
        while (i < length && UpperTokenChar(name[i]) == stored[i])
            ++i;
        if (i == length)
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

void cInfTokenizer::ReportLexError(const CString& message)
{
    const int current = m_Current;
    m_Current = m_Tokens.count;
    cInfAnalyzer::ReportError(message, *this);
    m_Current = current;
}

void DumpCharacterBuffer(const char* bytes, int length)
{
    cFile dump(kCharacterDumpFile, kFileWrite);
    dump.Write(bytes, length);
    dump.Close();
}
