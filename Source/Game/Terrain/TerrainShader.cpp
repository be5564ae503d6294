#include "Game/Terrain/TerrainShader.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/LogChannel.h"
#include "Common/System/UnreadFiles.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"

#include <cstdint>
#include <unordered_map>

// The world's reflected part, whose one kind this is.
IMPLEMENT_CLASS(cWorldTerrainShader);
IMPLEMENT_CLASS(cTerrainShader);

namespace
{
constexpr const char* kBadLength = "its length %d does not fit the %d bytes left";
constexpr const char* kCutHeader = "the file ends inside its header";
constexpr const char* kRefusedRecord = "%s: shade record %d of %s passed over: %s";

bool IsStatic(const cEntity& entity) { return entity.GetProps() && entity.GetProps()->GetStatic(); }

CString ShadeRecordFault(int record, const CString& detail)
{
    CString text;
    text.Format("shade record %d: %s", record, detail.GetString());
    return text;
}

int32_t ReadShadeInt(cFile& file)
{
    int32_t value = 0;
    file.ReadExactly(&value, sizeof value);
    return value;
}
} // namespace

cTerrainShader::cTerrainShader(const cNamedObjectCollection& entities) : m_Entities(entities) {}

void cTerrainShader::Save(const CString& fileName)
{
    if (cUnreadFiles::KeepsUnwritten(fileName))
        return;
    // Every record is framed after its payload is written: the file is made
    // in memory and written once.
    cFile file(fileName, kFileWrite | kFileCollectWrites, true);
    int32_t idOnLoad = 0;
    for (int i = 0; i < m_Entities.GetCount(); ++i)
    {
        cEntity* entity = ObjectCast<cEntity>(m_Entities.GetAt(i));
        if (!entity)
            continue;
        const int32_t id = idOnLoad++;
        if (!IsStatic(*entity))
            continue;
        const int headerAt = file.Tell();
        const int32_t header[2] = {id, 0};
        file.Write(header, sizeof header);
        entity->WriteShade(file);
        const int32_t length = file.Tell() - headerAt - kRecordHeaderBytes;
        file.WriteAt(headerAt + int(sizeof id), &length, sizeof length);
    }
    file.Close();
}

void cTerrainShader::Load(const CString& fileName)
{
    // An empty file has no records (and no memory image).
    if (!FileExists(fileName) || GetFileLength(fileName) == 0)
        return;
    try
    {
        ReadRecords(fileName);
    }
    catch (const cFileException& error)
    {
        // The entities read so far keep their shade; what the editor holds
        // then is less than the file, which a save leaves as it is.
        cUnreadFiles::PassOn(error, fileName);
    }
}

void cTerrainShader::ReadRecords(const CString& fileName)
{
    // The entities by identifier, the first of an identifier kept.
    std::unordered_map<uint32_t, cEntity*> byID;
    for (int i = 0; i < m_Entities.GetCount(); ++i)
        if (cEntity* entity = ObjectCast<cEntity>(m_Entities.GetAt(i)))
            byID.emplace(entity->GetID(), entity);

    cFile file(fileName, kFileMemoryImage);
    const int size = file.GetLength();
    for (int record = 0, next = 0; next < size; ++record)
    {
        if (file.Tell() != next)
            file.Seek(next, kSeekFromStart);
        if (size - next < kRecordHeaderBytes)
            throw cFileException(0, fileName, ShadeRecordFault(record, kCutHeader));
        const uint32_t id = uint32_t(ReadShadeInt(file));
        const int32_t length = ReadShadeInt(file);
        const int payload = next + kRecordHeaderBytes;
        // A length below 0 would go back to a record read before, for ever.
        if (length < 0 || length > size - payload)
        {
            CString detail;
            detail.Format(kBadLength, int(length), size - payload);
            throw cFileException(0, fileName, ShadeRecordFault(record, detail));
        }
        const auto found = byID.find(id);
        cEntity* entity = found == byID.end() ? nullptr : found->second;
        if (entity && IsStatic(*entity))
        {
            try
            {
                entity->ReadShade(file, length);
            }
            catch (const cFileException& error)
            {
                // A model changed since the file was written needs other
                // bytes: its record is passed over, as the record of an
                // entity gone is. A stale file is refused by entity after
                // entity: one fault, the file's.
                WarningLog.Printf(cLogCause(fileName + ": records passed over"), kRefusedRecord, fileName.GetString(),
                                  record, entity->GetName().GetString(), error.GetMessage().GetString());
            }
        }
        next = payload + length;
    }
    file.Close();
}
