// Two small records kept beside the global parameters: cGameParameters, a
// process-wide number and text, and cByteBlock, an owned copy of a run of
// bytes. Nothing in the game reads them yet; they are part of the
// foundation's parameter records.
#pragma once

#include "Platform/Framework/String.h"

#include <cstdint>
#include <memory>

class cGameParameters
{
public:
    void SetNumber(int32_t value) { m_Number = value; }
    int32_t& GetNumber() { return m_Number; }
    void SetText(const CString& value) { m_Text = value; }
    CString& GetText() { return m_Text; }

private:
    int32_t m_Number = 0;
    CString m_Text;
};

// The one instance, built before the program starts.
extern cGameParameters GameParameters;

class cByteBlock
{
public:
    // A copy of the `size` bytes at `source`; a negative size holds nothing.
    cByteBlock(int size, const void* source);

    int GetSize() const { return m_Size; }
    const char* GetData() const { return m_Data.get(); }

private:
    int m_Size;
    std::unique_ptr<char[]> m_Data;
};
