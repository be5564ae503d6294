// Writing objects as .inf sections and reading them back through the
// section readers.
#include "Common/Reflection/ObjectSerializer.h"

#include "Common/Math/MathText.h"
#include "Common/Reflection/ArgbText.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/KeyedProperty.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/Property.h"
#include "Common/Reflection/PropertyValue.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/StringUtils.h"
#include "Platform/Framework/MessageBox.h"

#include <cstring>

namespace
{
// The class name a null object pointer is written with.
const char* const kNullClassName = "NULL";
// The keyed section's text after the key character, by type code 11 to 16.
const char* const kKeyedTypeTexts[] = {" cKeyedArgb", " cKeyedBool", " cKeyedFloat",
                                       " cKeyedInt",  " cKeyedVec2", " cKeyedVec3"};
const char* const kReportCaption = "Error";
const char* const kClassNotFound = "Class %s Not Found In ClassRegistry! Maybe removed from project!!";
const char* const kClassMismatch = "Class %s cannot be stored in property %s!";
const char* const kTooDeep = "Object sections nested too deep: ";
// What an object's name cannot hold and still be read back under it from
// the name of its section: the key characters of the serializers (the
// entity serializer's "/" among them) and the bracket that ends a section
// name.
const char* const kNameForbidden = ":*+/]";
// Spells out the characters of kNameForbidden for the user, so the two have to change together.
const char* const kNameHoldsKeyCharacter = "a name cannot hold \":\", \"*\", \"+\", \"/\" or \"]\"";
const char* const kNameHoldsControl = "a name cannot hold a control character";
const char* const kNameHasBlankEnds = "a name cannot start or end with a blank";
const char kLabelReplacement = '_';
// The property that names a named object.
const char* const kNamePropertyName = "Name";

// The name as the label of its section: what would make the reader take
// the section for something else becomes "_". The object's own "Name" item
// keeps the name.
CString SectionLabel(const CString& name, const CString& keyChars)
{
    // The bracket is added because it would end the section name early. With the key characters
    // ":*+" the name "A:B]" becomes "A_B_".
    return ReplaceCharacters(name, keyChars + "]", kLabelReplacement);
}

// Looks the class up and makes an instance; reports and answers null when
// it is unknown (ReportUnknownClass). One that cannot be made (an abstract
// or group class) goes to ReportRefused.
cObject* CreateByName(cObjectSerializer& serializer, const CString& className)
{
    try
    {
        return cClass::FindClass(className)->CreateObjectToRead();
    }
    catch (const cClassNotFoundException&)
    {
        CString text;
        text.Format(kClassNotFound, className.GetString());
        serializer.ReportUnknownClass(text);
    }
    catch (const cException& refused)
    {
        // Runs inside the handler so that the current exception can still be raised again from
        // there. When it returns instead, the null below makes the object reader drop the section.
        serializer.ReportRefused(refused);
    }
    return nullptr;
}

// Whether an object of the named class may go into the property; a class
// that is not registered is reported when it is made.
bool FitsProperty(cObjectSerializer& serializer, const CString& className, const cProperty* property)
{
    cClass* metaclass = GetClassRegistry()->Find(className);
    if (!metaclass || property->CanHoldClass(metaclass))
        return true;
    CString text;
    text.Format(kClassMismatch, className.GetString(), property->GetName().GetString());
    serializer.ReportDropped(text);
    return false;
}

// The trimmed text before the key character (and the blank before it, when
// `skipBlank`); empty when there is none.
CString NameBefore(const CString& sectionName, int position, bool skipBlank)
{
    // "Hull : cTank" has its key character at 5, so skipping the blank takes 4 characters, "Hull".
    // In ": cTank" it stands at 0 and the length of -1 gives the empty name of an array element.
    const int length = skipBlank ? position - 1 : position;
    return length > 0 ? Trim(sectionName.Left(length)) : CString();
}

cProperty* FindOwnerProperty(const cObject* owner, const CString& name)
{
    // Top-level objects have no owner and array elements have no name; both get null here, which
    // the readers take as "no property".
    return owner && !name.IsEmpty() ? owner->GetClass()->FindProperty(name) : nullptr;
}

// Sets one value property from the first value of its item. Object pointers, arrays and keyed
// values fall to the default and are left alone, because they are read from subsections and not
// from items.
void ReadItem(const cIAItem* item, const cProperty* property, cObject* object)
{
    switch (property->GetType())
    {
    case ePropertyString:
        property->SetString(object, item->GetString(0));
        break;
    case ePropertyBool:
        property->SetBool(object, TruncateToInt32(item->GetNumber(0)) != 0);
        break;
    case ePropertyInt:
        property->SetInt(object, TruncateToInt32(item->GetNumber(0)));
        break;
    case ePropertyFloat:
        property->SetFloat(object, item->GetNumber(0));
        break;
    case ePropertyVec2:
        property->SetVec2(object, ParseVec2(item->GetString(0)));
        break;
    case ePropertyVec3:
        property->SetVec3(object, ParseVec3(item->GetString(0)));
        break;
    case ePropertyArgb:
        property->SetArgb(object, ArgbFromText(item->GetString(0)));
        break;
    case ePropertyQuat:
        // The form has to be the one WriteProperty passes to FormatQuat, or the four numbers would
        // be taken for something else.
        property->SetQuat(object, ParseQuat(item->GetString(0), kQuatFormAxisAngle));
        break;
    default:
        break;
    }
}
} // namespace

