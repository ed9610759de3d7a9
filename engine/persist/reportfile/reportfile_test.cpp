// Report files as a whole: a control of SQLite rows saved by save-as
// format 12 whose tree python3-olefile lists, reopened without any
// library (the child definitions come from the file), with two levels of
// nested reports; the source road of the loaders; OLE data kept by the
// in-process OLE control; child-definition names and lookups that cannot
// be kept; the rows copied from file to file.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "command_output.h"
#include "core/api/rzdescribe.h"
#include "dropdown_fixture.h"
#include "kvstgfile.h"
#include "nested_fixture.h"
#include "persist/api/rzreportfile.h"
#include "present/api/rzedit.h"
#include "present/api/rzole.h"
#include "rows/api/rzsaveas.h"
#include "stg_stream.h"
#include "hex_text.h"
#include "testdoc_control.h"

namespace {

using namespace nestedtest;

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
const WCHAR* W(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }

std::string run(const std::string& command) { return kvtest::CommandOutput(command); }

// The elements of a compound file as olefile lists them, one path a line,
// storages with a trailing "/".
std::set<std::string> tree(const std::string& file) {
  const std::string out = run(
      "/usr/bin/python3 -c \"import olefile,sys\n"
      "o = olefile.OleFileIO(sys.argv[1])\n"
      "for e in o.listdir(streams=True, storages=True):\n"
      "    print('/'.join(e) + ('/' if o.get_type(e) == olefile.STGTY_STORAGE else ''))\" " + file + " 2>&1");
  std::set<std::string> paths;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) paths.insert(line);
  return paths;
}

// A stream of a compound file, read by olefile, as hex.
std::string stream_hex(const std::string& file, const std::string& path) {
  return run("/usr/bin/python3 -c \"import olefile,sys\n"
             "print(olefile.OleFileIO(sys.argv[1]).openstream(sys.argv[2]).read().hex())\" " + file + " " + path +
             " 2>&1");
}

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

std::string syntax_of(RZ_INSTANCE* in) {
  char* text = rzDescribeRun(in, "rowscriber.syntax");
  std::string s = text ? text : "";
  if (text) kvstg_fee(in->pool, text);
  return s;
}

// The primary rows of a control: id and customer, one row a line.
std::string order_rows(RZ_INSTANCE* in) {
  RZ_ROW_STORE* s = in->row_store;
  std::string out;
  for (int32_t r = 0; r < s->primaryCount; ++r) {
    char id[16], customer[32];
    rzItemGet(s, in->pool, in->sub, RZ_PRIMARY, r, 1, id, sizeof id);
    rzItemGet(s, in->pool, in->sub, RZ_PRIMARY, r, 2, customer, sizeof customer);
    out += std::string(id) + "|" + customer + "\n";
  }
  return out;
}

class ReportFile : public NestedTest {
 protected:
  void SetUp() override {
    NestedTest::SetUp();
    file_ = db_.dir() + "/orders.txr";
    name_ = wide(file_);
  }
  void TearDown() override {
    if (second_) DestroyWindow(second_);
    second_ = nullptr;
    NestedTest::TearDown();
  }
  // The instance of the file in a window of its own, its rows loaded:
  // no library is named, so child definitions come from the file.
  RZ_INSTANCE* reopen(int16_t* loaded = nullptr) {
    RZ_INSTANCE* in = rzLoadFile(W(name_), nullptr);
    if (!in) return nullptr;
    second_ = rzCreateWindow(nullptr, "orders", WS_CHILD | WS_VISIBLE, 0, 0, 320, 1300, parent_,
                             reinterpret_cast<HMENU>(8), nullptr, in);
    host_.instance = in;
    host_.control = second_;
    rzSetExtent(in, 320, 1300);
    const int16_t result = rzLoadData(W(name_), second_);
    if (loaded) *loaded = result;
    return in;
  }
  std::string lines(int32_t order) {
    return db_.rows("SELECT line_no, item, qty FROM lines WHERE order_id = " + std::to_string(order) +
                    " ORDER BY line_no");
  }
  std::string file_;
  std::u16string name_;
  HWND second_ = nullptr;
};

