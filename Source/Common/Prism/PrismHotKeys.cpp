/*
 * Turns a screen's shortcut items into named key combinations and fires their events as the
 * pressed-key list changes. cPrismHotKeys::Update offers its enabled hot keys to the processed
 * list, which lets through only the first with a given key set; that hot key's own Update then
 * compares and fires. Handlers are attached by name through AddCallback.
 */
#include "Common/Prism/PrismHotKeys.h"

#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Reflection/Event.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"

cPrismHotKeys::cHotKey::cHotKey(const CString& name, const tArray<uint8_t>& keys)
    : m_Keys(keys), m_Name(name), m_Events(new cEventHolder)
{
}

cPrismHotKeys::cHotKey::~cHotKey() { delete m_Events; }

// The listed keys must all be down and the counts must match, so a hot key on S alone is not down
// while Ctrl is held too. m_Active carries the last result: the first matching check fires pressed
// and then held, and the first failing one fires released.
void cPrismHotKeys::cHotKey::Update()
{
    const auto fire = [this](int key) { m_Events->Fire(key, kGuiEventParameter); };
    for (uint8_t key : m_Keys)
    {
        if (!IsKeyPressed(key))
        {
            if (m_Active)
                fire(kGuiKeyReleased);
            m_Active = false;
            return;
        }
    }
    // Released keys still count in their last frame: a combination fires
    // its held event once more then, and its release on the next check.
    if (m_Keys.count == GetPressedKeyCount())
    {
        if (!m_Active)
            fire(kGuiKeyPressed);
        fire(kGuiKeyHeld);
        m_Active = true;
    }
    else
    {
        if (m_Active)
            fire(kGuiKeyReleased);
        m_Active = false;
    }
}

cPrismHotKeys::cPrismHotKeys(const cIASection* section)
{
    if (!section)
        return;
    for (int i = 0; i < section->GetItemCount(); ++i)
    {
        const cIAItem* item = section->GetItemAt(i);
        if (item->Name() != kShortcutItem)
            continue;
        tArray<uint8_t> keys;
        for (int v = 1; v < item->GetValueCount(); ++v)
            keys.Add(static_cast<uint8_t>(KeyedDetail::Truncate(item->GetNumber(v))));
        m_HotKeys.Add(new cHotKey(item->GetString(0), keys));
    }
}

cPrismHotKeys::~cPrismHotKeys() { m_HotKeys.DeleteAll(); }

void cPrismHotKeys::Update(cPrismProcessedHotKeys& processed)
{
    // Skipped hot keys keep m_Active, so one that was down fires its release on the first check
    // after the pause that no longer matches.
    if (m_Disabled)
        return;
    for (cHotKey* hotKey : m_HotKeys)
    {
        if (hotKey->GetEnabledRef())
            processed.Process(*hotKey);
    }
}

cPrismHotKeys::cHotKey* cPrismHotKeys::Find(const CString& name) const
{
    for (cHotKey* hotKey : m_HotKeys)
    {
        if (hotKey->GetName() == name)
            return hotKey;
    }
    return nullptr;
}

void cPrismHotKeys::AddCallback(const CString& name, cEvent* binding)
{
    if (cHotKey* hotKey = Find(name))
        hotKey->GetEvents().SetEvent(binding, kGuiEventParameter);
    else
        delete binding;
}

void cPrismHotKeys::EnableHotKey(const CString& name)
{
    if (cHotKey* hotKey = Find(name))
        hotKey->SetEnabled(true);
}

void cPrismHotKeys::DisableHotKey(const CString& name)
{
    if (cHotKey* hotKey = Find(name))
        hotKey->SetEnabled(false);
}

void cPrismProcessedHotKeys::Process(cPrismHotKeys::cHotKey& hotKey)
{
    for (const cPrismHotKeys::cHotKey* handled : m_HotKeys)
    {
        if (SameKeySet(*handled, hotKey))
            return;
    }
    hotKey.Update();
    // Remembered whether or not it fired. Later calls read the pointer, so the list must be
    // cleared before a remembered hot key is deleted.
    m_HotKeys.Add(&hotKey);
}

bool SameKeySet(const cPrismHotKeys::cHotKey& a, const cPrismHotKeys::cHotKey& b)
{
    const tArray<uint8_t>& keysA = a.GetKeys();
    const tArray<uint8_t>& keysB = b.GetKeys();
    if (keysA.count != keysB.count)
        return false;
    // With equal counts one direction is enough, as long as no key is listed twice: {17, 83} and
    // {83, 17} are the same set.
    for (uint8_t key : keysA)
    {
        bool found = false;
        for (uint8_t other : keysB)
            found = found || other == key;
        if (!found)
            return false;
    }
    return true;
}
