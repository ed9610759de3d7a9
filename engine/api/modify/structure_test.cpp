// The structure commands of Modify on a live control: CREATE of objects and
// table columns, DESTROY of objects and table columns, and the release of
// what an object owns (shared fonts and statements stay for the others).
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "api/api/rzmodify.h"
#include "core/api/rzentries.h"
#include "core/api/rzobjects.h"
#include "core/api/rzservices.h"
#include "core/api/rzshapes.h"
#include "kvrzentries.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzspill.h"
#include "rows/api/rztrans.h"
#include "rows_fixture.h"

namespace {

using rowstest::Control;

const char kThreeColumns[] =
    "column=(type=char(10) update=yes name=a dbname=\"a\") column=(type=number update=yes name=n dbname=\"n\") "
    "column=(type=char(10) update=yes name=z dbname=\"z\")";

std::string ThreeRows() { return "\"r1\", 1, \"z1\", \"r2\", 2, \"z2\", \"r3\", 3, \"z3\""; }

// Two texts with one font (the compiler shares the set and its statements)
// and two number columns with the default format (shared too).
std::string Objects() {
  return "text(band=detail text=\"A\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" font.face=\"Arial\" "
         "font.height=\"-9\" name=t1)\r\n"
         "text(band=detail text=\"B\" x=\"1\" y=\"12\" height=\"10\" width=\"20\" font.face=\"Arial\" "
         "font.height=\"-9\" name=t2)\r\n"
         "column(band=detail id=1 x=\"30\" y=\"1\" height=\"10\" width=\"20\" tabsequence=10 name=a)\r\n"
         "column(band=detail id=2 x=\"60\" y=\"1\" height=\"10\" width=\"20\" tabsequence=20 name=n)\r\n"
         "column(band=detail id=2 x=\"90\" y=\"1\" height=\"10\" width=\"20\" name=n_again)\r\n"
         "column(band=detail id=3 x=\"120\" y=\"1\" height=\"10\" width=\"20\" tabsequence=30 name=z)\r\n";
}

std::string SyntaxMessage(int line, int column) {
  return std::to_string(line) + rowstest::Cp932(" 行 カラム ") + std::to_string(column) +
         rowstest::Cp932(": 不適切な構文です。");
}

class Structure : public ::testing::Test {
 protected:
  Control control_{rowstest::Source(kThreeColumns, ThreeRows(), Objects())};
  HWND w() const { return control_.window; }
  RZ_INSTANCE* in() const { return control_.in(); }
  RZ_ROW_STORE* store() const { return control_.store(); }

  // null, or the text rzModify answered.
  std::string Run(const std::string& text) {
    char* answer = rzModify(w(), text.c_str());
    if (!answer) return "(null)";
    std::string out = answer;
    rzStgFree(w(), answer);
    return out;
  }
  RZ_OBJECT* Named(const char* name) const { return rzObjectByName(in(), name, 127); }
  // The names of the detail band's objects in band order, checked both ways.
  std::vector<std::string> Detail() const {
    std::vector<std::string> out;
    const RZ_OBJECT* previous = nullptr;
    for (const RZ_OBJECT* o = in()->detail_band->first_object; o; o = o->next) {
      EXPECT_EQ(o->previous, previous);
      previous = o;
      out.push_back(o->name ? o->name : "-");
    }
    EXPECT_EQ(in()->detail_band->last_object, previous);
    return out;
  }
  bool Depends(int32_t column, const RZ_OBJECT* object) {
    for (const RZ_EXPR_LIST_NODE* n = *rzColumnDependents(in(), column); n; n = n->next)
      if (n->object == object) return true;
    return false;
  }
};

using Names = std::vector<std::string>;

TEST_F(Structure, CreateThenDestroyLeavesNoObjectAndNoName) {
  ASSERT_TRUE(w());
  const int32_t named = in()->named_objects;
  ASSERT_EQ(Run("create text(band=detail text=\"New\" x=\"5\" y=\"5\" height=\"10\" width=\"30\" "
                "color=\"0~tif(n > 1, 255, 0)\" name=Added)"),
            "(null)");
  RZ_OBJECT* added = Named("added");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->kind, RZ_OBJ_TEXT);
  EXPECT_EQ(added->band, in()->detail_band);
  EXPECT_EQ(in()->named_objects, named + 1);
  EXPECT_TRUE(Depends(2, added));
  EXPECT_EQ(Detail(), (Names{"t1", "t2", "a", "n", "n_again", "z", "added"}));
  ASSERT_EQ(Run("DESTROY Added"), "(null)");
  EXPECT_EQ(Named("added"), nullptr);
  EXPECT_EQ(shhash_search(in()->name_hash, "added"), nullptr);
  EXPECT_FALSE(Depends(2, added));
  EXPECT_EQ(in()->named_objects, named);
  EXPECT_EQ(Detail(), (Names{"t1", "t2", "a", "n", "n_again", "z"}));
  // Gone, the name names nothing: a second destroy fails where it stopped.
  EXPECT_EQ(Run("destroy added"), SyntaxMessage(1, 13));
}

