// Blob columns against real databases: the blob of each fetched row read
// by its tableblob object's key (the statements the trace driver receives),
// a changed cell written after its row's statement and read back by
// Python's sqlite3 and by psql, a blob whose row is missing failing with
// message 32, the key clause's cases, the names beyond what a blob statement
// takes, and the cells' row numbers and temporary files as rows move and go.
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "answering_host.h"
#include "state_dir.h"
#include "hex_text.h"
#include "testdoc_control.h"
#include "core/api/rztext.h"
#include "kvrzentries.h"
#include "kvrznotify.h"
#include "paint_fixture.h"
#include "pg_server.h"
#include "present/api/rzblob.h"
#include "command_output.h"
#include "rows/api/rzchanges.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzsetitem.h"
#include "rzcompile_fixture.h"
#include "sqlite_file.h"
#include "windows.h"

namespace {

constexpr UINT kUpdate = 1304, kRetrieve = 1306, kFilterSet = 1311, kFilter = 1310;

struct Host {
  RZ_INSTANCE* instance = nullptr;
  std::vector<int32_t> preview_answers;  // by statement, 0 beyond the list
  std::vector<std::string> dberror_texts, dberror_statements;
  size_t previews = 0;
};
Host* g_host = nullptr;

std::string text_at(int32_t word) {
  const char* p = reinterpret_cast<const char*>(static_cast<uintptr_t>(word));
  return p ? p : "";
}

LRESULT host_answer_of(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_COMMAND || !g_host || !g_host->instance) return DefWindowProcA(window, message, wparam, lparam);
  const RZ_NOTIFY_ARGS& a = g_host->instance->notify_args;
  switch (HIWORD(wparam)) {
    case RZ_NOTIFY_SQL: {
      const size_t n = g_host->previews++;
      return n < g_host->preview_answers.size() ? g_host->preview_answers[n] : 0;
    }
    case RZ_NOTIFY_DBERROR:
      g_host->dberror_texts.push_back(text_at(a.words[1]));
      g_host->dberror_statements.push_back(text_at(a.words[2]));
      return 1;  // taken: no message dialog
    default: return 0;
  }
}

// The control of emp_doc: an id, a name and the picture blob, shown by a
// tableblob object whose key clause is given.
std::string source(const std::string& keyclause = "id = :id", const std::string& table = "emp_doc",
                   const std::string& picture = "picture") {
  return "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=60)\r\n"
         "table(column=(type=number name=id dbname=\"emp_doc.id\" key=yes update=yes) "
         "column=(type=char(20) name=name dbname=\"emp_doc.name\" update=yes) "
         "column=(type=blob name=picture dbname=\"emp_doc." + picture + "\") "
         "retrieve=\"SELECT id, name FROM emp_doc ORDER BY id\" update=\"emp_doc\" updatewhere=0)\r\n"
         "tableblob(band=detail id=3 x=\"10\" y=\"2\" height=\"40\" width=\"80\" table=\"" + table + "\" keyclause=\"" +
         keyclause + "\" oleclass=\"Paint.Picture\" clientname=\"'Picture ' + name\" border=\"0\")\r\n";
}

