// A crosstab control redefined through Modify: a new column, row or value
// list makes it a dynamic crosstab whose design a hidden model keeps, the
// output columns its new lists keep keep their names, the kept source rows
// are read again without a new statement, and what does not parse leaves
// the crosstab as it was.
#include "core/api/rzcrosstab.h"
#include "core/api/rzgeometry.h"
#include "objidl.h"
#include "xtab_fixture.h"

#include <set>

namespace {

using namespace xtabtest;


class ChangeRoadTest : public CrosstabTest {
 protected:
  // A static crosstab over s retrieved through the trace driver.
  void retrieved() {
    make_database(kSourceRows);
    make_control(static_source(kYearsByPlace, distinct_columns(kYearsByPlace)));
    attach_traced();
    ASSERT_GT(retrieve(), 0);
  }
  // Modify's error text ("" for none).
  std::string modify(const std::string& text) {
    char* error = rzModify(control_, text.c_str());
    const std::string out = error ? error : "";
    if (error) rzStgFree(control_, error);
    return out;
  }
  std::string describe(const std::string& text) {
    char* answer = rzDescribe(control_, text.c_str());
    const std::string out = answer ? answer : "(null)";
    if (answer) rzStgFree(control_, answer);
    return out;
  }
  std::vector<std::string> model_columns() {
    std::vector<std::string> names;
    const RZ_ROW_STORE* s = in_->crosstab_definition->row_store;
    for (int16_t c = 1; c < s->cellCount; ++c) names.push_back(s->column[c].name ? s->column[c].name : "");
    return names;
  }
};

TEST_F(ChangeRoadTest, NewValuesMakeADynamicDesignWithTheSurvivingNamesAndNoNewSelect) {
  retrieved();
  const size_t sent = db_.traced(21).size();
  ASSERT_GT(sent, 0u);
  EXPECT_EQ(describe("rowscriber.crosstab.staticmode"), "!") << "no design of its own yet";
  EXPECT_EQ(modify("rowscriber.crosstab.values='count(amount for crosstab), sum(amount for crosstab)'"), "");
  EXPECT_EQ(db_.traced(21).size(), sent) << "the kept source rows were read again";
  ASSERT_NE(in_->crosstab_definition, nullptr);
  EXPECT_TRUE(in_->state2 & RZ_SF2_CROSSTAB_DYNAMIC);
  auto* object = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(in_));
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->dynamic);
  // The row columns and both value columns survive: the count, second
  // before, now comes first and keeps its name; one placeholder group and
  // the subtotal of the outer column expression follow.
  const std::vector<std::string> names = model_columns();
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
            (std::vector<std::string>{"r1", "r2", "v2", "v1"}));
  // The design answers Describe, the displayed crosstab answers in static
  // mode.
  EXPECT_EQ(describe("rowscriber.crosstab.values"), "count(amount for crosstab), sum(amount for crosstab)");
  EXPECT_EQ(describe("rowscriber.crosstab.staticmode"), "no");
  EXPECT_EQ(describe("rowscriber.column.count"), std::to_string(names.size()));
  EXPECT_EQ(modify("rowscriber.crosstab.staticmode=yes rowscriber.crosstab.rows='nosuch'"), "")
      << "static mode ends the command text";
  EXPECT_EQ(describe("rowscriber.crosstab.staticmode"), "yes");
  EXPECT_EQ(describe("rowscriber.crosstab.rows"), "region, city");
  EXPECT_NE(describe("rowscriber.column.count"), std::to_string(names.size()));
  EXPECT_EQ(modify("rowscriber.crosstab.staticmode=no"), "");
  EXPECT_EQ(describe("rowscriber.crosstab.staticmode"), "no");
  // Another change works on the model made by the first: the renamed row
  // loses its name, the others keep theirs.
  EXPECT_EQ(modify("rowscriber.crosstab.rows='upper(region), city'"), "");
  const std::vector<std::string> again = model_columns();
  ASSERT_GE(again.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(again.begin(), again.begin() + 4),
            (std::vector<std::string>{"row_column", "r2", "v2", "v1"}));
  EXPECT_EQ(db_.traced(21).size(), sent);
}

