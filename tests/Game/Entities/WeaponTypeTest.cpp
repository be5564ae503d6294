// The weapon table: its rows and their defaults, loading and saving, the
// read-only flag, the distance curves, the enumerations, and the table the
// game ships with.
#include "Game/Entities/WeaponTypeCollection.h"

#include "Common/Reflection/Class.h"
#include "Common/System/Exception.h"
#include "Game/Entities/WeaponType.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include "EntityTestHost.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace
{
// Binary mode keeps each CR LF pair as stored, which the byte comparisons below depend on. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// googletest builds a new fixture object for each test, so no test sees rows that another one
// loaded.
class WeaponTable : public testing::Test
{
protected:
    cEntityTestHost host;
};
} // namespace

// Each value is read through reflection by its key, so the registered key and its default are
// checked together. A key listed here must name an integer property of the class, because the
// result of FindProperty is used at once.
TEST_F(WeaponTable, ARowThatGivesNoKeyKeepsTheDefaults)
{
    host.LoadWeaponTypes(TableRow("Stick", "cWeaponType", ""));
    const cWeaponType* row = host.weaponTypes->Find("Stick");
    struct cCase
    {
        const char* key;
        int value;
    };
    const cCase cases[] = {{"AimRequired", 1},     {"TargetType", 0},      {"Style", 7},         {"Ammo", 0},
                           {"MultiAmmo", 0},       {"FiringDelay", 1},     {"FiringDelay2", 1},  {"ClipSize", 0},
                           {"AssaultRangeMin", 10}, {"AssaultRangeMax", 20}, {"MaxFiringAcc", 100}, {"BallisticThrow", 5},
                           {"SoundSourceRadius", 10}, {"SoundDestRadius", 15}, {"EffectType", 0}, {"EffectInstances", 1}};
    for (const cCase& c : cases)
        EXPECT_EQ(cWeaponType::GetStaticClass()->FindProperty(c.key)->GetInt(row), c.value) << c.key;
    // The server name and the shot speed are not integers, so they are read through their getters
    // instead of the table above.
    EXPECT_EQ(Str(row->GetEffectServerName()), "");
    EXPECT_EQ(row->GetShotMaxSpeed(), 0.0f);
    // Adding or removing a property changes this count, so this line has to change along with the
    // class.
    EXPECT_EQ(cWeaponType::GetStaticClass()->GetPropertyNames().count, 42) << "the name and 41 properties";
}

TEST_F(WeaponTable, TwoRowsOfOneNameAreKeptFarValuesMadeSafeAndProjectileCountsKeptAsGiven)
{
    // 1000000000 still fits an int, so it is read as written. 99999999999 and its negative lie
    // outside the range and stop at INT_MAX and INT_MIN instead of wrapping round.
    host.LoadWeaponTypes(TableRow("Gun", "cWeaponType", "Level = 1\r\nEffectInstances = 1000000000\r\n") +
                         TableRow("Gun", "cWeaponType", "Level = 2\r\n") +
                         TableRow("Far", "cWeaponType", "ClipSize = 99999999999\r\nAmmo = -99999999999\r\n"));
    ASSERT_EQ(host.weaponTypes->GetRowCount(), 3);
    EXPECT_EQ(host.weaponTypes->Find("Gun")->GetLevel(), 1) << "the first of two rows of one name";
    // Find stops at the first row of a name, so the second "Gun" can be reached only by its index,
    // which counts from 0.
    EXPECT_EQ(static_cast<cWeaponType*>(host.weaponTypes->GetRow(1))->GetLevel(), 2) << "the second is kept";
    EXPECT_EQ(host.weaponTypes->Find("Gun")->GetEffectInstances(), 1000000000) << "the shot refuses it, not the row";
    EXPECT_EQ(host.weaponTypes->Find("Far")->GetClipSize(), INT_MAX);
    EXPECT_EQ(host.weaponTypes->Find("Far")->GetAmmo(), INT_MIN);
}

