/*
 * Stores callbacks under integer keys and calls those that match when a key is fired. Fire and
 * FireWithArg both go through Dispatch, which walks the bindings in order and lets each callback
 * kind pass its own stored data to its method. Removal only sets a mark; Purge does the deleting,
 * and the firing depth holds it back while callbacks run, so bindings and their positions stay
 * valid during a walk.
 */
#include "Common/Reflection/Event.h"

#include "Common/Reflection/Class.h"
#include "Common/System/Startup.h"

STARTUP_STEP(kStartupTagLists, "void callback tags", [] { cEvent::cCallBackVoid::GetTagList(); }, nullptr);
STARTUP_STEP(kStartupTagLists, "dword callback tags", [] { cEvent::cCallBackDWord::GetTagList(); }, nullptr);
STARTUP_STEP(kStartupTagLists, "root callback tags", [] { cEvent::cCallBackRoot::GetTagList(); }, nullptr);
STARTUP_STEP(kStartupTagLists, "object callback tags", [] { cEvent::cCallBackObject::GetTagList(); }, nullptr);
STARTUP_STEP(kStartupTagLists, "user input callback tags", [] { cEvent::cCallBackUserInput::GetTagList(); }, nullptr);

IMPLEMENT_CLASS(cEvent::cCallBack);
IMPLEMENT_CLASS(cEvent::cCallBackVoid);
IMPLEMENT_CLASS(cEvent::cCallBackObject);
IMPLEMENT_CLASS(cEvent::cCallBackDWord);
IMPLEMENT_CLASS(cEvent::cCallBackRoot);
IMPLEMENT_CLASS(cEvent::cCallBackUserInput);

void cEvent::cCallBack::Invoke() {}

void cEvent::cCallBack::InvokeWithArg(cObject*) { Invoke(); }

void cEvent::cCallBackVoid::Invoke()
{
    // A callback created by name has no method until one is set, and calling an empty
    // std::function would throw.
    if (m_Method)
        m_Method(GetTarget());
}

// A plain Fire reaches the method with null, so methods bound this way must accept a null
// argument.
void cEvent::cCallBackObject::Invoke() { InvokeWithArg(nullptr); }

void cEvent::cCallBackObject::InvokeWithArg(cObject* argument)
{
    if (m_Method)
        m_Method(GetTarget(), argument);
}

void cEvent::cCallBackDWord::Invoke()
{
    if (m_Method)
        m_Method(GetTarget(), m_Value);
}

void cEvent::cCallBackRoot::Invoke()
{
    if (m_Method)
        m_Method(GetTarget(), m_Value);
}

void cEvent::cCallBackUserInput::Invoke()
{
    if (m_Method)
        m_Method(GetTarget(), m_Input);
}

cEvent::cEvent(int key, cCallBack* callback) : m_Key(key), m_CallBack(callback) {}

cEvent::~cEvent() { delete m_CallBack; }

cEventHolder::~cEventHolder()
{
    for (cEvent* binding : m_Events)
        delete binding;
}

void cEventHolder::SetEvent(cEvent* binding, int filter)
{
    binding->m_Filter = filter;
    for (cEvent* other : m_Events)
    {
        // Marked before the new binding is appended, so it does not mark itself.
        if (other->m_Key == binding->m_Key)
            other->m_Removed = true;
    }
    m_Events.Add(binding);
    Purge();
}

void cEventHolder::AddEvent(cEvent* binding) { m_Events.Add(binding); }

void cEventHolder::Fire(int key, int parameter) { Dispatch(key, nullptr, false, parameter); }

void cEventHolder::FireWithArg(int key, cObject* argument, int parameter) { Dispatch(key, argument, true, parameter); }

void cEventHolder::Dispatch(int key, cObject* argument, bool withArg, int parameter)
{
    // The depth is lowered and the purge runs even when a callback throws, so
    // the holder is never left believing it is still firing.
    struct cFiring
    {
        cEventHolder& holder;
        explicit cFiring(cEventHolder& h) : holder(h) { ++holder.m_FiringDepth; }
        ~cFiring()
        {
            --holder.m_FiringDepth;
            holder.Purge();
        }
    } firing(*this);

    // Bindings present when a firing starts become callable; those its callbacks append later
    // carry the mark afresh.
    for (cEvent* binding : m_Events)
        binding->m_JustAdded = false;

    // The count is re-read at every step: bindings appended by a callback
    // extend the walk (and are skipped while they are just added).
    for (int i = 0; i < m_Events.count; ++i)
    {
        // Fetched again by index because an append may move the array's storage; the binding
        // itself stays put while purging is held off.
        cEvent* binding = m_Events[i];
        if (binding->m_Removed || binding->m_Key != key || binding->m_JustAdded)
            continue;
        // A filter of 27 answers parameter 27 and any negative one, but not 13; a negative filter
        // answers them all.
        if (parameter >= 0 && binding->m_Filter >= 0 && parameter != binding->m_Filter)
            continue;
        cEvent::cCallBack* callback = binding->m_CallBack;
        if (withArg && callback->IsA<cEvent::cCallBackObject>())
            callback->InvokeWithArg(argument);
        else
            callback->Invoke();
    }
}

void cEventHolder::RemoveEvent(int key, const void* target)
{
    for (cEvent* binding : m_Events)
    {
        // Compares plain addresses, so the target must be the same pointer the binding was made
        // with; another base subobject of the same object may have a different address.
        if (!binding->m_Removed && binding->m_Key == key && binding->m_CallBack->GetTarget() == target)
            binding->m_Removed = true;
    }
    Purge();
}

void cEventHolder::RemoveEventsOfKey(int key)
{
    for (cEvent* binding : m_Events)
    {
        if (binding->m_Key == key)
            binding->m_Removed = true;
    }
    Purge();
}

bool cEventHolder::HasEvent(int key) const
{
    for (const cEvent* binding : m_Events)
    {
        if (binding->m_Key == key && !binding->m_Removed)
            return true;
    }
    return false;
}

void cEventHolder::Purge()
{
    // A callback further up the stack may belong to a binding marked for removal, so deleting
    // waits until the depth is back at 0.
    if (m_FiringDepth > 0)
        return;
    int kept = 0;
    for (int i = 0; i < m_Events.count; ++i)
    {
        cEvent* binding = m_Events[i];
        if (binding->m_Removed)
        {
            delete binding;
            continue;
        }
        binding->m_JustAdded = false;
        // Closes the gaps in place and keeps the order: A, B (removed), C becomes A, C with kept
        // at 2. As kept never exceeds i, no unread entry is overwritten.
        m_Events[kept++] = binding;
    }
    // Cuts off the tail, which still holds stale pointers to moved or deleted bindings.
    m_Events.SetCount(kept);
}
