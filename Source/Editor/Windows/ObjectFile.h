// Objects as single-object .inf files, and the editor's choices behind the
// object commands of the property grid.
//
// A file holds one object section (its name empty: «: CLASSNAME»); reading
// takes the first object of the document. A document with a syntax error,
// without an object, or one the reader refuses yields no object: the reason
// comes back as a cException, and nothing is half-read.
//
// The choices (which class to create, which file to load or save) go through
// cObjectChoosers: the class browser and the file dialogs, or a test's script.
#pragma once

#include "Platform/Framework/String.h"

#include <memory>

class cClass;
class cInfAnalyzer;
class cObject;
class cProperty;

class cObjectChoosers
{
public:
    virtual ~cObjectChoosers() = default;
    // A class of the tree under `root`, or null when the user cancels.
    virtual cClass* ChooseClass(cClass* root) = 0;
    // A file to load from, or to save to (the path as chosen); false on cancel.
    virtual bool ChooseLoadPath(CString& path) = 0;
    virtual bool ChooseSavePath(CString& path) = 0;
};

// Installs the choosers (not owned; null restores the dialogs) and returns the previous ones.
cObjectChoosers* SetObjectChoosers(cObjectChoosers* choosers);
cObjectChoosers& GetObjectChoosers();

// The first object of the .inf file, or of an image of one; throws cException.
std::unique_ptr<cObject> ReadObjectFile(const CString& path);
std::unique_ptr<cObject> ReadObjectImage(const CString& name, const CString& image);
// Writes the object as the one section of a new .inf text file; throws cException.
void WriteObjectFile(cObject* object, const CString& path);
// The object as the one section of an empty document, as WriteObjectFile writes it.
void WriteObjectDocument(cObject* object, cInfAnalyzer& document);

// The class an object must have to go into the pointer or array property:
// its required-class attribute, else the class its getter returns.
cClass* GetRequiredClass(const cProperty* property);
// Whether the object may go into the property; shows "Required Class Mismatch!!" when not.
bool PassesClassCheck(const cProperty* property, const cObject* object);

// Asks for a file (Load) and reads its object; null after a cancel or a
// failure (shown in a box naming the file).
std::unique_ptr<cObject> LoadObjectFromUserFile();
// Asks for a file and writes the object to it; a failure is shown in a box.
void SaveObjectToUserFile(cObject* object);
