// Loading an .inf file, the parser over the token list, and the syntax error
// report (see InfAnalyzer.h). The writers are in InfTextWriter.cpp and
// InfBinaryForm.cpp.
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

#include "Common/System/DirFinder.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfFileAccess.h"
#include "Common/System/InfAnalyzer/InfTokenizer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/StringUtils.h"
#include "Common/System/UnreadFiles.h"

namespace
{
// The parser's messages, in the language the program has always used.
const char* const kBlockStartWithoutName = "BlockStart '{' without [SectionName] !!!";
const char* const kMoreBlockEnds = "More BlockEnd ('}') than BlockStart('{')!";
const char* const kUnclosedQuote = "Valoszinuleg nincs bezarva egy idezojel!";
const char* const kTypeMismatch = "tok->Type mismatch";
const char* const kEqualMisplaced = "Egyenlosegjel rossz helyen!";
const char* const kNumberMisplaced = "Szam rossz helyen!";
const char* const kCommaMisplaced = "Vesszo rossz helyen!";
// Ours: a section beyond the nesting bound is left out, its items going to
// the section around it.
const char* const kTooDeep = "Sections nested too deep: ";

// The report shows this many tokens on each side of the offending one.
constexpr int kReportWindow = 10;
// The source position the reports have always named.
const char* const kSourceName = "\\Projects\\Vantrel\\Source\\Common\\System\\InfAnalyzer\\InfAnalyzer";
constexpr int kReportLine = 116;
constexpr int kFolderAssertionLine = 222;
const char* const kNoFileInPath = "The name ends with its folder and names no file";

// Syntax errors go to ErrorLog, whose box ends the program unless the
// channel is switched off.
void StandardErrorSink(const CString& text)
{
    ErrorLog.Print(text);
}

cInfAnalyzer::tErrorSink s_ErrorSink = nullptr;

void AppendToken(CString& text, const cInfTokenizer& tokenizer, int i)
{
    const cInfToken& token = tokenizer.GetToken(i);
    switch (token.Type)
    {
    case eInfToken::BlockStart: text += "{\n"; break;
    case eInfToken::BlockEnd: text += "}\n"; break;
    case eInfToken::String: text += "'" + tokenizer.GetText(i) + "' "; break;
    case eInfToken::SectionName: text += "[" + tokenizer.GetText(i) + "]\n"; break;
    case eInfToken::Equal: text += "= "; break;
    case eInfToken::Number: text.AppendFormat("%.2f ", static_cast<double>(token.Number)); break;
    case eInfToken::Comma: text += ", "; break;
    default: break;
    }
}

// The folder part and the file part of a path, split at its last separator;
// a drive alone («C:») becomes its root.
void SplitPath(const CString& path, CString& folder, CString& file)
{
    folder = GetFolderOfPath(path);
    file = GetFileNameFromPath(path);
    if (folder.GetLength() == 2 && folder[1] == ':')
        folder += '/';
}

// Moves the current folder into `folder`, named relative to it or absolute:
// the path a program passes may be a file a person chose anywhere, while the
// names read from the file ("#include") stay below its folder.
bool ChangeFolder(const CString& current, const CString& folder)
{
    if (!InfFolderExists(folder))
        return false;
    const bool absolute = !folder.IsEmpty() && (folder[0] == '/' || folder[0] == '\\');
    try
    {
        cPathResolver::Instance().SetCurrentFolder(absolute ? folder : current + folder);
        return true;
    }
    catch (const cPathError&)
    {
        return false;
    }
}

// Restores the file layer's current folder however loading ends.
class cFolderRestorer
{
public:
    cFolderRestorer() : m_Folder(cPathResolver::Instance().GetCurrentFolder()) {}
    ~cFolderRestorer() { cPathResolver::Instance().SetCurrentFolder(m_Folder); }
    const CString& Folder() const { return m_Folder; }

private:
    CString m_Folder;
};
} // namespace

cInfAnalyzer::cInfAnalyzer() : m_Root(new cIASection(this)) {}

cInfAnalyzer::cInfAnalyzer(const CString& path, bool quiet)
    : m_Root(new cIASection(this)), m_FileName(path), m_Quiet(quiet)
{
    try
    {
        Load(path);
    }
    catch (...)
    {
        delete m_Root;
        throw;
    }
}

cInfAnalyzer::~cInfAnalyzer()
{
    delete m_Root;
}

void cInfAnalyzer::Load(const CString& path)
{
    CString folder;
    CString file;
    SplitPath(path, folder, file);
    // Opened in its folder, such a name would fail naming nothing.
    if (file.IsEmpty())
        throw cFileOpenException(0, path, kNoFileInPath);

    cFolderRestorer restorer;
    // The texture and image code relies on the file index once data loads.
    cDirFinder::Instance();
    if (!ChangeFolder(restorer.Folder(), folder))
    {
        Emit(AssertionText(kFolderAssertionLine, kSourceName,
                           "A " + path + "-nak kell egy " + folder + " path-t, de nincs ilyen!"));
    }
    const cInfFileImage image = InfReadTopLevelFile(file, m_Quiet);
    ReadImage(image.name, image.bytes, image.key);
}

void cInfAnalyzer::ReadImage(const CString& fileName, const CString& image, const CString& key)
{
    if (IsBinary(image.GetString(), image.GetLength()))
    {
        ReadBinary(fileName, image);
        return;
    }
    cInfTokenizer tokenizer(fileName, key, image, m_Quiet);
    Parse(tokenizer);
}