TEST_F(ReportFile, SavedAsFormat12ReopensWholeWithoutLibraries) {
  open(orders_source("d_middle"));
  ASSERT_EQ(retrieved_, kOrders);
  ASSERT_EQ(rzSaveAs(in_, file_.c_str(), RZ_SAVEAS_REPORT_FILE), kOrders);

  const std::set<std::string> paths = tree(file_);
  for (const char* p : {"source", "object", "data", "olestg/", "neststg/", "rzstg/", "rzstg/rzlookup",
                        "rzstg/source_1", "rzstg/object_1", "rzstg/source_2", "rzstg/object_2",
                        "neststg/datanest_1_1_1", "neststg/datanest_1_1_1_1_20"})
    EXPECT_EQ(paths.count(p), 1u) << p;
  EXPECT_EQ(paths.count("rzstg/source_3"), 0u);
  // The lookup: two entries of 44 bytes, the outer definition first met.
  const std::string lookup = stream_hex(file_, "rzstg/rzlookup");
  ASSERT_EQ(lookup.size(), (4 + 2 * 44) * 2 + 1) << lookup;
  EXPECT_EQ(lookup.substr(0, 8), "02000000");
  std::set<std::string> entries = {lookup.substr(8, 88), lookup.substr(96, 88)};
  std::string middle = hex(std::string("d_middle") + std::string(34, '\0') + std::string("\x01\x00", 2));
  std::string lines_entry = hex(std::string("d_lines") + std::string(35, '\0') + std::string("\x02\x00", 2));
  EXPECT_EQ(entries, (std::set<std::string>{middle, lines_entry}));
  EXPECT_EQ(stream_hex(file_, "source"), hex(syntax_of(in_)) + "\n");
  EXPECT_EQ(stream_hex(file_, "object").substr(0, 16), hex(std::string("KRZ0700", 8)));
  EXPECT_EQ(stream_hex(file_, "rzstg/object_2").substr(0, 16), hex(std::string("KRZ0700", 8)));

  // The definition's image reads whole by itself, and its byte-swapped
  // copy loads to the same definition.
  const std::string image = db_.dir() + "/object.krz", swapped = db_.dir() + "/swapped.krz";
  run("/usr/bin/python3 -c \"import olefile,sys\n"
      "open(sys.argv[2], 'wb').write(olefile.OleFileIO(sys.argv[1]).openstream('object').read())\" " + file_ + " " +
      image);
  EXPECT_EQ(run("/usr/bin/python3 " KV_TOOLS_DIR "/krzcheck/krzcheck.py " + image + " --swap " + swapped +
                " >/dev/null 2>&1; echo $?"),
            "0\n");
  std::ifstream in_swapped(swapped, std::ios::binary);
  const std::string swapped_bytes((std::istreambuf_iterator<char>(in_swapped)), {});
  ASSERT_GT(swapped_bytes.size(), 12u);
  EXPECT_EQ(swapped_bytes[7], 1);
  IStorage* memory = nullptr;
  ASSERT_EQ(KVStgCreateMemory(nullptr, 0, 0, &memory), S_OK);
  kvtest::PutStream(memory, u"object", swapped_bytes);
  kvtest::PutStream(memory, u"source", "release 7;\r\nno definition");
  RZ_INSTANCE* from_swapped = rzLoadStorage(memory, nullptr);
  memory->lpVtbl->Release(memory);
  ASSERT_NE(from_swapped, nullptr);
  EXPECT_EQ(syntax_of(from_swapped), syntax_of(in_));
  rzFree(from_swapped);

  int16_t loaded_result = 99;
  RZ_INSTANCE* loaded = reopen(&loaded_result);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded_result, 0);
  EXPECT_EQ(loaded->library_list, nullptr);
  ASSERT_NE(loaded->report_document, nullptr);
  EXPECT_NE(loaded->report_document->lookup, nullptr);
  EXPECT_EQ(loaded->report_document->root, nullptr);
  EXPECT_EQ(syntax_of(loaded), syntax_of(in_));
  EXPECT_EQ(order_rows(loaded), order_rows(in_));
  for (int32_t r = 0; r < kOrders; ++r)
    EXPECT_EQ(rzRowTrailer(loaded->row_store->primaryRows[r])->status,
              rzRowTrailer(in_->row_store->primaryRows[r])->status)
        << r;
  for (int32_t r = 0; r < kOrders; ++r)
    EXPECT_EQ(lines_of_record(inner_record(record_of(loaded, r))), lines(r + 1)) << r;
}

