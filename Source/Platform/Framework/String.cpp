/*
 * Implements a byte string whose copies share one reference-counted heap block until one of them
 * is changed. Operations that edit in place call PrepareWrite first, which gives the string a
 * block of its own; others build a new block or string and then switch to it. Release drops the
 * current block and leaves the string on the shared empty one, so m_Data is never null. Lengths
 * are stored, not searched for, and a NUL is kept after the text for C callers.
 */
#include "Platform/Framework/String.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

// One heap block: the header followed by capacity + 1 bytes of text. The
// shared empty block is never freed, so an empty string allocates nothing.
struct CString::cData
{
    // Counts the strings that share a heap block. The shared empty block stays at 0, as it is not
    // counted.
    std::atomic<int> refs;
    int length;
    // Bytes of text that fit, without the closing NUL.
    int capacity;

    char* Text() { return reinterpret_cast<char*>(this + 1); }
};

namespace
{
// The unused second parameter gives this the same signature as the other tests, so that all can be
// passed to TrimLeftIf and TrimRightIf.
bool IsSpace(char ch, const void*)
{
    return std::isspace(static_cast<unsigned char>(ch)) != 0;
}

bool IsChar(char ch, const void* arg)
{
    return ch == *static_cast<const char*>(arg);
}

bool IsOneOf(char ch, const void* arg)
{
    // strchr also finds the closing NUL of the set, so a NUL byte in the text must be ruled out
    // first.
    return ch != '\0' && std::strchr(static_cast<const char*>(arg), ch) != nullptr;
}

int LowerCompare(const char* a, int aLength, const char* b, int bLength)
{
    const int common = std::min(aLength, bLength);
    for (int i = 0; i < common; ++i)
    {
        // The cast matters: tolower is undefined for negative char values other than EOF.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

int ByteCompare(const char* a, int aLength, const char* b, int bLength)
{
    const int result = std::memcmp(a, b, static_cast<size_t>(std::min(aLength, bLength)));
    if (result != 0)
        return result < 0 ? -1 : 1;
    // With equal common parts the shorter text sorts first: "ab" against "abc" gives -1.
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

int TextLength(const char* text)
{
    return text ? static_cast<int>(std::strlen(text)) : 0;
}
} // namespace

CString::cData* CString::EmptyData()
{
    // The header is followed directly by the empty text's NUL.
    struct cEmptyBlock
    {
        cData header;
        char text[4];
    };
    // Static storage is zeroed, so length, capacity and text are already those of an empty string.
    static cEmptyBlock empty{};
    return &empty.header;
}

CString::cData* CString::Allocate(int capacity)
{
    // One byte beyond the capacity is reserved for the NUL. The caller owns the new block with a
    // count of 1 and sets the length after filling it.
    void* raw = std::malloc(sizeof(cData) + static_cast<size_t>(capacity) + 1);
    if (!raw)
        throw std::bad_alloc();
    cData* data = new (raw) cData{};
    data->refs = 1;
    data->length = 0;
    data->capacity = capacity;
    data->Text()[0] = '\0';
    return data;
}

CString::CString() : m_Data(EmptyData()) {}

CString::CString(cData* data) : m_Data(data) {}

// Starts on the empty block because Assign ends by releasing whatever m_Data points to.
CString::CString(const char* text) : m_Data(EmptyData())
{
    Assign(text, TextLength(text));
}

CString::CString(const char* text, int length) : m_Data(EmptyData())
{
    Assign(text, length);
}

CString::CString(char ch, int repeat) : m_Data(EmptyData())
{
    if (repeat <= 0)
        return;
    m_Data = Allocate(repeat);
    std::memset(m_Data->Text(), ch, static_cast<size_t>(repeat));
    m_Data->length = repeat;
    m_Data->Text()[repeat] = '\0';
}

CString::CString(const CString& other) : m_Data(other.m_Data)
{
    // Relaxed order is enough here: the string being copied already keeps the block alive.
    if (m_Data != EmptyData())
        m_Data->refs.fetch_add(1, std::memory_order_relaxed);
}

CString::CString(CString&& other) noexcept : m_Data(other.m_Data)
{
    // Leaves the source a valid empty string, without touching the count.
    other.m_Data = EmptyData();
}

CString::~CString()
{
    Release();
}

void CString::Release()
{
    // Whoever takes the count from 1 to 0 frees the block. The acquire and release order makes the
    // other holders' accesses finish before that.
    if (m_Data != EmptyData() && m_Data->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        m_Data->~cData();
        std::free(m_Data);
    }
    m_Data = EmptyData();
}

CString& CString::operator=(const CString& other)
{
    if (m_Data != other.m_Data)
    {
        // The copy takes a reference to the new block; after the swap it holds the old one and
        // releases it on leaving the scope.
        CString copy(other);
        std::swap(m_Data, copy.m_Data);
    }
    return *this;
}

CString& CString::operator=(CString&& other) noexcept
{
    // The old text is not freed here but passes to the other string, which releases it later.
    std::swap(m_Data, other.m_Data);
    return *this;
}

CString& CString::operator=(const char* text)
{
    Assign(text, TextLength(text));
    return *this;
}

CString& CString::operator=(char ch)
{
    Assign(&ch, 1);
    return *this;
}

void CString::Assign(const char* text, int length)
{
    if (length <= 0)
    {
        Release();
        return;
    }
    // The text may point into our own buffer: build the new block first.
    cData* data = Allocate(length);
    std::memcpy(data->Text(), text, static_cast<size_t>(length));
    data->Text()[length] = '\0';
    data->length = length;
    Release();
    m_Data = data;
}

// Makes the block private to this string, with room for at least the given capacity and the
// present text. Call it before any write through Text(), or the change would show in every string
// that shares the block.
void CString::PrepareWrite(int capacity)
{
    capacity = std::max(capacity, m_Data->length);
    // Acquire pairs with the decrement in Release: on reading 1, the former sharers are done with
    // the block.
    if (m_Data != EmptyData() && m_Data->refs.load(std::memory_order_acquire) == 1 &&
        m_Data->capacity >= capacity)
        return;
    // Reached with 0 only when there is no text and no room was asked for, so there is nothing to
    // write.
    if (capacity == 0)
        return;
    cData* data = Allocate(capacity);
    // The extra byte carries the NUL over with the text.
    std::memcpy(data->Text(), m_Data->Text(), static_cast<size_t>(m_Data->length) + 1);
    data->length = m_Data->length;
    Release();
    m_Data = data;
}

int CString::GetLength() const
{
    return m_Data->length;
}

bool CString::IsEmpty() const
{
    return m_Data->length == 0;
}

void CString::Empty()
{
    Release();
}

int CString::GetRefCount() const
{
    // The empty block is not counted, so it is reported as 1.
    return m_Data == EmptyData() ? 1 : m_Data->refs.load(std::memory_order_relaxed);
}

char CString::GetAt(int index) const
{
    if (index < 0 || index >= m_Data->length)
        throw std::out_of_range("CString index out of range");
    return m_Data->Text()[index];
}

char CString::operator[](int index) const
{
    return GetAt(index);
}

void CString::SetAt(int index, char ch)
{
    if (index < 0 || index >= m_Data->length)
        throw std::out_of_range("CString index out of range");
    // Detaches after the range check, so a bad index throws without copying the block.
    PrepareWrite(m_Data->length);
    m_Data->Text()[index] = ch;
}

CString::operator const char*() const
{
    return m_Data->Text();
}

const char* CString::GetString() const
{
    return m_Data->Text();
}

int CString::Compare(const char* text) const
{
    // A null text compares as an empty one.
    return ByteCompare(m_Data->Text(), m_Data->length, text ? text : "", TextLength(text));
}

int CString::Compare(const CString& other) const
{
    return ByteCompare(m_Data->Text(), m_Data->length, other.m_Data->Text(), other.m_Data->length);
}

int CString::CompareNoCase(const char* text) const
{
    return LowerCompare(m_Data->Text(), m_Data->length, text ? text : "", TextLength(text));
}

int CString::CompareNoCase(const CString& other) const
{
    return LowerCompare(m_Data->Text(), m_Data->length, other.m_Data->Text(), other.m_Data->length);
}

// Adds in place if the block is unshared and large enough, else moves to a larger one. The source
// may lie in this string's own buffer.
void CString::Append(const char* text, int length)
{
    if (length <= 0)
        return;
    const int oldLength = m_Data->length;
    const int newLength = oldLength + length;
    if (m_Data->refs.load(std::memory_order_acquire) != 1 || m_Data->capacity < newLength ||
        m_Data == EmptyData())
    {
        // Grow geometrically so repeated appends stay linear; copy the source
        // first because it may live in the buffer being replaced.
        cData* data = Allocate(std::max(newLength, oldLength * 2));
        std::memcpy(data->Text(), m_Data->Text(), static_cast<size_t>(oldLength));
        std::memcpy(data->Text() + oldLength, text, static_cast<size_t>(length));
        data->length = newLength;
        data->Text()[newLength] = '\0';
        // Released only now, after both copies, because the source text may be in the old block.
        Release();
        m_Data = data;
        return;
    }
    std::memmove(m_Data->Text() + oldLength, text, static_cast<size_t>(length));
    m_Data->length = newLength;
    m_Data->Text()[newLength] = '\0';
}

CString& CString::operator+=(const CString& other)
{
    // Holds the other block through the append. For s += s it also raises the count to 2, which
    // sends Append to a new block while the source stays alive.
    const CString keep(other);
    Append(keep.m_Data->Text(), keep.m_Data->length);
    return *this;
}

CString& CString::operator+=(const char* text)
{
    Append(text, TextLength(text));
    return *this;
}

CString& CString::operator+=(char ch)
{
    Append(&ch, 1);
    return *this;
}

void CString::FormatV(const char* format, va_list args)
{
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves the original
    // for the real pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A formatting error, like an empty result, leaves the string empty.
    if (length <= 0)
    {
        Release();
        return;
    }
    cData* data = Allocate(length);
    // Formats before the old block is released, so an argument may be this string's own text. For
    // "%d" with 42 the length is 2 and the size passed is 3, with the NUL.
    std::vsnprintf(data->Text(), static_cast<size_t>(length) + 1, format, args);
    data->length = length;
    Release();
    m_Data = data;
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...)
{
    // Formatting into a separate string keeps the present text intact for arguments that point to
    // it.
    CString tail;
    va_list args;
    va_start(args, format);
    tail.FormatV(format, args);
    va_end(args);
    *this += tail;
}

CString CString::Mid(int first) const
{
    return Mid(first, m_Data->length);
}

CString CString::Mid(int first, int count) const
{
    // Out-of-range requests are cut down: on "abcdef", Mid(4, 10) becomes first 4, count 2 and
    // gives "ef".
    first = std::clamp(first, 0, m_Data->length);
    count = std::clamp(count, 0, m_Data->length - first);
    // The whole text is returned as a copy that shares the block.
    if (first == 0 && count == m_Data->length)
        return *this;
    return CString(m_Data->Text() + first, count);
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, m_Data->length);
    return Mid(m_Data->length - count, count);
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start >= m_Data->length)
        return -1;
    // Searches by length, so a NUL byte inside the text does not end the search.
    const void* hit = std::memchr(m_Data->Text() + start, ch, static_cast<size_t>(m_Data->length - start));
    return hit ? static_cast<int>(static_cast<const char*>(hit) - m_Data->Text()) : -1;
}

int CString::Find(const char* sub, int start) const
{
    const int subLength = TextLength(sub);
    // Unlike the search for a character, a start equal to the length is accepted, so an empty sub
    // is found at the very end.
    if (start < 0 || start > m_Data->length)
        return -1;
    if (subLength == 0)
        return start;
    const char* text = m_Data->Text();
    const char* end = text + m_Data->length;
    const char* hit = std::search(text + start, end, sub, sub + subLength);
    return hit == end ? -1 : static_cast<int>(hit - text);
}

int CString::ReverseFind(char ch) const
{
    for (int i = m_Data->length - 1; i >= 0; --i)
        if (m_Data->Text()[i] == ch)
            return i;
    return -1;
}

int CString::FindOneOf(const char* chars) const
{
    for (int i = 0; i < m_Data->length; ++i)
        if (IsOneOf(m_Data->Text()[i], chars))
            return i;
    return -1;
}

int CString::Replace(char oldCh, char newCh)
{
    // Looking first avoids detaching a shared block when nothing would change.
    if (oldCh == newCh || Find(oldCh) < 0)
        return 0;
    PrepareWrite(m_Data->length);
    int count = 0;
    for (int i = 0; i < m_Data->length; ++i)
        if (m_Data->Text()[i] == oldCh)
        {
            m_Data->Text()[i] = newCh;
            ++count;
        }
    return count;
}

int CString::Replace(const char* oldText, const char* newText)
{
    const int oldLength = TextLength(oldText);
    if (oldLength == 0)
        return 0;
    CString result;
    int count = 0;
    int from = 0;
    // Goes on behind each match, so inserted text is not searched again and matches do not
    // overlap: "aaa" with "aa" replaced by "b" gives "ba" and a count of 1.
    for (int hit = Find(oldText, 0); hit >= 0; hit = Find(oldText, from))
    {
        result.Append(m_Data->Text() + from, hit - from);
        result += newText;
        from = hit + oldLength;
        ++count;
    }
    if (count == 0)
        return 0;
    // Adds what follows the last match. This string stays unchanged up to here, so either argument
    // may point into it.
    result.Append(m_Data->Text() + from, m_Data->length - from);
    *this = std::move(result);
    return count;
}

int CString::Remove(char ch)
{
    if (Find(ch) < 0)
        return 0;
    PrepareWrite(m_Data->length);
    char* text = m_Data->Text();
    // std::remove moves the kept bytes forward and returns their new end; the length and the NUL
    // must then be set by hand.
    char* end = std::remove(text, text + m_Data->length, ch);
    const int removed = static_cast<int>(text + m_Data->length - end);
    m_Data->length -= removed;
    text[m_Data->length] = '\0';
    return removed;
}

int CString::Insert(int index, const char* text)
{
    // An index past the end appends, and a negative one inserts at the front.
    index = std::clamp(index, 0, m_Data->length);
    CString result(m_Data->Text(), index);
    result += text;
    result.Append(m_Data->Text() + index, m_Data->length - index);
    *this = std::move(result);
    return m_Data->length;
}

int CString::Delete(int index, int count)
{
    index = std::max(index, 0);
    // The inner max covers an index past the end, where nothing is deleted and the length is
    // returned unchanged.
    count = std::clamp(count, 0, std::max(m_Data->length - index, 0));
    if (count == 0)
        return m_Data->length;
    PrepareWrite(m_Data->length);
    char* text = m_Data->Text();
    // The extra byte moves the NUL along. Delete(1, 2) on "abcdef" moves 4 bytes, "def" and the
    // NUL, giving "adef".
    std::memmove(text + index, text + index + count, static_cast<size_t>(m_Data->length - index - count) + 1);
    m_Data->length -= count;
    return m_Data->length;
}

CString& CString::MakeUpper()
{
    PrepareWrite(m_Data->length);
    for (int i = 0; i < m_Data->length; ++i)
        m_Data->Text()[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(m_Data->Text()[i])));
    return *this;
}

