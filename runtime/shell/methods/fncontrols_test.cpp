// The methods of list boxes, drop-down lists, edits and progress bars
// called on open controls as a script calls them, what the controls then
// hold read back from them; DirList over a tree of fixed names; ClassName
// of objects, values and enumerated values; the graph-control access.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "shell/api/fnactive.h"
#include "fnbar.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/ownerdraw/fnowner.h"
#include "kvimagelist.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/rterror.h"
#include "shell/windows/window_layer_fixture.h"
#include "windows.h"
#include "kvsysslots.h"

namespace {

// Slots of the controls' methods.
constexpr int kListAdd = KV_SYSSLOT_LISTBOX_ADDITEM, kListDirListPlain = KV_SYSSLOT_LISTBOX_DIRLIST_1,
              kListDirList = KV_SYSSLOT_LISTBOX_DIRLIST_2, kListDelete = KV_SYSSLOT_LISTBOX_DELETEITEM,
              kListInsert = KV_SYSSLOT_LISTBOX_INSERTITEM, kListSelectText = KV_SYSSLOT_LISTBOX_SELECTITEM_1,
              kListSelect = KV_SYSSLOT_LISTBOX_SELECTITEM_2, kListState = KV_SYSSLOT_LISTBOX_STATE,
              kListText = KV_SYSSLOT_LISTBOX_TEXT, kListTotal = KV_SYSSLOT_LISTBOX_TOTALITEMS;
constexpr int kListFind = KV_SYSSLOT_LISTBOX_FINDITEM, kListReset = KV_SYSSLOT_LISTBOX_RESET,
              kListSelectedIndex = KV_SYSSLOT_LISTBOX_SELECTEDINDEX,
              kListSelectedItem = KV_SYSSLOT_LISTBOX_SELECTEDITEM, kListSetState = KV_SYSSLOT_LISTBOX_SETSTATE,
              kListSetTop = KV_SYSSLOT_LISTBOX_SETTOP, kListTop = KV_SYSSLOT_LISTBOX_TOP,
              kListTotalSelected = KV_SYSSLOT_LISTBOX_TOTALSELECTED;
constexpr int kComboAdd = KV_SYSSLOT_DROPDOWNLISTBOX_ADDITEM, kComboInsert = KV_SYSSLOT_DROPDOWNLISTBOX_INSERTITEM,
              kComboSelectText = KV_SYSSLOT_DROPDOWNLISTBOX_SELECTITEM_1, kComboText = KV_SYSSLOT_DROPDOWNLISTBOX_TEXT,
              kComboCut = KV_SYSSLOT_DROPDOWNLISTBOX_CUT, kComboPaste = KV_SYSSLOT_DROPDOWNLISTBOX_PASTE,
              kComboPosition = KV_SYSSLOT_DROPDOWNLISTBOX_POSITION,
              kComboReplace = KV_SYSSLOT_DROPDOWNLISTBOX_REPLACETEXT,
              kComboSelectedText = KV_SYSSLOT_DROPDOWNLISTBOX_SELECTEDTEXT,
              kComboSelectEdit = KV_SYSSLOT_DROPDOWNLISTBOX_SELECTTEXT;
constexpr int kEditCanUndo = KV_SYSSLOT_MULTILINEEDIT_CANUNDO, kEditClear = KV_SYSSLOT_MULTILINEEDIT_CLEAR,
              kEditCopy = KV_SYSSLOT_MULTILINEEDIT_COPY, kEditLineCount = KV_SYSSLOT_MULTILINEEDIT_LINECOUNT,
              kLinePaste = KV_SYSSLOT_SINGLELINEEDIT_PASTE, kLinePosition = KV_SYSSLOT_SINGLELINEEDIT_POSITION,
              kLineReplace = KV_SYSSLOT_SINGLELINEEDIT_REPLACETEXT,
              kLineSelectedStart = KV_SYSSLOT_SINGLELINEEDIT_SELECTEDSTART, kLineUndo = KV_SYSSLOT_SINGLELINEEDIT_UNDO,
              kLineSelectedText = KV_SYSSLOT_SINGLELINEEDIT_SELECTEDTEXT;
constexpr int kEditScroll = KV_SYSSLOT_MULTILINEEDIT_SCROLL, kEditSelectedLine = KV_SYSSLOT_MULTILINEEDIT_SELECTEDLINE,
              kEditSelectedStart = KV_SYSSLOT_MULTILINEEDIT_SELECTEDSTART,
              kEditSelectText = KV_SYSSLOT_MULTILINEEDIT_SELECTTEXT, kEditTextLine = KV_SYSSLOT_MULTILINEEDIT_TEXTLINE,
              kLineSelectText = KV_SYSSLOT_SINGLELINEEDIT_SELECTTEXT;
constexpr int kSetRange = KV_SYSSLOT_HPROGRESSBAR_SETRANGE, kDrag = KV_SYSSLOT_DRAGOBJECT_DRAG;

std::string control(const std::string& name, const std::string& base, const std::string& inits) {
  return "class " + name + " : " + base + "\n  init width = 400\n  init height = 300\n" + inits + "endclass\n";
}

std::string global_call(const std::string& name, const std::string& pushes, int slot, int argc) {
  return "  function string " + name + "()\n" + pushes + "    push_func_class systemfunctions\n    class_call " +
         std::to_string(slot) + ", " + std::to_string(argc) + ", 0\n    push_result\n    return 1, 0\n  end\n";
}

std::string group_text(const std::string& library) {
  return "group \"" + library + "\" \"a_ctl.apl\"\n" + control("lb_sorted", "listbox", "  init sorted = true\n") +
         control("lb_multi", "listbox", "  init multiselect = true\n") + control("lb_dir", "listbox",
                 "  field string is_picked\n  function boolean of_dir_select()\n    push_this\n"
                 "    push_const_ref member lb_dir.is_picked\n    dot_lv 1\n    eventcall lb_dir.49, 1, 0, 0\n"
                 "    push_result\n    return 1, 0\n  end\n") +
         control("st_dir", "statictext", "") +
         control("ddlb_sorted", "dropdownlistbox", "  init sorted = true\n  init allowedit = true\n") +
         control("sle_text", "singlelineedit", "") + control("mle_text", "multilineedit", "  init vscrollbar = true\n") +
         control("hpb_bar", "hprogressbar", "") +
         control("plb_pictures", "picturelistbox", "  init sorted = true\n") +
         control("ddplb_pictures", "dropdownpicturelistbox", "  init sorted = true\n  init hscrollbar = true\n") +
         "class u_part : userobject\nendclass\n"
         "class w_ctl : window\n  init width = 2400\n  init height = 1800\n"
         "  control lb_sorted, lb_multi, lb_dir, st_dir, ddlb_sorted, sle_text, mle_text, hpb_bar, plb_pictures, "
         "ddplb_pictures\nendclass\n"
         "class a_ctl : application\n  field w_ctl iw_ctl\n  field u_part iuo_part\n  field integer ii_value\n"
         "  function integer of_open()\n    push_this\n    push_const_ref member a_ctl.iw_ctl\n    dot_lv 1\n"
         "    push_func_class systemfunctions\n    class_call 136, 1, 0\n    push_result\n    return 1, 0\n  end\n" +
         global_call("of_name_object", "    push_this\n    push_const_ref member a_ctl.iuo_part\n    dot 0\n", 9, 1) +
         global_call("of_name_integer", "    push_this\n    push_const_ref member a_ctl.ii_value\n    dot 0\n", 9, 1) +
         global_call("of_name_enum", "    push_const_enum 1, 0x4000\n", 9, 1) + "endclass\n";
}

// The window's controls follow its 41 fields, in their order.
enum Control : uint32_t {
  kSorted = KV_SYSFIELDS_WINDOW,
  kMulti,
  kDir,
  kStatic,
  kDropDown,
  kLine,
  kMulti_line,
  kBar,
  kPictureList,
  kPictureDropDown
};

class ScriptControls : public ScriptedControlsTest {
 protected:
  void SetUp() override {
    ScriptedControlsTest::SetUp();
    if (HasFatalFailure()) return;
    open(group_text, "ctl.kvl", "a_ctl");
  }
  // A method answering a string.
  std::string text_on(Control c, int slot, std::vector<OT_DATA_NODE> args = {}) {
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(object(c), nullptr, (uint32_t)slot, (uint32_t)args.size(), args.data(), &result),
              OB_S_OK);
    EXPECT_EQ(result.type, OT_STRING);
    const char* text = (const char*)ot_get_valptr(C, &result);
    return text ? text : "";
  }
  std::string app_text(const char* routine) {
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(app_, nullptr, slot("a_ctl", routine), 0, nullptr, &result), OB_S_OK);
    const char* text = (const char*)ot_get_valptr(C, &result);
    return text ? text : "";
  }
  OT_DATA_NODE text(const char* s) { return {(uint32_t)(uintptr_t)ob_dup_string(C, s), 0x0D00, OT_STRING}; }
  void ctx_error_clear() {
    C->rt_error_id = 0;
    C->stop = 0;
  }
  static OT_DATA_NODE integer(int16_t v) { return {(uint16_t)v, 0x0500, OT_INTEGER}; }
  static OT_DATA_NODE along(int32_t v) { return {(uint32_t)v, 0x1D00, OT_LONG}; }
  static OT_DATA_NODE ulong(uint32_t v) { return {v, 0x1D00, OT_ULONG}; }
  static OT_DATA_NODE null_integer() { return {0, 0x0501, OT_INTEGER}; }
  // The list's items in order.
  std::vector<std::string> items(Control c, UINT count_message, UINT length_message, UINT text_message) {
    std::vector<std::string> out;
    HWND w = window_of(c);
    for (LRESULT k = 0, n = SendMessageA(w, count_message, 0, 0); k < n; ++k) {
      std::string t((size_t)SendMessageA(w, length_message, (WPARAM)k, 0) + 1, '\0');
      t.resize((size_t)SendMessageA(w, text_message, (WPARAM)k, (LPARAM)&t[0]));
      out.push_back(t);
    }
    return out;
  }
};

