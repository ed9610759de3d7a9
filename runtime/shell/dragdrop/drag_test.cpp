// Dragging with the injected mouse: an edit that drags automatically is
// pressed, moved across its window and released over a list box. Each
// target hears enter, within and leave in turn and the list the drop, with
// the edit as the source and the item under the pointer; over the title
// bar the no-drop cursor shows and the outline hides; a release outside the
// runtime's windows or cancel mode drops nothing; a drag icon shows the
// drag alone, without outline.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "fndrag.h"
#include "shell/toolbars/fnpicture.h"
#include "shell/api/fnrtctx.h"
#include "commctrl.h"
#include "shell/api/fnwindow.h"
#include "kvimagelist.h"
#include "controls/api/kvshr.h"
#include "kvplat_input.h"
#include "kvplat_screenshot.h"
#include "core/api/obevent.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obreqqueue.h"
#include "core/api/otarglist.h"
#include "pasm.h"
#include "shell/windows/window_layer_fixture.h"
#include "windows.h"

namespace {

// Enter, leave and drop events as the scripts log them, one hexadecimal
// digit each; within events only count and name their target.
enum Code { kEditEnter = 1, kEditLeave, kEditDrop, kWndEnter, kWndLeave, kWndDrop, kListEnter, kListLeave, kListDrop };
enum Within { kEditWithin = 1, kWndWithin, kListWithin };

std::string log_code(int code) {
  return "    push_shared_var_lv gl_log\n    push_shared_var gl_log\n    push_const_long 16\n    mult_long\n"
         "    push_const_long " + std::to_string(code) + "\n    add_long\n    assign_long 0\n";
}

std::string within_code(int code) {
  return "    push_shared_var_lv gl_within\n    push_shared_var gl_within\n    push_const_long 1\n    add_long\n"
         "    assign_long 0\n    push_shared_var_lv gl_within_last\n    push_const_long " + std::to_string(code) +
         "\n    assign_long 0\n";
}

std::string event(const std::string& head, const std::string& body) {
  return "  event long " + head + "\n" + body + "    push_const_long 0\n    return 1, 0\n  end\n";
}

std::string drag_events(int enter, int leave, int drop, int within, const std::string& drop_args,
                        const std::string& drop_extra = "") {
  return event("dragenter(dragobject source)", log_code(enter)) +
         event("dragleave(dragobject source)", log_code(leave)) +
         event("dragwithin(dragobject source" + std::string(drop_args.empty() ? "" : ", integer index") + ")",
               within_code(within)) +
         event("dragdrop(dragobject source" + drop_args + ")", log_code(drop) + drop_extra);
}

// The list's drop keeps its source, index and the dragged object.
const std::string kKeepDrop =
    "    push_shared_var_lv gl_source\n    push_local_var source\n    assign_obinst 0\n"
    "    push_shared_var_lv gl_index\n    push_local_var index\n    assign_long 0\n"
    "    push_shared_var_lv gl_dragged\n    push_func_class systemfunctions\n    class_call 370, 0, 0\n"
    "    push_result\n    assign_obinst 0\n";

std::string edit(const std::string& name, const std::string& inits) {
  return "class " + name + " : singlelineedit\n  init x = 64\n  init y = 64\n  init width = 480\n"
         "  init height = 96\n  init dragauto = true\n" + inits +
         drag_events(kEditEnter, kEditLeave, kEditDrop, kEditWithin, "") + "endclass\n";
}

std::string window(const std::string& name, const std::string& source) {
  return "class " + name + " : window\n  init title = \"Drag\"\n  init width = 2000\n  init height = 1400\n"
         "  control " + source + ", lb_target\n" + drag_events(kWndEnter, kWndLeave, kWndDrop, kWndWithin, "") +
         "endclass\n";
}

std::string open_function(const std::string& name, const std::string& win) {
  return "  function integer " + name + "()\n    local " + win + " lw_main\n    push_local_var_rp lw_main\n"
         "    push_func_class systemfunctions\n    class_call 136, 1, 0\n    push_result\n    return 1, 0\n  end\n";
}

std::string take(const std::string& name, const std::string& var, const std::string& type) {
  return "  function " + type + " " + name + "()\n    push_shared_var " + var + "\n    push_shared_var_lv " + var +
         "\n    push_const_long 0\n    assign_long 0\n    return 1, 0\n  end\n";
}

std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_drag.apl\"\n"
         "global long gl_log\nglobal long gl_within\nglobal long gl_within_last\nglobal long gl_index\n"
         "global dragobject gl_source\nglobal dragobject gl_dragged\n" +
         edit("sle_source", "") + edit("sle_iconic", "  init dragicon = \"Question!\"\n") +
         "class lb_target : listbox\n  init x = 800\n  init y = 64\n  init width = 600\n  init height = 600\n" +
         drag_events(kListEnter, kListLeave, kListDrop, kListWithin, ", integer index", kKeepDrop) + "endclass\n" +
         window("w_drag", "sle_source") + window("w_iconic", "sle_iconic") +
         "class lv_source : listview\n  init x = 64\n  init y = 64\n  init width = 800\n  init height = 600\n"
         "  init view = 1\nendclass\n"
         "class tv_source : treeview\n  init x = 1000\n  init y = 64\n  init width = 800\n  init height = 600\n"
         "endclass\n"
         "class w_views : window\n  init title = \"Views\"\n  init width = 2000\n  init height = 1400\n"
         "  control lv_source, tv_source\nendclass\n"
         "class u_page : userobject\n  init text = \"A\"\nendclass\n"
         "class u_page2 : userobject\n  init text = \"B\"\nendclass\n"
         "class lv_auto : lv_source\n  init width = 600\n  init dragauto = true\nendclass\n"
         "class tv_auto : tv_source\n  init x = 1450\n  init width = 500\n  init dragauto = true\nendclass\n"
         "class tab_auto : tab\n  init x = 64\n  init y = 700\n  init width = 600\n  init height = 500\n"
         "  init dragauto = true\n  control u_page, u_page2\nendclass\n"
         "class lv_plain : lv_source\n  init x = 700\n  init y = 700\n  init width = 600\n  init height = 500\n"
         "endclass\n"
         "class w_auto : window\n  init title = \"Auto\"\n  init width = 2000\n  init height = 1400\n"
         "  control lv_auto, tv_auto, tab_auto, lv_plain, lb_target\nendclass\n" +
         "class a_drag : application\n" +
         open_function("of_open", "w_drag") + open_function("of_open_iconic", "w_iconic") +
         take("of_take_log", "gl_log", "long") + take("of_take_within", "gl_within", "long") +
         "  function long of_within_last()\n    push_shared_var gl_within_last\n    return 1, 0\n  end\n"
         "  function long of_index()\n    push_shared_var gl_index\n    return 1, 0\n  end\n"
         "  function dragobject of_source()\n    push_shared_var gl_source\n    return 1, 0\n  end\n" +
         open_function("of_open_views", "w_views") +
         "  function dragobject of_dragged()\n    push_shared_var gl_dragged\n    return 1, 0\n  end\n" +
         open_function("of_open_auto", "w_auto") + "endclass\n";
}