class Blob : public ::testing::Test {
 public:
  static void SetUpTestSuite() { kvtest::RegisterAnsweringHost<host_answer_of>("blob_test_host"); }
  void SetUp() override {
    db_ = std::make_unique<kvtest::SqliteFile>("b.db");
    log_ = db_->trace();
    pool_ = kvstg_begin(0);
    parent_ = CreateWindowExA(0, "blob_test_host", "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
    g_host = &host_;
  }
  void TearDown() override {
    g_host = nullptr;
    drop();
    DestroyWindow(parent_);
    kvstg_end(pool_);
    db_.reset();
  }
  // The control and its connection gone, for the next case of a table.
  void drop() {
    if (control_) DestroyWindow(control_);
    control_ = nullptr;
    if (app_) DBI_Disconnect(app_);
    app_ = nullptr;
  }
  // The control on the SQLite file, or on the PostgreSQL database, over the
  // application's transaction.
  void make(const std::string& text, const PgDatabase* pg = nullptr) {
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(text.c_str(), nullptr, nullptr, 0));
    ASSERT_NE(in_, nullptr);
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD, 0, 0, 200, 150, parent_, reinterpret_cast<HMENU>(9),
                              nullptr, in_);
    ASSERT_NE(control_, nullptr);
    host_.instance = in_;
    const PgServer& server = PgServer::get();
    DBI_LogIn(pool_, pg ? "Trace PostgreSQL" : "Trace SQLite", pg ? server.servername().c_str() : "",
              pg ? server.user().c_str() : "", pg ? server.password().c_str() : "", "", &app_);
    DBI_Connect(app_, pg ? pg->name().c_str() : db_->path().c_str(), "", "", nullptr);
    ASSERT_EQ(+app_->error, 0) << app_->message;
    in_->row_store->transaction = app_;
  }
  // The update through the window in a transaction of the test's own.
  LRESULT update() {
    DBI_StartTran(app_);
    const LRESULT result = rzSendMessage(control_, kUpdate, 0, 0);
    result == 0 ? DBI_Commit(app_) : DBI_RollBack(app_);
    return result;
  }
  std::vector<std::string> traced(int code) { return db_->traced(code); }
  void* number(double v) {
    auto* p = static_cast<double*>(kvstg_alc(in_->pool, sizeof v, in_->sub));
    *p = v;
    return p;
  }
  void* text(const char* t) { return t ? kvstg_strdup(in_->pool, t, in_->sub) : nullptr; }
  // A primary row of the control with the id and the name.
  void row(int32_t r, double id, const char* name) {
    ASSERT_EQ(rzLoadItem(in_->row_store, in_->pool, in_->sub, r, 1, number(id)), 1);
    rzLoadItem(in_->row_store, in_->pool, in_->sub, r, 2, text(name));
  }
  // A changed cell of the primary row whose temporary file holds the bytes,
  // as an object's data change leaves it.
  RZ_OLE_CELL* changed_cell(int32_t r, const std::string& bytes) {
    auto* cell = static_cast<RZ_OLE_CELL*>(kvstg_alc(in_->pool, sizeof(RZ_OLE_CELL), in_->sub));
    memset(cell, 0, sizeof *cell);
    cell->instance = in_;
    cell->row = r;
    cell->column = 3;
    cell->window = control_;
    cell->temp_file = rzTempFileName(in_->pool, in_->sub);
    cell->flags = RZ_OLECELL_IN_FILE | RZ_OLECELL_CHANGED;
    EXPECT_EQ(rzWriteWholeFile(in_->pool, in_->sub, cell->temp_file, bytes.data(), bytes.size()), 1);
    in_->row_store->primaryRows[r][3] = static_cast<RZ_ITEM_CELL>(reinterpret_cast<uintptr_t>(cell));
    rzRowTrailer(in_->row_store->primaryRows[r])->status |= RZ_ROW_MODIFIED;
    return cell;
  }
  // The key clause with the row's values put in.
  std::string clause(int32_t r) {
    RZ_TEXTBUF t{nullptr, 0, 0};
    EXPECT_EQ(rzBlobKeyClause(in_, app_, in_->row_store->column[3].displayObject, in_->row_store->primaryRows, r, &t),
              1);
    std::string out = t.text ? t.text : "";
    kvstg_fee(in_->pool, t.text);
    return out;
  }

  std::unique_ptr<kvtest::SqliteFile> db_;
  std::string log_;
  KVSTG_POOL* pool_ = nullptr;
  HWND parent_ = nullptr, control_ = nullptr;
  RZ_INSTANCE* in_ = nullptr;
  DBI_TRANSACTION* app_ = nullptr;
  Host host_;
};

// Bytes of every value, a NUL and a quote among them.
std::string all_bytes() {
  std::string all;
  for (int v = 0; v < 256; ++v) all += static_cast<char>(v);
  return all;
}
std::string hex(const std::string& bytes) {
  std::string out;
  char digits[3];
  for (unsigned char c : bytes) {
    snprintf(digits, sizeof digits, "%02x", c);
    out += digits;
  }
  return out;
}

// The data a control saves of a document of the test document server
// holding the text: what a cell's blob holds (without the length word).
std::string doc_data(const std::string& text) {
  const std::string block = test_doc_blob_of(text);
  return block.size() > 4 ? block.substr(4) : "";
}
// The text of the document in a cell's blob bytes.
std::string doc_text_of(const std::string& data) {
  const uint32_t size = static_cast<uint32_t>(data.size());
  return test_doc_text_of_blob(std::string(reinterpret_cast<const char*>(&size), 4) + data);
}

