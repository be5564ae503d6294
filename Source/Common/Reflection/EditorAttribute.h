// Editor attributes (property attribute 3): the dialog the property grid
// opens when the "..." button of a cell is pressed: a colour chooser, folder
// and file choosers that store paths relative to the program's current
// folder, a two-list chooser of several strings, a multi-line text box.
//
// The dialogs themselves are the editor's: it installs them behind
// cEditorChoosers. Without choosers (the game alone, tests) Edit changes
// nothing. The value changes only when the user confirms.
#pragma once

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Property.h"
#include "Common/System/Array.h"

class cEditorAttribute : public cAttribute
{
    DECLARE_CLASS(cEditorAttribute, cAttribute);

public:
    cEditorAttribute() = default;

    // Runs the editor for that property of that object and writes the
    // confirmed result back through the property; the base does nothing.
    virtual void Edit(const cProperty* property, cObject* object);
};

// Argb properties: the system colour dialog; the opacity is kept.
class cColorPickerAttribute : public cEditorAttribute
{
public:
    void Edit(const cProperty* property, cObject* object) override;
};

// String properties holding a folder.
class cDirSelectorAttribute : public cEditorAttribute
{
public:
    void Edit(const cProperty* property, cObject* object) override;
};

// String properties holding a file name.
class cFileSelectorAttribute : public cEditorAttribute
{
public:
    void Edit(const cProperty* property, cObject* object) override;
    // "All Files (*.*)|*.*||"
    virtual CString GetFilter() const;
    // "*"
    virtual CString GetDefaultExtension() const;
};

// The source of a multi-string choice list, refilled for each edit.
class cMultiStringDescription
{
public:
    cMultiStringDescription() = default;
    cMultiStringDescription(const cMultiStringDescription&) = delete;
    cMultiStringDescription& operator=(const cMultiStringDescription&) = delete;
    virtual ~cMultiStringDescription();

    // Clears the entries and fills them for the object being edited; the base does nothing.
    virtual void Refresh(const cObject* object);

    const tArray<CString*>& GetEntries() const { return m_Entries; }

protected:
    void ClearEntries();
    void AddEntry(const CString& entry) { m_Entries.Add(new CString(entry)); }

private:
    tArray<CString*> m_Entries; // owned
};

// String properties holding several strings joined by "|", chosen from a
// description's entries.
class cMultiStringAttribute : public cEditorAttribute
{
public:
    // Not shared: the attribute owns the description and deletes it.
    cMultiStringAttribute(cMultiStringDescription* description, bool shared)
        : m_Description(description), m_Shared(shared)
    {
    }
    ~cMultiStringAttribute() override;

    void Edit(const cProperty* property, cObject* object) override;

private:
    cMultiStringDescription* m_Description;
    bool m_Shared;
};

// String properties edited in a multi-line text box. The text keeps each
// line break as a CR, the form an .inf file gives back (it cannot hold a
// line feed), and the box shows it as CR LF.
class cMultilineTextEditorAttribute : public cEditorAttribute
{
public:
    void Edit(const cProperty* property, cObject* object) override;
};

// The editor's dialogs. Each answers true when the user confirmed, with the
// result in its last argument. A chosen text that could not be saved and
// read back as it is (see GetStoredStringRefusal) is refused in a box and
// the property keeps its value.
class cEditorChoosers
{
public:
    virtual ~cEditorChoosers() = default;

    // The colour dialog, starting at `initial` (opacity ignored); `chosen`
    // gets red, green and blue.
    virtual bool ChooseColor(Argb initial, Argb& chosen) = 0;
    // The folder browser titled `title`; an absolute path.
    virtual bool ChooseFolder(const CString& title, CString& path) = 0;
    // The "open file" dialog; an absolute path.
    virtual bool ChooseFile(const CString& defaultExtension, const CString& filter, CString& path) = 0;
    // The two-list dialog over `choices` (joined by "|") starting at `current`.
    virtual bool EditMultiString(const CString& choices, const CString& current, CString& result) = 0;
    virtual bool EditMultilineText(const CString& text, CString& result) = 0;
    // The program's current folder, absolute.
    virtual CString GetCurrentFolder() = 0;
};

// Installs the editor's dialogs (not owned; null removes them) and returns the previous ones.
cEditorChoosers* SetEditorChoosers(cEditorChoosers* choosers);

// The path stored for `path` chosen under `currentFolder`: relative, lower
// case, with "\" separators, when it lies strictly inside the folder; the
// empty text when it does not (the caller then asks whether to store the
// whole path).
CString MakeRelativeToFolder(const CString& path, const CString& currentFolder);