cObjectSerializer::cObjectSerializer() : m_ObjectReader(this), m_ArrayReader(this), m_KeyReader(this)
{
    // ReadSection uses a character's place in m_KeyChars as the index into m_Readers, so the
    // characters are built from the list after the readers are in it. During construction the call
    // runs this class's BuildKeyChars, which is why a derived serializer has to call it again
    // after adding its own reader.
    AddReader(&m_ObjectReader);
    AddReader(&m_ArrayReader);
    AddReader(&m_KeyReader);
    BuildKeyChars();
}

void cObjectSerializer::WriteObject(cSerializeContext* context, cObject* object, const CString& name)
{
    // The section is added before the null test, so a null pointer still leaves its «NAME : NULL»
    // section in the file.
    cIASection* section = context->section->AddSection(MakeSectionName(name, object, false));
    if (!object)
        return;
    // The object writes itself through a context that points at the new section, so whatever its
    // Serialize adds lands one level deeper while the caller's context stays as it was.
    cSerializeContext inner{this, section, context->writing};
    object->Serialize(&inner);
}

void cObjectSerializer::WriteProperties(cSerializeContext* context, cObject* object)
{
    if (!object)
        return;
    cClass* metaclass = object->GetClass();
    // A class with this attribute bypasses the filters altogether.
    const bool allPass = metaclass->GetAttribute(kAttrAllProperties) != nullptr;
    for (const CString& name : metaclass->GetPropertyNames())
    {
        const cProperty* property = metaclass->FindProperty(name);
        if (property && (allPass || !MatchesAnyPropertyFilter(property, m_Filters)))
            WriteProperty(context, property, object);
    }
}

