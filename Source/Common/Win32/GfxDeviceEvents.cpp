// The device-event holder: bindings by key, safe against changes while firing.
#include "Common/Win32/GfxDeviceEvents.h"

#include <algorithm>

void cGfxDeviceEvents::AddEvent(int key, const void* target, tCallback callback)
{
    m_Bindings.push_back({key, target, std::move(callback), false});
}

// Only marks the bindings, since erasing would shift the indices a running Fire walks over. Fire
// skips marked ones at once, even in the current round.
void cGfxDeviceEvents::RemoveEvent(int key, const void* target)
{
    for (cBinding& binding : m_Bindings)
        if (binding.key == key && binding.target == target)
            binding.removed = true;
    if (m_Firing == 0)
        Purge();
}

void cGfxDeviceEvents::Fire(int key, int parameter)
{
    ++m_Firing;
    // Bindings appended by a callback wait for the next firing.
    const size_t count = m_Bindings.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (m_Bindings[i].key != key || m_Bindings[i].removed)
            continue;
        // Called through a copy, because a callback that adds a binding can make the vector
        // reallocate and destroy the stored function while it runs.
        const tCallback callback = m_Bindings[i].callback;
        callback(parameter);
    }
    // Firings may nest; only the outermost one erases.
    if (--m_Firing == 0)
        Purge();
}

void cGfxDeviceEvents::Purge()
{
    m_Bindings.erase(std::remove_if(m_Bindings.begin(), m_Bindings.end(),
                                    [](const cBinding& binding) { return binding.removed; }),
                     m_Bindings.end());
}
