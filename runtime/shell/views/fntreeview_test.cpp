// The methods of tree views called on open controls as a script calls them:
// items named by script handles, read and changed through a treeviewitem,
// the pictures of levels, expansion with the populate event, picture
// lists, the sorts (by label and through the sort event, which cannot
// change the tree it sorts), and what the window layer does for the
// control's notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commctrl.h"
#include "shell/api/fnactive.h"
#include "shell/windows/fnmainwnd.h"
#include "fntreeview_local.h"
#include "kvimagelist.h"
#include "controls/api/kvshr.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "shell/windows/window_layer_fixture.h"
#include "windows.h"
#include "kvsysslots.h"

namespace {

// Slots of the tree view's methods.
constexpr int kAddPicture = KV_SYSSLOT_TREEVIEW_ADDPICTURE, kDeletePicture = KV_SYSSLOT_TREEVIEW_DELETEPICTURE,
              kDeletePictures = KV_SYSSLOT_TREEVIEW_DELETEPICTURES, kAddState = KV_SYSSLOT_TREEVIEW_ADDSTATEPICTURE,
              kDeleteState = KV_SYSSLOT_TREEVIEW_DELETESTATEPICTURE,
              kDeleteStates = KV_SYSSLOT_TREEVIEW_DELETESTATEPICTURES, kCollapse = KV_SYSSLOT_TREEVIEW_COLLAPSEITEM,
              kDelete = KV_SYSSLOT_TREEVIEW_DELETEITEM_2, kEditLabel = KV_SYSSLOT_TREEVIEW_EDITLABEL,
              kExpand = KV_SYSSLOT_TREEVIEW_EXPANDITEM, kExpandAll = KV_SYSSLOT_TREEVIEW_EXPANDALL,
              kFind = KV_SYSSLOT_TREEVIEW_FINDITEM, kInsert = KV_SYSSLOT_TREEVIEW_INSERTITEM_1,
              kInsertFirst = KV_SYSSLOT_TREEVIEW_INSERTITEMFIRST_1, kInsertLast = KV_SYSSLOT_TREEVIEW_INSERTITEMLAST_1,
              kInsertSort = KV_SYSSLOT_TREEVIEW_INSERTITEMSORT_1, kSelect = KV_SYSSLOT_TREEVIEW_SELECTITEM,
              kSetLevel = KV_SYSSLOT_TREEVIEW_SETLEVELPICTURES, kSort = KV_SYSSLOT_TREEVIEW_SORT_2,
              kSortAll = KV_SYSSLOT_TREEVIEW_SORTALL;
// Navigation codes.
constexpr int16_t kRoot = 0, kNext = 1, kParent = 3, kChild = 4, kCurrent = 9;

// Codes the events log, one hexadecimal digit each.
enum Code { kPopulate = 1, kExpanding, kExpanded, kCollapsing, kCollapsed, kSorted };

std::string field_lv(const std::string& name) {
  return "    push_this\n    push_const_ref member tv_tree." + name + "\n    dot_lv 1\n";
}
std::string field(const std::string& name) {
  return "    push_this\n    push_const_ref member tv_tree." + name + "\n    dot 0\n";
}
// this.il_log = this.il_log * 16 + code
std::string log_code(int code) {
  return field_lv("il_log") + field("il_log") + "    push_const_long 16\n    mult_long\n    push_const_long " +
         std::to_string(code) + "\n    add_long\n    assign_long 2\n";
}
std::string event(const std::string& head, const std::string& body) {
  return "  event long " + head + "\n" + body + "    push_const_long 0\n    return 1, 0\n  end\n";
}
std::string call(int slot, int argc) {
  return "    eventcall tv_tree." + std::to_string(slot) + ", " + std::to_string(argc) + ", 0, 0\n";
}

// The tree class: GetItem into its item field, SetItem and InsertItemLast
// from it; every expansion event logged, the populate event adding a child.
std::string tree_class() {
  return "class tv_tree : treeview\n  init width = 400\n  init height = 300\n  init hasbuttons = true\n"
         "  field treeviewitem itvi_item\n  field long il_log\n  field integer ii_answer\n"
         "  function integer of_get(long al_h)\n    push_local_var al_h\n" + field_lv("itvi_item") + call(76, 2) +
         "    push_result\n    return 1, 0\n  end\n"
         "  function integer of_set(long al_h)\n    push_local_var al_h\n" + field("itvi_item") + call(88, 2) +
         "    push_result\n    return 1, 0\n  end\n"
         "  function long of_insert(long al_parent)\n    push_local_var al_parent\n" + field("itvi_item") +
         call(kInsertLast + 1, 2) + "    push_result\n    return 1, 0\n  end\n" +
         event("itempopulate(long handle)", log_code(kPopulate) + "    push_local_var handle\n"
               "    push_const_string \"kid\"\n    copy_const_string 1\n    push_const_int 0\n" + call(kInsertLast, 3) + "    pop_n_times 3\n") +
         event("itemexpanding(long handle)", log_code(kExpanding)) +
         event("itemexpanded(long handle)", log_code(kExpanded)) +
         event("itemcollapsing(long handle)", log_code(kCollapsing)) +
         event("itemcollapsed(long handle)", log_code(kCollapsed)) +
         // ii_answer = oldhandle * 16 + newhandle
         event("selectionchanged(long oldhandle, long newhandle)",
               "    push_local_var oldhandle\n    push_const_long 16\n    mult_long\n    push_local_var newhandle\n"
               "    add_long\n    eventcall tv_tree.of_answer, 1, 0, 0\n    pop\n") +
         "  function long of_answer(long al_value)\n" + field_lv("ii_answer") +
         "    push_local_var al_value\n    assign_int 2\n    push_const_long 0\n    return 1, 0\n  end\n"
         "endclass\n";
}

std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_tv.apl\"\n" + tree_class() +
         "class tv_plain : tv_tree\nendclass\n"
         "class tv_sorted : tv_tree\n  init sorttype = 1\nendclass\n"
         "class tv_deleting : tv_tree\n  init deleteitems = true\n  init editlabels = true\nendclass\n"
         // Orders by handle, the higher first.
         "class tv_user : tv_tree\n  event long sort(long handle1, long handle2)\n" + log_code(kSorted) +
         "    push_local_var handle2\n    push_local_var handle1\n    sub_long\n    return 1, 0\n  end\nendclass\n"
         // Tries to delete the first item it compares, and to insert one,
         // and keeps the answers.
         "class tv_meddler : tv_tree\n"
         "  function long of_keep(integer ai_delete, long al_insert)\n" + field_lv("ii_answer") +
         "    push_local_var ai_delete\n    assign_int 2\n" + field_lv("il_log") +
         "    push_local_var al_insert\n    assign_long 2\n    push_const_long 0\n    return 1, 0\n  end\n"
         "  event long sort(long handle1, long handle2)\n    push_local_var handle1\n" + call(kDelete, 1) +
         "    pop\n    push_result\n    push_const_long 0\n    push_const_string \"new\"\n    copy_const_string 1\n"
         "    push_const_int 0\n" +
         call(kInsertLast, 3) + "    pop_n_times 3\n    push_result\n"
         "    eventcall tv_meddler.of_keep, 2, 0, 0\n    pop_n_times 2\n"
         "    push_local_var handle1\n    push_local_var handle2\n    sub_long\n    return 1, 0\n  end\nendclass\n"
         "class w_tv : window\n  init width = 2400\n  init height = 1800\n"
         "  control tv_plain, tv_sorted, tv_deleting, tv_user, tv_meddler\nendclass\n"
         "class a_tv : application\n  field w_tv iw_tv\n"
         "  function integer of_open()\n    push_this\n    push_const_ref member a_tv.iw_tv\n    dot_lv 1\n"
         "    push_func_class systemfunctions\n    class_call 136, 1, 0\n    push_result\n    return 1, 0\n  end\n"
         "endclass\n";
}

