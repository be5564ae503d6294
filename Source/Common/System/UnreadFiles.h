// Data files the game could not read whole in this run.
//
// Played, the error of such a file is raised and the game does not start
// without part of its data. In the editor form the designer is told once and
// the editor goes on with what it could read, or with nothing (cDataErrors).
// What it holds then is less than the file: every writer that puts data back
// into the tree, at the close or on a save, asks here first and leaves a
// listed file as it is, so that the designer's file is never replaced by
// what the program fell back to.
//
//     catch (const cException& error)
//     {
//         cUnreadFiles::PassOn(error, fileName); // raised again, or told once and listed
//         return std::make_unique<cFormations>();
//     }
//     ...
//     if (cUnreadFiles::KeepsUnwritten(fileName))
//         return;
//
// A file leaves the list when a later read finds it whole: the designer who
// was told and mended the file by hand, then opened it again, gets his later
// saves written. Each reader marks its read for that:
//
//     const cUnreadFiles::cReading reading(fileName);
#pragma once

#include "Common/System/DataErrors.h"
#include "Platform/Framework/String.h"

class cUnreadFiles
{
public:
    // Only from inside a handler of `error`, the error of reading the file:
    // the file is listed, then the error is passed on (cDataErrors::PassOn).
    static void PassOn(const cException& error, const CString& fileName);
    // The same for an error the reader finds itself (cDataErrors::Raise).
    template <class tError>
    static void Raise(const tError& error, const CString& fileName)
    {
        Add(fileName);
        cDataErrors::Raise(error);
    }
    // A file read on without a part of it (`error` says which), in either
    // form: listed, since written back it would lose that part; the editor
    // form, where the data is saved, tells that once (cDataErrors::Raise).
    template <class tError>
    static void Keep(const tError& error, const CString& fileName)
    {
        if (cDataErrors::IsEditorForm())
            Raise(error, fileName);
        else
            Add(fileName);
    }
    // Only from inside a handler of `error`, the error of the file
    // `namedFile` that the file being read names (a picture a world's
    // weather gives): the file being read (cReading), if any, is listed,
    // since its text holds what the program could not take, then the error
    // is passed on naming `namedFile` (cDataErrors::PassOnNamingFile).
    static void PassOnNamedFile(const cException& error, const CString& namedFile);
    // Lists the file without a word: one the program does without in
    // either form, as the player's options.
    static void Add(const CString& fileName);
    // Whether the file is listed; its writer then leaves it alone, and a
    // log line says so.
    static bool KeepsUnwritten(const CString& fileName);
    // A new run of the game: no file is listed.
    static void Forget();

    // One read of the file, for the reader's scope. The read starts afresh:
    // the file leaves the list, to be listed again only if this read cannot
    // read it whole either. A read that ends in an error leaves the file
    // listed as it was. Readings nest; the innermost is the file being read.
    class cReading
    {
    public:
        explicit cReading(const CString& fileName);
        ~cReading();
        cReading(const cReading&) = delete;
        cReading& operator=(const cReading&) = delete;

    private:
        CString m_FileName;
        bool m_WasListed;
        int m_ErrorsInFlight;
    };
};