void cInfAnalyzer::Parse(cInfTokenizer& tokenizer)
{
    cIASection* current = m_Root;
    int depth = 0;
    bool nameJustRead = false;
    const int count = tokenizer.GetTokenCount();
    for (int i = 0; i < count; ++i)
    {
        tokenizer.SetCurrent(i);
        const cInfToken& token = tokenizer.GetToken(i);
        switch (token.Type)
        {
        case eInfToken::SectionName:
            if (depth < cIASection::kMaxDepth)
            {
                current = current->AddChildSection(tokenizer.GetSharedText(i));
                ++depth;
            }
            else
                ReportError(kTooDeep + tokenizer.GetText(i), tokenizer);
            nameJustRead = true;
            continue;
        case eInfToken::BlockStart:
            if (!nameJustRead)
                ReportError(kBlockStartWithoutName, tokenizer);
            break;
        case eInfToken::BlockEnd:
            if (current->GetParent())
            {
                current = current->GetParent();
                --depth;
            }
            else
                ReportError(kMoreBlockEnds, tokenizer);
            break;
        case eInfToken::String: i = ParseItem(tokenizer, i, current); break;
        case eInfToken::Equal: ReportError(kEqualMisplaced, tokenizer); break;
        case eInfToken::Number: ReportError(kNumberMisplaced, tokenizer); break;
        case eInfToken::Comma: ReportError(kCommaMisplaced, tokenizer); break;
        default: break;
        }
        nameJustRead = false;
    }
}

int cInfAnalyzer::ParseItem(cInfTokenizer& tokenizer, int i, cIASection* section)
{
    const int count = tokenizer.GetTokenCount();
    cIAItem* item = section->AddItem(tokenizer.GetSharedText(i));
    if (i == count - 1)
        ReportError(kUnclosedQuote, tokenizer);
    ++i; // the «=», whatever it is
    if (i >= count - 1)
        return i;
    item->ReserveValues(CountValues(tokenizer, i + 1));
    for (;;)
    {
        tokenizer.SetCurrent(++i);
        const cInfToken& value = tokenizer.GetToken(i);
        if (value.Type == eInfToken::String)
            item->AddString(tokenizer.GetSharedText(i));
        else if (value.Type == eInfToken::Number)
            item->AddNumber(value.Number);
        else
            ReportError(kTypeMismatch, tokenizer);
        const bool commaFollows = i + 1 < count && tokenizer.GetToken(i + 1).Type == eInfToken::Comma;
        if (!commaFollows)
            return i;
        ++i; // the comma: another value follows, unless the file ends here
        if (i + 1 >= count)
            return i;
    }
}

int cInfAnalyzer::CountValues(const cInfTokenizer& tokenizer, int first)
{
    const int count = tokenizer.GetTokenCount();
    int values = 1;
    for (int i = first + 1; i + 1 < count && tokenizer.GetToken(i).Type == eInfToken::Comma; i += 2)
        ++values;
    return values;
}

bool cInfAnalyzer::IsEqual(const cInfAnalyzer& other) const
{
    return m_Root->IsEqual(*other.m_Root);
}

void cInfAnalyzer::ReportError(const CString& message, cInfTokenizer& tokenizer)
{
    if (!tokenizer.CountReport())
        return;
    const int count = tokenizer.GetTokenCount();
    const int current = tokenizer.GetCurrent() < 0 ? 0 : tokenizer.GetCurrent();

    CString text = "InfAnalyzer: Error in inf file: " + tokenizer.GetFileName() + "\n" + message;
    text.AppendFormat("\n\n Previous %d tokens:\n", kReportWindow);
    const int first = current > kReportWindow ? current - kReportWindow : 0;
    const int last = current > kReportWindow ? current - 1 : kReportWindow - 1;
    for (int i = first; i <= last && i < count; ++i)
        AppendToken(text, tokenizer, i);
    text.AppendFormat("\n\n Following %d tokens:\n", kReportWindow);
    for (int i = current; i < current + kReportWindow && i < count; ++i)
        AppendToken(text, tokenizer, i);

    CString report;
    report.Format("Error at line: %d\nIn file: %s\n\n\n%s", kReportLine, kSourceName, text.GetString());
    Emit(report);
}

cInfAnalyzer::tErrorSink cInfAnalyzer::SetErrorSink(tErrorSink sink)
{
    const tErrorSink previous = s_ErrorSink;
    s_ErrorSink = sink;
    return previous;
}

void cInfAnalyzer::Emit(const CString& text)
{
    (s_ErrorSink ? s_ErrorSink : StandardErrorSink)(text);
}

namespace
{
cInfErrorCatcher* g_Catcher = nullptr;
} // namespace

cInfErrorCatcher::cInfErrorCatcher() : m_PreviousSink(cInfAnalyzer::SetErrorSink(&Catch)), m_Outer(g_Catcher)
{
    g_Catcher = this;
}

cInfErrorCatcher::~cInfErrorCatcher()
{
    g_Catcher = m_Outer;
    cInfAnalyzer::SetErrorSink(m_PreviousSink);
}

void cInfErrorCatcher::Catch(const CString& text)
{
    if (g_Catcher->m_Count++ == 0)
        g_Catcher->m_First = text;
}

cFileException cInfErrorCatcher::FileError(const CString& fileName) const
{
    return cFileException(0, fileName, m_First);
}

void cInfErrorCatcher::ThrowFirst(const CString& fileName) const
{
    if (m_Count > 0)
        throw FileError(fileName);
}

void cInfErrorCatcher::RaiseFirst(const CString& fileName) const
{
    if (m_Count > 0)
        cUnreadFiles::Raise(FileError(fileName), fileName);
}

std::unique_ptr<cInfAnalyzer> ParseWholeInf(const CString& path)
{
    const cInfErrorCatcher errors;
    auto document = std::make_unique<cInfAnalyzer>(path, true);
    errors.ThrowFirst(path);
    return document;
}