// The database of a case: SQLite made by Python, or a PostgreSQL database
// of its own, with emp_doc and its rows.
struct Database {
  std::unique_ptr<PgDatabase> pg;
  std::string made;
};
Database emp_doc(Blob& b, kvtest::SqliteFile& file, bool postgres, const std::string& rows_sql) {
  Database d;
  if (postgres) {
    d.pg = std::make_unique<PgDatabase>();
    d.made = d.pg->created();
    if (d.made.empty())
      d.made = d.pg->psql("CREATE TABLE emp_doc (id integer PRIMARY KEY, name text, picture bytea); " + rows_sql);
  } else {
    d.made = file.python("c.execute('create table emp_doc (id integer primary key, name text, picture blob)')\n"
                         "c.executescript(\"\"\"" + rows_sql + "\"\"\")\nc.commit()");
  }
  return d;
}

class BlobOnBoth : public Blob, public ::testing::WithParamInterface<bool> {
 protected:
  bool postgres() const { return GetParam(); }
  void SetUp() override {
    Blob::SetUp();
    if (postgres() && !PgServer::get().available()) GTEST_SKIP() << PgServer::get().reason();
  }
  // The hex of the pictures by id, as sqlite3 or psql reads them.
  std::string pictures(const Database& d) {
    if (postgres()) return d.pg->psql("SELECT id, encode(picture, 'hex') FROM emp_doc ORDER BY id");
    return db_->rows("select id, lower(hex(picture)) from emp_doc order by id");
  }
};

// Without OLE servers the control takes no blob: every row is read by its
// key and its item stays null.
TEST_P(BlobOnBoth, RetrievalReadsEachRowsBlobByItsKey) {
  Database d = emp_doc(*this, *db_, postgres(),
                       postgres() ? "INSERT INTO emp_doc VALUES (7, 'a', '\\x0001ff'), (8, 'b', NULL)"
                                  : "insert into emp_doc values (7, 'a', x'0001ff'), (8, 'b', null);");
  ASSERT_EQ(d.made, "");
  ASSERT_NO_FATAL_FAILURE(make(source(), d.pg.get()));
  ASSERT_EQ(rzSendMessage(control_, kRetrieve, 0, 0), 2) << (host_.dberror_texts.empty() ? "" : host_.dberror_texts[0]);
  EXPECT_EQ(traced(120), (std::vector<std::string>{" FROM emp_doc WHERE id = 7", " FROM emp_doc WHERE id = 8"}));
  for (int32_t r = 0; r < 2; ++r) EXPECT_EQ(in_->row_store->primaryRows[r][3], 0u) << r;
}

// A key that finds no row finds no blob: the item stays null and the
// retrieval goes on with the next rows.
TEST_F(Blob, AKeyThatFindsNoRowLeavesTheItemNullAndTheRetrievalGoesOn) {
  ASSERT_EQ(db_->python("c.execute('create table emp_doc (id integer primary key, name text, picture blob)')\n"
                        "c.execute(\"insert into emp_doc values (7, 'a', x'01'), (8, 'b', x'02'), (9, 'c', x'03')\")\n"
                        "c.commit()"),
            "");
  ASSERT_NO_FATAL_FAILURE(make(source("id = :id AND name = 'none'")));
  EXPECT_EQ(rzSendMessage(control_, kRetrieve, 0, 0), 3);
  EXPECT_EQ(traced(120).size(), 3u);
  EXPECT_TRUE(host_.dberror_texts.empty());
}

// A changed cell is written after its row's UPDATE or INSERT by the row's
// current key; the database holds its bytes, NUL and quote included.
TEST_P(BlobOnBoth, UpdateWritesTheChangedCellsBytes) {
  Database d = emp_doc(*this, *db_, postgres(),
                       postgres() ? "INSERT INTO emp_doc VALUES (7, 'a', NULL), (8, 'b', NULL)"
                                  : "insert into emp_doc values (7, 'a', null), (8, 'b', null);");
  ASSERT_EQ(d.made, "");
  ASSERT_NO_FATAL_FAILURE(make(source(), d.pg.get()));
  ASSERT_EQ(rzSendMessage(control_, kRetrieve, 0, 0), 2);
  changed_cell(1, all_bytes());
  // A new row's blob follows its INSERT.
  const int32_t added = rzInsertRow(in_, 0) - 1;
  ASSERT_EQ(added, 2);
  rzSetItemValue(in_, added, 1, number(9));
  rzSetItemValue(in_, added, 2, text("c"));
  changed_cell(added, "zz");
  EXPECT_EQ(update(), 0) << (host_.dberror_texts.empty() ? "" : host_.dberror_texts[0]);
  EXPECT_EQ(traced(121), (std::vector<std::string>{" FROM emp_doc WHERE id = 8", " FROM emp_doc WHERE id = 9"}));
  EXPECT_EQ(pictures(d), "7|\n8|" + hex(all_bytes()) + "\n9|7a7a\n");
  // The cell stays changed: a later update writes it again.
  EXPECT_TRUE(rzOleCellOf(in_->row_store->primaryRows[1][3])->flags & RZ_OLECELL_CHANGED);
}

