// The data stream of a row buffer: rows that SQLite holds written into
// report files and named streams, read back by an independent reader
// (tools/datcheck) and by a second control; row statuses, retrieval
// arguments, original values, the older column records, the other byte
// order, and damaged streams that change nothing.
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kvstgfile.h"
#include "persist/api/rzdatastream.h"
#include "rows/api/rzretrieveargs.h"
#include "rows/api/rzsetitem.h"
#include "rows/retrieve/retrieve_fixture.h"
#include "rows_fixture.h"
#include "stg_stream.h"

namespace {

using namespace retrievetest;

constexpr int kRows = 250;
const std::string kSource = source(std::string(kColumns) + " retrieve=\"" + kPythonQuery + "\"");

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The output of a command, with its exit status.
std::string run(const std::string& command, int* status = nullptr) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int rc = pclose(p);
    if (status) *status = WEXITSTATUS(rc);
  }
  return out;
}

std::string datcheck(const std::string& args, int* status = nullptr) {
  return run("/usr/bin/python3 " KV_TOOLS_DIR "/datcheck/datcheck.py " + args + " 2>&1", status);
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

uint32_t u32_at(const std::string& b, size_t at) {
  uint32_t v;
  memcpy(&v, b.data() + at, 4);
  return v;
}

void put_u32(std::string* b, size_t at, uint32_t v) { memcpy(&(*b)[at], &v, 4); }

// A storage in memory with streams written and read whole.
struct Memory {
  IStorage* root = nullptr;
  Memory() { KVStgCreateMemory(nullptr, 0, 0, &root); }
  ~Memory() {
    if (root) root->lpVtbl->Release(root);
  }
  IStream* create(const char16_t* name) {
    IStream* s = nullptr;
    EXPECT_EQ(S_OK, root->lpVtbl->CreateStream(root, name, 0x1012, 0, 0, &s));
    return s;
  }
  IStream* open(const char16_t* name) {
    IStream* s = nullptr;
    return root->lpVtbl->OpenStream(root, name, nullptr, 0x10, 0, &s) == S_OK ? s : nullptr;
  }
  std::string bytes(const char16_t* name) { return kvtest::StreamBytes(root, name); }
  void put(const char16_t* name, const std::string& bytes) { kvtest::PutStream(root, name, bytes); }
};

// The control's primary rows into a stream of the storage: rows alone
// for another buffer's number.
int16_t write_rows(Memory* m, const char16_t* name, RZ_INSTANCE* in, int16_t rowsOnly = 0) {
  RZ_ROW_STORE* st = in->row_store;
  IStream* s = m->create(name);
  const int16_t r = rzWriteDataStream(s, m->root, in, st->primaryRows, st->primaryCount, nullptr, rowsOnly);
  s->lpVtbl->Release(s);
  return r;
}

int16_t read_rows(Memory* m, const char16_t* name, RZ_INSTANCE* in, int16_t buffer = RZ_PRIMARY) {
  IStream* s = m->open(name);
  if (!s) return 99;
  const int16_t r = rzReadDataStream(s, in, m->root, m->root, buffer);
  s->lpVtbl->Release(s);
  return r;
}

// Where the rows of a stream of the test's table begin: the header, eight
// column records and the row count.
constexpr size_t kRowsAt = 12 + 8 * 268 + 4;

class DataStream : public PythonRowsTest<kRows> {
 protected:
  void SetUp() override {
    PythonRowsTest<kRows>::SetUp();
    make_control(kSource, 0, 0);
    attach();
    ASSERT_EQ(retrieve(), kRows);
    // The first row's text is one the tests can find in the stream.
    rzSetItemValue(in_, 0, 2, kvstg_strdup(in_->pool, "abc", in_->sub));
    rzSetItemValue(in_, 0, 3, nullptr);
    expected_ = rows_text(in_);
  }
  void TearDown() override {
    if (second_) DestroyWindow(second_);
    PythonRowsTest<kRows>::TearDown();
  }
  // A second control of the same definition, without rows.
  RZ_INSTANCE* second() {
    RZ_INSTANCE* in = static_cast<RZ_INSTANCE*>(rzCompile(kSource.c_str(), nullptr, nullptr, 0));
    second_ = rzCreateWindow(nullptr, "second", WS_CHILD, 0, 0, 300, 200, parent_, reinterpret_cast<HMENU>(8),
                             nullptr, in);
    return in;
  }
  std::string raw_file(const std::string& bytes) {
    const std::string path = db_.dir() + "/raw.dat";
    write_file(path, bytes);
    return path;
  }
  std::string expected_;
  HWND second_ = nullptr;
};

// A report file of the SQLite rows: a compound file whose "data" datcheck
// reads as sqlite3 reads the table, beside an empty "neststg"; reopened
// into another control, the rows and their statuses are the original's.
TEST_F(DataStream, ReportFileHoldsTheRowsSqliteHolds) {
  const std::string file = db_.dir() + "/rows.txr";
  IStorage* made = nullptr;
  ASSERT_EQ(S_OK, StgCreateDocfile(reinterpret_cast<const OLECHAR*>(wide(file).c_str()), 0x1012, 0, &made));
  made->lpVtbl->Release(made);
  // The rows as the database holds them, none changed.
  ASSERT_EQ(retrieve(), kRows);
  ASSERT_EQ(rzSaveData(reinterpret_cast<const WCHAR*>(wide(file).c_str()), control_), 0);

  const std::string sqlite = python_query(kPythonQuery), read = datcheck("rows " + file);
  EXPECT_TRUE(read == sqlite) << read.substr(0, 400) << "\n---\n" << sqlite.substr(0, 400);
  EXPECT_EQ(run("/usr/bin/python3 -c \"import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                "print(sorted('/'.join(e) for e in o.listdir(storages=True)))\" " + file),
            "['data', 'neststg']\n");
  EXPECT_EQ(datcheck("columns " + file), " 16 26 0\nid 12 4 0\nt 1 41 0\nn 2 8 0\nd 10 16 2\ndt 4 12 0\ntm 5 12 0\nts 3 12 0\n");

  RZ_INSTANCE* again = second();
  const auto flags = [](RZ_INSTANCE* in) {
    std::vector<uint16_t> out;
    for (int32_t r = 0; r < in->row_store->primaryCount; ++r)
      out.push_back(rzRowTrailer(in->row_store->primaryRows[r])->status);
    return out;
  };
  ASSERT_EQ(rzLoadData(reinterpret_cast<const WCHAR*>(wide(file).c_str()), second_), 0);
  EXPECT_TRUE(rows_text(again) == rows_text(in_)) << rows_text(again).substr(0, 300);
  EXPECT_EQ(flags(again), flags(in_));
  // A second load replaces the rows.
  ASSERT_EQ(rzLoadData(reinterpret_cast<const WCHAR*>(wide(file).c_str()), second_), 0);
  EXPECT_EQ(again->row_store->primaryCount, kRows);
}

// The report-file entries' answers for what they are handed; a data
// section without a control is a zero row count, which empties a control
// that loads it.
TEST_F(DataStream, ReportFileEntriesRefuseWhatTheyCannotUse) {
  const std::string file = db_.dir() + "/empty.txr";
  const std::u16string name = wide(file);
  const auto* w = reinterpret_cast<const WCHAR*>(name.c_str());
  const auto* missing = reinterpret_cast<const WCHAR*>(u"/nonexistent/dir/x.txr");
  IStorage* made = nullptr;
  ASSERT_EQ(S_OK, StgCreateDocfile(reinterpret_cast<const OLECHAR*>(w), 0x1012, 0, &made));
  made->lpVtbl->Release(made);
  struct Case {
    const char* what;
    int16_t answer, expected;
  } cases[] = {
      {"save without a file name", rzSaveData(nullptr, control_), -5},
      {"save for a window without a control", rzSaveData(w, parent_), -5},
      {"save into a file that cannot be opened", rzSaveData(missing, control_), -8},
      {"load without a file name", rzLoadData(nullptr, control_), -5},
      {"load into a window without a control", rzLoadData(w, parent_), -5},
      {"load from a file that cannot be opened", rzLoadData(missing, control_), -8},
      {"load from a file without data", rzLoadData(w, control_), -8},
      {"save storage without a storage", rzSaveDataStorage(nullptr, control_), -5},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer, c.expected) << c.what;
  EXPECT_EQ(in_->row_store->primaryCount, kRows) << "a file without data changes no row";

  ASSERT_EQ(rzSaveData(w, nullptr), 0);
  EXPECT_EQ(run("/usr/bin/python3 -c \"import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                "print(sorted('/'.join(e) for e in o.listdir(storages=True)), o.openstream('data').read().hex())\" " +
                file),
            "['data', 'neststg', 'olestg'] 00000000\n");
  EXPECT_EQ(rzLoadData(w, control_), -8);
  EXPECT_EQ(in_->row_store->primaryCount, 0);
}

// Items as their types lay them out: a text with its NUL, a null item as
// the length alone, no arguments announced when the control has none.
TEST_F(DataStream, ItemsAreLaidOutByType) {
  Memory m;
  ASSERT_EQ(write_rows(&m, u"s", in_), 0);
  const std::string b = m.bytes(u"s");
  EXPECT_EQ(b.substr(0, 6), "DAT071");
  EXPECT_EQ(b[6], 0);
  EXPECT_EQ(b[7], 0) << "no retrieval arguments";
  EXPECT_EQ(u32_at(b, 8), 8u);
  EXPECT_EQ(u32_at(b, kRowsAt - 4), static_cast<uint32_t>(kRows));
  EXPECT_EQ(u32_at(b, kRowsAt), 0xFFFFFFFFu) << "column 0";
  EXPECT_EQ(u32_at(b, kRowsAt + 4), 4u) << "a long";
  EXPECT_EQ(u32_at(b, kRowsAt + 12), 4u) << "the text abc";
  EXPECT_EQ(b.substr(kRowsAt + 16, 4), std::string("abc\0", 4));
  EXPECT_EQ(u32_at(b, kRowsAt + 20), 0xFFFFFFFFu) << "a null number";
  EXPECT_EQ(u32_at(b, kRowsAt + 24), 16u) << "a decimal";
  int status = -1;
  const std::string rows = datcheck("rows --raw " + raw_file(b), &status);
  EXPECT_EQ(status, 0) << rows;
  EXPECT_EQ(rows.substr(0, rows.find('\n')), expected_.substr(0, expected_.find('\n')));

  // A stream read into a second control gives the same rows.
  RZ_INSTANCE* again = second();
  ASSERT_EQ(read_rows(&m, u"s", again), 0);
  EXPECT_TRUE(rows_text(again) == expected_);
}

// A timestamp item is the 32 bytes of its text.
TEST(DataStreamTypes, TimestampIsItsThirtyTwoBytes) {
  rowstest::Control c(rowstest::Source("column=(type=timestamp name=s dbname=\"s\")", ""));
  ASSERT_NE(c.in(), nullptr) << c.compiled.error;
  ASSERT_NE(rzBufferRowAppend(c.store(), c.in()->pool, c.in()->sub, RZ_PRIMARY), nullptr);
  ASSERT_EQ(rzItemSet(c.store(), c.in()->pool, c.in()->sub, RZ_PRIMARY, 0, 1, "2001-02-03 04:05:06"), 1);
  Memory m;
  ASSERT_EQ(write_rows(&m, u"s", c.in()), 0);
  const std::string b = m.bytes(u"s");
  const size_t rows = 12 + 2 * 268 + 4;
  ASSERT_EQ(b.size(), rows + 4 + 4 + 32);
  EXPECT_EQ(u32_at(b, rows + 4), 32u);
  EXPECT_EQ(std::string(b.c_str() + rows + 8), "2001-02-03 04:05:06");
}

// A blob column that no tableblob object shows keeps its contents: the
// blob cells of a stream (every byte value, embedded NULs, a null) read
// into a control are written out of it byte for byte.
TEST(DataStreamTypes, BlobCellsWithoutADisplayObjectKeepTheirContents) {
  const std::string columns = "column=(type=blob name=b dbname=\"b\") column=(type=long name=n dbname=\"n\")";
  rowstest::Control a(rowstest::Source(columns, ""));
  ASSERT_NE(a.in(), nullptr) << a.compiled.error;
  Memory m;
  ASSERT_EQ(write_rows(&m, u"empty", a.in()), 0);
  std::string stream = m.bytes(u"empty");
  const size_t rows_at = 12 + 3 * 268 + 4;
  ASSERT_EQ(stream.size(), rows_at) << "no rows";
  std::string every(256, '\0');
  for (int i = 0; i < 256; ++i) every[i] = static_cast<char>(i);
  const std::string blobs[] = {every, std::string("\0x\0", 3)};
  const auto u32 = [&stream](uint32_t v) { stream.append(reinterpret_cast<const char*>(&v), 4); };
  put_u32(&stream, rows_at - 4, 3);
  for (uint32_t r = 0; r < 3; ++r) {
    u32(0xFFFFFFFFu);
    if (r < 2) {
      u32(static_cast<uint32_t>(blobs[r].size()) + 4);
      u32(static_cast<uint32_t>(blobs[r].size()));
      stream += blobs[r];
    } else {
      u32(0xFFFFFFFFu);
    }
    u32(4);
    u32(r + 1);
  }
  m.put(u"s", stream);
  const std::string path = testing::TempDir() + "blobcells.dat";
  write_file(path, stream);
  int status = -1;
  const std::string read = datcheck("rows --raw " + path, &status);
  EXPECT_EQ(status, 0) << read;

  rowstest::Control b(rowstest::Source(columns, ""));
  ASSERT_NE(b.in(), nullptr);
  ASSERT_EQ(read_rows(&m, u"s", b.in()), 0);
  ASSERT_EQ(b.store()->primaryCount, 3);
  EXPECT_EQ(b.store()->primaryRows[2][1], 0) << "the null blob";
  ASSERT_EQ(write_rows(&m, u"again", b.in()), 0);
  EXPECT_TRUE(m.bytes(u"again") == stream) << "the cells' contents come back";
}

// The status blocks that go with a full state: statuses, identities and
// change counts come back, the identity-table index as 1; without the
// flag the stream has none and datcheck reads it as rows alone.
TEST_F(DataStream, StatusBlocksBringBackRowState) {
  RZ_ROW_STORE* s = in_->row_store;
  rzRowTrailer(s->primaryRows[1])->status = RZ_ROW_NEW | RZ_ROW_MODIFIED;
  rzRowTrailer(s->primaryRows[2])->status = RZ_ROW_MODIFIED;
  rzRowTrailer(s->primaryRows[2])->owner = 3;
  rzRowTrailer(s->primaryRows[2])->originIdentity = 77;
  rzRowTrailer(s->primaryRows[3])->changes = 41;
  in_->state3 |= RZ_SF3_ROW_STATUS_IN_STREAM;
  Memory m;
  ASSERT_EQ(write_rows(&m, u"s", in_), 0);
  in_->state3 &= ~RZ_SF3_ROW_STATUS_IN_STREAM;
  ASSERT_EQ(write_rows(&m, u"plain", in_), 0);
  EXPECT_EQ(m.bytes(u"s").size(), m.bytes(u"plain").size() + 18u * kRows);

  const std::string lines = datcheck("rows --raw --status " + raw_file(m.bytes(u"s")));
  std::istringstream text(lines);
  std::string line;
  for (int32_t r = 0; r < 4 && std::getline(text, line); ++r) {
    const RZ_ROW_TRAILER* t = rzRowTrailer(s->primaryRows[r]);
    char head[64];
    snprintf(head, sizeof head, "%04x %u %u %u|", t->status, t->identity, t->originIdentity, t->changes);
    EXPECT_EQ(line.substr(0, strlen(head)), head) << r;
  }
  EXPECT_EQ(uint32_t{rzRowTrailer(s->primaryRows[0])->originIdentity}, uint32_t{rzRowTrailer(s->primaryRows[0])->identity})
      << "an owner without a table index is the row itself";

  RZ_INSTANCE* again = second();
  again->state3 |= RZ_SF3_ROW_STATUS_IN_STREAM;
  ASSERT_EQ(read_rows(&m, u"s", again), 0);
  EXPECT_TRUE(rows_text(again) == expected_);
  for (int32_t r = 0; r < kRows; ++r) {
    const RZ_ROW_TRAILER* a = rzRowTrailer(s->primaryRows[r]);
    const RZ_ROW_TRAILER* b = rzRowTrailer(again->row_store->primaryRows[r]);
    // Copies: the packed trailer's fields are not aligned.
    ASSERT_EQ(uint16_t{b->status}, uint16_t{a->status}) << r;
    ASSERT_EQ(uint32_t{b->identity}, uint32_t{a->identity}) << r;
    ASSERT_EQ(uint32_t{b->originIdentity}, uint32_t{a->originIdentity}) << r;
    ASSERT_EQ(uint32_t{b->changes}, uint32_t{a->changes}) << r;
    ASSERT_EQ(uint32_t{b->owner}, 1u) << r;
  }
}

// The retrieval arguments of the last retrieve: single values come back,
// an array argument as an empty list.
TEST_F(DataStream, RetrievalArgumentsComeBack) {
  RZ_ROW_STORE* s = in_->row_store;
  const size_t size = offsetof(RZ_RETRIEVE_ARGS, entry) + 4 * sizeof(RZ_RETRIEVE_ARG);
  auto* args = static_cast<RZ_RETRIEVE_ARGS*>(kvstg_alc(in_->pool, size, in_->sub));
  memset(args, 0, size);
  args->count = 4;
  const std::string text = cp932("東京");
  args->entry[0] = {RZ_ARG_STRING, -1, kvstg_strdup(in_->pool, text.c_str(), in_->sub)};
  auto* number = static_cast<double*>(kvstg_alc(in_->pool, 8, in_->sub));
  *number = -2.5;
  args->entry[1] = {RZ_ARG_NUMBER, -1, number};
  auto* date = static_cast<SH_TIME*>(kvstg_alc(in_->pool, sizeof(SH_TIME), in_->sub));
  *date = SH_TIME{0, 99, 11, 25, SH_NO_TIME, 0, 0, 0};
  args->entry[2] = {RZ_ARG_DATE, -1, date};
  args->entry[3] = {RZ_ARG_NUMBER, 3, nullptr};
  rzRetrieveArgsFree(in_, s->retrieveArgs);
  s->retrieveArgs = args;
  Memory m;
  ASSERT_EQ(write_rows(&m, u"s", in_), 0);
  const std::string b = m.bytes(u"s");
  EXPECT_EQ(b[7], 1);
  EXPECT_EQ(datcheck("args --raw " + raw_file(b)), "1 65535 東京\n2 65535 -2.5\n4 65535 1999-12-25\n2 3 None\n");

  RZ_INSTANCE* again = second();
  ASSERT_EQ(read_rows(&m, u"s", again), 0);
  const RZ_RETRIEVE_ARGS* got = again->row_store->retrieveArgs;
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(int16_t{got->count}, 4);
  // Copies: the packed entries' fields are not aligned.
  const void* values[4];
  int16_t lists[4];
  for (int i = 0; i < 4; ++i) values[i] = got->entry[i].value, lists[i] = got->entry[i].listCount;
  EXPECT_STREQ(static_cast<const char*>(values[0]), text.c_str());
  EXPECT_EQ(*static_cast<const double*>(values[1]), -2.5);
  EXPECT_EQ(memcmp(values[2], date, sizeof(SH_TIME)), 0);
  EXPECT_EQ(lists[3], 0);
  EXPECT_EQ(values[3], nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lists[i], -1) << i;

  // The arguments go with the primary rows only.
  ASSERT_EQ(write_rows(&m, u"rows", in_, RZ_DELETE), 0);
  EXPECT_EQ(m.bytes(u"rows").size(), b.size() - 8 * 268 - (2 + 7 + 7 + 7 + 7 + text.size() + 1 + 8 + 12));
}

// The other byte order (as datcheck swaps every number) and the older
// 47-byte column records read as the stream written here.
TEST_F(DataStream, OtherByteOrderAndOlderRecordsReadAlike) {
  Memory m;
  ASSERT_EQ(write_rows(&m, u"s", in_), 0);
  const std::string b = m.bytes(u"s");
  const std::string path = raw_file(b);
  const std::string swapped = run("/usr/bin/python3 " KV_TOOLS_DIR "/datcheck/datcheck.py swap < " + path);
  ASSERT_EQ(swapped.size(), b.size());
  EXPECT_EQ(swapped[6], 1);
  EXPECT_NE(swapped, b);
  m.put(u"swapped", swapped);

  std::string old = b.substr(0, 12);
  old[5] = '0';
  for (int c = 0; c < 8; ++c) {
    std::string record(47, '\0');
    const std::string full = b.substr(12 + c * 268, 268);
    memcpy(&record[0], full.data(), 40);
    memcpy(&record[41], full.data() + 262, 6);
    old += record;
  }
  old += b.substr(12 + 8 * 268);
  m.put(u"old", old);
  for (const char16_t* name : {u"swapped", u"old"}) {
    RZ_INSTANCE* again = second();
    ASSERT_EQ(read_rows(&m, name, again), 0);
    EXPECT_TRUE(rows_text(again) == expected_) << rows_text(again).substr(0, 300);
    DestroyWindow(second_);
    second_ = nullptr;
  }
}

// A rows-only stream of the delete buffer: no column records; read as
// buffer 1 its rows go to the delete buffer.
TEST_F(DataStream, DeleteBufferStreamCarriesRowsOnly) {
  Memory m;
  ASSERT_EQ(write_rows(&m, u"s", in_, RZ_DELETE), 0);
  ASSERT_EQ(write_rows(&m, u"full", in_), 0);
  EXPECT_EQ(m.bytes(u"s").size(), m.bytes(u"full").size() - 8 * 268);
  EXPECT_TRUE(datcheck("rows --raw --rows-only --kinds=16,12,1,2,10,4,5,3 " + raw_file(m.bytes(u"s"))) ==
              expected_);
  RZ_INSTANCE* again = second();
  ASSERT_EQ(read_rows(&m, u"s", again, RZ_DELETE), 0);
  EXPECT_EQ(again->row_store->primaryCount, 0);
  ASSERT_EQ(again->row_store->deleted.count, kRows);
  std::vector<char> text(64);
  ASSERT_EQ(rzItemGet(again->row_store, again->pool, again->sub, RZ_DELETE, 0, 2, text.data(), 64), 3);
  EXPECT_STREQ(text.data(), "abc");
}

// Streams that do not fit the control or are damaged answer -8 and leave
// the rows the control holds as they were.
TEST_F(DataStream, DamagedStreamsChangeNoRow) {
  RZ_ROW_STORE* s = in_->row_store;
  const size_t size = offsetof(RZ_RETRIEVE_ARGS, entry) + 2 * sizeof(RZ_RETRIEVE_ARG);
  auto* args = static_cast<RZ_RETRIEVE_ARGS*>(kvstg_alc(in_->pool, size, in_->sub));
  args->count = 2;
  args->entry[0] = {RZ_ARG_STRING, -1, kvstg_strdup(in_->pool, "ab", in_->sub)};
  args->entry[1] = {RZ_ARG_STRING, 2, nullptr};
  rzRetrieveArgsFree(in_, s->retrieveArgs);
  s->retrieveArgs = args;
  Memory m;
  ASSERT_EQ(write_rows(&m, u"s", in_), 0);
  const std::string good = m.bytes(u"s");
  const size_t end = good.size(), first_arg = end - 7 - 10;
  // Whether the damage is in the stream itself, which datcheck refuses
  // as well, or in what the stream says of the control's columns.
  struct Case {
    const char* what;
    std::string bytes;
    bool damaged = true;
  };
  auto with = [&](auto change) {
    std::string b = good;
    change(&b);
    return b;
  };
  const Case cases[] = {
      {"another column count", with([](std::string* b) { put_u32(b, 8, 9); }), false},
      {"a column of another type", with([](std::string* b) { (*b)[12 + 2 * 268 + 266] = 2; }), false},
      {"a column of another length", with([](std::string* b) { put_u32(b, 12 + 2 * 268 + 262, 40); }), false},
      {"more rows than the stream holds", with([](std::string* b) { put_u32(b, kRowsAt - 4, 0x7FFFFFFF); })},
      {"column 0 with a value", with([](std::string* b) { put_u32(b, kRowsAt, 0); })},
      {"a long of eight bytes", with([](std::string* b) { put_u32(b, kRowsAt + 4, 8); })},
      {"a text without its NUL", with([](std::string* b) { (*b)[kRowsAt + 19] = 'x'; })},
      {"a number of seven bytes", with([](std::string* b) { put_u32(b, kRowsAt + 20, 7); })},
      {"an item longer than the stream", with([](std::string* b) { put_u32(b, kRowsAt + 12, 0x7FFFFFF0); })},
      {"an argument of no kind", with([&](std::string* b) { (*b)[first_arg] = 9; })},
      {"a negative argument count", with([&](std::string* b) { (*b)[first_arg - 1] = '\x80'; })},
      {"a number argument of a text's bytes", with([&](std::string* b) { (*b)[first_arg] = 2; })},
      {"an array argument with a value",
       with([&](std::string* b) { put_u32(b, end - 4, 3), b->append("ab", 3); })},
      {"the arguments cut short", good.substr(0, end - 1)},
      {"the last row cut short", good.substr(0, first_arg - 2 - 3)},
      {"a header alone", good.substr(0, 12)},
  };
  RZ_INSTANCE* again = second();
  ASSERT_EQ(read_rows(&m, u"s", again), 0);
  const std::string before = rows_text(again);
  ASSERT_TRUE(before == expected_);
  int n = 0;
  for (const Case& c : cases) {
    const std::u16string name = u"bad" + std::u16string(1, static_cast<char16_t>(u'a' + n++));
    m.put(name.c_str(), c.bytes);
    EXPECT_EQ(read_rows(&m, name.c_str(), again), -8) << c.what;
    EXPECT_EQ(again->row_store->primaryCount, kRows) << c.what;
    EXPECT_TRUE(rows_text(again) == before) << c.what;
    if (!c.damaged) continue;
    int status = 0;
    datcheck("rows --raw " + raw_file(c.bytes), &status);
    EXPECT_NE(status, 0) << "datcheck refuses it too: " << c.what;
  }
  const void* kept = again->row_store->retrieveArgs->entry[0].value;
  EXPECT_STREQ(static_cast<const char*>(kept), "ab");
}

// Arguments the stream functions cannot use, and a crosstab without source
// rows.
TEST_F(DataStream, UnusableArgumentsAnswerFailure) {
  Memory m;
  IStream* s = m.create(u"s");
  RZ_ROW_STORE* st = in_->row_store;
  struct Case {
    const char* what;
    int16_t answer;
  } cases[] = {
      {"write without a stream", rzWriteDataStream(nullptr, nullptr, in_, st->primaryRows, st->primaryCount, nullptr, 0)},
      {"write without an instance", rzWriteDataStream(s, nullptr, nullptr, st->primaryRows, 1, nullptr, 0)},
      {"write of rows without an array", rzWriteDataStream(s, nullptr, in_, nullptr, 2, nullptr, 0)},
      {"read without a stream", rzReadDataStream(nullptr, in_, nullptr, nullptr, 0)},
      {"read into buffer 3", rzReadDataStream(s, in_, nullptr, nullptr, 3)},
      {"originals without a stream", rzWriteOriginalValues(nullptr, in_, st->primaryRows, 1)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer, -8) << c.what;
  s->lpVtbl->Release(s);
  in_->presentation_style = RZ_STYLE_CROSSTAB;
  EXPECT_EQ(write_rows(&m, u"x", in_), -8);
  in_->presentation_style = 0;
  ASSERT_EQ(write_rows(&m, u"y", in_), 0);
  // A crosstab reads the rows into a source store of their own and
  // computes from them; without a crosstab object nothing is computed and
  // the shown rows stay. Only the primary buffer holds source rows.
  in_->presentation_style = RZ_STYLE_CROSSTAB;
  RZ_ROW_STORE* shown = in_->row_store;
  EXPECT_EQ(read_rows(&m, u"y", in_), 0);
  EXPECT_EQ(in_->row_store, shown);
  EXPECT_EQ(read_rows(&m, u"y", in_, RZ_FILTER), -8);
  in_->presentation_style = 0;
  EXPECT_EQ(in_->row_store->primaryCount, kRows);
}

// Column names fill their 262-byte field with the NUL at most; a longer
// name fails the write and writes nothing past the field.
TEST_F(DataStream, ColumnNamesFitTheirField) {
  Memory m;
  for (size_t length : {261u, 262u}) {
    in_->row_store->column[2].name = kvstg_strdup(in_->pool, std::string(length, 'q').c_str(), in_->sub);
    const std::u16string name = length == 261 ? u"fits" : u"long";
    EXPECT_EQ(write_rows(&m, name.c_str(), in_), length == 261 ? 0 : -8) << length;
  }
  const std::string columns = datcheck("columns --raw " + raw_file(m.bytes(u"fits")));
  EXPECT_NE(columns.find("\n" + std::string(261, 'q') + " 1 41 0\n"), std::string::npos) << columns.substr(0, 80);
  EXPECT_EQ(m.bytes(u"long"), "");
}

// The original values of a buffer with one changed item: every entry but
// that one says unchanged; given to the rows of a second control, that
// item alone is modified, with its original.
TEST_F(DataStream, OriginalValuesOfOneChangedItem) {
  RZ_ROW_STORE* s = in_->row_store;
  // Only items changed after the rows were saved carry originals.
  for (int32_t r = 0; r < kRows; ++r) {
    RZ_ROW_TRAILER* t = rzRowTrailer(s->primaryRows[r]);
    if (!t->original) continue;
    for (int16_t c = 0; c < s->cellCount; ++c)
      if (t->original[c] != RZ_ORIGINAL_UNCHANGED) rzItemFreeStored(s, in_->pool, c, s->storageMode, t->original[c]);
    kvstg_fee(in_->pool, t->original);
    t->original = nullptr;
  }
  Memory m;
  ASSERT_EQ(write_rows(&m, u"rows", in_), 0);
  double old = 0;
  ASSERT_EQ(rzItemGet(s, in_->pool, in_->sub, RZ_PRIMARY, 7, 3, &old, sizeof old), 8);
  auto* changed = static_cast<double*>(kvstg_alc(in_->pool, 8, in_->sub));
  *changed = 12345.5;
  rzSetItemValue(in_, 7, 3, changed);
  ASSERT_EQ(rzRowStatus(s, s->primaryRows[7], 3), RZ_DATA_MODIFIED);
  IStream* o = m.create(u"orig");
  ASSERT_EQ(rzWriteOriginalValues(o, in_, s->primaryRows, s->primaryCount), 0);
  o->lpVtbl->Release(o);

  const std::string b = m.bytes(u"orig");
  size_t at = 16, values = 0;
  for (int32_t r = 0; r < kRows; ++r)
    for (int c = 0; c < 8; ++c) {
      const uint32_t n = u32_at(b, at);
      at += 4;
      if (n == 0xFFFFFFFFu) continue;
      ++values;
      EXPECT_EQ(r, 7);
      EXPECT_EQ(c, 3);
      ASSERT_EQ(n, 8u);
      EXPECT_EQ(memcmp(b.data() + at, &old, 8), 0);
      at += n;
    }
  EXPECT_EQ(values, 1u);
  EXPECT_EQ(at, b.size());

  RZ_INSTANCE* again = second();
  ASSERT_EQ(read_rows(&m, u"rows", again), 0);
  RZ_ROW_STORE* t = again->row_store;
  // Given to fewer rows than it holds, the stream changes nothing.
  IStream* in = m.open(u"orig");
  EXPECT_EQ(rzLoadOriginalValues(in, again, t->primaryRows, kRows - 1, nullptr), -8);
  in->lpVtbl->Release(in);
  for (int32_t r = 0; r < kRows; ++r) ASSERT_EQ(rzRowTrailer(t->primaryRows[r])->original, nullptr) << r;
  in = m.open(u"orig");
  ASSERT_EQ(rzLoadOriginalValues(in, again, t->primaryRows, t->primaryCount, nullptr), 0);
  in->lpVtbl->Release(in);
  for (int32_t r = 0; r < kRows; ++r)
    for (int16_t c = 1; c < 8; ++c)
      ASSERT_EQ(rzRowStatus(t, t->primaryRows[r], c), r == 7 && c == 3 ? RZ_DATA_MODIFIED : RZ_NOT_MODIFIED)
          << r << " " << c;
  const RZ_ITEM_CELL cell = rzRowTrailer(t->primaryRows[7])->original[3];
  EXPECT_EQ(*reinterpret_cast<const double*>(static_cast<uintptr_t>(cell)), old);
}

// A named stream of an open storage: written without row statuses (the
// flag comes back as it was), and found under a name whose qualified part
// was written without underscores.
TEST_F(DataStream, NamedStreamsOfAnOpenStorage) {
  Memory m;
  in_->state3 |= RZ_SF3_ROW_STATUS_IN_STREAM;
  EXPECT_EQ(rzSaveDataStream(nullptr, control_, "x"), -5);
  EXPECT_EQ(rzSaveDataStream(m.root, parent_, "x"), -5);
  ASSERT_EQ(rzSaveDataStream(m.root, control_, "datanest12childrows"), 0);
  EXPECT_NE(in_->state3 & RZ_SF3_ROW_STATUS_IN_STREAM, 0u);
  EXPECT_TRUE(datcheck("rows --raw " + raw_file(m.bytes(u"datanest12childrows"))) == expected_);

  RZ_INSTANCE* again = second();
  again->state3 |= RZ_SF3_ROW_STATUS_IN_STREAM;
  char missing[] = "datanest_9";
  EXPECT_EQ(rzLoadDataStream(m.root, second_, missing), -8);
  char name[] = "datanest_1_2_child_rows";
  ASSERT_EQ(rzLoadDataStream(m.root, second_, name), 0);
  EXPECT_STREQ(name, "datanest12childrows");
  EXPECT_NE(again->state3 & RZ_SF3_ROW_STATUS_IN_STREAM, 0u);
  EXPECT_TRUE(rows_text(again) == expected_);
}

}  // namespace

// A stream over another whose Stat fails or tells fewer bytes than it
// holds, and whose Read hands out at most a few bytes a call: the reader
// must still take the whole stream.
struct ShortStatStream {
  IStream iface;
  IStreamVtbl table;
  IStream* inner;
  HRESULT stat_result;
  uint32_t stat_size;

  static ShortStatStream* of(IStream* s) { return reinterpret_cast<ShortStatStream*>(s); }
  static HRESULT STDMETHODCALLTYPE read(IStream* s, void* buffer, ULONG count, ULONG* done) {
    return of(s)->inner->lpVtbl->Read(of(s)->inner, buffer, count < 997 ? count : 997, done);
  }
  static HRESULT STDMETHODCALLTYPE stat(IStream* s, STATSTG* out, DWORD) {
    *out = STATSTG{};
    out->cbSize.QuadPart = of(s)->stat_size;
    return of(s)->stat_result;
  }
  ShortStatStream(IStream* over, HRESULT result, uint32_t size)
      : table(*over->lpVtbl), inner(over), stat_result(result), stat_size(size) {
    table.Read = read;
    table.Stat = stat;
    iface.lpVtbl = &table;
  }
};
static_assert(offsetof(ShortStatStream, iface) == 0, "the stream is the record's start");

TEST_F(DataStream, StreamsLongerThanTheirSizeSaysReadWhole) {
  Memory m;
  ASSERT_EQ(write_rows(&m, u"s", in_), 0);
  ASSERT_GT(m.bytes(u"s").size(), 3u * 997);
  const struct {
    HRESULT result;
    uint32_t size;
  } cases[] = {{E_NOTIMPL, 0}, {S_OK, 10}, {S_OK, 0}};
  for (const auto& c : cases) {
    RZ_INSTANCE* again = second();
    IStream* s = m.open(u"s");
    ASSERT_NE(s, nullptr);
    ShortStatStream wrapped(s, c.result, c.size);
    EXPECT_EQ(rzReadDataStream(&wrapped.iface, again, m.root, m.root, RZ_PRIMARY), 0) << c.size;
    s->lpVtbl->Release(s);
    EXPECT_EQ(again->row_store->primaryCount, kRows);
    EXPECT_TRUE(rows_text(again) == expected_) << c.size;
    DestroyWindow(second_);
    second_ = nullptr;
  }
}
