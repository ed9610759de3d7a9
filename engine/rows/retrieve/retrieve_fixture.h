// Test support of the retrieval: a host window that records the
// notifications it hears and answers them as a case asks (an answer, the
// control destroyed, another statement put in the preview slot), a SQLite
// database made by Python's sqlite3, a transaction on it whose driver
// entry records the prepared statements and can deny binding, and the
// items of a control as text, as Python prints the same rows.
#ifndef RZ_ROWS_RETRIEVE_FIXTURE_H
#define RZ_ROWS_RETRIEVE_FIXTURE_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "answering_host.h"
#include "kvrzentries.h"
#include "core/api/rzwindow.h"
#include "dbi_request_codes.h"
#include "kvplat_base.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzfetch.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "shdec.h"
#include "sqlite_file.h"

namespace retrievetest {

inline std::string utf8(const char* cp932) {
  std::vector<char> out(strlen(cp932) * 3 + 1);
  return kvplat_cp932_to_utf8(cp932, -1, out.data(), static_cast<int>(out.size())) >= 0 ? std::string(out.data())
                                                                                       : "?";
}
inline std::string cp932(const std::string& text) {
  std::vector<char> out(text.size() * 2 + 1);
  return kvplat_utf8_to_cp932(text.c_str(), -1, out.data(), static_cast<int>(out.size())) >= 0
             ? std::string(out.data())
             : "?";
}

// A decimal as Python's str() of the same number writes it.
inline std::string decimal_text(const SH_DEC& d) {
  uint64_t m = 0;
  for (int i = 3; i >= 0; --i) m = (m << 16) | d.mag[i];
  std::string digits = std::to_string(m);
  if (d.scale > 0) {
    while (static_cast<int>(digits.size()) <= d.scale) digits = "0" + digits;
    digits.insert(digits.size() - d.scale, ".");
  }
  return (d.flags & SHDEC_NEGATIVE ? "-" : "") + digits;
}

// One primary row's items, "|" between them, None for a null: texts in
// UTF-8, numbers with 17 digits, decimals as written, dates, times with
// microseconds, longs.
inline std::string row_text(RZ_INSTANCE* in, int32_t r) {
  RZ_ROW_STORE* s = in->row_store;
  std::string line;
  for (int16_t c = 1; c < s->cellCount; ++c) {
    if (c > 1) line += "|";
    union {
      char text[512];
      double number;
      SH_DEC decimal;
      SH_TIME time;
      int32_t whole;
    } v;
    if (rzItemGet(s, in->pool, in->sub, RZ_PRIMARY, r, c, &v, sizeof v) == RZ_ITEM_NULL) {
      line += "None";
      continue;
    }
    char buf[96];
    switch (s->column[c].type) {
      case RZ_TYPE_CHAR: line += utf8(v.text); continue;
      case RZ_TYPE_NUMBER: snprintf(buf, sizeof buf, "%.17g", v.number); break;
      case RZ_TYPE_DECIMAL: line += decimal_text(v.decimal); continue;
      case RZ_TYPE_DATE:
        snprintf(buf, sizeof buf, "%04d-%02d-%02d", v.time.year + 1900, v.time.month + 1, v.time.day);
        break;
      case RZ_TYPE_TIME:
        snprintf(buf, sizeof buf, "%02d:%02d:%02d.%06d", v.time.hour, v.time.minute, v.time.second,
                 v.time.microsecond);
        break;
      case RZ_TYPE_DATETIME:
        snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%06d", v.time.year + 1900, v.time.month + 1,
                 v.time.day, v.time.hour, v.time.minute, v.time.second, v.time.microsecond);
        break;
      case RZ_TYPE_LONG: snprintf(buf, sizeof buf, "%d", v.whole); break;
      default: snprintf(buf, sizeof buf, "?"); break;
    }
    line += buf;
  }
  return line;
}