// A new row whose INSERT the host skipped: its blob finds no row, the
// update fails with message 32 and reports the blob statement.
TEST_P(BlobOnBoth, ABlobWithoutItsRowFailsWithMessage32) {
  Database d = emp_doc(*this, *db_, postgres(), postgres() ? "" : "");
  ASSERT_EQ(d.made, "");
  ASSERT_NO_FATAL_FAILURE(make(source(), d.pg.get()));
  const int32_t r = rzInsertRow(in_, 0) - 1;
  ASSERT_EQ(r, 0);
  rzSetItemValue(in_, r, 1, number(7));
  changed_cell(r, "abc");
  host_.preview_answers = {2};  // skip the INSERT
  EXPECT_EQ(update(), -1);
  ASSERT_EQ(host_.dberror_statements.size(), 1u);
  EXPECT_EQ(host_.dberror_statements[0], "UPDATEBLOB picture FROM emp_doc WHERE id = 7");
  char message[512];
  LoadStringA(GetModuleHandleA(nullptr), RZ_MSG_BLOB_NO_ROW, message, sizeof message);
  ASSERT_GT(strlen(message), 0u);
  EXPECT_NE(host_.dberror_texts[0].find(message), std::string::npos) << host_.dberror_texts[0];
  EXPECT_EQ(pictures(d), "");
}

INSTANTIATE_TEST_SUITE_P(Databases, BlobOnBoth, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "PostgreSQL" : "SQLite"; });

// The key clause: references by name (any case), by number and by a name
// after "#", values as literals with numbers exact, quoted parts kept.
TEST_F(Blob, KeyClauseCases) {
  struct Case {
    const char* keyclause;
    double id;
    const char* name;
    const char* expected;
  } cases[] = {
      {"id = :id", 7, "a", "id = 7"},
      {"id = :id AND name = 'a:b'", 7, "a", "id = 7 AND name = 'a:b'"},
      {"name = :name", 7, "O'Neil", "name = 'O''Neil'"},
      {"x = 'it''s :id' AND id = :ID", 7, "a", "x = 'it''s :id' AND id = 7"},
      {"id = :#1 AND name = :#2", 7, "b", "id = 7 AND name = 'b'"},
      {"id = :#id", 7, "a", "id = 7"},
      {"id = :#99", 7, "a", "id = "},
      {"id = :nosuch", 7, "a", "id = "},
      {"a:3 = :id", 7, "a", "a:3 = 7"},
      {"name = :name", 7, nullptr, "name = NULL"},
      // The display format would round these to another row's key.
      {"id = :id", 0.1 + 0.2, "a", "id = 0.30000000000000004"},
      {"id = :id", 1234567.891, "a", "id = 1234567.891"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyclause);
    ASSERT_NO_FATAL_FAILURE(make(source(c.keyclause)));
    ASSERT_NO_FATAL_FAILURE(row(0, c.id, c.name));
    EXPECT_EQ(clause(0), c.expected);
    drop();
  }
}

