// The methods of list views called on open controls as a script calls them:
// items with their column texts kept in records that the control shows,
// columns added, inserted and deleted with every record following, finding,
// sorting by a column's text, and what the window layer does for the
// control's notifications (texts, the Delete key, edited labels).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commctrl.h"
#include "shell/api/fnactive.h"
#include "fnlistview_local.h"
#include "shell/api/fnshow.h"
#include "shell/api/fnwindow.h"
#include "kvimagelist.h"
#include "controls/api/kvshr.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "shell/windows/window_layer_fixture.h"
#include "windows.h"
#include "kvsysslots.h"

namespace {

// Slots of the list view's methods.
constexpr int kAddLarge = KV_SYSSLOT_LISTVIEW_ADDLARGEPICTURE, kDeleteLarge = KV_SYSSLOT_LISTVIEW_DELETELARGEPICTURE,
              kDeleteLarges = KV_SYSSLOT_LISTVIEW_DELETELARGEPICTURES, kAddSmall = KV_SYSSLOT_LISTVIEW_ADDSMALLPICTURE,
              kDeleteSmall = KV_SYSSLOT_LISTVIEW_DELETESMALLPICTURE,
              kDeleteSmalls = KV_SYSSLOT_LISTVIEW_DELETESMALLPICTURES, kAddState = KV_SYSSLOT_LISTVIEW_ADDSTATEPICTURE,
              kDeleteState = KV_SYSSLOT_LISTVIEW_DELETESTATEPICTURE,
              kDeleteStates = KV_SYSSLOT_LISTVIEW_DELETESTATEPICTURES,
              kSetOverlay = KV_SYSSLOT_LISTVIEW_SETOVERLAYPICTURE;
constexpr int kAddItem = KV_SYSSLOT_LISTVIEW_ADDITEM_1, kInsertItem = KV_SYSSLOT_LISTVIEW_INSERTITEM_2,
              kDeleteItem = KV_SYSSLOT_LISTVIEW_DELETEITEM_2, kDeleteItems = KV_SYSSLOT_LISTVIEW_DELETEITEMS,
              kSetItem = KV_SYSSLOT_LISTVIEW_SETITEM_3, kEditLabel = KV_SYSSLOT_LISTVIEW_EDITLABEL,
              kFindLabel = KV_SYSSLOT_LISTVIEW_FINDITEM_1, kFindNext = KV_SYSSLOT_LISTVIEW_FINDITEM_2,
              kSelectedIndex = KV_SYSSLOT_LISTVIEW_SELECTEDINDEX, kSort = KV_SYSSLOT_LISTVIEW_SORT_2,
              kSortColumn = KV_SYSSLOT_LISTVIEW_SORT_3, kTotalItems = KV_SYSSLOT_LISTVIEW_TOTALITEMS,
              kTotalSelected = KV_SYSSLOT_LISTVIEW_TOTALSELECTED, kAddColumn = KV_SYSSLOT_LISTVIEW_ADDCOLUMN,
              kInsertColumn = KV_SYSSLOT_LISTVIEW_INSERTCOLUMN, kDeleteColumn = KV_SYSSLOT_LISTVIEW_DELETECOLUMN,
              kDeleteColumns = KV_SYSSLOT_LISTVIEW_DELETECOLUMNS, kSetColumn = KV_SYSSLOT_LISTVIEW_SETCOLUMN,
              kTotalColumns = KV_SYSSLOT_LISTVIEW_TOTALCOLUMNS;
constexpr int16_t kLeft = 0, kCenter = 1, kRight = 2, kJustify = 3;

std::string field_ref(const std::string& name) {
  return "    push_this\n    push_const_ref member lv_list." + name + "\n    dot_lv 1\n";
}
std::string constant(int v) { return "    push_const_int " + std::to_string(v) + "\n"; }

// A routine calling method slot on its list with the arguments pushed.
std::string routine(const std::string& name, int slot, int argc, const std::string& pushes) {
  return "  function integer " + name + "()\n" + pushes + "    eventcall lv_list." + std::to_string(slot) + ", " +
         std::to_string(argc) + ", 0, 0\n    push_result\n    return 1, 0\n  end\n";
}

// The items and columns the tests read through a reference: GetItem of
// (index, column) is of_get_item_<index>_<column>, GetColumn of a column
// of_get_column_<column>.
constexpr int kMaxIndex = 3, kMaxColumn = 4;
std::string reading_routines() {
  std::string code;
  for (int i = 0; i <= kMaxIndex; ++i)
    for (int c = 0; c <= kMaxColumn; ++c)
      code += routine("of_get_item_" + std::to_string(i) + "_" + std::to_string(c), 82, 3,
                      constant(i) + constant(c) + field_ref("is_label"));
  for (int c = 1; c <= kMaxColumn; ++c)
    code += routine("of_get_column_" + std::to_string(c), 98, 4,
                    constant(c) + field_ref("is_label") + field_ref("ie_align") + field_ref("ii_width"));
  return code + routine("of_get_origin", 89, 2, field_ref("ii_index") + field_ref("ii_column")) +
         // The alignment of the first column read into a variable that held
         // the one given.
         "  function alignment of_column_alignment(alignment ae_align)\n" + constant(1) + field_ref("is_label") +
         "    push_local_var_rp ae_align\n" + field_ref("ii_width") +
         "    eventcall lv_list.98, 4, 0, 0\n    push_local_var ae_align\n    return 1, 0\n  end\n";
}

// The listviewitem forms through the list's item field: AddItem, InsertItem
// at an index, GetItem and SetItem of an index and, with the _column ones,
// a column.
std::string object_routines() {
  const std::string item = "    push_this\n    push_const_ref member lv_list.ilvi_item\n    dot 0\n";
  const std::string index = "    push_local_var ai_index\n", column = "    push_local_var ai_column\n";
  const auto with = [](const std::string& name, const std::string& parms, int slot, int argc,
                       const std::string& pushes) {
    return "  function integer " + name + "(" + parms + ")\n" + pushes + "    eventcall lv_list." +
           std::to_string(slot) + ", " + std::to_string(argc) + ", 0, 0\n    push_result\n    return 1, 0\n  end\n";
  };
  const std::string one = "integer ai_index", two = "integer ai_index, integer ai_column";
  return with("of_add_object", "", 73, 1, item) + with("of_insert_object", one, 75, 2, index + item) +
         with("of_get_object", one, 78, 2, index + field_ref("ilvi_item")) + with("of_set_object", one, 79, 2, index + item) +
         with("of_get_object_column", two, 80, 3, index + column + field_ref("ilvi_item")) +
         with("of_set_object_column", two, 81, 3, index + column + item);
}

std::string list_class(const std::string& name, const std::string& inits) {
  return "class " + name + " : lv_list\n" + inits + "endclass\n";
}

std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_lv.apl\"\n"
         "class lv_list : listview\n  init width = 400\n  init height = 300\n  init view = 1\n"
         "  field integer ii_index\n  field integer ii_column\n  field string is_label\n"
         "  field alignment ie_align\n  field integer ii_width\n  field listviewitem ilvi_item\n" +
         reading_routines() + object_routines() + "endclass\n" +
         list_class("lv_plain", "") + list_class("lv_sorted", "  init sorttype = 1\n") +
         list_class("lv_deleting", "  init deleteitems = true\n  init editlabels = true\n") +
         list_class("lv_icons", "  init view = 0\n") +
         // Orders by place, the later first, and keeps the column it was told.
         list_class("lv_user", "  event long sort(integer index1, integer index2, integer column)\n" +
                                   field_ref("ii_column") + "    push_local_var column\n    assign_int 2\n"
                                   "    push_local_var index2\n    cnv_int_to_long 1\n    push_local_var index1\n    cnv_int_to_long 1\n"
                                   "    sub_long\n"
                                   "    return 1, 0\n  end\n") +
         // Deletes the first item it compares and keeps the answer.
         list_class("lv_meddler", "  function integer of_keep(integer ai_answer)\n" + field_ref("ii_index") +
                                      "    push_local_var ai_answer\n    assign_int 2\n    push_const_int 0\n"
                                      "    return 1, 0\n  end\n"
                                      "  event long sort(integer index1, integer index2, integer column)\n"
                                      "    push_local_var index1\n    eventcall lv_list.76, 1, 0, 0\n    pop\n"
                                      "    push_result\n    eventcall lv_meddler.of_keep, 1, 0, 0\n    pop\n"
                                      "    push_local_var index1\n    cnv_int_to_long 1\n    push_local_var index2\n"
                                      "    cnv_int_to_long 1\n    sub_long\n"
                                      "    return 1, 0\n  end\n") +
         "class w_lv : window\n  init width = 2400\n  init height = 1800\n"
         "  control lv_plain, lv_sorted, lv_deleting, lv_icons, lv_user, lv_meddler\nendclass\n"
         "class a_lv : application\n  field w_lv iw_lv\n"
         "  function integer of_open()\n    push_this\n    push_const_ref member a_lv.iw_lv\n    dot_lv 1\n"
         "    push_func_class systemfunctions\n    class_call 136, 1, 0\n    push_result\n    return 1, 0\n  end\n"
         "endclass\n";
}

