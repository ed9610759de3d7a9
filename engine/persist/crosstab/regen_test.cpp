// A dynamic crosstab regenerated after each retrieval: one column group per
// distinct column value whose cells equal the database's GROUP BY, its
// subtotal and grand-total computes equal to the SQL totals, the clones'
// references retargeted to their own group, and a second retrieval over
// other values regenerating the design again.
#include <set>

#include "core/api/rzcrosstab.h"
#include "core/api/rzeval.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzshapes.h"
#include "persist/api/rzcrosstabregen.h"
#include "regen_local.h"
#include "xtab_fixture.h"

namespace {

using namespace xtabtest;

// A control over s whose crosstab object holds the lists; its retrieval
// shows the source rows, from which the dynamic crosstab is defined.
std::string source_control(const std::string& lists) {
  return "release 7;\r\nrowscriber(units=1 processing=4)\r\nheader(height=20)\r\nsummary(height=0)\r\n"
         "footer(height=0)\r\ndetail(height=20)\r\ntable(column=(type=char(20) name=region dbname=\"region\")"
         " column=(type=char(4) name=q dbname=\"q\") column=(type=char(4) name=y dbname=\"y\")"
         " column=(type=number name=amount dbname=\"amount\") column=(type=number name=qty dbname=\"qty\")"
         " retrieve=\"SELECT region, q, y, amount, qty FROM s\")\r\n"
         "crosstab(band=foreground " + lists + ")\r\n";
}

struct Made {
  HWND window = nullptr;
  RZ_INSTANCE* in = nullptr;
  ~Made() {
    if (window) DestroyWindow(window);
  }
};

std::string number(double v) {
  char text[64];
  snprintf(text, sizeof text, "%.10g", v);
  return text;
}

class RegenerationTest : public CrosstabTest {
 protected:
  // The dynamic crosstab of sum(amount) and count(qty) by region over
  // y and q, retrieved once.
  void make_dynamic() {
    make_control(source_control("columns=\"y, q\" rows=\"region\" values=\"sum(amount for crosstab), "
                                "count(qty for crosstab)\""));
    attach();
    ASSERT_EQ(retrieve(), 400);
    made_.window = rzCrosstabDefDynamic(in_, &made_.in);
    ASSERT_TRUE(made_.window);
    made_.in->row_store->transaction = t_;
  }

  int32_t retrieve_dynamic() {
    const int32_t rows = rzRetrieve(made_.window, nullptr, 0);
    // The transaction goes with the store a regeneration replaces.
    made_.in->row_store->transaction = t_;
    return rows;
  }

  std::string labels_of(int16_t c) {
    const RZ_CROSSTAB_COLUMNS* map = made_.in->crosstab_columns;
    const RZ_CROSSTAB_LABELS* labels = map && c < map->count ? map->column[c].labels : nullptr;
    std::string out;
    for (uint16_t k = 0; labels && k < labels->count; ++k) out += (k ? "\x1f" : "") + utf8(labels->text[k]);
    return out;
  }

  std::string shown(int32_t r, int16_t c) {
    RZ_INSTANCE* saved = in_;
    in_ = made_.in;
    const std::string text = cell(r, c);
    in_ = saved;
    return text;
  }

  // SQL rows of a query as tab-separated texts (a null as "", as labels
  // show it).
  std::vector<std::vector<std::string>> sql(const std::string& query) {
    const std::string program =
        "for r in c.execute('" + query + "'):\n"
        "    print('\\t'.join('' if v is None else ('%.10g' % v if isinstance(v, (int, float)) else v) "
        "for v in r))\n";
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : split(db_.python(program), '\n')) rows.push_back(split(line + "\t", '\t'));
    return rows;
  }