inline std::string rows_text(RZ_INSTANCE* in) {
  std::string out;
  for (int32_t r = 0; r < in->row_store->primaryCount; ++r) out += row_text(in, r) + "\n";
  return out;
}

// The Python lines that print rows of the query as row_text does; the
// program's text goes after a connection `c`.
inline std::string python_printer(const std::string& query, const std::string& params = "()") {
  return "import datetime\n"
         "def f(v, k):\n"
         "    if v is None: return 'None'\n"
         "    if k == 'n': return '%.17g' % v\n"
         "    if k == 'tm': return datetime.time.fromisoformat(v).strftime('%H:%M:%S.%f')\n"
         "    if k == 'ts': return datetime.datetime.fromisoformat(v).strftime('%Y-%m-%d %H:%M:%S.%f')\n"
         "    return str(v)\n"
         "kinds = ['id', 't', 'n', 'd', 'dt', 'tm', 'ts']\n"
         "for row in c.execute(\"" + query + "\", " + params + "):\n"
         "    print('|'.join(f(v, k) for v, k in zip(row, kinds)))\n";
}

// The table of the Python database, and the control's table for it.
inline const char kPythonTable[] =
    "c.execute('create table t (id integer, t varchar(40), n double, d decimal(12,2), dt date, tm time, ts "
    "datetime)')\n";
inline const char kColumns[] =
    "column=(type=long name=id dbname=\"id\") column=(type=char(40) name=t dbname=\"t\")"
    " column=(type=number name=n dbname=\"n\") column=(type=decimal(2) name=d dbname=\"d\")"
    " column=(type=date name=dt dbname=\"dt\") column=(type=time name=tm dbname=\"tm\")"
    " column=(type=datetime name=ts dbname=\"ts\")";

// The rows of the database: Japanese texts (half-width kana, NEC and IBM
// characters, a second byte 0x5C), numbers, decimals, dates, times and
// datetimes, each column null on rows of its own.
inline std::string python_rows(int count) {
  return "import datetime\n"
         "words = ['行', 'データ', 'ｶﾀｶﾅ', '①②', '髙橋', '表示', 'ソ', '～', 'abc', \"O'Neil\"]\n"
         "base = datetime.date(1999, 12, 25)\n"
         "moment = datetime.datetime(1990, 1, 1)\n"
         "rows = []\n"
         "for i in range(" + std::to_string(count) + "):\n"
         "    t = None if i % 11 == 3 else '%s%d%s' % (words[i % 10], i, words[(i * 7) % 10])\n"
         "    n = None if i % 13 == 5 else (i * 1.1 - 3000) / 7\n"
         "    d = None if i % 17 == 2 else '%s%d.%02d' % ('-' if i % 3 == 0 else '', (i * 37) % 50000, i % 100)\n"
         "    dt = None if i % 19 == 4 else (base + datetime.timedelta(days=i)).isoformat()\n"
         "    tm = None if i % 23 == 6 else '%02d:%02d:%02d' % (i % 24, i % 60, (i * 7) % 60)\n"
         "    ts = None if i % 29 == 8 else (moment + datetime.timedelta(seconds=i * 3607, microseconds=(i % 4) * "
         "125013)).isoformat(' ')\n"
         "    rows.append((i, t, n, d, dt, tm, ts))\n"
         "c.executemany('insert into t values (?, ?, ?, ?, ?, ?, ?)', rows)\n"
         "c.commit()\n";
}

// What the host does with a notification: its answer, and what it does
// before answering.
struct Reaction {
  int32_t answer = 0;
  bool destroy = false;
  std::string replace_sql;  // SQLPreview: put this statement in the slot
  int32_t at_row = 0;       // RetrieveRow: react only at this row count (0: every row)
  std::function<void()> during;  // called while the notification is handled
};
inline Reaction answering(int32_t answer, int32_t at_row = 0) {
  Reaction r;
  r.answer = answer;
  r.at_row = at_row;
  return r;
}
inline Reaction destroying(int32_t at_row = 0) {
  Reaction r = answering(0, at_row);
  r.destroy = true;
  return r;
}
inline Reaction replacing(const std::string& sql) {
  Reaction r;
  r.replace_sql = sql;
  return r;
}

