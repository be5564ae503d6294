// cPrismUserInput: the GUI's input record, as far as event bindings need it
// (Part 0.15): a record with a virtual table and five 32-bit values, the
// first the input kind, copied by value into a user-input callback.
//
// A stand-in until the Prism GUI toolkit (subsystem 15) exists; the toolkit
// takes this record over and gives the four further values their meaning.
#pragma once

class cPrismUserInput
{
public:
    cPrismUserInput() = default;
    explicit cPrismUserInput(int type) : m_Type(type) {}
    cPrismUserInput(const cPrismUserInput&) = default;
    cPrismUserInput& operator=(const cPrismUserInput&) = default;
    virtual ~cPrismUserInput() = default;

    int GetType() const { return m_Type; }

    int m_Type = 0;
    int m_Values[4] = {};
};