// The window's controls follow its 41 fields.
enum Control : uint32_t { kPlain = KV_SYSFIELDS_WINDOW, kSorted, kDeleting, kIcons, kUser, kMeddler };
// The list class's own fields after the 62 of listview, and the
// listviewitem's fields.
enum ListField : uint32_t { kIndex = 62, kColumn, kLabel, kAlign, kWidth, kItemObject };
enum ItemField : uint32_t {
  kHasFocus, kSelected, kCut, kDropHighlighted, kItemLabel, kPicture, kOverlay, kStatePicture, kItemX, kItemY, kData
};

class ScriptListViews : public ScriptedControlsTest {
 protected:
  void SetUp() override {
    ScriptedControlsTest::SetUp();
    if (HasFatalFailure()) return;
    KVSHR_Initialize(GetModuleHandleA(nullptr));  // the list view's class
    open(group_text, "lv.kvl", "a_lv");
    if (HasFatalFailure()) return;
    // Each list's item field holds a listviewitem.
    for (uint32_t c = kPlain; c <= kMeddler; ++c) {
      OB_OBJECT* item = ob_create_obinst(C, OB_HNDL(C->system_group_id, KV_SYSCLASS_LISTVIEWITEM));
      ASSERT_NE(item, nullptr);
      ASSERT_EQ(ob_set_obinst_field(C, object(c), kItemObject, item), 1);
    }
  }
  OB_OBJECT* item_object(Control c) { return ob_get_inst_field(C, object(c), kItemObject); }
  int32_t item_int(Control c, ItemField f) {
    OT_DATA_NODE v{};
    ob_get_field(C, item_object(c), f, &v);
    return f == kData ? (int32_t)v.value : (int16_t)v.value;
  }
  std::string item_label(Control c) { return string_field(item_object(c), kItemLabel); }
  void set_item_label(Control c, const char* s) {
    OT_DATA_NODE v = text(s);
    ob_set_field_handing_over(C, item_object(c), kItemLabel, &v);
  }
  void set_item_data(Control c, int32_t v) {
    const OT_DATA_NODE data{(uint32_t)v, 0x1D00, OT_LONG};
    ob_set_field(C, item_object(c), kData, &data);
  }
  int32_t by_object(Control c, const char* routine, std::vector<OT_DATA_NODE> args = {}) {
    return invoke(object(c), slot("lv_list", routine), std::move(args));
  }
  OT_DATA_NODE text(const char* s) { return {(uint32_t)(uintptr_t)ob_dup_string(C, s), 0x0D00, OT_STRING}; }
  static OT_DATA_NODE integer(int16_t v) { return {(uint16_t)v, 0x0500, OT_INTEGER}; }
  static OT_DATA_NODE flag(bool v) { return {v ? 1u : 0u, 0x0500, OT_BOOLEAN}; }
  static OT_DATA_NODE alignment(int16_t v) { return {(uint16_t)v, 0x0500, 0x4000}; }
  static OT_DATA_NODE null_integer() { return {0, 0x0501, OT_INTEGER}; }

