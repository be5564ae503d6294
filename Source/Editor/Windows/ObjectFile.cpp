/*
 * Reads and writes one reflected object as an .inf document, and wraps that in the user's choice
 * of path and a box for failures. Both read functions parse into a cInfAnalyzer while a
 * cCollectedErrors guard gathers syntax errors in a static string; ReadFirstObject then throws
 * that text or returns the first object found. Writing goes the other way, from a fresh document
 * to a file. The user commands get their path from the installed choosers and turn exceptions into
 * message boxes, so their callers see only null or nothing.
 */
#include "Editor/Windows/ObjectFile.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfFileAccess.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Editor/Windows/ClassBrowserDialog.h"
#include "Editor/Windows/PropertyEditor.h"
#include "Platform/Framework/CommonDialogs.h"
#include "Platform/Framework/MessageBox.h"

#include <exception>

namespace
{
constexpr const char* kFilter = "Inf Files (*.inf)|*.inf|All Files (*.*)|*.*||";
constexpr const char* kMismatchFormat = "Required Class Mismatch!!\n Required:%s \n Target:%s";
constexpr const char* kNoObject = "The file holds no object.";
constexpr const char* kLoadFailedFormat = "Cannot load an object from %s:\n%s";
constexpr const char* kSaveFailedFormat = "Cannot save the object to %s:\n%s";

class cDialogChoosers : public cObjectChoosers
{
public:
    cClass* ChooseClass(cClass* root) override
    {
        CClassBrowserDialog browser;
        browser.SetRootClass(root);
        return browser.RunModal() == IDOK ? browser.GetChosenClass() : nullptr;
    }

    bool ChooseLoadPath(CString& path) override { return Choose(TRUE, path); }
    bool ChooseSavePath(CString& path) override { return Choose(FALSE, path); }

private:
    static bool Choose(BOOL open, CString& path)
    {
        // One dialog serves both directions, TRUE to open and FALSE to save; the overwrite prompt
        // matters only when saving. On cancel the caller's path is left as it was.
        CFileDialog dialog(open, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
        if (dialog.DoModal() != IDOK)
            return false;
        path = dialog.GetPathName();
        return true;
    }
};

// Returns the pointer by reference so that SetObjectChoosers can assign through it; null stands
// for the built-in dialogs.
cObjectChoosers*& InstalledChoosers()
{
    static cObjectChoosers* choosers = nullptr;
    return choosers;
}

// Syntax errors of the document being read are the reader's to report, not
// the error log's (which ends the program over a broken data file).
class cCollectedErrors
{
public:
    // The text is static and outlives each guard, so it is emptied here; otherwise the errors of
    // an earlier document would fail the next one. A guard created inside another would wipe the
    // outer one's text.
    cCollectedErrors() : m_Previous(cInfAnalyzer::SetErrorSink(&Collect)) { Text().Empty(); }
    // Puts the former sink back on every way out, including an exception thrown while parsing.
    ~cCollectedErrors() { cInfAnalyzer::SetErrorSink(m_Previous); }

    static CString& Text()
    {
        static CString text;
        return text;
    }

private:
    static void Collect(const CString& error) { Text() += error; }

