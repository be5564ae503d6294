// The property grid over a grid model without a display: which rows it shows
// for an object, how each kind of cell is written and read back, and the
// column widths in the profile.
#include "Editor/Windows/PropertyGrid.h"

#include "Common/Math/MathText.h"
#include "Common/Reflection/ArgbText.h"
#include "Common/Reflection/BoxedValue.h"
#include "Common/Reflection/Class.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Game/AI/Formation.h"
#include "Editor/Windows/ObjectKeyframer.h"
#include "Editor/Windows/PropertyEditor.h"
#include "Editor/Windows/PropertyFixtures.h"
#include "Platform/Framework/GridModel.h"
#include "Platform/Framework/RecordingDC.h"
#include "Platform/Framework/WinApp.h"

#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using G = cPropertyGrid;

// One grid row cut down to what the tests compare: its name cell, its outline level and the "1" or
// "0" of the hidden editable column.
struct cRow
{
    std::string text;
    int level;
    std::string editable;
};

// Plays the user's part. Show fills the model from an object, Edit and Pick call the grid's
// handlers in the order of a real edit, and the tests then compare the model's cells with the
// object's getters. Rows are mostly looked up again by name, since an edit can replace them.
class PropertyGridTest : public testing::Test
{
protected:
    std::vector<cRow> Rows() const
    {
        std::vector<cRow> rows;
        // Starting at the root row leaves out the heading row 0, which holds texts such as
        // "Value".
        for (int row = G::kRootRow; row < model.GetRows(); ++row)
            rows.push_back({model.GetCellText(row, G::kNameCol).GetString(), model.GetRowOutlineLevel(row),
                            model.GetCellText(row, G::kEditableCol).GetString()});
        return rows;
    }

    // The first row from `from` on whose name is the text.
    int RowOf(const char* text, int from = G::kRootRow) const
    {
        // Names repeat: with sorted names, "Label" is found first below "Embedded" and only later
        // on the thing itself. Pass a later starting row to reach the second one.
        for (int row = from; row < model.GetRows(); ++row)
            if (model.GetCellText(row, G::kNameCol) == text)
                return row;
        // The failure does not stop the test, so the caller goes on with row -1.
        ADD_FAILURE() << "no row " << text;
        return -1;
    }

    // Reads the first row of that name, so it suits names that occur once or whose first row is
    // the one meant.
    CString Value(const char* name) const { return model.GetCellText(RowOf(name), G::kValueCol); }

    // The user edits the value cell of the row as the grid window reports it.
    bool Edit(int row, const char* text)
    {
        model.SetRow(row);
        // Starts as true, so the edit counts as admitted only if the handler itself clears the
        // flag.
        bool cancel = true;
        grid.OnBeforeEdit(row, G::kValueCol, cancel);
        if (cancel)
            return false;
        // The text must be in the model before OnAfterEdit, which reads it from there. True means
        // that the cell could be edited, not that the text was accepted: a refused text also
        // returns true.
        model.SetCellText(row, G::kValueCol, text);
        grid.OnAfterEdit(row);
        return true;
    }

    // Picks the drop-down entry whose text is given.
    void Pick(int row, const char* entry)
    {
        model.SetRow(row);
        bool cancel = true;
        grid.OnBeforeEdit(row, G::kValueCol, cancel);
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_FALSE(cancel);
        // Sets the index as well as the text, as a choice from the list would. If no entry
        // matches, the index stays as it was.
        for (int i = 0; i < model.GetComboCount(); ++i)
            if (model.GetComboItemText(i) == entry)
                model.SetComboIndex(i);
        model.SetCellText(row, G::kValueCol, entry);
        grid.OnAfterEdit(row);
    }

    void Show(cObject* object)
    {
        // Rows of the object shown before are cleared first, so that one test can show several
        // objects in turn.
        grid.RemoveRows(G::kRootRow, model.GetRows());
        grid.SetObject(object);
        grid.RefreshAll();
    }