  // The detail-band computes cloned from the model compute of the name.
  std::vector<RZ_COMPUTE_OBJ*> clones_of(const char* model_name, RZ_BAND* band) {
    std::vector<RZ_COMPUTE_OBJ*> out;
    for (RZ_OBJECT* o = band->first_object; o; o = o->next) {
      const auto* cache = static_cast<const RZ_LAYOUT_CACHE*>(o->layout_cache);
      if (o->kind == RZ_OBJ_COMPUTE && cache && cache->model && cache->model->name &&
          strcmp(cache->model->name, model_name) == 0)
        out.push_back(reinterpret_cast<RZ_COMPUTE_OBJ*>(o));
    }
    return out;
  }

  // Every cell, subtotal and grand total against the database.
  void expect_database_totals() {
    RZ_ROW_STORE* store = made_.in->row_store;
    const auto groups = sql("select distinct y, q from s order by y, q");
    const auto years = sql("select distinct y from s order by y");
    ASSERT_EQ(store->cellCount, 1 + 1 + static_cast<int>(groups.size()) * 2);
    std::map<std::string, std::vector<std::string>> cells;
    for (const auto& p : sql("select region, y, q, total(amount), count(qty) from s group by region, y, q"))
      if (p.size() >= 5) cells[p[0] + "|" + p[1] + "\x1f" + p[2]] = {p[3], p[4]};
    const int32_t rows = store->primaryCount;
    ASSERT_EQ(rows, static_cast<int32_t>(sql("select distinct region from s").size()));
    for (int32_t r = 0; r < rows; ++r) {
      const std::string region = shown(r, 1);
      for (int16_t c = 2; c < store->cellCount; ++c) {
        const auto found = cells.find(region + "|" + labels_of(c));
        EXPECT_EQ(shown(r, c), found == cells.end() ? "None" : found->second[(c - 2) % 2])
            << region << " " << labels_of(c);
      }
    }
    // One subtotal per year and value, each its year's total.
    std::map<std::string, std::string> by_year;
    for (const auto& p : sql("select region, y, total(amount) from s group by region, y"))
      if (p.size() >= 3) by_year[p[0] + "|" + p[1]] = p[2];
    const auto subtotals = clones_of("sum_amount", made_.in->detail_band);
    ASSERT_EQ(subtotals.size(), years.size());
    std::map<std::string, std::string> by_region;
    for (const auto& p : sql("select region, total(amount) from s group by region"))
      if (p.size() >= 2) by_region[p[0]] = p[1];
    const auto grand = clones_of("grand_sum_amount", made_.in->detail_band);
    ASSERT_EQ(grand.size(), 1u) << "the grand total is cloned once, after all groups";
    for (int32_t r = 0; r < rows; ++r) {
      const std::string region = shown(r, 1);
      const RZ_EVAL_CONTEXT context{made_.in, r, store};
      for (size_t i = 0; i < subtotals.size(); ++i) {
        ASSERT_NE(subtotals[i]->expression, nullptr);
        // A year without rows in the region sums nothing: 0.
        const auto found = by_year.find(region + "|" + years[i][0]);
        EXPECT_EQ(number(rzEvalNumber(subtotals[i]->expression, &context)),
                  found == by_year.end() ? "0" : found->second)
            << region << " " << years[i][0] << " " << subtotals[i]->expression->source;
      }
      EXPECT_EQ(number(rzEvalNumber(grand[0]->expression, &context)), by_region[region]) << region;
    }
  }

  Made made_;
};