    cInfAnalyzer::tErrorSink m_Previous;
};

std::unique_ptr<cObject> ReadFirstObject(const cInfAnalyzer& document)
{
    // Tested before any section is turned into an object, so a document with a syntax error
    // creates nothing.
    if (!cCollectedErrors::Text().IsEmpty())
        throw cException(cCollectedErrors::Text(), kSimpleExceptionKind);
    cObjectSerializer serializer;
    const cIASection* root = document.GetRoot();
    for (int i = 0; root && i < root->GetSectionCount(); ++i)
    {
        cSerializeContext context{&serializer, root->GetSectionAt(i), false};
        // A section that yields null is passed over and the next one is tried. The caller owns the
        // object returned. A null root skips the loop and ends in the same exception as a document
        // without objects.
        if (cObject* object = serializer.ReadSection(&context, nullptr))
            return std::unique_ptr<cObject>(object);
    }
    throw cException(kNoObject, kSimpleExceptionKind);
}

void ShowFailure(const char* format, const CString& path, const CString& reason)
{
    CString text;
    text.Format(format, path.GetString(), reason.GetString());
    MessageBox(text, EditorBoxCaption(), MB_OK | MB_ICONERROR);
}
} // namespace

cObjectChoosers* SetObjectChoosers(cObjectChoosers* choosers)
{
    cObjectChoosers* previous = InstalledChoosers();
    InstalledChoosers() = choosers;
    return previous;
}

cObjectChoosers& GetObjectChoosers()
{
    static cDialogChoosers dialogs;
    return InstalledChoosers() ? *InstalledChoosers() : dialogs;
}

std::unique_ptr<cObject> ReadObjectFile(const CString& path)
{
    // The path is the user's, anywhere on the disk: read as named, parsed from memory.
    const cInfFileImage file = InfReadTopLevelFile(path, true);
    // Installed only after the file has been read, so an exception from opening it leaves the
    // error sink alone. The guard must stay a named local: it has to live through ReadImage.
    const cCollectedErrors errors;
    cInfAnalyzer document;
    document.ReadImage(file.name, file.bytes, file.key);
    return ReadFirstObject(document);
}

std::unique_ptr<cObject> ReadObjectImage(const CString& name, const CString& image)
{
    const cCollectedErrors errors;
    cInfAnalyzer document;
    document.ReadImage(name, image);
    return ReadFirstObject(document);
}

void WriteObjectDocument(cObject* object, cInfAnalyzer& document)
{
    cObjectSerializer serializer;
    // The last member is true for writing and false in ReadFirstObject.
    cSerializeContext context{&serializer, document.GetRoot(), true};
    WriteObjectSection(&context, object, "");
}

void WriteObjectFile(cObject* object, const CString& path)
{
    cInfAnalyzer document;
    WriteObjectDocument(object, document);
    document.SaveAs(path, false);
}

cClass* GetRequiredClass(const cProperty* property)
{
    // Goes from the most specific answer to the least: the attribute, if it names a class, then
    // the pointee class, then cObject itself. The result is therefore not null, which
    // PassesClassCheck relies on.
    if (const auto* required = dynamic_cast<const cClassAttribute*>(property->GetAttribute(kAttrRequiredClass));
        required && required->GetRequiredClass())
        return required->GetRequiredClass();
    if (cClass* pointee = property->GetPointeeClass())
        return pointee;
    return cObject::GetStaticClass();
}

bool PassesClassCheck(const cProperty* property, const cObject* object)
{
    const cClass* required = GetRequiredClass(property);
    // The required base comes first and the object's class second; swapped, the test would accept
    // base objects for derived properties. The object must not be null.
    if (cClass::IsDerivedFrom(required, object->GetClass()))
        return true;
    CString text;
    text.Format(kMismatchFormat, required->GetName().GetString(), object->GetClass()->GetName().GetString());
    MessageBox(text, EditorBoxCaption(), MB_OK | MB_ICONWARNING);
    return false;
}

std::unique_ptr<cObject> LoadObjectFromUserFile()
{
    CString path;
    if (!GetObjectChoosers().ChooseLoadPath(path))
        return nullptr;
    try
    {
        return ReadObjectFile(path);
    }
    catch (const cException& e)
    {
        ShowFailure(kLoadFailedFormat, path, e.GetMessage());
    }
    catch (const std::exception& e)
    {
        // The path layer refuses an include that leaves the data tree.
        ShowFailure(kLoadFailedFormat, path, e.what());
    }
    return nullptr;
}

void SaveObjectToUserFile(cObject* object)
{
    CString path;
    // A null object returns before the file dialog is shown.
    if (!object || !GetObjectChoosers().ChooseSavePath(path))
        return;
    try
    {
        WriteObjectFile(object, path);
    }
    catch (const cException& e)
    {
        ShowFailure(kSaveFailedFormat, path, e.GetMessage());
    }
}