// Table names up to 267 bytes and column names up to 138 go whole into the
// statement; one byte more fails the read and the write, sending nothing.
TEST_F(Blob, NamesBeyondWhatABlobStatementTakesFailUncut) {
  ASSERT_EQ(db_->python("c.execute('create table emp_doc (id integer primary key, name text, picture blob)')\n"
                        "c.execute(\"insert into emp_doc values (7, 'a', x'01')\")\nc.commit()"),
            "");
  struct Case {
    std::string table, picture;
    bool fits;
  } cases[] = {{std::string(267, 't'), "picture", true},
               {std::string(268, 't'), "picture", false},
               {"emp_doc", std::string(138, 'p'), true},
               {"emp_doc", std::string(139, 'p'), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.table.size()) + " " + std::to_string(c.picture.size()));
    ASSERT_NO_FATAL_FAILURE(make(source("id = :id", c.table, c.picture)));
    ASSERT_NO_FATAL_FAILURE(row(0, 7, "a"));
    const size_t reads = traced(120).size(), writes = traced(121).size();
    const int32_t read = rzBlobRead(in_, app_, 0, 0);
    const std::string from = " FROM " + c.table + " WHERE id = 7";
    if (c.fits) {
      // The driver had the whole name (and no such table or column).
      ASSERT_EQ(traced(120).size(), reads + 1);
      EXPECT_EQ(traced(120).back(), from);
    } else {
      EXPECT_EQ(read, 0);
      EXPECT_EQ(+app_->error, -4);
      EXPECT_EQ(traced(120).size(), reads);
    }
    changed_cell(0, "x");
    char* text = nullptr;
    int32_t capacity = 0, length = 0;
    const int32_t written = rzBlobWrite(in_, app_, in_->row_store->primaryRows, 0, 0, &text, &capacity, &length);
    EXPECT_EQ(written, 0);  // no such table or column, or a name too long
    EXPECT_EQ(std::string(text), "UPDATEBLOB " + c.picture + from);
    EXPECT_EQ(traced(121).size(), writes + (c.fits ? 1 : 0));
    kvstg_fee(in_->pool, text);
    drop();
  }
}

// Through the platform's file names.
// Opening a row without a cell makes one with a new object: from TEMPLATE,
// or from OLECLASS when the template gives an empty text; the object opens
// (the open verb: the document server shows it in a window of its own)
// with the control window as its parent and the cell's rectangle. A CLIENTNAME that gives
// null names the object by its expression text.
TEST_F(Blob, OpeningARowWithoutACellMakesTheObjectFromTemplateOrClass) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  const std::string file = dir + "/t.kvd";
  std::ofstream(file) << KVTESTDOC_FILE_HEADER "\nfrom=the template\n";
  // What a new document of the class holds.
  std::string fresh;
  {
    void* made = nullptr;
    ASSERT_NO_FATAL_FAILURE(make_test_doc_control(&made));
    fresh = test_doc_text(made);
    KVROI_ControlDestroy(made);
  }
  struct Case {
    std::string tmpl;
    const char* clientname;
    const char* row_name;
    std::string text;
    const char* name;
  } cases[] = {
      {file, "'Picture ' + name", "a", "the template", "Picture a"},
      {"", "'Picture ' + name", "a", fresh, "Picture a"},
      {"", "name", nullptr, fresh, "name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clientname);
    std::string text = source();
    const std::string ole = "oleclass=\"Paint.Picture\"";
    text.replace(text.find(ole), ole.size(), "template=\"" + c.tmpl + "\" oleclass=\"" KVTESTDOC_PROGID "\"");
    const std::string client = "clientname=\"'Picture ' + name\"";
    text.replace(text.find(client), client.size(), std::string("clientname=\"") + c.clientname + "\"");
    ASSERT_NO_FATAL_FAILURE(make(text));
    ASSERT_NO_FATAL_FAILURE(row(0, 7, c.row_name));
    RZ_OBJECT* display = in_->row_store->column[3].displayObject;
    test_doc_verbs_asked();
    rzOleActivateCell(in_, display, 0, 3, 0);
    RZ_OLE_CELL* cell = rzOleCellOf(in_->row_store->primaryRows[0][3]);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->control, nullptr);
    EXPECT_EQ(test_doc_text(cell->control), c.text);
    EXPECT_EQ(test_doc_host_object_name(), c.name);
    EXPECT_EQ(test_doc_verbs_asked(), "DoVerb -2 80x40 parent\n");
    HWND opened = FindWindowA("KvTestDocOpen", nullptr);
    EXPECT_NE(opened, nullptr) << "the object's own window";
    EXPECT_TRUE(cell->flags & RZ_OLECELL_KEEP);
    EXPECT_FALSE(cell->flags & RZ_OLECELL_CHANGED) << "the object's first data change marks it";
    drop();
    EXPECT_FALSE(IsWindow(opened)) << "closed with its object";
  }
  EXPECT_EQ(test_doc_live_objects(), 0);
}