// Every cell after a new column list equals the database's grouping of the
// same rows, computed from the rows kept from the retrieval; the same
// change again gives the same design.
TEST_F(ChangeRoadTest, ANewColumnListComputesEveryCellFromTheKeptRows) {
  retrieved();
  const size_t sent = db_.traced(21).size();
  EXPECT_EQ(modify("rowscriber.crosstab.columns='y'"), "");
  EXPECT_EQ(db_.traced(21).size(), sent);
  const std::string program =
      "for r in c.execute('select region, city, y, total(amount), count(amount) from s group by region, city, y'):\n"
      "    print('\\t'.join('None' if v is None else ('%.10g' % v if isinstance(v, (int, float)) else v) for v in r))\n";
  std::map<std::string, std::vector<std::string>> expected;
  std::set<std::string> places;
  for (const std::string& line : split(db_.python(program), '\n')) {
    const std::vector<std::string> p = split(line, '\t');
    if (p.size() < 5) continue;
    // A null row value shows as an empty text, as in a static crosstab.
    const std::string place = (p[0] == "None" ? "" : p[0]) + "|" + (p[1] == "None" ? "" : p[1]);
    expected[place + "|" + p[2]] = {p[3], p[4]};
    places.insert(place);
  }
  const int years = std::stoi(db_.python("print(len(list(c.execute('select distinct y from s'))))\n"));
  RZ_ROW_STORE* store = in_->row_store;
  ASSERT_EQ(store->cellCount, 3 + years * 2);
  ASSERT_EQ(store->primaryCount, static_cast<int32_t>(places.size()));
  const RZ_CROSSTAB_COLUMNS* map = in_->crosstab_columns;
  ASSERT_NE(map, nullptr);
  for (int32_t r = 0; r < store->primaryCount; ++r) {
    const std::string place = cell(r, 1) + "|" + cell(r, 2);
    for (int16_t c = 3; c < store->cellCount; ++c) {
      ASSERT_LT(c, map->count);
      ASSERT_NE(map->column[c].labels, nullptr);
      const std::string year = utf8(map->column[c].labels->text[0]);
      const auto found = expected.find(place + "|" + year);
      EXPECT_EQ(cell(r, c), found == expected.end() ? "None" : found->second[(c - 3) % 2]) << place << " " << year;
    }
  }
  // The static design shows no columns: the first design's columns have
  // the default display; from then on the surviving columns keep theirs,
  // and the same change again gives the same design.
  EXPECT_EQ(modify("rowscriber.crosstab.columns='y'"), "");
  const std::string design = describe("rowscriber.syntax");
  EXPECT_EQ(modify("rowscriber.crosstab.columns='y'"), "");
  EXPECT_EQ(describe("rowscriber.syntax"), design);
  EXPECT_EQ(in_->row_store->cellCount, 3 + years * 2);
  EXPECT_EQ(db_.traced(21).size(), sent);
}

// A redefinition's surviving output columns keep their names and their
// display (format, colour, font, width); the column of an expression the new
// lists do not keep starts from the defaults.
TEST_F(ChangeRoadTest, SurvivingColumnsKeepTheirDisplay) {
  retrieved();
  ASSERT_EQ(modify("rowscriber.crosstab.values='sum(amount for crosstab), count(amount for crosstab)'"), "");
  ASSERT_NE(in_->crosstab_definition, nullptr);
  struct Kept {
    const char* attribute;
    const char* value;
  };
  const Kept kept[] = {{"format", "#,##0.00"}, {"color", "255"}, {"font.weight", "700"}, {"width", "133"}};
  for (const char* column : {"r1", "r2", "v1"})
    for (const Kept& k : kept)
      ASSERT_EQ(modify(std::string(column) + "." + k.attribute + "='" + k.value + "'"), "") << column << k.attribute;
  auto design_of = [this](const std::string& path) {
    char* answer = rzDescribe(in_->crosstab_definition->window, path.c_str());
    const std::string out = answer ? answer : "(null)";
    if (answer) rzStgFree(in_->crosstab_definition->window, answer);
    return out;
  };
  for (const char* column : {"r1", "r2", "v1"})
    ASSERT_EQ(design_of(std::string(column) + ".format"), "#,##0.00") << column;
  // The first row expression changes, the second and the values stay.
  ASSERT_EQ(modify("rowscriber.crosstab.rows='upper(region), city'"), "");
  const std::vector<std::string> names = model_columns();
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
            (std::vector<std::string>{"row_column", "r2", "v1", "v2"}));
  for (const char* column : {"r2", "v1"}) {
    SCOPED_TRACE(column);
    for (const Kept& k : kept) EXPECT_EQ(design_of(std::string(column) + "." + k.attribute), k.value) << k.attribute;
  }
  EXPECT_NE(design_of("row_column.format"), "#,##0.00") << "a new expression's column has the defaults";
  EXPECT_NE(design_of("row_column.color"), "255");
  EXPECT_NE(design_of("v2.width"), "133") << "v2 was not changed";
}