    // The object outlives the grid, as it does the property window: windows
    // still open on it write their keys back when the grid goes.
    cTestThing thing;
    cGridModel model;
    cPropertyGrid grid{model, "Props"};
};

// Sets LC_ALL while it lives (the float cell reads commas by the user's locale).
class cLocaleEnvironment
{
public:
    explicit cLocaleEnvironment(const char* locale)
    {
        // The value is copied at once, because the pointer from getenv may no longer hold after
        // the setenv below.
        if (const char* old = std::getenv("LC_ALL"))
            m_Previous = old;
        setenv("LC_ALL", locale, 1);
    }
    ~cLocaleEnvironment()
    {
        // An empty m_Previous covers both an unset and an empty LC_ALL; either way the variable
        // ends up unset.
        if (m_Previous.empty())
            unsetenv("LC_ALL");
        else
            setenv("LC_ALL", m_Previous.c_str(), 1);
    }

private:
    std::string m_Previous;
};
} // namespace

// Compares the complete list of rows of an untouched thing. Names are sorted within their own
// branch, so the embedded object's Inner, Label and Weight stand at level 3 between Embedded and
// Fixed. "Secret" is missing because it is hidden, and "Items(0)" carries the element count in its
// name.
TEST_F(PropertyGridTest, EachShownPropertyGetsARowOfItsKindSortedByName)
{
    Show(&thing);
    const std::vector<cRow> expected = {
        {"Root", 1, "0"},     {"Colour", 2, "1"},    {"Count", 2, "1"},     {"Embedded", 2, "0"},
        {"Inner", 3, "0"},    {"Label", 3, "1"},    {"Weight", 3, "1"},    {"Fixed", 2, "1"},     {"Items(0)", 2, "0"},
        {"KeyColour", 2, "1"}, {"KeyCount", 2, "1"}, {"KeyDrift", 2, "1"},  {"KeyFlag", 2, "1"},
        {"KeyOffset", 2, "1"}, {"Label", 2, "1"},    {"LevelOnly", 2, "1"}, {"Locked", 2, "0"},
        {"Mode", 2, "1"},     {"Nothing", 2, "1"},   {"Offset", 2, "1"},    {"Part", 2, "0"},
        {"Plain", 2, "0"},    {"Position", 2, "1"},  {"Renew", 2, "1"},     {"Rotation", 2, "0"},
        {"Axang", 3, "1"},
        {"Size", 2, "1"},     {"Speed", 2, "1"},     {"Visible", 2, "1"},
    };
    const std::vector<cRow> rows = Rows();
    // Must stop the test on a mismatch, since the loop indexes both lists by the same number.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].text, expected[i].text) << i;
        EXPECT_EQ(rows[i].level, expected[i].level) << expected[i].text;
        EXPECT_EQ(rows[i].editable, expected[i].editable) << expected[i].text;
    }
    EXPECT_EQ(model.GetRowData(G::kRootRow), nullptr) << "the root row has no editor";
    EXPECT_EQ(model.GetIsCollapsed(G::kRootRow), kGridExpanded);
    // A collapsed branch still has its rows in the model, which is why the level 3 rows are in the
    // list above.
    EXPECT_EQ(model.GetIsCollapsed(RowOf("Embedded")), kGridCollapsed) << "expand-all is off";
    EXPECT_EQ(Value("Embedded"), "<cTestA>");
    EXPECT_EQ(Value("Part"), "<NULL>");
    EXPECT_TRUE(model.IsColHidden(G::kEditableCol));
    EXPECT_EQ(model.GetCellText(0, G::kValueCol), "Value");
}