// The window's controls follow its 41 fields.
enum Control : uint32_t { kPlain = KV_SYSFIELDS_WINDOW, kSortedTree, kDeleting, kUser, kMeddler };
// The tree class's own fields after the 49 of treeview, and the
// treeviewitem's fields.
enum TreeField : uint32_t { kItem = 49, kLog, kAnswer };
enum ItemField : uint32_t {
  kHasFocus, kSelected, kBold, kCut, kDrop, kExpandedField, kExpandedOnce, kChildren, kHandle, kLevel, kLabel,
  kPicture, kSelectedPicture, kStatePicture, kOverlay, kData
};

class ScriptTreeViews : public ScriptedControlsTest {
 protected:
  void SetUp() override {
    ScriptedControlsTest::SetUp();
    if (HasFatalFailure()) return;
    KVSHR_Initialize(GetModuleHandleA(nullptr));  // the tree view's class
    open(group_text, "tv.kvl", "a_tv");
    if (HasFatalFailure()) return;
    // Each tree's item field holds a treeviewitem.
    for (uint32_t c = kPlain; c <= kMeddler; ++c) {
      OB_OBJECT* item = ob_create_obinst(C, OB_HNDL(C->system_group_id, KV_SYSCLASS_TREEVIEWITEM));
      ASSERT_NE(item, nullptr);
      ASSERT_EQ(ob_set_obinst_field(C, object(c), kItem, item), 1);
    }
  }
  OT_DATA_NODE text(const char* s) { return {(uint32_t)(uintptr_t)ob_dup_string(C, s), 0x0D00, OT_STRING}; }
  static OT_DATA_NODE integer(int16_t v) { return {(uint16_t)v, 0x0500, OT_INTEGER}; }
  static OT_DATA_NODE handle(int32_t v) { return {(uint32_t)v, 0x1D00, OT_LONG}; }
  static OT_DATA_NODE null_long() { return {0, 0x1D01, OT_LONG}; }

