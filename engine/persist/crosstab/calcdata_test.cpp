// A static crosstab retrieved from SQLite: every cell equals the database's
// own GROUP BY of the same rows (null where a row and a column group share
// no rows), for one and two column and row expressions and the five
// aggregates, with nulls, texts that differ only in case, double-byte
// texts, keys that join alike and dates.
#include <map>
#include <set>

#include "core/api/rzcrosstab.h"
#include "persist/api/rzcrosstabcalc.h"
#include "xtab_fixture.h"

namespace {

using namespace xtabtest;

// Python's GROUP BY of the shape's row and column expressions: per row key
// (labels joined by \x1f) and column key the aggregates as %.10g, None for
// null.
std::map<std::string, std::map<std::string, std::vector<std::string>>> expected_cells(kvtest::SqliteFile& db,
                                                                                      const Shape& shape) {
  std::vector<std::string> aggregates;
  for (const auto& v : shape.values) aggregates.push_back(v.second);
  const std::string keys = join(shape.rows, ", ") + ", " + join(shape.columns, ", ");
  const std::string program =
      "n = " + std::to_string(shape.rows.size()) + "\nfor r in c.execute('select " + keys + ", " +
      join(aggregates, ", ") + " from s group by " + keys +
      "'):\n"
      "    t = ['' if v is None else str(v) for v in r]\n"
      "    k = len(r) - " + std::to_string(aggregates.size()) + "\n"
      "    a = ['None' if v is None else '%.10g' % v for v in r[k:]]\n"
      "    print('\\x1f'.join(t[:n]) + '\\t' + '\\x1f'.join(t[n:k]) + '\\t' + '\\t'.join(a))\n";
  std::map<std::string, std::map<std::string, std::vector<std::string>>> cells;
  for (const std::string& line : split(db.python(program), '\n')) {
    const std::vector<std::string> parts = split(line, '\t');
    if (parts.size() < 2) continue;
    cells[parts[0]][parts[1]] = std::vector<std::string>(parts.begin() + 2, parts.end());
  }
  return cells;
}

struct Case {
  const char* name;
  Shape shape;
};

// A sum over rows whose amounts are all null is 0, as total() gives it.
const std::pair<std::string, std::string> kSum{"sum(amount for crosstab)", "total(amount)"};
const std::pair<std::string, std::string> kCount{"count(amount for crosstab)", "count(amount)"};

const Case kCases[] = {
    {"one column, one row, sum", {{"q"}, {"region"}, {"char(40)"}, {kSum}}},
    {"the five aggregates",
     {{"q"},
      {"region"},
      {"char(40)"},
      {kSum, kCount, {"avg(amount for crosstab)", "avg(amount)"}, {"min(amount for crosstab)", "min(amount)"},
       {"max(amount for crosstab)", "max(amount)"}}}},
    {"two columns, two rows", {{"y", "q"}, {"region", "city"}, {"char(40)", "char(40)"}, {kSum, kCount}}},
    {"three columns", {{"y", "q", "city"}, {"region"}, {"char(40)"}, {kSum}}},
    {"a date row", {{"q"}, {"day"}, {"date"}, {kSum}}},
};

TEST_F(CrosstabTest, StaticCellsEqualTheDatabasesGrouping) {
  make_database(kSourceRows);
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    const Shape& shape = k.shape;
    const auto groups = distinct_columns(shape);
    ASSERT_FALSE(groups.empty());
    make_control(static_source(shape, groups));
    attach();
    const int32_t rows = retrieve();
    const auto expected = expected_cells(db_, shape);
    ASSERT_EQ(rows, static_cast<int32_t>(expected.size()));
    RZ_ROW_STORE* s = in_->row_store;
    const int16_t row_columns = static_cast<int16_t>(shape.rows.size());
    const size_t values = shape.values.size();
    ASSERT_EQ(s->cellCount, 1 + row_columns + groups.size() * values);
    std::set<std::string> seen;
    for (int32_t r = 0; r < rows; ++r) {
      std::vector<std::string> key;
      for (int16_t c = 1; c <= row_columns; ++c) key.push_back(cell(r, c));
      const std::string row_key = join(key, "\x1f");
      EXPECT_TRUE(seen.insert(row_key).second) << "one result row per row key: " << row_key;
      const auto found = expected.find(row_key);
      ASSERT_NE(found, expected.end()) << row_key;
      for (size_t g = 0; g < groups.size(); ++g) {
        const auto in_group = found->second.find(join(groups[g], "\x1f"));
        for (size_t v = 0; v < values; ++v) {
          const int16_t c = static_cast<int16_t>(1 + row_columns + g * values + v);
          const std::string want = in_group == found->second.end() ? "None" : in_group->second[v];
          EXPECT_EQ(cell(r, c), want) << row_key << " / " << join(groups[g], ",") << " value " << v;
        }
      }
    }
    DBI_Disconnect(t_);
    t_ = nullptr;
    DestroyWindow(control_);
    control_ = nullptr;
  }
}

}  // namespace