// The application's functions after its events 19 to 22.
constexpr uint32_t kOpenSlot = kAppFirstOwnSlot, kOpenIconicSlot = kAppFirstOwnSlot + 1,
                   kTakeLogSlot = kAppFirstOwnSlot + 2, kTakeWithinSlot = kAppFirstOwnSlot + 3,
                   kWithinLastSlot = kAppFirstOwnSlot + 4, kIndexSlot = kAppFirstOwnSlot + 5,
                   kSourceSlot = kAppFirstOwnSlot + 6, kOpenViewsSlot = kAppFirstOwnSlot + 7,
                   kDraggedSlot = kAppFirstOwnSlot + 8, kOpenAutoSlot = kAppFirstOwnSlot + 9;

class DragDrop : public ScriptedAppTest {
 protected:
  void SetUp() override {
    ScriptedAppTest::SetUp();
    if (HasFatalFailure()) return;
    start_app(group_text, "drag.kvl", "a_drag");
    if (HasFatalFailure()) return;
    // Each control class's drag events answer its kind's drag
    // notifications (the window class declares its own).
    const struct {
      const char* cls;
      const char* prefix;
    } bindings[] = {{"sle_source", "kvm_en"}, {"sle_iconic", "kvm_en"}, {"lb_target", "kvm_lbn"}};
    for (const auto& b : bindings)
      for (const char* name : {"dragenter", "dragwithin", "dragleave", "dragdrop"})
        ASSERT_EQ(ob_modify_event(C, OB_HNDL(assembly_.group_id, assembly_.classes.at(b.cls)), name,
                                  (std::string(b.prefix) + name).c_str()),
                  1)
            << b.cls << " " << name;
  }
  void TearDown() override {
    kvplat_input_mouse_button(0, FALSE);
    ScriptedAppTest::TearDown();
  }
  HWND open(uint32_t slot) {
    HWND w = open_by(slot);
    if (!w) return nullptr;
    pump();
    list_ = GetDlgItem(w, 1001);
    source_ = GetDlgItem(w, 1000);
    for (const char* item : {"one", "two", "three", "four", "five"}) SendMessageA(list_, LB_ADDSTRING, 0, (LPARAM)item);
    call(kTakeLogSlot);
    call(kTakeWithinSlot);
    return w;
  }
  // A point of the window's client area between and below its controls.
  POINT between(HWND w, int shift = 0) {
    RECT edit, list;
    GetWindowRect(source_, &edit);
    GetWindowRect(list_, &list);
    POINT p{(edit.right + list.left) / 2 + shift, edit.bottom + 20 + shift};
    ScreenToClient(w, &p);
    return p;
  }
  void move_between(HWND w, int shift = 0) {
    const POINT p = between(w, shift);
    move_to(w, p.x, p.y);
  }
  // The pointer to a point of a window's client area, and the messages.
  void move_to(HWND w, int x, int y) {
    POINT p{x, y};
    ClientToScreen(w, &p);
    kvplat_input_mouse_move(p.x, p.y);
    pump();
  }
  // A second press at the same point would be a double click.
  void press_on_source(int x = 20) {
    move_to(source_, x, 20);
    kvplat_input_mouse_button(0, TRUE);
    pump();
  }
  void release() {
    kvplat_input_mouse_button(0, FALSE);
    pump();
  }
  // Within events since the last look: their count and the last target.
  std::pair<uint32_t, uint32_t> withins() {
    const uint32_t last = (uint32_t)call(kWithinLastSlot);
    return {(uint32_t)call(kTakeWithinSlot), last};
  }
  void shot(HWND w, const char* name) {
    const std::string dir = KV_BIN_DIR "/../test-output";
    mkdir(dir.c_str(), 0755);
    UpdateWindow(w);
    EXPECT_TRUE(kvplat_screenshot(w, (dir + "/" + name).c_str())) << name;
  }

