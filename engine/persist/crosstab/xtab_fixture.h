// Test support of the crosstab: a SQLite source table that Python fills
// and groups, a static crosstab control whose value columns and
// crosstab-data table are written from Python's distinct column values,
// its retrieval through a transaction on the database, and its cells as
// text.
#ifndef KV_PERSIST_CROSSTAB_XTAB_FIXTURE_H
#define KV_PERSIST_CROSSTAB_XTAB_FIXTURE_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "answering_host.h"
#include "core/api/rzwindow.h"
#include "kvdbi.h"
#include "kvplat_base.h"
#include "kvrzentries.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "sqlite_file.h"
#include "xtab_local.h"

namespace xtabtest {

inline std::string cp932(const std::string& utf8) {
  std::vector<char> out(utf8.size() * 2 + 1);
  return kvplat_utf8_to_cp932(utf8.c_str(), -1, out.data(), static_cast<int>(out.size())) >= 0
             ? std::string(out.data())
             : "?";
}
inline std::string utf8(const char* text) {
  std::vector<char> out(strlen(text) * 3 + 1);
  return kvplat_cp932_to_utf8(text, -1, out.data(), static_cast<int>(out.size())) >= 0 ? std::string(out.data())
                                                                                     : "?";
}

// A code page 932 text inside double quotes of the syntax.
inline std::string syntax_text(const std::string& text) { return "\"" + rzxtab::tilde_escaped(text) + "\""; }

inline std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

inline LRESULT quiet_host(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return message == WM_COMMAND ? 0 : DefWindowProcA(window, message, wparam, lparam);
}

// The source table s: texts of regions and cities (cases differing, a
// double quote, double-byte characters, one whose trail byte is a tilde,
// pairs that join alike), quarters and years as texts, amounts with nulls,
// dates.
inline const char kSourceRows[] =
    "import datetime\n"
    "c.execute('create table s (region varchar(20), city varchar(20), q varchar(4), y varchar(4), amount double,"
    " qty integer, day date)')\n"
    "regions = ['East', 'east', '西日本', '東京×', 'ab\"c', 'a', 'ab', None, 'x\" ~y']\n"
    "cities = ['c', 'bc', '港区', 'x']\n"
    "rows = []\n"
    "for i in range(400):\n"
    "    region = regions[(i * 7) % len(regions)]\n"
    "    city = cities[(i * 3 + i // 5) % len(cities)]\n"
    "    q = None if i % 37 == 5 else 'Q%d' % (1 + (i * 5) % 4)\n"
    "    y = '%d' % (2001 + (i // 3) % 3)\n"
    "    amount = None if i % 11 == 4 else ((i * 37) % 1000) / 8.0 - 20\n"
    "    day = (datetime.date(2024, 1, 1) + datetime.timedelta(days=(i * 13) % 9)).isoformat()\n"
    "    rows.append((region, city, q, y, amount, i % 9, day))\n"
    "c.executemany('insert into s values (?, ?, ?, ?, ?, ?, ?)', rows)\n"
    "c.commit()\n";

// What one crosstab case computes: SQL expressions of its column and row
// expressions (in the crosstab's words too) and its values as crosstab
// aggregates with the SQL aggregate of each.
struct Shape {
  std::vector<std::string> columns;  // source column names, outermost first
  std::vector<std::string> rows;
  std::vector<std::string> rowTypes;  // "char(40)" or "date"
  std::vector<std::pair<std::string, std::string>> values;  // crosstab value, SQL aggregate
};

// Years and quarters across, regions and cities down, the sum and the
// count of the amounts.
inline const Shape kYearsByPlace{{"y", "q"},
                                 {"region", "city"},
                                 {"char(40)", "char(40)"},
                                 {{"sum(amount for crosstab)", "total(amount)"},
                                  {"count(amount for crosstab)", "count(amount)"}}};

inline std::string join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  return out;
}

class CrosstabTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { kvtest::RegisterAnsweringHost<quiet_host>("xtab_test_host"); }
  void SetUp() override {
    parent_ = CreateWindowExA(0, "xtab_test_host", "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_TRUE(parent_);
    pool_ = kvstg_begin(0);
  }
  void TearDown() override {
    if (t_) DBI_Disconnect(t_);
    if (control_ && IsWindow(control_)) DestroyWindow(control_);
    DestroyWindow(parent_);
    kvstg_end(pool_);
  }

  void make_database(const std::string& program) { ASSERT_EQ(db_.python(program), ""); }

  // Python's distinct combinations of the column expressions, in order,
  // each line the labels separated by tabs (a null as an empty text).
  std::vector<std::vector<std::string>> distinct_columns(const Shape& shape) {
    const std::string cols = join(shape.columns, ", ");
    const std::string out = db_.python("for r in c.execute('select distinct " + cols + " from s order by " + cols +
                                       "'):\n    print('\\t'.join('' if v is None else str(v) for v in r))\n");
    std::vector<std::vector<std::string>> groups;
    for (const std::string& line : split(out, '\n')) {
      std::vector<std::string> labels = split(line, '\t');
      labels.resize(shape.columns.size());
      groups.push_back(labels);
    }
    return groups;
  }

  // The source of a static crosstab over s for the shape, with one value
  // column per value and column group.
  std::string static_source(const Shape& shape, const std::vector<std::vector<std::string>>& groups,
                            const std::string& extra = "") {
    std::string table;
    for (size_t i = 0; i < shape.rows.size(); ++i)
      table += "column=(type=" + shape.rowTypes[i] + " name=r" + std::to_string(i + 1) + " dbname=\"r" +
               std::to_string(i + 1) + "\") ";
    int n = 0;
    for (size_t g = 0; g < groups.size(); ++g)
      for (size_t v = 0; v < shape.values.size(); ++v, ++n)
        table += "column=(type=number name=v" + std::to_string(n + 1) + " dbname=\"v" + std::to_string(n + 1) + "\") ";
    std::vector<std::string> select;
    for (const auto& c : shape.columns) select.push_back(c);
    for (const auto& r : shape.rows)
      if (std::find(select.begin(), select.end(), r) == select.end()) select.push_back(r);
    select.push_back("amount");
    table += " retrieve=\"SELECT " + join(select, ", ") + " FROM s\" ";
    // Line 0: each value column's innermost label; line i: runs of the
    // labels of column expression (count - 1 - i).
    const size_t levels = shape.columns.size();
    std::vector<std::string> innermost;
    for (const auto& g : groups)
      for (size_t v = 0; v < shape.values.size(); ++v) innermost.push_back(cp932(g[levels - 1]));
    const std::string line0 = join(innermost, "\t");
    table += "crosstabdata=" + syntax_text(line0) + " ";
    for (size_t i = 1; i < levels; ++i) {
      const size_t k = levels - 1 - i;
      std::vector<std::string> items;
      size_t run = 0;
      for (size_t g = 0; g < groups.size(); ++g) {
        run += shape.values.size();
        const bool last = g + 1 == groups.size();
        bool closes = last;
        for (size_t m = 0; !last && m <= k; ++m) closes = closes || groups[g][m] != groups[g + 1][m];
        if (!closes) continue;
        items.push_back(cp932(groups[g][k]) + " " + std::to_string(run));
        run = 0;
      }
      table += "crosstabdata(" + std::to_string(i) + ")=" + syntax_text(join(items, "\t")) + " ";
    }
    std::vector<std::string> values;
    for (const auto& v : shape.values) values.push_back(v.first);
    return "release 7;\r\nrowscriber(units=1 processing=4)\r\nheader(height=20)\r\nsummary(height=0)\r\n"
           "footer(height=0)\r\ndetail(height=20)\r\ntable(" +
           table + ")\r\ncrosstab(band=foreground crosstabonly=yes columns=" + syntax_text(join(shape.columns, ", ")) +
           " rows=" + syntax_text(join(shape.rows, ", ")) + " values=" + syntax_text(join(values, ", ")) + ")\r\n" + extra;
  }

  void make_control(const std::string& source) {
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(source.c_str(), nullptr, nullptr, 0));
    ASSERT_NE(in_, nullptr) << source;
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD, 0, 0, 300, 200, parent_, reinterpret_cast<HMENU>(7),
                              nullptr, in_);
    ASSERT_TRUE(control_);
  }
  void attach() {
    DBI_LogIn(pool_, "SQLite", "", "", "", "", &t_);
    ASSERT_NE(t_, nullptr);
    DBI_Connect(t_, db_.path().c_str(), "", "", nullptr);
    ASSERT_EQ(+t_->error, 0) << t_->message;
    in_->row_store->transaction = t_;
  }
  // The same through the trace driver, which logs every statement sent.
  void attach_traced() {
    db_.trace();
    DBI_LogIn(pool_, "Trace SQLite", "", "", "", "", &t_);
    ASSERT_NE(t_, nullptr);
    DBI_Connect(t_, db_.path().c_str(), "", "", nullptr);
    ASSERT_EQ(+t_->error, 0) << t_->message;
    in_->row_store->transaction = t_;
  }
  int32_t retrieve() { return rzRetrieve(control_, nullptr, 0); }

  // The text of a cell of the displayed store: "None" for a null, numbers
  // with %.10g, dates as ISO dates.
  std::string cell(int32_t r, int16_t c) {
    RZ_ROW_STORE* s = in_->row_store;
    union {
      char text[512];
      double number;
      SH_TIME time;
    } v;
    if (rzItemGet(s, in_->pool, in_->sub, RZ_PRIMARY, r, c, &v, sizeof v) == RZ_ITEM_NULL) return "None";
    char buf[64];
    switch (s->column[c].type) {
      case RZ_TYPE_CHAR: return utf8(v.text);
      case RZ_TYPE_NUMBER: snprintf(buf, sizeof buf, "%.10g", v.number); return buf;
      case RZ_TYPE_DATE:
        snprintf(buf, sizeof buf, "%04d-%02d-%02d", v.time.year + 1900, v.time.month + 1, v.time.day);
        return buf;
      default: return "?";
    }
  }

  kvtest::SqliteFile db_{"x.db"};
  HWND parent_ = nullptr, control_ = nullptr;
  RZ_INSTANCE* in_ = nullptr;
  KVSTG_POOL* pool_ = nullptr;
  DBI_TRANSACTION* t_ = nullptr;
};

}  // namespace xtabtest

#endif