// The change blob carries a cell's bytes to a partner control, whose row
// gets a cell of its own holding them, to be written by its update.
TEST_F(Blob, APartnersChangedCellArrivesAsACellOfItsOwn) {
  const std::string data = doc_data("sent to the partner");
  ASSERT_FALSE(data.empty());
  ASSERT_NO_FATAL_FAILURE(make(source()));
  ASSERT_NO_FATAL_FAILURE(row(0, 7, "a"));
  changed_cell(0, data);
  void* blob = nullptr;
  int32_t count = 0;
  const int32_t length = rzGetChanges(control_, &blob, &count);
  ASSERT_GT(length, 0);
  std::vector<char> block(4 + length);
  memcpy(block.data(), &length, 4);
  memcpy(block.data() + 4, blob, length);
  rzFreeBlob(control_, blob);
  RZ_INSTANCE* partner = static_cast<RZ_INSTANCE*>(rzCompile(source().c_str(), nullptr, nullptr, 0));
  ASSERT_NE(partner, nullptr);
  HWND window = rzCreateWindow(nullptr, "partner", WS_CHILD, 0, 0, 200, 150, parent_, nullptr, nullptr, partner);
  ASSERT_EQ(rzSetChanges(window, block.data()), 0);
  ASSERT_EQ(partner->row_store->primaryCount, 1);
  RZ_OLE_CELL* cell = rzOleCellOf(partner->row_store->primaryRows[0][3]);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->instance, partner);
  EXPECT_TRUE(cell->flags & RZ_OLECELL_CHANGED);
  ASSERT_NE(cell->control, nullptr);
  EXPECT_EQ(test_doc_text(cell->control), "sent to the partner");
  DestroyWindow(window);
  EXPECT_EQ(test_doc_live_objects(), 0);
}

// A changed cell travels in the change blob as its file's bytes, as an
// independent reading of the blob finds them.
TEST_F(Blob, AChangedCellTravelsInTheChangeBlobAsItsBytes) {
  ASSERT_NO_FATAL_FAILURE(make(source()));
  ASSERT_NO_FATAL_FAILURE(row(0, 7, "a"));
  ASSERT_NO_FATAL_FAILURE(row(1, 8, "b"));
  changed_cell(0, std::string("\x00\x01'x", 4));
  rzRowTrailer(in_->row_store->primaryRows[1])->status |= RZ_ROW_MODIFIED;
  void* blob = nullptr;
  int32_t count = 0;
  const int32_t length = rzGetChanges(control_, &blob, &count);
  ASSERT_GT(length, 0);
  EXPECT_EQ(count, 2);
  const std::string path = db_->dir() + "/changes.bin";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(blob), length);
  }
  const std::string read = kvtest::CommandOutput("/usr/bin/python3 " KV_TOOLS_DIR "/testsupport/changeblob_read.py " +
                                                 path + " 2>&1");
  unlink(path.c_str());
  rzFreeBlob(control_, blob);
  EXPECT_NE(read.find("[(7.0, '-'), ('a', '-'), ('00012778', '-')]"), std::string::npos) << read;
  EXPECT_NE(read.find("[(8.0, '-'), ('b', '-'), (None, '-')]"), std::string::npos) << read;
  EXPECT_NE(read.find("rest 0"), std::string::npos) << read;
}

bool exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Cells follow their rows: a filter moves a row and its cell names the
// filter buffer and its index there; a delete renumbers the rows after it
// and deletes the removed cell's temporary file; the control's end deletes
// the rest.
TEST_F(Blob, CellsAreRenumberedAsRowsMoveAndReleasedWithTheirRows) {
  ASSERT_NO_FATAL_FAILURE(make(source()));
  const double ids[] = {7, 8, 9, 10};
  std::vector<RZ_OLE_CELL*> cells;
  std::vector<std::string> files;
  for (int32_t r = 0; r < 4; ++r) {
    ASSERT_NO_FATAL_FAILURE(row(r, ids[r], "a"));
    cells.push_back(changed_cell(r, "x"));
    files.push_back(cells.back()->temp_file);
  }
  ASSERT_EQ(rzSendMessage(control_, kFilterSet, 0, reinterpret_cast<LPARAM>("id <> 8")), 0);
  ASSERT_EQ(rzSendMessage(control_, kFilter, 0, 0), 1);
  struct Place {
    uint16_t buffer;
    int32_t row;
  };
  auto place = [](const RZ_OLE_CELL* c) { return std::to_string(c->buffer) + ":" + std::to_string(c->row); };
  EXPECT_EQ(place(cells[0]), "0:0");
  EXPECT_EQ(place(cells[1]), "2:0");
  EXPECT_EQ(place(cells[2]), "0:1");
  EXPECT_EQ(place(cells[3]), "0:2");
  // The row of id 7 is no new row of an updatable table: it goes to the
  // delete buffer without its cell.
  rzDeleteRow(in_, 0, 0);
  EXPECT_FALSE(exists(files[0].c_str()));
  EXPECT_EQ(place(cells[2]), "0:0");
  EXPECT_EQ(place(cells[3]), "0:1");
  EXPECT_TRUE(exists(files[3].c_str()));
  DestroyWindow(control_);
  control_ = nullptr;
  for (const std::string& f : files) EXPECT_FALSE(exists(f.c_str())) << f;
}

