// tCloneableClass<T>: the layer through which the shared definition classes
// and the materials reach their root. It adds neither state nor a kind tag
// of its own: a class built on tCloneableClass<cRoot> answers to the root's
// tag through it, and copies of such objects are made by their own copy
// operations.
#pragma once

template <class T>
class tCloneableClass : public T
{
public:
    using T::T;
};