CString& CString::MakeLower()
{
    PrepareWrite(m_Data->length);
    for (int i = 0; i < m_Data->length; ++i)
        m_Data->Text()[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(m_Data->Text()[i])));
    return *this;
}

// Drops leading bytes for as long as the test accepts them and returns how many went. The text is
// replaced only after the scan, and not at all when nothing matched.
int CString::TrimLeftIf(bool (*drop)(char, const void*), const void* arg)
{
    int first = 0;
    while (first < m_Data->length && drop(m_Data->Text()[first], arg))
        ++first;
    if (first > 0)
        *this = Mid(first);
    return first;
}

int CString::TrimRightIf(bool (*drop)(char, const void*), const void* arg)
{
    int end = m_Data->length;
    while (end > 0 && drop(m_Data->Text()[end - 1], arg))
        --end;
    const int removed = m_Data->length - end;
    if (removed > 0)
        *this = Left(end);
    return removed;
}

CString& CString::TrimLeft()
{
    TrimLeftIf(IsSpace, nullptr);
    return *this;
}

CString& CString::TrimLeft(char ch)
{
    TrimLeftIf(IsChar, &ch);
    return *this;
}

CString& CString::TrimLeft(const char* chars)
{
    TrimLeftIf(IsOneOf, chars);
    return *this;
}