  int32_t top(Control c, const char* label, int16_t picture = 0) {
    return on(c, kInsertLast, {handle(0), text(label), integer(picture)});
  }
  int32_t under(Control c, int32_t parent, const char* label, int16_t picture = 0) {
    return on(c, kInsertLast, {handle(parent), text(label), integer(picture)});
  }
  OB_OBJECT* item_object(Control c) { return ob_get_inst_field(C, object(c), kItem); }
  int32_t get(Control c, int32_t h) { return invoke(object(c), slot("tv_tree", "of_get"), {handle(h)}); }
  int32_t item_int(Control c, ItemField f) {
    OT_DATA_NODE v{};
    ob_get_field(C, item_object(c), f, &v);
    return f == kHandle ? (int32_t)v.value : (int16_t)v.value;
  }
  std::string item_label(Control c) { return string_field(item_object(c), kLabel); }
  void set_item_int(Control c, ItemField f, int16_t v) { ob_set_int_field(C, item_object(c), f, v); }
  void set_item_label(Control c, const char* s) {
    OT_DATA_NODE v = text(s);
    ob_set_field_handing_over(C, item_object(c), kLabel, &v);
  }
  int32_t log(Control c) {
    const int32_t value = ob_get_long_field(C, object(c), kLog);
    ob_set_long_field(C, object(c), kLog, 0);
    return value;
  }
  // The native item of a script handle, found by walking the tree.
  HTREEITEM find_native(Control c, int32_t h) {
    HWND w = window_of(c);
    for (LPARAM it = SendMessageA(w, TVM_GETNEXTITEM, TVGN_ROOT, 0); it;
         it = SendMessageA(w, TVM_GETNEXTITEM, KV_NEXTANY, it))
      if ((int32_t)FN_TreeViewItemData(C, FN_CtlFromObj(C, object(c)), (uint32_t)it) == h) return (HTREEITEM)it;
    return nullptr;
  }
  // The labels of the children of the item (0: the top), in order.
  std::vector<std::string> children(Control c, int32_t h) {
    HWND w = window_of(c);
    std::vector<std::string> out;
    for (LPARAM it = SendMessageA(w, TVM_GETNEXTITEM, h ? TVGN_CHILD : TVGN_ROOT, (LPARAM)find_native(c, h)); it;
         it = SendMessageA(w, TVM_GETNEXTITEM, TVGN_NEXT, it)) {
      char buffer[64] = "";
      TVITEMA item = {};
      item.mask = TVIF_TEXT;
      item.hItem = (HTREEITEM)it;
      item.pszText = buffer;
      item.cchTextMax = sizeof buffer;
      SendMessageA(w, TVM_GETITEMA, 0, (LPARAM)&item);
      out.push_back(buffer);
    }
    return out;
  }
  TVITEMA native_item(Control c, int32_t h, UINT mask) {
    TVITEMA item = {};
    item.mask = mask;
    item.hItem = find_native(c, h);
    item.stateMask = 0xFFFF;
    SendMessageA(window_of(c), TVM_GETITEMA, 0, (LPARAM)&item);
    return item;
  }
  static constexpr WPARAM KV_NEXTANY = 100;
};

using Labels = std::vector<std::string>;