TEST_F(PropertyGridTest, UnsortedNamesFollowTheClassAndFiltersGiveWayToAttribute21)
{
    // Without sorting, the rows follow the AddProperty calls of cTestThing::DeclareClass: Label,
    // Visible, Count.
    grid.SetSortNames(false);
    cPropertyTypeAttributeFilter entityOnly(kAttrEditing, kEditEntityWindow, 1);
    AddPropertyFilter(grid.GetFilters(), &entityOnly);
    Show(&thing);
    const std::vector<cRow> rows = Rows();
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[1].text, "Label");
    EXPECT_EQ(rows[2].text, "Visible");
    EXPECT_EQ(rows[3].text, "Count");
    for (const cRow& row : rows)
    {
        EXPECT_NE(row.text, "LevelOnly") << "removed by the filter";
        EXPECT_NE(row.text, "Secret") << "hidden";
    }

    // The filter is still in the grid, so only the class attribute can make the difference between
    // the two objects.
    cTestAllShown all;
    Show(&all);
    bool levelOnly = false;
    for (const cRow& row : Rows())
    {
        levelOnly = levelOnly || row.text == "LevelOnly";
        EXPECT_NE(row.text, "Secret") << "hidden, whatever the class says";
    }
    EXPECT_TRUE(levelOnly) << "class attribute 21 shows what the filters remove";
}

TEST_F(PropertyGridTest, ANullObjectShowsOnlyTheRoot)
{
    // Null is valid input for SetObject, and RefreshAll then adds nothing below the root.
    Show(nullptr);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].text, "Root");
}

TEST_F(PropertyGridTest, AReadOnlyGridRefusesEveryEditButStillOpensBranches)
{
    grid.SetReadOnly(true);
    Show(&thing);
    for (int row = G::kRootRow; row < model.GetRows(); ++row)
        for (int col : {G::kButtonCol, G::kValueCol})
        {
            model.SetRow(row);
            // Starts as false, so each refusal must come from the handler.
            bool cancel = false;
            grid.OnBeforeEdit(row, col, cancel);
            EXPECT_TRUE(cancel) << row << "," << col;
        }
    const int embedded = RowOf("Embedded");
    model.SetIsCollapsed(embedded, kGridExpanded);
    grid.OnRowExpanded(embedded, kGridExpanded);
    // Embedded has three rows below it, Inner, Label and Weight, so the first row after the branch
    // is embedded + 4. The assertion makes sure that it exists.
    ASSERT_GT(model.GetRows(), embedded + 4);
    EXPECT_EQ(model.GetShownRow(), embedded + 4) << "the row after the branch comes into view";
    // For the last row there is no next one to bring into view, so the row itself is expected.
    const int last = model.GetRows() - 1;
    model.SetIsCollapsed(last, kGridExpanded);
    grid.OnRowExpanded(last, kGridExpanded);
    EXPECT_EQ(model.GetShownRow(), last) << "nothing follows the last row";
}

TEST_F(PropertyGridTest, CellsAreWrittenPerKind)
{
    thing.SetVisible(true);
    // MakeArgb takes the opacity first, while the cell writes it last: (128, 255, 0, 0) becomes
    // "255,0,0,128".
    thing.SetColour(MakeArgb(128, 255, 0, 0));
    // The setter also sets the count to 1.5 * 10, hence the 15 expected below.
    thing.SetSpeed(1.5f);
    thing.SetOffset({0.5f, 2.0f});
    thing.SetRotation(ParseQuat("0,0,1,90", kQuatFormAxisAngle));
    thing.InsertItem(new cTestA, -1);
    thing.GetItem(0)->SetLabel("first");
    Show(&thing);
    EXPECT_EQ(model.GetCellChecked(RowOf("Visible"), G::kValueCol), kGridChecked);
    EXPECT_EQ(Value("Colour"), "255,0,0,128");
    EXPECT_EQ(Value("Speed"), "1.5");
    EXPECT_EQ(Value("Count"), "15");
    EXPECT_EQ(Value("Offset"), "0.5,2");
    // The text is parsed back and compared with a tolerance, because the angle goes through text
    // and trigonometry and need not return bit for bit.
    const Quaternion axang = ParseQuat(Value("Axang"), kQuatFormAxisAngle);
    EXPECT_NEAR(axang.z, thing.GetRotation().z, 1e-5);
    EXPECT_NEAR(axang.w, thing.GetRotation().w, 1e-5);
    EXPECT_EQ(Value("Items(1)"), "");
    // An element's row is named by its class in angle brackets, and its value cell shows the
    // element's Label. Editing that cell writes the label of the element, not the array.
    const int element = RowOf("<cTestA>", RowOf("Items(1)"));
    EXPECT_EQ(model.GetCellText(element, G::kValueCol), "first") << "labelled by class attribute 22";
    EXPECT_EQ(model.GetCellText(element, G::kEditableCol), "1");
    EXPECT_TRUE(Edit(element, "renamed"));
    EXPECT_EQ(thing.GetItem(0)->GetLabel(), "renamed");
}

