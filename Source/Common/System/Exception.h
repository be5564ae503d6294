// The cException family: every error the program's own code raises.
//
// An exception is a small record of two texts, the message shown to the user
// and a kind that names the error's family ("Simple Exception" for plain
// errors). Throw by value, catch by reference:
//
//     throw cFileOpenException(0, name, strerror(errno));
//     ...
//     catch (const cFileException& e) { Log(e.GetMessage()); }
//
// A handler of `const cException&` catches the whole family; the network
// layer's exceptions and `cSyntaxError` are deliberately not part of it.
// Lookups that may fail on ordinary data catch `cItemNotFoundException` and
// return null instead of letting it travel.
#pragma once

#include "Platform/Framework/String.h"

// The kinds a handler can tell families apart by.
inline constexpr const char* kSimpleExceptionKind = "Simple Exception";
inline constexpr const char* kFileExceptionKind = "FileException";
inline constexpr const char* kTgaExceptionKind = "TGAException";
inline constexpr const char* kDdsExceptionKind = "DDSException";

class cException
{
public:
    // Both texts empty (the script break).
    cException();
    cException(const CString& message, const CString& kind);
    // Virtual so that a handler can ask what it caught with dynamic_cast.
    virtual ~cException();

    const CString& GetMessage() const { return m_Message; }
    const CString& GetKind() const { return m_Kind; }

protected:
    CString m_Message;
    CString m_Kind;
};

// A failed read, write, seek, close or length query of the file layer.
// Message: "File Error: <file name>\nDetail: <detail>".
class cFileException : public cException
{
public:
    cFileException(int code, const CString& fileName, const CString& detail);

    int GetCode() const { return m_Code; }
    const CString& GetFileName() const { return m_FileName; }

private:
    int m_Code; // every thrower passes 0
    CString m_FileName;
};

// Opening a file failed; same texts as its base.
class cFileOpenException : public cFileException
{
public:
    using cFileException::cFileException;
};

// A named collection, game-logic table or weapon table whose file is missing;
// the message is the thrower's text (as a rule the file's name).
class cFileNotFoundException : public cException
{
public:
    explicit cFileNotFoundException(const CString& text);
};

// The class registry has no class of that name: "Couldn't find class <name>".
class cClassNotFoundException : public cException
{
public:
    explicit cClassNotFoundException(const CString& className);
};

// A hash-map lookup by key or position failed:
// "Item '<key or position>' not found int HashMap", kind empty.
class cItemNotFoundException : public cException
{
public:
    explicit cItemNotFoundException(const CString& keyText);
    // A lookup's own message in place of the map's, kind empty.
    static cItemNotFoundException WithMessage(const CString& message);

private:
    cItemNotFoundException(const CString& message, const CString& kind) : cException(message, kind) {}
};

// A hash-map key asked for by position past the end:
// "Key '<position>' not found int HashMap", kind empty.
class cKeyNotFoundException : public cException
{
public:
    explicit cKeyNotFoundException(const CString& positionText);
};

// The table exporter found no column of that title; the message is the title.
class cColumnNotFoundException : public cException
{
public:
    explicit cColumnNotFoundException(const CString& columnName);
};

// The effect server's missing effect or transform; the shell turns it into a
// console line. Kind empty.
class cLogException : public cException
{
public:
    explicit cLogException(const CString& text);
};

// The TGA reader's errors.
class cTgaException : public cException
{
public:
    explicit cTgaException(const CString& text);
};

// The DDS reader's errors.
class cDDSException : public cException
{
public:
    explicit cDDSException(const CString& text);
};

// An editor window refusing a user's request (a read-only file, say); the
// shell shows it as a warning rather than a fatal error.
class cUserError : public cException
{
public:
    explicit cUserError(const CString& text);
};

// Thrown by the script command that ends the running event; both texts empty.
class cESBreakException : public cException
{
public:
    cESBreakException() = default;
};

// Stands apart from the family: a log channel's box throws it only while the
// channel's trap flag is clear, which never happens. A handler of cException
// does not catch it.
class cSyntaxError
{
public:
    explicit cSyntaxError(const CString& text) : m_Message(text) {}

    const CString& GetMessage() const { return m_Message; }

private:
    CString m_Message;
};

// Shows the exception's message in an OK box without owner window, titled
// with the caption ("Exception caught" in the view window's handler).
void ShowExceptionBox(const cException& exception, const char* caption);