void cObjectSerializer::WriteProperty(cSerializeContext* context, const cProperty* property, cObject* object)
{
    // Pointers, arrays and keyed values each need a subsection and leave through their own writer;
    // what remains is stored as a single item.
    const int type = property->GetType();
    if (type == ePropertyObjectPtr)
        return WriteObject(context, property->GetObjectPtr(object), property->GetName());
    if (type == ePropertyMultiObjectPtr)
        return WriteArray(context, property, object);
    if (IsKeyedPropertyType(type))
        return WriteKeyed(context, property, object);

    // Tested before AddItem, so that a type with no text form does not leave an empty item behind.
    if (type < ePropertyString || type > ePropertyQuat)
        return;
    cIAItem* item = context->section->AddItem(property->GetName());
    switch (type)
    {
    case ePropertyString:
        item->AddString(property->GetString(object));
        break;
    case ePropertyBool:
        item->AddNumber(property->GetBool(object) ? 1.0f : 0.0f);
        break;
    case ePropertyInt:
        item->AddNumber(float(property->GetInt(object)));
        break;
    case ePropertyFloat:
        item->AddNumber(property->GetFloat(object));
        break;
    case ePropertyVec2:
        item->AddString(FormatVec2(property->GetVec2(object)));
        break;
    case ePropertyVec3:
        item->AddString(FormatVec3(property->GetVec3(object)));
        break;
    case ePropertyArgb:
        item->AddString(ArgbToText(property->GetArgb(object)));
        break;
    case ePropertyQuat:
        item->AddString(FormatQuat(property->GetQuat(object), kQuatFormAxisAngle));
        break;
    default:
        break;
    }
}

void cObjectSerializer::WriteArray(cSerializeContext* context, const cProperty* property, cObject* object)
{
    cIASection* section = context->section->AddSection(MakeSectionName(property->GetName(), nullptr, true));
    cSerializeContext inner{this, section, context->writing};
    const int count = property->GetArrayCount(object);
    // Elements go out without a name, which gives «: CLASSNAME». A null element becomes «: NULL»,
    // which reads back as no element at all.
    for (int i = 0; i < count; ++i)
        WriteObject(&inner, property->GetArrayItem(object, i), CString());
}

void cObjectSerializer::WriteKeyed(cSerializeContext* context, const cProperty* property, cObject* object)
{
    // The text table is indexed from ePropertyKeyedArgb, so its order must follow the type codes:
    // code 13 takes entry 2, " cKeyedFloat". No blank precedes the key character here, unlike in
    // MakeSectionName, and the key reader therefore asks NameBefore not to skip one.
    const CString name =
        property->GetName() + m_KeyReader.GetKeyChar() + kKeyedTypeTexts[property->GetType() - ePropertyKeyedArgb];
    WriteKeyedSection(context->section->AddSection(name), property, object);
}

cObject* cObjectSerializer::ReadSection(cSerializeContext* context, cObject* owner)
{
    const CString name = context->section->GetName();
    const int position = name.FindOneOf(m_KeyChars);
    if (position < 0)
        return nullptr;
    // Tested before the depth is raised, so 512 sections may be open inside one another and the
    // next one throws.
    if (m_ReadDepth >= kMaxReadDepth)
        throw cException(kTooDeep + name, kSimpleExceptionKind);
    // For "Hull : cTank" the position is 5, the character ":" and its index 0, which is the object
    // reader.
    const int reader = m_KeyChars.Find(name[position]);
    ++m_ReadDepth;
    try
    {
        cObject* object = m_Readers[reader]->Read(context, owner, name, position);
        --m_ReadDepth;
        return object;
    }
    catch (...)
    {
        // The depth must also fall when a reader throws; otherwise a caller that catches the
        // exception and reads on with this serializer would reach the limit early.
        --m_ReadDepth;
        throw;
    }
}

void cObjectSerializer::ReadObject(cSerializeContext* context, cObject* object, bool withSubsections)
{
    cClass* metaclass = object->GetClass();
    const cIASection* section = context->section;
    for (int i = 0; i < section->GetItemCount(); ++i)
    {
        const cIAItem* item = section->GetItemAt(i);
        const cProperty* property = metaclass->FindProperty(item->GetName());
        // An item without values is passed over, since ReadItem asks for value 0 without checking.
        if (property && item->GetValueCount() > 0)
            ReadItem(item, property, object);
    }
    if (!withSubsections)
        return;
    // Subsections come after the items, so the value properties are already set when the embedded
    // objects are read.
    for (int i = 0; i < section->GetSectionCount(); ++i)
    {
        cSerializeContext inner{this, section->GetSectionAt(i), context->writing};
        // The answer can be ignored: given an owner, the object reader has already put a new
        // object into the owner's property, and the array and key readers answer null.
        ReadSection(&inner, object);
    }
}