TEST_F(PropertyGridTest, TypedValuesAreReadBackAndEveryRowFollows)
{
    Show(&thing);
    ASSERT_TRUE(Edit(RowOf("Speed"), "2.5"));
    EXPECT_FLOAT_EQ(thing.GetSpeed(), 2.5f);
    EXPECT_EQ(Value("Count"), "25") << "the setter changed another property, shown at once";
    ASSERT_TRUE(Edit(RowOf("Colour"), "255,0,0,128"));
    EXPECT_EQ(thing.GetColour(), MakeArgb(128, 255, 0, 0));
    // A turn of 90 degrees has a half angle of 45, so z and w are both the square root of 0.5,
    // about 0.707.
    ASSERT_TRUE(Edit(RowOf("Axang"), "0,0,1,90"));
    EXPECT_NEAR(thing.GetRotation().z, std::sqrt(0.5f), 1e-6) << "a quarter turn about z";
    EXPECT_NEAR(thing.GetRotation().w, std::sqrt(0.5f), 1e-6);
    ASSERT_TRUE(Edit(RowOf("Position"), "1,2,3"));
    EXPECT_EQ(Value("Position"), "1,2,3");

    const int visible = RowOf("Visible");
    // A check box has no text to type: the state is set in the model and OnAfterEdit reads it from
    // there.
    model.SetCellChecked(cGridRange{visible, G::kValueCol, visible, G::kValueCol}, kGridChecked);
    grid.OnAfterEdit(visible);
    EXPECT_TRUE(thing.GetVisible());
    model.SetCellChecked(cGridRange{visible, G::kValueCol, visible, G::kValueCol}, kGridUnchecked);
    grid.OnAfterEdit(visible);
    EXPECT_FALSE(thing.GetVisible());

    // Out of range input is brought to the limits and stored as a whole number: 150 gives 99 and
    // -3 gives 0. In range, 7.6 is rounded to 8, not cut to 7. 99999999999 is too large for a
    // 32-bit int and must still end at the upper limit instead of wrapping.
    const struct
    {
        const char* text;
        int stored;
    } kInts[] = {{"150", 99}, {"-3", 0}, {"42", 42}, {"99999999999", 99}, {"7.6", 8}};
    for (const auto& entry : kInts)
    {
        ASSERT_TRUE(Edit(RowOf("Count"), entry.text));
        EXPECT_EQ(thing.GetCount(), entry.stored) << entry.text << ": within [0.5, 99.5]";
    }
}

TEST_F(PropertyGridTest, ObjectsASetterReplacedAreShownAfreshNotReadAfterTheirDeletion)
{
    // The part and the one element are the objects that SetRenew deletes while the grid has rows
    // for them.
    thing.SetPart(new cTestA);
    thing.GetPart()->SetLabel("old part");
    thing.InsertItem(new cTestA, -1);
    Show(&thing);
    const int renew = RowOf("Renew");
    model.SetCellChecked(cGridRange{renew, G::kValueCol, renew, G::kValueCol}, kGridChecked);
    grid.OnAfterEdit(renew);
    EXPECT_EQ(Value("Part"), "Second A") << "the new object's row";
    // The new part is a cTestA2, which inherits cTestA's properties; Inner is the first of them by
    // name.
    EXPECT_EQ(model.GetCellText(RowOf("Part") + 1, G::kNameCol), "Inner") << "and its rows";
    // The array is empty now, so the row after it must be the thing's next property at level 2 and
    // not a leftover element at level 3.
    EXPECT_EQ(model.GetRowOutlineLevel(RowOf("Items(0)") + 1), 2) << "no rows of deleted elements";
}

