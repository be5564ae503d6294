// cCommandType, the reflected name of the command types, and
// cCommandTypeEnum, the enumeration the editor shows a command's "Type" with.
#pragma once

#include "Common/Reflection/EnumAttribute.h"

// Holds nothing; the class exists so that the command types have a
// metaclass that the factory can make.
class cCommandType : public cObject
{
    DECLARE_CLASS(cCommandType, cObject);
};

// One entry "#v;v - NAME|" per command type with a name, in value order.
class cCommandTypeEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};
