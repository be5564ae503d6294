// The binary form of an .inf document: the same tree, every name and text
// stored once in a string table at the end and referred to by a 16-bit index.
//
//   int32 magic (-23123), int32 T (offset of the string table),
//   the root's body, then at T: int32 n and n NUL-terminated strings.
//   body  = int32 items, int32 subsections,
//           per item (uint16 name, uint8 count, per value uint8 kind and
//           float32 (kind 1) or uint16 text (kind 0)),
//           per subsection (uint16 name, body).
// Little-endian, no padding. Campaign states and the soldier pool are user
// files in this form, so the reader checks every offset, count and index
// against the file and reports a damaged file as a file error.
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/HashMap.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfFileAccess.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
constexpr uint8_t kTextValue = 0;
constexpr uint8_t kNumberValue = 1;
constexpr int kHeaderSize = 8;
constexpr int kMaxValues = 255;     // the count is one byte
constexpr int kMaxStrings = 65536;  // indexes are 16 bits
// Buckets of the writer's string index.
constexpr int kStringBuckets = 5003;

const char* const kDamaged = "Damaged binary .inf file";
const char* const kTooManyValues = "An item has more values than the binary .inf form can hold";
const char* const kTooManyStrings = "More texts than the binary .inf form can hold";
const char* const kNulInText = "A text holds a zero byte, which the binary .inf form ends its texts with";
const char* const kNestedTooDeep = "Sections nest deeper than the .inf readers allow";

void PutInt32(std::string& out, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((bits >> shift) & 0xFF);
}

