// Event bindings: an object's integer event keys connected to member
// functions of other objects.
//
// An object that raises events owns a cEventHolder; each binding (cEvent)
// holds a key, a parameter filter and a callback that calls one member
// function of a target object. Every GUI reaction, the message log's
// observers and the named collections' notifications are bindings:
//
//     m_Events.SetEvent(MakeEvent(kClicked, this, &cMainMenu::OnStart), -1);
//     m_Events.SetEvent(MakeEvent(kHotKey, this, &cMainMenu::OnKey, 27u), -1);
//     ...
//     m_Events.Fire(kClicked, -1);
//
// Firing may re-enter: a callback may fire the same holder again, add
// bindings (not called by the firing under way) and remove bindings, its own
// included; removed bindings are only marked, and deleted once the outermost
// firing has ended. Targets are not owned: an object that is the target of
// bindings removes them (RemoveEvent) before it dies.
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/Reflection/PrismUserInput.h"
#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <type_traits>

// One binding: key, parameter filter and the callback it owns.
class cEvent
{
public:
    // The callback: a target object and, in each kind, a member function of
    // it. Reflected, so every kind can be created by name; the creator then
    // sets the target and the method.
    class cCallBack : public cObject
    {
        DECLARE_CLASS(cCallBack, cObject);

    public:
        cCallBack() = default;
        explicit cCallBack(void* target) : m_Target(target) {}

        // Calls the method; the base does nothing.
        virtual void Invoke();
        // Calls the method with an argument object; only the object kind
        // uses the argument, the others Invoke.
        virtual void InvokeWithArg(cObject* argument);

        void* GetTarget() const { return m_Target; }
        void SetTarget(void* target) { m_Target = target; }

        CString m_Name;
        cPrismUserInput m_Input; // read by the user-input kind only

    private:
        void* m_Target = nullptr; // not owned
    };

    // target->method()
    class cCallBackVoid : public cCallBack
    {
        DECLARE_CLASS(cCallBackVoid, cCallBack);
        DECLARE_TAGS(cCallBackVoid, cRoot);

    public:
        using tMethod = std::function<void(void* target)>;

        void Invoke() override;
        const tMethod& GetMethod() const { return m_Method; }
        void SetMethod(tMethod method) { m_Method = std::move(method); }

        template <class T, class C, class R>
            requires std::derived_from<T, C>
        static cCallBackVoid* Make(T* target, R (C::*method)())
        {
            auto* callback = new cCallBackVoid;
            callback->SetTarget(target);
            callback->SetMethod([method](void* object) { (static_cast<T*>(object)->*method)(); });
            return callback;
        }

    private:
        tMethod m_Method;
    };

    // target->method(null) when fired, target->method(argument) when fired with an argument.
    class cCallBackObject : public cCallBack
    {
        DECLARE_CLASS(cCallBackObject, cCallBack);
        DECLARE_TAGS(cCallBackObject, cRoot);

    public:
        using tMethod = std::function<void(void* target, cObject* argument)>;

        void Invoke() override;
        void InvokeWithArg(cObject* argument) override;
        const tMethod& GetMethod() const { return m_Method; }
        void SetMethod(tMethod method) { m_Method = std::move(method); }

        template <class T, class C, class R>
            requires std::derived_from<T, C>
        static cCallBackObject* Make(T* target, R (C::*method)(cObject*))
        {
            auto* callback = new cCallBackObject;
            callback->SetTarget(target);
            callback->SetMethod(
                [method](void* object, cObject* argument) { (static_cast<T*>(object)->*method)(argument); });
            return callback;
        }

    private:
        tMethod m_Method;
    };

    // target->method(value), value a 32-bit word fixed at binding time.
    class cCallBackDWord : public cCallBack
    {
        DECLARE_CLASS(cCallBackDWord, cCallBack);
        DECLARE_TAGS(cCallBackDWord, cRoot);

    public:
        using tMethod = std::function<void(void* target, uint32_t value)>;

        void Invoke() override;
        const tMethod& GetMethod() const { return m_Method; }
        void SetMethod(tMethod method) { m_Method = std::move(method); }
        uint32_t GetValue() const { return m_Value; }
        void SetValue(uint32_t value) { m_Value = value; }

        template <class T, class C, class R, class V>
            requires std::derived_from<T, C> && std::integral<V>
        static cCallBackDWord* Make(T* target, R (C::*method)(V), std::type_identity_t<V> value)
        {
            auto* callback = new cCallBackDWord;
            callback->SetTarget(target);
            callback->SetValue(uint32_t(value));
            callback->SetMethod([method](void* object, uint32_t word) { (static_cast<T*>(object)->*method)(V(word)); });
            return callback;
        }

    private:
        tMethod m_Method;
        uint32_t m_Value = 0;
    };

    // target->method(value), value a cRoot fixed at binding time (not owned).
    class cCallBackRoot : public cCallBack
    {
        DECLARE_CLASS(cCallBackRoot, cCallBack);
        DECLARE_TAGS(cCallBackRoot, cRoot);

    public:
        using tMethod = std::function<void(void* target, cRoot* value)>;

        void Invoke() override;
        const tMethod& GetMethod() const { return m_Method; }
        void SetMethod(tMethod method) { m_Method = std::move(method); }
        cRoot* GetValue() const { return m_Value; }
        void SetValue(cRoot* value) { m_Value = value; }