// A file written over keeps the old one until the new one is whole: a
// save that fails leaves it as it was.
TEST_F(ReportFile, AFailedSaveLeavesTheFileThatWasThere) {
  open(orders_source());
  std::ofstream(file_, std::ios::binary) << "before";
  const std::string source = syntax_of(in_);
  const std::u16string missing = wide(db_.dir() + "/no such folder/orders.txr");
  EXPECT_EQ(rzSaveFile(W(missing), source.c_str(), in_, 0, 0), 0);
  EXPECT_EQ(rzSaveFile(W(name_), nullptr, in_, 0, 0), 0);
  std::ifstream kept(file_, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "before");
  EXPECT_EQ(rzSaveFile(W(name_), source.c_str(), in_, 0, 0), 1);
  EXPECT_EQ(tree(file_), (std::set<std::string>{"source", "object", "olestg/"}));
  EXPECT_EQ(access((file_ + ".rzsave~").c_str(), F_OK), -1);
}

// The loaders' roads over open storages: the image of another version
// loads from "source"; without "object" nothing loads; a storage without
// "olestg" or "rzstg" loads without OLE data or lookup; a memory storage
// keeps no file name.
TEST(ReportFileLoaders, SourceRoadAndMissingElements) {
  const char source[] = "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
                        "table(column=(type=char(10) name=a dbname=\"a\"))\r\n"
                        "column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"60\")\r\n";
  rztest::Compiled compiled(source);
  ASSERT_NE(compiled.instance, nullptr);
  // Saved from a control, as report files are.
  HWND window = rzCreateWindow(nullptr, "saved", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, compiled.instance);
  ASSERT_TRUE(window);
  const std::string described = syntax_of(compiled.instance);
  struct Case {
    const char* what;
    const char* object;  // the "object" stream's bytes, null: no stream
    bool children;       // an "rzstg" with an empty "rzlookup"
    bool loads;
    bool bad_source = false;  // "source" holds no definition
  } cases[] = {
      {"as written", "", true, true},
      {"the image alone", "", false, true, true},
      {"another version", "KRZ0699\0\0\0\0\0", false, true},
      {"a cut image", "KRZ07", false, true},
      {"another version, no source", "KRZ0699\0\0\0\0\0", false, false, true},
      {"no object", nullptr, false, false},
  };
  for (const Case& c : cases) {
    IStorage* root = nullptr;
    ASSERT_EQ(KVStgCreateMemory(nullptr, 0, 0, &root), S_OK);
    if (!c.object)
      kvtest::PutStream(root, u"source", described);
    else
      ASSERT_EQ(rzSaveStorage(root, described.c_str(), compiled.instance, 0, 0), 1) << c.what;
    if (c.object && *c.object)
      kvtest::PutStream(root, u"object", std::string(c.object, strcmp(c.what, "a cut image") ? 12 : 5));
    if (c.bad_source) kvtest::PutStream(root, u"source", "release 7;\r\nno definition");
    if (c.children) {
      IStorage* children = nullptr;
      ASSERT_EQ(root->lpVtbl->CreateStorage(root, u"rzstg", 0x1012, 0, 0, &children), S_OK);
      kvtest::PutStream(children, u"rzlookup", "");
      children->lpVtbl->Release(children);
    }
    RZ_INSTANCE* in = rzLoadFileBlob(nullptr, 0, nullptr, root);
    EXPECT_EQ(in != nullptr, c.loads) << c.what;
    if (in) {
      EXPECT_EQ(syntax_of(in), described) << c.what;
      EXPECT_EQ(in->library_list, nullptr);
      // An empty lookup keeps no hash; a memory storage no file name.
      if (c.children) {
        ASSERT_NE(in->report_document, nullptr) << c.what;
        EXPECT_EQ(in->report_document->lookup, nullptr);
        EXPECT_EQ(in->report_document->file_name, nullptr);
        EXPECT_EQ(rzLoadRZ(in, "d_any"), nullptr);
      } else {
        EXPECT_EQ(in->report_document, nullptr) << c.what;
      }
      rzFree(in);
    }
    RZ_INSTANCE* bare = rzLoadStorage(root, nullptr);
    EXPECT_EQ(bare != nullptr, c.loads) << c.what;
    if (bare) {
      EXPECT_EQ(bare->report_document, nullptr);
      rzFree(bare);
    }
    root->lpVtbl->Release(root);
  }
  // rzSaveStorage writes no "olestg".
  IStorage* root = nullptr;
  KVStgCreateMemory(nullptr, 0, 0, &root);
  rzSaveStorage(root, described.c_str(), compiled.instance, 0, 0);
  IStorage* ole = nullptr;
  EXPECT_NE(root->lpVtbl->OpenStorage(root, u"olestg", nullptr, 0x10, nullptr, 0, &ole), S_OK);
  root->lpVtbl->Release(root);
  EXPECT_EQ(rzLoadFile(nullptr, nullptr), nullptr);
  EXPECT_EQ(rzLoadStorage(nullptr, nullptr), nullptr);
  DestroyWindow(window);
  compiled.instance = nullptr;
}

