// Controls made windows: one window holding a control of every standard
// window class, built from its control array by FN_CtlCreateAll, with the
// window classes, styles, post-creation steps and Z order the records
// give; classes that cannot be made take the failure path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdio.h>
#include <strings.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "commctrl.h"
#include "shell/api/fnactive.h"
#include "fnctlclass.h"
#include "shell/toolbars/fnpicture.h"
#include "shell/api/fnwindow.h"
#include "kvplat_screenshot.h"
#include "kvime.h"
#include "kvimagelist.h"
#include "controls/api/kvshr.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "ctl_fixture.h"
#include "shell/views/fnlistview_local.h"

namespace {

// The script side and the window side are kept apart: add() puts control objects into window_, and
// FN_CtlCreateAll then makes their windows inside parent_, a plain window that has no script
// object. Tests that call FN_WndOpen get a window of the shell's own and leave parent_ unused.
class ControlCreation : public ControlObjects {
 public:
  void SetUp() override {
    ControlObjects::SetUp();
    // The base may have stopped at a fatal assertion, which ends only its own SetUp; going on
    // would use a runtime that isn't there.
    if (HasFatalFailure()) return;
    // A Rowscriber control's window comes from the engine.
    standin_.use(KV_ENGINE_DIR);
    window_ = make(KV_SYSCLASS_WINDOW);
    ASSERT_NE(window_, nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    // A class brush given as a system colour is the colour's index plus one, so that index 0 can't
    // be mistaken for no brush.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = "CtlCreationParent";
    // The result isn't checked: when a later test in the same process registers the name again,
    // the call fails and the first class stays in use.
    RegisterClassA(&wc);
    parent_ = CreateWindowExA(0, "CtlCreationParent", "controls", WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN, 0, 0,
                              640, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  // Destroying the parent takes the control windows with it, then their records are freed, and the
  // base comes last. The value -1 is how FN_CtlCreateAll reports failure; it is not a list and
  // must not reach FN_CtlFreeAll.
  void TearDown() override {
    if (parent_) DestroyWindow(parent_);
    if (first_ && first_ != (FN_CTLDATA*)-1) FN_CtlFreeAll(C, first_);
    ControlObjects::TearDown();
  }
  // A control of the class appended to the window's control array, placed
  // at x, y with its size (layout units).
  OB_OBJECT* add(uint32_t class_id, int16_t x, int16_t y, int16_t w, int16_t h) {
    OB_OBJECT* o = make(class_id);
    if (!o) return nullptr;
    append_object(window_, FNF_WINDOW_CONTROL, o);
    const int16_t place[] = {x, y, w, h};
    // x, y, width and height are four fields in a row, so the index counts up from
    // FNF_DRAGOBJECT_X in the order of the array above.
    for (uint32_t k = 0; k < 4; ++k) ob_set_int_field(C, o, FNF_DRAGOBJECT_X + k, place[k]);
    return o;
  }
  // The records, in control-array order.
  std::vector<FN_CTLDATA*> records() const {
    // Both a null list and the failure value -1 give an empty vector, so a caller can compare
    // sizes without asking first.
    std::vector<FN_CTLDATA*> out;
    for (FN_CTLDATA* r = first_; r && r != (FN_CTLDATA*)-1; r = r->next_sibling) out.push_back(r);
    return out;
  }

  OB_OBJECT* window_ = nullptr;
  HWND parent_ = nullptr;
  // The head of the sibling list, freed by TearDown. A test that frees its records itself must
  // keep them in a local variable, or they would be freed twice.
  FN_CTLDATA* first_ = nullptr;
  enginetest::StandIn standin_;
};

std::string class_of(HWND w) {
  // The buffer starts empty, so a failed call gives an empty string; a name longer than 63
  // characters would be cut.
  char name[64] = "";
  GetClassNameA(w, name, sizeof name);
  return name;
}

// Each row of the table makes one object, fills its fields through setup, and after the windows
// exist looks at the result through check. The rows share one parent, so they also test that the
// controls come out in array order with the right siblings.
TEST_F(ControlCreation, AWindowWithEveryStandardClass) {
  struct Control {
    uint32_t class_id;
    const char* window_class;
    int16_t x, y, w, h;
    // Runs before any window exists and only writes fields of the object. It gets the fixture
    // because set, set_text and append_text are called on it.
    std::function<void(ControlCreation*, OB_OBJECT*)> setup;
    // Runs after creation and sees just the window, so it checks what the control itself reports
    // and not what the record says.
    std::function<void(HWND)> check;
  };
  const Control controls[] = {
      {KV_SYSCLASS_COMMANDBUTTON, "button", 40, 40, 300, 100,
       [](ControlCreation* t, OB_OBJECT* o) {
         t->set_text(o, FNF_COMMANDBUTTON_TEXT, "&Save");
         t->set(o, FNF_COMMANDBUTTON_DEFAULT, 1);
       },
       [](HWND w) {
         char text[16] = "";
         GetWindowTextA(w, text, sizeof text);
         EXPECT_STREQ(text, "&Save");
       }},
      {KV_SYSCLASS_CHECKBOX, "button", 40, 160, 400, 80,
       [](ControlCreation* t, OB_OBJECT* o) {
         t->set_text(o, FNF_CHECKBOX_TEXT, "third");
         t->set(o, FNF_CHECKBOX_THREESTATE, 1);
         // Both flags are set on purpose: checked alone would give 1, and the expected 2 shows
         // that the third state wins over it.
         t->set(o, FNF_CHECKBOX_CHECKED, 1);
         t->set(o, FNF_CHECKBOX_THIRDSTATE, 1);
       },
       [](HWND w) { EXPECT_EQ(SendMessageA(w, BM_GETCHECK, 0, 0), 2) << "the third state is set last"; }},
      {KV_SYSCLASS_CHECKBOX, "button", 40, 240, 400, 80,
       [](ControlCreation* t, OB_OBJECT* o) {
         t->set_text(o, FNF_CHECKBOX_TEXT, "checked");
         t->set(o, FNF_CHECKBOX_CHECKED, 1);
       },
       [](HWND w) { EXPECT_EQ(SendMessageA(w, BM_GETCHECK, 0, 0), 1); }},
      {KV_SYSCLASS_GROUPBOX, "button", 480, 20, 700, 560,
       [](ControlCreation* t, OB_OBJECT* o) { t->set_text(o, FNF_GROUPBOX_TEXT, "group"); }, [](HWND) {}},
      {KV_SYSCLASS_RADIOBUTTON, "button", 520, 100, 300, 80,
       [](ControlCreation* t, OB_OBJECT* o) {
         t->set_text(o, FNF_RADIOBUTTON_TEXT, "one");
         t->set(o, FNF_RADIOBUTTON_CHECKED, 1);
       },
       [](HWND w) { EXPECT_EQ(SendMessageA(w, BM_GETCHECK, 0, 0), 1); }},
      {KV_SYSCLASS_RADIOBUTTON, "button", 520, 200, 300, 80,
       [](ControlCreation* t, OB_OBJECT* o) { t->set_text(o, FNF_RADIOBUTTON_TEXT, "two"); },
       [](HWND w) { EXPECT_EQ(SendMessageA(w, BM_GETCHECK, 0, 0), 0); }},
      {KV_SYSCLASS_RADIOBUTTON, "button", 520, 300, 300, 80,
       [](ControlCreation* t, OB_OBJECT* o) { t->set_text(o, FNF_RADIOBUTTON_TEXT, "three"); }, [](HWND) {}},
      {KV_SYSCLASS_STATICTEXT, "button", 40, 360, 400, 70,
       [](ControlCreation* t, OB_OBJECT* o) { t->set_text(o, FNF_STATICTEXT_TEXT, "static"); }, [](HWND) {}},
      {KV_SYSCLASS_SINGLELINEEDIT, "edit", 1300, 40, 600, 90,
       [](ControlCreation* t, OB_OBJECT* o) {
         t->set_text(o, FNF_SINGLELINEEDIT_TEXT, "single");
         t->set(o, FNF_SINGLELINEEDIT_LIMIT, 20);
         // The field says disabled, yet the limit of 20 must still have reached the control.
         t->set(o, FNF_SINGLELINEEDIT_ENABLED, 0);
       },
       [](HWND w) {
         EXPECT_EQ(SendMessageA(w, EM_GETLIMITTEXT, 0, 0), 20);
         EXPECT_FALSE(IsWindowEnabled(w)) << "disabled after its creation";
       }},
      {KV_SYSCLASS_MULTILINEEDIT, "edit", 1300, 160, 600, 240,
       [](ControlCreation* t, OB_OBJECT* o) {
         t->set_text(o, FNF_MULTILINEEDIT_TEXT, "multi\r\nline");
         t->set(o, FNF_MULTILINEEDIT_VSCROLLBAR, 1);
         // 0x7FFF is the largest value a signed 16-bit field can hold, so this is the upper edge
         // of the limit.
         t->set(o, FNF_MULTILINEEDIT_LIMIT, 0x7FFF);
       },
       [](HWND w) { EXPECT_EQ(SendMessageA(w, EM_GETLIMITTEXT, 0, 0), 0x7FFF); }},
      {KV_SYSCLASS_LISTBOX, "listbox", 1300, 440, 600, 300,
       [](ControlCreation* t, OB_OBJECT* o) {
         t->append_text(o, FNF_LISTBOX_ITEM, "first");
         t->append_text(o, FNF_LISTBOX_ITEM, "second");
         t->set(o, FNF_LISTBOX_BORDER, 1);
         // Border kind 5 is the sunken one, which shows up as the extended client-edge style and
         // not as WS_BORDER.
         t->set(o, FNF_LISTBOX_BORDERSTYLE, 5);
       },
       [](HWND w) {
         EXPECT_EQ(SendMessageA(w, LB_GETCOUNT, 0, 0), 2);
         EXPECT_EQ(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
       }},
      {KV_SYSCLASS_DROPDOWNLISTBOX, "combobox", 40, 460, 400, 400,
       [](ControlCreation* t, OB_OBJECT* o) {
         t->append_text(o, FNF_DROPDOWNLISTBOX_ITEM, "red");
         t->append_text(o, FNF_DROPDOWNLISTBOX_ITEM, "green");
         // The text matches the second item, and since the list counts from zero the selection is
         // expected at 1.
         t->set_text(o, FNF_DROPDOWNLISTBOX_TEXT, "green");
       },
       [](HWND w) {
         EXPECT_EQ(SendMessageA(w, CB_GETCOUNT, 0, 0), 2);
         EXPECT_EQ(SendMessageA(w, CB_GETCURSEL, 0, 0), 1) << "its text is selected";
       }},
      {KV_SYSCLASS_HSCROLLBAR, "scrollbar", 40, 900, 800, 60,
       [](ControlCreation* t, OB_OBJECT* o) { t->set(o, FNF_HSCROLLBAR_POSITION, 30); },
       [](HWND w) {
         // Started at -1 so that a call that fills in nothing can't pass as the range from 0. The
         // row sets just the position, so 0 to 100 is the range of an object whose limits were
         // left alone.
         int lo = -1, hi = -1;
         GetScrollRange(w, SB_CTL, &lo, &hi);
         EXPECT_EQ(lo, 0);
         EXPECT_EQ(hi, 100);
         EXPECT_EQ(GetScrollPos(w, SB_CTL), 30);
       }},
      {KV_SYSCLASS_VSCROLLBAR, "scrollbar", 2100, 40, 60, 500,
       [](ControlCreation* t, OB_OBJECT* o) { t->set(o, FNF_VSCROLLBAR_STDWIDTH, 1); },
       [](HWND w) {
         // The row asks for a width of 60 units, but stdwidth is set, so the system's scroll bar
         // width must win over it.
         RECT r;
         GetWindowRect(w, &r);
         EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXVSCROLL)) << "the standard width";
       }},
      {KV_SYSCLASS_HPROGRESSBAR, "msctls_progress32", 900, 900, 600, 60,
       [](ControlCreation* t, OB_OBJECT* o) { t->set(o, FNF_HPROGRESSBAR_POSITION, 40); },
       [](HWND w) { EXPECT_EQ(SendMessageA(w, WM_USER + 8, 0, 0), 40) << "its position"; }},
      {KV_SYSCLASS_VPROGRESSBAR, "msctls_progress32", 2200, 40, 60, 500, [](ControlCreation*, OB_OBJECT*) {},
       [](HWND) {}},
      {KV_SYSCLASS_HTRACKBAR, "msctls_trackbar32", 900, 1000, 600, 90,
       [](ControlCreation* t, OB_OBJECT* o) {
         // The maximum has to be in force before the position means anything, and 20 lies inside 0
         // to 50, so it must be read back unchanged.
         t->set(o, FNF_HTRACKBAR_MAXPOSITION, 50);
         t->set(o, FNF_HTRACKBAR_POSITION, 20);
       },
       [](HWND w) {
         EXPECT_EQ(SendMessageA(w, TBM_GETRANGEMAX, 0, 0), 50);
         EXPECT_EQ(SendMessageA(w, TBM_GETPOS, 0, 0), 20);
       }},
      {KV_SYSCLASS_VTRACKBAR, "msctls_trackbar32", 2300, 40, 90, 500, [](ControlCreation*, OB_OBJECT*) {},
       [](HWND) {}},
  };
  // Kept in table order, so that object k, record k and row k can be compared by one index further
  // down.
  std::vector<OB_OBJECT*> objects;
  for (const Control& c : controls) {
    objects.push_back(add(c.class_id, c.x, c.y, c.w, c.h));
    ASSERT_NE(objects.back(), nullptr);
    c.setup(this, objects.back());
  }
  // The multi-line edit, made after the first controls, is brought on top.
  const size_t top = 9;
  set(objects[top], FNF_DRAGOBJECT_BRINGTOTOP, 1);

  // Stored in the member at once, so that TearDown frees the records even when an assertion below
  // ends the test.
  first_ = FN_CtlCreateAll(C, window_, parent_);
  ASSERT_NE(first_, (FN_CTLDATA*)-1);
  const std::vector<FN_CTLDATA*> recs = records();
  // A fatal check, because the loop indexes objects and controls with the same k.
  ASSERT_EQ(recs.size(), std::size(controls));
  for (size_t k = 0; k < recs.size(); ++k) {
    SCOPED_TRACE(std::to_string(k) + " " + controls[k].window_class);
    const FN_CTLDATA* r = recs[k];
    EXPECT_EQ(r->object, objects[k]);
    ASSERT_TRUE(IsWindow(r->window));
    EXPECT_EQ(GetParent(r->window), parent_);
    // The system may report its classes in another case, such as Button for button, so the live
    // name is compared without regard to case; the record's own name must match exactly.
    EXPECT_EQ(strcasecmp(class_of(r->window).c_str(), controls[k].window_class), 0) << class_of(r->window);
    EXPECT_STREQ(r->class_name, controls[k].window_class);
    // A checked radio button is a tab stop, as the button control makes it.
    const bool checked_radio = r->class_id == KV_SYSCLASS_RADIOBUTTON && ((FN_RADIODATA*)r->class_data)->checked;
    // The whole style word is compared, so any bit that creation adds or drops fails here. The one
    // exception is a checked radio button, where WS_TABSTOP is added to the record's style before
    // comparing.
    EXPECT_EQ((uint32_t)GetWindowLongA(r->window, GWL_STYLE), r->style | (checked_radio ? WS_TABSTOP : 0));
    controls[k].check(r->window);
  }
  // GW_CHILD gives the child at the top of the Z order. Index 9 is the multi-line edit, counted
  // from the command button at 0.
  EXPECT_EQ(GetWindow(parent_, GW_CHILD), recs[top]->window) << "bringtotop puts it above its siblings";
  EXPECT_NE(GetWindow(parent_, GW_CHILD), recs.back()->window);
  // The ids from 1000 and the radio groups' ids are given when a window
  // activates its controls (window_accept_test.cpp).

  UpdateWindow(parent_);
  const std::string dir = KV_BIN_DIR "/../test-output";
  // The result isn't checked, since the directory is there already after the first run; a real
  // failure shows when the picture can't be written.
  mkdir(dir.c_str(), 0755);
  const std::string png = dir + "/controls_window.png";
  ASSERT_TRUE(kvplat_screenshot(parent_, png.c_str())) << png;
  FILE* f = fopen(png.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // The first eight bytes of a PNG file are fixed, so comparing them shows that a picture was
  // written without depending on how the controls are drawn.
  unsigned char signature[8] = {};
  EXPECT_EQ(fread(signature, 1, 8, f), 8u);
  fclose(f);
  EXPECT_EQ(memcmp(signature, "\x89PNG\r\n\x1a\n", 8), 0);
}

// Each case puts a good button ahead of the control that fails, so the test shows that one failure
// undoes the window's other controls as well. The two cases part when there is no parent: the
// omcontrol has no reader, while a rowscriber's record can still be read.
TEST_F(ControlCreation, ControlsThatCannotBeMadeFailTheirWindowsControls) {
  struct Case {
    const char* name;
    uint32_t class_id;
  } cases[] = {
      {"a control of a class without reader", KV_SYSCLASS_OMCONTROL},
      {"a rowscriber", KV_SYSCLASS_ROWSCRIBER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OB_OBJECT* w = make(KV_SYSCLASS_WINDOW);
    ASSERT_NE(w, nullptr);
    // add() appends to window_, so the fresh window takes its place for this pass and each case
    // starts with an empty control array.
    std::swap(w, window_);
    add(KV_SYSCLASS_COMMANDBUTTON, 0, 0, 100, 100);
    add(c.class_id, 0, 200, 100, 100);
    EXPECT_EQ(FN_CtlCreateAll(C, window_, parent_), (FN_CTLDATA*)-1);
    // The button could be made on its own, so an empty parent means that it was destroyed again,
    // or never made, once its neighbour failed.
    EXPECT_EQ(GetWindow(parent_, GW_CHILD), nullptr) << "no control of the window stays";
    // Without a parent window only the records are built: a class
    // without reader still fails, the others are read.
    FN_CTLDATA* records_only = FN_CtlCreateAll(C, window_, nullptr);
    if (c.class_id == KV_SYSCLASS_OMCONTROL) {
      EXPECT_EQ(records_only, (FN_CTLDATA*)-1);
    } else {
      ASSERT_NE(records_only, (FN_CTLDATA*)-1);
      // The first record is the button's, so the rowscriber's is its next sibling; it has been
      // read, but has no window.
      ASSERT_NE(records_only->next_sibling, nullptr);
      EXPECT_EQ(records_only->next_sibling->window, nullptr);
      // This list never goes into first_, so it is freed here.
      FN_CtlFreeAll(C, records_only);
    }
    std::swap(w, window_);
  }
}

// Null and -1 mean different things: null says there was nothing to make, -1 that something could
// not be made. A caller that tests for null alone would take a failure for a list.
TEST_F(ControlCreation, NoObjectOrNoControlsGiveNoRecords) {
  EXPECT_EQ(FN_CtlCreateAll(C, nullptr, parent_), nullptr);
  EXPECT_EQ(FN_CtlCreateAll(C, window_, parent_), nullptr);
  EXPECT_EQ(FN_CtlCreateAll(C, make(KV_SYSCLASS_COMMANDBUTTON), parent_), nullptr) << "a class without control array";
}

// A list view is filled with the items of its object in order, with their
// picture numbers (none past the list's end), each with a record of its
// label, then sorted as its sort type says.
TEST_F(ControlCreation, ListViewsAreFilledWithTheirObjectsItemsAndSorted) {
  OB_OBJECT* o = add(KV_SYSCLASS_LISTVIEW, 10, 10, 400, 300);
  for (const char* item : {"pear", "Apple", "fig"}) append_text(o, FNF_LISTVIEW_ITEM, item);
  // The picture numbers count from 1 and the control's image indexes from 0, so 3 becomes 2 and 1
  // becomes 0. There are two numbers for three items, so fig, the last one, gets no picture and
  // reads -1.
  for (int16_t picture : {3, 1}) {
    if (OT_DATA_NODE* n = next_element(o, FNF_LISTVIEW_ITEMPICTUREINDEX)) *n = OT_DATA_NODE{(uint16_t)picture, 0x0500, OT_INTEGER};
  }
  set(o, FNF_LISTVIEW_SORTTYPE, 2);
  first_ = FN_CtlCreateAll(C, window_, parent_);
  ASSERT_NE(first_, (FN_CTLDATA*)-1);
  HWND list = first_->window;
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  // The rows are in the order expected after sorting. Sort type 2 turns pear, Apple, fig into
  // pear, fig, Apple, a descending order, and the images must move with their texts.
  struct Row {
    const char* text;
    int image;
  } want[] = {{"pear", 2}, {"fig", -1}, {"Apple", 0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    char text[16] = "";
    LVITEMA it = {};
    // Only the members named in the mask are filled in; without LVIF_PARAM the record pointer
    // below would stay null.
    it.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    it.iItem = i;
    it.pszText = text;
    it.cchTextMax = sizeof text;
    ASSERT_TRUE(SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&it));
    EXPECT_STREQ(text, want[i].text) << "the control's own text";
    EXPECT_EQ(it.iImage, want[i].image);
    // Checked before the cast below follows the pointer. After the sort the item must still carry
    // the record of its own label.
    ASSERT_NE(it.lParam, 0);
    EXPECT_STREQ(((const FN_LVITEMDATA*)it.lParam)->text, want[i].text);
  }
}

// List and tree views are made with the pictures their picture-name
// properties name, a name that loads nothing shown as the stock picture; a
// tree's state list starts with its first picture twice.
TEST_F(ControlCreation, ViewsAreMadeWithThePicturesTheirPropertiesName) {
  struct Case {
    uint32_t class_id, field;
    UINT get_list;
    WPARAM selector;
    // Two names are given and both count, including the one that loads nothing. The tree's state
    // list has its first picture twice, so 1 + 2 makes 3.
    int32_t images;
  } cases[] = {
      {KV_SYSCLASS_LISTVIEW, FNF_LISTVIEW_LARGEPICTURENAME, LVM_GETIMAGELIST, LVSIL_NORMAL, 2},
      {KV_SYSCLASS_LISTVIEW, FNF_LISTVIEW_SMALLPICTURENAME, LVM_GETIMAGELIST, LVSIL_SMALL, 2},
      {KV_SYSCLASS_LISTVIEW, FNF_LISTVIEW_STATEPICTURENAME, LVM_GETIMAGELIST, LVSIL_STATE, 2},
      {KV_SYSCLASS_TREEVIEW, FNF_TREEVIEW_PICTURENAME, TVM_GETIMAGELIST, TVSIL_NORMAL, 2},
      {KV_SYSCLASS_TREEVIEW, FNF_TREEVIEW_STATEPICTURENAME, TVM_GETIMAGELIST, TVSIL_STATE, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    OB_OBJECT* w = make(KV_SYSCLASS_WINDOW);
    ASSERT_NE(w, nullptr);
    std::swap(w, window_);
    OB_OBJECT* o = add(c.class_id, 10, 10, 400, 300);
    for (const char* name : {"Save!", "Nothing!"}) append_text(o, c.field, name);
    FN_CTLDATA* made = FN_CtlCreateAll(C, window_, parent_);
    // The fixture's own window object goes back before the first assertion, so leaving the test
    // early can't lose it.
    std::swap(w, window_);
    ASSERT_NE(made, (FN_CTLDATA*)-1);
    ASSERT_NE(made, nullptr);
    auto* list = (KVIMAGELIST*)SendMessageA(made->window, c.get_list, c.selector, 0);
    EXPECT_NE(list, nullptr);
    // The list may be null after the soft check above, so it is tested again before it is counted.
    EXPECT_EQ(list ? KVImageList_GetImageCount(list) : 0, c.images);
    // The window goes before its record is freed, and both go here because made is never stored in
    // first_.
    DestroyWindow(made->window);
    FN_CtlFreeAll(C, made);
  }
}

// A drawing object must give a real record, neither null nor -1, even though no window belongs to
// it; code that walks the records has to expect a null window in one that succeeded.
TEST_F(ControlCreation, DrawingObjectsGetRecordsButNoWindow) {
  add(KV_SYSCLASS_RECTANGLE, 10, 10, 100, 100);
  first_ = FN_CtlCreateAll(C, window_, parent_);
  ASSERT_NE(first_, (FN_CTLDATA*)-1);
  ASSERT_NE(first_, nullptr);
  EXPECT_EQ(first_->window, nullptr);
  EXPECT_EQ(GetWindow(parent_, GW_CHILD), nullptr);
}

}  // namespace

namespace {

// FN_WndOpen either opens the window with its controls and returns 1, or returns -1 and leaves
// nothing behind. In both halves the object's life ends with its window, so the test has to drop
// its own pointer afterwards.
TEST_F(ControlCreation, AWindowOpensWithItsControlsActiveOrNotAtAll) {
  rt_->active = 1;
  OB_OBJECT* button = add(KV_SYSCLASS_COMMANDBUTTON, 40, 40, 300, 100);
  set_text(button, FNF_COMMANDBUTTON_TEXT, "OK");
  ASSERT_EQ(FN_WndOpen(C, window_, nullptr), 1);
  const FN_CTLDATA* rec = FN_CtlFromObj(C, window_);
  ASSERT_NE(rec, nullptr);
  ASSERT_NE(rec->first_child, nullptr);
  HWND child = rec->first_child->window;
  EXPECT_EQ(GetParent(child), rec->window);
  // The same record has to come back from the window handle, from the object and from the parent's
  // child list; if one lookup gave another record, messages and script calls would reach different
  // state.
  EXPECT_EQ(FN_CtlFromWnd(child), rec->first_child) << "the control is active";
  EXPECT_EQ(FN_CtlFromObj(C, button), rec->first_child);
  // The window's end destroys its object, and with it the controls.
  DestroyWindow(rec->window);
  // The object has ended with its window, so its pointer is taken out of the fixture's list and
  // nothing follows it later.
  objects_.erase(std::remove(objects_.begin(), objects_.end(), window_), objects_.end());
  EXPECT_EQ(FindWindowA("FNWND370", nullptr), nullptr);

  // An omcontrol among the controls: the window does not open, and its
  // window's destruction ends the object with it, as any window's end does.
  window_ = make(KV_SYSCLASS_WINDOW);
  add(KV_SYSCLASS_COMMANDBUTTON, 40, 40, 300, 100);
  add(KV_SYSCLASS_OMCONTROL, 40, 200, 300, 100);
  // After the failed open, window_ may point to an object that has ended and can't be asked. The
  // registered reference can: the runtime sets it to 0 when the object goes.
  uint32_t window_ref = 0;
  ob_insert_instance_ref(C, window_, &window_ref);
  EXPECT_EQ(FN_WndOpen(C, window_, nullptr), -1);
  EXPECT_EQ(window_ref, 0u) << "the object ended with its window";
  objects_.erase(std::remove(objects_.begin(), objects_.end(), window_), objects_.end());
  EXPECT_EQ(FindWindowA("FNWND370", nullptr), nullptr) << "no window opened";
}

}  // namespace

namespace {

// The look a control is given: its border kind, and for a visual user
// object the main-window look too.
TEST_F(ControlCreation, SubclassingGivesTheBorderLook) {
  OB_OBJECT* list = add(KV_SYSCLASS_LISTBOX, 0, 0, 200, 200);
  set(list, FNF_LISTBOX_BORDER, 1);
  set(list, FNF_LISTBOX_BORDERSTYLE, 5);
  add(KV_SYSCLASS_USEROBJECT, 0, 300, 200, 200);
  first_ = FN_CtlCreateAll(C, window_, parent_);
  ASSERT_NE(first_, (FN_CTLDATA*)-1);
  const std::vector<FN_CTLDATA*> recs = records();
  ASSERT_EQ(recs.size(), 2u);
  // -1 stands for a window without a border look, which keeps it apart from border kind 0.
  // Creation alone must not give the look; that is the work of FN_CtlSubclass.
  for (FN_CTLDATA* r : recs) EXPECT_EQ(KVC_Get3DKind(r->window), -1) << "nothing before";
  for (FN_CTLDATA* r : recs) FN_CtlSubclass(C, r);
  // The kind word holds more than the border: 32 is combined with kind 5, which makes 37. The user
  // object reads 80 with border kind 0, so a reader of this value can't take it for the plain
  // kind.
  EXPECT_EQ(KVC_Get3DKind(recs[0]->window), 32 | 5) << "a list box of border kind 5";
  EXPECT_NE(GetPropA(recs[0]->window, "WNDPROC3D"), nullptr) << "its earlier procedure kept";
  EXPECT_EQ(KVC_Get3DKind(recs[1]->window), 80) << "a window of another class, border kind 0";
  EXPECT_NE(GetPropA(recs[1]->window, "MAINPROC3D"), nullptr) << "and the main-window look";
}

// The styles of the border kinds on a new shell.
TEST_F(ControlCreation, BorderKindsGiveTheirStyles) {
  const uint32_t caption = WS_CAPTION, frame = WS_BORDER | WS_THICKFRAME;
  // Each row starts from styles that the kind must remove or replace. Kind 1 turns WS_THICKFRAME
  // into WS_BORDER, kind 3 gives both, and kinds 5 and 6 move the border into the extended style.
  // WS_CAPTION contains the WS_BORDER bit, so stripping that bit blindly would break a title bar;
  // the last row guards against it.
  const struct {
    uint32_t kind, style, ex_style, want_style, want_ex;
  } cases[] = {
      {0, frame, WS_EX_CLIENTEDGE, 0, 0},
      {1, WS_THICKFRAME, 0, WS_BORDER, 0},
      {2, 0, WS_EX_CLIENTEDGE, WS_BORDER, 0},
      {3, 0, 0, frame, 0},
      {4, frame, 0, 0, 0},
      {5, frame, 0, 0, WS_EX_CLIENTEDGE},
      {6, 0, 0, 0, WS_EX_CLIENTEDGE},
      {0, caption | WS_THICKFRAME, 0, caption, 0},  // the full caption keeps its border
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(KVC_Style(c.style, c.kind), c.want_style);
    EXPECT_EQ(KVC_StyleEx(c.ex_style, c.kind), c.want_ex);
  }
  // The window starts with WS_BORDER so that kind 5 has something to remove: KVC_SetBorder must
  // change both style words of a live window, not just compute them.
  HWND w = CreateWindowExA(0, "button", "", WS_CHILD | WS_BORDER, 0, 0, 10, 10, parent_, nullptr, nullptr, nullptr);
  KVC_SetBorder(w, 5);
  EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & WS_BORDER, 0);
  EXPECT_EQ(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
  // Set directly, the kind reads as plain 5, without the 32 that subclassing a list box adds.
  EXPECT_EQ(KVC_Get3DKind(w), 5);
  EXPECT_EQ(SetIMEModeToIMM(w, 3), 1);
  // The mode is read back from the window and not from a stored number, so 3 means that the window
  // has lost its input context.
  EXPECT_EQ(GetIMEModeFromIMM(w), 3) << "the input method disabled";
  DestroyWindow(w);
}

}  // namespace

namespace {

TEST_F(ControlCreation, ScriptColoursResolveToRgb) {
  // The high bits choose how a script colour is read. With none set it is the RGB value itself;
  // bits 30, 25, 28 and 26 each name one system colour; bit 27 takes a system colour index from
  // the low bits. Bit 29 is dropped, and the colour below it stays.
  const struct {
    uint32_t colour;
    COLORREF rgb;
  } cases[] = {
      {0x00123456, 0x00123456},
      {1u << 30, GetSysColor(COLOR_WINDOW)},
      {1u << 25, GetSysColor(COLOR_WINDOWTEXT)},
      {1u << 28, GetSysColor(COLOR_APPWORKSPACE)},
      {1u << 26, GetSysColor(COLOR_BTNFACE)},
      {(1u << 27) | COLOR_HIGHLIGHT, GetSysColor(COLOR_HIGHLIGHT)},
      {(1u << 29) | 0x00654321, 0x00654321},  // transparency is the callers' matter
  };
  for (const auto& c : cases) EXPECT_EQ(FN_ResolveColor(c.colour), c.rgb) << std::hex << c.colour;
}

// The colour answer a control gives its parent's WM_CTLCOLOR* handling.
TEST_F(ControlCreation, ControlsAnswerTheirColours) {
  // The transparent colour has no RGB bits, so it can't be mistaken for a visible background. Text
  // and background differ in each byte, so swapping the two would show.
  const uint32_t kBack = 0x00102030, kText = 0x00405060, kTransparent = 1u << 29;
  struct Case {
    const char* name;
    uint32_t class_id;
    uint32_t colours_field;  // text colour, then background; 0 for none
    uint32_t back, text;
    bool disabled;
    int brush;  // 0 none, 1 its own, 2 the stock null brush
    bool sets_text;
  } cases[] = {
      {"a static text", KV_SYSCLASS_STATICTEXT, FNF_STATICTEXT_TEXTCOLOR, kBack, kText, false, 1, true},
      {"a transparent check box", KV_SYSCLASS_CHECKBOX, FNF_CHECKBOX_TEXTCOLOR, kTransparent, kText, false, 2, true},
      {"a command button keeps the text colour", KV_SYSCLASS_COMMANDBUTTON, 0, 0, 0, false, 0, false},
      {"a disabled edit has no brush of its own", KV_SYSCLASS_SINGLELINEEDIT, FNF_SINGLELINEEDIT_TEXTCOLOR, kBack,
       kText, true, 0, true},
      {"a scroll bar does not answer", KV_SYSCLASS_HSCROLLBAR, 0, 0, 0, false, 0, false},
  };
  // The controls are added in table order, which lets cases[k] and recs[k] be matched by index
  // after creation.
  for (const Case& c : cases) {
    OB_OBJECT* o = add(c.class_id, 0, 0, 200, 100);
    if (c.colours_field) {
      for (uint32_t k = 0; k < 2; ++k) {
        // The first pass writes the text colour and the second the background, one field further
        // on. Colours need more than 16 bits, so they go in as long values.
        OT_DATA_NODE v{k ? c.back : c.text, OB_FLD_FLAGS_LONG, OT_LONG};
        ASSERT_EQ(ob_set_field(C, o, c.colours_field + k, &v), 0);
      }
    }
    // One row is disabled and it is the edit, which is why the edit's own field index can be used
    // here.
    if (c.disabled) set(o, FNF_SINGLELINEEDIT_ENABLED, 0);
  }
  first_ = FN_CtlCreateAll(C, window_, parent_);
  ASSERT_NE(first_, (FN_CTLDATA*)-1);
  const std::vector<FN_CTLDATA*> recs = records();
  ASSERT_EQ(recs.size(), std::size(cases));
  for (size_t k = 0; k < recs.size(); ++k) {
    SCOPED_TRACE(cases[k].name);
    FN_CTLDATA* r = recs[k];
    HDC dc = GetDC(r->window);
    // Both colours start at a value that no row uses, so a control that doesn't touch the device
    // context can be told from one that sets a colour.
    SetTextColor(dc, 0x00777777);
    SetBkColor(dc, 0x00777777);
    const HBRUSH brush = FN_CtlColor(C, r, dc);
    switch (cases[k].brush) {
      case 0:
        EXPECT_EQ(brush, nullptr);
        break;
      case 1:
        EXPECT_EQ(brush, r->background);
        // Needed next to the comparison above: if the record had no brush, two nulls would be
        // equal and the check would pass.
        EXPECT_NE(brush, nullptr);
        EXPECT_EQ(GetBkColor(dc), kBack);
        break;
      default:
        EXPECT_EQ(brush, (HBRUSH)GetStockObject(NULL_BRUSH));
        break;
    }
    // The disabled edit shows why brush and text are separate columns: it gives no brush of its
    // own and still sets its text colour.
    EXPECT_EQ(GetTextColor(dc), cases[k].sets_text ? kText : 0x00777777u);
    ReleaseDC(r->window, dc);
  }
}

}  // namespace

namespace {

// A user object's controls are made in its window while the session runs,
// and become active with the window that holds it.
TEST_F(ControlCreation, AUserObjectsControlsOpenInsideIt) {
  rt_->active = 1;
  OB_OBJECT* holder = add(KV_SYSCLASS_USEROBJECT, 40, 40, 1200, 600);
  // Made with make() and not add(), since add() would put the button into the window's control
  // array and not into the user object's.
  OB_OBJECT* button = make(KV_SYSCLASS_COMMANDBUTTON);
  append_object(holder, FNF_USEROBJECT_CONTROL, button);
  ob_set_int_field(C, button, FNF_DRAGOBJECT_WIDTH, 400);
  ob_set_int_field(C, button, FNF_DRAGOBJECT_HEIGHT, 100);
  ASSERT_EQ(FN_WndOpen(C, window_, nullptr), 1);
  const FN_CTLDATA* uo = FN_CtlFromObj(C, holder);
  ASSERT_NE(uo, nullptr);
  const FN_CTLDATA* inner = FN_CtlFromObj(C, button);
  ASSERT_NE(inner, nullptr) << "the user object's control is active";
  // The parent and the owner are different windows here: the button is a child of the user
  // object's window, but its owner_window is the window that was opened.
  EXPECT_EQ(uo->first_child, inner);
  EXPECT_EQ(GetParent(inner->window), uo->window);
  EXPECT_EQ(inner->owner_window, FN_CtlFromObj(C, window_)->window) << "owned by the window";
  // The handle is copied before the window goes, because the record it is read from ends with the
  // window.
  const HWND inner_window = inner->window;
  DestroyWindow(FN_CtlFromObj(C, window_)->window);
  objects_.erase(std::remove(objects_.begin(), objects_.end(), window_), objects_.end());
  EXPECT_FALSE(IsWindow(inner_window));
  // The handle lookup must forget the control as well; a record left there could be found through
  // a handle that no longer names a window.
  EXPECT_EQ(FN_CtlFromWnd(inner_window), nullptr);
}

}  // namespace