  void set_int(Control c, ListField f, int16_t v) {
    OT_DATA_NODE value{(uint16_t)v, OB_FLD_FLAGS_INT, ob_get_field_type(C, object(c), f)};
    ob_set_field(C, object(c), f, &value);
  }
  void set_label(Control c, const char* s) {
    OT_DATA_NODE value = text(s);
    ob_set_field_handing_over(C, object(c), kLabel, &value);
  }
  std::string label(Control c) {
    OT_DATA_NODE value{};
    ob_get_field(C, object(c), kLabel, &value);
    const char* s = (const char*)ot_get_valptr(C, &value);
    return s ? s : "";
  }
  int16_t int_field(Control c, ListField f) {
    OT_DATA_NODE value{};
    ob_get_field(C, object(c), f, &value);
    return (int16_t)value.value;
  }
  // GetItem of one column's text through a script's reference.
  int32_t get_item(Control c, int16_t index, int16_t column) {
    return invoke(object(c), slot("lv_list", ("of_get_item_" + std::to_string(index) + "_" + std::to_string(column)).c_str()), {});
  }
  int16_t column_alignment(Control c, int16_t before) {
    return (int16_t)invoke(object(c), slot("lv_list", "of_column_alignment"), {alignment(before)});
  }
  int32_t get_column(Control c, int16_t column) {
    return invoke(object(c), slot("lv_list", ("of_get_column_" + std::to_string(column)).c_str()), {});
  }
  // The texts the control shows, row by row: its own, or those its parent
  // answers when asked as the control asks while it paints.
  std::vector<std::string> shown(Control c) {
    HWND w = window_of(c);
    const int columns = std::max(1, (int)on(c, kTotalColumns));
    std::vector<std::string> rows;
    for (LRESULT i = 0, n = SendMessageA(w, LVM_GETITEMCOUNT, 0, 0); i < n; ++i) {
      std::string row;
      for (int k = 0; k < columns; ++k) {
        char buffer[64] = "";
        NMLVDISPINFOA info = {};
        info.item.mask = LVIF_TEXT | LVIF_PARAM;
        info.item.iItem = (int)i;
        info.item.iSubItem = k;
        info.item.pszText = buffer;
        info.item.cchTextMax = sizeof buffer;
        SendMessageA(w, LVM_GETITEMA, 0, (LPARAM)&info.item);
        if (buffer[0] == 0) {
          info.item.mask = LVIF_TEXT;
          info.hdr = NMHDR{w, (UINT_PTR)GetDlgCtrlID(w), LVN_GETDISPINFOA};
          SendMessageA(GetParent(w), WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info.hdr);
        }
        row += (k ? "|" : "") + std::string(buffer);
      }
      rows.push_back(row);
    }
    return rows;
  }
  void add(Control c, const char* label) { EXPECT_GT(on(c, kAddItem, {text(label), integer(1)}), 0) << label; }
  void columns(Control c, int n) {
    for (int k = 0; k < n; ++k)
      EXPECT_EQ(on(c, kAddColumn, {text(("c" + std::to_string(k + 1)).c_str()), alignment(kLeft), integer(200)}),
                k + 1);
  }
};

using Rows = std::vector<std::string>;