// Lookup streams that do not hold whole entries keep no lookup.
TEST(ReportFileLoaders, DamagedLookupsAreRefused) {
  rztest::Compiled compiled("release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
                            "table(column=(type=char(10) name=a dbname=\"a\"))\r\n");
  ASSERT_NE(compiled.instance, nullptr);
  auto entry = [](const std::string& name, uint16_t number) {
    std::string e = name;
    e.resize(42, '\0');
    e += std::string(reinterpret_cast<const char*>(&number), 2);
    return e;
  };
  const std::string one = std::string("\x01\0\0\0", 4) + entry("d_lines", 1);
  struct Case {
    const char* what;
    std::string bytes;
    bool kept;
  } cases[] = {
      {"one entry", one, true},
      {"empty", "", false},
      {"count of zero", std::string(4, '\0'), false},
      {"count beyond the stream", std::string("\x02\0\0\0", 4) + entry("d_lines", 1), false},
      {"count far beyond", std::string("\xff\xff\xff\x0f", 4) + entry("d_lines", 1), false},
      {"cut entry", one.substr(0, 30), false},
      {"name without its NUL", std::string("\x01\0\0\0", 4) + std::string(42, 'n') + "\x01", false},
      {"number 0", std::string("\x01\0\0\0", 4) + entry("d_lines", 0), false},
  };
  for (const Case& c : cases) {
    IStorage* root = nullptr;
    KVStgCreateMemory(nullptr, 0, 0, &root);
    kvtest::PutStream(root, u"rzlookup", c.bytes);
    IStream* s = nullptr;
    ASSERT_EQ(root->lpVtbl->OpenStream(root, u"rzlookup", nullptr, 0x10, 0, &s), S_OK);
    SH_HASH* hash = rzLoadLookup(s, compiled.instance);
    EXPECT_EQ(hash != nullptr, c.kept) << c.what;
    if (hash) {
      const auto* e = static_cast<const RZ_LOOKUP_ENTRY*>(shhash_search_unique(hash, "d_lines"));
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->number, 1);
      shhash_delete(hash);
    }
    s->lpVtbl->Release(s);
    root->lpVtbl->Release(root);
  }
}

