// cEditorDialogs: the editor's dialogs behind the editor attributes of
// reflected properties (cEditorChoosers): the colour and folder choosers,
// the "open file" dialog, the multi-string and multi-line text editors.
#pragma once

#include "Common/Reflection/EditorAttribute.h"

class cEditorDialogs : public cEditorChoosers
{
public:
    bool ChooseColor(Argb initial, Argb& chosen) override;
    bool ChooseFolder(const CString& title, CString& path) override;
    bool ChooseFile(const CString& defaultExtension, const CString& filter, CString& path) override;
    bool EditMultiString(const CString& choices, const CString& current, CString& result) override;
    bool EditMultilineText(const CString& text, CString& result) override;
    // The data tree's folder the file layer reads relative names against, absolute.
    CString GetCurrentFolder() override;
};
