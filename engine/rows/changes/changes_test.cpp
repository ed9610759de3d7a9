// The change blob between two controls of one definition: its bytes (read
// by an independent Python reader as well), applying it to an empty and to
// a partner control and back, the identity conflicts, the header, layout
// and truncation failures, null originals, status-only records, and the
// state status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "command_output.h"
#include "rows/api/rzchanges.h"
#include "rows/api/rzrowids.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzsetitem.h"
#include "rows_fixture.h"

namespace {

using rowstest::Control;
using rowstest::Source;
using rowstest::Texts;

std::string Definition(const std::string& data) {
  return Source(rowstest::kTextNumber, data, "", "update=\"t\"");
}

void* Text(RZ_INSTANCE* in, const char* text) {
  return rzItemValueCopy(in->pool, in->sub, RZ_TYPE_CHAR, text);
}

// The blob of a control as {u32 length; bytes}, as the script hands it on.
struct Blob {
  std::vector<uint8_t> block;
  int32_t length = 0, count = 0;
  explicit Blob(const Control& c) {
    void* bytes = nullptr;
    length = rzGetChanges(c.window, &bytes, &count);
    if (length > 0) {
      block.resize(4 + length);
      memcpy(block.data(), &length, 4);
      memcpy(block.data() + 4, bytes, length);
      rzFreeBlob(c.window, bytes);
    }
  }
  Blob(const std::vector<uint8_t>& bytes) : block(4 + bytes.size()), length(static_cast<int32_t>(bytes.size())) {
    memcpy(block.data(), &length, 4);
    memcpy(block.data() + 4, bytes.data(), bytes.size());
  }
  std::vector<uint8_t> bytes() const { return std::vector<uint8_t>(block.begin() + 4, block.end()); }
};

// What an independent Python reading of the blob finds
// (tools/testsupport/changeblob_read.py): the header, the layout, the
// table, and each record as "section status id origin owner values".
std::string PythonReading(const Blob& b) {
  char path[] = "/tmp/kvchangesXXXXXX";
  int fd = mkstemp(path);
  const std::vector<uint8_t> bytes = b.bytes();
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return "";
  close(fd);
  const std::string out =
      kvtest::CommandOutput("/usr/bin/python3 " KV_TOOLS_DIR "/testsupport/changeblob_read.py " + std::string(path) + " 2>&1");
  unlink(path);
  return out;
}

RZ_ROW_ID_TABLE* Ids(const Control& c) { return rzRowIds(c.in()); }

TEST(ChangeBlob, NoChangesNoBlobAndNoTable) {
  Control c(Definition(rowstest::Numbered(2)));
  void* bytes = reinterpret_cast<void*>(1);
  int32_t count = 7;
  EXPECT_EQ(rzGetChanges(c.window, &bytes, &count), -1);
  EXPECT_EQ(bytes, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Ids(c), nullptr);
  EXPECT_EQ(rzGetChanges(nullptr, &bytes, &count), -5);
  EXPECT_EQ(rzSetChanges(c.window, nullptr), -5);
}

TEST(ChangeBlob, TheRecordsOfTheChangedRowsAsPythonReadsThem) {
  Control c(Definition(rowstest::Numbered(4)));
  rzSetItemValue(c.in(), 0, 1, Text(c.in(), "one"));
  const double nine = 9.5;
  rzSetItemValue(c.in(), 2, 2, rzItemValueCopy(c.in()->pool, c.in()->sub, RZ_TYPE_NUMBER, &nine));
  rzInsertRow(c.in(), 0);
  rzSetItemValue(c.in(), 4, 1, Text(c.in(), "new"));
  // The row's deleted mark first, as the DeleteRow message sets it.
  rzRowTrailer(c.store()->primaryRows[3])->status |= RZ_ROW_DELETED;
  rzDeleteRow(c.in(), 3, 0);
  auto id = [](const RZ_ROW* row) {
    const std::string n = std::to_string(+rzRowTrailer(row)->identity);
    return n + " " + n;
  };
  RZ_ROW** rows = c.store()->primaryRows;
  ASSERT_EQ(c.store()->deleted.count, 1);
  Blob b(c);
  ASSERT_GT(b.length, 0);
  EXPECT_EQ(b.count, 4);
  const uint32_t owner = Ids(c)->records[0].owner;
  EXPECT_NE(owner, 0u);
  // Nothing counted the changes before the table was made.
  EXPECT_EQ(Ids(c)->records[0].changeCount, 0u);
  const std::string expected =
      "Korvanthemis ChangeBlob Version 7.5\n"
      "3 (1, 2)\n"
      "parties 1 [(0, 0)]\n"
      "DATA 0x4000 " + id(rows[0]) + " 0 [('one', 'r1'), (1.0, '-')]\n"
      "DATA 0x4000 " + id(rows[2]) + " 0 [('r3', '-'), (9.5, 3.0)]\n"
      "DATA 0xc000 " + id(rows[3]) + " 0 [('new', '-'), (None, '-')]\n"
      "DELETE 0x2000 " + id(c.store()->deleted.rows[0]) + " 0 [('r4', '-'), (4.0, '-')]\n"
      "rest 0\n";
  EXPECT_EQ(PythonReading(b), expected);
}

TEST(ChangeBlob, AnEmptyControlAdoptsTheSender) {
  Control server(Definition(rowstest::Numbered(3)));
  Control client(Definition(""));
  for (int32_t r = 0; r < 3; ++r) rzSetItemValue(server.in(), r, 1, Text(server.in(), ("s" + std::to_string(r)).c_str()));
  Blob out(server);
  ASSERT_EQ(rzSetChanges(client.window, out.block.data()), 0);
  EXPECT_EQ(client.Texts(), (Texts{"s0", "s1", "s2"}));
  EXPECT_EQ(client.Flags(), (std::vector<uint16_t>(3, RZ_ROW_MODIFIED)));
  ASSERT_NE(Ids(client), nullptr);
  EXPECT_EQ(Ids(client)->count, 1u);
  EXPECT_EQ(Ids(client)->records[0].owner, Ids(server)->records[0].owner);
  for (int32_t r = 0; r < 3; ++r) {
    EXPECT_EQ(+rzRowTrailer(client.store()->primaryRows[r])->originIdentity,
              +rzRowTrailer(server.store()->primaryRows[r])->identity);
    EXPECT_EQ(+rzRowTrailer(client.store()->primaryRows[r])->owner, 0u);
  }
}

// A server with three changed rows and a client holding a row of its own
// that took the server's changes and wrote a blob since.
struct Partners {
  Control server{Definition(rowstest::Numbered(3))};
  Control client{Definition("\"own\", 0")};
  Partners() {
    for (int32_t r = 0; r < 3; ++r)
      rzSetItemValue(server.in(), r, 1, Text(server.in(), ("s" + std::to_string(r)).c_str()));
    Blob out(server);
    EXPECT_EQ(rzSetChanges(client.window, out.block.data()), 0);
    Blob sync(client);
  }
};

TEST(ChangeBlob, PartnersKnowEachOthersRows) {
  Partners p;
  EXPECT_EQ(p.client.Texts(), (Texts{"own", "s0", "s1", "s2"}));
  // The server's record waits in the client's spare record.
  ASSERT_NE(Ids(p.client), nullptr);
  EXPECT_EQ(Ids(p.client)->count, 1u);
  EXPECT_EQ(Ids(p.client)->records[1].owner, Ids(p.server)->records[0].owner);
  EXPECT_EQ(+rzRowTrailer(p.client.store()->primaryRows[1])->owner, 1u);
  // A change travels back and lands on the server's own row.
  rzSetItemValue(p.client.in(), 2, 1, Text(p.client.in(), "back"));
  Blob back(p.client);
  ASSERT_EQ(rzSetChanges(p.server.window, back.block.data()), 0);
  EXPECT_EQ(p.server.Texts(), (Texts{"s0", "back", "s2"}));
  // Applying changed the server's rows: the client's next blob is refused
  // until the server writes one.
  rzSetItemValue(p.client.in(), 1, 1, Text(p.client.in(), "again"));
  Blob again(p.client);
  EXPECT_EQ(rzSetChanges(p.server.window, again.block.data()), -2);
  EXPECT_EQ(p.server.Texts(), (Texts{"s0", "back", "s2"}));
  Blob flush(p.server);
  EXPECT_EQ(rzSetChanges(p.server.window, again.block.data()), 0);
  EXPECT_EQ(p.server.Texts(), (Texts{"again", "back", "s2"}));
}

TEST(ChangeBlob, DeletedRowsMoveToTheDeleteBuffer) {
  Partners p;
  rzRowTrailer(p.server.store()->primaryRows[0])->status |= RZ_ROW_DELETED;
  rzDeleteRow(p.server.in(), 0, 0);
  Blob deleted(p.server);
  ASSERT_EQ(rzSetChanges(p.client.window, deleted.block.data()), 0);
  EXPECT_EQ(p.client.Texts(), (Texts{"own", "s1", "s2"}));
  EXPECT_EQ(p.client.Texts(RZ_DELETE), (Texts{"s0"}));
  ASSERT_EQ(p.client.Flags(RZ_DELETE).size(), 1u);
  EXPECT_EQ(p.client.Flags(RZ_DELETE)[0] & RZ_ROW_DELETED, RZ_ROW_DELETED);
}

TEST(ChangeBlob, NullOriginalsTravelAsNull) {
  Control server(Definition("\"x\", 1"));
  Control client(Definition(""));
  rzSetItemValue(server.in(), 0, 1, Text(server.in(), "y"));
  // The original of column 1 made null: it travels as a null original.
  rzSetItemWithOriginal(server.in(), RZ_PRIMARY, 0, 1, Text(server.in(), "z"), RZ_ORIGINAL_NULL, nullptr);
  Blob b(server);
  ASSERT_EQ(rzSetChanges(client.window, b.block.data()), 0);
  const RZ_ITEM_CELL* original = rzRowTrailer(client.store()->primaryRows[0])->original;
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(original[1], 0u);
  EXPECT_EQ(original[2], RZ_ORIGINAL_UNCHANGED);
  Blob again(client);
  EXPECT_NE(PythonReading(again).find("[('z', None), (1.0, '-')]"), std::string::npos) << PythonReading(again);
}

// A blob written by hand: the header, a layout, a table and sections.
struct Writer {
  DataBlob* s = shmi_CreateDataBlob();
  ~Writer() { shmi_DataBlob_Release(s); }
  Writer& text(const char* t) {
    shmi_DataBlob_addString(s, t);
    return *this;
  }
  Writer& l(int32_t v) {
    shmi_DataBlob_addLong(s, v);
    return *this;
  }
  Writer& head(const char* title = "Korvanthemis ChangeBlob", const char* version = "Version 7.5",
               std::vector<int32_t> types = {1, 2}) {
    text(title).text(version).l(static_cast<int32_t>(types.size()) + 1).l(16).l(4);
    for (int32_t t : types) l(t);
    return *this;
  }
  Writer& parties(std::vector<uint32_t> owners) {
    l(static_cast<int32_t>(owners.size()));
    for (uint32_t o : owners) l(static_cast<int32_t>(o)).l(0).l(0);
    return *this;
  }
  Writer& statusOnly(uint32_t identity) {
    shmi_DataBlob_addUShort(s, RZ_ROW_STATUS_ONLY | RZ_ROW_MODIFIED);
    l(static_cast<int32_t>(identity)).l(static_cast<int32_t>(identity)).l(0).l(0);
    shmi_DataBlob_addByte(s, 5);
    return *this;
  }
  Blob blob() const {
    DataIter* it = shmi_DataBlob_GetDataIterator(s);
    const uint8_t* at = shmi_DataIter_GetBlockPointer(it);
    std::vector<uint8_t> bytes(at, at + shmi_DataIter_GetSize(it) - SHMI_HEADER_SIZE);
    shmi_DataIter_Release(it);
    return Blob(bytes);
  }
};

TEST(ChangeBlob, HeadersLayoutsAndTablesThatAreRefused) {
  struct Case {
    const char* name;
    std::function<void(Writer&)> build;
    int32_t result;
  } cases[] = {
      {"title in another case",
       [](Writer& w) {
         w.head("KORVANTHEMIS changeblob").parties({77}).text("DATA").l(0).text("delete").l(0).text("Filter").l(0);
       },
       0},
      {"unknown version", [](Writer& w) { w.head("Korvanthemis ChangeBlob", "Version 8.0").parties({77}); }, -1},
      {"another title", [](Writer& w) { w.head("Korvanthemis StateBlob").parties({77}); }, -1},
      {"a number against a text",
       [](Writer& w) { w.head("Korvanthemis ChangeBlob", "Version 7.5", {2, 2}).parties({77}); }, -3},
      {"another column count",
       [](Writer& w) { w.head("Korvanthemis ChangeBlob", "Version 7.5", {1, 2, 2}).parties({77}); }, -3},
      {"a third party", [](Writer& w) { w.head().parties({77, 78, 79}); }, -2},
      {"a wrong section name", [](Writer& w) { w.head().parties({77}).text("ROWS").l(0); }, -1},
      {"more records than bytes", [](Writer& w) { w.head().parties({77}).text("DATA").l(0x7FFFFFFF); }, -1},
  };
  for (const Case& k : cases) {
    Control c(Definition(""));
    Writer w;
    k.build(w);
    Blob b = w.blob();
    EXPECT_EQ(rzSetChanges(c.window, b.block.data()), k.result) << k.name;
  }
  // A datetime column against a date column is the same column.
  Control dates(Source("column=(type=date name=d dbname=\"d\")", ""));
  Writer w;
  w.head("Korvanthemis ChangeBlob", "Version 7.5", {3}).parties({77}).text("DATA").l(0).text("DELETE").l(0).text(
      "FILTER").l(0);
  Blob b = w.blob();
  EXPECT_EQ(rzSetChanges(dates.window, b.block.data()), 0);
  // An empty blob is malformed.
  const uint32_t empty = 0;
  EXPECT_EQ(rzSetChanges(dates.window, &empty), -1);
}

TEST(ChangeBlob, AnOlderBlobApplies) {
  // The older layout: 0 marks a value and an original, any other byte
  // none (here 1 and 7), and a timestamp column takes one marker byte.
  Control c(Source(std::string(rowstest::kTextNumber) + " column=(type=timestamp name=ts dbname=\"ts\")", ""));
  Writer w;
  w.head("Korvanthemis ChangeBlob", "Velmora 7.0", {1, 2, 6}).parties({77}).text("DATA").l(1);
  shmi_DataBlob_addUShort(w.s, RZ_ROW_MODIFIED);
  w.l(12).l(12).l(3).l(0);
  shmi_DataBlob_addByte(w.s, 0);
  w.text("now");
  shmi_DataBlob_addByte(w.s, 0);
  w.text("then");
  shmi_DataBlob_addByte(w.s, 1);
  shmi_DataBlob_addByte(w.s, 7);
  shmi_DataBlob_addByte(w.s, 0);  // the timestamp's marker
  w.text("DELETE").l(0).text("FILTER").l(0);
  Blob b = w.blob();
  ASSERT_EQ(rzSetChanges(c.window, b.block.data()), 0);
  EXPECT_EQ(c.Texts(), (Texts{"now"}));
  EXPECT_EQ(c.Texts(RZ_PRIMARY, 2), (Texts{"-"}));
  EXPECT_EQ(c.Flags(), (std::vector<uint16_t>{RZ_ROW_MODIFIED}));
  const RZ_ITEM_CELL* original = rzRowTrailer(c.store()->primaryRows[0])->original;
  ASSERT_NE(original, nullptr);
  EXPECT_STREQ(static_cast<const char*>(reinterpret_cast<void*>(static_cast<uintptr_t>(original[1]))), "then");
  EXPECT_EQ(original[2], RZ_ORIGINAL_UNCHANGED);
}

TEST(ChangeBlob, EveryCutOfABlobIsRefusedAndKeepsTheRowsWhole) {
  Control server(Definition(rowstest::Numbered(3)));
  rzSetItemValue(server.in(), 1, 1, Text(server.in(), "cut"));
  rzDeleteRow(server.in(), 2, 0);
  const Blob whole(server);
  const std::vector<uint8_t> bytes = whole.bytes();
  for (size_t n = 1; n < bytes.size(); ++n) {
    Control client(Definition(""));
    Blob cut(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n));
    EXPECT_EQ(rzSetChanges(client.window, cut.block.data()), -1) << n;
    // A record is applied whole or not at all.
    for (const std::string& t : client.Texts()) EXPECT_TRUE(t == "r1" || t == "cut") << n << " " << t;
  }
}

