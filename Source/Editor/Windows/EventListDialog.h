// cEventListDialog: "Game Events" (scope 0) or "World Events" (scope 1),
// the list of the script events of the game's or the loaded world's
// collection. Beyond the base list it filters the rows by event type or by
// the events the selected unit or squad runs (rechecked on every run of the
// game-logic timer's slot 17 while such a filter is on), exports events as
// text, previews an event's source and opens the editor of the collection's
// predefined variables.
#pragma once

#include "Editor/Windows/ObjectListDialog.h"

#include <cstdint>

class cESEvent;
class cESGlobalEvents;
class cWorldSelector;

class cEventListDialog : public cObjectListDialog
{
public:
    static constexpr UINT kMenuId = 160;
    static constexpr UINT kPreviewCommand = 181;
    static constexpr UINT kDebuggerCommand = 186;
    static constexpr UINT kVariablesCommand = 238;
    static constexpr UINT kListCommand = 199;
    static constexpr UINT kListAllCommand = 200;
    // The game-logic timer's slot the selection is polled on.
    static constexpr int kPollSlot = 17;
    enum eFilter : int
    {
        eEvents,
        eSubrutines,
        eProcedures,
        eGlobals,
        eUnitSquad,
        eUnitSquadAll,
        eAll,
        eFilterCount,
    };
    // The menu item of each filter value.
    static constexpr UINT kFilterCommands[eFilterCount] = {183, 184, 202, 204, 234, 236, 170};
    static constexpr const char* kDebuggerNotice = "Debugging events is not included in this build";
    static constexpr const char* kSavedSuffix = " successfully saved.";
    static constexpr const char* kSavedCaption = "Vantrel Editor";

    cEventListDialog();
    ~cEventListDialog() override;

    virtual void SetScope(int scope) { m_Scope = scope; }
    virtual int GetScope() const { return m_Scope; }
    // Chooses the filter: the rows follow at the next paint.
    void SetFilter(int filter);
    int GetFilter() const { return m_Filter; }
    // The world's selection the unit filters read; null: none.
    void SetSelector(cWorldSelector* selector) { m_Selector = selector; }

    bool IsHidden(cObject* object) const override;
    // The new event joins the list's scope.
    cNamedObject* NewObject(const CString& name) override;
    // The property grid's lists of script variables then offer this scope's.
    void EditSelection() override;
    void OnContextMenuOpen(CMenu& menu) override;

    // One poll of the selection: a new first selected entity reapplies a unit filter.
    void PollSelection();
    // The export text of the selected rows' events, or of every event.
    CString ExportText(bool all) const;
    // Asks for a file and writes the export text to it.
    void Export(bool all);
    void Preview();
    void ShowDebuggerNotice();
    void EditVariables();

protected:
    // The file to export to; false when the user cancels. Tests answer it.
    virtual bool AskExportPath(CString& path);
    // Shows the text modally.
    virtual void ShowPreview(const CString& text);
    // Runs the variables dialog on the collection.
    virtual void RunVariables(cESGlobalEvents& events);

    BOOL OnInitDialog() override;
    void OnDestroy() override;
    std::unique_ptr<CMenu> MakeContextMenu(UINT menuId) const override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    class cSelectedHandler
    {
    public:
        explicit cSelectedHandler(cEventListDialog& owner) : m_Owner(owner) {}
        uint32_t Poll(int slot);

    private:
        cEventListDialog& m_Owner;
    };

    // The first selected entity, or null.
    cNamedObject* FirstSelected() const;
    bool IsAttachedToSelection(const CString& eventName) const;

    int m_Scope = 0;
    int m_Filter = eAll;
    cSelectedHandler m_Poller;
    // The first selected entity when the unit filters were last applied
    // (compared only, never used: it may be gone).
    const cNamedObject* m_LastSeen = nullptr;
    cWorldSelector* m_Selector = nullptr;
};

// The text of one event in an export: separator, type word, name, source.
CString EventExportBlock(const cESEvent& event);
