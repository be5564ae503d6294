// Data files that hold one object: the first section of an .inf file read as
// a new object, and one object written back as a file's only section.
#pragma once

#include "Platform/Framework/String.h"

#include <memory>

class cObject;

// The object the file's first section makes; null when the file does not
// exist, holds no section or the section makes no object. A file that does
// not parse throws the parser's error.
std::unique_ptr<cObject> ReadDataObjectFile(const CString& fileName);
// Writes the object as the file's only section, in the text form, unless
// the file already holds exactly that text: the data tree may be read-only.
void WriteDataObjectFile(cObject& object, const CString& fileName);