TEST_F(PropertyGridTest, KeyframeWindowsBelowReplacedObjectsCloseWithoutWritingIntoThem)
{
    thing.SetPart(new cTestKeyedA);
    thing.InsertItem(new cTestKeyedA, -1);
    thing.GetSize()->keys.Add({10.0f, 1.0f});
    Show(&thing);
    // The cast is unchecked, so the lambda may only be given rows of keyed values.
    const auto keyedRow = [&](int row) { return static_cast<cKeyedValuePropertyEditor*>(grid.GetRowEditor(row)); };
    // The part's, the element's and the object's own keyed value.
    const int rows[] = {RowOf("Trail", RowOf("Part")), RowOf("Trail", RowOf("Items(1)")), RowOf("Size")};
    // All three indices were taken before the first button is pressed, so opening a keyframe
    // window must not add or remove rows.
    for (const int row : rows)
    {
        keyedRow(row)->OnButton();
        ASSERT_NE(keyedRow(row)->GetKeyframer(), nullptr);
    }
    // Kept across the edit to show that the row's editor is the same object afterwards, not a new
    // one in the same place.
    cKeyedValuePropertyEditor* own = keyedRow(RowOf("Size"));

    // Renew deletes the part and the element while their windows are open.
    const int renew = RowOf("Renew");
    model.SetCellChecked(cGridRange{renew, G::kValueCol, renew, G::kValueCol}, kGridChecked);
    grid.OnAfterEdit(renew);
    EXPECT_EQ(Value("Part"), "Second A");
    EXPECT_EQ(RowOf("Size"), grid.FindRow(own)) << "the object's own row stays";
    ASSERT_NE(own->GetKeyframer(), nullptr) << "and so does its window";
    EXPECT_EQ(own->GetKeyframer()->GetEditedObject(), &thing);
}

TEST_F(PropertyGridTest, UnreadableTextChangesNothingAndSaysWhy)
{
    thing.SetPosition({1.0f, 2.0f, 3.0f});
    thing.SetSpeed(1.0f);
    Show(&thing);
    const int position = RowOf("Position");
    // Two of three components are not written in part: the whole position keeps its old value, z
    // included.
    ASSERT_TRUE(Edit(position, "1,2"));
    EXPECT_FLOAT_EQ(thing.GetPosition().z, 3.0f);
    EXPECT_EQ(grid.GetEditError(), "Cannot read vec3 value: 1,2");
    EXPECT_EQ(model.GetCellText(position, G::kValueCol), "1,2,3") << "the cell shows the kept value";
    EXPECT_EQ(model.GetCellBackColor(position, G::kValueCol), G::kErrorColour) << "the cell is marked";

    // "nan" and "inf" are texts that C number parsing accepts, yet they are refused like a word.
    // An empty text does not count as zero, and a list with too few components is refused for
    // colours, vectors and rotations alike.
    const struct
    {
        const char* row;
        const char* text;
    } kRefused[] = {{"Speed", "fast"}, {"Speed", "nan"}, {"Speed", "inf"}, {"Count", ""}, {"Colour", "1,2"},
                    {"Offset", "4"},   {"Axang", "0,0"}};
    for (const auto& entry : kRefused)
    {
        // Each cell must return to the text it had before the attempt, and the grid must hold a
        // message.
        const CString before = Value(entry.row);
        ASSERT_TRUE(Edit(RowOf(entry.row), entry.text));
        EXPECT_EQ(Value(entry.row), before) << entry.row << " " << entry.text;
        EXPECT_FALSE(grid.GetEditError().IsEmpty()) << entry.row << " " << entry.text;
    }
    EXPECT_FLOAT_EQ(thing.GetSpeed(), 1.0f);
    // The good edit is made in Speed's row, yet the mark on Position's cell must go too.
    ASSERT_TRUE(Edit(RowOf("Speed"), "2"));
    EXPECT_TRUE(grid.GetEditError().IsEmpty()) << "a good edit clears the mark";
    EXPECT_EQ(model.GetCellBackColor(position, G::kValueCol), kGridDefaultColour);
}

