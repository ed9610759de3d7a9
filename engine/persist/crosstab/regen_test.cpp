// A dynamic crosstab regenerated after each retrieval: one column group per
// distinct column value whose cells equal the database's GROUP BY, its
// subtotal and grand-total computes equal to the SQL totals, the clones'
// references retargeted to their own group, and a second retrieval over
// other values regenerating the design again.
#include <set>

#include "box_watch.h"
#include "core/api/rzcrosstab.h"
#include "core/api/rzeval.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzshapes.h"
#include "persist/api/rzcrosstabregen.h"
#include "persist/api/rzdatastream.h"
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
  ~Made() { reset(); }
  void reset() {
    if (window) DestroyWindow(window);
    window = nullptr;
    in = nullptr;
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
  // The totals of the subtotals refer to them by name: each year's clone
  // to that year's subtotal, renamed within its group.
  const auto subtotals = clones_of("sum_amount", in->detail_band);
  std::vector<const RZ_COMPUTE_OBJ*> by_name;
  for (RZ_OBJECT* o = in->summary_band->first_object; o; o = o->next) {
    const auto* cache = static_cast<const RZ_LAYOUT_CACHE*>(o->layout_cache);
    if (o->kind != RZ_OBJ_COMPUTE || !cache || !cache->model) continue;
    const RZ_STATEMENT* model = reinterpret_cast<const RZ_COMPUTE_OBJ*>(cache->model)->expression;
    if (model && strcmp(model->source, "sum(sum_amount for all )") == 0)
      by_name.push_back(reinterpret_cast<const RZ_COMPUTE_OBJ*>(o));
  }
  ASSERT_EQ(by_name.size(), subtotals.size());
  for (size_t i = 0; i < subtotals.size(); ++i) {
    double sum = 0;
    for (int32_t r = 0; r < in->row_store->primaryCount; ++r) {
      const RZ_EVAL_CONTEXT row{in, r, in->row_store};
      sum += rzEvalNumber(subtotals[i]->expression, &row);
    }
    EXPECT_EQ(number(rzEvalNumber(by_name[i]->expression, &context)), number(sum)) << subtotals[i]->h.name;
  }
  // A later group's clone shares the first group's constants, marked
  // shared; its font record too.
  const auto* first = reinterpret_cast<RZ_COLUMN_OBJ*>(in->row_store->column[2].displayObject);
  const auto* later = reinterpret_cast<RZ_COLUMN_OBJ*>(in->row_store->column[6].displayObject);
  ASSERT_TRUE(first && later);
  EXPECT_EQ(first->y, later->y);
  EXPECT_EQ(first->font, later->font);
  EXPECT_EQ(first->font->shared, 1);
  ASSERT_EQ(first->y->kind, RZX_STMT_INT);
  EXPECT_EQ(reinterpret_cast<const RZ_STMT_INT_T*>(first->y)->shared, 1);
  EXPECT_NE(first->x, later->x) << "each clone has its own place";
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
namespace {

using namespace xtabtest;

// The constant texts of a header band, in band order.
std::vector<std::string> band_texts(RZ_INSTANCE* in, int index) {
  RZ_BAND* band = in->header_bands;
  for (int i = 0; band && i < index; ++i) band = band->next;
  std::vector<std::string> texts;
  for (RZ_OBJECT* o = band ? band->first_object : nullptr; o; o = o->next) {
    const RZ_STATEMENT* t = o->kind == RZ_OBJ_TEXT ? reinterpret_cast<RZ_TEXT_OBJ*>(o)->text : nullptr;
    if (t && t->kind == RZX_STMT_STR && reinterpret_cast<const RZ_STMT_STR_T*>(t)->constant)
      texts.push_back(utf8(reinterpret_cast<const RZ_STMT_STR_T*>(t)->constant));
  }
  return texts;
}

TEST_F(RegenerationTest, HeadingsShowEachGroupsLabels) {
  make_database(kSourceRows);
  make_dynamic();
  // The placeholder group's headings name the column expressions.
  EXPECT_EQ(band_texts(made_.in, 1), (std::vector<std::string>{"@y", "@y Sum Of Amount", "@y Count Of Qty",
                                                                "Total Sum Of Amount", "Total Count Of Qty"}));
  EXPECT_EQ(band_texts(made_.in, 2), (std::vector<std::string>{"@q"}));
  ASSERT_GT(retrieve_dynamic(), 0);
  // Each year once over its quarters, with its subtotal headings; each
  // quarter under its year (a null quarter shows nothing).
  std::vector<std::string> years, quarters;
  for (const auto& p : sql("select distinct y from s order by y")) {
    years.push_back(p[0]);
    years.push_back(p[0] + " Sum Of Amount");
    years.push_back(p[0] + " Count Of Qty");
  }
  years.push_back("Total Sum Of Amount");
  years.push_back("Total Count Of Qty");
  for (const auto& p : sql("select distinct y, q from s order by y, q")) quarters.push_back(p[1]);
  EXPECT_EQ(band_texts(made_.in, 1), years);
  EXPECT_EQ(band_texts(made_.in, 2), quarters);
  // A year's heading spans its quarters' columns: two value columns each.
  RZ_BAND* band = made_.in->header_bands->next;
  const auto* first = reinterpret_cast<RZ_TEXT_OBJ*>(band->first_object);
  const int quarters_2001 = static_cast<int>(sql("select distinct q from s where y = '2001'").size());
  const auto* last_column = reinterpret_cast<RZ_COLUMN_OBJ*>(made_.in->row_store->column[1 + 2 * quarters_2001].displayObject);
  ASSERT_NE(last_column, nullptr);
  EXPECT_GE(rzSlotConstant(first->x) + rzSlotConstant(first->width),
            rzSlotConstant(last_column->x) + rzSlotConstant(last_column->width));
}

// A static crosstab given a dynamic model (the switch to dynamic): the
// next computation takes the model's header bands and regenerates.
TEST_F(RegenerationTest, ARebuildTakesTheModelsBandsAndRegenerates) {
  make_database(kSourceRows);
  make_control(source_control("columns=\"y, q\" rows=\"region\" values=\"sum(amount for crosstab), "
                              "count(amount for crosstab)\""));
  attach();
  ASSERT_EQ(retrieve(), 400);
  RZ_INSTANCE* model = nullptr;
  HWND model_window = rzCrosstabDefDynamic(in_, &model);
  ASSERT_TRUE(model_window);
  HWND source_window = control_;
  const Shape shape{{"y", "q"},
                    {"region"},
                    {"char(40)"},
                    {{"sum(amount for crosstab)", "total(amount)"}, {"count(amount for crosstab)", "count(amount)"}}};
  make_control(static_source(shape, distinct_columns(shape)));
  DestroyWindow(source_window);
  in_->row_store->transaction = t_;
  ASSERT_GT(retrieve(), 0);
  auto bands = [this] {
    int n = 0;
    for (RZ_BAND* b = in_->header_bands; b; b = b->next) ++n;
    return n;
  };
  ASSERT_EQ(bands(), 1);
  // The control takes the model over and ends it.
  rzCrosstabSetModel(in_, model);
  EXPECT_TRUE(in_->state2 & RZ_SF2_CROSSTAB_REBUILD);
  reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(in_))->dynamic = 1;
  ASSERT_GT(retrieve(), 0);
  EXPECT_FALSE(in_->state2 & RZ_SF2_CROSSTAB_REBUILD);
  EXPECT_EQ(bands(), 4);
  RZ_ROW_STORE* store = in_->row_store;
  const auto groups = sql("select distinct y, q from s");
  ASSERT_EQ(store->cellCount, 1 + 1 + static_cast<int>(groups.size()) * 2);
  std::map<std::string, std::vector<std::string>> cells;
  for (const auto& p : sql("select region, y, q, total(amount), count(amount) from s group by region, y, q"))
    if (p.size() >= 5) cells[p[0] + "|" + p[1] + "\x1f" + p[2]] = {p[3], p[4]};
  const RZ_CROSSTAB_COLUMNS* map = in_->crosstab_columns;
  ASSERT_NE(map, nullptr);
  for (int32_t r = 0; r < store->primaryCount; ++r)
    for (int16_t c = 2; c < store->cellCount; ++c) {
      const RZ_CROSSTAB_LABELS* l = map->column[c].labels;
      ASSERT_NE(l, nullptr);
      const auto found = cells.find(cell(r, 1) + "|" + utf8(l->text[0]) + "\x1f" + utf8(l->text[1]));
      EXPECT_EQ(cell(r, c), found == cells.end() ? "None" : found->second[(c - 2) % 2]);
    }
  std::vector<std::string> years = band_texts(in_, 1);
  EXPECT_EQ(std::count(years.begin(), years.end(), "2002"), 1);
}

// An output column takes the display of its source column's object: its
// format in every group's clone, and the totals' in bold.
TEST_F(RegenerationTest, OutputColumnsShowLikeTheirSourceColumns) {
  make_database(kSourceRows);
  std::string source = source_control("columns=\"y\" rows=\"region\" values=\"sum(amount for crosstab)\"");
  source += "column(name=amount band=detail id=4 x=\"10\" y=\"2\" height=\"15\" width=\"80\" format=\"#,##0.00\" "
            "alignment=\"1\")\r\n";
  make_control(source);
  attach();
  ASSERT_EQ(retrieve(), 400);
  made_.window = rzCrosstabDefDynamic(in_, &made_.in);
  ASSERT_TRUE(made_.window);
  made_.in->row_store->transaction = t_;
  ASSERT_GT(retrieve_dynamic(), 0);
  auto format_of = [](RZ_OBJECT* o) -> std::string {
    const RZ_STATEMENT* f = o->kind == RZ_OBJ_COLUMN ? reinterpret_cast<RZ_COLUMN_OBJ*>(o)->format
                                                     : reinterpret_cast<RZ_COMPUTE_OBJ*>(o)->format;
    return f && f->source ? f->source : "";
  };
  RZ_ROW_STORE* store = made_.in->row_store;
  const int years = static_cast<int>(sql("select distinct y from s").size());
  ASSERT_EQ(store->cellCount, 2 + years);
  for (int16_t c = 2; c < store->cellCount; ++c) {
    ASSERT_NE(store->column[c].displayObject, nullptr);
    EXPECT_EQ(format_of(store->column[c].displayObject), "#,##0.00") << c;
  }
  const auto grand = clones_of("grand_sum_amount", made_.in->detail_band);
  ASSERT_EQ(grand.size(), 1u);
  EXPECT_EQ(format_of(&grand[0]->h), "#,##0.00");
  ASSERT_NE(grand[0]->font, nullptr);
  ASSERT_NE(grand[0]->font->weight, nullptr);
  EXPECT_STREQ(grand[0]->font->weight->source, "700");
}

// A control compiled from a dynamic crosstab's syntax with drawings of its
// own: each drawing of the background and foreground bands is cloned once,
// the crosstab object stays the control's own.
TEST_F(RegenerationTest, TheBandsDrawingsAreClonedOnce) {
  make_database(kSourceRows);
  make_dynamic();
  char* text = rzDescribe(made_.window, "rowscriber.syntax");
  ASSERT_NE(text, nullptr);
  std::string syntax = text;
  rzStgFree(made_.window, text);
  syntax += "rectangle(band=background x=\"1\" y=\"1\" height=\"8\" width=\"8\" brush.hatch=\"6\" brush.color=\"0\" "
            "pen.style=\"0\" pen.width=\"1\" pen.color=\"0\" background.mode=\"1\" background.color=\"0\" name=box)\r\n"
            "line(band=foreground x1=\"1\" y1=\"1\" x2=\"9\" y2=\"9\" pen.style=\"0\" pen.width=\"1\" pen.color=\"0\" "
            "background.mode=\"1\" background.color=\"0\")\r\n";
  made_.reset();
  made_.in = static_cast<RZ_INSTANCE*>(rzCompile(syntax.c_str(), nullptr, nullptr, 0));
  ASSERT_NE(made_.in, nullptr);
  made_.window = rzCreateWindow(nullptr, "dyn", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, made_.in);
  ASSERT_TRUE(made_.window);
  made_.in->row_store->transaction = t_;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_GT(retrieve_dynamic(), 0);
    auto count = [](RZ_BAND* band, uint16_t kind) {
      int n = 0;
      for (RZ_OBJECT* o = band->first_object; o; o = o->next) n += o->kind == kind ? 1 : 0;
      return n;
    };
    EXPECT_EQ(count(made_.in->background_band, RZ_OBJ_RECTANGLE), 1);
    EXPECT_EQ(count(made_.in->foreground_band, RZ_OBJ_LINE), 1);
    EXPECT_EQ(count(made_.in->foreground_band, RZ_OBJ_CROSSTAB), 1);
    RZ_OBJECT* box = made_.in->background_band->first_object;
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->name, "box");
    const auto* cache = static_cast<const RZ_LAYOUT_CACHE*>(box->layout_cache);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->model->band, made_.in->crosstab_definition->background_band);
  }
  expect_database_totals();
}