// The hidden model control and the temporary storage of the kept source
// rows end with the crosstab control.
TEST_F(ChangeRoadTest, TheModelAndTheKeptRowsEndWithTheControl) {
  retrieved();
  ASSERT_EQ(modify("rowscriber.crosstab.values='count(amount for crosstab)'"), "");
  RZ_INSTANCE* model = in_->crosstab_definition;
  ASSERT_NE(model, nullptr);
  HWND model_window = model->window;
  ASSERT_TRUE(IsWindow(model_window));
  ASSERT_NE(in_->crosstab_source, nullptr);
  auto* storage = static_cast<IStorage*>(in_->crosstab_source->tempStorage);
  ASSERT_NE(storage, nullptr);
  storage->lpVtbl->AddRef(storage);
  DestroyWindow(control_);
  control_ = nullptr;
  in_ = nullptr;
  EXPECT_FALSE(IsWindow(model_window));
  EXPECT_FALSE(rzInstanceIsLive(model));
  EXPECT_EQ(storage->lpVtbl->Release(storage), 0u) << "only this test's reference was left";
}

// Once the crosstab has a design of its own, an object's command changes
// the design, and the crosstab computed again shows the change in what it
// generates from it.
TEST_F(ChangeRoadTest, ObjectCommandsChangeTheDesignAndShowInTheRegeneratedObjects) {
  make_database(kSourceRows);
  make_control(static_source(kYearsByPlace, distinct_columns(kYearsByPlace),
                             "column(band=detail id=1 x=\"0\" y=\"0\" height=\"18\" width=\"90\" name=r1)\r\n"));
  attach_traced();
  ASSERT_GT(retrieve(), 0);
  EXPECT_EQ(modify("rowscriber.crosstab.columns='y'"), "");
  ASSERT_NE(in_->crosstab_definition, nullptr);
  EXPECT_EQ(modify("r1.width=123"), "");
  EXPECT_EQ(describe("r1.width"), "123") << "the design";
  EXPECT_EQ(modify("rowscriber.crosstab.staticmode=yes"), "");
  EXPECT_EQ(describe("r1.width"), "123") << "the row column generated from it";
  EXPECT_EQ(modify("r1.width=77"), "") << "static mode: the shown crosstab itself";
  EXPECT_EQ(describe("r1.width"), "77");
  EXPECT_EQ(modify("rowscriber.crosstab.staticmode=no"), "");
  EXPECT_EQ(describe("r1.width"), "123");
}

// Before its first retrieval a crosstab's source columns come from its
// statement described without rows; the retrieval then computes the new
// design. Without a transaction there are none, and the change fails.
TEST_F(ChangeRoadTest, BeforeTheFirstRetrievalTheStatementIsDescribed) {
  make_database(kSourceRows);
  make_control(static_source(kYearsByPlace, distinct_columns(kYearsByPlace)));
  EXPECT_NE(modify("rowscriber.crosstab.columns='y'"), "") << "no transaction";
  EXPECT_EQ(in_->crosstab_definition, nullptr);
  attach();
  EXPECT_EQ(modify("rowscriber.crosstab.columns='y'"), "");
  ASSERT_NE(in_->crosstab_definition, nullptr);
  ASSERT_NE(in_->crosstab_source, nullptr);
  const RZ_ROW_STORE* source = in_->crosstab_source->sourceStore;
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->cellCount, 6) << "y, q, region, city, amount";
  EXPECT_EQ(source->primaryCount, 0);
  ASSERT_GT(retrieve(), 0);
  const int years = std::stoi(db_.python("print(len(list(c.execute('select distinct y from s'))))\n"));
  EXPECT_EQ(in_->row_store->cellCount, 3 + years * 2);
}

TEST_F(ChangeRoadTest, ListsThatDoNotParseLeaveTheCrosstabAsItWas) {
  retrieved();
  const std::string values = describe("rowscriber.crosstab.values");
  const struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"unknown column", "rowscriber.crosstab.values='sum(nosuch for crosstab)'"},
      {"empty list", "rowscriber.crosstab.columns=''"},
      {"no text", "rowscriber.crosstab.rows=region"},
      {"syntax error", "rowscriber.crosstab.rows='region,, city'"},
      {"switching off", "rowscriber.crosstab.dynamic=no"},
      {"not a boolean", "rowscriber.crosstab.ignorenew='perhaps'"},
      {"static mode without a design", "rowscriber.crosstab.staticmode=yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(modify(c.text), "");
    EXPECT_EQ(in_->crosstab_definition, nullptr);
    EXPECT_EQ(describe("rowscriber.crosstab.values"), values);
    EXPECT_FALSE(in_->state2 & RZ_SF2_CROSSTAB_DYNAMIC);
  }
  // The switch to dynamic is taken once.
  EXPECT_EQ(modify("rowscriber.crosstab.dynamic=yes"), "");
  ASSERT_NE(in_->crosstab_definition, nullptr);
  EXPECT_NE(modify("rowscriber.crosstab.dynamic=yes"), "") << "already dynamic";
}

}  // namespace