CString cObjectSerializer::MakeSectionName(const CString& name, const cObject* object, bool isArray)
{
    const CString label = SectionLabel(name, m_KeyChars);
    if (isArray)
        return Trim(label + " *");
    const CString className = object ? object->GetClass()->GetName() : CString(kNullClassName);
    // Without a name the text is " : cTank", and the trim makes it ": cTank". The key character
    // then stands first, which is how NameBefore recognises an unnamed section.
    return Trim(label + " : " + className);
}

void cObjectSerializer::ReportUnknownClass(const CString& text)
{
    if (cDataErrors::FirstMeeting(text))
        MessageBox(text, kReportCaption, MB_OK | MB_ICONERROR);
}

void cObjectSerializer::ReportDropped(const CString& text) { MessageBox(text, kReportCaption, MB_OK | MB_ICONERROR); }

void cObjectSerializer::ReportRefused(const cException& refused) { cDataErrors::PassOn(refused); }

void cObjectSerializer::BuildKeyChars()
{
    // Emptied first because a derived serializer builds the list a second time. Appending would
    // give ":*+:*+/", where "/" stands at 6 although its reader has index 3.
    m_KeyChars.Empty();
    for (const cReader* reader : m_Readers)
        m_KeyChars += reader->GetKeyChar();
}

// Reads into an embedded object in place, or makes a new one and gives it to the owner's pointer
// property. An object made without a property, at top level or as an array element, is answered to
// the caller, who then owns it.
cObject* cObjectSerializer::cObjectReader::Read(cSerializeContext* context, cObject* owner, const CString& name,
                                                int position)
{
    const CString propertyName = NameBefore(name, position, true);
    const CString className = Trim(name.Mid(position + 1));
    const cProperty* property = FindOwnerProperty(owner, propertyName);
    // A null section makes nothing and does not touch the owner's pointer.
    if (className == kNullClassName)
        return nullptr;
    // Directly below an array, whatever is answered becomes an element; an
    // object the owner's pointer holds must not be handed out there too, or
    // the array and the pointer would both own (and free) it.
    const bool belowArray = owner && owner == m_Serializer->m_ElementOwner;
    // An embedded object already exists inside its owner, so the section is read into it and the
    // class name in the section is not consulted. If the pointer is null the section is skipped.
    if (property && property->GetAttribute(kAttrEmbedded))
    {
        cObject* existing = property->GetObjectPtr(owner);
        if (existing)
            existing->Serialize(context);
        return belowArray ? nullptr : existing;
    }
    // Inside an object only its pointer properties and, directly below an
    // array, its elements take new objects; anything else would have no owner.
    const bool isElement = propertyName.IsEmpty() && belowArray;
    if (owner && !isElement && (!property || property->GetType() != ePropertyObjectPtr))
        return nullptr;
    // Checked before the object is made, so a class that does not fit is never created. Elements
    // have no property here; the array reader checks them after they are read.
    if (property && !FitsProperty(*m_Serializer, className, property))
        return nullptr;
    cObject* object = CreateByName(*m_Serializer, className);
    if (!object)
        return nullptr;
    try
    {
        // The object is read in full before it is attached, so the owner never holds a half-read
        // one. Until then nothing else owns it, and a failure has to delete it here.
        object->Serialize(context);
    }
    catch (...)
    {
        delete object;
        throw;
    }
    // Only a top-level object or an array element gets this far without a property; other sections
    // with an unmatched name were turned away above.
    if (!property)
        return object;
    property->SetObjectPtr(owner, object);
    // The owner's property holds the object by now, so the pointer answered is for use only and
    // must not be deleted by the caller.
    return belowArray ? nullptr : object;
}

