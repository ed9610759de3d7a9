// The control window of an instance: its creation, what attaching the
// instance fills, rzFree, and the exports that find an instance by its
// window. Instances are made by hand as the compile makes them: a zeroed
// record with its tag in a pool of its own, registered as live.
#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "core/api/rzinstance.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzobjects.h"
#include "core/api/rzwindow.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "shformat.h"
#include "shhash.h"
#include "windows.h"

namespace {

RZ_INSTANCE* make_instance(bool registered = true) {
  KVSTG_POOL* pool = kvstg_begin_nofast(0);
  auto* in = static_cast<RZ_INSTANCE*>(kvstg_alc(pool, sizeof(RZ_INSTANCE), nullptr));
  memset(in, 0, sizeof *in);
  memcpy(in->tag, RZ_INSTANCE_TAG, 4);
  in->pool = pool;
  in->drag_row = -1;
  if (registered) rzInstanceRegister(in);
  return in;
}

template <typename T>
T* zeroed(RZ_INSTANCE* in) {
  auto* p = static_cast<T*>(kvstg_alc(in->pool, sizeof(T), nullptr));
  memset(p, 0, sizeof(T));
  return p;
}

RZ_OBJECT* add_object(RZ_INSTANCE* in, RZ_BAND* band, const char* name) {
  // A record as large as a column's, so that walks over its slots
  // read the object and nothing beyond it.
  RZ_OBJECT* o = reinterpret_cast<RZ_OBJECT*>(zeroed<RZ_COLUMN_OBJ>(in));
  o->name = name ? kvstg_strdup(in->pool, name, nullptr) : nullptr;
  o->band = band;
  if (band->last_object) {
    band->last_object->next = o;
    o->previous = band->last_object;
  } else {
    band->first_object = o;
  }
  band->last_object = o;
  if (name) in->named_objects++;
  return o;
}

HWND create(RZ_INSTANCE* in, DWORD style = 0, int32_t x = 10, int32_t width = 200, int32_t height = 100) {
  return rzCreateWindow(nullptr, "control", style, x, 20, width, height, nullptr, nullptr, nullptr, in);
}

class ControlWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rzLibraryStart(GetModuleHandleA(nullptr)); }
  static void TearDownTestSuite() { rzLibraryStop(); }

  void TearDown() override {
    // A window frees the instance it holds; rzFree refuses one freed so,
    // and the records never registered end with their pools.
    for (HWND w : windows_) DestroyWindow(w);
    for (RZ_INSTANCE* in : instances_) rzFree(in);
    for (KVSTG_POOL* pool : unregistered_) kvstg_end(pool);
  }

  RZ_INSTANCE* instance(bool registered = true) {
    RZ_INSTANCE* in = make_instance(registered);
    if (registered)
      instances_.push_back(in);
    else
      unregistered_.push_back(in->pool);
    return in;
  }
  HWND keep(HWND w) {
    if (w) windows_.push_back(w);
    return w;
  }

  std::vector<RZ_INSTANCE*> instances_;
  std::vector<KVSTG_POOL*> unregistered_;
  std::vector<HWND> windows_;
};

TEST_F(ControlWindow, StyleBitsOfTheCreation) {
  struct Case {
    DWORD style;
    bool hscroll;
  };
  const Case cases[] = {{0, false}, {0x1, true}, {WS_VSCROLL, false}, {0x1 | WS_VSCROLL, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    RZ_INSTANCE* in = instance();
    HWND w = keep(create(in, c.style));
    ASSERT_TRUE(IsWindow(w));
    const DWORD style = static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE));
    // The creation style keeps the horizontal bar asked for; the window
    // shows it only once there is something to scroll.
    EXPECT_EQ(c.hscroll, (in->style & WS_HSCROLL) != 0);
    EXPECT_EQ(static_cast<DWORD>(WS_CLIPSIBLINGS | WS_CLIPCHILDREN), style & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    char name[32] = "";
    GetClassNameA(w, name, sizeof name);
    EXPECT_STREQ("kvrz70", name);
  }
}

TEST_F(ControlWindow, StyleBit0x800MakesNoWindowAndAnswersX) {
  RZ_INSTANCE* in = instance();
  HWND w = create(in, 0x800, 4321);
  EXPECT_EQ(reinterpret_cast<HWND>(static_cast<uintptr_t>(4321)), w);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(nullptr, in->window);
  EXPECT_EQ(nullptr, FindWindowA("kvrz70", nullptr));
}

