// The import's readers: tab-separated text in memory and from the
// clipboard, the clipboard, "txt" files, and dBASE II and III files built
// byte by byte (read back by Python's dbfread as well), with the checks of
// a dBASE header; and the choice of readers by a file's extension.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "command_output.h"
#include "kvstg.h"
#include "rows/api/rzimport.h"
#include "rzcompile_fixture.h"
#include "windows.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct Reading {
  KVSTG_POOL* pool = kvstg_begin(0);
  RZ_ROW_STORE* store = rzRowStoreMake(pool, nullptr, 3);
  RZ_IMPORT_CONTEXT context;
  int32_t begin = 0;
  // Items asked of each row at most, as the import asks no more than its
  // columns: a dBASE reader gives empty texts past the last field.
  size_t columns = SIZE_MAX;
  ~Reading() { kvstg_end(pool); }

  // Opens the request and reads every row; begin keeps the open's answer
  // and the last reader answer that ended the rows is returned.
  Rows Read(RZ_IMPORT_REQUEST request, int32_t* last = nullptr) {
    Rows rows;
    begin = rzImportOpen(&context, pool, nullptr, nullptr, &request, store);
    int32_t answer = begin;
    while (answer == 0) {
      std::vector<std::string> row;
      while (row.size() < columns && (answer = context.getItem(&context)) == 0) {
        row.push_back(context.item);
        kvstg_fee(pool, context.item);
        context.item = nullptr;
      }
      rows.push_back(row);
      if (row.size() < columns && answer != RZ_IMPORT_NO_ITEM) break;
      answer = context.nextRow(&context);
    }
    if (last) *last = answer;
    rzImportClose(&context);
    return rows;
  }
};

RZ_IMPORT_REQUEST Request(int16_t kind, const char* source, int32_t firstRow = 1) {
  RZ_IMPORT_REQUEST r;
  memset(&r, 0, sizeof r);
  r.kind = kind;
  r.source = const_cast<char*>(source);
  r.firstRow = firstRow;
  return r;
}

TEST(ImportText, LinesAndItems) {
  struct Case {
    const char* text;
    int32_t firstRow;
    int32_t begin;
    Rows rows;
  } cases[] = {
      {"a\tb\r\nc\td", 1, 0, {{"a", "b"}, {"c", "d"}}},
      {"a\tb\nc\td\n", 1, 0, {{"a", "b"}, {"c", "d"}}},  // a break at the end adds no line
      {"a\rb\r\n\r\nc", 1, 0, {{"a"}, {"b"}, {}, {"c"}}},  // an empty line inside has no items
      {"\"x \"\"q\"\" y\"junk\tz", 1, 0, {{"x \"q\" y", "z"}}},
      {"\"a\tb\"\tc", 1, 0, {{"a\tb", "c"}}},  // a tab inside quotes
      {"\t\tc\t", 1, 0, {{"", "", "c"}}},
      {"1\n2\n3\n4", 3, 0, {{"3"}, {"4"}}},  // lines before the first row skipped
      {"1\n2\n", 3, RZ_IMPORT_NO_ROWS, {}},
      {"1\n\n", 2, RZ_IMPORT_NO_ROWS, {}},  // only the line break that ends the text
      {"", 1, RZ_IMPORT_NO_ROWS, {}},
      {"1", 0, 0, {{"1"}}},  // a first row below 1 skips none
  };
  for (const Case& c : cases) {
    Reading r;
    Rows rows = r.Read(Request(RZ_IMPORT_TEXT, c.text, c.firstRow));
    EXPECT_EQ(r.begin, c.begin) << c.text;
    if (c.begin == 0) {
      EXPECT_EQ(rows, c.rows) << c.text;
    }
  }
  EXPECT_EQ(rzTextLineEnd(nullptr), nullptr);
  EXPECT_EQ(rzTextLineEnd(""), nullptr);
  const char* t = "ab\ncd";
  EXPECT_EQ(rzTextLineEnd(t), t + 2);
  EXPECT_EQ(rzTextLineEnd("abc")[0], 0);
}

