// CNewPrototypeDialog: the class and name of a new prototype. Its grid holds
// the class tree below cEntity (as the class browser shows it) with the
// last chosen class current; OK is refused without a class row ("No class
// selected") and for a name the prototype library already holds.
#pragma once

#include "Platform/Framework/Dialog.h"
#include "Platform/Framework/GridControl.h"

class CGridCtrl;
class cClass;
class cNamedObjectCollection;

class CNewPrototypeDialog : public CDialog, private cGridEvents
{
public:
    static constexpr UINT kTemplateId = 143;
    static constexpr int kGridId = 1002;
    static constexpr int kNameId = 1026;

    CNewPrototypeDialog(cNamedObjectCollection* library, cClass* preselected, CWnd* parent = nullptr);
    ~CNewPrototypeDialog() override;

    cClass* GetChosenClass() const { return m_ChosenClass; }
    const CString& GetName() const { return m_Name; }
    CGridCtrl* GetGrid() const { return m_Grid; }
    // Whether OK took the grid's current class and the typed name.
    bool Accept();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnPaint() override;
    void OnOK() override;

private:
    void Fill();
    void AddClassTree(int level, cClass* metaclass);
    void OnDblClick() override { OnOK(); }

    CGridCtrl* m_Grid = nullptr;
    bool m_Filled = false;
    cClass* m_ChosenClass;
    CString m_Name;
    cNamedObjectCollection* m_Library;
};