// A value column name longer than 40 bytes with its group number becomes
// "col_" and the column's number; every name stays distinct.
TEST_F(RegenerationTest, LongGroupNamesBecomeColumnNumbers) {
  make_database(kSourceRows);
  const std::string name = "amount_with_a_long_name_for_the_groups";  // 38 bytes
  std::string source = source_control("columns=\"y, q\" rows=\"region\" values=\"sum(" + name + " for crosstab)\"");
  const size_t at = source.find("name=amount dbname");
  ASSERT_NE(at, std::string::npos);
  source.replace(at, strlen("name=amount"), "name=" + name);
  // The source rows name the column so too.
  const size_t select = source.find("amount, qty FROM");
  ASSERT_NE(select, std::string::npos);
  source.replace(select, strlen("amount"), "amount AS " + name);
  make_control(source);
  attach();
  ASSERT_EQ(retrieve(), 400);
  made_.window = rzCrosstabDefDynamic(in_, &made_.in);
  ASSERT_TRUE(made_.window);
  made_.in->row_store->transaction = t_;
  ASSERT_GT(retrieve_dynamic(), 0);
  RZ_ROW_STORE* store = made_.in->row_store;
  ASSERT_GT(store->cellCount, 13);
  std::set<std::string> names;
  for (int16_t c = 2; c < store->cellCount; ++c) {
    const std::string shown = store->column[c].name;
    EXPECT_LE(shown.size(), 40u);
    EXPECT_TRUE(names.insert(shown).second) << shown;
    const int group = c - 2;
    const std::string want = group == 0 ? name
                             : group < 10 ? name + "_" + std::to_string(group)
                                          : "col_" + std::to_string(c);
    EXPECT_EQ(shown, want) << c;
  }
}