TEST_F(ControlWindow, NullOrRichTextInstancesGetNoWindow) {
  EXPECT_EQ(nullptr, create(nullptr));
  // The rich-text control library is not on the search path.
  RZ_INSTANCE* rich = instance();
  rich->presentation_style = RZ_STYLE_RICHTEXT;
  rich->richtext = zeroed<RZ_RICHTEXT_SETTINGS>(rich);
  EXPECT_EQ(nullptr, create(rich));
  EXPECT_EQ(nullptr, rich->richtext->library);
  RZ_INSTANCE* no_ui = instance();
  no_ui->presentation_style = RZ_STYLE_RICHTEXT;
  no_ui->state2 |= RZ_SF2_NO_USER_INTERFACE;
  EXPECT_EQ(nullptr, create(no_ui));
  EXPECT_EQ(nullptr, FindWindowA("KVRTC70RZ", nullptr));
}

// The control class again, with a procedure that notes the size changes
// before the engine's own procedure handles every message.
struct SizeLog {
  static std::vector<int> widths;  // of each WM_SIZE
  static int position_changes;     // WM_WINDOWPOSCHANGED
  static LRESULT CALLBACK procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_SIZE) widths.push_back(LOWORD(lp));
    if (m == WM_WINDOWPOSCHANGED) position_changes++;
    return rzWinProc(w, m, wp, lp);
  }
  static void clear() {
    widths.clear();
    position_changes = 0;
  }
};
std::vector<int> SizeLog::widths;
int SizeLog::position_changes;

class ControlSizes : public ControlWindow {
 protected:
  static void SetUpTestSuite() {
    ControlWindow::SetUpTestSuite();
    WNDCLASSA wc;
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "kvrz70", &wc));
    UnregisterClassA("kvrz70", GetModuleHandleA(nullptr));
    wc.lpfnWndProc = SizeLog::procedure;
    ASSERT_TRUE(RegisterClassA(&wc));
  }
};

TEST_F(ControlSizes, TheDoubleMoveGivesASizeChangeUnlessTheSizeIsLeftToTheSystem) {
  // What the creation alone sends, made as the engine makes the window.
  SizeLog::clear();
  keep(CreateWindowExA(0, "kvrz70", "", WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 10, 20, 200, 100, nullptr, nullptr,
                       GetModuleHandleA(nullptr), instance()));
  const std::vector<int> created = SizeLog::widths;
  const int created_changes = SizeLog::position_changes;

  struct Case {
    int32_t width, height;
    bool moved;
  };
  const Case cases[] = {{200, 100, true}, {static_cast<int32_t>(0x80000000u), 100, false}, {0, 100, false},
                        {200, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    SizeLog::clear();
    HWND w = keep(create(instance(), 0, 10, c.width, c.height));
    ASSERT_TRUE(IsWindow(w));
    if (c.moved) {
      std::vector<int> expected = created;
      expected.push_back(c.width + 5);
      expected.push_back(c.width);
      EXPECT_EQ(expected, SizeLog::widths);
      EXPECT_EQ(created_changes + 2, SizeLog::position_changes);
      RECT r;
      GetWindowRect(w, &r);
      EXPECT_EQ(c.width, r.right - r.left);
    } else {
      EXPECT_EQ(created.size(), SizeLog::widths.size());
      EXPECT_EQ(created_changes, SizeLog::position_changes);
    }
  }
}

TEST_F(ControlWindow, AttachingFillsTheInstance) {
  RZ_INSTANCE* in = instance();
  HWND w = keep(create(in));
  ASSERT_TRUE(IsWindow(w));
  EXPECT_EQ(w, in->window);
  EXPECT_EQ(static_cast<LONG>(reinterpret_cast<uintptr_t>(in)), GetWindowLongA(w, 0));
  EXPECT_EQ(in, rzInstanceFromWindow(w));

  // The screen's metrics as the platform gives them.
  HDC dc = GetDC(nullptr);
  ASSERT_NE(nullptr, dc);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  EXPECT_EQ(tm.tmAveCharWidth, in->char_width);
  EXPECT_EQ(tm.tmHeight, in->char_height);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), in->screen_dpi_x);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), in->screen_dpi_y);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(in->screen_dpi_x, in->device_dpi_x);
  EXPECT_EQ(in->screen_dpi_y, in->device_dpi_y);

  // The four default formats: numbers, date-times, dates, times.
  struct Mask {
    const char* text;
    bool numeric;
  };
  const Mask masks[] = {{"[GENERAL]", true}, {"[SHORTDATE] [TIME]", false}, {"[SHORTDATE]", false}, {"[TIME]", false}};
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(masks[i].text);
    SH_FORMAT expected[255] = {};
    ASSERT_EQ(SHFMT_OK, masks[i].numeric ? shformatCmplNumericMask(expected, masks[i].text, sizeof expected)
                                         : shformatCmplDateTimeMask(expected, masks[i].text, sizeof expected));
    ASSERT_NE(nullptr, in->default_formats[i]);
    EXPECT_EQ(0, memcmp(expected, in->default_formats[i], strlen(reinterpret_cast<char*>(expected)) + 1));
  }
  // Empty HTML settings.
  ASSERT_NE(nullptr, in->html_table);
  ASSERT_NE(nullptr, in->html_gen);
  EXPECT_EQ(0, static_cast<RZ_HTMLGEN*>(in->html_gen)->rows_per_page);
}