// Without an OLE server no cell has a control: a blob cell paints its
// border and nothing inside, with a cell or without one.
TEST(BlobPaint, WithoutAnOleServerACellShowsItsBorderOnly) {
  std::string text = source();
  const std::string border = "border=\"0\"";
  text.replace(text.find(border), border.size(), "border=\"2\"");
  painttest::Painted p(text, 200, 150);
  RZ_INSTANCE* in = p.in();
  ASSERT_NE(in, nullptr) << p.error();
  RZ_ROW_STORE* s = in->row_store;
  for (int32_t r = 0; r < 2; ++r) {
    auto* id = static_cast<double*>(kvstg_alc(in->pool, sizeof(double), in->sub));
    *id = 7 + r;
    ASSERT_EQ(rzLoadItem(s, in->pool, in->sub, r, 1, id), 1);
  }
  auto* cell = static_cast<RZ_OLE_CELL*>(kvstg_alc(in->pool, sizeof(RZ_OLE_CELL), in->sub));
  memset(cell, 0, sizeof *cell);
  cell->instance = in;
  cell->column = 3;
  cell->flags = RZ_OLECELL_IN_FILE;
  s->primaryRows[0][3] = static_cast<RZ_ITEM_CELL>(reinterpret_cast<uintptr_t>(cell));
  rzLayout(in, 0);
  rzVisibleRowsCompute(in);
  p.paint();
  // Each row's object: x 10, y 2 in its 60-pixel row, 80 by 40.
  for (int32_t r = 0; r < 2; ++r) {
    SCOPED_TRACE(r);
    const RECT inside = {10 + 2, 60 * r + 2 + 2, 90 - 2, 60 * r + 42 - 2};
    // Within the canvas: the first row's border may reach its top edge.
    const RECT around = {10 - 3, std::max(0, 60 * r + 2 - 3), 90 + 3, 60 * r + 42 + 3};
    int ink_inside = 0, ink_around = 0;
    for (int y = around.top; y < around.bottom; ++y)
      for (int x = around.left; x < around.right; ++x) {
        if (p.at(x, y) == 0xFFFFFF) continue;
        const bool in_box = x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
        ++(in_box ? ink_inside : ink_around);
      }
    EXPECT_GT(ink_around, 4 * 40) << "the border";
    EXPECT_EQ(ink_inside, 0);
  }
}

// With an OLE control at hand (documents of the test document server):
// each row's blob is loaded into its cell's control and its temporary file;
// the object's change notice saves the new contents into the file and
// marks the row, and the update writes them; the cell paints through its
// control.
class BlobWithControls : public BlobOnBoth {
 protected:
  // The control of the row's cell.
  void* control_of(int32_t r) {
    RZ_OLE_CELL* cell = rzOleCellOf(in_->row_store->primaryRows[r][3]);
    return cell ? cell->control : nullptr;
  }
  std::string file_of(int32_t r) {
    RZ_OLE_CELL* cell = rzOleCellOf(in_->row_store->primaryRows[r][3]);
    uint32_t* block = cell && cell->temp_file ? rzReadWholeFile(in_->pool, in_->sub, cell->temp_file) : nullptr;
    std::string bytes = block ? std::string(reinterpret_cast<const char*>(block + 1), block[0]) : "";
    kvstg_fee(in_->pool, block);
    return bytes;
  }
};

