// The object files of the game-side audio (the music server, its settings,
// the sound wrapper's settings): one reflected object in the first section
// of an .inf file, written without the properties that are never stored.
#pragma once

#include "Common/Reflection/Object.h"
#include "Platform/Framework/String.h"

#include <functional>
#include <memory>

class cTabTable;

// The object of the file's first section; null for a missing file (quietly)
// and for a file that cannot be read or holds no object (a warning naming
// the file and the reason).
std::unique_ptr<cObject> ReadAudioObjectFile(const CString& fileName);

// The object of the file's first section when it is a T; else null, with a
// warning when the file holds another object.
template <class T>
std::unique_ptr<T> ReadAudioObject(const CString& fileName);

// Writes the object as the file's one section named `sectionName` unless the file holds that text already; failures
// pass on as exceptions.
void WriteAudioObject(const CString& fileName, cObject* object, const CString& sectionName);

// Visits each row of a kit (a tab-separated table with a header row) with
// the table it belongs to. A kit that is missing or cannot be read, or lacks
// a column a visit asks for, raises a file error naming the kit; in the
// editor form it is told once and the rows visited so far stay.
void ForEachKitRow(const CString& kitFileName, const std::function<void(const cTabTable& kit, int row)>& visit);

// Warns that the file's object was left unread, and why.
void WarnAudioFileUnread(const CString& fileName, const CString& why);

template <class T>
std::unique_ptr<T> ReadAudioObject(const CString& fileName)
{
    std::unique_ptr<cObject> object = ReadAudioObjectFile(fileName);
    if (!object)
        return nullptr;
    if (!object->IsA<T>())
    {
        WarnAudioFileUnread(fileName, CString("it holds no ") + T::GetStaticClassName());
        return nullptr;
    }
    return std::unique_ptr<T>(static_cast<T*>(object.release()));
}
