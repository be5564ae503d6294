// cObjectSerializer: stores trees of reflected objects as sections of an .inf
// document and builds them back. It is the format of every object file.
//
// An object is a section «NAME : CLASSNAME» holding one item per value
// property (in the class's property order, bases first) and one subsection
// per embedded object («NAME : CLASSNAME» or «NAME : NULL»), object array
// («NAME *» holding «: CLASSNAME» elements) and keyed value («NAME+ cKeyedFloat»
// holding "key" items and an optional "Rnd" subsection). The first key
// character of a section's name (":", "*", "+", and "/" for entities) picks
// the reader that reads it back. Reading tolerates what older and newer
// files hold: unknown items and sections are skipped, an unknown class is
// reported and its section skipped.
//
//     cInfAnalyzer inf;
//     cObjectSerializer serializer;
//     cSerializeContext context{&serializer, inf.GetRoot(), true};
//     WriteObjectSection(&context, tank, "Tank1");
//     inf.SaveAs("tanks.inf", false);
//     ...
//     cSerializeContext reading{&serializer, inf.GetRoot()->GetSectionAt(0), false};
//     cObject* tank = serializer.ReadSection(&reading, nullptr);  // the caller owns it
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/Reflection/PropertyFilter.h"
#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

class cException;
class cProperty;

class cObjectSerializer : public cObjectSerializerBase
{
public:
    // A section reader: one per key character.
    class cReader
    {
    public:
        explicit cReader(cObjectSerializer* serializer) : m_Serializer(serializer) {}
        virtual ~cReader() = default;
        // Reads the section named `name` whose key character is at `position`;
        // the object made or read, or null.
        virtual cObject* Read(cSerializeContext* context, cObject* owner, const CString& name, int position) = 0;
        virtual char GetKeyChar() const = 0;

    protected:
        // The owner is the one whose array elements are being read.
        bool IsElementOwner(const cObject* owner) const { return owner && owner == m_Serializer->m_ElementOwner; }

        cObjectSerializer* m_Serializer; // back-pointer
    };

    // ":": an object pointer, an array element or a top-level object.
    class cObjectReader : public cReader
    {
    public:
        using cReader::cReader;
        cObject* Read(cSerializeContext* context, cObject* owner, const CString& name, int position) override;
        char GetKeyChar() const override { return ':'; }
    };

    // "*": an object array; answers null.
    class cArrayReader : public cReader
    {
    public:
        using cReader::cReader;
        cObject* Read(cSerializeContext* context, cObject* owner, const CString& name, int position) override;
        char GetKeyChar() const override { return '*'; }
    };

    // "+": a keyed value; answers null.
    class cKeyReader : public cReader
    {
    public:
        using cReader::cReader;
        cObject* Read(cSerializeContext* context, cObject* owner, const CString& name, int position) override;
        char GetKeyChar() const override { return '+'; }
    };

    cObjectSerializer();
    cObjectSerializer(const cObjectSerializer&) = delete;
    cObjectSerializer& operator=(const cObjectSerializer&) = delete;
    virtual ~cObjectSerializer() = default;

    // A subsection named by MakeSectionName holding the object's properties
    // (nothing for a null object).
    void WriteObject(cSerializeContext* context, cObject* object, const CString& name) override;
    // Every property the filters let through (all of them for a class with
    // class attribute 21), bases' first.
    void WriteProperties(cSerializeContext* context, cObject* object) override;
    virtual void WriteProperty(cSerializeContext* context, const cProperty* property, cObject* object);
    // Hands the context's section to the reader of the first key character
    // in its name; null when the section names none. Sections nested more
    // than kMaxReadDepth deep throw cException.
    virtual cObject* ReadSection(cSerializeContext* context, cObject* owner);
    // Sets the properties named by the section's items; with subsections
    // also reads each subsection with the object as owner.
    void ReadObject(cSerializeContext* context, cObject* object, bool withSubsections) override;
    // «NAME *», «NAME : CLASSNAME» or «NAME : NULL», trimmed; in NAME the
    // key characters and "]" become "_", so that the section reads back as
    // what it is (a named object's "Name" item keeps its name).
    virtual CString MakeSectionName(const CString& name, const cObject* object, bool isArray);
    // The key characters of the reader list, in order.
    virtual void BuildKeyChars();
    // Hears that a section names a class this program does not have (one of
    // another version of the program, or mistyped): the section is skipped
    // and reading goes on with the next. The default shows the error box
    // once in a run: files are read again at every start and level load.
    virtual void ReportUnknownClass(const CString& text);
    // Hears why a read dropped a node of a class it has (one that does not
    // fit its property); the default shows an error box. A reader that must
    // name the file or object being read overrides it.
    virtual void ReportDropped(const CString& text);
    // Hears, from inside its handler, that the section names a class that
    // cannot be made by name (an abstract or group class). Unlike a class
    // of another version of the program, that is a fault of the file: the
    // default raises it again, or in the editor form tells it once and the
    // section is dropped (cDataErrors::PassOn).
    virtual void ReportRefused(const cException& refused);

    // Filters are borrowed; the properties any of them accepts are not written.
    void AddFilter(cPropertyFilter* filter) { AddPropertyFilter(m_Filters, filter); }
    void RemoveFilter(cPropertyFilter* filter) { RemovePropertyFilter(m_Filters, filter); }
    const tPropertyFilterList& GetFilters() const { return m_Filters; }

    const CString& GetKeyChars() const { return m_KeyChars; }

protected:
    // A derived serializer appends its reader, then calls BuildKeyChars.
    void AddReader(cReader* reader) { m_Readers.Add(reader); }

private:
    void WriteArray(cSerializeContext* context, const cProperty* property, cObject* object);
    void WriteKeyed(cSerializeContext* context, const cProperty* property, cObject* object);

    tPropertyFilterList m_Filters; // borrowed
    cObjectReader m_ObjectReader;
    cArrayReader m_ArrayReader;
    cKeyReader m_KeyReader;
    tArray<cReader*> m_Readers; // borrowed: the members above and a derived serializer's
    CString m_KeyChars;
    // The owner whose array elements are being read: «: CLASSNAME» sections
    // are elements only directly below it.
    cObject* m_ElementOwner = nullptr;
    // How many sections are being read inside one another. Far deeper than
    // any object file, it keeps a hostile file from exhausting the stack.
    static constexpr int kMaxReadDepth = 512;
    int m_ReadDepth = 0;
};

// Stores one object as a section of the context's section, through the
// context's serializer.
void WriteObjectSection(cSerializeContext* context, cObject* object, const CString& name);

// Why an object of this name could not be stored in an object file and read
// back under the same name (a key character, "]", a control character, a
// blank at either end, or what the .inf text form cannot hold), or null
// when it can. Whatever names objects refuses such a name.
const char* GetObjectNameRefusal(const CString& name);
// The same for a text given to a string property: the name rule for the
// "Name" of a named object, the .inf text rule for every other. A setter's
// message puts kStoredStringRefused before the reason.
inline constexpr const char* kStoredStringRefused = "The text cannot be saved: ";
const char* GetStoredStringRefusal(const cProperty* property, const cObject* object, const CString& text);