TEST_F(PropertyGridTest, TextsThatCouldNotBeSavedAsTheyAreAreRefused)
{
    cTestA a;
    a.SetLabel("kept");
    Show(&a);
    const int label = RowOf("Label");
    // A line break, a quote at the start, and quotes together with a comma are each refused, and
    // the cell goes back to "kept".
    for (const char* text : {"two\nlines", "\"quoted\" start", "a \"b\", c"})
    {
        ASSERT_TRUE(Edit(label, text));
        EXPECT_EQ(a.GetLabel(), "kept") << text;
        EXPECT_EQ(model.GetCellText(label, G::kValueCol), "kept");
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the message begins with this text. The rest of it may vary.
        EXPECT_EQ(std::string(grid.GetEditError().GetString()).rfind("The text cannot be saved: it holds a ", 0), 0u)
            << grid.GetEditError();
    }
    // Quotes alone are no ground for refusal.
    ASSERT_TRUE(Edit(label, "$\"G\" (1) a'b"));
    EXPECT_EQ(a.GetLabel(), "$\"G\" (1) a'b") << "a word with quotes reads back as it is";
    EXPECT_TRUE(grid.GetEditError().IsEmpty());

    // A named object's name also stands in the name of its section. A
    // collection finds the object by it, so its own row is read-only once
    // every class is made, as at start-up; the name is typed in as the label
    // of an array element, a formation's in the game's list.
    cClassForcer::ForceAll();
    cFormations formations;
    auto* formation = new cFormation;
    formation->SetName("Tank");
    formations.InsertAt(formation, 0);
    grid.SetExpandAll(true);
    Show(&formations);
    // The same name can be reached by two rows: the element's row, which accepts an edit, and the
    // Name row below it, which refuses one.
    const int element = RowOf("<cFormation>");
    EXPECT_FALSE(Edit(RowOf("Name", element), "Renamed")) << "the name's own row";
    // Names are judged more strictly than labels: these punctuation marks, a blank at either end
    // and a tab are refused. The name stays "Tank" throughout, so each pass starts from the same
    // state.
    for (const char* name : {"a:b", "a*b", "a+b", "a/b", "a]b", " lead", "trail ", "tab\tin"})
    {
        ASSERT_TRUE(Edit(element, name));
        EXPECT_EQ(formation->GetName(), "Tank") << name;
        EXPECT_FALSE(grid.GetEditError().IsEmpty()) << name;
    }
    // Blanks and quotes inside a name are allowed.
    ASSERT_TRUE(Edit(element, "Tank \"Tiger\" 2"));
    EXPECT_EQ(formation->GetName(), "Tank \"Tiger\" 2");
}

TEST_F(PropertyGridTest, ACommaInAFloatIsReadByTheUsersLocale)
{
    Show(&thing);
    // With German settings the comma is the decimal sign and "1,5" is 1.5. With US settings it
    // only groups digits, so the text means 15, which the range of -10 to 10 brings down to 10.
    const struct
    {
        const char* locale;
        float stored;
    } kCases[] = {{"de_DE.UTF-8", 1.5f}, {"en_US.UTF-8", 10.0f}};
    for (const auto& entry : kCases)
    {
        // Lives for one pass of the loop, so LC_ALL is restored before the next locale is set. It
        // must exist before the edit, because the text is read under it.
        const cLocaleEnvironment locale(entry.locale);
        // Clears the value left by the pass before, so that the number checked comes from this
        // edit.
        thing.SetSpeed(0.0f);
        ASSERT_TRUE(Edit(RowOf("Speed"), "1,5"));
        EXPECT_FLOAT_EQ(thing.GetSpeed(), entry.stored) << entry.locale << ": 15 is beyond the range's 10";
        ASSERT_TRUE(Edit(RowOf("Speed"), "2.5"));
        EXPECT_FLOAT_EQ(thing.GetSpeed(), 2.5f) << entry.locale << ": a point is always a decimal point";
    }
}

