// cObjectNameDialog: asks for the name of a new object (mode 0) or the new
// name of an existing one (mode 1). Its texts are set at its first paint;
// OK is refused with "A <kind> with name '<name>' already exists." for an
// unchanged or empty name and for one the collection already holds.
#pragma once

#include "Editor/Windows/ToolWindow.h"

class cNamedObjectCollection;

class cObjectNameDialog : public cToolWindow
{
public:
    static constexpr UINT kTemplateId = 151;
    static constexpr int kNameId = 1007;
    static constexpr int kPromptId = 1055;
    enum eMode : int
    {
        eNew = 0,
        eRename = 1,
    };

    explicit cObjectNameDialog(CWnd* parent = nullptr);

    virtual void SetMode(int mode) { m_Mode = mode; }
    virtual int GetMode() const { return m_Mode; }
    virtual void SetOldName(const CString& name) { m_OldName = name; }
    virtual const CString& GetOldName() const { return m_OldName; }
    virtual void SetKindName(const CString& name) { m_KindName = name; }
    virtual const CString& GetKindName() const { return m_KindName; }
    virtual void SetCollection(cNamedObjectCollection* collection) { m_Collection = collection; }
    virtual cNamedObjectCollection* GetCollection() const { return m_Collection; }
    const CString& GetName() const { return m_EnteredName; }
    // The name field starts with this instead of the old name (a clone's proposal).
    void SetProposedName(const CString& name) { m_ProposedName = name; }

    CString GetProfileSection() const override { return "ObjectNameDialog"; }
    // Whether the entered name may be taken.
    bool IsAcceptable(const CString& name) const;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnPaint() override;
    void OnOK() override;
    void OnCancel() override;

private:
    bool m_Shown = false;
    int m_Mode = eNew;
    CString m_OldName;
    CString m_KindName;
    cNamedObjectCollection* m_Collection = nullptr;
    CString m_Prompt;
    CString m_EnteredName;
    CString m_ProposedName;
    bool m_HasProposal = false;
};