TEST_F(ControlWindow, KeepsHtmlSettingsTheInstanceHas) {
  RZ_INSTANCE* in = instance();
  RZ_HTMLGEN* gen = zeroed<RZ_HTMLGEN>(in);
  gen->rows_per_page = 12;
  in->html_gen = gen;
  keep(create(in));
  EXPECT_EQ(gen, in->html_gen);
  EXPECT_EQ(12, gen->rows_per_page);
}

TEST_F(ControlWindow, TheNameHashHoldsEveryNamedObjectByItsLowerCasedName) {
  RZ_INSTANCE* in = instance();
  in->header_bands = zeroed<RZ_BAND>(in);
  in->header_bands->next = zeroed<RZ_BAND>(in);
  in->detail_band = zeroed<RZ_BAND>(in);
  in->summary_band = zeroed<RZ_BAND>(in);
  in->groups = zeroed<RZ_GROUP>(in);
  in->groups->header = zeroed<RZ_BAND>(in);
  in->groups->trailer = zeroed<RZ_BAND>(in);
  RZ_OBJECT* first_a = add_object(in, in->header_bands, "A");
  add_object(in, in->detail_band, nullptr);
  RZ_OBJECT* column = add_object(in, in->detail_band, "Emp_Name");
  add_object(in, in->detail_band, "a");
  RZ_OBJECT* second_header = add_object(in, in->header_bands->next, "title");
  RZ_OBJECT* in_trailer = add_object(in, in->groups->trailer, "TOTAL");
  RZ_OBJECT* in_summary = add_object(in, in->summary_band, "sum");
  keep(create(in));
  ASSERT_NE(nullptr, in->name_hash);
  struct Case {
    const char* key;
    RZ_OBJECT* found;
  };
  const Case cases[] = {{"a", first_a},       {"emp_name", column},  {"title", second_header},
                        {"total", in_trailer}, {"sum", in_summary}, {"Emp_Name", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.found, shhash_search(in->name_hash, c.key));
  }
  EXPECT_STREQ("emp_name", column->name);
  EXPECT_EQ(5, in->name_hash->count);
}

TEST_F(ControlWindow, AStrayCreationParameterIsNotWrittenTo) {
  RZ_INSTANCE* stray = instance(false);
  // rzCreateWindow refuses it; a window of the class made otherwise does
  // not take it.
  EXPECT_EQ(nullptr, create(stray));
  HWND w = keep(CreateWindowExA(0, "kvrz70", "", 0, 0, 0, 50, 50, nullptr, nullptr, nullptr, stray));
  ASSERT_TRUE(IsWindow(w));
  EXPECT_EQ(0, GetWindowLongA(w, 0));
  EXPECT_EQ(nullptr, stray->window);
  EXPECT_EQ(nullptr, stray->default_formats[0]);
}

TEST(InstanceFree, FreesALiveInstanceOnceAndRefusesEveryOtherPointer) {
  EXPECT_EQ(0, rzFree(nullptr));
  RZ_INSTANCE* in = make_instance();
  in->cursor = CreateCursor(nullptr, 0, 0, 1, 1, "\xFF", "\x00");
  EXPECT_TRUE(rzInstanceIsLive(in));
  EXPECT_EQ(1, rzFree(in));
  EXPECT_FALSE(rzInstanceIsLive(in));
  // A second free of the same pointer ends no pool again.
  EXPECT_EQ(0, rzFree(in));
  // A record the engine did not register keeps its pool.
  RZ_INSTANCE* stray = make_instance(false);
  EXPECT_EQ(0, rzFree(stray));
  EXPECT_NE(nullptr, kvstg_strdup(stray->pool, "still there", nullptr));
  kvstg_end(stray->pool);
}

