// cInGameMessages: the panel of the GUI screen "MessagesScreen" that shows
// the radio message a conversation line plays: the speaker's talking head
// and the text.
//
// It has two layouts, one for while the in-game screen shows its bottom
// panel (the controls ending in "2") and one for while it does not; before
// each drawing of its screen it picks the layout, keeps the head talking
// (its first animation marker gives the loop's length) and turned towards
// the screen's camera. Outside play it hides itself.
#pragma once

#include "Common/Reflection/Root.h"
#include "Platform/Framework/String.h"

class cImage3d;
class cModel;
class cPrismControl;
class cPrismModel;
class cPrismScreen;

class cInGameMessages : public cRoot
{
public:
    static constexpr const char* kScreenName = "MessagesScreen";
    static constexpr const char* kHeadFolder = "messages/heads/";
    static constexpr const char* kBackImage = "gfx/interface/ingame/messageback.tga";

    // Finds the screen and its controls, hides the panel and draws its
    // layout before each drawing of the screen. A screen or control the GUI
    // lacks (or a head or text control of another kind) raises its error,
    // which ends the game's start; in the editor form the designer is told
    // once and the panel goes without it.
    cInGameMessages();
    // Ends the head model and lets go of the preloaded back image.
    ~cInGameMessages() override;
    cInGameMessages(const cInGameMessages&) = delete;
    cInGameMessages& operator=(const cInGameMessages&) = delete;

    // The text, and the head of the model file (none for an empty or missing
    // file). A head the model loader refuses raises the loader's error after
    // the text is shown (told once in the editor form: the text stays alone).
    void Show(const CString& headModelFile, const CString& text);
    void Hide();
    // Event 23 of the screen: hidden outside play, else laid out.
    void OnDraw();
    void Layout();
    // Loads every head once (later loads come from the model cache) and
    // the panel's back image. A head or back image the loader refuses raises
    // its error, which ends the game's start (told once in the editor form);
    // a missing back image leaves the panel without its back, after a warning.
    void PreloadMessageHeads();

    cPrismScreen* GetScreen() const { return m_Screen; }
    cModel* GetHeadModel() const { return m_HeadModel; }
    const CString& GetHeadModelFile() const { return m_HeadModelFile; }

private:
    // The controls of the screen that the panel works; the ones ending in
    // "Bottom" are the layout for the bottom panel.
    enum eControl
    {
        ePanel,
        eHead,
        eText,
        eTextBottom,
        eBack,
        eBackBottom,
        eControlCount
    };

    void FindControls();
    void ShowControl(eControl which, bool shown) const;
    cPrismModel* GetHeadControl() const;
    void SetText(const CString& text) const;
    void SetHeadModel(cModel* model);
    void PlaceHead(bool bottom);

    cPrismScreen* m_Screen = nullptr;
    // Null for one the GUI lacks (only in the editor form, after it was told).
    cPrismControl* m_Controls[eControlCount] = {};
    cModel* m_HeadModel = nullptr; // owned, ended through its Destruct
    CString m_HeadModelFile;
    cImage3d* m_BackImage = nullptr; // one reference
};