struct Heard {
  int16_t code;
  int32_t first;  // the first argument word
  std::string text;  // DBError's text, SQLPreview's statement (UTF-8)
};

struct Host {
  std::map<int16_t, Reaction> reactions;
  std::vector<Heard> heard;
  HWND control = nullptr;
  RZ_INSTANCE* instance = nullptr;
  int count(int16_t code) const {
    int n = 0;
    for (const Heard& h : heard) n += h.code == code;
    return n;
  }
  std::vector<int16_t> codes() const {
    std::vector<int16_t> out;
    for (const Heard& h : heard) out.push_back(h.code);
    return out;
  }
};
inline Host*& current_host() {
  static Host* host = nullptr;
  return host;
}

inline LRESULT host_answer_of(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Host* host = current_host();
  if (message != WM_COMMAND || !host || reinterpret_cast<HWND>(lparam) != host->control)
    return DefWindowProcA(window, message, wparam, lparam);
  const auto code = static_cast<int16_t>(HIWORD(wparam));
  RZ_INSTANCE* in = host->instance;
  const RZ_NOTIFY_ARGS& a = in->notify_args;
  Heard h{code, a.words[0], ""};
  if (code == RZ_NOTIFY_DBERROR || code == RZ_NOTIFY_SQL) {
    const int32_t word = a.words[code == RZ_NOTIFY_DBERROR ? 1 : 2];
    const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(word));
    h.text = text ? utf8(text) : "";
  }
  host->heard.push_back(h);
  const auto r = host->reactions.find(code);
  if (r == host->reactions.end()) return 0;
  if (code == RZ_NOTIFY_RETRIEVEROW && r->second.at_row && a.words[0] != r->second.at_row) return 0;
  if (!r->second.replace_sql.empty()) {
    // As SetSQLPreview does: the slot's text is replaced by a pool copy.
    kvstg_fee(in->pool, in->sql_preview);
    in->sql_preview = kvstg_strdup(in->pool, r->second.replace_sql.c_str(), in->sub);
    in->sql_preview_length = static_cast<uint32_t>(r->second.replace_sql.size() + 1);
  }
  if (r->second.during) r->second.during();
  if (r->second.destroy) DestroyWindow(host->control);
  return r->second.answer;
}

// The driver entry of the transactions the tests make: the prepared texts
// are recorded and, when asked, the driver's binding is denied (bind
// style 0: arguments written as literals).
struct EntryHook {
  DBI_ENTRY original = nullptr;
  bool deny_binding = false;
  std::vector<std::string> prepared;
};
inline EntryHook& hook() {
  static EntryHook h;
  return h;
}
inline int KVAPI hooked_entry(DBI_TRANSACTION* t) {
  EntryHook& h = hook();
  const int32_t request = t->request;
  if ((request == DBI_REQ_PREPARE || request == DBI_REQ_PREPARE_WITH_PARMS) && t->arga)
    h.prepared.push_back(reinterpret_cast<const char*>(static_cast<uintptr_t>(t->arga)));
  const int answer = h.original(t);
  if (request == DBI_REQ_BINDS_PARAMETERS && h.deny_binding) t->result = 0;
  return answer;
}