// A child definition whose name the lookup entry cannot hold fails the
// save of the child definitions; one of 41 bytes is kept.
TEST_F(ReportFile, ChildDefinitionNamesBeyond41BytesFailTheSave) {
  const std::string longest(41, 'd'), longer(42, 'd');
  ASSERT_NO_FATAL_FAILURE(rztest::make_image_library(
      library_, {{longest + ".rzo", lines_source()}, {longer + ".rzo", lines_source()}}));
  for (const std::string& name : {longest, longer}) {
    if (control_) DestroyWindow(control_);
    open(orders_source(name));
    ASSERT_EQ(retrieved_, kOrders);
    ASSERT_NE(lines_of_record(record_of(in_, 0)), "no child") << name.size();
    ASSERT_EQ(rzSaveFile(W(name_), syntax_of(in_).c_str(), in_, 0, 0), 1);
    EXPECT_EQ(rzSaveObjects(W(name_), control_), name.size() <= RZ_LOOKUP_NAME_MAX ? 0 : -8) << name.size();
  }
  EXPECT_EQ(rzSaveObjects(nullptr, control_), -5);
  EXPECT_EQ(rzSaveObjects(W(name_), nullptr), -5);
  const std::u16string missing = wide(db_.dir() + "/missing.txr");
  EXPECT_EQ(rzSaveObjects(W(missing), control_), -8);
}

// The rows of one file into another: "data" and "neststg" as they were;
// a source without "data" leaves the destination an empty data section.
TEST_F(ReportFile, RowsCopyFromFileToFile) {
  open(orders_source());
  ASSERT_EQ(rzSaveAs(in_, file_.c_str(), RZ_SAVEAS_REPORT_FILE), kOrders);
  const std::string copy = db_.dir() + "/copy.txr";
  const std::u16string copy_name = wide(copy);
  ASSERT_EQ(rzSaveFile(W(copy_name), syntax_of(in_).c_str(), in_, 0, 0), 1);
  KVSTG_POOL* pool = kvstg_begin(0);
  EXPECT_EQ(rzSaveDataCopy(W(copy_name), W(name_), pool, nullptr), 0);
  EXPECT_EQ(stream_hex(copy, "data"), stream_hex(file_, "data"));
  EXPECT_EQ(stream_hex(copy, "neststg/datanest_3_1"), stream_hex(file_, "neststg/datanest_3_1"));

  const std::string plain = db_.dir() + "/plain.txr";
  const std::u16string plain_name = wide(plain);
  ASSERT_EQ(rzSaveFile(W(plain_name), syntax_of(in_).c_str(), in_, 0, 0), 1);
  EXPECT_EQ(rzSaveDataCopy(W(copy_name), W(plain_name), pool, nullptr), -8);
  EXPECT_EQ(stream_hex(copy, "data"), "00000000\n");
  EXPECT_EQ(rzSaveDataCopy(nullptr, W(plain_name), pool, nullptr), -5);

  // Between open storages "rzstg" and "olestg" go along.
  IStorage* from = nullptr;
  IStorage* to = nullptr;
  ASSERT_EQ(KVStgOpenStorage(W(name_), nullptr, 0x20, nullptr, 0, &from), S_OK);
  KVStgCreateMemory(nullptr, 0, 0, &to);
  EXPECT_EQ(rzSaveDataCopyStorage(to, from, pool, nullptr), 0);
  EXPECT_EQ(kvtest::StreamBytes(to, u"data").size(), kvtest::StreamBytes(from, u"data").size());
  for (const char16_t* name : {u"neststg", u"rzstg", u"olestg"}) {
    IStorage* s = nullptr;
    EXPECT_EQ(to->lpVtbl->OpenStorage(to, name, nullptr, 0x10, nullptr, 0, &s), S_OK);
    if (s) s->lpVtbl->Release(s);
  }
  to->lpVtbl->Release(to);
  from->lpVtbl->Release(from);
  kvstg_end(pool);
}