// Handles count from 1 in step with insertions and are given back with the
// items (their subtrees too), the last freed reused first; past the first
// hundred the table grows. Parents and after-items must resolve.
TEST_F(ScriptTreeViews, HandlesCountFromOneAndAreReusedLastFreedFirst) {
  EXPECT_EQ(top(kPlain, "a"), 1);
  EXPECT_EQ(top(kPlain, "b"), 2);
  EXPECT_EQ(under(kPlain, 1, "a1"), 3);
  EXPECT_EQ(under(kPlain, 1, "a2"), 4);
  EXPECT_EQ(on(kPlain, kDelete, {handle(2)}), 1);
  EXPECT_EQ(on(kPlain, kDelete, {handle(1)}), 1) << "with its two children";
  EXPECT_EQ(on(kPlain, kDelete, {handle(1)}), -1) << "a freed handle names no item";
  EXPECT_EQ(top(kPlain, "c"), 1);
  EXPECT_EQ(top(kPlain, "d"), 4);
  EXPECT_EQ(top(kPlain, "e"), 3);
  EXPECT_EQ(top(kPlain, "f"), 2);
  EXPECT_EQ(top(kPlain, "g"), 5);
  struct Case {
    int slot;
    std::vector<OT_DATA_NODE> args;
    int32_t answer;
  } cases[] = {
      {kInsert, {handle(0), handle(0), text("x"), integer(0)}, -1},
      {kInsert, {handle(0), handle(1), text("after c"), integer(0)}, 6},
      {kInsertFirst, {handle(0), text("first"), integer(0)}, 7},
      {kInsertSort, {handle(99), text("x"), integer(0)}, -1},
      {kInsertLast, {handle(200), text("x"), integer(0)}, -1},
  };
  for (Case& c : cases) EXPECT_EQ(on(kPlain, c.slot, std::move(c.args)), c.answer) << c.slot;
  EXPECT_EQ(children(kPlain, 0), (Labels{"first", "c", "after c", "d", "e", "f", "g"}));
  bool null = false;
  EXPECT_EQ(on(kPlain, kInsertLast, {null_long(), text("x"), integer(0)}, &null), -1);
  EXPECT_TRUE(null);
  for (int32_t expected = 8; expected <= 150; ++expected) ASSERT_EQ(top(kPlain, "many"), expected);
  EXPECT_EQ(on(kPlain, kDelete, {handle(0)}), 1) << "handle 0 deletes everything";
  EXPECT_EQ(children(kPlain, 0), Labels{});
  EXPECT_EQ(top(kPlain, "again"), 150) << "the last freed first";
}