// A CREATE that lacks its closing bracket fails and keeps its object; a
// word that is no entry kind, or no command, fails with nothing made.
TEST_F(Structure, CreateFailures) {
  ASSERT_TRUE(w());
  const struct {
    const char* text;
    const char* kept;  // the object named "x" stays
  } cases[] = {
      {"create text(band=detail text=\"x\" x=\"1\" y=\"1\" height=\"5\" width=\"5\" name=x", "x"},
      {"create nothing(band=detail name=y)", nullptr},
      {"create table(band=detail name=y)", nullptr},
      {"create text band=detail name=y", nullptr},
      {"create text(band=nowhere name=y)", nullptr},
      {"build text(band=detail name=y)", nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_NE(Run(k.text).find(rowstest::Cp932("不適切な構文です")), std::string::npos);
    EXPECT_EQ(Named("y"), nullptr);
  }
  ASSERT_NE(Named("x"), nullptr);
  EXPECT_EQ(Named("x")->band, in()->detail_band);
}

// The only object of a band leaves it empty both ways; an object of
// another band is unlinked from its neighbours.
TEST_F(Structure, ReleaseUnlinksFromTheBand) {
  ASSERT_TRUE(w());
  ASSERT_EQ(Run("create rectangle(band=summary x=\"1\" y=\"1\" height=\"5\" width=\"5\" name=box) "
                "create line(band=detail x1=\"1\" y1=\"1\" x2=\"50\" y2=\"1\" name=rule)"),
            "(null)");
  ASSERT_EQ(in()->summary_band->first_object, Named("box"));
  ASSERT_EQ(Run("destroy box destroy t2 destroy rule"), "(null)");
  EXPECT_EQ(in()->summary_band->first_object, nullptr);
  EXPECT_EQ(in()->summary_band->last_object, nullptr);
  EXPECT_EQ(Detail(), (Names{"t1", "a", "n", "n_again", "z"}));
}

// The two texts share one font set, the two columns of n their default
// format: releasing one leaves the other's whole (the sanitizer build reads
// them after the release).
TEST_F(Structure, SharedFontsAndFormatsSurviveDestroy) {
  ASSERT_TRUE(w());
  auto* t1 = reinterpret_cast<RZ_TEXT_OBJ*>(Named("t1"));
  auto* t2 = reinterpret_cast<RZ_TEXT_OBJ*>(Named("t2"));
  ASSERT_TRUE(t1 && t2);
  ASSERT_EQ(t1->font, t2->font);
  ASSERT_NE(t1->font->shared, 0);
  auto* n1 = reinterpret_cast<RZ_COLUMN_OBJ*>(Named("n"));
  auto* n2 = reinterpret_cast<RZ_COLUMN_OBJ*>(Named("n_again"));
  ASSERT_TRUE(n1 && n2 && n1->format);
  ASSERT_EQ(n1->format, n2->format);
  ASSERT_EQ(Run("destroy t1 destroy n"), "(null)");
  ASSERT_TRUE(t2->font->face && t2->font->face->source);
  EXPECT_STREQ(t2->font->face->source, "Arial");
  EXPECT_EQ(t2->font->face->kind, RZX_STMT_STR);
  EXPECT_EQ(n2->format->kind, RZX_STMT_FORMAT);
  EXPECT_NE(n2->format->source, nullptr);
  // The descriptor forgets its own object; one whose object is another
  // keeps it.
  EXPECT_EQ(store()->column[2].displayObject, nullptr);
  ASSERT_EQ(Run("create column(band=detail id=3 x=\"150\" y=\"1\" height=\"10\" width=\"20\" name=z_again)"),
            "(null)");
  ASSERT_EQ(Run("destroy z_again"), "(null)");
  EXPECT_EQ(store()->column[3].displayObject, Named("z"));
  // The other column of the table left the tab order with its object.
  EXPECT_EQ(store()->tabOrderCount, 2);
}

// destroy column #2 twice: the second finds a destroyed column and does
// nothing; column 3 keeps its number; a new table column takes slot 2.
TEST_F(Structure, DestroyedColumnSlotIsReused) {
  ASSERT_TRUE(w());
  const int16_t cells = store()->cellCount;
  ASSERT_EQ(Run("destroy column #2"), "(null)");
  EXPECT_EQ(store()->column[2].name, nullptr);
  EXPECT_EQ(Named("n"), nullptr);
  EXPECT_EQ(Run("destroy column #2  destroy column #9  destroy column nothing"), "(null)");
  EXPECT_EQ(store()->cellCount, cells);
  EXPECT_STREQ(store()->column[3].name, "z");
  EXPECT_EQ(rzGetColumnNumber(w(), "z"), 3);
  EXPECT_EQ(control_.Texts(RZ_PRIMARY, 3), (rowstest::Texts{"z1", "z2", "z3"}));
  EXPECT_EQ(control_.Texts(RZ_PRIMARY, 2), (rowstest::Texts{"-", "-", "-"}));
  ASSERT_EQ(Run("create tablecolumn(type=char(8) name=q dbname=\"q\")"), "(null)");
  EXPECT_EQ(store()->cellCount, cells);
  EXPECT_STREQ(store()->column[2].name, "q");
  EXPECT_EQ(rzGetColumnNumber(w(), "q"), 2);
  EXPECT_EQ(control_.Texts(RZ_PRIMARY, 2), (rowstest::Texts{"-", "-", "-"}));
  EXPECT_EQ(rzSetItemString(w(), 2, 2, "new"), 0);
  EXPECT_EQ(control_.Texts(RZ_PRIMARY, 2), (rowstest::Texts{"-", "new", "-"}));
}

// Without a destroyed slot the table grows by a column and every row by a
// null item; a name already in the table adds nothing.
TEST_F(Structure, NewTableColumnsGrowTheTable) {
  ASSERT_TRUE(w());
  const int16_t cells = store()->cellCount;
  ASSERT_EQ(rzSetItemString(w(), 1, 1, "changed"), 0);
  ASSERT_EQ(Run("create tablecolumn(type=number name=extra dbname=\"extra\" validation=\"extra > 0\")"), "(null)");
  ASSERT_EQ(store()->cellCount, cells + 1);
  EXPECT_STREQ(store()->column[cells].name, "extra");
  EXPECT_NE(store()->column[cells].validation.statement, nullptr);
  EXPECT_EQ(control_.Texts(RZ_PRIMARY, cells), (rowstest::Texts{"-", "-", "-"}));
  EXPECT_EQ(control_.Texts(RZ_PRIMARY, 1), (rowstest::Texts{"changed", "r2", "r3"}));
  EXPECT_EQ(control_.Texts(RZ_PRIMARY, 3), (rowstest::Texts{"z1", "z2", "z3"}));
  const double value = 7.5;
  EXPECT_EQ(rzSetItemDouble(w(), 3, cells, &value), 0);
  double read = 0;
  EXPECT_EQ(rzGetItemDouble(w(), 3, cells, &read, 0, 0), 0);
  EXPECT_EQ(read, 7.5);
  for (const char* bad : {"create tablecolumn(type=char(3) name=a dbname=\"a2\")",
                          "create tablecolumn(type=char(3) dbname=\"noname\")", "create tablecolumn(type=char(3)",
                          "create tablecolumn(name=untyped dbname=\"u\")"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(Run(bad).find(rowstest::Cp932("不適切な構文です")), std::string::npos);
    EXPECT_EQ(store()->cellCount, cells + 1);
  }
}

// A table column destroyed by name takes its column object with it; the
// object of a column left standing keeps its place in the descriptor.
TEST_F(Structure, DestroyColumnByNameReleasesItsObject) {
  ASSERT_TRUE(w());
  // The cell being edited is the column's: the next tab stop takes over.
  ASSERT_EQ(rzSetCurrentRowCol(w(), 1, 1), 0);
  ASSERT_EQ(Run("destroy column A"), "(null)");
  ASSERT_GE(store()->currentColumn, 0);
  EXPECT_NE(store()->tabOrder[store()->currentColumn], Named("a"));
  EXPECT_EQ(Named("a"), nullptr);
  EXPECT_EQ(store()->column[1].displayObject, nullptr);
  EXPECT_EQ(store()->column[1].name, nullptr);
  EXPECT_EQ(Detail(), (Names{"t1", "t2", "n", "n_again", "z"}));
  EXPECT_EQ(store()->column[3].displayObject, Named("z"));
  EXPECT_EQ(rzGetColumnNumber(w(), "a"), 0);
}

}  // namespace

namespace {

// TABLE: the columns of the same name keep their objects (with the new
// numbers), the objects of columns that went are released, the rows are
// emptied, the connection moves, the expressions read the new columns.
TEST_F(Structure, TableKeepsTheObjectsOfSameNamedColumns) {
  ASSERT_TRUE(w());
  ASSERT_EQ(Run("create text(band=detail text=\"c\" x=\"5\" y=\"5\" height=\"10\" width=\"30\" "
                "color=\"0~tif(z = 'z1', 255, 0)\" name=painted)"),
            "(null)");
  RZ_OBJECT* painted = Named("painted");
  ASSERT_TRUE(Depends(3, painted));
  rzStoreTextReplace(in(), &store()->dbLogpass, "secret");
  RZ_OBJECT* a = Named("a");
  RZ_OBJECT* z = Named("z");
  // The cell being edited is of a column that goes.
  ASSERT_EQ(rzSetCurrentRowCol(w(), 2, 2), 0);
  ASSERT_EQ(Run("table(column=(type=char(10) name=Z dbname=\"z\") column=(type=char(20) name=a dbname=\"a\") "
                "column=(type=long name=extra dbname=\"extra\"))"),
            "(null)");
  EXPECT_EQ(store()->cellCount, 4);
  EXPECT_EQ(store()->primaryCount, 0);
  EXPECT_STREQ(store()->dbLogpass, "secret");
  EXPECT_EQ(Named("a"), a);
  EXPECT_EQ(Named("z"), z);
  EXPECT_EQ(reinterpret_cast<RZ_COLUMN_OBJ*>(a)->column, 2);
  EXPECT_EQ(reinterpret_cast<RZ_COLUMN_OBJ*>(z)->column, 1);
  EXPECT_EQ(store()->column[2].displayObject, a);
  EXPECT_EQ(store()->column[3].displayObject, nullptr);
  EXPECT_EQ(Named("n"), nullptr);
  EXPECT_EQ(Named("n_again"), nullptr);
  EXPECT_EQ(Detail(), (Names{"t1", "t2", "a", "z", "painted"}));
  EXPECT_TRUE(Depends(1, painted));
  EXPECT_FALSE(Depends(3, painted));
  EXPECT_EQ(rzGetColumnNumber(w(), "extra"), 3);
  EXPECT_EQ(rzGetColumnNumber(w(), "n"), 0);
  EXPECT_EQ(store()->currentColumn, -1);
  // The new table takes rows.
  EXPECT_EQ(rzInsertRow(in(), 0), 1);
  EXPECT_EQ(rzSetItemString(w(), 1, 2, "in a"), 0);
  EXPECT_EQ(control_.Texts(RZ_PRIMARY, 2), (rowstest::Texts{"in a"}));
}

// A new compute with a group aggregate has its value at once: the refresh
// computes the aggregates and the group breaks over the rows again.
TEST(ModifyCreate, ANewGroupAggregateIsComputedByTheRefresh) {
  Control control(rowstest::Source(kThreeColumns, "\"x\", 1, \"z1\", \"x\", 2, \"z2\", \"y\", 4, \"z3\"",
                                   "group(level=1 header.height=20 trailer.height=20 by=(\"a\"))\r\n"));
  ASSERT_TRUE(control.window);
  HWND w = control.window;
  ASSERT_EQ(rzModify(w, "create compute(band=trailer.1 expression=\"sum(n for group 1)\" x=\"1\" y=\"1\" "
                        "height=\"10\" width=\"20\" name=gsum)"),
            nullptr);
  ASSERT_EQ(rzGetColumnNumber(w, "gsum"), 1001);
  const double want[] = {3, 3, 4};
  for (int32_t r = 1; r <= 3; ++r) {
    double v = -1;
    ASSERT_EQ(rzGetItemDouble(w, r, 1001, &v, RZ_PRIMARY, 0), 0);
    EXPECT_EQ(v, want[r - 1]) << r;
  }
}

// TABLE of a control with groups and aggregates: every aggregate list is
// made again from the new columns (the old entries go), the group's
// by-expression reads the new column of its name, and the sums follow the
// rows the new table takes.
TEST(ModifyTable, GroupsAndAggregatesReadTheNewColumns) {
  Control control(rowstest::Source(
      kThreeColumns, ThreeRows(),
      "group(level=1 header.height=20 trailer.height=20 by=(\"a\"))\r\n"
      "column(band=detail id=2 x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=n)\r\n"
      "column(band=detail id=3 x=\"30\" y=\"1\" height=\"10\" width=\"20\" name=z)\r\n"
      "compute(band=summary expression=\"sum(n for all)\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" "
      "name=total)\r\n"
      "compute(band=trailer.1 expression=\"sum(n for group 1)\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" "
      "name=gsum)\r\n"
      "compute(band=footer expression=\"sum(n for page)\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" "
      "name=psum)\r\n"));
  ASSERT_TRUE(control.window);
  RZ_INSTANCE* in = control.in();
  HWND w = control.window;
  ASSERT_EQ(rzGetColumnNumber(w, "total"), 1001);
  ASSERT_EQ(rzGetColumnNumber(w, "gsum"), 1002);
  auto value = [&](int32_t row, int16_t column) {
    double v = -1;
    return rzGetItemDouble(w, row, column, &v, RZ_PRIMARY, 0) == 0 ? v : -999.0;
  };
  ASSERT_EQ(value(1, 1001), 6);
  ASSERT_TRUE(in->page_aggr_list && in->groups->aggr_list);
  char* answer = rzModify(w, "table(column=(type=number name=n dbname=\"n\") column=(type=char(10) name=a "
                             "dbname=\"a\"))");
  ASSERT_EQ(answer, nullptr) << answer;
  EXPECT_EQ(rzObjectByName(in, "z", 127), nullptr);
  // One entry per list, each made again.
  ASSERT_TRUE(control.store()->aggrList && in->page_aggr_list && in->groups->aggr_list);
  EXPECT_EQ(control.store()->aggrList->count, 1);
  EXPECT_EQ(in->page_aggr_list->count, 1);
  EXPECT_EQ(in->groups->aggr_list->count, 1);
  EXPECT_EQ(in->object_aggr_list, nullptr);
  // Rows of two groups by a (now column 2): 1 + 2 in "x", 4 in "y".
  const struct {
    const char* a;
    double n;
  } rows[] = {{"x", 1}, {"x", 2}, {"y", 4}};
  for (int32_t r = 0; r < 3; ++r) {
    ASSERT_EQ(rzInsertRow(in, 0), r + 1);
    ASSERT_EQ(rzSetItemString(w, r + 1, 2, rows[r].a), 0);
    ASSERT_EQ(rzSetItemDouble(w, r + 1, 1, &rows[r].n), 0);
  }
  rzAggrRecalcAfterModify(in);
  EXPECT_EQ(value(1, 1001), 7);
  EXPECT_EQ(value(1, 1002), 3);
  EXPECT_EQ(value(2, 1002), 3);
  EXPECT_EQ(value(3, 1002), 4);
}

// A new computed table column: its expression reads the table, it is
// counted among the computed columns, and a column object made for it
// shows its expression as a compute does; an expression that does not
// compile adds nothing.
TEST_F(Structure, NewComputedTableColumn) {
  ASSERT_TRUE(w());
  EXPECT_NE(Run("create tablecolumn(type=number name=bad compute=\"nosuch * 2\")").find(
                rowstest::Cp932("不適切な構文です")),
            std::string::npos);
  EXPECT_EQ(store()->cellCount, 4);
  ASSERT_EQ(Run("create tablecolumn(type=number name=twice compute=\"n * 2\")"), "(null)");
  ASSERT_EQ(store()->cellCount, 5);
  EXPECT_EQ(store()->computedColumns, 1);
  ASSERT_NE(store()->column[4].compute.statement, nullptr);
  EXPECT_EQ(store()->column[4].type, RZ_TYPE_NUMBER);
  ASSERT_EQ(Run("create column(band=detail id=4 x=\"150\" y=\"1\" height=\"10\" width=\"20\" name=shown)"),
            "(null)");
  RZ_OBJECT* shown = Named("shown");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->kind, RZ_OBJ_COMPUTE);
  EXPECT_EQ(store()->column[4].displayObject, nullptr);
  const int16_t computed = static_cast<int16_t>(rzGetColumnNumber(w(), "shown"));
  ASSERT_GT(computed, 1000);
  double v = 0;
  ASSERT_EQ(rzGetItemDouble(w(), 2, computed, &v, RZ_PRIMARY, 0), 0);
  EXPECT_EQ(v, 4);
  ASSERT_EQ(Run("destroy column twice"), "(null)");
  EXPECT_EQ(store()->computedColumns, 0);
  EXPECT_EQ(Named("shown"), shown) << "a compute is no column object of the column";
}

// In the grid presentation a TABLE that drops a column releases the other
// objects of its grid column too, and the grid columns are made again.
TEST(ModifyTable, GridColumnObjectsGoWithTheirColumn) {
  std::string source = rowstest::Source(
      kThreeColumns, ThreeRows(),
      "text(band=header text=\"A\" x=\"30\" y=\"1\" height=\"10\" width=\"20\" name=a_t)\r\n"
      "text(band=header text=\"N\" x=\"60\" y=\"1\" height=\"10\" width=\"20\" name=n_t)\r\n"
      "column(band=detail id=1 x=\"30\" y=\"1\" height=\"10\" width=\"20\" name=a)\r\n"
      "column(band=detail id=2 x=\"60\" y=\"1\" height=\"10\" width=\"20\" name=n)\r\n"
      "column(band=detail id=3 x=\"90\" y=\"1\" height=\"10\" width=\"20\" name=z)\r\n");
  source.replace(source.find("processing=0"), 12, "processing=1");
  Control control(source);
  ASSERT_TRUE(control.window);
  RZ_INSTANCE* in = control.in();
  ASSERT_EQ(in->presentation_style, RZ_STYLE_GRID);
  auto grid_names = [&]() {
    std::vector<std::string> out;
    const auto* table = static_cast<const RZ_GRID_COLUMNS*>(in->grid_columns);
    for (int16_t k = 0; table && k < table->column_count; ++k) out.push_back(table->entries[k].object->name);
    return out;
  };
  ASSERT_EQ(grid_names(), (std::vector<std::string>{"a", "n", "z"}));
  ASSERT_NE(rzObjectByName(in, "n_t", 127), nullptr);
  ASSERT_EQ(rzModify(control.window, "table(column=(type=char(10) name=a dbname=\"a\") "
                                     "column=(type=char(10) name=z dbname=\"z\"))"),
            nullptr);
  EXPECT_EQ(rzObjectByName(in, "n", 127), nullptr);
  EXPECT_EQ(rzObjectByName(in, "n_t", 127), nullptr);
  EXPECT_NE(rzObjectByName(in, "a_t", 127), nullptr);
  EXPECT_EQ(grid_names(), (std::vector<std::string>{"a", "z"}));
}

// A computed column of a new table becomes a compute as a whole compile
// makes it: the column objects that showed the column of its name show its
// expression, the table holds the other columns.
TEST_F(Structure, TableTurnsComputedColumnsIntoComputes) {
  ASSERT_TRUE(w());
  RZ_OBJECT* n = Named("n");
  RZ_OBJECT* n_again = Named("n_again");
  ASSERT_EQ(Run("table(column=(type=char(10) name=a dbname=\"a\") column=(type=number name=n compute=\"len(a) * 2\") "
                "column=(type=char(10) name=z dbname=\"z\"))"),
            "(null)");
  EXPECT_EQ(store()->cellCount, 3);
  EXPECT_EQ(store()->computedColumns, 0);
  EXPECT_EQ(rzGetColumnNumber(w(), "z"), 2);
  EXPECT_EQ(reinterpret_cast<RZ_COLUMN_OBJ*>(Named("z"))->column, 2);
  ASSERT_EQ(Named("n"), n);
  ASSERT_EQ(Named("n_again"), n_again);
  EXPECT_EQ(n->kind, RZ_OBJ_COMPUTE);
  EXPECT_EQ(n_again->kind, RZ_OBJ_COMPUTE);
  EXPECT_NE(reinterpret_cast<RZ_COMPUTE_OBJ*>(n)->expression, reinterpret_cast<RZ_COMPUTE_OBJ*>(n_again)->expression);
  EXPECT_EQ(Detail(), (Names{"t1", "t2", "a", "n", "n_again", "z"}));
  ASSERT_EQ(rzInsertRow(in(), 0), 1);
  ASSERT_EQ(rzSetItemString(w(), 1, 1, "abc"), 0);
  const int16_t computed = static_cast<int16_t>(rzGetColumnNumber(w(), "n"));
  ASSERT_GT(computed, 1000);
  double v = 0;
  ASSERT_EQ(rzGetItemDouble(w(), 1, computed, &v, RZ_PRIMARY, 0), 0);
  EXPECT_EQ(v, 6);
}

// A definition that does not read, lacks its ")" or holds a computed
// column whose expression does not compile fails and the table stays as it was, rows and all.
TEST_F(Structure, TableThatFailsKeepsTheOldTable) {
  ASSERT_TRUE(w());
  const RZ_ROW_STORE* before = store();
  for (const char* bad : {"table(column=(type=char(10) name=q dbname=\"q\")",
                          "table(column=(name=q dbname=\"q\"))",
                          "table(column=(type=char(10) name=q dbname=\"q\") column=(type=long name=c compute=\"nosuch + 1\"))",
                          "table column=(type=char(10) name=q dbname=\"q\")"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(Run(bad).find(rowstest::Cp932("不適切な構文です")), std::string::npos);
    EXPECT_EQ(store(), before);
    EXPECT_EQ(store()->cellCount, 4);
    EXPECT_EQ(control_.Texts(RZ_PRIMARY, 3), (rowstest::Texts{"z1", "z2", "z3"}));
    EXPECT_NE(Named("n"), nullptr);
    EXPECT_EQ(rzGetColumnNumber(w(), "q"), 0);
  }
}

}  // namespace

namespace {

// In the label presentation each design object of the detail band has a
// copy per label cell sharing its statements: a destroyed object's copies
// go with it, a created object gets copies; the sanitizer build checks
// that no copy keeps a released statement.
TEST(ModifyLabels, CopiesFollowCreateAndDestroy) {
  Control control("release 7;\r\nrowscriber(units=1 processing=2 label.width=100 label.height=50 label.rows=1 "
                  "label.columns=2 )\r\ntable(column=(type=char(10) name=a dbname=\"a\"))\r\n"
                  "data(\"x\", \"y\", \"z\")\r\n"
                  "text(band=detail text=\"A\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" "
                  "color=\"0~tif(a = 'x', 255, 0)\" name=t1)\r\n"
                  "column(band=detail id=1 x=\"30\" y=\"1\" height=\"10\" width=\"20\" name=a)\r\n");
  ASSERT_TRUE(control.window);
  RZ_INSTANCE* in = control.in();
  auto copies = [&]() {
    int n = 0;
    for (const RZ_OBJECT* o = in->detail_band->first_object; o; o = o->next) n += (o->flags & RZ_OBJF_GENERATED) != 0;
    return n;
  };
  const int before = copies();
  ASSERT_GT(before, 0);
  EXPECT_EQ(rzModify(control.window, "destroy t1"), nullptr);
  EXPECT_EQ(copies(), before / 2);
  EXPECT_EQ(rzModify(control.window, "create text(band=detail text=\"B\" x=\"1\" y=\"20\" height=\"10\" width=\"20\" "
                                     "name=t2)"),
            nullptr);
  EXPECT_EQ(copies(), before);
  UpdateWindow(control.window);
  // A new table: the copies are made again from the objects with their
  // statements parsed again (the sanitizer build sees no copy keep an old
  // one), and the column object shows its column's new number.
  EXPECT_EQ(rzModify(control.window, "table(column=(type=long name=k dbname=\"k\") column=(type=char(10) name=a "
                                     "dbname=\"a\"))"),
            nullptr);
  EXPECT_EQ(copies(), before);
  EXPECT_EQ(reinterpret_cast<RZ_COLUMN_OBJ*>(rzObjectByName(in, "a", 127))->column, 2);
  UpdateWindow(control.window);
  EXPECT_EQ(rzModify(control.window, "destroy column a  destroy t2"), nullptr);
  EXPECT_EQ(copies(), 0);
}

}  // namespace

namespace {

// Report objects: a new one turns print preview on and is numbered in its
// band; releasing one of two renumbers the other as 1 and keeps the nested
// reports; releasing the last clears them.
TEST_F(Structure, ReportObjectsAreNumberedAndTheLastClearsNesting) {
  ASSERT_TRUE(w());
  ASSERT_FALSE(in()->state1 & RZ_SF1_PRINT_PREVIEW);
  ASSERT_EQ(Run("create report(band=summary dataobject=\"child\" x=\"1\" y=\"1\" height=\"20\" width=\"50\" "
                "name=first) create report(band=summary dataobject=\"child\" x=\"1\" y=\"30\" height=\"20\" "
                "width=\"50\" name=second)"),
            "(null)");
  EXPECT_TRUE(in()->state1 & RZ_SF1_PRINT_PREVIEW);
  EXPECT_TRUE(in()->state2 & RZ_SF2_HAS_NESTED);
  auto* second = reinterpret_cast<RZ_REPORT_OBJ*>(Named("second"));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->report_number, 2);
  ASSERT_EQ(Run("destroy first"), "(null)");
  EXPECT_EQ(second->report_number, 1);
  EXPECT_TRUE(in()->state2 & RZ_SF2_HAS_NESTED);
  ASSERT_EQ(Run("destroy second"), "(null)");
  EXPECT_FALSE(in()->state2 & RZ_SF2_HAS_NESTED);
  EXPECT_EQ(in()->summary_band->first_object, nullptr);
}

// A crosstab's generated presentation takes no column, report or table
// blob object; a text it takes.
TEST_F(Structure, CrosstabRefusesColumnsReportsAndTableBlobs) {
  ASSERT_TRUE(w());
  in()->presentation_style = RZ_STYLE_CROSSTAB;
  for (const char* refused : {"create column(band=detail id=1 x=\"1\" y=\"1\" height=\"5\" width=\"5\" name=c2)",
                              "create report(band=detail dataobject=\"d\" x=\"1\" y=\"1\" height=\"5\" width=\"5\" "
                              "name=c2)",
                              "create tableblob(band=detail id=1 x=\"1\" y=\"1\" height=\"5\" width=\"5\" name=c2)"}) {
    SCOPED_TRACE(refused);
    EXPECT_NE(Run(refused).find(rowstest::Cp932("不適切な構文です")), std::string::npos);
    EXPECT_EQ(Named("c2"), nullptr);
  }
  EXPECT_EQ(Run("create text(band=detail text=\"T\" x=\"1\" y=\"1\" height=\"5\" width=\"5\" name=c2)"), "(null)");
  EXPECT_NE(Named("c2"), nullptr);
  in()->presentation_style = 0;
}

}  // namespace

