// The rows of nested-report children in a report file: each parent row's
// child rows in their own stream of "neststg", as SQLite holds them, and
// back in the children of a control that loads the file without a
// database to retrieve from.
#include <string>

#include "dropdown_fixture.h"
#include "nested_fixture.h"
#include "present/api/rzedit.h"
#include "rows/api/rztrans.h"
#include "persist/api/rzdatastream.h"

namespace {

using namespace nestedtest;

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

std::string child_rows(RZ_INSTANCE* in, int32_t row) { return lines_of_record(record_of(in, row)); }

class NestedData : public NestedTest {
 protected:
  // The control's rows saved in a new report file.
  void save() {
    file_ = db_.dir() + "/orders.txr";
    name_ = wide(file_);
    IStorage* made = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(reinterpret_cast<const OLECHAR*>(name_.c_str()), 0x1012, 0, &made));
    made->lpVtbl->Release(made);
    ASSERT_EQ(rzSaveData(reinterpret_cast<const WCHAR*>(name_.c_str()), control_), 0);
  }
  // A control of the source without a transaction, the file's rows loaded.
  RZ_INSTANCE* reopen(const std::string& source) {
    RZ_INSTANCE* in = static_cast<RZ_INSTANCE*>(rzCompile(source.c_str(), nullptr, nullptr, 0));
    const char* list[] = {library_.c_str()};
    rzSetLibrary(in, list, 1);
    second_ = rzCreateWindow(nullptr, "orders", WS_CHILD | WS_VISIBLE, 0, 0, 320, 1300, parent_,
                             reinterpret_cast<HMENU>(8), nullptr, in);
    host_.instance = in;
    host_.control = second_;
    rzSetExtent(in, 320, 1300);
    EXPECT_EQ(rzLoadData(reinterpret_cast<const WCHAR*>(name_.c_str()), second_), 0);
    return in;
  }
  void TearDown() override {
    if (second_) DestroyWindow(second_);
    NestedTest::TearDown();
  }
  std::string lines(int32_t order) {
    return db_.rows("SELECT line_no, item, qty FROM lines WHERE order_id = " + std::to_string(order) +
                    " ORDER BY line_no");
  }
  std::string stream(const std::string& path) {
    return run("/usr/bin/python3 " KV_TOOLS_DIR "/datcheck/datcheck.py rows " + file_ + " " + path + " 2>&1");
  }
  std::string file_;
  std::u16string name_;
  HWND second_ = nullptr;
};



TEST_F(NestedData, ChildRowsTravelInTheirOwnStreams) {
  open(orders_source());
  ASSERT_EQ(retrieved_, kOrders);
  for (int32_t r = 0; r < kOrders; ++r) ASSERT_EQ(child_rows(in_, r), lines(r + 1)) << r;
  ASSERT_NO_FATAL_FAILURE(save());
  for (int32_t r : {0, 1, 6, kOrders - 1})
    EXPECT_EQ(stream("neststg/datanest_" + std::to_string(r + 1) + "_1_1"), lines(r + 1)) << r;

  RZ_INSTANCE* loaded = reopen(orders_source());
  ASSERT_EQ(loaded->row_store->primaryCount, kOrders);
  for (int32_t r = 0; r < kOrders; ++r) EXPECT_EQ(child_rows(loaded, r), lines(r + 1)) << r;
}

// Two levels: each order's child shows the order again with its lines as
// a child of its own, whose streams are named by the parent rows of the
// chain as well.
TEST_F(NestedData, ChildrenOfChildrenTravelToo) {
  open(orders_source("d_middle"));
  ASSERT_EQ(retrieved_, kOrders);
  for (int32_t r = 0; r < kOrders; ++r) ASSERT_EQ(lines_of_record(inner_record(record_of(in_, r))), lines(r + 1)) << r;
  ASSERT_NO_FATAL_FAILURE(save());
  for (int32_t r : {0, 4, kOrders - 1}) {
    EXPECT_EQ(stream("neststg/datanest_" + std::to_string(r + 1) + "_1_1"), std::to_string(r + 1) + "\n") << r;
    EXPECT_EQ(stream("neststg/datanest_1_1_1_1_" + std::to_string(r + 1)), lines(r + 1)) << r;
  }
  RZ_INSTANCE* loaded = reopen(orders_source("d_middle"));
  ASSERT_EQ(loaded->row_store->primaryCount, kOrders);
  for (int32_t r = 0; r < kOrders; ++r)
    EXPECT_EQ(lines_of_record(inner_record(record_of(loaded, r))), lines(r + 1)) << r;
}