// A null handle, code, kind or picture number, or an item field that
// holds no object, gives the null answer (an integer, a long for the
// insertion and FindItem) and changes nothing.
TEST_F(ScriptTreeViews, NullArgumentsChangeNothing) {
  const int32_t a = top(kPlain, "a"), d = top(kDeleting, "d");
  ASSERT_EQ(ob_set_obinst_field(C, object(kDeleting), kItem, nullptr), 1);
  set_item_label(kPlain, "probe");
  const OT_DATA_NODE null_integer{0, 0x0501, OT_INTEGER};
  const struct {
    const char* what;
    Control control;  // kDeleting: its item field holds no object
    const char* routine;
    int slot;
    std::vector<OT_DATA_NODE> args;
    uint16_t type;
  } cases[] = {
      {"GetItem of a null handle", kPlain, "of_get", 0, {null_long()}, OT_INTEGER},
      {"GetItem into no object", kDeleting, "of_get", 0, {handle(d)}, OT_INTEGER},
      {"SetItem without an object", kDeleting, "of_set", 0, {handle(d)}, OT_INTEGER},
      {"InsertItemLast without an object", kDeleting, "of_insert", 0, {handle(0)}, OT_LONG},
      {"FindItem from a null handle", kPlain, nullptr, kFind, {integer(kRoot), null_long()}, OT_LONG},
      {"FindItem by a null code", kPlain, nullptr, kFind, {null_integer, handle(a)}, OT_LONG},
      {"SelectItem", kPlain, nullptr, kSelect, {null_long()}, OT_INTEGER},
      {"ExpandItem", kPlain, nullptr, kExpand, {null_long()}, OT_INTEGER},
      {"DeleteItem", kPlain, nullptr, kDelete, {null_long()}, OT_INTEGER},
      {"Sort of a null kind", kPlain, nullptr, kSort, {handle(0), null_integer}, OT_INTEGER},
      {"SortAll of a null handle", kPlain, nullptr, kSortAll, {null_long(), integer(1)}, OT_INTEGER},
      {"SetLevelPictures", kPlain, nullptr, kSetLevel,
       {integer(1), integer(1), null_integer, integer(0), integer(0)}, OT_INTEGER},
      {"DeletePicture", kPlain, nullptr, kDeletePicture, {null_integer}, OT_INTEGER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<OT_DATA_NODE> args = c.args;
    OT_DATA_NODE result{};
    const uint32_t at = c.routine ? slot("tv_tree", c.routine) : (uint32_t)c.slot;
    ASSERT_EQ(ob_invoke_static(object(c.control), nullptr, at, (uint16_t)args.size(), args.data(), &result), OB_S_OK);
    EXPECT_EQ(result.type, c.type);
    EXPECT_NE(result.flags & OT_FLAG_NULL, 0);
    EXPECT_EQ(children(kPlain, 0), (Labels{"a"}));
    EXPECT_EQ(children(kDeleting, 0), (Labels{"d"}));
    EXPECT_EQ(item_label(kPlain), "probe");
  }
  EXPECT_EQ(SendMessageA(window_of(kPlain), TVM_GETNEXTITEM, TVGN_CARET, 0), 0) << "nothing selected";
}

// GetItem fills the treeviewitem from the item: focus for the current and
// for a selected item, the level, the label, no picture as 0 (the control
// asking is answered -2); SetItem and an insertion from the object carry
// its fields and data into the item.
TEST_F(ScriptTreeViews, ItemsAreReadAndWrittenThroughATreeviewitem) {
  const int32_t a = top(kPlain, "a"), b = top(kPlain, "b", 2), kid = under(kPlain, a, "kid");
  ASSERT_EQ(on(kPlain, kSelect, {handle(b)}), 1);
  TVITEMA sel = {};
  sel.mask = TVIF_STATE;
  sel.hItem = find_native(kPlain, a);
  sel.state = sel.stateMask = TVIS_SELECTED;
  SendMessageA(window_of(kPlain), TVM_SETITEMA, 0, (LPARAM)&sel);
  struct Case {
    int32_t h;
    bool focus;
    int32_t level, picture, children;
    const char* label;
  } cases[] = {{a, true, 1, 0, 1, "a"}, {b, true, 1, 2, 0, "b"}, {kid, false, 2, 0, 0, "kid"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(get(kPlain, c.h), 1);
    EXPECT_EQ(item_int(kPlain, kHasFocus), c.focus);
    EXPECT_EQ(item_int(kPlain, kLevel), c.level);
    EXPECT_EQ(item_int(kPlain, kPicture), c.picture);
    EXPECT_EQ(item_int(kPlain, kChildren), c.children);
    EXPECT_EQ(item_int(kPlain, kHandle), c.h);
    EXPECT_EQ(item_label(kPlain), c.label);
  }
  EXPECT_EQ(get(kPlain, 77), -1);
  NMTVDISPINFOA info = {};
  info.hdr = NMHDR{window_of(kPlain), (UINT_PTR)GetDlgCtrlID(window_of(kPlain)), TVN_GETDISPINFOA};
  info.item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  info.item.hItem = find_native(kPlain, kid);
  SendMessageA(GetParent(window_of(kPlain)), WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info.hdr);
  EXPECT_EQ(info.item.iImage, -2);
  EXPECT_EQ(info.item.iSelectedImage, -2);
  // Changed from the object: label, bold, pictures and data.
  set_item_label(kPlain, "renamed");
  set_item_int(kPlain, kBold, 1);
  set_item_int(kPlain, kPicture, 3);
  set_item_int(kPlain, kStatePicture, 2);
  set_item_int(kPlain, kOverlay, 1);
  OT_DATA_NODE data{4242, 0x1D00, OT_LONG};
  ob_set_field(C, item_object(kPlain), kData, &data);
  EXPECT_EQ(invoke(object(kPlain), slot("tv_tree", "of_set"), {handle(kid)}), 1);
  const TVITEMA now = native_item(kPlain, kid, TVIF_STATE | TVIF_IMAGE);
  EXPECT_EQ(now.iImage, 2);
  EXPECT_EQ(now.state & (TVIS_BOLD | 0xFF00), (UINT)(TVIS_BOLD | 0x2000 | 0x0100));
  const OT_DATA_NODE zero{0, 0x1D00, OT_LONG};
  ob_set_field(C, item_object(kPlain), kData, &zero);
  set_item_label(kPlain, "other");
  ASSERT_EQ(get(kPlain, kid), 1);
  EXPECT_EQ(item_label(kPlain), "renamed");
  EXPECT_EQ(item_int(kPlain, kBold), 1);
  EXPECT_EQ(item_int(kPlain, kPicture), 3);
  EXPECT_EQ(item_int(kPlain, kStatePicture), 2);
  EXPECT_EQ(item_int(kPlain, kOverlay), 1);
  EXPECT_EQ(item_int(kPlain, kHandle), kid);
  ob_get_field(C, item_object(kPlain), kData, &data);
  EXPECT_EQ(data.value, 4242u) << "the data value comes back";
  set_item_label(kPlain, "from object");
  const int32_t made = invoke(object(kPlain), slot("tv_tree", "of_insert"), {handle(b)});
  EXPECT_EQ(made, 4);
  EXPECT_EQ(children(kPlain, b), (Labels{"from object"}));
  EXPECT_EQ(native_item(kPlain, b, TVIF_CHILDREN).cChildren, 1) << "its parent has children now";
}

// Level pictures: items of that depth change whatever pictures they had,
// deeper ones stay, later items take them; a level below 1 or a negative
// picture changes nothing.
TEST_F(ScriptTreeViews, LevelPicturesChangeTheirDepthOnly) {
  EXPECT_EQ(on(kPlain, kSetLevel, {integer(1), integer(1), integer(1), integer(0), integer(0)}), 1)
      << "an empty tree";
  const int32_t a = top(kPlain, "a"), own = under(kPlain, a, "own", 5), plain = under(kPlain, a, "plain");
  const int32_t deep = under(kPlain, own, "deep", 7);
  EXPECT_EQ(native_item(kPlain, a, TVIF_IMAGE).iImage, 0) << "level 1's picture";
  EXPECT_EQ(native_item(kPlain, plain, TVIF_IMAGE).iImage, -1) << "level 2 has none yet";
  EXPECT_EQ(on(kPlain, kSetLevel, {integer(2), integer(3), integer(4), integer(2), integer(1)}), 1);
  for (int32_t h : {own, plain}) {
    const TVITEMA it = native_item(kPlain, h, TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE);
    EXPECT_EQ(it.iImage, 2) << h;
    EXPECT_EQ(it.iSelectedImage, 3) << h;
    EXPECT_EQ(it.state & 0xFF00, 0x2100u) << h;
  }
  EXPECT_EQ(native_item(kPlain, deep, TVIF_IMAGE).iImage, 6) << "depth 3 keeps its own";
  const int32_t later = under(kPlain, a, "later");
  EXPECT_EQ(native_item(kPlain, later, TVIF_IMAGE).iImage, 2);
  EXPECT_EQ(native_item(kPlain, later, TVIF_STATE).state & 0xF000, 0x2000u);
  for (auto bad : {std::vector<int16_t>{0, 1, 1, 1, 1}, std::vector<int16_t>{2, 1, -1, 1, 1}}) {
    std::vector<OT_DATA_NODE> args;
    for (int16_t v : bad) args.push_back(integer(v));
    EXPECT_EQ(on(kPlain, kSetLevel, std::move(args)), -1);
  }
  EXPECT_EQ(native_item(kPlain, own, TVIF_IMAGE).iImage, 2);
}

// A first expansion populates the item before the expanding event; a
// collapse fires the collapsing events instead; the control's own later
// expansion populates nothing, but after CollapseItem the next one does.
TEST_F(ScriptTreeViews, ExpansionPopulatesAnItemNotExpandedBefore) {
  set_item_label(kPlain, "lazy");
  set_item_int(kPlain, kChildren, 1);
  const int32_t lazy = invoke(object(kPlain), slot("tv_tree", "of_insert"), {handle(0)});
  ASSERT_EQ(lazy, 1);
  HWND w = window_of(kPlain);
  const HTREEITEM item = find_native(kPlain, lazy);
  struct Step {
    const char* what;
    int slot;  // 0: the control's own expansion code
    WPARAM code;
    uint32_t log;
    size_t kids;
  } steps[] = {
      {"first expansion", kExpand, 0, seq({kPopulate, kExpanding, kExpanded}), 1},
      {"control collapses", 0, TVE_COLLAPSE, seq({kCollapsing, kCollapsed}), 1},
      {"control expands", 0, TVE_EXPAND, seq({kExpanding, kExpanded}), 1},
      {"expanded already", kExpand, 0, 0, 1},
      {"CollapseItem", kCollapse, 0, seq({kCollapsing, kCollapsed}), 1},
      {"not expanded", kCollapse, 0, 0, 1},
      {"expands again", kExpand, 0, seq({kPopulate, kExpanding, kExpanded}), 2},
  };
  log(kPlain);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.slot)
      EXPECT_EQ(on(kPlain, s.slot, {handle(lazy)}), 1);
    else
      SendMessageA(w, TVM_EXPAND, s.code, (LPARAM)item);
    EXPECT_EQ((uint32_t)log(kPlain), s.log);
    EXPECT_EQ(children(kPlain, lazy).size(), s.kids);
  }
  EXPECT_EQ(on(kPlain, kExpandAll, {handle(lazy)}), 1);
  EXPECT_EQ(on(kPlain, kExpand, {handle(99)}), -1);
}

