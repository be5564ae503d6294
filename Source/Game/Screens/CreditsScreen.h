// cCreditsScreen: the screen "Credits", a scrolling credits sequence read
// from a credits file: publishers with their logo, links and jobs with the
// people who did them, over background pictures that take turns. The list
// fades in, scrolls up and, five seconds after it has left the screen (or
// at once when the player clicks or presses Escape), fades out; then the
// file's follow-up runs: a GUI screen, the diary of a level, or another
// credits file. The campaign intro and the campaign's end use it too.
//
// Credits files are outside data: missing items read as empty or 0, and the
// scroll speed is taken as written (0 holds the list still, a negative one
// moves it down; Escape or a click ends it). A file that holds no Credits
// section or no ScreenInfo in it adds no items or pictures and is shown
// under the screen information of the file read before it: its follow-up,
// scroll speed, music and spoken track. A file that cannot be read, a
// spoken track that cannot be played, a name that leaves the data tree, a
// follow-up that names no screen and a level the diary cannot start are
// faults of the data: the credits end at the main menu and the fault is
// raised, or told once in the editor form, where a sequence without its
// track rolls on. A chain stops at the main menu before it reads one of its
// files a second time, so that files naming each other cannot roll for
// ever. Escape or a click ends the file on screen: its follow-up runs as
// when the file ends by itself, so a chain goes on to its next file.
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class cDiary;
class cIASection;
class cImage3d;

class cSoundEffect;

class cCreditsScreen : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kCredits;
    static constexpr const char* kCreditsFile = "Inf\\Credits.inf";
    static constexpr const char* kIntroFile = "Inf\\Intro.inf";
    // Before any file has said otherwise.
    static constexpr float kDefaultScrollSpeed = 30.0f;
    static constexpr float kFadePerSecond = 0.5f;
    static constexpr float kScrolledOutWait = 5.0f;
    static constexpr float kBarHeight = 75.0f;

    // One line of the list: a gap, a picture or a text.
    class cList
    {
    public:
        virtual ~cList() = default;
        virtual void GetSize(float& width, float& height) const = 0;
        virtual void Draw(float x, float y, float fade, float elapsed, bool dropShadow) const = 0;
    };
    class cSpace;
    class cPicture;
    class cAuthor;
    class cJob;

    cCreditsScreen();
    ~cCreditsScreen() override;

    // Plays the file, or runs its follow-up at once when it is not to be shown.
    void Start(const CString& file);
    // True when the sequence is to be shown.
    bool Load(const CString& file);
    // Moves the sequence on to `now` (seconds of the visual clock): fade,
    // phase and background picture; false once it has finished.
    bool Advance(float now);
    // Each frame before the screen's controls: Advance, then the drawing.
    void Render();
    // Draws the sequence as it stands `elapsed` seconds after its start:
    // the background picture, the visible part of the list and the black
    // bars at the top and bottom, all at the current fade.
    void DrawFrame(float elapsed) const;
    // The player's Escape or click: the sequence on screen fades out.
    void RequestEnd();
    void Finish();

    int GetItemCount() const { return static_cast<int>(m_Items.size()); }
    const cList& GetItem(int index) const { return *m_Items[static_cast<size_t>(index)]; }
    float GetTotalHeight() const { return m_TotalHeight; }
    float GetFade() const { return m_Fade; }
    bool IsFadingOut() const { return m_Phase == ePhase::eFadingOut; }
    int GetPictureIndex() const { return m_PictureIndex; }
    float GetScrollSpeed() const { return m_ScrollSpeed; }
    // The spoken track while it plays; null without one.
    const cSoundEffect* GetSpeech() const { return m_Speech; }

private:
    enum class ePhase
    {
        eRunning,
        eFadingOut,
    };
    struct cBackground
    {
        cImage3d* image = nullptr;
        float duration = 0.0f;
    };

    void OnActivate();
    void OnDeactivate() {}
    static float VisualSeconds();
    // `outside`: a name read from a credits file, which must stay inside the data tree.
    bool LoadNamed(const CString& file, bool outside);
    bool ReadAndStart(const CString& file, bool outside);
    // The step's answer; a fault it raises ends the credits at the main
    // menu, where the player can go on, before it leaves.
    bool ToTheMainMenuOnFault(const std::function<bool()>& step);
    void EndAtTheMainMenu();
    // The follow-up's diary of its level, or the main menu.
    void OpenDiary(cDiary& diary);
    // A file not to be shown, reported: its follow-up is the main menu. False.
    bool LeadToTheMainMenu();
    // Whether the file read is new to the chain; one it read before is
    // reported and leads to the main menu.
    bool JoinChain(const CString& file, bool outside);
    void ReadScreenInfo(const cIASection& info);
    // The background pictures and the list of the section "Credits".
    void ReadItems(const cIASection& credits);
    void ReadPictures(const cIASection* images);
    void AddPublisher(const cIASection& publisher);
    // A job's title after its gap, then its names, pictures and spaces; its
    // other items are no part of the list.
    void AddJob(const cIASection& job, float gap);
    void AddSpace(float height);
    void StartSpeech();
    void StopSpeech();
    void Clear();
    void StepPictures(float dt);
    // The first background picture, for its whole time.
    void RestartPictures();
    void RunFollowUp();

    std::vector<std::unique_ptr<cList>> m_Items;
    std::vector<cBackground> m_Pictures;
    float m_TotalHeight = 0.0f;
    float m_StartTime = 0.0f;
    float m_LastTime = 0.0f;
    ePhase m_Phase = ePhase::eRunning;
    float m_Fade = 0.0f;
    float m_PictureTime = 0.0f;
    int m_PictureIndex = 0;
    CString m_NextScreen;
    CString m_NextArg1;
    CString m_NextArg2;
    CString m_MusicSet;
    CString m_SpeechFile;
    cSoundEffect* m_Speech = nullptr; // handed over to the sound engine when it ends
    bool m_DropShadow = false;
    float m_ScrollSpeed = kDefaultScrollSpeed;
    // The files the chain of the running Start has read, by their real path.
    std::set<std::string> m_ChainFiles;
};