// The section label is only a label: the row's "Name" item gives the name
// back, so a row keeps any name its file can give, and the table saved with
// an edit gives the same rows again.
TEST_F(WeaponTable, EveryRowIsKeptAndSavedBackUnderItsName)
{
    struct cCase
    {
        std::string item; // as the file gives it
        std::string name;
    };
    // The names must differ from one another, because expectRows looks each one up and expects the
    // row of the same index. Quotes round the whole item are dropped, while those inside Grease
    // "M3" belong to the name. "M16/M203" has to stay first, as it is the row edited below.
    const cCase cases[] = {
        {"\"M16/M203\"", "M16/M203"},
        {"\"A:B *x +y\"", "A:B *x +y"},
        {"\"[Scoped] {rifle}\"", "[Scoped] {rifle}"},
        {"Grease \"M3\"", "Grease \"M3\""},
        {"\" Sniper rifle \"", " Sniper rifle "},
        {"\"\"", ""},
        {"\"Tab\there\"", "Tab\there"},
        // A line break inside the quotes is read as a CR.
        {"\"Gun\r\nXP = 5\r\n[Weapons *]\"", "Gun\rXP = 5\r[Weapons *]"},
    };
    std::string rows;
    // Each row gets the same label, so a name that comes back right can only have come from the
    // "Name" item.
    for (const cCase& c : cases)
        rows += "[Row : cWeaponType]\r\n{\r\nName = " + c.item + "\r\nLevel = 1\r\n}\r\n";
    host.LoadWeaponTypes(rows);
    // Only row 0 is edited, so it alone is compared with the level passed in and the others stay
    // at 1. A failed ASSERT leaves just this lambda, and the test goes on after the call.
    const auto expectRows = [&](int level) {
        ASSERT_EQ(host.weaponTypes->GetRowCount(), int(std::size(cases)));
        for (int i = 0; i < host.weaponTypes->GetRowCount(); ++i)
        {
            const auto* row = static_cast<const cWeaponType*>(host.weaponTypes->GetRow(i));
            EXPECT_EQ(Str(row->GetName()), cases[i].name);
            EXPECT_EQ(host.weaponTypes->Lookup(cases[i].name.c_str()), row) << cases[i].name;
            EXPECT_EQ(row->GetLevel(), i == 0 ? level : 1) << cases[i].name;
        }
    };
    expectRows(1);

    // The edit is what makes Save write. An unchanged table is left alone, and the reload would
    // then read the original text again and show nothing about saving.
    host.weaponTypes->Find("M16/M203")->SetLevel(2);
    host.weaponTypes->Save(cWeaponTypeCollection::kFileName);
    EXPECT_NE(ReadBytes(host.GetTree().Root() / "Inf/Gamelogic/WeaponTypes.inf"), rows) << "written";
    // The reload goes into the same table, so the row count in expectRows also shows that the old
    // rows are replaced and not added to.
    host.weaponTypes->Load(cWeaponTypeCollection::kFileName);
    expectRows(2);
}

TEST_F(WeaponTable, LookupsByName)
{
    host.LoadWeaponTypes(TableRow("Gun", "cWeaponType", ""));
    // The two lookups differ in how they report a missing name: Lookup returns null, while Find
    // throws.
    EXPECT_EQ(host.weaponTypes->Lookup("Sword"), nullptr);
    EXPECT_THROW(host.weaponTypes->Find("Sword"), cItemNotFoundException);
    EXPECT_THROW(host.weaponTypes->Find("gun"), cItemNotFoundException) << "names keep their case";
    // With one row loaded, index 1 is just past the end and gives null instead of throwing.
    EXPECT_EQ(host.weaponTypes->GetRow(1), nullptr);
    EXPECT_EQ(host.weaponTypes->AddRow(), 0);
}

TEST_F(WeaponTable, AMissingFileIsAnErrorNamingIt)
{
    cWeaponTypeCollection table;
    EXPECT_TRUE(table.GetReadOnly()) << "read-only until a writable file is loaded";
    EXPECT_EQ(ThrownMessage([&] { table.Load("Inf\\Gamelogic\\Missing.inf"); }), "Inf\\Gamelogic\\Missing.inf");
    // ThrownMessage yields only the text, so the load is repeated to check the exception's type.
    EXPECT_THROW(table.Load("Inf\\Gamelogic\\Missing.inf"), cFileNotFoundException);
}

