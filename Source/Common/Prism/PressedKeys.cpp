/*
 * Keeps one process-wide list with at most one entry per key, plus the last typed character.
 * Presses and releases both go through Mark, which updates the key's entry or appends one.
 * UpdatePressedKeys must run once per frame after the readers, because it drops the released
 * entries.
 */
#include "Common/Prism/PressedKeys.h"

#include "Common/System/Array.h"
#include "Platform/Framework/Input.h"

namespace
{
struct cPressedKeyList
{
    tArray<cPressedKey> entries;
    char typedCharacter = 0;
};

cPressedKeyList& List()
{
    static cPressedKeyList list;
    return list;
}

cPressedKey* Find(uint8_t key)
{
    for (cPressedKey& entry : List().entries)
    {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

// A press replaces the entry's flags (a key pressed again after its release
// is held again); a release adds its flag, so a tap within one frame is
// seen pressed and released.
void Mark(int key, uint8_t flag, bool keepFlags)
{
    // Keeps the low 8 bits of the code.
    const auto code = static_cast<uint8_t>(key);
    if (cPressedKey* entry = Find(code))
        entry->flags = keepFlags ? uint8_t(entry->flags | flag) : flag;
    else
        List().entries.Add({code, flag});
}
} // namespace

// The range test comes before the cast; otherwise 0x101 would be taken for key 1, the left button.
bool IsKeyPressed(int key) { return key >= 0 && key <= 0xFF && Find(static_cast<uint8_t>(key)) != nullptr; }

void PressKey(int key) { Mark(key, kKeyPressedFlag, false); }

void PressKeyOnce(int key) { Mark(key, kKeyReleasedFlag, true); }

void UpdatePressedKeys()
{
    cPressedKeyList& list = List();
    list.typedCharacter = 0;
    int kept = 0;
    for (const cPressedKey& entry : list.entries)
    {
        if (entry.flags & kKeyReleasedFlag)
            continue;
        // Compacts in place and keeps the order; kept does not pass the entry being read, so
        // nothing unread is overwritten.
        list.entries[kept++] = {entry.key, 0};
    }
    list.entries.SetCount(kept);
    for (cPressedKey& entry : list.entries)
    {
        // Catches keys whose release message did not arrive: they get their last frame now and
        // leave at the next update.
        if (GetAsyncKeyState(entry.key) == 0)
            entry.flags = kKeyReleasedFlag;
    }
}

int GetPressedKeyCount() { return List().entries.count; }

const cPressedKey& GetPressedKey(int index) { return List().entries[index]; }

bool IsAnyButtonPressed()
{
    return IsKeyPressed(kLeftButtonKey) || IsKeyPressed(kRightButtonKey) || IsKeyPressed(kMiddleButtonKey);
}

void ClearPressedKeys()
{
    List().entries.Clear();
    List().typedCharacter = 0;
}

void SetTypedCharacter(char character) { List().typedCharacter = character; }

char GetTypedCharacter() { return List().typedCharacter; }