// More column values than 300 output columns hold: the first groups are
// regenerated and message 102 says so, unless boxes are suppressed.
TEST_F(RegenerationTest, MoreThan300OutputColumnsRegenerateTheFirstAndSaySo) {
  make_database(
      "c.execute('create table s (region varchar(20), q varchar(4), y varchar(4), amount double, qty integer)')\n"
      "c.executemany('insert into s values (?, ?, ?, ?, ?)', [('r%d' % (i % 2), 'k%03d' % i, '2001', i, 1) for i in "
      "range(310)])\n"
      "c.commit()\n");
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "boxes suppressed" : "boxes shown");
    made_.reset();
    make_control(source_control("columns=\"q\" rows=\"region\" values=\"sum(amount for crosstab)\""));
    attach();
    ASSERT_EQ(retrieve(), 310);
    made_.window = rzCrosstabDefDynamic(in_, &made_.in);
    ASSERT_TRUE(made_.window);
    made_.in->row_store->transaction = t_;
    if (quiet) made_.in->state2 |= RZ_SF2_NO_USER_INTERFACE;
    rztest::BoxWatch boxes;
    ASSERT_EQ(retrieve_dynamic(), 2);
    EXPECT_EQ(made_.in->row_store->cellCount, 1 + 1 + 299);
    EXPECT_EQ(boxes.count, quiet ? 0 : 1);
    // The first group: k000 of r0 is row 0's amount 0, r1 has none.
    EXPECT_EQ(labels_of(2), "k000");
    EXPECT_EQ(shown(0, 2), "0");
    EXPECT_EQ(shown(1, 2), "None");
    DBI_Disconnect(t_);
    t_ = nullptr;
    DestroyWindow(control_);
    control_ = nullptr;
  }
}

