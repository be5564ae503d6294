// CString: the program's 8-bit string, passed and stored by value everywhere.
//
// Copies share one reference-counted buffer until one of them is written
// (copy-on-write), so handing strings around costs a counter increment. The
// text may hold any byte, NUL included: the length is stored, and the
// terminating NUL after it only serves the conversion to `const char*`.
#pragma once

#include <cstdarg>
#include <cstddef>

class CString
{
public:
    CString();
    CString(const char* text);
    CString(const char* text, int length);
    CString(char ch, int repeat = 1);
    CString(const CString& other);
    CString(CString&& other) noexcept;
    ~CString();

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const char* text);
    CString& operator=(char ch);

    int GetLength() const;
    bool IsEmpty() const;
    void Empty();

    char GetAt(int index) const;
    char operator[](int index) const;
    void SetAt(int index, char ch);
    operator const char*() const;
    const char* GetString() const;

    int Compare(const char* text) const;
    int Compare(const CString& other) const;
    int CompareNoCase(const char* text) const;
    int CompareNoCase(const CString& other) const;

    CString& operator+=(const CString& other);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);
    void Append(const char* text, int length);

    // printf-style formatting; the output may be of any length.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;

    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* chars) const;

    int Replace(char oldCh, char newCh);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    CString& MakeUpper();
    CString& MakeLower();

    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(const char* chars);
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* chars);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* chars);

    // Direct write access: the buffer holds at least minLength bytes plus a
    // NUL and is no longer shared. ReleaseBuffer(-1) takes the length up to
    // the first NUL.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // How many strings share this one's storage (1 when it is not shared).
    int GetRefCount() const;

private:
    struct cData;

    explicit CString(cData* data);
    static cData* Allocate(int capacity);
    static cData* EmptyData();
    void Release();
    void Assign(const char* text, int length);
    // Makes the buffer unshared and able to hold `capacity` bytes, keeping the text.
    void PrepareWrite(int capacity);
    int TrimLeftIf(bool (*drop)(char, const void*), const void* arg);
    int TrimRightIf(bool (*drop)(char, const void*), const void* arg);

    cData* m_Data;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, const char* b);
bool operator>(const CString& a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator>=(const CString& a, const CString& b);
