// The device-event holder of the graphics layer: bindings keyed by an event
// id, fired by cGfxApi after every device reset with key 0 and parameter -1
// so that screens can rebuild what a reset lost.
//
// A binding added or removed while the holder fires takes effect after the
// firing.
#pragma once

#include <functional>
#include <vector>

class cGfxDeviceEvents
{
public:
    using tCallback = std::function<void(int parameter)>;

    // Binds `callback` to `key` for `target`; RemoveEvent(key, target) undoes it.
    void AddEvent(int key, const void* target, tCallback callback);
    void RemoveEvent(int key, const void* target);
    // Calls every live binding of `key` in the order they were added.
    void Fire(int key, int parameter);

private:
    struct cBinding
    {
        int key;
        const void* target;
        tCallback callback;
        bool removed;
    };

    void Purge();

    std::vector<cBinding> m_Bindings;
    int m_Firing = 0;
};
