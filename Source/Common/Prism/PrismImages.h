// The toolkit's images: every picture a control, border or tool tip shows
// is taken from the image server by its lower-cased file name at tiles of
// 128 x 128, and kept by one reference that its holder drops.
#pragma once

#include "Platform/Framework/String.h"

class cImage3d;

// Null for an empty name, and for a file the image server cannot give
// (reported once on the warning channel): the state it was meant for then
// has no picture.
cImage3d* GetGuiImage(const CString& name);
// The same for the pictures the game's own screens draw (the map, its
// marks, the squad icons): null for an empty name and for a name the data
// tree holds no picture file of (reported once on the warning channel). A
// file the image reader refuses is broken data: its error, naming the file,
// is raised; in the editor form it is told once and the answer is null.
cImage3d* GetGamePicture(const CString& name);
// Drops the holder's reference; null is fine.
void ReleaseGuiImage(cImage3d* image);