TEST_F(PropertyGridTest, EnumerationsOfferTheirEntriesSortedAndStoreTheChosenValue)
{
    Show(&thing);
    const int mode = RowOf("Mode");
    model.SetRow(mode);
    bool cancel = true;
    grid.OnBeforeEdit(mode, G::kValueCol, cancel);
    EXPECT_FALSE(cancel);
    // The attribute lists 2, 1, 3. The order here is by number, since by name Three would come
    // before Two.
    EXPECT_EQ(model.GetComboList(), "|#1;One|#2;Two|#3;Three");
    Pick(mode, "Three");
    EXPECT_EQ(thing.GetMode(), 3);

    const int nothing = RowOf("Nothing");
    model.SetRow(nothing);
    grid.OnBeforeEdit(nothing, G::kValueCol, cancel);
    EXPECT_EQ(model.GetComboList(), "|Empty list");
    Pick(nothing, "Empty list");
    // 5 is the member's initial value, so picking the placeholder line must not have called for a
    // new one.
    EXPECT_EQ(thing.GetNothing(), 5) << "the empty list's entry writes nothing";

    // The row left comes first and the row entered second.
    grid.OnRowChanged(nothing, mode);
    EXPECT_EQ(model.GetComboList(), "") << "leaving a row takes its list away";
}

TEST_F(PropertyGridTest, TheButtonColumnOffersEditorsAndKeyframes)
{
    Show(&thing);
    const struct
    {
        const char* row;
        bool button;
    } kCases[] = {{"Label", true}, {"Size", true}, {"KeyOffset", true}, {"Speed", false}, {"Part", false}};
    for (const auto& entry : kCases)
    {
        // The object's own rows, after the embedded object's.
        const int row = RowOf(entry.row, RowOf("Items(0)"));
        model.SetRow(row);
        // Clears the list so that a "..." from the row before cannot pass for this one.
        model.SetComboList("");
        bool cancel = false;
        grid.OnBeforeEdit(row, G::kButtonCol, cancel);
        // A handler that did nothing would also leave cancel false, so the "..." in the list is
        // checked as well. Label has its button from the editor attribute, Size and KeyOffset from
        // being keyed values.
        EXPECT_EQ(!cancel, entry.button) << entry.row;
        EXPECT_EQ(model.GetComboList() == "...", entry.button) << entry.row;
    }
    bool cancel = false;
    // Fixed has "1" in the editable column, so the refusal must come from the handler and not from
    // that cell.
    model.SetRow(RowOf("Fixed"));
    grid.OnBeforeEdit(RowOf("Fixed"), G::kValueCol, cancel);
    EXPECT_TRUE(cancel) << "attribute 7: read-only";
    model.SetRow(RowOf("Part"));
    grid.OnBeforeEdit(RowOf("Part"), G::kValueCol, cancel);
    EXPECT_TRUE(cancel) << "a group row";
}

TEST_F(PropertyGridTest, AGlobalVariableCannotBeRenamed)
{
    cESGlobalVariables globals;
    globals.Add("Score", new cInt(3), true);
    grid.SetExpandAll(true);
    // The collection has a Name row as well, so the search for the variable's own has to start at
    // its branch.
    Show(&globals);
    // The variable's own rows under its branch, after the object's name.
    const int name = RowOf("Name", RowOf("GVariable"));
    EXPECT_FALSE(Edit(name, "Renamed"));
    // The variable and the lookup by name must agree: the old name is still found and the new one
    // leads nowhere.
    EXPECT_EQ(std::string(globals.GetVariableAt(0)->GetName()), "Score");
    EXPECT_NE(globals.Find("Score"), nullptr) << "the name cache still finds it";
    EXPECT_EQ(globals.Find("Renamed"), nullptr);
}