// The data of an OLE object travels with the report file: from its
// control into "olestg/ole_<number>", back into the reopened object's
// block and, once shown, into its new control.
TEST_F(ReportFile, OleDataTravelsWithTheFile) {
  const std::string source =
      "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      "detail(height=20)\r\ntable(column=(type=long name=id dbname=\"id\") "
      "retrieve=\"SELECT id FROM orders ORDER BY id\")\r\n"
      "ole(name=doc band=foreground x=\"10\" y=\"5\" height=\"40\" width=\"80\" range=0 activation=1 binaryindex=3)\r\n"
      "ole(name=none band=foreground x=\"10\" y=\"50\" height=\"40\" width=\"80\" range=0 activation=1)\r\n";
  open(source);
  ASSERT_EQ(retrieved_, kOrders);
  RZ_OLE_OBJ* doc = nullptr;
  for (RZ_OBJECT* o = in_->foreground_band->first_object; o; o = o->next)
    if (o->kind == RZ_OBJ_OLE && !doc) doc = reinterpret_cast<RZ_OLE_OBJ*>(o);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->binary_index, 3);
  // The object's block: a document of the test server as its control saves it.
  const std::string first = "a document of its server";
  std::string document;
  {
    void* maker = nullptr;
    ASSERT_NO_FATAL_FAILURE(make_test_doc_control(&maker));
    set_test_doc_text(maker, first);
    document = test_doc_blob(maker);
    KVROI_ControlDestroy(maker);
  }
  ASSERT_GT(document.size(), 4u);
  auto* block = static_cast<uint8_t*>(kvstg_alc(in_->pool, document.size(), in_->sub));
  memcpy(block, document.data(), document.size());
  doc->binary = block;
  // Shown, the object gets its control, which takes the block.
  const RECT rect = {10, 5, 90, 45};
  void* shown = rzOlePrepare(in_, &doc->h, 0, &rect);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(test_doc_text(shown), first);
  // What the control holds now is what is saved.
  const std::string edited = "edited in its server";
  ASSERT_NO_FATAL_FAILURE(set_test_doc_text(shown, edited));

  ASSERT_EQ(rzSaveAs(in_, file_.c_str(), RZ_SAVEAS_REPORT_FILE), kOrders);
  const std::set<std::string> paths = tree(file_);
  EXPECT_EQ(paths.count("olestg/ole_3"), 1u);
  EXPECT_EQ(paths.count("olestg/ole_0"), 0u);
  const std::string saved = bytes_of_hex(stream_hex(file_, "olestg/ole_3"));
  ASSERT_GT(saved.size(), 4u);
  uint32_t saved_length = 0;
  memcpy(&saved_length, saved.data(), 4);
  EXPECT_EQ(saved_length, saved.size() - 4) << "a length word, then the control's data";
  EXPECT_EQ(test_doc_text_of_blob(saved), edited);

  RZ_INSTANCE* loaded = reopen();
  ASSERT_NE(loaded, nullptr);
  RZ_OLE_OBJ* again = nullptr;
  for (RZ_OBJECT* o = loaded->foreground_band->first_object; o; o = o->next)
    if (o->kind == RZ_OBJ_OLE && !again) again = reinterpret_cast<RZ_OLE_OBJ*>(o);
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->binary, nullptr);
  uint32_t length = 0;
  memcpy(&length, again->binary, 4);
  EXPECT_EQ(std::string(static_cast<const char*>(again->binary), 4 + length), saved);
  void* reshown = rzOlePrepare(loaded, &again->h, 0, &rect);
  ASSERT_NE(reshown, nullptr);
  ASSERT_NE(reshown, shown);
  EXPECT_EQ(test_doc_text(reshown), edited);
  // Loaded again into the object that has a control now: the control
  // takes the block.
  ASSERT_NO_FATAL_FAILURE(set_test_doc_text(reshown, "changed since"));
  EXPECT_EQ(rzLoadDataOle(W(name_), loaded), 0);
  EXPECT_EQ(test_doc_text(reshown), edited);
  // A stream whose length word is not what follows it changes nothing.
  for (const std::string& bad : {std::string("\x10\0\0\0abc", 7), std::string("\x01\0", 2)}) {
    IStorage* root = nullptr;
    ASSERT_EQ(KVStgOpenStorage(W(name_), nullptr, 0x12, nullptr, 0, &root), S_OK);
    IStorage* ole = nullptr;
    ASSERT_EQ(root->lpVtbl->OpenStorage(root, u"olestg", nullptr, 0x12, nullptr, 0, &ole), S_OK);
    kvtest::PutStream(ole, u"ole_3", bad);
    ole->lpVtbl->Release(ole);
    root->lpVtbl->Release(root);
    const void* kept = again->binary;
    EXPECT_EQ(rzLoadDataOle(W(name_), loaded), 0);
    EXPECT_EQ(again->binary, kept);
    EXPECT_EQ(test_doc_text(reshown), edited);
  }
  EXPECT_EQ(rzLoadDataOle(nullptr, loaded), -5);
  EXPECT_EQ(rzSaveOle(W(name_), nullptr), -5);
  // The windows' controls let the server's documents go.
  DestroyWindow(second_);
  second_ = nullptr;
  DestroyWindow(control_);
  control_ = nullptr;
  EXPECT_EQ(test_doc_live_objects(), 0);
}