// One row expression, one column expression of three values and two
// values: 1 + 3 x 2 output columns, the row column cloned once.
TEST_F(RegenerationTest, OneColumnExpressionOfThreeValuesAndTwoValues) {
  make_database(kSourceRows);
  make_control(source_control("columns=\"y\" rows=\"region\" values=\"sum(amount for crosstab), count(qty for crosstab)\""));
  attach();
  ASSERT_EQ(retrieve(), 400);
  made_.window = rzCrosstabDefDynamic(in_, &made_.in);
  ASSERT_TRUE(made_.window);
  made_.in->row_store->transaction = t_;
  ASSERT_GT(retrieve_dynamic(), 0);
  RZ_ROW_STORE* store = made_.in->row_store;
  ASSERT_EQ(store->cellCount, 1 + 1 + 3 * 2);
  const char* names[] = {"region", "amount", "qty", "amount_1", "qty_1", "amount_2", "qty_2"};
  for (int16_t c = 1; c < store->cellCount; ++c) EXPECT_STREQ(store->column[c].name, names[c - 1]);
  int region_clones = 0;
  for (RZ_OBJECT* o = made_.in->detail_band->first_object; o; o = o->next)
    region_clones += o->kind == RZ_OBJ_COLUMN && rzObjectColumn(o) == 1 ? 1 : 0;
  EXPECT_EQ(region_clones, 1);
  std::map<std::string, std::vector<std::string>> cells;
  for (const auto& p : sql("select region, y, total(amount), count(qty) from s group by region, y"))
    if (p.size() >= 4) cells[p[0] + "|" + p[1]] = {p[2], p[3]};
  for (int32_t r = 0; r < store->primaryCount; ++r)
    for (int16_t c = 2; c < store->cellCount; ++c) {
      const auto found = cells.find(shown(r, 1) + "|" + labels_of(c));
      EXPECT_EQ(shown(r, c), found == cells.end() ? "None" : found->second[(c - 2) % 2]);
    }
}