// Picture lists: item pictures numbered from 1; state pictures from 1 over
// a placeholder image 0, the list gone when only that is left; removing
// image 0 is removing the placeholder.
TEST_F(ScriptTreeViews, PictureAndStatePictureLists) {
  HWND w = window_of(kPlain);
  auto list = [&](WPARAM which) { return (KVIMAGELIST*)SendMessageA(w, TVM_GETIMAGELIST, which, 0); };
  EXPECT_EQ(on(kPlain, kDeletePictures), -1);
  EXPECT_EQ(on(kPlain, kAddPicture, {text("Save!")}), 1);
  EXPECT_EQ(on(kPlain, kAddPicture, {text("Window!")}), 2);
  EXPECT_EQ(on(kPlain, kAddPicture, {text("Nothing!")}), -1);
  EXPECT_EQ(on(kPlain, kDeletePicture, {integer(3)}), -1);
  EXPECT_EQ(on(kPlain, kDeletePicture, {integer(1)}), 1);
  EXPECT_EQ(on(kPlain, kDeletePicture, {integer(1)}), 1);
  EXPECT_EQ(list(TVSIL_NORMAL), nullptr) << "gone with its last picture";
  EXPECT_EQ(on(kPlain, kDeleteStates), -1);
  EXPECT_EQ(on(kPlain, kAddState, {text("Save!")}), 1);
  EXPECT_EQ(on(kPlain, kAddState, {text("Window!")}), 2);
  ASSERT_NE(list(TVSIL_STATE), nullptr);
  EXPECT_EQ(KVImageList_GetImageCount(list(TVSIL_STATE)), 3) << "with the placeholder";
  EXPECT_EQ(on(kPlain, kDeleteState, {integer(3)}), -1);
  EXPECT_EQ(on(kPlain, kDeleteState, {integer(1)}), 1);
  EXPECT_EQ(KVImageList_GetImageCount(list(TVSIL_STATE)), 2);
  EXPECT_EQ(on(kPlain, kDeleteState, {integer(1)}), 1);
  EXPECT_EQ(list(TVSIL_STATE), nullptr) << "only the placeholder was left";
  EXPECT_EQ(on(kPlain, kAddState, {text("Save!")}), 1);
  EXPECT_EQ(on(kPlain, kAddState, {text("Window!")}), 2);
  EXPECT_EQ(on(kPlain, kDeleteState, {integer(0)}), 1) << "the placeholder itself";
  EXPECT_EQ(KVImageList_GetImageCount(list(TVSIL_STATE)), 2);
  EXPECT_EQ(on(kPlain, kDeleteStates), 1);
  EXPECT_EQ(list(TVSIL_STATE), nullptr);
}

