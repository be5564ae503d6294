// tSharedInstance<T>: the one T that several parts of the game share (the
// profile list, the campaign list and state), made on first use and deleted
// when its owner says so; the next use makes a new one. A T whose
// constructor is private names tSharedInstance<T> its friend.
#pragma once

template <class T>
class tSharedInstance
{
public:
    static T* Get()
    {
        if (!s_Instance)
            s_Instance = new T;
        return s_Instance;
    }
    // The instance if one was made, without making one.
    static T* Existing() { return s_Instance; }
    static void Delete()
    {
        delete s_Instance;
        s_Instance = nullptr;
    }

private:
    static inline T* s_Instance = nullptr;
};