// A label's tabs spread it over the columns; the control shows the texts of
// the records, and a column's text is read and changed through them.
TEST_F(ScriptListViews, LabelsSpreadOverTheColumnsAndAreReadAndChangedByColumn) {
  columns(kPlain, 3);
  add(kPlain, "a\tb");
  add(kPlain, "x\ty\tz\textra");
  EXPECT_EQ(shown(kPlain), (Rows{"a|b|", "x|y|z"}));
  struct Case {
    int16_t index, column;
    int32_t answer;
    const char* label;  // the reference afterwards
  } cases[] = {
      {1, 1, 1, "a"},      {1, 2, 1, "b"},          {1, 3, 1, ""},
      {1, 0, 1, ""},       {1, 4, -1, "untouched"},  {2, 4, 1, "extra"},
      {3, 1, -1, "untouched"}, {0, 1, -1, "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + "," + std::to_string(c.column));
    set_label(kPlain, "untouched");
    EXPECT_EQ(get_item(kPlain, c.index, c.column), c.answer);
    EXPECT_EQ(label(kPlain), c.label);
  }
  EXPECT_EQ(on(kPlain, kSetItem, {integer(1), integer(3), text("third")}), 1);
  EXPECT_EQ(on(kPlain, kSetItem, {integer(1), integer(1), text("a longer first")}), 1);
  EXPECT_EQ(on(kPlain, kSetItem, {integer(2), integer(9), text("none")}), -1);
  EXPECT_EQ(on(kPlain, kSetItem, {integer(5), integer(1), text("none")}), -1);
  EXPECT_EQ(shown(kPlain), (Rows{"a longer first|b|third", "x|y|z"}));
  bool null = false;
  EXPECT_EQ(on(kPlain, kSetItem, {integer(1), null_integer(), text("n")}, &null), -1);
  EXPECT_TRUE(null);
}

// An item whose column text is set shows its record's texts even when the
// column was not one it has; items of the control's own text do not.
TEST_F(ScriptListViews, SettingAColumnTextMakesTheItemAskForItsTexts) {
  HWND w = window_of(kPlain);
  add(kPlain, "kept");
  LVITEMA own = {};
  own.mask = LVIF_TEXT;
  own.pszText = (LPSTR) "own text";
  SendMessageA(w, LVM_SETITEMA, 0, (LPARAM)&own);
  EXPECT_EQ(shown(kPlain), (Rows{"own text"}));
  EXPECT_EQ(on(kPlain, kSetItem, {integer(1), integer(7), text("x")}), -1);
  EXPECT_EQ(shown(kPlain), (Rows{"kept"}));
}

// A column added to a list without columns keeps the labels in it, one
// added after it gains an empty field in every record, one inserted first
// moves every text one column on; deleting the first column leaves the
// texts, another removes its field, deleting all leaves the labels only.
TEST_F(ScriptListViews, ColumnsAddAndRemoveTheRecordsFields) {
  add(kPlain, "a\tb");
  add(kPlain, "c");
  EXPECT_EQ(on(kPlain, kAddColumn, {text("first"), alignment(kLeft), integer(100)}), 1);
  EXPECT_EQ(shown(kPlain), (Rows{"a", "c"}));
  EXPECT_EQ(on(kPlain, kAddColumn, {text("second"), alignment(kRight), integer(100)}), 2);
  EXPECT_EQ(shown(kPlain), (Rows{"a|", "c|"}));
  EXPECT_EQ(get_item(kPlain, 1, 3), 1);
  EXPECT_EQ(label(kPlain), "b");
  EXPECT_EQ(on(kPlain, kInsertColumn, {integer(2), text("middle"), alignment(kCenter), integer(100)}), 2);
  EXPECT_EQ(get_item(kPlain, 1, 4), 1);
  EXPECT_EQ(label(kPlain), "b");
  EXPECT_EQ(on(kPlain, kInsertColumn, {integer(1), text("refused"), alignment(kLeft), integer(100)}), -1)
      << "the control takes no column before its first one";
  EXPECT_EQ(on(kPlain, kDeleteColumn, {integer(1)}), 1);
  EXPECT_EQ(on(kPlain, kTotalColumns), 2);
  EXPECT_EQ(shown(kPlain), (Rows{"a|", "c|"})) << "the records keep their texts";
  EXPECT_EQ(get_item(kPlain, 1, 4), 1);
  EXPECT_EQ(on(kPlain, kDeleteColumn, {integer(2)}), 1);
  EXPECT_EQ(get_item(kPlain, 1, 3), 1);
  EXPECT_EQ(label(kPlain), "b");
  EXPECT_EQ(get_item(kPlain, 1, 4), -1);
  EXPECT_EQ(on(kPlain, kDeleteColumn, {integer(3)}), -1);
  EXPECT_EQ(on(kPlain, kDeleteColumns), 1);
  EXPECT_EQ(on(kPlain, kTotalColumns), 0);
  EXPECT_EQ(on(kPlain, kDeleteColumns), -1);
  EXPECT_EQ(get_item(kPlain, 1, 2), -1) << "only the label is left";
  EXPECT_EQ(get_item(kPlain, 1, 1), 1);
  EXPECT_EQ(label(kPlain), "a");
  // Inserted into a list without columns, the first column moves every
  // text one column on.
  add(kDeleting, "a\tb");
  EXPECT_EQ(on(kDeleting, kInsertColumn, {integer(1), text("first"), alignment(kLeft), integer(100)}), 1);
  EXPECT_EQ(shown(kDeleting), (Rows{""}));
  EXPECT_EQ(get_item(kDeleting, 1, 2), 1);
  EXPECT_EQ(label(kDeleting), "a");
}

// Alignments become column formats: justify is refused by AddColumn and
// taken as left elsewhere; widths go to the control in pixels and come back
// in units with the title and the alignment, left for any other format.
TEST_F(ScriptListViews, AlignmentsAndWidthsOfColumns) {
  HWND w = window_of(kPlain);
  EXPECT_EQ(on(kPlain, kAddColumn, {text("j"), alignment(kJustify), integer(100)}), -1);
  EXPECT_EQ(on(kPlain, kTotalColumns), 0);
  struct Case {
    int16_t align;
    int format;
  } cases[] = {{kLeft, LVCFMT_LEFT}, {kCenter, LVCFMT_CENTER}, {kRight, LVCFMT_RIGHT}, {kJustify, LVCFMT_LEFT}};
  EXPECT_EQ(on(kPlain, kInsertColumn, {integer(1), text("c"), alignment(kJustify), integer(100)}), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    EXPECT_EQ(on(kPlain, kSetColumn, {integer(1), text("title"), alignment(c.align), integer(300)}), 1);
    LVCOLUMNA col = {};
    col.mask = LVCF_FMT | LVCF_WIDTH;
    ASSERT_TRUE(SendMessageA(w, LVM_GETCOLUMNA, 0, (LPARAM)&col));
    EXPECT_EQ(col.fmt, c.format);
    EXPECT_EQ(col.cx, FN_ConvertUnits(300, FN_UNITS_TO_PIXELS_X));
    EXPECT_EQ(get_column(kPlain, 1), 1);
    EXPECT_EQ(label(kPlain), "title");
    EXPECT_EQ(int_field(kPlain, kWidth), FN_ConvertUnits(col.cx, FN_PIXELS_TO_UNITS_X));
    EXPECT_EQ(column_alignment(kPlain, kJustify), c.align == kJustify ? kLeft : c.align);
  }
  // A format of none of the three reads as left.
  LVCOLUMNA odd = {};
  odd.mask = LVCF_FMT;
  odd.fmt = LVCFMT_RIGHT | LVCFMT_CENTER;
  ASSERT_TRUE(SendMessageA(w, LVM_SETCOLUMNA, 0, (LPARAM)&odd));
  EXPECT_EQ(column_alignment(kPlain, kRight), kLeft);
  set_label(kPlain, "untouched");
  EXPECT_EQ(get_column(kPlain, 4), -1);
  EXPECT_EQ(label(kPlain), "untouched");
}

// Adding answers the place the item was put at, also on a sorted list that
// then moves it; the sort is by the whole text from the column on, without
// regard to case, and Sort applies a kind once.
TEST_F(ScriptListViews, SortedListsAnswerTheAppendedPlaceAndSortByColumnText) {
  columns(kSorted, 2);
  const char* labels[] = {"pear\t2", "Apple\t3", "fig\t1", "apple\t1"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(on(kSorted, kAddItem, {text(labels[i]), integer(0)}), i + 1) << labels[i];
  EXPECT_EQ(shown(kSorted), (Rows{"apple|1", "Apple|3", "fig|1", "pear|2"}));
  EXPECT_EQ(on(kSorted, kInsertItem, {integer(1), text("zz"), integer(0)}), 1);
  EXPECT_EQ(shown(kSorted).back(), "zz|");
  struct Case {
    int16_t kind, column;
    int32_t answer;
    Rows rows;
  } cases[] = {
      {2, 1, 1, {"zz|", "pear|2", "fig|1", "Apple|3", "apple|1"}},
      {1, 2, 1, {"zz|", "fig|1", "apple|1", "pear|2", "Apple|3"}},
      {2, 2, 1, {"Apple|3", "pear|2", "fig|1", "apple|1", "zz|"}},
      {0, 1, -1, {"Apple|3", "pear|2", "fig|1", "apple|1", "zz|"}},
      {4, 1, -1, {"Apple|3", "pear|2", "fig|1", "apple|1", "zz|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "," + std::to_string(c.column));
    EXPECT_EQ(on(kSorted, kSortColumn, {integer(c.kind), integer(c.column)}), c.answer);
    EXPECT_EQ(shown(kSorted), c.rows);
  }
  EXPECT_EQ(on(kSorted, kSort, {integer(1)}), 1);
  EXPECT_EQ(shown(kSorted).front(), "apple|1");
}

// A sort focuses the first selected item.
TEST_F(ScriptListViews, SortFocusesTheFirstSelectedItem) {
  add(kPlain, "b");
  add(kPlain, "a");
  LVITEMA sel = {};
  sel.state = sel.stateMask = LVIS_SELECTED;
  SendMessageA(window_of(kPlain), LVM_SETITEMSTATE, 0, (LPARAM)&sel);
  EXPECT_EQ(on(kPlain, kSort, {integer(1)}), 1);
  EXPECT_EQ(SendMessageA(window_of(kPlain), LVM_GETITEMSTATE, 1, LVIS_FOCUSED | LVIS_SELECTED),
            LVIS_FOCUSED | LVIS_SELECTED);
  EXPECT_EQ(on(kPlain, kSelectedIndex), 2);
  EXPECT_EQ(on(kPlain, kTotalSelected), 1);
}

// Finding by label from after the start item, at the start of labels, from
// the top again; and by state from an item.
TEST_F(ScriptListViews, FindingByLabelAndByState) {
  for (const char* l : {"alpha", "beta", "alphabet", "gamma"}) add(kPlain, l);
  struct Case {
    int16_t start;
    const char* label;
    bool partial, wrap;
    int32_t answer;
  } cases[] = {
      {0, "alpha", false, false, 1}, {1, "alpha", false, false, -1}, {1, "alpha", true, false, 3},
      {3, "alpha", true, false, -1}, {3, "alpha", true, true, 1},     {0, "ALPHABET", false, false, 3},
      {0, "delta", true, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " from " + std::to_string(c.start));
    EXPECT_EQ(on(kPlain, kFindLabel, {integer(c.start), text(c.label), flag(c.partial), flag(c.wrap)}), c.answer);
  }
  HWND w = window_of(kPlain);
  LVITEMA cut = {};
  cut.state = cut.stateMask = LVIS_CUT;
  SendMessageA(w, LVM_SETITEMSTATE, 2, (LPARAM)&cut);
  // Direction 4 (all) names no direction: the next item with the states.
  EXPECT_EQ(on(kPlain, kFindNext, {integer(0), integer(4), flag(false), flag(false), flag(true), flag(false)}), 3);
  EXPECT_EQ(on(kPlain, kFindNext, {integer(3), integer(4), flag(false), flag(false), flag(true), flag(false)}), -1);
  EXPECT_EQ(on(kPlain, kFindNext, {integer(1), integer(3), flag(false), flag(false), flag(false), flag(false)}), 2)
      << "down in the report view";
  bool null = false;
  EXPECT_EQ(on(kPlain, kFindLabel, {integer(0), text("alpha"), {0, 0x0501, OT_BOOLEAN}, flag(false)}, &null), -1);
  EXPECT_TRUE(null);
}

// Items are deleted one, all, or by the Delete key when the list deletes
// items; an edited label goes into the item's record.
TEST_F(ScriptListViews, DeletingItemsAndStoringEditedLabels) {
  for (const char* l : {"one", "two", "three", "four"}) add(kDeleting, l);
  EXPECT_EQ(on(kDeleting, kDeleteItem, {integer(5)}), -1);
  EXPECT_EQ(on(kDeleting, kDeleteItem, {integer(0)}), -1);
  EXPECT_EQ(on(kDeleting, kDeleteItem, {integer(2)}), 1);
  EXPECT_EQ(shown(kDeleting), (Rows{"one", "three", "four"}));
  HWND w = window_of(kDeleting);
  LVITEMA sel = {};
  sel.state = sel.stateMask = LVIS_SELECTED;
  SendMessageA(w, LVM_SETITEMSTATE, 0, (LPARAM)&sel);
  SendMessageA(w, LVM_SETITEMSTATE, 2, (LPARAM)&sel);
  SetFocus(w);
  SendMessageA(w, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(shown(kDeleting), (Rows{"three"}));
  // The label editor's text ends in the record when Enter ends the edit.
  EXPECT_EQ(on(kDeleting, kEditLabel, {integer(1)}), 1);
  HWND edit = (HWND)SendMessageA(w, LVM_GETEDITCONTROL, 0, 0);
  ASSERT_NE(edit, nullptr);
  SetWindowTextA(edit, "renamed");
  SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  EXPECT_EQ(shown(kDeleting), (Rows{"renamed"}));
  EXPECT_EQ(get_item(kDeleting, 1, 1), 1);
  EXPECT_EQ(label(kDeleting), "renamed");
  EXPECT_EQ(on(kDeleting, kEditLabel, {integer(4)}), -1);
  EXPECT_EQ(on(kDeleting, kTotalItems), 1);
  EXPECT_EQ(on(kDeleting, kDeleteItems), 1);
  EXPECT_EQ(on(kDeleting, kTotalItems), 0);
  // The Delete key deletes nothing in a list that does not delete items.
  add(kPlain, "stays");
  SendMessageA(window_of(kPlain), LVM_SETITEMSTATE, 0, (LPARAM)&sel);
  SendMessageA(window_of(kPlain), WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(on(kPlain, kTotalItems), 1);
}

// The origin comes in units from the icon views; the report view has none.
// A null argument answers a null -1.
TEST_F(ScriptListViews, OriginOfTheIconViewsAndNullArguments) {
  set_int(kPlain, kIndex, 7);
  EXPECT_EQ(invoke(object(kPlain), slot("lv_list", "of_get_origin"), {}), -1);
  EXPECT_EQ(int_field(kPlain, kIndex), 7);
  set_int(kIcons, kIndex, 7);
  EXPECT_EQ(invoke(object(kIcons), slot("lv_list", "of_get_origin"), {}), 1);
  EXPECT_EQ(int_field(kIcons, kIndex), 0);
  bool null = false;
  EXPECT_EQ(on(kPlain, kAddItem, {text("x"), null_integer()}, &null), -1);
  EXPECT_TRUE(null);
  EXPECT_EQ(on(kPlain, kTotalItems), 0);
}

// Each family of pictures: a list made by the first picture at the
// object's size (its own size when that is 0, written back), pictures
// numbered from 1 and removed one by one, the list detached and destroyed
// with its last picture, and made again by the next one; overlays go to the
// icon lists there are.
TEST_F(ScriptListViews, PictureListsComeWithTheirFirstPictureAndGoWithTheirLast) {
  HWND w = window_of(kPlain);
  struct Family {
    int add, remove, remove_all;
    WPARAM selector;
    uint32_t width_field;
  } families[] = {{kAddLarge, kDeleteLarge, kDeleteLarges, LVSIL_NORMAL, FNF_LISTVIEW_LARGEPICTUREWIDTH},
                  {kAddSmall, kDeleteSmall, kDeleteSmalls, LVSIL_SMALL, FNF_LISTVIEW_SMALLPICTUREWIDTH},
                  {kAddState, kDeleteState, kDeleteStates, LVSIL_STATE, FNF_LISTVIEW_STATEPICTUREWIDTH}};
  EXPECT_EQ(on(kPlain, kSetOverlay, {integer(1), integer(1)}), -1) << "no icon list yet";
  for (const Family& f : families) {
    SCOPED_TRACE(f.selector);
    auto list = [&] { return (KVIMAGELIST*)SendMessageA(w, LVM_GETIMAGELIST, f.selector, 0); };
    EXPECT_EQ(on(kPlain, f.remove_all), -1);
    EXPECT_EQ(on(kPlain, f.add, {text("Save!")}), 1);
    ASSERT_NE(list(), nullptr);
    int32_t cx = 0, cy = 0;
    KVImageList_GetIconSize(list(), &cx, &cy);
    EXPECT_EQ(ob_get_int_field(C, object(kPlain), f.width_field), cx) << "the size taken written back";
    EXPECT_EQ(ob_get_int_field(C, object(kPlain), f.width_field + 1), cy);
    EXPECT_EQ(on(kPlain, f.add, {text("Window!")}), 2);
    EXPECT_EQ(on(kPlain, f.add, {text("Nothing!")}), -1);
    EXPECT_EQ(on(kPlain, f.remove, {integer(3)}), -1);
    EXPECT_EQ(on(kPlain, f.remove, {integer(0)}), -1);
    EXPECT_EQ(on(kPlain, f.remove, {integer(1)}), 1);
    EXPECT_EQ(KVImageList_GetImageCount(list()), 1);
    EXPECT_EQ(on(kPlain, f.remove, {integer(1)}), 1);
    EXPECT_EQ(list(), nullptr) << "gone with its last picture";
    ob_set_int_field(C, object(kPlain), f.width_field, 24);
    ob_set_int_field(C, object(kPlain), f.width_field + 1, 20);
    EXPECT_EQ(on(kPlain, f.add, {text("Save!")}), 1);
    KVImageList_GetIconSize(list(), &cx, &cy);
    EXPECT_EQ(cx, 24) << "made again at the object's size";
    EXPECT_EQ(cy, 20);
    if (f.selector == LVSIL_SMALL) {
      EXPECT_EQ(on(kPlain, kSetOverlay, {integer(1), integer(1)}), 1);
      EXPECT_EQ(on(kPlain, kSetOverlay, {integer(5), integer(1)}), -1) << "overlays are numbered 1 to 4";
    }
  }
  EXPECT_EQ(on(kPlain, kDeleteLarges), 1);
  EXPECT_EQ(SendMessageA(w, LVM_GETIMAGELIST, LVSIL_NORMAL, 0), 0);
  EXPECT_EQ(on(kPlain, kDeleteLarges), -1);
  EXPECT_EQ(on(kPlain, kSetOverlay, {integer(2), integer(1)}), 1) << "the small list takes it";
}

// The user-defined sort orders by what the sort event answers for two
// places before the sort, told the column; without an event every pair is
// equal and the items are still reordered; an event that deletes an item
// is answered -1: the order is dropped and the list stays as the deletions
// left it.
TEST_F(ScriptListViews, TheUserSortOrdersByTheSortEvent) {
  columns(kUser, 2);
  for (const char* l : {"one\t1", "two\t2", "three\t3"}) add(kUser, l);
  set_int(kUser, kColumn, 0);
  EXPECT_EQ(on(kUser, kSortColumn, {integer(3), integer(2)}), 1);
  EXPECT_EQ(shown(kUser), (Rows{"three|3", "two|2", "one|1"}));
  EXPECT_EQ(int_field(kUser, kColumn), 2) << "the column told";
  for (const char* l : {"a", "b", "c", "d"}) add(kPlain, l);
  EXPECT_EQ(on(kPlain, kSort, {integer(3)}), 1);
  Rows rows = shown(kPlain);
  EXPECT_NE(rows, (Rows{"a", "b", "c", "d"})) << "reordered";
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (Rows{"a", "b", "c", "d"}));
  EXPECT_EQ(on(kIcons, kSort, {integer(3)}), -1) << "an empty list";
  for (const char* l : {"x", "y", "z"}) add(kMeddler, l);
  set_int(kMeddler, kIndex, 7);
  EXPECT_EQ(on(kMeddler, kSort, {integer(3)}), -1);
  EXPECT_NE(int_field(kMeddler, kIndex), 7) << "the event ran";
  EXPECT_LT(on(kMeddler, kTotalItems), 3);
  rows = shown(kMeddler);
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end())) << "the items left keep their order";
}

// The item under the pointer of the current message; a drop of the list
// on itself moves its selected items by the way the pointer went since the
// drag began, a drop of another window's drag moves nothing.
TEST_F(ScriptListViews, TheItemUnderThePointerAndDroppedItemsMoving) {
  for (const char* l : {"a", "b", "c"}) add(kIcons, l);
  HWND w = window_of(kIcons);
  auto place = [&](int i) {
    POINT p = {};
    SendMessageA(w, LVM_GETITEMPOSITION, (WPARAM)i, (LPARAM)&p);
    return p;
  };
  const POINT second = place(1);
  message_at(w, POINT{second.x + 2, second.y + 2});
  EXPECT_EQ(FN_ListViewHitIndex(C, object(kIcons)), 2);
  RECT client;
  GetClientRect(w, &client);
  message_at(w, POINT{client.right - 2, client.bottom - 2});
  EXPECT_EQ(FN_ListViewHitIndex(C, object(kIcons)), -1);
  LVITEMA sel = {};
  sel.state = sel.stateMask = LVIS_SELECTED;
  SendMessageA(w, LVM_SETITEMSTATE, 0, (LPARAM)&sel);
  const POINT first = place(0), third = place(2);
  auto drop = [&](HWND dragged, POINT start, POINT end) {
    ClientToScreen(w, &start);
    rt_->drag_window = dragged;
    rt_->start_point = start;
    message_at(w, end);
    SendMessageA(GetParent(w), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w), 90), (LPARAM)w);
    rt_->drag_window = nullptr;
  };
  drop(window_of(kPlain), POINT{10, 10}, POINT{40, 30});
  EXPECT_EQ(place(0).x, first.x) << "another window's drag";
  drop(w, POINT{10, 10}, POINT{40, 30});
  EXPECT_EQ(place(0).x, first.x + 30);
  EXPECT_EQ(place(0).y, first.y + 20);
  EXPECT_EQ(place(2).x, third.x) << "not selected";
}

}  // namespace