  // List-view items appended with their labels: false when one is refused.
  static bool add_items(HWND view, std::initializer_list<const char*> labels) {
    int index = 0;
    for (const char* text : labels) {
      LVITEMA item{};
      item.mask = LVIF_TEXT;
      item.iItem = index++;
      item.pszText = (LPSTR)text;
      if (SendMessageA(view, LVM_INSERTITEMA, 0, (LPARAM)&item) < 0) return false;
    }
    return true;
  }
  // A tree view's new last root item.
  static HTREEITEM add_root(HWND view, const char* label) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = (LPSTR)label;
    return (HTREEITEM)SendMessageA(view, TVM_INSERTITEMA, 0, (LPARAM)&insert);
  }

  HWND list_ = nullptr, source_ = nullptr;
};

TEST_F(DragDrop, AnEditDraggedAcrossItsWindowDropsOnTheListBox) {
  HWND w = open(kOpenSlot);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(list_, nullptr);
  ASSERT_NE(source_, nullptr);
  press_on_source();
  ASSERT_EQ(rt_->drag_window, source_) << "the press begins the drag";
  EXPECT_EQ(GetCapture(), source_);
  move_to(source_, 30, 24);
  EXPECT_EQ((uint32_t)call(kTakeLogSlot), seq({kEditEnter}));
  EXPECT_EQ(withins(), std::make_pair(1u, (uint32_t)kEditWithin));

  // Into the window's own client area: the edit hears leave, the window
  // enter, and the outline follows the pointer in the window.
  move_between(w);
  move_between(w, 4);
  EXPECT_EQ((uint32_t)call(kTakeLogSlot), seq({kEditLeave, kWndEnter}));
  EXPECT_EQ(withins(), std::make_pair(1u, (uint32_t)kWndWithin));
  EXPECT_EQ(fn_drag_outline_shown(), w);
  EXPECT_EQ(GetCursor(), rt_->drag_cursor);
  EXPECT_EQ(rt_->drop_target, w);
  shot(w, "drag_outline.png");

  // Over the title bar nothing can be dropped: the no-drop cursor, no
  // outline; back over the client area the outline shows again.
  RECT frame;
  GetWindowRect(w, &frame);
  const int caption = GetSystemMetrics(SM_CYCAPTION) / 2 + GetSystemMetrics(SM_CYFRAME);
  kvplat_input_mouse_move((frame.left + frame.right) / 2, frame.top + caption);
  pump();
  HCURSOR no_drop = FN_ResCacheCursor(C, w, "nosymbol!");
  EXPECT_EQ(GetCursor(), no_drop);
  FN_ResRelease(C, no_drop);
  EXPECT_EQ(fn_drag_outline_shown(), nullptr);
  shot(w, "drag_title_bar.png");
  move_between(w);
  EXPECT_EQ(fn_drag_outline_shown(), w);
  EXPECT_EQ(GetCursor(), rt_->drag_cursor);
  EXPECT_EQ((uint32_t)call(kTakeLogSlot), 0u) << "the window stays the target";
  withins();

  // Into the list, over its third item: the window hears leave, the list
  // enter and within; the release drops the edit on the third item.
  const int height = (int)SendMessageA(list_, LB_GETITEMHEIGHT, 0, 0);
  ASSERT_GT(height, 0);
  move_to(list_, 40, 2 * height + 1);
  move_to(list_, 42, 2 * height + 2);
  EXPECT_EQ((uint32_t)call(kTakeLogSlot), seq({kWndLeave, kListEnter}));
  EXPECT_EQ(withins(), std::make_pair(1u, (uint32_t)kListWithin));
  release();
  EXPECT_EQ((uint32_t)call(kTakeLogSlot), seq({kListDrop}));
  EXPECT_EQ(call(kIndexSlot), 3);
  EXPECT_EQ(call(kSourceSlot), (int32_t)(uintptr_t)FN_CtlFromWnd(source_)->object);
  EXPECT_EQ(call(kDraggedSlot), (int32_t)(uintptr_t)FN_CtlFromWnd(source_)->object)
      << "draggedobject answers the edit during the drop";
  EXPECT_EQ(rt_->drag_window, nullptr);
  EXPECT_EQ(rt_->drop_target, nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(fn_drag_outline_shown(), nullptr);
  move_between(w);
  EXPECT_EQ((uint32_t)call(kTakeLogSlot), 0u) << "after the drop the pointer tells nobody";
}

// A release outside every runtime window, and cancel mode, end the drag
// without a drop; the target last entered hears leave once.
TEST_F(DragDrop, AReleaseOutsideOrCancelModeDropsNothing) {
  HWND w = open(kOpenSlot);
  ASSERT_NE(w, nullptr);
  RECT frame;
  GetWindowRect(w, &frame);
  const struct {
    const char* name;
    bool outside;
    int press_x;
    uint32_t log;
  } cases[] = {
      {"outside", true, 20, seq({kEditEnter, kEditLeave, kWndEnter, kWndLeave})},
      {"cancel mode", false, 60, seq({kEditEnter, kEditLeave, kListEnter})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    press_on_source(c.press_x);
    ASSERT_EQ(rt_->drag_window, source_);
    if (c.outside) {
      move_between(w);
      kvplat_input_mouse_move(frame.right + 40, frame.bottom + 40);
      pump();
      EXPECT_EQ(rt_->drop_target, nullptr);
      release();
    } else {
      move_to(list_, 40, 4);
      SendMessageA(source_, WM_CANCELMODE, 0, 0);
      EXPECT_EQ(rt_->drag_window, nullptr);
      EXPECT_EQ(GetCapture(), nullptr);
      release();
    }
    EXPECT_EQ((uint32_t)call(kTakeLogSlot), c.log);
    EXPECT_EQ(rt_->drag_window, nullptr);
    EXPECT_EQ(fn_drag_outline_shown(), nullptr);
    withins();
  }
}

// While a drag is tracked a second one is refused; a drag icon given
// during the drag takes the outline away; losing the capture ends the drag
// without a drop.
TEST_F(DragDrop, ASecondDragIsRefusedAndLosingTheCaptureEndsTheDrag) {
  HWND w = open(kOpenSlot);
  ASSERT_NE(w, nullptr);
  press_on_source();
  ASSERT_EQ(rt_->drag_window, source_);
  EXPECT_EQ(FN_DragBegin(list_, 0), -1);
  EXPECT_EQ(rt_->drag_window, source_);
  move_between(w);
  ASSERT_EQ(fn_drag_outline_shown(), w);
  FN_DragFeedbackSwitch(source_, 0);
  EXPECT_EQ(fn_drag_outline_shown(), nullptr);
  EXPECT_EQ(rt_->default_drag_feedback, 0);
  move_between(w, 5);
  EXPECT_EQ(fn_drag_outline_shown(), nullptr) << "the icon alone shows the drag";
  move_to(list_, 40, 4);
  call(kTakeLogSlot);
  ReleaseCapture();
  pump();
  EXPECT_EQ(rt_->drag_window, nullptr);
  EXPECT_EQ(rt_->drop_target, nullptr);
  release();
  EXPECT_EQ((uint32_t)call(kTakeLogSlot), 0u) << "no drop";
}

// The drag method begins, ends and cancels a drag of its object; the
// function draggedobject names the dragged control's object, the object 0
// typed dragobject without a drag.
TEST_F(DragDrop, TheDragMethodAndDraggedObjectFollowTheDrag) {
  HWND w = open(kOpenSlot);
  ASSERT_NE(w, nullptr);
  OB_OBJECT* edit = FN_CtlFromWnd(source_)->object;
  ot_set_arglist(C, nullptr, nullptr);
  ob_set_curr_rtinst_and_return(C, nullptr);
  ob_unset_curr_rtinst_and_return(C);
  auto dragged = [&] {
    const OT_DATA_NODE r = call_method(fnDraggedObject, edit);
    return std::make_pair(r.value, r.type);
  };
  auto drag = [&](int32_t mode, bool null_mode = false, int32_t* null_out = nullptr) {
    OT_DATA_NODE arg{(uint32_t)mode & 0xFFFF, (uint16_t)(0x0500 | (null_mode ? OT_FLAG_NULL : 0)), OT_INTEGER};
    ot_set_arglist(C, &arg, nullptr);
    int32_t null = 0;
    const int32_t answer = FN_DragControl(C, edit, &null);
    if (null_out) *null_out = null;
    return answer;
  };
  EXPECT_EQ(dragged(), std::make_pair(0u, (uint16_t)16484));

  // Begun with the pointer away from the edit: the pointer comes onto it.
  move_to(list_, 40, 4);
  EXPECT_EQ(drag(0), 1);
  RECT r;
  GetWindowRect(source_, &r);
  POINT p;
  GetCursorPos(&p);
  EXPECT_TRUE(PtInRect(&r, p)) << p.x << "," << p.y;
  EXPECT_EQ(rt_->drag_window, source_);
  EXPECT_EQ(dragged(), std::make_pair((uint32_t)(uintptr_t)edit, (uint16_t)FN_CtlFromWnd(source_)->class_id));
  EXPECT_EQ(drag(0), -1) << "one drag at a time";
  EXPECT_EQ(drag(2), 1);
  EXPECT_EQ(rt_->drag_window, nullptr);
  EXPECT_EQ(drag(2), -1) << "nothing to cancel";
  EXPECT_EQ(drag(1), -1) << "nothing to drop";
  EXPECT_EQ(drag(7), -1);
  int32_t null = 0;
  EXPECT_EQ(drag(0, true, &null), -1);
  EXPECT_EQ(null, 1);
  EXPECT_EQ(rt_->drag_window, nullptr);

  // Begun and ended over the list: the list hears the drop.
  EXPECT_EQ(drag(0), 1);
  move_to(list_, 40, 4);
  call(kTakeLogSlot);
  EXPECT_EQ(drag(1), 1);
  EXPECT_EQ((uint32_t)call(kTakeLogSlot), seq({kListDrop}));
  EXPECT_EQ(dragged(), std::make_pair(0u, (uint16_t)16484));
}

// An edit with a drag icon shows the icon alone: no outline anywhere, and
// the drop still arrives.
TEST_F(DragDrop, ADragIconMeansNoOutline) {
  HWND w = open(kOpenIconicSlot);
  ASSERT_NE(w, nullptr);
  press_on_source();
  ASSERT_EQ(rt_->drag_window, source_);
  EXPECT_EQ(rt_->default_drag_feedback, 0);
  HCURSOR arrow = FN_ResCacheCursor(C, w, "arrow!");
  EXPECT_NE(rt_->drag_cursor, arrow);
  FN_ResRelease(C, arrow);
  for (int x : {0, 3, 6}) {
    move_between(w, x);
    EXPECT_EQ(fn_drag_outline_shown(), nullptr) << x;
    EXPECT_EQ(GetCursor(), rt_->drag_cursor) << x;
  }
  move_to(list_, 40, 4);
  release();
  EXPECT_EQ((uint32_t)call(kTakeLogSlot), seq({kEditEnter, kEditLeave, kWndEnter, kWndLeave, kListEnter, kListDrop}));
  EXPECT_EQ(call(kIndexSlot), 1);
}

// A list view drags the image of its one selected item, laid over the item
// with its hot spot under the pointer and following it; with several
// selected, the framed region of their icons and labels. A tree view drags
// its caret item's image over the item (ending where its text ends). No
// outline either way; the end of the drag takes the feedback away.
TEST_F(DragDrop, ListAndTreeViewsDragTheirItemsImageOrTheSelectedItemsRegion) {
  KVSHR_Initialize(GetModuleHandleA(nullptr));  // the views' classes
  HWND w = open_by(kOpenViewsSlot);
  ASSERT_NE(w, nullptr);
  pump();
  HWND lv = GetDlgItem(w, 1000), tv = GetDlgItem(w, 1001);
  ASSERT_NE(lv, nullptr);
  ASSERT_NE(tv, nullptr);
  ASSERT_TRUE(add_items(lv, {"one", "two", "three"}));
  const HTREEITEM root = add_root(tv, "root");
  ASSERT_NE(root, nullptr);
  SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, (LPARAM)root);
  UpdateWindow(w);
  // A point of a view's client area in the window's window coordinates.
  const auto in_window = [&](HWND view, POINT p) {
    ClientToScreen(view, &p);
    RECT r;
    GetWindowRect(w, &r);
    return POINT{p.x - r.left, p.y - r.top};
  };
  const auto pixel = [&](POINT p) {
    HDC dc = GetDCEx(w, nullptr, DCX_CACHE);  // over the children too
    const COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(w, dc);
    return c;
  };
  const struct {
    const char* what;
    HWND view;
    std::vector<int> selected;  // list-view items, the first focused
    bool image;
  } cases[] = {
      {"one list-view item", lv, {1}, true},
      {"two list-view items", lv, {0, 2}, false},
      {"the tree view's caret item", tv, {}, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    RECT item{};
    if (k.view == lv) {
      LVITEMA none{};
      none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageA(lv, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
      for (size_t i = 0; i < k.selected.size(); ++i) {
        LVITEMA on{};
        on.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        on.state = LVIS_SELECTED | (i == 0 ? LVIS_FOCUSED : 0);
        SendMessageA(lv, LVM_SETITEMSTATE, (WPARAM)k.selected[i], (LPARAM)&on);
      }
      item.left = LVIR_LABEL;
      ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMRECT, (WPARAM)k.selected[0], (LPARAM)&item));
    } else {
      *(HTREEITEM*)&item = root;
      ASSERT_TRUE(SendMessageA(tv, TVM_GETITEMRECT, TRUE, (LPARAM)&item));
    }
    UpdateWindow(w);
    const POINT start{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    // The region's frame stands at the view's window rectangle's origin
    // (in the window's client area).
    RECT view_rect;
    GetWindowRect(k.view, &view_rect);
    MapWindowPoints(nullptr, w, (POINT*)&view_rect, 2);
    // A corner on the region's top edge: the first item's icon or label,
    // whichever is higher.
    RECT corner = item;
    if (k.view == lv) {
      RECT icon{LVIR_ICON, 0, 0, 0};
      SendMessageA(lv, LVM_GETITEMRECT, (WPARAM)k.selected[0], (LPARAM)&icon);
      if (icon.top < corner.top || (icon.top == corner.top && icon.left < corner.left)) corner = icon;
    }
    const POINT edge{view_rect.left + corner.left, view_rect.top + corner.top};
    const COLORREF before[2] = {pixel(edge), pixel(POINT{edge.x + 1, edge.y})};
    move_to(k.view, start.x, start.y);
    ASSERT_EQ(1, FN_DragBegin(k.view, MAKELPARAM(start.x, start.y)));
    EXPECT_EQ(nullptr, rt_->outline_pen) << "no outline";
    EXPECT_EQ(k.image, rt_->drag_image_list != nullptr);
    EXPECT_EQ(!k.image, rt_->drag_region != nullptr);
    POINT at{}, hot{};
    if (k.image) {
      EXPECT_EQ(w, fn_drag_image_shown());
      ASSERT_NE(nullptr, KVImageList_GetDragImage(&at, &hot));
      int32_t width = 0, height = 0;
      KVImageList_GetIconSize((KV_IMAGELIST)rt_->drag_image_list, &width, &height);
      if (k.view == lv) {
        POINT corner{};
        KV_IMAGELIST again = (KV_IMAGELIST)SendMessageA(lv, LVM_CREATEDRAGIMAGE, (WPARAM)k.selected[0], (LPARAM)&corner);
        KVImageList_Destroy(again);
        const POINT expected = in_window(lv, corner);
        EXPECT_EQ(expected.x, at.x) << "over the item";
        EXPECT_EQ(expected.y, at.y);
      } else {
        const POINT end = in_window(tv, POINT{item.right, item.top});
        EXPECT_EQ(end.x, at.x + width) << "ending where the text ends";
        EXPECT_EQ(end.y, at.y);
      }
    } else {
      EXPECT_EQ(w, fn_drag_outline_shown()) << "the framed region";
      EXPECT_TRUE(pixel(edge) != before[0] || pixel(POINT{edge.x + 1, edge.y}) != before[1])
          << "the frame is drawn along the first item's top edge";
    }
    move_to(k.view, start.x + 30, start.y + 20);
    if (k.image) {
      POINT moved{};
      KVImageList_GetDragImage(&moved, nullptr);
      EXPECT_EQ(at.x + 30, moved.x) << "the image follows the pointer";
      EXPECT_EQ(at.y + 20, moved.y);
    }
    SendMessageA(k.view, WM_CANCELMODE, 0, 0);
    pump();
    EXPECT_EQ(nullptr, rt_->drag_window);
    EXPECT_EQ(nullptr, rt_->drag_image_list);
    EXPECT_EQ(nullptr, rt_->drag_region);
    EXPECT_EQ(nullptr, KVImageList_GetDragImage(nullptr, nullptr));
    EXPECT_EQ(nullptr, fn_drag_image_shown());
    EXPECT_EQ(nullptr, fn_drag_outline_shown());
    EXPECT_EQ(before[0], pixel(edge)) << "what the feedback covered comes back";
    EXPECT_EQ(before[1], pixel(POINT{edge.x + 1, edge.y}));
  }
}

}  // namespace

namespace {

// The caret selections asked of a tree view since the count was cleared,
// seen before the control's procedure.
int g_caret_selections = 0;
WNDPROC g_tree_procedure = nullptr;
LRESULT CALLBACK count_caret_selections(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == TVM_SELECTITEM && wparam == TVGN_CARET) ++g_caret_selections;
  return CallWindowProcA(g_tree_procedure, window, message, wparam, lparam);
}

// Views and tabs that drag automatically: a list view's item dragged with
// either button, a tree view's item (selected first, so that the drag shows
// it; an item already selected is not selected again) and a press on a
// tab's header begin the drag of the control, which the release drops on
// the list box; a list view that does not drag automatically only moves
// the pointer.
TEST_F(DragDrop, ViewsAndTabsThatDragAutomaticallyBeginWhenPressedAndMoved) {
  // The views' and tab's classes, not the stand-ins other tests register.
  for (const char* name : {"KVListView32_70", "KVTreeView32_70", "KVTabControl32_70"}) UnregisterClassA(name, nullptr);
  KVSHR_Initialize(GetModuleHandleA(nullptr));
  HWND w = open_by(kOpenAutoSlot);
  ASSERT_NE(w, nullptr);
  pump();
  HWND lv = GetDlgItem(w, 1000), tv = GetDlgItem(w, 1001), tab = GetDlgItem(w, 1002), plain = GetDlgItem(w, 1003);
  list_ = GetDlgItem(w, 1004);
  for (HWND h : {lv, tv, tab, plain, list_}) ASSERT_NE(h, nullptr);
  for (const char* item : {"one", "two", "three"}) SendMessageA(list_, LB_ADDSTRING, 0, (LPARAM)item);
  for (HWND view : {lv, plain}) ASSERT_TRUE(add_items(view, {"one", "two"}));
  ASSERT_NE(add_root(tv, "first"), nullptr);
  const HTREEITEM second = add_root(tv, "second");
  ASSERT_NE(second, nullptr);
  UpdateWindow(w);
  // The middle of the second item, or of the second tab.
  const auto second_item = [&](HWND h) {
    RECT r{};
    if (h == tv) {
      *(HTREEITEM*)&r = second;
      SendMessageA(tv, TVM_GETITEMRECT, TRUE, (LPARAM)&r);
    } else if (h == tab) {
      SendMessageA(tab, TCM_GETITEMRECT, 1, (LPARAM)&r);
    } else {
      r.left = LVIR_LABEL;
      SendMessageA(h, LVM_GETITEMRECT, 1, (LPARAM)&r);
    }
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  g_tree_procedure = (WNDPROC)SetWindowLongA(tv, GWL_WNDPROC, (LONG)(intptr_t)count_caret_selections);
  const struct {
    const char* what;
    HWND control;
    int button;
    bool drags;
    bool selected_before = false;
  } cases[] = {
      {"list view, left button", lv, KVPLAT_MOUSE_LEFT, true},
      {"list view, right button", lv, KVPLAT_MOUSE_RIGHT, true},
      {"tree view", tv, KVPLAT_MOUSE_LEFT, true},
      {"tree view, the item already selected", tv, KVPLAT_MOUSE_LEFT, true, true},
      {"tab", tab, KVPLAT_MOUSE_LEFT, true},
      {"list view without dragauto", plain, KVPLAT_MOUSE_LEFT, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    call(kTakeLogSlot);
    SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, (LPARAM)(k.selected_before ? second : nullptr));
    g_caret_selections = 0;
    POINT start = second_item(k.control);
    ASSERT_GT(start.x, 0);
    // Beside the place of the case before, so that the press is no double
    // click.
    if (k.selected_before) start.x += 6;
    move_to(k.control, start.x, start.y);
    kvplat_input_mouse_button(k.button, TRUE);
    pump();
    move_to(k.control, start.x + 12, start.y + 8);
    EXPECT_EQ(rt_->drag_window, k.drags ? k.control : nullptr);
    if (k.control == tv) {
      EXPECT_EQ((HTREEITEM)SendMessageA(tv, TVM_GETNEXTITEM, TVGN_CARET, 0), second) << "the dragged item selected";
      EXPECT_EQ(g_caret_selections, k.selected_before ? 0 : 1);
    }
    if (k.control == tab) {
      EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1) << "the pressed tab selected";
    }
    move_to(list_, 40, 2);
    move_to(list_, 42, 4);
    kvplat_input_mouse_button(k.button, FALSE);
    pump();
    const uint32_t log = (uint32_t)call(kTakeLogSlot);
    if (k.drags) {
      EXPECT_EQ(log, seq({kListEnter, kListDrop}));
      EXPECT_EQ(call(kSourceSlot), (int32_t)(uintptr_t)FN_CtlFromWnd(k.control)->object);
    } else {
      EXPECT_EQ(log, 0u);
    }
    EXPECT_EQ(rt_->drag_window, nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

}  // namespace