// A sorted list box answers each item's sorted place and ignores the
// index it is given; a sorted drop-down inserts where it is told.
TEST_F(ScriptControls, SortedListsAnswerTheItemsPlaces) {
  struct Case {
    int slot;
    const char* item;
    int16_t index;
    int32_t answer;
  };
  const Case list_cases[] = {{kListAdd, "m", 0, 1}, {kListAdd, "c", 0, 1}, {kListAdd, "x", 0, 3},
                             {kListInsert, "a", 3, 1}, {kListInsert, "p", 1, 4}};
  for (const Case& c : list_cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(on(kSorted, c.slot, c.slot == kListAdd ? std::vector<OT_DATA_NODE>{text(c.item)}
                                                     : std::vector<OT_DATA_NODE>{text(c.item), integer(c.index)}),
              c.answer);
  }
  EXPECT_EQ(items(kSorted, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT),
            (std::vector<std::string>{"a", "c", "m", "p", "x"}));
  EXPECT_EQ(on(kSorted, kListTotal), 5);
  EXPECT_EQ(text_on(kSorted, kListText, {integer(2)}), "c");
  EXPECT_EQ(text_on(kSorted, kListText, {integer(9)}), "");
  // DeleteItem answers how many are left.
  EXPECT_EQ(on(kSorted, kListDelete, {integer(1)}), 4);

  EXPECT_EQ(on(kDropDown, kComboAdd, {text("m")}), 1);
  EXPECT_EQ(on(kDropDown, kComboAdd, {text("c")}), 1);
  EXPECT_EQ(on(kDropDown, kComboInsert, {text("z"), integer(1)}), 1);
  EXPECT_EQ(items(kDropDown, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT), (std::vector<std::string>{"z", "c", "m"}));
  EXPECT_EQ(text_on(kDropDown, kComboText, {integer(3)}), "m");
}