TEST_F(RegenerationTest, EveryColumnGroupCellAndTotalIsTheDatabaseGrouping) {
  make_database(kSourceRows);
  make_dynamic();
  const int32_t rows = retrieve_dynamic();
  ASSERT_GT(rows, 0);
  EXPECT_TRUE(made_.in->state2 & RZ_SF2_CROSSTAB_REGENERATED);
  ASSERT_NE(made_.in->crosstab_definition, nullptr) << "the model is made from the control's own design";
  expect_database_totals();
  // Names: the first group keeps the model's, later groups "%s_%d".
  RZ_ROW_STORE* store = made_.in->row_store;
  EXPECT_STREQ(store->column[1].name, "region");
  EXPECT_STREQ(store->column[2].name, "amount");
  EXPECT_STREQ(store->column[3].name, "qty");
  EXPECT_STREQ(store->column[4].name, "amount_1");
  EXPECT_STREQ(store->column[7].name, "qty_2");
  std::set<std::string> names;
  for (int16_t c = 1; c < store->cellCount; ++c) EXPECT_TRUE(names.insert(store->column[c].name).second);
  // Each value column shows its store column through a clone of its own.
  for (int16_t c = 1; c < store->cellCount; ++c) {
    RZ_OBJECT* o = store->column[c].displayObject;
    ASSERT_NE(o, nullptr) << c;
    EXPECT_EQ(rzObjectColumn(o), c);
  }
}

TEST_F(RegenerationTest, ClonedExpressionsReferToTheirOwnGroup) {
  make_database(kSourceRows);
  make_dynamic();
  ASSERT_GT(retrieve_dynamic(), 0);
  RZ_INSTANCE* in = made_.in;
  // The summary's totals over all rows: the model has one per value
  // column; each group's clone sums its own group's column.
  std::map<std::string, std::vector<std::string>> totals;
  for (const auto& p : sql("select y, q, total(amount), count(qty) from s group by y, q"))
    if (p.size() >= 4) totals[p[0] + "\x1f" + p[1]] = {p[2], p[3]};
  const RZ_EVAL_CONTEXT context{in, 0, in->row_store};
  int clones[2] = {0, 0};
  for (RZ_OBJECT* o = in->summary_band->first_object; o; o = o->next) {
    const auto* cache = static_cast<const RZ_LAYOUT_CACHE*>(o->layout_cache);
    if (o->kind != RZ_OBJ_COMPUTE || !cache || !cache->model) continue;
    const RZ_STATEMENT* model = reinterpret_cast<const RZ_COMPUTE_OBJ*>(cache->model)->expression;
    const int value = !model ? -1 : strcmp(model->source, "sum(amount for all )") == 0 ? 0
                                  : strcmp(model->source, "sum(qty for all )") == 0  ? 1
                                                                                    : -1;
    if (value < 0) continue;
    // Clones follow the groups: the k-th of a value is over column
    // 2 + 2k + value.
    const int16_t column = static_cast<int16_t>(2 + 2 * clones[value] + value);
    ++clones[value];
    const RZ_STATEMENT* e = reinterpret_cast<RZ_COMPUTE_OBJ*>(o)->expression;
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(totals.count(labels_of(column))) << labels_of(column);
    EXPECT_EQ(number(rzEvalNumber(e, &context)), totals[labels_of(column)][value])
        << labels_of(column) << " " << in->row_store->column[column].name;
  }
  EXPECT_EQ(clones[0], static_cast<int>(totals.size()));
  EXPECT_EQ(clones[1], static_cast<int>(totals.size()));
}

TEST_F(RegenerationTest, ASecondRetrieveOverOtherValuesRegenerates) {
  make_database(kSourceRows);
  make_dynamic();
  ASSERT_GT(retrieve_dynamic(), 0);
  char* first = rzDescribe(made_.window, "rowscriber.syntax");
  ASSERT_NE(first, nullptr);
  // The same rows give the same design.
  ASSERT_GT(retrieve_dynamic(), 0);
  char* again = rzDescribe(made_.window, "rowscriber.syntax");
  ASSERT_NE(again, nullptr);
  EXPECT_STREQ(first, again);
  rzStgFree(made_.window, first);
  rzStgFree(made_.window, again);
  // A year more and one less: the groups follow the data.
  ASSERT_EQ(db_.python("c.execute(\"update s set y = '2009' where y = '2001'\")\n"
                       "c.execute(\"insert into s (region, q, y, amount, qty) values ('north', 'Q9', '2010', 5, 1)\")\n"
                       "c.commit()\n"),
            "");
  ASSERT_GT(retrieve_dynamic(), 0);
  expect_database_totals();
}

}  // namespace