// A column's drop-down child keeps its rows in the report file beside the
// parent's, and a control that loads the file without a database shows
// them again.
TEST(DropdownData, ChildRowsTravelBesideTheParents) {
  using namespace dropdowntest;
  kvtest::SqliteFile db("codes.db");
  ASSERT_EQ(db.python(kCodes), "");
  const std::string library = db.dir() + "/children.kvl";
  ASSERT_NO_FATAL_FAILURE(rztest::make_image_library(library, {{"d_child.rzo", kChildSource}}));
  const char* list[] = {library.c_str(), nullptr};
  const char* source = kParentSource;
  // A control of the source and its drop-down child.
  struct Control {
    rztest::Compiled compiled;
    HWND window = nullptr;
    RZ_INSTANCE* child = nullptr;
    Control(const char* source, const char** list) : compiled(source) {
      compiled.instance->library_list = const_cast<char**>(list);
      compiled.instance->library_count = 1;
      window = rzCreateWindow(nullptr, "control", WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                              compiled.instance);
      child = child_of(compiled.instance);
    }
    ~Control() {
      if (window) DestroyWindow(window);
      compiled.instance = nullptr;
    }
  };
  Control saved(source, list);
  ASSERT_NE(saved.child, nullptr);
  ASSERT_NO_FATAL_FAILURE(retrieve_children(saved.compiled.instance, db.path()));
  ASSERT_EQ(saved.child->row_store->primaryCount, 3);

  const std::string file = db.dir() + "/codes.txr";
  const std::u16string name = wide(file);
  IStorage* made = nullptr;
  ASSERT_EQ(S_OK, StgCreateDocfile(reinterpret_cast<const OLECHAR*>(name.c_str()), 0x1012, 0, &made));
  made->lpVtbl->Release(made);
  ASSERT_EQ(rzSaveData(reinterpret_cast<const WCHAR*>(name.c_str()), saved.window), 0);
  const std::string sqlite = db.rows(kCodesQuery);
  EXPECT_EQ(run("/usr/bin/python3 " KV_TOOLS_DIR "/datcheck/datcheck.py rows " + file + " neststg/dataddrz_0_1_0 2>&1"),
            sqlite);

  Control loaded(source, list);
  ASSERT_NE(loaded.child, nullptr);
  ASSERT_EQ(rzLoadData(reinterpret_cast<const WCHAR*>(name.c_str()), loaded.window), 0);
  EXPECT_EQ(loaded.compiled.instance->row_store->primaryCount, 2);
  EXPECT_EQ(rows_of(loaded.child), sqlite);

  // A file without the child's rows: the parent's rows are read, and the
  // load says the child's are missing.
  ASSERT_EQ(S_OK, StgCreateDocfile(reinterpret_cast<const OLECHAR*>(name.c_str()), 0x1012, 0, &made));
  made->lpVtbl->Release(made);
  rztest::Compiled plain("release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
                         "table(column=(type=char(10) name=a dbname=\"a\"))\r\ndata(\"c2\")\r\n");
  HWND plainWindow = rzCreateWindow(nullptr, "plain", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, plain.instance);
  ASSERT_EQ(rzSaveData(reinterpret_cast<const WCHAR*>(name.c_str()), plainWindow), 0);
  DestroyWindow(plainWindow);
  plain.instance = nullptr;
  EXPECT_EQ(rzLoadData(reinterpret_cast<const WCHAR*>(name.c_str()), loaded.window), -8);
  EXPECT_EQ(loaded.compiled.instance->row_store->primaryCount, 1);
}

}  // namespace