// A control of the source on a host window, with a SQLite database that
// Python fills, and a transaction on it.
class RetrievalTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kvtest::RegisterAnsweringHost<host_answer_of>("retrieve_test_host");
  }
  void SetUp() override {
    parent_ = CreateWindowExA(0, "retrieve_test_host", "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent_);
    current_host() = &host_;
    pool_ = kvstg_begin(0);
    hook() = EntryHook{};
  }
  void TearDown() override {
    current_host() = nullptr;
    if (t_) DBI_Disconnect(t_);
    if (IsWindow(control_)) DestroyWindow(control_);
    DestroyWindow(parent_);
    kvstg_end(pool_);
  }
  // The database: Python's program after a connection `c` to it.
  void make_database(const std::string& program) {
    ASSERT_EQ(db_.python(program), "");
  }
  std::string python_query(const std::string& query, const std::string& params = "()") {
    return db_.python(python_printer(query, params));
  }
  // The control of the source, 200 pixels high on the host; the
  // notifications of the event words are raised.
  void make_control(const std::string& source, uint32_t events_a = 0xFFFFFFFFu, uint32_t events_b = 0xFFFFFFFFu) {
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(source.c_str(), nullptr, nullptr, 0));
    ASSERT_NE(in_, nullptr);
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD, 0, 0, 300, 200, parent_, reinterpret_cast<HMENU>(7),
                              nullptr, in_);
    ASSERT_TRUE(control_);
    in_->event_flags[0] = events_a;
    in_->event_flags[1] = events_b;
    host_.control = control_;
    host_.instance = in_;
  }
  // A connected transaction on the database (or on another DBMS's), its
  // driver entry hooked.
  DBI_TRANSACTION* connect(const char* vendor = "SQLite", const char* server = "", const char* logid = "",
                           const char* logpass = "", const char* database = nullptr) {
    DBI_TRANSACTION* t = nullptr;
    DBI_LogIn(pool_, vendor, server, logid, logpass, "", &t);
    if (!t) return nullptr;
    DBI_Connect(t, database ? database : db_.path().c_str(), "", "", nullptr);
    EXPECT_EQ(+t->error, 0) << t->message;
    hook().original = t->entry;
    t->entry = hooked_entry;
    return t;
  }
  // The control's own connection fields for the database (or another
  // DBMS's).
  void own_connection(const std::string& vendor = "SQLite", const std::string& server = "",
                      const std::string& logid = "", const std::string& logpass = "",
                      const std::string& database = "") {
    RZ_ROW_STORE* s = in_->row_store;
    auto text = [&](const std::string& v) { return kvstg_strdup(in_->pool, v.c_str(), in_->sub); };
    s->dbVendor = text(vendor);
    s->dbLogid = text(logid), s->dbLogpass = text(logpass), s->dbServer = text(server);
    s->dbDatabase = text(database.empty() ? db_.path() : database), s->dbUserid = text(""), s->dbDatabasepass = text("");
  }
  void attach() {
    t_ = connect();
    ASSERT_NE(t_, nullptr);
    in_->row_store->transaction = t_;
  }
  int32_t retrieve(uint32_t row_event = 0, RZ_RETRIEVE_ARGS* args = nullptr) {
    return rzRetrieve(control_, args, static_cast<int32_t>(row_event));
  }

  kvtest::SqliteFile db_{"r.db"};
  HWND parent_ = nullptr, control_ = nullptr;
  RZ_INSTANCE* in_ = nullptr;
  Host host_;
  KVSTG_POOL* pool_ = nullptr;
  DBI_TRANSACTION* t_ = nullptr;
};

// The test's own SQLite database of the table, with the rows of
// python_rows.
template <int Rows>
class PythonRowsTest : public RetrievalTest {
 protected:
  void SetUp() override {
    RetrievalTest::SetUp();
    make_database(std::string(kPythonTable) + python_rows(Rows));
  }
};

// The query of every column of the table, in the order of the rows.
inline const char kPythonQuery[] = "SELECT id, t, n, d, dt, tm, ts FROM t ORDER BY id";

// A control's source: its table's columns and settings; header 20 pixels,
// detail 20.
inline std::string source(const std::string& table, const std::string& head = "processing=0") {
  return "release 7;\r\nrowscriber(units=1 " + head +
         ")\r\nheader(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\ntable(" + table +
         ")\r\n";
}

}  // namespace retrievetest

#endif