// Sorting by label, once or as the control's sort type after every
// insertion; SortAll goes down the tree and needs an item; the user sort
// orders by what the sort event answers, and without an event changes
// nothing.
TEST_F(ScriptTreeViews, SortsByLabelAndThroughTheSortEvent) {
  for (const char* l : {"pear", "Apple", "fig"}) top(kSortedTree, l);
  EXPECT_EQ(children(kSortedTree, 0), (Labels{"Apple", "fig", "pear"}));
  const int32_t a = top(kPlain, "b"), z = top(kPlain, "a");
  for (const char* l : {"z2", "z1", "Z3"}) under(kPlain, a, l);
  const int32_t z2 = 3;
  for (const char* l : {"q", "p"}) under(kPlain, z2, l);
  under(kPlain, z, "y");
  struct Case {
    int slot;
    int32_t h;
    int16_t kind;
    int32_t answer;
    Labels tops, kids;
  } cases[] = {
      {kSort, 0, 1, 1, {"a", "b"}, {"z2", "z1", "Z3"}},
      {kSort, a, 2, 1, {"a", "b"}, {"Z3", "z2", "z1"}},
      {kSortAll, 0, 1, -1, {"a", "b"}, {"Z3", "z2", "z1"}},
      {kSortAll, z, 2, 1, {"a", "b"}, {"Z3", "z2", "z1"}},
      {kSort, a, 0, 1, {"a", "b"}, {"Z3", "z2", "z1"}},
      {kSort, a, 3, 1, {"a", "b"}, {"Z3", "z2", "z1"}},
      {kSort, 77, 1, -1, {"a", "b"}, {"Z3", "z2", "z1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.slot) + " " + std::to_string(c.h) + " " + std::to_string(c.kind));
    EXPECT_EQ(on(kPlain, c.slot, {handle(c.h), integer(c.kind)}), c.answer);
    EXPECT_EQ(children(kPlain, 0), c.tops);
    EXPECT_EQ(children(kPlain, a), c.kids);
  }
  EXPECT_EQ(children(kPlain, z2), (Labels{"q", "p"}));
  EXPECT_EQ(on(kPlain, kSortAll, {handle(a), integer(1)}), 1);
  EXPECT_EQ(children(kPlain, a), (Labels{"z1", "z2", "Z3"}));
  EXPECT_EQ(children(kPlain, z2), (Labels{"p", "q"})) << "and below them";
  for (const char* l : {"one", "two", "three"}) top(kUser, l);
  log(kUser);
  EXPECT_EQ(on(kUser, kSort, {handle(0), integer(3)}), 1);
  EXPECT_EQ(children(kUser, 0), (Labels{"three", "two", "one"}));
  EXPECT_NE(log(kUser), 0) << "the sort event ran";
}

// A sort event that deletes or inserts an item while the control sorts is
// refused (-1) and the sort ends with the tree whole.
TEST_F(ScriptTreeViews, ASortEventCannotChangeTheTreeItSorts) {
  for (const char* l : {"one", "two", "three"}) top(kMeddler, l);
  ob_set_int_field(C, object(kMeddler), kAnswer, 0);
  EXPECT_EQ(on(kMeddler, kSort, {handle(0), integer(3)}), 1);
  EXPECT_EQ(ob_get_int_field(C, object(kMeddler), kAnswer), -1) << "the deletion was refused";
  EXPECT_EQ(ob_get_long_field(C, object(kMeddler), kLog), -1) << "the insertion was refused";
  EXPECT_EQ(children(kMeddler, 0), (Labels{"one", "two", "three"}));
  EXPECT_EQ(top(kMeddler, "four"), 4) << "no handle was taken by the refused insertion";
  EXPECT_EQ(on(kMeddler, kDelete, {handle(1)}), 1);
}

// Navigation by code: the first top item whatever the handle, codes out of
// range as that; the Delete key deletes the current item of a tree that
// deletes items; deleting the last child clears the parent's children
// flag; an edited label is stored.
TEST_F(ScriptTreeViews, NavigationDeletionAndEditedLabels) {
  const int32_t a = top(kDeleting, "a"), b = top(kDeleting, "b"), kid = under(kDeleting, a, "kid");
  struct Case {
    int16_t code;
    int32_t from, found;
  } cases[] = {{kRoot, 99, a}, {kRoot, b, a}, {42, kid, a}, {kNext, a, b}, {kNext, b, -1},
               {kChild, a, kid}, {kParent, kid, a}};
  for (const Case& c : cases)
    EXPECT_EQ(on(kDeleting, kFind, {integer(c.code), handle(c.from)}), c.found) << c.code << " from " << c.from;
  EXPECT_EQ(native_item(kDeleting, a, TVIF_CHILDREN).cChildren, 1);
  // The selection events name the items by their script handles.
  EXPECT_EQ(on(kDeleting, kSelect, {handle(b)}), 1);
  EXPECT_EQ(on(kDeleting, kSelect, {handle(a)}), 1);
  EXPECT_EQ(ob_get_int_field(C, object(kDeleting), kAnswer), b * 16 + a);
  EXPECT_EQ(on(kDeleting, kDelete, {handle(kid)}), 1);
  EXPECT_EQ(native_item(kDeleting, a, TVIF_CHILDREN).cChildren, 0) << "no expand button left";
  HWND w = window_of(kDeleting);
  EXPECT_EQ(on(kDeleting, kSelect, {handle(b)}), 1);
  EXPECT_EQ(on(kDeleting, kFind, {integer(kCurrent), handle(0)}), b);
  SetFocus(w);
  SendMessageA(w, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(children(kDeleting, 0), (Labels{"a"}));
  EXPECT_EQ(on(kDeleting, kEditLabel, {handle(a)}), 1);
  HWND edit = (HWND)SendMessageA(w, TVM_GETEDITCONTROL, 0, 0);
  ASSERT_NE(edit, nullptr);
  SetWindowTextA(edit, "renamed");
  SendMessageA(w, TVM_ENDEDITLABELNOW, FALSE, 0);
  EXPECT_EQ(children(kDeleting, 0), (Labels{"renamed"}));
  // The item under the pointer of the current message.
  RECT row = {};
  *(HTREEITEM*)&row = find_native(kDeleting, a);
  ASSERT_TRUE(SendMessageA(w, TVM_GETITEMRECT, TRUE, (LPARAM)&row));
  message_at(w, POINT{row.left + 1, row.top + 1});
  EXPECT_EQ(FN_TreeViewHitItem(C, object(kDeleting)), (uint32_t)a);
  RECT client;
  GetClientRect(w, &client);
  message_at(w, POINT{client.right - 2, client.bottom - 2});
  EXPECT_EQ(FN_TreeViewHitItem(C, object(kDeleting)), 0u);
  // The Delete key deletes nothing in a tree that does not delete items.
  const int32_t stays = top(kPlain, "stays");
  on(kPlain, kSelect, {handle(stays)});
  SendMessageA(window_of(kPlain), WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(children(kPlain, 0), (Labels{"stays"}));
}

}  // namespace