namespace {

// The criteria of one cell as its entries' texts, "-" without a cell.
std::string Criteria(const RZ_ROW_STORE* store, int16_t column, int32_t row) {
  const RZ_QUERY_CRITERIA* table = store->criteria;
  if (!table || !table->rows[column] || !table->rows[column][row]) return "-";
  std::string out;
  const RZ_QUERY_CELL* cell = table->rows[column][row];
  for (int16_t e = 0; e < cell->count; ++e) out += std::string(out.empty() ? "" : " ") + cell->entries[e].text;
  return out;
}

// In query mode the table's columns change with their criteria: a
// destroyed column takes its criteria along, a new column has none and
// takes some, TABLE hands each column's criteria to the new column of its
// name and the control stays in query mode; the data rows follow.
void CriteriaFollowTheirColumns(uint16_t storage) {
  Control control(rowstest::Source(kThreeColumns, ThreeRows(), Objects(), "retrieve=\"select a, n, z from t\""));
  ASSERT_TRUE(control.window);
  RZ_INSTANCE* in = control.in();
  rzStorageModeSet(in->row_store, in->pool, in->sub, storage);
  ASSERT_EQ(in->row_store->storageMode, storage);
  auto run = [&](const char* text) {
    char* answer = rzModify(control.window, text);
    std::string out = answer ? answer : "(null)";
    if (answer) rzStgFree(control.window, answer);
    return out;
  };
  ASSERT_EQ(run("rowscriber.querymode=yes"), "(null)");
  ASSERT_TRUE(in->state1 & RZ_SF1_QUERY_MODE);
  ASSERT_EQ(rzQueryCritSetText(in, "5", 2, 0), 0);
  ASSERT_EQ(rzQueryCritSetText(in, "x", 3, 1), 0);
  const std::string z_criteria = Criteria(control.store(), 3, 1);
  ASSERT_NE(z_criteria, "-");

  ASSERT_EQ(run("destroy column #2"), "(null)");
  EXPECT_TRUE(in->state1 & RZ_SF1_QUERY_MODE);
  EXPECT_EQ(control.store()->column[2].name, nullptr);
  EXPECT_EQ(Criteria(control.store(), 2, 0), "-");
  EXPECT_EQ(Criteria(control.store(), 3, 1), z_criteria);
  // The slot comes back without criteria; a column behind the last grows
  // the criteria table and the rows kept aside.
  ASSERT_EQ(run("create tablecolumn(type=char(3) name=q dbname=\"q\")"), "(null)");
  EXPECT_STREQ(control.store()->column[2].name, "q");
  EXPECT_EQ(Criteria(control.store(), 2, 0), "-");
  ASSERT_EQ(run("create tablecolumn(type=char(3) name=w dbname=\"w\")"), "(null)");
  ASSERT_EQ(control.store()->cellCount, 5);
  EXPECT_EQ(Criteria(control.store(), 4, 0), "-");
  ASSERT_EQ(rzQueryCritSetText(in, "y", 4, 0), 0);
  EXPECT_NE(Criteria(control.store(), 4, 0), "-");
  ASSERT_EQ(run("rowscriber.querymode=no"), "(null)");
  EXPECT_EQ(control.Texts(RZ_PRIMARY, 3), (rowstest::Texts{"z1", "z2", "z3"}));
  EXPECT_EQ(control.Texts(RZ_PRIMARY, 4), (rowstest::Texts{"-", "-", "-"}));
  EXPECT_EQ(rzSetItemString(control.window, 2, 4, "w2"), 0);
  EXPECT_EQ(control.Texts(RZ_PRIMARY, 4), (rowstest::Texts{"-", "w2", "-"}));

  // TABLE in query mode: z's criteria go to the new column 1, w's go with
  // w, the control is in query mode again over an empty table.
  ASSERT_EQ(run("rowscriber.querymode=yes"), "(null)");
  ASSERT_EQ(run("table(column=(type=char(10) name=Z dbname=\"z\") column=(type=char(10) name=a dbname=\"a\") "
                "retrieve=\"select z, a from t\")"),
            "(null)");
  EXPECT_TRUE(in->state1 & RZ_SF1_QUERY_MODE);
  ASSERT_EQ(control.store()->cellCount, 3);
  EXPECT_EQ(Criteria(control.store(), 1, 1), z_criteria);
  EXPECT_EQ(Criteria(control.store(), 2, 0), "-");
  EXPECT_EQ(control.store()->primaryCount, RZ_QUERY_ROWS);
  ASSERT_EQ(run("rowscriber.querymode=no"), "(null)");
  EXPECT_EQ(control.store()->primaryCount, 0);
}

TEST(ModifyQueryMode, TableColumnsChangeWithTheirCriteria) {
  for (uint16_t storage : {RZ_STORAGE_MEMORY, RZ_STORAGE_DISK}) {
    SCOPED_TRACE(storage);
    CriteriaFollowTheirColumns(storage);
  }
}

}  // namespace

