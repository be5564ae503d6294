// What the object-file fuzz target checks for one input, shared with the
// normal test that replays the seed corpus and the kept inputs: the bytes as
// an .inf file image go through the property grid's Load (parse, first
// object, class check); an object read is saved as the grid's Save would,
// must read back as what was written and save again to the same bytes, and
// when it fits, goes into the test array; whatever the bytes hold, nothing
// crashes, leaks or is half-read.
//
// The input may name any class, and some register timer callbacks when made
// (the world's objective list among them). Their destructors only mark the
// records removed, to be freed when the server next walks them; no server
// runs here, so the records are freed after every input instead, or they
// pile up over a fuzzing run and slow each registration down.
#pragma once

#include "Common/Reflection/Class.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/TimerServer.h"
#include "Editor/Windows/ObjectFile.h"
#include "Editor/Windows/PropertyFixtures.h"
#include "Platform/Framework/MessageBox.h"
#include "TestSupport/InfStoredValues.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>

namespace editor_load_fuzz
{
struct cPurgeRemovedTimers
{
    ~cPurgeRemovedTimers()
    {
        for (cTimerServer* server : {&VisualTimerServer, &GameLogicTimerServer, &NetworkTimerServer})
            server->PurgeRemoved();
    }
};

// The object's file form, as the property grid's Save writes it.
inline CString SavedForm(cObject* object, cInfAnalyzer& document)
{
    WriteObjectDocument(object, document);
    return document.WriteText();
}

// Saving the object stores its values exactly (the file reads back as the
// document it was written from), and the object read back from that file
// saves to the same bytes.
inline bool SaveRoundTrips(cObject* object)
{
    cInfAnalyzer document;
    const CString saved = SavedForm(object, document);
    if (!ReadsBackAs(std::string(saved.GetString(), static_cast<size_t>(saved.GetLength())), document))
        return false;
    const std::unique_ptr<cObject> again = ReadObjectImage("saved.inf", saved);
    cInfAnalyzer againDocument;
    return SameInfBytes(SavedForm(again.get(), againDocument), saved);
}

inline void FuzzObjectLoad(const uint8_t* data, size_t size)
{
    // Made first, so that it runs after the objects of this input are gone.
    const cPurgeRemovedTimers purge;
    static const bool quiet = [] {
        SetMessageBoxHandler([](const char*, const char*, unsigned type) { return DefaultMessageBoxAnswer(type); });
        return true;
    }();
    (void)quiet;
    const CString image(reinterpret_cast<const char*>(data), static_cast<int>(size));
    std::unique_ptr<cObject> loaded;
    try
    {
        loaded = ReadObjectImage("fuzz.inf", image);
    }
    catch (const cException&)
    {
        return;
    }
    catch (const std::exception&)
    {
        return;
    }
    if (!SaveRoundTrips(loaded.get()))
        std::abort();
    cTestThing owner;
    const cProperty* items = cTestThing::GetStaticClass()->FindProperty("Items");
    if (!PassesClassCheck(items, loaded.get()))
        return;
    items->InsertArrayItem(&owner, loaded.release(), -1);
    if (owner.GetItemCount() != 1)
        std::abort();
}
} // namespace editor_load_fuzz
