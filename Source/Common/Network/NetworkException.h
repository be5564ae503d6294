// The failures of the network code: a family of its own, apart from cException.
//
// Every socket failure becomes a cNetworkException carrying the Winsock error
// code, the socket whose call failed (or null) and a formatted text. An
// interface thread that cannot start throws cNetworkError; the wait helpers
// throw cTimeOut. All are thrown by value and caught by reference.
#pragma once

#include "Platform/Framework/String.h"

namespace Network
{
class cSocket;

class cNetworkException
{
public:
    cNetworkException(int code = 0, cSocket* source = nullptr, const CString& text = CString())
        : code(code), source(source), text(text)
    {
    }
    virtual ~cNetworkException() = default;

    int code;        // the Winsock error code; 0 for the layer's own failures
    cSocket* source; // the socket whose call failed, or null
    CString text;    // "The following error occured: ..." or empty
};

class cNetworkError : public cNetworkException
{
};

class cTimeOut : public cNetworkException
{
};

// Bytes from a peer that do not form what they claim to be. The message or
// packet is dropped; the connection lives on.
class cMalformedData : public cNetworkException
{
public:
    explicit cMalformedData(const char* what) : cNetworkException(0, nullptr, what) {}
};

// The Winsock constant name of an error code, "Unknown error!!!" for others.
const char* WinsockErrorName(int code);
// Builds the exception for a Winsock error code and throws it.
[[noreturn]] void ThrowNetworkError(int code, cSocket* source);
} // namespace Network
