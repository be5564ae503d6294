// cDiary: the screen "Diary", the briefing before a mission: the pages of
// the mission's diary entry over its picture, turned with "NextPage" and
// "PrevPage" (wrapping at both ends). "Next" (or Return) starts the level
// and fades the menu music out; "Back" (or Escape) returns to the screen
// that opened the diary. A level without an entry starts at once.
//
// The entries come from "Inf\Gamelogic\diaryitems.inf", one per root
// section named after the level's file title: "Text" holds the pages,
// "ImageFileName" the picture. An entry without pages is left out (logged).
// A file that is missing or cannot be read, and a picture that does not
// load, raise their errors; in the editor form the designer is told once
// and the levels start without briefings, or the pages show without the
// picture.
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <cstdint>
#include <functional>
#include <vector>

class cIASection;
class cImage3d;

class cDiary : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kDiary;
    static constexpr const char* kDiaryFile = "Inf\\Gamelogic\\diaryitems.inf";

    struct cEntry
    {
        CString name;
        std::vector<CString> pages;
        CString imageFileName;
    };

    cDiary();
    ~cDiary() override;

    // False when the level has no entry and could not be loaded (the message box says so).
    bool Open(const CString& levelPath, const CString& backScreen);
    void Turn(int direction);
    void DrawPicture();
    void Start();
    void Back();

    // The clock the music wait steps the visual timers by (tests set their own).
    void SetVisualClock(std::function<uint32_t()> clock) { m_VisualClock = std::move(clock); }

    int GetEntryCount() const { return static_cast<int>(m_Entries.size()); }
    const cEntry* GetCurrentEntry() const;
    int GetCurrentPage() const { return m_CurrentPage; }
    cImage3d* GetPageImage() const { return m_PageImage; }
    // The entry's index for a level path (file title, case ignored), -1 for none.
    int FindEntry(const CString& levelPath) const;

private:
    void OnActivate() {}
    void OnDeactivate();
    void ReadEntries();
    // One entry per section. A section without pages is the file's error;
    // in the editor form it is told once and left out.
    void AddEntries(const cIASection& root);
    void ShowPage();
    void ReleaseImage();
    // Loads the level and plays it, then waits for the menu music to end,
    // however long its fade takes; false when the level could not be loaded
    // (`ifNotLoaded` ran first).
    bool PlayLevel(const std::function<void()>& ifNotLoaded = {});
    void StepVisualTimers();

    std::vector<cEntry> m_Entries;
    cImage3d* m_PageImage = nullptr; // one reference
    CString m_LevelPath;
    CString m_BackScreen;
    int m_CurrentEntry = -1;
    int m_CurrentPage = 0;
    std::function<uint32_t()> m_VisualClock;
};
