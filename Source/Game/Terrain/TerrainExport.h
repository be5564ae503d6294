// A terrain map as a grey picture: the editor's export of the height and
// passability maps, and a terrain map's own export.
#pragma once

#include "Platform/Framework/String.h"

class cWorldTerrainMap;

// Writes the map as an uncompressed 24-bit TGA (bottom row first), each
// cell's grey level its value's place between the map's lowest and highest
// value, and returns that value range times the map's scale. An existing
// file is kept under its name with ".back" appended. File errors throw.
float ExportTerrainMapTga(const cWorldTerrainMap& map, const CString& fileName);
