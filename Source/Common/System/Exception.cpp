/*
 * Composes the message and kind of each exception type and shows an exception to the user. The
 * constructors finish their texts and hand them to the cException base; cFileException also keeps
 * a code and the file name. Types built with an empty kind can be told apart only by their C++
 * type or their message.
 */
#include "Common/System/Exception.h"

#include "Platform/Framework/MessageBox.h"

cException::cException() = default;

cException::cException(const CString& message, const CString& kind) : m_Message(message), m_Kind(kind) {}

cException::~cException() = default;

cFileException::cFileException(int code, const CString& fileName, const CString& detail)
    : cException("File Error: " + fileName + "\nDetail: " + detail, kFileExceptionKind), m_Code(code),
      m_FileName(fileName)
{
}

cFileNotFoundException::cFileNotFoundException(const CString& text) : cException(text, kSimpleExceptionKind) {}

namespace
{
// A function of its own because the base class needs the finished text in the initializer list,
// before a constructor body could format it.
CString ClassNotFoundMessage(const CString& className)
{
    CString message;
    message.Format("Couldn't find class %s", className.GetString());
    return message;
}
} // namespace

cClassNotFoundException::cClassNotFoundException(const CString& className)
    : cException(ClassNotFoundMessage(className), kSimpleExceptionKind)
{
}

// "int HashMap" is the message as the program has always spelled it.
cItemNotFoundException::cItemNotFoundException(const CString& keyText)
    : cException("Item '" + keyText + "' not found int HashMap", "")
{
}

// The second argument, though empty, selects the private constructor, which passes the message on
// unchanged; the public one would wrap it as "Item '...' not found int HashMap".
cItemNotFoundException cItemNotFoundException::WithMessage(const CString& message)
{
    return cItemNotFoundException(message, CString());
}

cKeyNotFoundException::cKeyNotFoundException(const CString& positionText)
    : cException("Key '" + positionText + "' not found int HashMap", "")
{
}

cColumnNotFoundException::cColumnNotFoundException(const CString& columnName)
    : cException(columnName, kSimpleExceptionKind)
{
}

cLogException::cLogException(const CString& text) : cException(text, "") {}

cTgaException::cTgaException(const CString& text) : cException(text, kTgaExceptionKind) {}

cDDSException::cDDSException(const CString& text) : cException(text, kDdsExceptionKind) {}

cUserError::cUserError(const CString& text) : cException(text, kSimpleExceptionKind) {}

void ShowExceptionBox(const cException& exception, const char* caption)
{
    MessageBox(exception.GetMessage(), caption, MB_OK);
}
