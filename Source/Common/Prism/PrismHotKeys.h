// cPrismHotKeys: the named key combinations of one GUI screen.
//
// Every "shortcut" item of a screen's section defines one hot key: its
// name, then its virtual key codes (1, 2 and 4 for the left, right and
// middle mouse buttons). A hot key is down while exactly its keys, and no
// other key or button, are in the pressed-key list. Game screens bind
// callbacks to a hot key's events by name: 20 on its first frame down, 18
// on every frame down, 19 on the first check after it came up.
//
// The GUI root checks the hot keys of its active screens topmost first,
// once per frame and only while no control holds the keyboard focus; a
// key combination is handled by one hot key a frame, which the root's
// cPrismProcessedHotKeys remembers until the frame's checks are over.
//
//     screen->BindHotKey("Escape", MakeEvent(kGuiHotKeyReleased, this, &cMainMenu::OnBack));
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cEvent;
class cEventHolder;
class cIASection;
class cPrismProcessedHotKeys;

class cPrismHotKeys
{
public:
    // The item that defines one hot key, compared exactly.
    static constexpr const char* kShortcutItem = "shortcut";

    class cHotKey
    {
    public:
        cHotKey(const CString& name, const tArray<uint8_t>& keys);
        virtual ~cHotKey();
        cHotKey(const cHotKey&) = delete;
        cHotKey& operator=(const cHotKey&) = delete;

        virtual void SetEnabled(bool enabled) { m_Enabled = enabled; }
        virtual bool& GetEnabledRef() { return m_Enabled; }
        virtual void SetName(const CString& name) { m_Name = name; }
        virtual CString& GetNameRef() { return m_Name; }

        // Compares the combination with the pressed-key list and fires.
        void Update();

        bool IsActive() const { return m_Active; }
        const tArray<uint8_t>& GetKeys() const { return m_Keys; }
        const CString& GetName() const { return m_Name; }
        cEventHolder& GetEvents() const { return *m_Events; }

    private:
        bool m_Active = false;
        tArray<uint8_t> m_Keys;
        bool m_Enabled = true;
        CString m_Name;
        cEventHolder* m_Events; // owned
    };

    // One hot key per "shortcut" item of the section, in order.
    explicit cPrismHotKeys(const cIASection* section);
    virtual ~cPrismHotKeys();
    cPrismHotKeys(const cPrismHotKeys&) = delete;
    cPrismHotKeys& operator=(const cPrismHotKeys&) = delete;

    virtual void SetDisabled(bool disabled) { m_Disabled = disabled; }
    virtual bool& GetDisabledRef() { return m_Disabled; }

    // Checks every enabled hot key not yet handled this frame.
    void Update(cPrismProcessedHotKeys& processed);
    // Makes the binding the only one of its key on the first hot key of
    // that name (exact compare); without such a hot key it is deleted.
    void AddCallback(const CString& name, cEvent* binding);
    void EnableHotKey(const CString& name);
    void DisableHotKey(const CString& name);

    // The first hot key of that name (exact compare), or null.
    cHotKey* Find(const CString& name) const;
    int GetCount() const { return m_HotKeys.count; }
    cHotKey* GetAt(int index) const { return m_HotKeys[index]; }

private:
    tArray<cHotKey*> m_HotKeys; // owned
    bool m_Disabled = false;
};

// The hot keys handled in the current frame (not owned).
class cPrismProcessedHotKeys
{
public:
    cPrismProcessedHotKeys() = default;
    virtual ~cPrismProcessedHotKeys() = default;
    cPrismProcessedHotKeys(const cPrismProcessedHotKeys&) = delete;
    cPrismProcessedHotKeys& operator=(const cPrismProcessedHotKeys&) = delete;

    // Checks the hot key unless one with the same key set was handled this
    // frame (then it keeps its state), and remembers it.
    void Process(cPrismHotKeys::cHotKey& hotKey);
    void Clear() { m_HotKeys.Clear(); }
    int GetCount() const { return m_HotKeys.count; }

private:
    tArray<cPrismHotKeys::cHotKey*> m_HotKeys;
};

// Same number of keys, and every key of a among those of b.
bool SameKeySet(const cPrismHotKeys::cHotKey& a, const cPrismHotKeys::cHotKey& b);
