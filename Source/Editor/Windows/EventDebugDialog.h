// cEventDebugDialog: "Event Debugger", the window through which the script
// debugger talks to the user. It lists one event's statements, one row per
// source line, with their breakpoints; keeps every event's breakpoints (with
// a variable, property and value each) in the debug manager; and when a
// statement stops, shows it with the stopped run's local variables and the
// global variables and waits in a nested loop (the game's frames wait too)
// for Step Into, Step Over, Continue or a break into an attached native
// debugger. With the "DebugMode" setting on, a property window shows the
// object of the variable chosen in a list.
#pragma once

#include "Common/Script/ESDebugManager.h"
#include "Editor/Windows/LayoutRules.h"
#include "Editor/Windows/ToolWindow.h"

#include <memory>

class CButton;
class CEdit;
class CPropertyDialog;
class CListCtrl;
class CStatic;
class CTreeCtrl;
class cESContext;
class cESEvent;
class cObject;

class cEventDebugDialog : public cToolWindow, public cEventDebugWindow
{
public:
    static constexpr UINT kTemplateId = 188;
    static constexpr int kCodeListId = 1066;
    static constexpr int kLocalsListId = 1073;
    static constexpr int kGlobalsListId = 1076;
    static constexpr int kTreeId = 1075;
    static constexpr int kVariableId = 1077;
    static constexpr int kPropertyId = 1078;
    static constexpr int kValueId = 1079;
    static constexpr int kStepIntoId = 1067;
    static constexpr int kStepOverId = 1072;
    static constexpr int kContinueId = 1069;
    static constexpr int kToggleId = 1068;
    static constexpr int kBreakVisualCId = 1070;
    static constexpr int kStateTextId = 1071;
    static constexpr int kMessageId = 1074;
    static constexpr int kPrintId = 1109;
    // The code list's columns: the row image, "Num", "Code".
    static constexpr int kImageColumnWidth = 35;
    static constexpr int kNumColumnWidth = 35;

    enum eState : int
    {
        eNotConnected,
        eEdited,
        eBreaking,
        eRunningEnd,
    };
    // ShowBreak answers these as they are: they are the debug manager's choices.
    enum eResumeCommand : int
    {
        eStepInto,
        eStepOver,
        eContinue,
        eNativeBreak,
        eNoCommand,
    };
    // The code rows' images.
    enum eRowImage : int
    {
        eBreakpointStopped,
        eBreakpoint,
        eStopped,
        eNoImage,
    };

    cEventDebugDialog();
    ~cEventDebugDialog() override;

    // The window, hidden, owned by `parent`.
    BOOL CreateWindow(CWnd* parent);
    CString GetProfileSection() const override { return "Event Debugger"; }

    // cEventDebugWindow.
    void ShowEventSource(cESEvent* event) override;
    // Waits for the user's resume command and answers it as the debug
    // manager's choice: Step Into steps, Step Over steps over the event,
    // Continue goes on. With "BreakVisualC" ticked the answer is a native
    // break, which traps into a native debugger only when one is attached,
    // and either way stops the run again at its next statement.
    int ShowBreak(const cESContext* context, int32_t statement, const CString& message) override;
    // The resume command of the last break.
    int GetResumeCommand() const { return m_ResumeCommand; }

    void RefreshAll();
    void ShowEventCode(cESEvent* event);
    void RefreshBreakpointTree();
    void UpdateConditionFields();
    void SelectCodeRow(int row);
    void ResizeColumns();
    // Sets or clears the breakpoint of the code list's selection mark.
    void ToggleBreakpoint();
    // Opens the selected tree item's event or breakpoint.
    void OpenTreeSelection();
    // Return in a condition field: stores it into the selected breakpoint.
    void StoreConditionField(int fieldId);
    // A resume command from a button or key; ends a running break.
    void SetResumeCommand(int command);

    int GetState() const { return m_State; }
    static const char* StateText(int state);
    int GetStoppedStatement() const { return m_StoppedStatement; }
    int GetSelectedStatement() const { return m_SelectedStatement; }
    const CString& GetBreakpointEventName() const { return m_BreakpointEventName; }
    // Names, not pointers: an event may be deleted while the window shows it.
    const CString& GetListedEventName() const { return m_ListedEventName; }
    CListCtrl* GetCodeList() const { return m_CodeList; }
    CListCtrl* GetLocalsList() const { return m_LocalsList; }
    CListCtrl* GetGlobalsList() const { return m_GlobalsList; }
    CTreeCtrl* GetTree() const { return m_Tree; }
    CButton* GetBreakVisualC() const { return m_BreakVisualC; }
    // Null unless the "DebugMode" setting was on when the window was made.
    CPropertyDialog* GetPropertyWindow() const { return m_PropertyWindow.get(); }
    // The variable of the row chosen in the globals list, in the property window.
    void ShowGlobalInProperties(int row);
    // The same for the locals list during a break.
    void ShowLocalInProperties(int row);

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    // Runs until the break ends. Without a display nobody can answer: the break goes on.
    virtual void RunBreakLoop();
    // True when a native debugger traces this process.
    virtual bool IsNativeDebuggerAttached() const;
    // The program's "DebugMode" setting (read before the game exists).
    virtual bool IsDebugMode() const;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnClose() override;

private:
    void SetUpLists();
    void RefreshGlobals();
    void RefreshLocals();
    void RefreshRowImages();
    // The listed event's breakpoint on that statement, or null.
    cESBreakpoint* FindBreakpoint(const CString& eventName, int statement) const;
    void SetState(int state);
    void HideProperties();
    // The object in the property window, which shows only while there is one.
    void ShowInProperties(cObject* object);

    CListCtrl* m_CodeList = nullptr;
    CListCtrl* m_LocalsList = nullptr;
    CListCtrl* m_GlobalsList = nullptr;
    CTreeCtrl* m_Tree = nullptr;
    CEdit* m_Fields[3] = {};
    CButton* m_BreakVisualC = nullptr;
    CStatic* m_StateText = nullptr;
    CStatic* m_Message = nullptr;
    int m_State = eNotConnected;
    bool m_RefreshingLocals = false;
    int m_StoppedStatement = -1;
    bool m_EndOfBreak = true;
    int m_ResumeCommand = eNoCommand;
    CString m_ShownEventName;
    CString m_ListedEventName;
    const cESContext* m_BreakContext = nullptr; // during a break only
    CString m_BreakpointEventName;
    int m_SelectedStatement = -1;
    cLayoutRules m_LayoutRules;
    std::unique_ptr<CPropertyDialog> m_PropertyWindow;
};