TEST_P(BlobWithControls, RetrievedBlobsLoadTheirCellsAndAChangeNoticeReachesTheUpdate) {
  const std::string first = doc_data("first picture");
  ASSERT_FALSE(first.empty());
  Database d = emp_doc(*this, *db_, postgres(),
                       postgres() ? "INSERT INTO emp_doc VALUES (7, 'a', '\\x" + hex(first) + "'), (8, 'b', NULL)"
                                  : "insert into emp_doc values (7, 'a', x'" + hex(first) + "'), (8, 'b', null);");
  ASSERT_EQ(d.made, "");
  ASSERT_NO_FATAL_FAILURE(make(source(), d.pg.get()));
  ASSERT_EQ(rzSendMessage(control_, kRetrieve, 0, 0), 2);
  EXPECT_EQ(traced(120), (std::vector<std::string>{" FROM emp_doc WHERE id = 7", " FROM emp_doc WHERE id = 8"}));
  void* c = control_of(0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(test_doc_text(c), "first picture");
  EXPECT_EQ(file_of(0), first);
  EXPECT_EQ(test_doc_host_object_name(), "Picture a");
  EXPECT_EQ(control_of(1), nullptr) << "a null blob makes no cell";
  EXPECT_EQ(update(), 0);
  EXPECT_TRUE(traced(121).empty()) << "nothing changed";
  // The server changed the object and asks its container to save it.
  ASSERT_NO_FATAL_FAILURE(set_test_doc_text(c, "changed by its server"));
  ASSERT_NO_FATAL_FAILURE(test_doc_asks_save(c));
  EXPECT_EQ(doc_text_of(file_of(0)), "changed by its server");
  EXPECT_TRUE(rzRowTrailer(in_->row_store->primaryRows[0])->status & RZ_ROW_MODIFIED);
  EXPECT_EQ(update(), 0) << (host_.dberror_texts.empty() ? "" : host_.dberror_texts[0]);
  EXPECT_EQ(traced(121), std::vector<std::string>{" FROM emp_doc WHERE id = 7"});
  const std::string written = pictures(d);
  ASSERT_EQ(written.rfind("7|", 0), 0u) << written;
  EXPECT_EQ(written.substr(written.find('\n') + 1), "8|\n");
  EXPECT_EQ(doc_text_of(bytes_of_hex(written.substr(2))), "changed by its server");
}

INSTANTIATE_TEST_SUITE_P(Databases, BlobWithControls, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "PostgreSQL" : "SQLite"; });

// A cell whose control holds the contents shows them inside its border;
// a cell painted from its file alone drops the loaded copy afterwards.
TEST(BlobPaint, ACellsControlShowsTheObjectInsideTheBorder) {
  const std::string data = doc_data("painted");
  ASSERT_FALSE(data.empty());
  painttest::Painted p(source(), 200, 150);
  RZ_INSTANCE* in = p.in();
  ASSERT_NE(in, nullptr) << p.error();
  RZ_ROW_STORE* s = in->row_store;
  auto* id = static_cast<double*>(kvstg_alc(in->pool, sizeof(double), in->sub));
  *id = 7;
  ASSERT_EQ(rzLoadItem(s, in->pool, in->sub, 0, 1, id), 1);
  auto* blob = static_cast<DBI_BLOB*>(kvstg_alc(in->pool, 4 + data.size(), in->sub));
  blob->length = static_cast<uint32_t>(data.size());
  memcpy(blob->data, data.data(), data.size());
  RZ_OLE_CELL* cell = rzOleCellLoad(in, RZ_PRIMARY, 0, 3, blob);
  kvstg_fee(in->pool, blob);
  ASSERT_NE(cell, nullptr);
  s->primaryRows[0][3] = static_cast<RZ_ITEM_CELL>(reinterpret_cast<uintptr_t>(cell));
  cell->flags &= static_cast<uint16_t>(~RZ_OLECELL_KEEP);
  rzLayout(in, 0);
  rzVisibleRowsCompute(in);
  p.paint();
  // The document fills its rectangle with its colour.
  const RECT box = painttest::inked(p.canvas(), {0, 0, 200, 60}, canvastest::pixel_of(KVTESTDOC_FILL));
  // The object's rectangle in the row, x 10 and 80 by 40, kept by the cell.
  const RECT r = cell->rect;
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right - r.left, 80);
  EXPECT_EQ(r.bottom - r.top, 40);
  EXPECT_LE(r.top, 4);
  EXPECT_EQ(box.left, r.left);
  EXPECT_EQ(box.top, r.top);
  // The drawing is the document's stored presentation (at its own extent,
  // 7620 x 5080 HIMETRIC) scaled down into the rectangle: the far edges
  // may round one pixel short, never beyond the rectangle.
  EXPECT_LE(box.right, r.right - 1);
  EXPECT_GE(box.right, r.right - 2);
  EXPECT_LE(box.bottom, r.bottom - 1);
  EXPECT_GE(box.bottom, r.bottom - 2);
  ASSERT_NE(cell->control, nullptr);
  int32_t has = -1;
  EXPECT_EQ(KVROI_ControlHasBinary(cell->control, &has), 0);
  EXPECT_EQ(has, 0) << "the file keeps the contents, not the control";
}

}  // namespace