// SelectItem: index 0 clears and answers 0, a multiple-selection list box
// refuses the index form, a text finds its item; State(0) -1 without
// asking; a drop-down that finds nothing keeps its typed text.
TEST_F(ScriptControls, SelectItemAnswersTheSelectionOrWhyNot) {
  for (const char* item : {"apple", "banana", "cherry"}) {
    on(kSorted, kListAdd, {text(item)});
    on(kMulti, kListAdd, {text(item)});
    on(kDropDown, kComboAdd, {text(item)});
  }
  EXPECT_EQ(on(kSorted, kListSelect, {integer(2)}), 2);
  EXPECT_EQ(SendMessageA(window_of(kSorted), LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(on(kSorted, kListState, {integer(2)}), 1);
  EXPECT_EQ(on(kSorted, kListState, {integer(1)}), 0);
  EXPECT_EQ(on(kSorted, kListState, {integer(0)}), -1);
  EXPECT_EQ(on(kSorted, kListSelect, {integer(0)}), 0);
  EXPECT_EQ(SendMessageA(window_of(kSorted), LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(on(kSorted, kListSelectText, {text("ch"), integer(0)}), 3);
  EXPECT_EQ(on(kSorted, kListSelectText, {text("zz"), integer(0)}), 0);

  EXPECT_EQ(on(kMulti, kListSelect, {integer(1)}), -1);
  EXPECT_EQ(SendMessageA(window_of(kMulti), LB_GETSELCOUNT, 0, 0), 0);

  SetWindowTextA(window_of(kDropDown), "typed");
  EXPECT_EQ(on(kDropDown, kComboSelectText, {text("zz"), integer(0)}), 0);
  EXPECT_STREQ((const char*)ot_get_valptr(C, ob_get_field_data(C, object(kDropDown), FNF_DROPDOWNLISTBOX_TEXT)),
               "typed");
  EXPECT_EQ(on(kDropDown, kComboSelectText, {text("ba"), integer(0)}), 2);
}

// DirList lists the directory's files, its parent and subdirectories in
// brackets, then the drives; the directory becomes current and shows in
// the static; a directory that does not exist gives false and changes
// nothing.
TEST_F(ScriptControls, DirListFillsTheListAndNamesTheDirectory) {
  char keep[PATH_MAX];
  ASSERT_NE(getcwd(keep, sizeof keep), nullptr);
  const std::string root = scratch_.file("tree");
  ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((root + "/sub").c_str(), 0700), 0);
  for (const char* name : {"/a.txt", "/b.dat"}) std::ofstream(root + name) << "x";
  const OT_DATA_NODE label{(uint32_t)(uintptr_t)object(kStatic), 0x0D00, assembly_.classes.at("st_dir")};
  const OT_DATA_NODE kind{0x4010, 0x0500, OT_UINT};
  EXPECT_EQ(on(kDir, kListDirList, {text((root + "/*.*").c_str()), kind, label}), 1);
  const std::vector<std::string> listed = items(kDir, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
  ASSERT_GE(listed.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 4),
            (std::vector<std::string>{"a.txt", "b.dat", "[..]", "[sub]"}));
  for (size_t k = 4; k < listed.size(); ++k) EXPECT_EQ(listed[k].rfind("[-", 0), 0u) << listed[k];
  char now[PATH_MAX];
  ASSERT_NE(getcwd(now, sizeof now), nullptr);
  char text_now[PATH_MAX] = "";
  GetWindowTextA(window_of(kStatic), text_now, sizeof text_now);
  EXPECT_NE(std::string(text_now).find("tree"), std::string::npos) << text_now;
  EXPECT_NE(std::string(now).find("tree"), std::string::npos);
  EXPECT_EQ(GetDlgCtrlID(window_of(kStatic)) > 0, true) << "the static has its id back";

  EXPECT_EQ(on(kDir, kListDirList, {text((root + "/none/*.*").c_str()), kind, label}), 0);
  EXPECT_EQ(items(kDir, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT), listed);
  // A filespec of 260 bytes or more is refused.
  EXPECT_EQ(on(kDir, kListDirList, {text(std::string(300, 'a').c_str()), kind, label}), 0);
  ASSERT_EQ(chdir(keep), 0);
}

// DirSelect reads the selected entry into the variable: a directory with
// its backslash and a drive as its letter answer true, a file false; a
// variable holding null gets nothing and a null answer; a protected
// session refuses it and DirList, leaving the variable and the list.
TEST_F(ScriptControls, DirSelectReadsTheSelectedEntry) {
  HWND list = window_of(kDir);
  for (const char* entry : {"a.txt", "[sub]", "[-c-]"}) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)entry);
  OB_OBJECT* dir = object(kDir);
  const uint32_t picked = ob_get_first_user_field(C, dir);
  auto select = [&](bool* null) {
    OT_DATA_NODE result{};
    ctx_error_clear();
    EXPECT_EQ(ob_invoke_static(dir, nullptr, slot("lb_dir", "of_dir_select"), 0, nullptr, &result), OB_S_OK);
    EXPECT_EQ(result.type, OT_BOOLEAN);
    *null = (result.flags & OT_FLAG_NULL) != 0;
    return result.value != 0;
  };
  const struct {
    int entry;
    bool directory;
    const char* read;
  } cases[] = {{0, false, "a.txt"}, {1, true, "sub\\"}, {2, true, "c:"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    SendMessageA(list, LB_SETCURSEL, (WPARAM)c.entry, 0);
    bool null = true;
    EXPECT_EQ(select(&null), c.directory);
    EXPECT_FALSE(null);
    EXPECT_EQ(string_field(dir, picked), c.read);
  }
  const OT_DATA_NODE none{0, 0x0D01, OT_STRING};
  ob_set_field(C, dir, picked, &none);
  bool null = false;
  EXPECT_FALSE(select(&null));
  EXPECT_TRUE(null);
  EXPECT_NE(ob_get_field_data(C, dir, picked)->flags & OT_FLAG_NULL, 0) << "still null";

  // DirSelect and DirList in a protected session.
  OT_DATA_NODE kept = text("kept");
  ob_set_field_handing_over(C, dir, picked, &kept);
  const std::vector<std::string> listed = items(kDir, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
  for (const bool select_entry : {true, false}) {
    SCOPED_TRACE(select_entry ? "DirSelect" : "DirList");
    std::vector<OT_DATA_NODE> args;
    if (!select_entry) args = {text("*"), integer(0x10)};
    C->protected_session = 1;
    OT_DATA_NODE result{};
    ctx_error_clear();
    ob_invoke_static(dir, nullptr, select_entry ? slot("lb_dir", "of_dir_select") : (uint32_t)kListDirListPlain,
                     (uint16_t)args.size(), args.data(), &result);
    C->protected_session = 0;
    EXPECT_EQ(+C->rt_error_id, RT_ERR_PROTECTED_FUNCTION);
    EXPECT_EQ(string_field(dir, picked), "kept");
    EXPECT_EQ(items(kDir, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT), listed);
    ctx_error_clear();
  }
}

// Edits: SelectText over an eight-character text, Scroll counting lines
// from 0 against SelectedLine from 1, TextLine leaving the selection as
// it was.
TEST_F(ScriptControls, EditsSelectScrollAndReadLines) {
  SetWindowTextA(window_of(kLine), "abcdefgh");
  EXPECT_EQ(on(kLine, kLineSelectText, {ulong(3), ulong(4)}), 4);
  DWORD start = 0, end = 0;
  SendMessageA(window_of(kLine), EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  EXPECT_EQ(start, 2u);
  EXPECT_EQ(end, 6u);
  EXPECT_EQ(on(kLine, kLineSelectText, {ulong(7), ulong(5)}), 2) << "as far as the text goes";

  std::string lines;
  for (int k = 0; k < 40; ++k) lines += "line" + std::to_string(k) + "\r\n";
  HWND mle = window_of(kMulti_line);
  SetWindowTextA(mle, lines.c_str());
  EXPECT_EQ(on(kMulti_line, kEditScroll, {along(3)}), 3);
  EXPECT_EQ(on(kMulti_line, kEditSelectText, {ulong(15), ulong(10)}), 10);
  EXPECT_EQ(on(kMulti_line, kEditSelectedLine), 3);
  EXPECT_EQ(on(kMulti_line, kEditSelectedStart), 15);
  EXPECT_EQ(text_on(kMulti_line, kEditTextLine), "line2");
  SendMessageA(mle, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  EXPECT_EQ(start, 14u);
  EXPECT_EQ(end, 24u);
}

// A multiple-selection list: every item selected by index 0, counted,
// found by prefix after a given item, the first selected one read; the top
// item set; emptied.
TEST_F(ScriptControls, MultipleSelectionsAreSetCountedAndFound) {
  for (const char* item : {"ant", "bee", "bug", "cat"}) on(kMulti, kListAdd, {text(item)});
  for (int k = 0; k < 30; ++k) on(kMulti, kListAdd, {text(("zz" + std::to_string(k)).c_str())});
  const OT_DATA_NODE yes{1, 0x0500, OT_BOOLEAN}, no{0, 0x0500, OT_BOOLEAN};
  EXPECT_EQ(on(kMulti, kListSelectedIndex), -1);
  EXPECT_EQ(text_on(kMulti, kListSelectedItem), "");
  EXPECT_EQ(on(kMulti, kListSetState, {integer(0), yes}), 1);
  EXPECT_EQ(on(kMulti, kListTotalSelected), 34);
  EXPECT_EQ(on(kMulti, kListSetState, {integer(1), no}), 1);
  EXPECT_EQ(on(kMulti, kListTotalSelected), 33);
  EXPECT_EQ(on(kMulti, kListSelectedIndex), 2);
  EXPECT_EQ(text_on(kMulti, kListSelectedItem), "bee");
  struct Find {
    const char* text;
    int16_t after;
    int32_t answer;
  };
  for (const Find& f : {Find{"b", 0, 2}, Find{"B", 2, 3}, Find{"b", 3, 2}, Find{"dog", 0, -1}}) {
    SCOPED_TRACE(f.text);
    EXPECT_EQ(on(kMulti, kListFind, {text(f.text), integer(f.after)}), f.answer);
  }
  EXPECT_EQ(on(kMulti, kListSetTop, {integer(2)}), 1);
  EXPECT_EQ(on(kMulti, kListTop), 2);
  EXPECT_EQ(on(kMulti, kListReset), 1);
  EXPECT_EQ(on(kMulti, kListTotal), 0);
  // A single-selection list box counts no selection at all.
  EXPECT_EQ(on(kSorted, kListTotalSelected), -1);
}

// The clipboard methods answer the length of the selection they act on,
// Paste the characters it put in; Undo only when something can be undone.
TEST_F(ScriptControls, ClipboardMethodsAnswerWhatTheyMoved) {
  HWND line = window_of(kLine);
  SetWindowTextA(line, "abcdefgh");
  SendMessageA(line, EM_SETSEL, 0, 0);
  EXPECT_EQ(on(kLine, kEditClear), 0) << "nothing selected";
  EXPECT_EQ(on(kLine, kLineSelectText, {ulong(2), ulong(3)}), 3);
  EXPECT_EQ(text_on(kLine, kLineSelectedText), "bcd");
  EXPECT_EQ(on(kLine, kEditCopy), 3);
  SendMessageA(line, EM_SETSEL, 8, 8);
  EXPECT_EQ(on(kLine, kLinePaste), 3);
  char now[32] = "";
  GetWindowTextA(line, now, sizeof now);
  EXPECT_STREQ(now, "abcdefghbcd");
  EXPECT_EQ(on(kLine, kEditCanUndo), 1);
  EXPECT_EQ(on(kLine, kLineUndo), 1);
  GetWindowTextA(line, now, sizeof now);
  EXPECT_STREQ(now, "abcdefgh");
  EXPECT_EQ(on(kLine, kLineReplace, {text("xy")}), 2);
  EXPECT_NE(SendMessageA(line, EM_GETMODIFY, 0, 0), 0);

  HWND mle = window_of(kMulti_line);
  SetWindowTextA(mle, "");
  EXPECT_EQ(on(kMulti_line, kEditLineCount), 0);
  SetWindowTextA(mle, "a");
  EXPECT_EQ(on(kMulti_line, kEditLineCount), 1);

  // The drop-down's edit field.
  HWND drop = window_of(kDropDown);
  SetWindowTextA(drop, "abcdefgh");
  EXPECT_EQ(on(kDropDown, kComboSelectEdit, {integer(3), integer(4)}), 4);
  EXPECT_EQ(on(kDropDown, kComboPosition), 3);
  EXPECT_EQ(text_on(kDropDown, kComboSelectedText), "cdef");
  EXPECT_EQ(on(kDropDown, kComboCut), 4);
  GetWindowTextA(drop, now, sizeof now);
  EXPECT_STREQ(now, "abgh");
  EXPECT_EQ(on(kDropDown, kComboPaste), 4);
  EXPECT_EQ(on(kDropDown, kComboReplace, {text("Z")}), 1);
  GetWindowTextA(drop, now, sizeof now);
  EXPECT_STREQ(now, "abcdefZgh");
}

// A null argument gives the null answer of the method's type and does
// nothing: integers for lists, drop-downs and bars, longs for edits, a text
// or a boolean where the method answers one. With nothing to undo Undo is
// -1, a Paste of an empty clipboard 0; Position and SelectedStart agree.
TEST_F(ScriptControls, NullArgumentsGiveTheNullAnswerOfTheMethodsType) {
  const OT_DATA_NODE null_long{0, 0x1D01, OT_LONG}, null_ulong{0, 0x1D01, OT_ULONG}, null_text{0, 0x0D01, OT_STRING},
      null_bool{0, 0x0501, OT_BOOLEAN}, null_uint{0, 0x0501, OT_UINT};
  on(kSorted, kListAdd, {text("kept")});
  SetWindowTextA(window_of(kLine), "abc");
  const struct {
    const char* what;
    Control control;
    int slot;
    std::vector<OT_DATA_NODE> args;
    uint16_t type;
  } cases[] = {
      {"list AddItem", kSorted, kListAdd, {null_text}, OT_INTEGER},
      {"list FindItem", kSorted, kListFind, {text("k"), null_integer()}, OT_INTEGER},
      {"list SelectItem", kSorted, kListSelect, {null_integer()}, OT_INTEGER},
      {"list SetState", kSorted, kListSetState, {integer(1), null_bool}, OT_INTEGER},
      {"list State", kSorted, kListState, {null_integer()}, OT_INTEGER},
      {"list DeleteItem", kSorted, kListDelete, {null_integer()}, OT_INTEGER},
      {"list Text", kSorted, kListText, {null_integer()}, OT_STRING},
      {"list DirList", kDir, kListDirListPlain, {null_text, integer(0x10)}, OT_BOOLEAN},
      {"list DirList of a null kind", kDir, kListDirListPlain, {text("*"), null_uint}, OT_BOOLEAN},
      {"drop-down InsertItem", kDropDown, kComboInsert, {text("x"), null_integer()}, OT_INTEGER},
      {"drop-down SelectText", kDropDown, kComboSelectEdit, {null_integer(), integer(1)}, OT_INTEGER},
      {"edit SelectText", kLine, kLineSelectText, {null_ulong, ulong(1)}, OT_LONG},
      {"edit ReplaceText", kLine, kLineReplace, {null_text}, OT_LONG},
      {"edit Scroll", kMulti_line, kEditScroll, {null_long}, OT_LONG},
      {"bar SetRange", kBar, kSetRange, {integer(0), null_integer()}, OT_INTEGER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<OT_DATA_NODE> args = c.args;
    OT_DATA_NODE result{};
    ASSERT_EQ(ob_invoke_static(object(c.control), nullptr, (uint32_t)c.slot, (uint16_t)args.size(), args.data(),
                               &result),
              OB_S_OK);
    EXPECT_EQ(result.type, c.type);
    EXPECT_NE(result.flags & OT_FLAG_NULL, 0);
    EXPECT_EQ(items(kSorted, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(SendMessageA(window_of(kDropDown), CB_GETCOUNT, 0, 0), 0);
    char now[16] = "";
    GetWindowTextA(window_of(kLine), now, sizeof now);
    EXPECT_STREQ(now, "abc");
  }
  PBRANGE range{};
  SendMessageA(window_of(kBar), PBM_GETRANGE, FALSE, (LPARAM)&range);
  EXPECT_EQ(range.iHigh, 100) << "the bar's range as it was";

  HWND line = window_of(kLine);
  SendMessageA(line, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_EQ(on(kLine, kLineUndo), -1) << "nothing to undo";
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  SendMessageA(line, EM_SETSEL, 0, 0);
  EXPECT_EQ(on(kLine, kLinePaste), 0);
  EXPECT_EQ(on(kLine, kLinePosition), 1) << "at the start";
  EXPECT_EQ(on(kLine, kLineSelectedStart), 1);
}

// An object of each family that has no window answers the method's
// failure value, not null: -1 as an integer or a long, "" or false.
TEST_F(ScriptControls, ObjectsWithoutAWindowAnswerTheFailureValue) {
  const OT_DATA_NODE along_zero{0, 0x1D00, OT_LONG};
  const struct {
    const char* what;
    uint16_t cls;
    int slot;
    std::vector<OT_DATA_NODE> args;
    uint16_t type;
    int32_t answer;  // for a number or boolean
  } cases[] = {
      {"list view TotalItems", KV_SYSCLASS_LISTVIEW, 92, {}, OT_INTEGER, -1},
      {"list view AddItem", KV_SYSCLASS_LISTVIEW, 72, {text("x"), integer(0)}, OT_INTEGER, -1},
      {"tree view FindItem", KV_SYSCLASS_TREEVIEW, 75, {integer(0), along_zero}, OT_LONG, -1},
      {"tree view InsertItemLast", KV_SYSCLASS_TREEVIEW, 81, {along_zero, text("x"), integer(0)}, OT_LONG, -1},
      {"tab SelectTab", KV_SYSCLASS_TAB, 60, {integer(1)}, OT_INTEGER, -1},
      {"tab MoveTab", KV_SYSCLASS_TAB, 50, {integer(1), integer(2)}, OT_INTEGER, -1},
      {"list box TotalItems", KV_SYSCLASS_LISTBOX, kListTotal, {}, OT_INTEGER, -1},
      {"list box Text", KV_SYSCLASS_LISTBOX, kListText, {integer(1)}, OT_STRING, 0},
      {"list box DirList", KV_SYSCLASS_LISTBOX, kListDirListPlain, {text("*"), integer(0x10)}, OT_BOOLEAN, 0},
      {"picture list box AddPicture", KV_SYSCLASS_PICTURELISTBOX, 65, {text("Save!")}, OT_INTEGER, -1},
      {"drop-down Cut", KV_SYSCLASS_DROPDOWNLISTBOX, kComboCut, {}, OT_INTEGER, -1},
      {"single-line edit Position", KV_SYSCLASS_SINGLELINEEDIT, kLinePosition, {}, OT_LONG, -1},
      {"single-line edit CanUndo", KV_SYSCLASS_SINGLELINEEDIT, kEditCanUndo, {}, OT_BOOLEAN, 0},
      {"multi-line edit TextLine", KV_SYSCLASS_MULTILINEEDIT, kEditTextLine, {}, OT_STRING, 0},
      {"multi-line edit Undo", KV_SYSCLASS_MULTILINEEDIT, 63, {}, OT_INTEGER, -1},
      {"progress bar SetRange", KV_SYSCLASS_HPROGRESSBAR, kSetRange, {integer(0), integer(9)}, OT_INTEGER, -1},
      {"track bar SetSelectionRange", KV_SYSCLASS_HTRACKBAR, 49, {integer(0), integer(9)}, OT_INTEGER, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OB_OBJECT* object = nullptr;
    ASSERT_EQ(ob_instantiate_system_object(C, c.cls, &object), 1);
    std::vector<OT_DATA_NODE> args = c.args;
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(object, nullptr, (uint32_t)c.slot, (uint16_t)args.size(), args.data(), &result),
              OB_S_OK);
    EXPECT_EQ(result.type, c.type);
    EXPECT_EQ(result.flags & OT_FLAG_NULL, 0);
    if (c.type == OT_STRING) {
      const char* got = (const char*)ot_get_valptr(C, &result);
      EXPECT_STREQ(got ? got : "", "");
    } else {
      EXPECT_EQ(c.type == OT_LONG ? (int32_t)result.value : (int32_t)(int16_t)result.value, c.answer);
    }
    ob_destroy_obinst(C, object);
  }
}

// The picture lists' own methods, of both classes, on sorted lists: a
// picture list made by the first picture at the object's size (its own
// written back, the item height raised to it), pictures numbered from 1
// and removed one by one or all, the list gone with its last; items added
// and inserted with their picture number as item data, a sorted list box
// placing the inserted item itself, a drop-down where it is told; a null
// picture number answers a null -1 and adds nothing.
TEST_F(ScriptControls, PictureListsAddPicturesAndItemsWithTheirPictures) {
  const struct {
    const char* what;
    Control control;
    int first_slot;  // AddPicture; DeletePicture, DeletePictures, AddItem, InsertItem follow
    uint32_t width_field;
    UINT count, get_data, get_height;
    int16_t inserted_at;
  } families[] = {
      {"picture list box", kPictureList, 65, FNF_PICTURELISTBOX_PICTUREWIDTH, LB_GETCOUNT, LB_GETITEMDATA,
       LB_GETITEMHEIGHT, 3},
      {"drop-down picture list box", kPictureDropDown, 71, FNF_DROPDOWNPICTURELISTBOX_PICTUREWIDTH, CB_GETCOUNT,
       CB_GETITEMDATA, CB_GETITEMHEIGHT, 1},
  };
  for (const auto& f : families) {
    SCOPED_TRACE(f.what);
    const int add_picture = f.first_slot, delete_picture = f.first_slot + 1, delete_pictures = f.first_slot + 2,
              add_item = f.first_slot + 3, insert_item = f.first_slot + 4;
    HWND w = window_of(f.control);
    const FN_LISTPICTURES* pictures = fn_owner_list_data(FN_CtlFromObj(C, object(f.control)));
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(on(f.control, delete_pictures), -1) << "no list yet";
    EXPECT_EQ(on(f.control, delete_picture, {integer(1)}), -1);
    ob_set_int_field(C, object(f.control), f.width_field, 40);
    ob_set_int_field(C, object(f.control), f.width_field + 1, 36);
    EXPECT_EQ(on(f.control, add_picture, {text("Save!")}), 1);
    ASSERT_NE(pictures->list, nullptr);
    int32_t cx = 0, cy = 0;
    KVImageList_GetIconSize((KV_IMAGELIST)pictures->list, &cx, &cy);
    EXPECT_EQ(cx, 40) << "made at the object's size";
    EXPECT_EQ(cy, 36);
    EXPECT_EQ(pictures->height, 36);
    EXPECT_EQ(SendMessageA(w, f.get_height, 0, 0), 36) << "items as high as the pictures";
    ob_set_int_field(C, object(f.control), f.width_field, 0);
    ob_set_int_field(C, object(f.control), f.width_field + 1, 0);
    EXPECT_EQ(on(f.control, add_picture, {text("Window!")}), 2);
    EXPECT_EQ(on(f.control, add_picture, {text("Nothing!")}), -1);

    EXPECT_EQ(on(f.control, add_item, {text("m"), integer(2)}), 1);
    EXPECT_EQ(on(f.control, add_item, {text("c"), integer(1)}), 1) << "sorted before m";
    EXPECT_EQ(on(f.control, insert_item, {text("z"), integer(2), integer(1)}), f.inserted_at);
    EXPECT_EQ(SendMessageA(w, f.get_data, (WPARAM)(f.inserted_at - 1), 0), 2);
    bool null = false;
    EXPECT_EQ(on(f.control, add_item, {text("n"), null_integer()}, &null), -1);
    EXPECT_TRUE(null);
    EXPECT_EQ(SendMessageA(w, f.count, 0, 0), 3);

    EXPECT_EQ(on(f.control, delete_picture, {integer(3)}), -1);
    EXPECT_EQ(on(f.control, delete_picture, {integer(0)}), -1);
    EXPECT_EQ(on(f.control, delete_picture, {integer(1)}), 1);
    EXPECT_EQ(KVImageList_GetImageCount((KV_IMAGELIST)pictures->list), 1);
    EXPECT_EQ(on(f.control, delete_picture, {integer(1)}), 1);
    EXPECT_EQ(pictures->list, nullptr) << "gone with its last picture";
    EXPECT_EQ(on(f.control, add_picture, {text("Save!")}), 1) << "made again";
    EXPECT_EQ(ob_get_int_field(C, object(f.control), f.width_field), pictures->width) << "its own size written back";
    EXPECT_GT(pictures->width, 0);
    EXPECT_EQ(on(f.control, add_picture, {text("Window!")}), 2);
    EXPECT_EQ(on(f.control, delete_pictures), 1);
    EXPECT_EQ(pictures->list, nullptr);
    EXPECT_EQ(on(f.control, delete_pictures), -1);
  }
}

// A drop-down with a horizontal scroll bar fits its list's extent to its
// items (with its pictures' width) at the paint after an item came or went,
// not before.
TEST_F(ScriptControls, ADropDownFitsItsListToItsItemsAtItsNextPaint) {
  HWND drop = window_of(kPictureDropDown);
  const FN_LISTPICTURES* pictures = fn_owner_list_data(FN_CtlFromObj(C, object(kPictureDropDown)));
  ASSERT_NE(pictures, nullptr);
  // The widest item's width in the drop-down's font.
  auto width_of = [&](const char* item) {
    HDC dc = GetDC(drop);
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(drop, WM_GETFONT, 0, 0));
    SIZE size{};
    GetTextExtentPoint32A(dc, item, (int)strlen(item), &size);
    if (old) SelectObject(dc, old);
    ReleaseDC(drop, dc);
    return (LRESULT)size.cx + 2 + pictures->width;
  };
  UpdateWindow(drop);
  for (const char* item : {"short", "a much longer item text"}) {
    SCOPED_TRACE(item);
    const LRESULT before = SendMessageA(drop, CB_GETHORIZONTALEXTENT, 0, 0);
    EXPECT_EQ(on(kPictureDropDown, 74, {text(item), integer(0)}), 1);
    EXPECT_EQ(SendMessageA(drop, CB_GETHORIZONTALEXTENT, 0, 0), before) << "not before the paint";
    UpdateWindow(drop);
    EXPECT_EQ(SendMessageA(drop, CB_GETHORIZONTALEXTENT, 0, 0), width_of(item));
  }
  SendMessageA(drop, CB_DELETESTRING, 0, 0);  // the longer one, sorted first
  UpdateWindow(drop);
  EXPECT_EQ(SendMessageA(drop, CB_GETHORIZONTALEXTENT, 0, 0), width_of("short")) << "the longer one gone";
}

// SetRange reaches the bar as its range; ClassName names a user object's
// own class and a value's type, an enumerated value nothing; the graph
// access answers a data store's record as the engine's; Drag of an OLE
// custom control is refused, of an OLE control without an object fails.
TEST_F(ScriptControls, BarsNamesAndGraphAccess) {
  EXPECT_EQ(on(kBar, kSetRange, {integer(0), integer(200)}), 1);
  PBRANGE range{};
  SendMessageA(window_of(kBar), PBM_GETRANGE, FALSE, (LPARAM)&range);
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(range.iHigh, 200);

  OB_OBJECT* part = make("u_part");
  ASSERT_EQ(ob_set_obinst_field(C, app_, ob_get_first_user_field(C, app_) + 1, part), 1);
  EXPECT_EQ(app_text("of_name_object"), "u_part");
  EXPECT_EQ(app_text("of_name_integer"), "integer");
  EXPECT_EQ(app_text("of_name_enum"), "");

  EXPECT_EQ(GR_IsRowscriber(C, nullptr), 0u);
  EXPECT_EQ(GR_IsRowscriber(C, object(kBar)), 0u);
  EXPECT_EQ(GR_GetHandle(C, object(kBar)), (uint32_t)(uintptr_t)window_of(kBar));
  FN_CTLDATA* bar = FN_CtlFromObj(C, object(kBar));
  const uint32_t kept = bar->class_id;
  bar->class_id = KV_SYSCLASS_DATASTORE;
  EXPECT_EQ(GR_IsRowscriber(C, object(kBar)), 1u);
  bar->class_id = kept;

  // Drag of an OLE custom control: -9 whatever the mode.
  OB_OBJECT* custom = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_OLECUSTOMCONTROL, &custom), 1);
  EXPECT_EQ(invoke(custom, kDrag, {integer(0)}), -9);
  EXPECT_EQ(invoke(custom, kDrag, {integer(7)}), -9);
  ob_destroy_obinst(C, custom);
  // An OLE control holding no OLE object: -99.
  OB_OBJECT* ole = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_OLECONTROL, &ole), 1);
  EXPECT_EQ(invoke(ole, kDrag, {integer(0)}), -99);
  ob_destroy_obinst(C, ole);
}

}  // namespace