TEST(LiveInstances, TwoThreadsRegisterAndUnregisterTheirOwn) {
  constexpr int kRecords = 64;
  auto churn = [](std::vector<RZ_INSTANCE>* records, int* faults) {
    for (int round = 0; round < 2000; round++) {
      for (RZ_INSTANCE& r : *records) rzInstanceRegister(&r);
      for (RZ_INSTANCE& r : *records) *faults += !rzInstanceIsLive(&r);
      for (RZ_INSTANCE& r : *records) rzInstanceUnregister(&r);
      for (RZ_INSTANCE& r : *records) *faults += rzInstanceIsLive(&r);
    }
  };
  std::vector<RZ_INSTANCE> a(kRecords), b(kRecords);
  for (auto* v : {&a, &b})
    for (RZ_INSTANCE& r : *v) {
      memset(&r, 0, sizeof r);
      memcpy(r.tag, RZ_INSTANCE_TAG, 4);
    }
  int faults_a = 0, faults_b = 0;
  std::thread other(churn, &b, &faults_b);
  churn(&a, &faults_a);
  other.join();
  EXPECT_EQ(0, faults_a);
  EXPECT_EQ(0, faults_b);
}

// The check a thread made last is not trusted once an instance left the
// set, on any thread; the tag is read at every check.
TEST(LiveInstances, AnInstanceTakenOutElsewhereOrUntaggedIsRefusedAtOnce) {
  RZ_INSTANCE r;
  memset(&r, 0, sizeof r);
  memcpy(r.tag, RZ_INSTANCE_TAG, 4);
  rzInstanceRegister(&r);
  ASSERT_TRUE(rzInstanceIsLive(&r));
  ASSERT_TRUE(rzInstanceIsLive(&r));
  r.tag[0] = 'x';
  EXPECT_FALSE(rzInstanceIsLive(&r)) << "a record whose tag is gone";
  memcpy(r.tag, RZ_INSTANCE_TAG, 4);
  ASSERT_TRUE(rzInstanceIsLive(&r));
  std::thread([&r] { rzInstanceUnregister(&r); }).join();
  EXPECT_FALSE(rzInstanceIsLive(&r)) << "taken out on another thread";
  rzInstanceRegister(&r);
  EXPECT_TRUE(rzInstanceIsLive(&r)) << "registered again";
  rzInstanceUnregister(&r);
  EXPECT_FALSE(rzInstanceIsLive(&r));
}

// Every export that takes a window, given one without a live instance.
void expect_no_instance(HWND w) {
  void* object = reinterpret_cast<void*>(1);
  int32_t row = 99;
  EXPECT_EQ(nullptr, rzInstanceFromWindow(w));
  EXPECT_EQ(-5, rzDragObjectCreate(w, 1, 1, &object, &row));
  EXPECT_EQ(reinterpret_cast<void*>(1), object);
  EXPECT_EQ(99, row);
  EXPECT_EQ(-5, rzDragObjectDestroy(w, nullptr));
  EXPECT_EQ(nullptr, rzGetNotifyArgs(w));
  EXPECT_EQ(-5, rzStorageDump(w, nullptr));
}

TEST_F(ControlWindow, WindowsWithoutALiveInstanceAnswerMinus5) {
  {
    SCOPED_TRACE("no window");
    expect_no_instance(nullptr);
    expect_no_instance(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7654321)));
  }
  {
    SCOPED_TRACE("a button's window");
    HWND button = keep(CreateWindowExA(0, "button", "ok", WS_POPUP | BS_PUSHBUTTON, 0, 0, 50, 20, nullptr, nullptr,
                                       nullptr, nullptr));
    ASSERT_TRUE(IsWindow(button));
    expect_no_instance(button);
  }
  {
    SCOPED_TRACE("a freed instance's window");
    RZ_INSTANCE* in = make_instance();
    HWND w = keep(create(in));
    ASSERT_EQ(in, rzInstanceFromWindow(w));
    ASSERT_EQ(1, rzFree(in));
    expect_no_instance(w);
  }
  {
    SCOPED_TRACE("a registered record without the tag");
    RZ_INSTANCE* in = instance();
    HWND w = keep(create(in));
    in->tag[0] = 'X';
    expect_no_instance(w);
    memcpy(in->tag, RZ_INSTANCE_TAG, 4);
  }
}

