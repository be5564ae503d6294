// The editor attribute kinds: each runs its chooser and writes back what the
// user confirmed.
#include "Common/Reflection/EditorAttribute.h"

#include "Common/Reflection/ArgbText.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/StringUtils.h"
#include "Platform/Framework/MessageBox.h"

IMPLEMENT_CLASS(cEditorAttribute);

namespace
{
// Null until SetEditorChoosers installs the dialogs, so each Edit that needs one tests this first.
cEditorChoosers* g_Choosers = nullptr;

const char* const kFolderTitle = "Select Folder";
const char* const kFileFilter = "All Files (*.*)|*.*||";
const char* const kDefaultExtension = "*";
const char* const kErrorCaption = "Error";
const char* const kFolderNotRelative = "Cannot convert the selected dir to relative path. The program may not find "
                                       "this file if running on an another machine. Do you want to continue?";
const char* const kFileNotRelative = "Cannot convert the selected file to relative path. The program may not find "
                                     "this file if running on an another machine. Do you want to continue?";

// Stored paths use the data tree's separator whatever the system's is, so a
// level saved on one machine finds its files on another.
CString ToStoredForm(const CString& path)
{
    // Lower case and one separator also let paths be compared as plain text: "C:/Data/A.TGA"
    // becomes "c:\data\a.tga".
    CString stored = ToLower(path);
    stored.Replace('/', '\\');
    return stored;
}

bool AskToKeepAbsolute(const char* question)
{
    // Only a Yes keeps the absolute path; every other answer counts as a refusal.
    return MessageBox(question, kErrorCaption, MB_YESNO) == IDYES;
}

// Sets the chosen text unless it could not be saved and read back as it
// is; then a box says why and the property keeps its value.
void SetStoredString(const cProperty* property, cObject* object, const CString& text)
{
    // A null refusal means the text can be stored, so the property is written only in the else
    // branch.
    if (const char* refusal = GetStoredStringRefusal(property, object, text))
        MessageBox(kStoredStringRefused + CString(refusal), kErrorCaption, MB_OK | MB_ICONERROR);
    else
        property->SetString(object, text);
}

// A multi-line text keeps each line break as a CR, the form files give
// back (they cannot hold a line feed); the editor shows it as CR LF.
CString StoredLineBreaks(const CString& text)
{
    CString stored(text);
    // The pairs must go first: "a\r\nb" becomes "a\rb" here, while replacing the line feeds first
    // would leave two breaks, "a\r\rb".
    stored.Replace("\r\n", "\r");
    stored.Replace('\n', '\r');
    return stored;
}

CString ShownLineBreaks(const CString& text)
{
    // Reducing every break to a CR first keeps a CR LF already in the text from growing to
    // "\r\n\n" in the next step.
    CString shown = StoredLineBreaks(text);
    shown.Replace("\r", "\r\n");
    return shown;
}
} // namespace

void cEditorAttribute::Edit(const cProperty*, cObject*) {}

void cColorPickerAttribute::Edit(const cProperty* property, cObject* object)
{
    const Argb value = property->GetArgb(object);
    Argb chosen = 0;
    if (!g_Choosers || !g_Choosers->ChooseColor(value, chosen))
        return;
    // The top byte comes from the old value and the rest from the dialog: 0x80102030 with
    // 0x00FF0000 chosen gives 0x80FF0000.
    property->SetArgb(object, (value & 0xFF000000u) | (chosen & 0x00FFFFFFu));
}

void cDirSelectorAttribute::Edit(const cProperty* property, cObject* object)
{
    CString path;
    if (!g_Choosers || !g_Choosers->ChooseFolder(kFolderTitle, path))
        return;
    // Empty for a folder outside the current one and also for the current folder itself, so both
    // lead to the question below. A No there ends the edit with the property unchanged.
    const CString relative = MakeRelativeToFolder(path, g_Choosers->GetCurrentFolder());
    if (!relative.IsEmpty())
        SetStoredString(property, object, relative);
    else if (AskToKeepAbsolute(kFolderNotRelative))
        SetStoredString(property, object, ToStoredForm(path));
}

void cFileSelectorAttribute::Edit(const cProperty* property, cObject* object)
{
    if (!g_Choosers)
        return;
    CString path;
    // Refusing to keep an absolute path opens the dialog again; the loop ends when a path is
    // handed to SetStoredString or the user cancels.
    while (g_Choosers->ChooseFile(GetDefaultExtension(), GetFilter(), path))
    {
        const CString relative = MakeRelativeToFolder(path, g_Choosers->GetCurrentFolder());
        if (!relative.IsEmpty())
            return SetStoredString(property, object, relative);
        if (AskToKeepAbsolute(kFileNotRelative))
            return SetStoredString(property, object, ToStoredForm(path));
    }
}

CString cFileSelectorAttribute::GetFilter() const { return kFileFilter; }

CString cFileSelectorAttribute::GetDefaultExtension() const { return kDefaultExtension; }

cMultiStringDescription::~cMultiStringDescription() { ClearEntries(); }

void cMultiStringDescription::Refresh(const cObject*) {}

void cMultiStringDescription::ClearEntries() { m_Entries.DeleteAll(); }

cMultiStringAttribute::~cMultiStringAttribute()
{
    // A shared description is left undeleted, so it must outlive every attribute that still uses
    // it in Edit.
    if (!m_Shared)
        delete m_Description;
}

void cMultiStringAttribute::Edit(const cProperty* property, cObject* object)
{
    if (!g_Choosers)
        return;
    const CString current = property->GetString(object);
    // The entries may depend on the object, so they are refilled before the list is read.
    m_Description->Refresh(object);
    const tArray<CString*>& entries = m_Description->GetEntries();
    CString choices;
    // The separator goes before every entry but the first: "a", "b", "c" give "a|b|c", and no
    // entries give the empty text.
    for (int i = 0; i < entries.count; ++i)
        choices += (i > 0 ? "|" : "") + *entries[i];
    CString result;
    if (g_Choosers->EditMultiString(choices, current, result))
        SetStoredString(property, object, result);
}

void cMultilineTextEditorAttribute::Edit(const cProperty* property, cObject* object)
{
    CString result;
    // The text is widened to CR LF for the box and brought back to CR before it is stored.
    if (g_Choosers && g_Choosers->EditMultilineText(ShownLineBreaks(property->GetString(object)), result))
        SetStoredString(property, object, StoredLineBreaks(result));
}

cEditorChoosers* SetEditorChoosers(cEditorChoosers* choosers)
{
    // Handing back the previous dialogs lets a caller that installs its own for a while restore
    // them.
    cEditorChoosers* previous = g_Choosers;
    g_Choosers = choosers;
    return previous;
}

CString MakeRelativeToFolder(const CString& path, const CString& currentFolder)
{
    // The closing separator makes the match end at a whole folder name: with "C:\Game" current,
    // "C:\Game2\a.txt" does not match "c:\game\".
    const CString base = ToStoredForm(currentFolder) + "\\";
    const CString stored = ToStoredForm(path);
    // The path must be longer than the base so that a match never gives the empty text, which
    // callers take as outside. "C:\Game\Data\a.txt" under "C:\Game" loses its first 8 characters
    // and gives "data\a.txt".
    if (stored.GetLength() > base.GetLength() && StartsWith(stored, base))
        return stored.Mid(base.GetLength());
    return CString();
}