TEST(ImportOpen, ColumnsKindsAndExtensions) {
  struct Case {
    int16_t kind;
    const char* source;
    int16_t firstColumn, lastColumn, firstTarget;
    int32_t answer, first, last;
  } cases[] = {
      // The store has 3 columns (cell count 4): as many as fit from the target.
      {RZ_IMPORT_TEXT, "a", 0, 0, 0, 0, 1, 3},
      {RZ_IMPORT_TEXT, "a", 2, 0, 2, 0, 2, 3},
      {RZ_IMPORT_TEXT, "a", 1, 9, 3, 0, 1, 1},
      {RZ_IMPORT_TEXT, "a", 2, 1, 1, RZ_IMPORT_BAD_COLUMNS, 0, 0},
      {RZ_IMPORT_TEXT, "a", 1, 0, 5, RZ_IMPORT_BAD_COLUMNS, 0, 0},
      {9, "a", 0, 0, 0, RZ_IMPORT_STOPPED, 0, 0},
      {RZ_IMPORT_FILE, "/tmp/none", 0, 0, 0, RZ_IMPORT_NO_READERS, 0, 0},
      {RZ_IMPORT_FILE, "/tmp/x.csv", 0, 0, 0, RZ_IMPORT_NO_READERS, 0, 0},
      {RZ_IMPORT_FILE, "/tmp/dir.txt/none", 0, 0, 0, RZ_IMPORT_NO_READERS, 0, 0},
      {RZ_IMPORT_FILE, "/tmp/x.t-t", 0, 0, 0, RZ_IMPORT_NO_READERS, 0, 0},
      {RZ_IMPORT_FILE, "/tmp/none-such.TXT", 0, 0, 0, RZ_IMPORT_NOT_OPENED, 1, 3},
      {RZ_IMPORT_FILE, "/tmp/none-such.Dbf", 0, 0, 0, RZ_IMPORT_NOT_OPENED, 1, 3},
  };
  for (const Case& c : cases) {
    Reading r;
    RZ_IMPORT_REQUEST request = Request(c.kind, c.source);
    request.firstColumn = c.firstColumn;
    request.lastColumn = c.lastColumn;
    request.firstTarget = c.firstTarget;
    EXPECT_EQ(rzImportOpen(&r.context, r.pool, nullptr, nullptr, &request, r.store), c.answer) << c.source;
    if (c.first) {
      EXPECT_EQ(r.context.firstColumn, c.first) << c.source;
      EXPECT_EQ(r.context.lastColumn, c.last) << c.source;
    }
    rzImportClose(&r.context);
  }
  ASSERT_NE(rzImportFamily("txt"), nullptr);
  EXPECT_EQ(rzImportFamily("txt")->begin, txt_import_begin);
  EXPECT_EQ(rzImportFamily("dbf")->end, dbf_import_end);
  // Only the engine's own readers: no other exported name is reachable.
  EXPECT_EQ(rzImportFamily("TXT"), nullptr);
  EXPECT_EQ(rzImportFamily("rz"), nullptr);
  EXPECT_EQ(rzImportFamily(""), nullptr);
}

// A file in the test's temporary folder, removed at the end.
struct TempFile {
  std::string path;
  explicit TempFile(const std::string& name, const std::string& bytes) {
    const char* dir = getenv("TMPDIR");
    path = std::string(dir && *dir ? dir : "/tmp") + "/kvimport_" + std::to_string(getpid()) + "_" + name;
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  ~TempFile() { unlink(path.c_str()); }
};

TEST(ImportTxtFile, ReadsTheFileAsText) {
  {
    TempFile f("rows.txt", "a\tb\r\n\"c\"\"\"\td\r\n");
    Reading r;
    EXPECT_EQ(r.Read(Request(RZ_IMPORT_FILE, f.path.c_str())), (Rows{{"a", "b"}, {"c\"", "d"}}));
  }
  struct Case {
    const char* name;
    std::string bytes;
    int32_t begin;
  } cases[] = {
      {"empty.txt", "", RZ_IMPORT_NO_ITEM},
      {"wide.txt", std::string("\xFF\xFE" "a\0", 4), RZ_IMPORT_READ_ERROR},
      {"blank.txt", "\n", RZ_IMPORT_NO_ROWS},
  };
  for (const Case& c : cases) {
    TempFile f(c.name, c.bytes);
    Reading r;
    r.Read(Request(RZ_IMPORT_FILE, f.path.c_str()));
    EXPECT_EQ(r.begin, c.begin) << c.name;
  }
}

TEST(ImportClipboard, ReadsTheClipboardText) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  {
    Reading r;
    r.Read(Request(RZ_IMPORT_CLIPBOARD, nullptr));
    EXPECT_EQ(r.begin, RZ_IMPORT_NO_ITEM);
  }
  const char text[] = "x\ty\r\nz";
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
  memcpy(GlobalLock(block), text, sizeof text);
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  Reading r;
  EXPECT_EQ(r.Read(Request(RZ_IMPORT_CLIPBOARD, nullptr)), (Rows{{"x", "y"}, {"z"}}));
  EXPECT_EQ(r.context.source, nullptr);  // the copy is gone with the end
}