TEST(ChangeBlob, AStatusOnlyRecordWithoutItsRowMakesAnEmptyRow) {
  Control c(Definition(rowstest::Numbered(1)));
  Writer w;
  w.head().parties({77}).text("DATA").l(0).text("DELETE").l(1).statusOnly(4242).text("FILTER").l(0);
  Blob b = w.blob();
  ASSERT_EQ(rzSetChanges(c.window, b.block.data()), 0);
  EXPECT_EQ(c.Texts(), (Texts{"r1"}));
  EXPECT_EQ(c.Texts(RZ_DELETE), (Texts{"-"}));
  EXPECT_EQ(c.Flags(RZ_DELETE), (std::vector<uint16_t>{RZ_ROW_MODIFIED}));
}

TEST(StateStatus, TheTableAloneMarksTheControlInStep) {
  Control c(Definition(rowstest::Numbered(2)));
  auto status = [&c]() {
    void* bytes = nullptr;
    const int32_t length = rzGetStateStatus(c.window, &bytes);
    DataBlob* s = shmi_CreateDataBlob();
    const uint32_t size = static_cast<uint32_t>(length);
    std::vector<uint8_t> block(4 + size);
    memcpy(block.data(), &size, 4);
    memcpy(block.data() + 4, bytes, size);
    shmi_DataBlob_addShBlob(s, block.data());
    rzFreeBlob(c.window, bytes);
    DataIter* it = shmi_DataBlob_GetDataIterator(s);
    std::string out;
    uint32_t skip, n, v;
    shmi_DataIter_GetULong(it, &skip);
    for (int i = 0; i < 3; ++i) {
      char* t = nullptr;
      shmi_DataIter_GetString(it, nullptr, nullptr, &t);
      out += std::string(t ? t : "(null)") + "|";
      free(t);
    }
    shmi_DataIter_GetULong(it, &n);
    out += std::to_string(n);
    for (uint32_t k = 0; k < 3 * n; ++k) {
      shmi_DataIter_GetULong(it, &v);
      out += k % 3 == 0 ? "|owner" : " " + std::to_string(v);
    }
    out += shmi_DataIter_GetByte(it, reinterpret_cast<uint8_t*>(&v)) == SHMI_E_UNDERRUN ? "" : " more";
    shmi_DataIter_Release(it);
    shmi_DataBlob_Release(s);
    return out;
  };
  EXPECT_EQ(status(), "Korvanthemis ChangeBlob|Velmora 7.0|RSM|1|owner 0 0");
  rzSetItemValue(c.in(), 0, 1, Text(c.in(), "a"));
  rzSetItemValue(c.in(), 1, 1, Text(c.in(), "b"));
  EXPECT_EQ(status(), "Korvanthemis ChangeBlob|Velmora 7.0|RSM|1|owner 2 2");
  EXPECT_EQ(Ids(c)->records[0].syncedCount, 2u);
  EXPECT_EQ(rzGetStateStatus(nullptr, nullptr), -5);
}

}  // namespace