// A column's drop-down child: its definition and its rows travel in the
// report file, and the reopened control, which names no library, shows
// them again.
TEST(ReportFileDropdown, DefinitionAndRowsTravelWithoutLibraries) {
  using namespace dropdowntest;
  kvtest::SqliteFile db("codes.db");
  ASSERT_EQ(db.python(kCodes), "");
  const std::string library = db.dir() + "/children.kvd";
  ASSERT_NO_FATAL_FAILURE(rztest::make_image_library(library, {{"d_child.rzo", kChildSource}}));
  RZ_INSTANCE* in = static_cast<RZ_INSTANCE*>(rzCompile(kParentSource, nullptr, nullptr, 0));
  ASSERT_NE(in, nullptr);
  const char* list[] = {library.c_str()};
  ASSERT_EQ(rzSetLibrary(in, list, 1), 0);
  HWND window = rzCreateWindow(nullptr, "control", WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, in);
  RZ_INSTANCE* child = child_of(in);
  ASSERT_NE(child, nullptr);
  ASSERT_NO_FATAL_FAILURE(retrieve_children(in, db.path()));
  ASSERT_EQ(child->row_store->primaryCount, 3);
  const std::string child_syntax = syntax_of(child);

  const std::string file = db.dir() + "/codes.txr";
  ASSERT_EQ(rzSaveAs(in, file.c_str(), RZ_SAVEAS_REPORT_FILE), 2);
  DestroyWindow(window);
  unlink(library.c_str());
  const std::set<std::string> paths = tree(file);
  for (const char* p : {"rzstg/source_1", "rzstg/object_1", "neststg/dataddrz_0_1_0"}) EXPECT_EQ(paths.count(p), 1u) << p;

  const std::u16string name = wide(file);
  RZ_INSTANCE* loaded = rzLoadFile(W(name), nullptr);
  ASSERT_NE(loaded, nullptr);
  HWND again = rzCreateWindow(nullptr, "control", WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, loaded);
  RZ_INSTANCE* loaded_child = child_of(loaded);
  ASSERT_NE(loaded_child, nullptr);
  EXPECT_EQ(syntax_of(loaded_child), child_syntax);
  ASSERT_EQ(rzLoadData(W(name), again), 0);
  EXPECT_EQ(loaded->row_store->primaryCount, 2);
  EXPECT_EQ(rows_of(loaded_child), db.rows(kCodesQuery));
  DestroyWindow(again);
}

}  // namespace