TEST_F(WeaponTable, AnUnchangedTableIsNotWrittenAndAReadOnlyOneReportsIt)
{
    host.LoadWeaponTypes(TableRow("Gun", "cWeaponType", "Level = 1\r\n"));
    EXPECT_FALSE(host.weaponTypes->GetReadOnly());
    const std::filesystem::path file = host.GetTree().Root() / "Inf/Gamelogic/WeaponTypes.inf";
    // Whatever this first save does to the file, its result is the baseline for the checks that
    // follow.
    host.weaponTypes->Save(cWeaponTypeCollection::kFileName);
    const std::string saved = ReadBytes(file);
    const auto stamp = std::filesystem::last_write_time(file);
    host.weaponTypes->Save(cWeaponTypeCollection::kFileName);
    // The time stamp is compared because equal bytes alone could also come from a rewrite with the
    // same content.
    EXPECT_EQ(std::filesystem::last_write_time(file), stamp) << "nothing rewritten";

    host.weaponTypes->Find("Gun")->SetLevel(2);
    host.weaponTypes->Save(cWeaponTypeCollection::kFileName);
    EXPECT_NE(ReadBytes(file), saved);

    // All three write permissions go before the next load, since the flag is expected to change
    // with that load.
    std::filesystem::permissions(file, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                           std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    host.weaponTypes->Load(cWeaponTypeCollection::kFileName);
    EXPECT_TRUE(host.weaponTypes->GetReadOnly());
    EXPECT_EQ(host.weaponTypes->Find("Gun")->GetLevel(), 2) << "loaded normally";
    // Write permission is given back so that the file is not left read-only, which on Windows
    // would keep it from being deleted. The checks above are EXPECTs, so a failed one still gets
    // here.
    std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

TEST_F(WeaponTable, EveryLoadTakesANewGeneration)
{
    host.LoadWeaponTypes(TableRow("Gun", "cWeaponType", ""));
    const uint32_t first = host.weaponTypes->GetGeneration();
    // The same unchanged file is loaded again, so the new generation comes from the load itself
    // and not from different content. The numbers are compared only for being different; no order
    // or step is assumed.
    host.weaponTypes->Load(cWeaponTypeCollection::kFileName);
    EXPECT_NE(host.weaponTypes->GetGeneration(), first);
    EXPECT_NE(cWeaponTypeCollection().GetGeneration(), host.weaponTypes->GetGeneration());
}

TEST_F(WeaponTable, DistanceCurves)
{
    struct cCase
    {
        float lo, hi, d, value;
    };
    // Between the bounds the value is linear: at 30 in 10 to 50 the share is 20 / 40 = 0.5, giving
    // 80 + 0.5 * (40 - 80) = 60. Outside them it stays at the nearer end's value. With both bounds
    // at 20 there is no span to divide by, and the curve becomes a step: 80 at 19, and 40 from 20
    // itself.
    const cCase cases[] = {{10, 50, 5, 80},  {10, 50, 10, 80}, {10, 50, 30, 60},
                           {10, 50, 50, 40}, {10, 50, 90, 40}, {20, 20, 19, 80}, {20, 20, 20, 40}};
    for (const cCase& c : cases)
        EXPECT_FLOAT_EQ(LerpByDistance(80, 40, c.lo, c.hi, c.d), c.value) << c.lo << " " << c.hi << " " << c.d;
}

TEST_F(WeaponTable, Enumerations)
{
    // One attribute object serves all three checks, which shows that the text follows the table
    // loaded at the time of the call.
    cWeaponTypeEnumAttribute rows;
    EXPECT_EQ(Str(rows.GetText()), "") << "no table";
    host.LoadWeaponTypes("; no rows\r\n");
    EXPECT_EQ(Str(rows.GetText()), "") << "an empty table";
    host.LoadWeaponTypes(TableRow("A", "cWeaponType", "") + TableRow("B", "cWeaponType", ""));
    EXPECT_EQ(Str(rows.GetText()), "A|B|");

    EXPECT_EQ(Str(cEffectTypeEnum().GetText()), "#0;0 - Instant|#1;1 - Triggered|");
    EXPECT_EQ(Str(cTargetTypeEnum().GetText()),
              "#0;0 - Position|#1;1 - Unit|#2;2 - Self explode|#3;3 - Mass unit|#4;4 - Place|");
    // The style values have gaps (10 to 12 and 17), so an entry's position cannot stand for its
    // value; each entry carries its number after the "#".
    EXPECT_EQ(Str(cWeaponStyleEnum().GetText()),
              "#7;7 - Primary|#8;8 - Secondary|#9;9 - Claymore|#13;13 - Smoke|#14;14 - Illumination|"
              "#15;15 - AirStrike|#16;16 - Artillery|#18;18 - Grenade|#19;19 - SmokeGrenade|#20;20 - Satchel|");
    EXPECT_EQ(Str(cAimTypeEnum().GetText()), "#0;0 - None|#1;1 - Aim|#2;2 - Turn|");

    // The effects offered depend on the row: its server name picks the list. The leading bar in
    // the result makes an empty first entry, and without a row the text is empty.
    host.effectNames["Rifle"] = {"Shot", "Hit"};
    host.weaponTypes->Find("A")->SetEffectServerName("Rifle");
    EXPECT_EQ(Str(cWeaponEffectEnum().GetText(host.weaponTypes->Find("A"))), "|Shot|Hit|");
    EXPECT_EQ(Str(cWeaponEffectEnum().GetText(nullptr)), "");
}

TEST(BundledWeaponTable, EveryRowFitsTheEnumerationsAndSavesBackUnchanged)
{
    // The path starts from this source file's own location, so the test needs the source tree at
    // the place known when it was compiled.
    const std::filesystem::path bundled =
        std::filesystem::path(__FILE__).parent_path() / "../../../data/inf/Gamelogic/WeaponTypes.inf";
    cEntityTestHost host;
    host.LoadWeaponTypes(ReadBytes(bundled));
    cWeaponTypeCollection& table = *host.weaponTypes;
    // A bundled file that could not be read would arrive as empty text, and this count stops the
    // test before the loop passes over no rows.
    ASSERT_EQ(table.GetRowCount(), 17);

    std::set<int> targetTypes, styles;
    // These are the values cWeaponStyleEnum lists in the Enumerations test; a new style has to be
    // added in both places.
    const std::set<int> validStyles = {7, 8, 9, 13, 14, 15, 16, 18, 19, 20};
    for (int i = 0; i < table.GetRowCount(); ++i)
    {
        const auto* row = static_cast<const cWeaponType*>(table.GetRow(i));
        SCOPED_TRACE(Str(row->GetName()));
        EXPECT_GE(row->GetTargetType(), 0);
        EXPECT_LE(row->GetTargetType(), 4);
        EXPECT_EQ(validStyles.count(row->GetStyle()), 1u);
        EXPECT_GE(row->GetAimRequired(), 0);
        EXPECT_LE(row->GetAimRequired(), 2);
        EXPECT_GE(row->GetEffectType(), 0);
        EXPECT_LE(row->GetEffectType(), 1);
        EXPECT_GE(row->GetEffectInstances(), 1);
        EXPECT_FALSE(row->GetEffectServerName().IsEmpty());
        EXPECT_FALSE(row->GetEffectName().IsEmpty());
        EXPECT_LE(row->GetMinRange(), row->GetMaxRange());
        targetTypes.insert(row->GetTargetType());
        styles.insert(row->GetStyle());
    }
    // The sets are compared whole, so the test also fails when the last row using a value is taken
    // out of the shipped table.
    EXPECT_EQ(targetTypes, (std::set<int>{0, 1, 2, 3, 4})) << "every target type is used";
    EXPECT_EQ(styles, validStyles) << "every style is used";

    // No row was changed after the load, so the saved file must match the bundled one byte for
    // byte, line ends included.
    table.Save(cWeaponTypeCollection::kFileName);
    EXPECT_EQ(ReadBytes(host.GetTree().Root() / "Inf/Gamelogic/WeaponTypes.inf"), ReadBytes(bundled));
}
