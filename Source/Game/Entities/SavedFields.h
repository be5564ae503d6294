// The text a save game keeps a record of fields in (a soldier's locomotion,
// a unit's sight): numbers and words separated by blanks, numbers in the
// shortest form that reads back to the very same value, an empty word
// written as "-". The reader refuses a field that is missing, is not a
// number, or lies outside the range the caller allows, and says which field
// it was: "field 3 is out of range".
//
// A save game is the player's own file: a unit's field that does not read
// is told in a "WARNING" box and the unit goes on with its defaults.
#pragma once

#include "Platform/Framework/String.h"

#include <string>
#include <string_view>

class cSavedFieldWriter
{
public:
    void Add(float value);
    void Add(int value);
    void Add(bool value) { Add(value ? 1 : 0); }
    // A word without blanks; the empty word is written as "-".
    void AddWord(const CString& word);
    CString GetText() const { return CString(m_Text.c_str()); }

private:
    void Separate();

    std::string m_Text;
};

class cSavedFieldReader
{
public:
    explicit cSavedFieldReader(const CString& text);

    // Each returns false, and records the fault, when the next field is not
    // what is asked for; once one fails, all the later ones fail too.
    bool Read(float& value);
    bool Read(int& value, int lowest, int highest);
    bool Read(bool& value);
    bool ReadWord(CString& word);
    // False, with a fault, when fields are left over.
    bool AtEnd();
    const CString& GetFault() const { return m_Fault; }

private:
    std::string_view NextField();
    // The next field into `field`; false, with the fault set, once a field
    // has failed or when this one is missing.
    bool TakeField(std::string_view& field);
    bool Fail(const char* what);

    std::string m_Text;
    size_t m_At = 0;
    int m_Field = 0;
    CString m_Fault;
};

// The line "Unit <name>: saved <field> not read: <fault>" on the warning
// channel. Its box stands for the field and the fault: a save whose soldiers
// all hold the same broken record shows one.
void WarnSavedFieldNotRead(const CString& unitName, const char* field, const CString& fault);