struct DbfField {
  const char* name;
  char type;
  uint8_t length;
};

std::string le16(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// A dBASE III file: header, descriptors, records (each with its deletion
// mark first) and the end marker.
std::string Dbf3(const std::vector<DbfField>& fields, const std::vector<std::string>& records, int version = 3,
                 int headerExtra = 0, int recordLength = -1) {
  int length = 1;
  for (const DbfField& f : fields) length += f.length;
  if (recordLength < 0) recordLength = length;
  const int header = 32 + 32 * static_cast<int>(fields.size()) + 1 + headerExtra;
  std::string out(32, '\0');
  out[0] = static_cast<char>(version);
  out[1] = 101, out[2] = 12, out[3] = 31;
  out[4] = static_cast<char>(records.size());
  out.replace(8, 2, le16(header));
  out.replace(10, 2, le16(recordLength));
  for (const DbfField& f : fields) {
    std::string d(32, '\0');
    memcpy(&d[0], f.name, strlen(f.name));
    d[11] = f.type;
    d[16] = static_cast<char>(f.length);
    out += d;
  }
  out += '\x0D';
  out += std::string(headerExtra, '\0');
  for (const std::string& r : records) out += r;
  return out + '\x1A';
}

// A dBASE II file: 32 descriptors of 16 bytes, the first of the unused ones
// starting with 0x0D, one more byte, then the records.
std::string Dbf2(const std::vector<DbfField>& fields, const std::vector<std::string>& records) {
  int length = 1;
  for (const DbfField& f : fields) length += f.length;
  std::string out(8, '\0');
  out[0] = 2;
  out.replace(6, 2, le16(length));
  for (int i = 0; i < 32; ++i) {
    std::string d(16, '\0');
    if (i < static_cast<int>(fields.size())) {
      memcpy(&d[0], fields[i].name, strlen(fields[i].name));
      d[11] = fields[i].type;
      d[12] = static_cast<char>(fields[i].length);
    } else if (i == static_cast<int>(fields.size())) {
      d[0] = 0x0D;
    }
    out += d;
  }
  out += '\0';
  for (const std::string& r : records) out += r;
  return out + '\x1A';
}

const std::vector<DbfField> kFields = {{"NAME", 'C', 5}, {"PRICE", 'N', 8}, {"DAY", 'D', 8}, {"NOTE", 'M', 10},
                                       {"OK", 'L', 1}};

// A record of kFields: the deletion mark, then each value in its field,
// numbers to the right and everything else to the left, blank-filled.
std::string Record(char mark, const std::vector<std::string>& values) {
  std::string out(1, mark);
  for (size_t i = 0; i < kFields.size(); ++i) {
    std::string v = i < values.size() ? values[i] : "";
    std::string pad(kFields[i].length - v.size(), ' ');
    out += kFields[i].type == 'N' ? pad + v : v + pad;
  }
  return out;
}

TEST(ImportDbfFile, FieldsOfLiveRecords) {
  const std::vector<std::string> records = {
      Record(' ', {"ABC", "12.50", "20011231", "", "T"}),
      Record('*', {"gone", "1.00", "20000101", "", "F"}),
      Record(' ', {"Z", "-3.25", "    1205", "", "F"}),
      Record(' ', {"\x83J\x83i", "0.00", "20010203", "", "?"}),
  };
  struct Case {
    const char* name;
    std::string bytes;
  } files[] = {{"three.dbf", Dbf3(kFields, records)}, {"plus.dbf", Dbf3(kFields, records, 0x83)},
               {"two.dbf", Dbf2(kFields, records)}};
  for (const Case& c : files) {
    TempFile f(c.name, c.bytes);
    WriteProfileStringA("intl", "iDate", nullptr);
    Reading r;
    r.columns = kFields.size() + 1;  // one item past the last field: empty
    EXPECT_EQ(r.Read(Request(RZ_IMPORT_FILE, f.path.c_str())),
              (Rows{{"ABC", "   12.50", "12/31/2001", "", "T", ""},
                    {"Z", "   -3.25", "", "", "F", ""},
                    {"\x83J\x83i", "    0.00", "02/03/2001", "", "?", ""}}))
        << c.name;
    Reading from2;
    from2.columns = kFields.size();
    EXPECT_EQ(from2.Read(Request(RZ_IMPORT_FILE, f.path.c_str(), 2)).size(), 2u) << c.name;
  }
  // The day order of the locale; a year with blank month and day.
  struct Order {
    const char* iDate;
    const char* field;
    const char* text;
  } orders[] = {{"1", "20011231", "31/12/2001"}, {"2", "20011231", "2001/12/31"}, {"0", "2001    ", "01/01/2001"},
                {"1", "        ", ""}};
  for (const Order& o : orders) {
    TempFile f("date.dbf", Dbf3({{"D", 'D', 8}}, {std::string(" ") + o.field}));
    WriteProfileStringA("intl", "iDate", o.iDate);
    Reading r;
    r.columns = 1;
    EXPECT_EQ(r.Read(Request(RZ_IMPORT_FILE, f.path.c_str())), (Rows{{o.text}})) << o.iDate << o.field;
  }
  WriteProfileStringA("intl", "iDate", nullptr);
}

TEST(ImportDbfFile, WhatPythonsDbfreadReads) {
  const std::vector<std::string> records = {Record(' ', {"ABC", "12.50", "20011231", "", "T"}),
                                            Record(' ', {"Z", "-3.25", "", "", "F"}),
                                            Record(' ', {"QQ", "7.00", "19991111", "", "F"})};
  TempFile f("python.dbf", Dbf3(kFields, records));
  Reading r;
  r.columns = kFields.size();
  Rows rows = r.Read(Request(RZ_IMPORT_FILE, f.path.c_str()));
  // dbfread gives each record's name, price and date (as month/day/year or
  // "None") with its own parsing of the fields.
  std::string python = kvtest::CommandOutput(
      "/usr/bin/python3 -c 'import dbfread, sys\n"
      "for r in dbfread.DBF(sys.argv[1], ignore_missing_memofile=True, load=True):\n"
      "  d = r[\"DAY\"]\n"
      "  print(r[\"NAME\"], repr(float(r[\"PRICE\"])), d.strftime(\"%m/%d/%Y\") if d else \"None\", r[\"OK\"])\n' " +
      f.path + " 2>&1");
  std::string expected;
  for (const auto& row : rows) {
    char price[64];
    snprintf(price, sizeof price, "%.17g", strtod(row[1].c_str(), nullptr));
    std::string p = price;
    if (p.find('.') == std::string::npos) p += ".0";
    expected += row[0] + " " + p + " " + (row[2].empty() ? "None" : row[2]) + " " + (row[4] == "T" ? "True" : "False") + "\n";
  }
  EXPECT_EQ(python, expected);
}

TEST(ImportDbfFile, RefusedFilesAndHeaders) {
  const std::string one = Record(' ', {"ABC", "12.50", "20011231", "", "T"});
  std::string truncated = Dbf3(kFields, {one});
  truncated.resize(truncated.size() - 5);
  struct Case {
    const char* name;
    std::string bytes;
    int32_t begin;
  } cases[] = {
      {"deleted.dbf", Dbf3(kFields, {"*" + one.substr(1), "*" + one.substr(1)}), RZ_IMPORT_NO_ROWS},
      {"version.dbf", Dbf3(kFields, {one}, 0x30), RZ_IMPORT_BAD_VERSION},
      {"short.dbf", Dbf3(kFields, {one}, 3, 0, 20), RZ_IMPORT_READ_ERROR},  // fields beyond the record
      {"cut.dbf", truncated, RZ_IMPORT_READ_ERROR},
      {"head.dbf", Dbf3(kFields, {one}).substr(0, 40), RZ_IMPORT_READ_ERROR},
      {"nothing.dbf", "", RZ_IMPORT_READ_ERROR},
      {"extra.dbf", Dbf3(kFields, {one}, 3, 7), 0},  // header bytes after the descriptors skipped
  };
  for (const Case& c : cases) {
    TempFile f(c.name, c.bytes);
    Reading r;
    r.columns = kFields.size();
    r.Read(Request(RZ_IMPORT_FILE, f.path.c_str()));
    EXPECT_EQ(r.begin, c.begin) << c.name;
  }
  // A header length shorter than the descriptors read is refused.
  std::string small = Dbf3(kFields, {one});
  small.replace(8, 2, le16(40));
  TempFile f("small.dbf", small);
  Reading r;
  r.columns = kFields.size();
  r.Read(Request(RZ_IMPORT_FILE, f.path.c_str()));
  EXPECT_EQ(r.begin, RZ_IMPORT_READ_ERROR);
}

}  // namespace