namespace {

// An object of the header that shows currentrow() is repainted when the
// current row changes, and no longer once it was destroyed. The control
// paints at once: the areas it was asked to paint are gathered as it does.
WNDPROC g_control_proc = nullptr;
RECT g_painted{};

LRESULT CALLBACK GatherPaint(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    RECT update{};
    if (GetUpdateRect(window, &update, FALSE)) UnionRect(&g_painted, &g_painted, &update);
  }
  return CallWindowProcA(g_control_proc, window, message, wparam, lparam);
}

TEST(ModifyCurrentRow, DestroyedObjectLeavesTheCurrentRowRepaint) {
  Control control(rowstest::Source(kThreeColumns, ThreeRows(),
                                   "header(height=40)\r\n"
                                   "text(band=header text=\"0~tstring(currentrow())\" x=\"100\" y=\"2\" height=\"20\" "
                                   "width=\"60\" name=where)\r\n"
                                   "column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"20\" tabsequence=1 "
                                   "name=a)\r\n"));
  ASSERT_TRUE(control.window);
  HWND w = control.window;
  ShowWindow(w, SW_SHOWNORMAL);
  UpdateWindow(w);
  RZ_OBJECT* where = rzObjectByName(control.in(), "where", 127);
  ASSERT_NE(where, nullptr);
  ASSERT_EQ(where->band, control.in()->header_bands);
  auto listed = [&]() {
    for (const RZ_EXPR_LIST_NODE* n = *rzExprList(control.in(), RZ_EXPR_LIST_CURRENT_ROW); n; n = n->next)
      if (n->object == where) return true;
    return false;
  };
  g_control_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongA(w, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<uintptr_t>(GatherPaint))));
  // Whether moving the current row to the row repaints where the object
  // stands in the header (the rows and their column lie below and left).
  auto header_repainted = [&](int32_t row) {
    g_painted = {};
    EXPECT_EQ(rzSetCurrentRowCol(w, row, 1), 0);
    UpdateWindow(w);
    RECT strip = {100, 2, 160, 22};
    RECT both{};
    return IntersectRect(&both, &g_painted, &strip) != 0;
  };
  ASSERT_TRUE(listed());
  EXPECT_TRUE(header_repainted(2));
  ASSERT_EQ(rzModify(w, "destroy where"), nullptr);
  UpdateWindow(w);
  EXPECT_FALSE(listed());
  EXPECT_FALSE(header_repainted(3));
  SetWindowLongA(w, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<uintptr_t>(g_control_proc)));
}

}  // namespace
