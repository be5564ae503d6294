// cTerrainShader: keeps the shading of a level's static entities in the
// level's ".shade" side file. It does not know the shading itself: each
// static entity writes and reads its own payload (cEntity::WriteShade and
// ReadShade); the shader frames the payloads so that a reader can pass over
// what it cannot use. The world makes one when it makes its maps and keeps
// it as its "TerrainShader" part.
//
// The file: one record per static entity, in the order of the world's
// entity collection, up to the end of the file; no header, no count.
// Little-endian:
//     int32 identifier    the identifier the entity takes when the level
//                         is read back (see Save)
//     int32 L             the payload's length in bytes
//     L bytes             the payload
#pragma once

#include "Game/App/World/WorldServices.h"

class cNamedObjectCollection;

class cTerrainShader : public cWorldTerrainShader
{
    DECLARE_CLASS(cTerrainShader, cWorldTerrainShader);

public:
    // Bytes before a record's payload: the identifier and the length.
    static constexpr int kRecordHeaderBytes = 8;

    // The world's entity collection, which outlives the shader.
    explicit cTerrainShader(const cNamedObjectCollection& entities);

    // A record for every static entity; file errors propagate. The
    // identifier written is the one the entity takes when the level is read
    // back: a new world numbers its entities from 0 in the order of the
    // entity file, which is the collection's order. The identifier it
    // carries now counts from when it was made, which an entity placed in
    // the editor, a removed one or an entity file in another order would
    // hand to another entity on the next load. A file this run could not
    // read is left as it is.
    void Save(const CString& fileName) override;
    // A missing file leaves every entity as it is. A record whose entity is
    // gone or no longer static is passed over by its length, and so is one
    // whose entity refuses it (a WarningLog line names the file and the
    // record). A file cut short, inside a record's header or its payload,
    // or a length below 0, is the file's error: played, it is raised; in
    // the editor form it is told once and the entities read so far keep
    // their shade, and the file is not written over (cUnreadFiles).
    void Load(const CString& fileName) override;

private:
    void ReadRecords(const CString& fileName);

    const cNamedObjectCollection& m_Entities;
};