TEST_F(PropertyGridTest, ColourAndEnumerationCellsDrawOverTheGridsText)
{
    thing.SetColour(MakeArgb(40, 10, 20, 30));
    Show(&thing);
    cRecordingDC dc(400, 300);
    bool done = false;
    // The swatch takes the right end of the cell: the border starts 30 units before the right
    // edge, 200 - 30 = 170, and the fill lies 2 units inside it on each side, from 172,22 to
    // 198,38.
    grid.OnDrawCell(dc, RowOf("Colour"), G::kValueCol, RECT{100, 20, 200, 40}, done);
    // The name cell of the same row must add no record, which the count of two below confirms.
    grid.OnDrawCell(dc, RowOf("Colour"), G::kNameCol, RECT{0, 20, 100, 40}, done);
    const std::vector<cDrawRecord>& records = dc.GetRecords();
    ASSERT_EQ(records.size(), 2u) << "the value cell only: a border and a fill";
    EXPECT_EQ(records[0].kind, cDrawRecord::eRectangle);
    EXPECT_EQ(records[0].rect, (RECT{170, 20, 200, 40}));
    EXPECT_EQ(records[0].pen.GetColour(), RGB(0, 0, 0));
    EXPECT_EQ(records[1].kind, cDrawRecord::eFill);
    EXPECT_EQ(records[1].rect, (RECT{172, 22, 198, 38}));
    EXPECT_EQ(records[1].colour, RGB(10, 20, 30)) << "the opacity is left out";

    dc.ClearRecords();
    // Mode still has its initial value 1, so the text drawn is that entry's name, "One". Count has
    // a range but no enumeration and adds nothing.
    grid.OnDrawCell(dc, RowOf("Mode"), G::kValueCol, RECT{100, 40, 200, 60}, done);
    grid.OnDrawCell(dc, RowOf("Count"), G::kValueCol, RECT{100, 60, 200, 80}, done);
    ASSERT_EQ(dc.GetRecords().size(), 2u) << "only the enumerated int draws";
    EXPECT_EQ(dc.GetRecords()[1].text, "One");
    // The flag has gone through all four calls and is still false.
    EXPECT_FALSE(done);
}

TEST(PropertyGridWidths, WidthsReachTheProfileOnlyOnceTheColumnsAreSetUp)
{
    cTempTree tree;
    // Points the configuration directory at the temporary tree before the application object
    // exists, so that the profile does not land in the user's own settings.
    setenv("XDG_CONFIG_HOME", (tree.Root() / "config").c_str(), 1);
    CWinApp app("PropertyGridWidths");
    app.SetRegistryKey("VantrelTests");
    cGridModel model;
    {
        // This grid is never given an object, so its columns are not set up and saving must write
        // nothing. The -1 read below is the default passed in, returned because the key is absent.
        // The block ends the grid before another one uses the same model.
        cPropertyGrid unused(model, "Props");
        unused.SaveColumnWidths("Props");
    }
    EXPECT_EQ(app.GetProfileInt("Props", "colNameWidth", -1), -1) << "a grid that never showed an object";

    cPropertyGrid grid(model, "Props");
    // A null object is enough to set up the columns; with nothing in the profile they get the
    // default widths.
    grid.SetObject(nullptr);
    EXPECT_EQ(model.GetColWidth(G::kNameCol), 2000);
    EXPECT_EQ(model.GetColWidth(G::kValueCol), 2500);
    EXPECT_EQ(model.GetColWidth(G::kButtonCol), 250);
    model.SetColWidth(G::kValueCol, 3100);
    grid.SaveColumnWidths("Props");
    EXPECT_EQ(app.GetProfileInt("Props", "colValueWidth", -1), 3100);
    // Saving writes the untouched columns too, here the default 250.
    EXPECT_EQ(app.GetProfileInt("Props", "colEditorWidth", -1), 250);

    // A separate model starts without the widths set above, so the 3100 can only come from the
    // profile.
    cGridModel other;
    cPropertyGrid again(other, "Props");
    again.SetObject(nullptr);
    EXPECT_EQ(other.GetColWidth(G::kValueCol), 3100) << "read back at set-up";
}