CString& CString::TrimRight()
{
    TrimRightIf(IsSpace, nullptr);
    return *this;
}

CString& CString::TrimRight(char ch)
{
    TrimRightIf(IsChar, &ch);
    return *this;
}

CString& CString::TrimRight(const char* chars)
{
    TrimRightIf(IsOneOf, chars);
    return *this;
}

CString& CString::Trim()
{
    // The right side goes first, so the left trim copies only the text that is kept.
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char ch)
{
    return TrimRight(ch).TrimLeft(ch);
}

CString& CString::Trim(const char* chars)
{
    return TrimRight(chars).TrimLeft(chars);
}

// Gives a writable buffer of at least minLength bytes plus the NUL. The stored length stays as it
// was, so call ReleaseBuffer after writing.
char* CString::GetBuffer(int minLength)
{
    // Asking for at least 1 forces a private heap block; with 0 an empty string would hand out the
    // shared empty block.
    PrepareWrite(std::max(minLength, 1));
    return m_Data->Text();
}

char* CString::GetBufferSetLength(int length)
{
    char* buffer = GetBuffer(length);
    // The length is set at once, so the caller must fill any bytes beyond the old text.
    m_Data->length = std::max(length, 0);
    buffer[m_Data->length] = '\0';
    return buffer;
}

void CString::ReleaseBuffer(int newLength)
{
    if (m_Data == EmptyData())
        return;
    // A negative length means "up to the first NUL". The scan stops at the capacity, so a
    // completely filled buffer keeps its full length.
    if (newLength < 0)
        newLength = static_cast<int>(strnlen(m_Data->Text(), static_cast<size_t>(m_Data->capacity)));
    m_Data->length = std::min(newLength, m_Data->capacity);
    m_Data->Text()[m_Data->length] = '\0';
}

CString operator+(const CString& a, const CString& b)
{
    // Shares a's block at first; the append then moves the result to its own, so a is unchanged.
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, const char* b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(const char* a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, char b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(char a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
// The operands are swapped, which does not matter for equality.
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
// Orders by unsigned byte value, so case counts: "B" sorts before "a".
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