// The kept source rows read into a second dynamic control regenerate the
// same crosstab there, without a retrieval.
TEST_F(RegenerationTest, AControlReadingTheKeptRowsRegeneratesTheSameCrosstab) {
  make_database(kSourceRows);
  make_dynamic();
  const int32_t rows = retrieve_dynamic();
  ASSERT_GT(rows, 0);
  std::vector<std::string> first;
  for (int32_t r = 0; r < rows; ++r)
    for (int16_t c = 1; c < made_.in->row_store->cellCount; ++c) first.push_back(shown(r, c));
  ASSERT_NE(made_.in->crosstab_source, nullptr);
  IStorage* kept = static_cast<IStorage*>(made_.in->crosstab_source->tempStorage);
  Made other;
  other.window = rzCrosstabDefDynamic(in_, &other.in);
  ASSERT_TRUE(other.window);
  char name[] = "data";
  EXPECT_EQ(rzLoadDataStream(kept, other.window, name), 0);
  ASSERT_EQ(other.in->row_store->primaryCount, rows);
  ASSERT_EQ(other.in->row_store->cellCount, made_.in->row_store->cellCount);
  std::vector<std::string> second;
  RZ_INSTANCE* saved = in_;
  in_ = other.in;
  for (int32_t r = 0; r < rows; ++r)
    for (int16_t c = 1; c < other.in->row_store->cellCount; ++c) second.push_back(cell(r, c));
  in_ = saved;
  EXPECT_EQ(second, first);
}

}  // namespace