        template <class T, class C, class R>
            requires std::derived_from<T, C>
        static cCallBackRoot* Make(T* target, R (C::*method)(cRoot*), cRoot* value)
        {
            auto* callback = new cCallBackRoot;
            callback->SetTarget(target);
            callback->SetValue(value);
            callback->SetMethod([method](void* object, cRoot* root) { (static_cast<T*>(object)->*method)(root); });
            return callback;
        }

    private:
        tMethod m_Method;
        cRoot* m_Value = nullptr;
    };

    // target->method(copy of the callback's input record)
    class cCallBackUserInput : public cCallBack
    {
        DECLARE_CLASS(cCallBackUserInput, cCallBack);
        DECLARE_TAGS(cCallBackUserInput, cRoot);

    public:
        using tMethod = std::function<void(void* target, cPrismUserInput input)>;

        void Invoke() override;
        const tMethod& GetMethod() const { return m_Method; }
        void SetMethod(tMethod method) { m_Method = std::move(method); }

        template <class T, class C, class R>
            requires std::derived_from<T, C>
        static cCallBackUserInput* Make(T* target, R (C::*method)(cPrismUserInput))
        {
            auto* callback = new cCallBackUserInput;
            callback->SetTarget(target);
            callback->SetMethod(
                [method](void* object, cPrismUserInput input) { (static_cast<T*>(object)->*method)(input); });
            return callback;
        }

    private:
        tMethod m_Method;
    };

    // A new binding {live, just added, any parameter} owning the callback.
    cEvent(int key, cCallBack* callback);
    cEvent(const cEvent&) = delete;
    cEvent& operator=(const cEvent&) = delete;
    // Deletes the callback.
    virtual ~cEvent();

    int GetKey() const { return m_Key; }
    int GetFilter() const { return m_Filter; }
    void SetFilter(int filter) { m_Filter = filter; }
    bool IsRemoved() const { return m_Removed; }
    bool IsJustAdded() const { return m_JustAdded; }
    cCallBack* GetCallBack() const { return m_CallBack; }

private:
    friend class cEventHolder;

    bool m_Removed = false;  // never called again; deleted by the next purge
    bool m_JustAdded = true; // skipped by a firing until a purge or a firing clears it
    int m_Filter = -1;       // the firing parameter it answers; -1 any
    int m_Key;
    cCallBack* m_CallBack; // owned
};

// The bindings of one object, in the order they were added.
class cEventHolder
{
public:
    cEventHolder() = default;
    cEventHolder(const cEventHolder&) = delete;
    cEventHolder& operator=(const cEventHolder&) = delete;
    // Deletes every binding, live or removed.
    virtual ~cEventHolder();

    // Makes the binding the only one of its key: the others are marked
    // removed. Outside a firing they go at once and the new binding answers
    // the next firing.
    void SetEvent(cEvent* binding, int filter);
    // Appends a binding as it is (just added until the next purge or firing).
    void AddEvent(cEvent* binding);

    // Calls, in order, every live binding of the key that was not just added
    // and whose filter accepts the parameter (parameter < 0, filter < 0, or equal).
    void Fire(int key, int parameter);
    // As Fire, but object callbacks receive the argument.
    void FireWithArg(int key, cObject* argument, int parameter);

    // Marks removed the bindings of the key whose callback targets the object.
    void RemoveEvent(int key, const void* target);
    // Marks removed every binding of the key.
    void RemoveEventsOfKey(int key);
    // A binding of the key that is not marked removed exists.
    bool HasEvent(int key) const;
    // Outside a firing: deletes the removed bindings and clears the
    // just-added marks. During a firing it does nothing.
    void Purge();

    const tArray<cEvent*>& GetEvents() const { return m_Events; }

private:
    void Dispatch(int key, cObject* argument, bool withArg, int parameter);

    tArray<cEvent*> m_Events; // owned
    int m_FiringDepth = 0;
};

// A binding of the key to target->method, the callback kind following from
// the method: () void, (cObject*) object, (cPrismUserInput) user input,
// (integer) with a value: 32-bit word, (cRoot*) with a value: root.
template <class T, class C, class R>
    requires std::derived_from<T, C>
cEvent* MakeEvent(int key, T* target, R (C::*method)())
{
    return new cEvent(key, cEvent::cCallBackVoid::Make(target, method));
}

template <class T, class C, class R>
    requires std::derived_from<T, C>
cEvent* MakeEvent(int key, T* target, R (C::*method)(cObject*))
{
    return new cEvent(key, cEvent::cCallBackObject::Make(target, method));
}

template <class T, class C, class R>
    requires std::derived_from<T, C>
cEvent* MakeEvent(int key, T* target, R (C::*method)(cPrismUserInput))
{
    return new cEvent(key, cEvent::cCallBackUserInput::Make(target, method));
}

template <class T, class C, class R, class V>
    requires std::derived_from<T, C> && std::integral<V>
cEvent* MakeEvent(int key, T* target, R (C::*method)(V), std::type_identity_t<V> value)
{
    return new cEvent(key, cEvent::cCallBackDWord::Make(target, method, value));
}

template <class T, class C, class R>
    requires std::derived_from<T, C>
cEvent* MakeEvent(int key, T* target, R (C::*method)(cRoot*), cRoot* value)
{
    return new cEvent(key, cEvent::cCallBackRoot::Make(target, method, value));
}