cObject* cObjectSerializer::cArrayReader::Read(cSerializeContext* context, cObject* owner, const CString& name,
                                               int position)
{
    const cProperty* property = FindOwnerProperty(owner, NameBefore(name, position, true));
    if (!property || property->GetType() != ePropertyMultiObjectPtr)
        return nullptr;
    // The section replaces what the array held. Removing from the end keeps the remaining indexes
    // valid: with three items it takes out 2, 1 and 0.
    for (int count = property->GetArrayCount(owner); count > 0; --count)
        property->RemoveArrayItem(owner, count - 1);

    // Arrays nest, as an element can hold an array of its own. The outer owner is kept and put
    // back, so that later elements of the outer array are still recognised as elements.
    cObject* outerOwner = m_Serializer->m_ElementOwner;
    m_Serializer->m_ElementOwner = owner;
    try
    {
        for (int i = 0; i < context->section->GetSectionCount(); ++i)
        {
            cSerializeContext inner{m_Serializer, context->section->GetSectionAt(i), context->writing};
            cObject* item = m_Serializer->ReadSection(&inner, owner);
            // This is the only check of an element's class against the property. Index -1 appends,
            // so the elements keep the order of the file.
            if (item && property->CanHold(item))
                property->InsertArrayItem(owner, item, -1);
            else if (item)
            {
                CString text;
                text.Format(kClassMismatch, item->GetClass()->GetName().GetString(), property->GetName().GetString());
                m_Serializer->ReportDropped(text);
                // The item is not owned by anything yet: below an array the object reader answers
                // null for an object that went into a pointer property. Deleting it here therefore
                // cannot free it twice.
                delete item;
            }
        }
    }
    catch (...)
    {
        m_Serializer->m_ElementOwner = outerOwner;
        throw;
    }
    m_Serializer->m_ElementOwner = outerOwner;
    // The elements are already in the property, so there is nothing for the caller to take over.
    return nullptr;
}

cObject* cObjectSerializer::cKeyReader::Read(cSerializeContext* context, cObject* owner, const CString& name,
                                             int position)
{
    const cProperty* property = FindOwnerProperty(owner, NameBefore(name, position, false));
    // The name may belong to a property of another kind, for instance when its type has changed
    // since the file was written; such a section is skipped.
    if (property && IsKeyedPropertyType(property->GetType()))
        ReadKeyedSection(context->section, property, owner);
    return nullptr;
}

void WriteObjectSection(cSerializeContext* context, cObject* object, const CString& name)
{
    context->serializer->WriteObject(context, object, name);
}

const char* GetObjectNameRefusal(const CString& name)
{
    for (int i = 0; i < name.GetLength(); ++i)
    {
        // The cast matters where char is signed: a byte of 128 or more would be negative, compare
        // below the blank and be refused as a control character. This test also has to precede
        // strchr, which finds the terminating zero in its list and would match a zero character.
        if (static_cast<unsigned char>(name[i]) < ' ')
            return kNameHoldsControl;
        if (std::strchr(kNameForbidden, name[i]))
            return kNameHoldsKeyCharacter;
    }
    // The test for an empty name guards both index reads; an empty name goes on to the .inf text
    // rule.
    if (!name.IsEmpty() && (name[0] == ' ' || name[name.GetLength() - 1] == ' '))
        return kNameHasBlankEnds;
    return cInfAnalyzer::GetTextRefusal(name);
}

const char* GetStoredStringRefusal(const cProperty* property, const cObject* object, const CString& text)
{
    // A null object cannot be tested for its class, so its text gets the general rule even when
    // the property is called "Name".
    if (object && object->IsA<cNamedObject>() && property->GetName() == kNamePropertyName)
        return GetObjectNameRefusal(text);
    return cInfAnalyzer::GetTextRefusal(text);
}