namespace {

using namespace xtabtest;

class RegenerationPartsTest : public RegenerationTest {};

TEST_F(RegenerationPartsTest, LabelsSubstitutionAndTheDataTextEscape) {
  make_database(kSourceRows);
  make_dynamic();
  ASSERT_GT(retrieve_dynamic(), 0);
  RZ_INSTANCE* in = made_.in;
  auto* object = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(in));
  ASSERT_NE(object, nullptr);
  RZ_CROSSTAB_DEF* record = rzCrosstabRecordNew(in, "labels", rzxtab::kPurposeComputation, object);
  ASSERT_NE(record, nullptr);
  // Column 4 is the second group's sum: labels (2001, Q1) after the null
  // quarter of 2001.
  const std::string outer = utf8(in->crosstab_columns->column[4].labels->text[0]);
  const std::string inner = utf8(in->crosstab_columns->column[4].labels->text[1]);
  const struct {
    int16_t column, level;
    const char* want;  // null for none
  } labels[] = {
      {4, 1, inner.c_str()}, {4, 2, outer.c_str()}, {4, 3, nullptr}, {1, 1, nullptr}, {4, 0, nullptr},
  };
  for (const auto& k : labels) {
    SCOPED_TRACE(std::to_string(k.column) + "/" + std::to_string(k.level));
    char* label = rzCrosstabColumnLabel(record, in, k.column, k.level);
    if (!k.want) {
      EXPECT_EQ(label, nullptr);
    } else {
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(utf8(label), k.want);
    }
  }
  // The subtotal's "@y" becomes the label, written as a string literal.
  RZ_OBJECT* model = nullptr;
  for (RZ_OBJECT* o = in->crosstab_definition->detail_band->first_object; o; o = o->next)
    if (o->name && strcmp(o->name, "sum_amount") == 0) model = o;
  ASSERT_NE(model, nullptr);
  const struct {
    std::string label, want;
  } substitutions[] = {
      {"2001", "crosstabsum(1, 2, \"2001\")"},
      {"a\"b~c", "crosstabsum(1, 2, \"a~\"b~~c\")"},
      {cp932("東京×"), "crosstabsum(1, 2, \"" + cp932("東京×") + "\")"},
      {"", "crosstabsum(1, 2, \"\")"},
  };
  for (const auto& k : substitutions) {
    char* text = rzCrosstabSubstituteLabel(in, record, model, k.label.c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), k.want) << utf8(k.label.c_str());
  }
  // The data text: escapes already written (a tilde and the byte after
  // it) stand; a bare quote inside a value and a tilde before the closing
  // quote get one; the text ends at its last quote.
  const struct {
    const char* text;
    const char* want;
  } escapes[] = {
      {"\r\n\trowscriber.table.crosstabdata=\"a\tb\" ", "\r\n\trowscriber.table.crosstabdata=\"a\tb\" "},
      {"\r\n\trowscriber.table.crosstabdata=\"a~\"b\" \r\n\trowscriber.table.crosstabdata(1)=\"x 2\" ",
       "\r\n\trowscriber.table.crosstabdata=\"a~\"b\" \r\n\trowscriber.table.crosstabdata(1)=\"x 2\" "},
      {"\r\n\trowscriber.table.crosstabdata=\"a\"b~\" ", "\r\n\trowscriber.table.crosstabdata=\"a~\"b~~\""},
  };
  for (const auto& k : escapes) {
    record->text = kvstg_strdup(record->pool, k.text, record->subPool);
    record->textLength = static_cast<uint32_t>(strlen(k.text));
    record->textCapacity = record->textLength + 1;
    rzCrosstabEscapeData(record);
    EXPECT_STREQ(record->text, k.want);
  }
  rzCrosstabRecordFree(record);
}

}  // namespace