TEST_F(ControlWindow, DragObjectCreate) {
  RZ_INSTANCE* in = instance();
  HWND w = keep(create(in));
  RZ_OBJECT marker = {};
  void* object = reinterpret_cast<void*>(1);
  int32_t row = 99;
  // A null out-argument: -5, and the hit test does not run.
  in->drag_row = 7;
  in->drag_object = &marker;
  EXPECT_EQ(-5, rzDragObjectCreate(w, 5, 5, nullptr, &row));
  EXPECT_EQ(-5, rzDragObjectCreate(w, 5, 5, &object, nullptr));
  EXPECT_EQ(7, in->drag_row);
  EXPECT_EQ(&marker, in->drag_object);
  EXPECT_EQ(99, row);
  // A point on no row: row -1, and the drag fields are reset after.
  EXPECT_EQ(0, rzDragObjectCreate(w, 5, 5, &object, &row));
  EXPECT_EQ(-1, row);
  EXPECT_EQ(nullptr, object);
  EXPECT_EQ(-1, in->drag_row);
  EXPECT_EQ(nullptr, in->drag_object);
  EXPECT_EQ(0, rzDragObjectDestroy(w, nullptr));
}

TEST_F(ControlWindow, NotifyArgsAndStorageDump) {
  RZ_INSTANCE* in = instance();
  HWND w = keep(create(in));
  EXPECT_EQ(reinterpret_cast<uint32_t*>(in->notify_args.words), rzGetNotifyArgs(w));
  const char* tmp = getenv("TMPDIR");
  std::string file = std::string(tmp && *tmp ? tmp : "/tmp") + "/rz_storage_dump." + std::to_string(getpid());
  EXPECT_EQ(0, rzStorageDump(w, file.c_str()));
  struct stat st;
  EXPECT_NE(0, stat(file.c_str(), &st));
}

}  // namespace

// A compiled object's inline rows reach the primary buffer when its window
// is made, in the shape of the control's rows; the largest item has room
// for the longest column, at least 512 bytes.
TEST_F(ControlWindow, AttachingLoadsTheInlineRows) {
  rztest::Compiled c(
      "release 7;\r\nrowscriber(units=1 processing=0 )\r\ndetail(height=30 )\r\n"
      "table(column=(type=char(700) name=a dbname=\"t.a\" ) column=(type=long name=b dbname=\"t.b\" ) )\r\n"
      "data(\"one\", 1, \"two\", null)\r\n");
  ASSERT_NE(nullptr, c.instance) << c.error;
  RZ_ROW_STORE* store = c.instance->row_store;
  ASSERT_NE(nullptr, store);
  EXPECT_EQ(2, store->keptRowCount);
  EXPECT_EQ(0, store->primaryCount);
  HWND w = keep(create(c.instance));
  ASSERT_TRUE(IsWindow(w));
  EXPECT_EQ(0, store->keptRowCount);
  ASSERT_EQ(2, store->primaryCount);
  EXPECT_EQ(701, store->largestItem);
  EXPECT_EQ(w, store->rowShape.window);
  EXPECT_EQ(30, store->rowShape.height);
  char text[16] = {};
  EXPECT_EQ(3, rzItemGet(store, c.instance->pool, c.instance->sub, RZ_PRIMARY, 1, 1, text, sizeof text));
  EXPECT_STREQ("two", text);
  int32_t number = 7;
  EXPECT_EQ(4, rzItemGet(store, c.instance->pool, c.instance->sub, RZ_PRIMARY, 0, 2, &number, sizeof number));
  EXPECT_EQ(1, number);
  EXPECT_EQ(RZ_ITEM_NULL, rzItemGet(store, c.instance->pool, c.instance->sub, RZ_PRIMARY, 1, 2, &number, sizeof number));
}

// The window owns the instance it holds: destroying it ends the instance,
// which no export finds any more, and a later rzFree refuses it.
TEST_F(ControlWindow, DestroyingTheWindowReleasesItsInstance) {
  RZ_INSTANCE* in = make_instance();
  HWND w = create(in);
  ASSERT_TRUE(IsWindow(w));
  ASSERT_TRUE(rzInstanceIsLive(in));
  DestroyWindow(w);
  EXPECT_FALSE(rzInstanceIsLive(in));
  EXPECT_EQ(0, rzFree(in));
}
