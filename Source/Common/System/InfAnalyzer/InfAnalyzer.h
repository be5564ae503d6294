// cInfAnalyzer: one .inf document, read from a file or built for saving.
//
// Every configuration and data file of the program is read through it. The
// analyzer loads the file into memory, recognises the binary form by its
// first four bytes, and otherwise lexes the text (cInfTokenizer) and parses
// the tokens into a tree of cIASection and cIAItem under a root section named
// "Root". While a file loads, its folder is the file layer's current folder,
// so "#include" names are found beside the top-level file.
//
// A syntax error is reported through the error sink (the ErrorLog channel,
// whose report ends the program), with the ten tokens before and after the
// offending one. Should the sink return, the parser goes on with the next
// token, at the root when a «}» had nothing left to close, and a broken file
// stops reporting after its first hundred errors. The readers of the
// designer's data take the error as the file's own instead (ParseWholeInf,
// cInfErrorCatcher), for their handlers of file errors.
//
//     cInfAnalyzer inf("inf/program.inf", true);
//     if (cIASection* screen = inf.GetRoot()->GetSection("Screen"))
//         if (cIAItem* item = screen->GetItem("XResolution"))
//             width = int(item->GetNumber(0));
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <memory>

class cFileException;
class cIASection;
class cInfTokenizer;

class cInfAnalyzer
{
public:
    // The first int32 of a file in the binary form.
    static constexpr int kBinaryMagic = -23123;

    // Receives the full text of a syntax error or a failed folder change.
    using tErrorSink = void (*)(const CString& text);

    // An empty document to build and save.
    cInfAnalyzer();
    // Loads the file at `path`. `quiet` is handed to the file opens, as the
    // file layer's quiet flag. File errors propagate as cFileException.
    cInfAnalyzer(const CString& path, bool quiet);
    virtual ~cInfAnalyzer();

    cInfAnalyzer(const cInfAnalyzer&) = delete;
    cInfAnalyzer& operator=(const cInfAnalyzer&) = delete;

    cIASection* GetRoot() const { return m_Root; }
    const CString& GetFileName() const { return m_FileName; }

    // Reads a file image already in memory, text or binary, into the root
    // (what loading does once the file is open). `fileName` names the file
    // in reports; includes are opened relative to the current folder.
    // `key` identifies the file among those being read (see cInfTokenizer).
    void ReadImage(const CString& fileName, const CString& image, const CString& key = CString());

    // The text form, written to a file or into memory. The backup flag keeps
    // an existing file as its ".back" copy. Every value and name reads back
    // as exactly what was written; a tree holding one the form cannot hold
    // (see GetTextRefusal, a section name holding "]") throws cFileException
    // naming the file, the section and the item, and writes nothing, so the
    // file keeps what it held. A number that is not a number is written as
    // 0, and a WarningLog line names the file and the items where it was.
    void SaveAs(const CString& fileName, bool backup) const;
    void Save(bool backup) const;
    CString WriteText() const;
    // Why the text form cannot hold the text as a value or an item name (a
    // line feed, a double quote where no unquoted word reads back), or null
    // when it can. Whatever sets a value that is saved refuses such a text.
    static const char* GetTextRefusal(const CString& text);

    // The binary form. Throws cFileException, writing nothing, for a tree
    // the form cannot hold (over 255 values in an item, over 65536 texts, a
    // text holding a zero byte).
    void SaveBinary(const CString& fileName, bool backup);
    void SaveBinaryFile(CString fileName, bool backup);
    CString WriteBinary(const CString& fileName);
    // The binary form put in place of the file in one step: a failure leaves
    // the previous file whole (ReplaceFileContents).
    void SaveBinaryReplacing(const CString& fileName);
    static bool IsBinary(const char* data, int length);

    bool IsEqual(const cInfAnalyzer& other) const;

    // Builds the syntax error report of `message` around the tokenizer's
    // current token and hands it to the error sink.
    static void ReportError(const CString& message, cInfTokenizer& tokenizer);
    // Null restores the default sink, the ErrorLog channel (tests install
    // their own to see reports without ending the program). Returns the
    // sink that was installed.
    static tErrorSink SetErrorSink(tErrorSink sink);
    static void Emit(const CString& text);

private:
    void Load(const CString& path);
    void Parse(cInfTokenizer& tokenizer);
    // Parses the item whose name is token i; returns the last token it took.
    int ParseItem(cInfTokenizer& tokenizer, int i, cIASection* section);
    // How many values the list starting at token `first` holds.
    static int CountValues(const cInfTokenizer& tokenizer, int first);
    void ReadBinary(const CString& fileName, const CString& image);

    cIASection* m_Root;
    CString m_FileName;
    bool m_Quiet = true; // the file layer's quiet flag for the opens
    tArray<CString> m_Strings; // the binary form's string table
};

// While it lives, the syntax errors the reader reports are counted here
// instead of reaching the error sink: a caller that can do without a broken
// file (and says so) keeps it from ending the program. Catchers nest; each
// counts what was reported during its own life.
class cInfErrorCatcher
{
public:
    cInfErrorCatcher();
    ~cInfErrorCatcher();
    cInfErrorCatcher(const cInfErrorCatcher&) = delete;
    cInfErrorCatcher& operator=(const cInfErrorCatcher&) = delete;

    int GetCount() const { return m_Count; }
    // The first report's text; empty while there is none.
    const CString& GetFirst() const { return m_First; }

    // When a report was caught, the file was not read whole: throws its
    // error, a cFileException naming `fileName` with the first report, for
    // the caller's handler of the file's errors.
    void ThrowFirst(const CString& fileName) const;
    // The same for a caller that goes on with what was read: played, the
    // error is raised; in the editor form it is told once, and the file is
    // listed so that no writer replaces it with the part that was read
    // (cUnreadFiles).
    void RaiseFirst(const CString& fileName) const;

private:
    static void Catch(const CString& text);
    cFileException FileError(const CString& fileName) const;

    cInfAnalyzer::tErrorSink m_PreviousSink;
    cInfErrorCatcher* m_Outer;
    int m_Count = 0;
    CString m_First;
};

// Loads the file whole: a syntax error in it is the file's error, thrown as
// a cFileException naming the file (cInfErrorCatcher::ThrowFirst) instead of
// reaching the error sink. File errors propagate as from the constructor.
std::unique_ptr<cInfAnalyzer> ParseWholeInf(const CString& path);