namespace {

// The listviewitem forms: AddItem and InsertItem take the object's label,
// states, pictures, data and (in an icon view) position; GetItem reads them
// back, of the first column or a named one; SetItem changes them, the label
// in its column.
TEST_F(ScriptListViews, ItemsAreAddedReadAndChangedThroughAListviewitem) {
  columns(kPlain, 2);
  set_item_label(kPlain, "obj");
  ob_set_int_field(C, item_object(kPlain), kSelected, 1);
  ob_set_int_field(C, item_object(kPlain), kPicture, 2);
  ob_set_int_field(C, item_object(kPlain), kStatePicture, 1);
  ob_set_int_field(C, item_object(kPlain), kOverlay, 3);
  set_item_data(kPlain, 77);
  EXPECT_EQ(by_object(kPlain, "of_add_object"), 1);
  set_item_label(kPlain, "first");
  EXPECT_EQ(by_object(kPlain, "of_insert_object", {integer(1)}), 1);
  EXPECT_EQ(shown(kPlain), (Rows{"first|", "obj|"}));
  HWND w = window_of(kPlain);
  EXPECT_EQ(SendMessageA(w, LVM_GETITEMSTATE, 1, 0xFFFF), LVIS_SELECTED | 0x1000 | 0x0300);

  // Read back into a cleared object, of the first and of the second column.
  set_item_label(kPlain, "stale");
  for (ItemField f : {kSelected, kPicture, kStatePicture, kOverlay}) ob_set_int_field(C, item_object(kPlain), f, 0);
  set_item_data(kPlain, 0);
  ASSERT_EQ(by_object(kPlain, "of_get_object", {integer(2)}), 1);
  EXPECT_EQ(item_label(kPlain), "obj");
  EXPECT_EQ(item_int(kPlain, kSelected), 1);
  EXPECT_EQ(item_int(kPlain, kHasFocus), 0);
  EXPECT_EQ(item_int(kPlain, kPicture), 2);
  EXPECT_EQ(item_int(kPlain, kStatePicture), 1);
  EXPECT_EQ(item_int(kPlain, kOverlay), 3);
  EXPECT_EQ(item_int(kPlain, kData), 77);
  ASSERT_EQ(by_object(kPlain, "of_get_object_column", {integer(2), integer(2)}), 1);
  EXPECT_EQ(item_label(kPlain), "");
  EXPECT_EQ(by_object(kPlain, "of_get_object", {integer(9)}), -1);

  // Changed: the second column's label, then the first with new data.
  set_item_label(kPlain, "beside");
  EXPECT_EQ(by_object(kPlain, "of_set_object_column", {integer(2), integer(2)}), 1);
  set_item_label(kPlain, "renamed");
  set_item_data(kPlain, 5);
  EXPECT_EQ(by_object(kPlain, "of_set_object", {integer(2)}), 1);
  EXPECT_EQ(shown(kPlain), (Rows{"first|", "renamed|beside"}));
  set_item_data(kPlain, 0);
  ASSERT_EQ(by_object(kPlain, "of_get_object", {integer(2)}), 1);
  EXPECT_EQ(item_int(kPlain, kData), 5);
  EXPECT_EQ(by_object(kPlain, "of_set_object", {integer(9)}), -1);

  // An icon view places the item where the object says.
  set_item_label(kIcons, "placed");
  ob_set_int_field(C, item_object(kIcons), kItemX, 200);
  ob_set_int_field(C, item_object(kIcons), kItemY, 100);
  ASSERT_EQ(by_object(kIcons, "of_add_object"), 1);
  POINT at{};
  SendMessageA(window_of(kIcons), LVM_GETITEMPOSITION, 0, (LPARAM)&at);
  EXPECT_EQ(at.x, FN_ConvertUnits(200, 3));
  EXPECT_EQ(at.y, FN_ConvertUnits(100, 4));
  ob_set_int_field(C, item_object(kIcons), kItemX, 0);
  ASSERT_EQ(by_object(kIcons, "of_get_object", {integer(1)}), 1);
  EXPECT_EQ(item_int(kIcons, kItemX), FN_ConvertUnits(at.x, 1));
  // SetItem moves it where the object says, also to the origin.
  ob_set_int_field(C, item_object(kIcons), kItemX, 0);
  ob_set_int_field(C, item_object(kIcons), kItemY, 0);
  ASSERT_EQ(by_object(kIcons, "of_set_object", {integer(1)}), 1);
  SendMessageA(window_of(kIcons), LVM_GETITEMPOSITION, 0, (LPARAM)&at);
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(at.y, 0);
}

// The listviewitem forms answer a null -1 and do nothing for a null index,
// a null column, an item field that holds no object, or GetItem's
// variable holding none: no item is added or changed, the object keeps what
// it held.
TEST_F(ScriptListViews, TheListviewitemFormsAnswerNullForANullArgument) {
  add(kPlain, "kept");
  add(kIcons, "kept");
  ASSERT_EQ(ob_set_obinst_field(C, object(kIcons), kItemObject, nullptr), 1);
  set_item_label(kPlain, "probe");
  ob_set_int_field(C, item_object(kPlain), kPicture, 3);
  const struct {
    const char* what;
    Control list;  // kIcons: its item field holds no object
    const char* routine;
    std::vector<OT_DATA_NODE> args;
  } cases[] = {
      {"AddItem without an object", kIcons, "of_add_object", {}},
      {"InsertItem at a null index", kPlain, "of_insert_object", {null_integer()}},
      {"InsertItem without an object", kIcons, "of_insert_object", {integer(1)}},
      {"GetItem of a null index", kPlain, "of_get_object", {null_integer()}},
      {"GetItem into no object", kIcons, "of_get_object", {integer(1)}},
      {"GetItem of a null column", kPlain, "of_get_object_column", {integer(1), null_integer()}},
      {"GetItem of a column into no object", kIcons, "of_get_object_column", {integer(1), integer(1)}},
      {"SetItem of a null index", kPlain, "of_set_object", {null_integer()}},
      {"SetItem without an object", kIcons, "of_set_object", {integer(1)}},
      {"SetItem of a null column", kPlain, "of_set_object_column", {integer(1), null_integer()}},
      {"SetItem of a column without an object", kIcons, "of_set_object_column", {integer(1), integer(1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool null = false;
    EXPECT_EQ(invoke(object(c.list), slot("lv_list", c.routine), c.args, &null), -1);
    EXPECT_TRUE(null);
    EXPECT_EQ(shown(c.list), (Rows{"kept"}));
    EXPECT_EQ(item_label(kPlain), "probe");
    EXPECT_EQ(item_int(kPlain, kPicture), 3);
  }
  EXPECT_EQ(ob_get_inst_field(C, object(kIcons), kItemObject), nullptr);
}

}  // namespace