void PutUInt16(std::string& out, int value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void PutFloat(std::string& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    PutInt32(out, static_cast<int32_t>(bits));
}

int32_t GetInt32(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

// Writes a tree, giving each text its index when it is first needed.
class cBinaryWriter
{
public:
    cBinaryWriter(tArray<CString>& strings, const CString& fileName) : m_Strings(strings), m_FileName(fileName) {}

    void Section(std::string& out, const cIASection& section, int depth = 0)
    {
        if (depth > cIASection::kMaxDepth)
            throw cFileException(0, m_FileName, kNestedTooDeep);
        PutInt32(out, section.GetItemCount());
        PutInt32(out, section.GetSectionCount());
        for (int i = 0; i < section.GetItemCount(); ++i)
            Item(out, *section.GetItemAt(i));
        for (int i = 0; i < section.GetSectionCount(); ++i)
        {
            const cIASection& child = *section.GetSectionAt(i);
            PutUInt16(out, Intern(child.Name()));
            Section(out, child, depth + 1);
        }
    }

private:
    void Item(std::string& out, const cIAItem& item)
    {
        if (item.GetValueCount() > kMaxValues)
            throw cFileException(0, m_FileName, kTooManyValues);
        PutUInt16(out, Intern(item.Name()));
        out += static_cast<char>(item.GetValueCount());
        for (int i = 0; i < item.GetValueCount(); ++i)
        {
            const cIAItem::cValue& value = *item.GetValue(i);
            out += static_cast<char>(value.isNumber ? kNumberValue : kTextValue);
            if (value.isNumber)
                PutFloat(out, value.number);
            else
                PutUInt16(out, Intern(value.text));
        }
    }

    int Intern(const CString& text)
    {
        int index;
        if (m_Index.Lookup(text, index))
            return index;
        // Stored, it would end early and shift every later text of the table.
        if (std::memchr(text.GetString(), 0, static_cast<size_t>(text.GetLength())))
            throw cFileException(0, m_FileName, kNulInText);
        if (m_Strings.count >= kMaxStrings)
            throw cFileException(0, m_FileName, kTooManyStrings);
        index = m_Strings.Add(text);
        m_Index.Add(text, index);
        return index;
    }

    tArray<CString>& m_Strings;
    tHashMap<int, CString, kStringBuckets> m_Index;
    CString m_FileName;
};

// Reads within [position, end) of the image; anything past it is damage.
class cBinaryReader
{
public:
    cBinaryReader(const CString& image, const CString& fileName, const tArray<CString>& strings)
        : m_Bytes(image.GetString()), m_Strings(strings), m_FileName(fileName)
    {
    }

    void Section(cIASection& section, int begin, int end)
    {
        m_Position = begin;
        m_End = end;
        Body(section, 0);
    }

    [[noreturn]] static void Damaged(const CString& fileName) { throw cFileException(0, fileName, kDamaged); }

private:
    void Body(cIASection& section, int depth)
    {
        if (depth > cIASection::kMaxDepth)
            Damaged(m_FileName);
        const int32_t items = Int32();
        const int32_t sections = Int32();
        if (items < 0 || sections < 0)
            Damaged(m_FileName);
        for (int32_t i = 0; i < items; ++i)
            Item(*section.AddItem(String()));
        for (int32_t i = 0; i < sections; ++i)
        {
            cIASection* child = section.AddSection(String());
            Body(*child, depth + 1);
        }
    }

    void Item(cIAItem& item)
    {
        const int count = Byte();
        for (int i = 0; i < count; ++i)
        {
            const int kind = Byte();
            if (kind == kNumberValue)
            {
                const int32_t bits = Int32();
                float number;
                std::memcpy(&number, &bits, sizeof(number));
                item.AddNumber(number);
            }
            else if (kind == kTextValue)
                item.AddString(String());
            else
                Damaged(m_FileName);
        }
    }

    void Need(int size)
    {
        if (m_End - m_Position < size)
            Damaged(m_FileName);
    }

    int Byte()
    {
        Need(1);
        return static_cast<unsigned char>(m_Bytes[m_Position++]);
    }

    int32_t Int32()
    {
        Need(4);
        const int32_t value = GetInt32(m_Bytes + m_Position);
        m_Position += 4;
        return value;
    }

    const CString& String()
    {
        Need(2);
        const int low = Byte();
        const int index = low | Byte() << 8;
        if (index >= m_Strings.count)
            Damaged(m_FileName);
        return m_Strings[index];
    }

    const char* m_Bytes;
    const tArray<CString>& m_Strings;
    CString m_FileName;
    int m_Position = 0;
    int m_End = 0;
};

// The string table at `offset`: n, then n NUL-terminated strings.
void ReadStrings(const CString& image, int offset, const CString& fileName, tArray<CString>& strings)
{
    const char* bytes = image.GetString();
    const int size = image.GetLength();
    const int32_t count = GetInt32(bytes + offset);
    int position = offset + 4;
    if (count < 0 || count > size - position)
        cBinaryReader::Damaged(fileName);
    strings.SetCapacity(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const void* nul = std::memchr(bytes + position, 0, static_cast<size_t>(size - position));
        if (!nul)
            cBinaryReader::Damaged(fileName);
        const int length = static_cast<int>(static_cast<const char*>(nul) - (bytes + position));
        strings.Add(CString(bytes + position, length));
        position += length + 1;
    }
}
} // namespace

bool cInfAnalyzer::IsBinary(const char* data, int length)
{
    return length >= 4 && GetInt32(data) == kBinaryMagic;
}

void cInfAnalyzer::ReadBinary(const CString& fileName, const CString& image)
{
    m_Strings.FreeToEmpty();
    const int size = image.GetLength();
    if (size < kHeaderSize + 4)
        cBinaryReader::Damaged(fileName);
    const int32_t tableOffset = GetInt32(image.GetString() + 4);
    if (tableOffset < kHeaderSize || tableOffset > size - 4)
        cBinaryReader::Damaged(fileName);
    ReadStrings(image, tableOffset, fileName, m_Strings);
    cBinaryReader(image, fileName, m_Strings).Section(*m_Root, kHeaderSize, tableOffset);
}

CString cInfAnalyzer::WriteBinary(const CString& fileName)
{
    m_Strings.FreeToEmpty();
    std::string out;
    PutInt32(out, kBinaryMagic);
    PutInt32(out, kBinaryMagic); // the table's offset, known at the end
    cBinaryWriter(m_Strings, fileName).Section(out, *m_Root);

    const std::string::size_type tableOffset = out.size();
    PutInt32(out, m_Strings.count);
    for (const CString& text : m_Strings)
    {
        out.append(text.GetString(), static_cast<size_t>(text.GetLength()));
        out += '\0';
    }
    std::string offset;
    PutInt32(offset, static_cast<int32_t>(tableOffset));
    out.replace(4, 4, offset);
    return CString(out.data(), static_cast<int>(out.size()));
}

void cInfAnalyzer::SaveBinary(const CString& fileName, bool backup)
{
    const CString bytes = WriteBinary(fileName);
    InfWriteWholeFile(fileName, bytes.GetString(), bytes.GetLength(), backup);
}

void cInfAnalyzer::SaveBinaryReplacing(const CString& fileName)
{
    const CString bytes = WriteBinary(fileName);
    ReplaceFileContents(fileName, bytes.GetString(), bytes.GetLength());
}

void cInfAnalyzer::SaveBinaryFile(CString fileName, bool backup)
{
    SaveBinary(fileName, backup);
}
