// The retrieval-argument dialog: list texts cut into items, the typed
// values of each argument type from the texts typed, and the dialog
// resource the dialog runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "foundation/api/rtentry.h"
#include "pipe_testing.h"
#include "pipeargs.h"

namespace {

// Checks the argument dialog in three layers. Declarations made by args() and texts passed through
// values() go straight to arg_values, with no window involved. The dialog template is then read
// field by field from the library's resources. Last, PipeArgsDialog runs DP_AskArguments itself
// while a step function plays the user, turn by turn, and the tests look at the grid, the values
// returned and the number of turns taken.
class PipeArgs : public PipeFixture {
 public:
  // The declarations of the types, named a1, a2...
  DP_ARGS* args(std::initializer_list<BYTE> types) {
    // The loop below counts up from the count it finds, so it relies on a zeroed block. Three
    // types, for example, take 46 + 3 * 42 = 172 bytes.
    auto* a = (DP_ARGS*)dp::alloc(pipe_, 46 + 42 * (DWORD)types.size());
    for (BYTE t : types) {
      snprintf(a->args[a->count].name, sizeof a->args[a->count].name, "a%d", a->count + 1);
      a->args[a->count++].type = t;
    }
    a->count2 = a->count;
    return a;
  }
  // The values of the declarations from the texts.
  DP_ARGVALUES* values(DP_ARGS* a, std::vector<std::string> texts) {
    // The texts are the function's own copies, because the values may cut them in place. They are
    // gone when it returns, so values checked afterwards must not point into them. Too few texts
    // make at() throw.
    return dp::arg_values(pool_, pipe_->sub, a, [&](int i) { return texts.at((size_t)i).data(); });
  }
};

TEST_F(PipeArgs, ListTextsAreCutAtBlanksAndCommasOutsideQuotes) {
  // The edge cases: neighbouring commas give no empty item, a quote left open runs to the end of
  // the text, and '' is one empty item while an empty text has none.
  struct Case {
    const char* text;
    std::vector<std::string> items;
  } cases[] = {
      {"'a, b' 'c d,e'", {"a, b", "c d,e"}},
      {"1, 2,3", {"1", "2", "3"}},
      {"  x  ,, y ", {"x", "y"}},
      {"'open", {"open"}},
      {"''", {""}},
      {"", {}},
      {" , ", {}},
  };
  for (const Case& c : cases) {
    // The text is cut in place and the items point into it, so each case works on a writable copy
    // that outlives the loop over its items.
    std::string text = c.text;
    std::vector<std::string> got;
    for (char* item : dp::list_items(text.data())) got.push_back(item);
    EXPECT_EQ(got, c.items) << c.text;
  }
}

// Each argument type gives its kind, a single value (count -1) or a list;
// an empty text a null value.
TEST_F(PipeArgs, TextsBecomeTypedValues) {
  DP_ARGS* a = args({DP_ARG_NUMBER, DP_ARG_NUMBER_ARRAY, DP_ARG_STRING, DP_ARG_STRING_ARRAY, DP_ARG_DATETIME,
                     DP_ARG_DATE_ARRAY, DP_ARG_TIME, DP_ARG_NUMBER, DP_ARG_STRING_ARRAY, DP_ARG_TIME_ARRAY});
  DP_ARGVALUES* v = values(a, {"12.5", "1, 2,3", "it's", "'a, b' 'c d,e'", "2026-12-31 23:59:01",
                               "2026-01-02,2026-03-04", "10:20:30", "", "", "08:00"});
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->count, 10);
  // A single value and a list of the same type share their kind; the count tells them apart. Empty
  // texts keep that difference: the number at index 7 still has count -1, the string list at index
  // 8 has count 0.
  struct Want {
    BYTE kind;
    int16_t count;
  } wants[] = {{2, -1}, {2, 3}, {1, -1}, {1, 2}, {3, -1}, {4, 2}, {5, -1}, {2, -1}, {1, 0}, {5, 1}};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(v->values[i].kind, wants[i].kind) << i;
    EXPECT_EQ(+v->values[i].count, wants[i].count) << i;
  }
  EXPECT_EQ(*(double*)v->values[0].value, 12.5);
  // A list's value is an array of pointers, one per item, whereas a single value is pointed to
  // directly.
  auto** numbers = (double**)v->values[1].value;
  EXPECT_EQ(*numbers[0], 1.0);
  EXPECT_EQ(*numbers[1], 2.0);
  EXPECT_EQ(*numbers[2], 3.0);
  EXPECT_STREQ((char*)v->values[2].value, "it's");
  auto** strings = (char**)v->values[3].value;
  EXPECT_STREQ(strings[0], "a, b");
  EXPECT_STREQ(strings[1], "c d,e");
  const SH_TIME* stamp = (SH_TIME*)v->values[4].value;
  // Years count from 1900 and months from 0, so 2026 is 126, December is 11 and, further down,
  // March is 2.
  EXPECT_EQ(stamp->year, 126);
  EXPECT_EQ(stamp->month, 11);
  EXPECT_EQ(stamp->day, 31);
  EXPECT_EQ(stamp->second, 1);
  auto** dates = (SH_TIME**)v->values[5].value;
  EXPECT_EQ(dates[1]->month, 2);
  EXPECT_EQ(dates[1]->day, 4);
  EXPECT_EQ(((SH_TIME*)v->values[6].value)->minute, 20);
  EXPECT_EQ((void*)v->values[7].value, nullptr) << "an empty number is null";
  EXPECT_EQ((void*)v->values[8].value, nullptr) << "an empty list is null";
  EXPECT_EQ((*(SH_TIME**)v->values[9].value)->hour, 8);
}

TEST_F(PipeArgs, AnUnreadableTextGivesNoValues) {
  DP_ARGS* a = args({DP_ARG_STRING, DP_ARG_NUMBER});
  // The unreadable text comes second, so one value has already been read when the whole result has
  // to become null.
  int asked = 0;
  std::string first = "x";
  EXPECT_EQ(dp::arg_values(pool_, pipe_->sub, a,
                           [&](int i) -> char* {
                             ++asked;
                             return i == 0 ? first.data() : nullptr;
                           }),
            nullptr);
  EXPECT_EQ(asked, 2);
}

// The dialog template: caption, font, place and size, the grid control of
// the engine's class and the two buttons, as the resource compiler wrote
// them into the library's resources.
TEST_F(PipeArgs, TheDialogResourceHoldsTheGridAndTheButtons) {
  HRSRC found = FindResourceA(rt_lib_instance(), MAKEINTRESOURCEA(1201), (LPCSTR)RT_DIALOG);
  ASSERT_NE(found, nullptr);
  const BYTE* p = (const BYTE*)LockResource(LoadResource(rt_lib_instance(), found));
  ASSERT_NE(p, nullptr);
  // Fields are put together from single bytes, low byte first: 0x19 0x01 gives 0x0119, the width
  // 281 expected below.
  auto word = [&]() {
    WORD w = (WORD)(p[0] | p[1] << 8);
    p += 2;
    return w;
  };
  auto dword = [&]() {
    // The low half is read in a statement of its own because each word() moves p; within one
    // expression the order of the two reads would not be fixed.
    DWORD d = (DWORD)word();
    return d | (DWORD)word() << 16;
  };
  auto text = [&]() {
    std::u16string s;
    // Strings are UTF-16 up to a zero word, so an absent menu or class, a single zero word, reads
    // as an empty string.
    for (WORD w; (w = word()) != 0;) s.push_back((char16_t)w);
    return s;
  };
  // Each item starts on a four-byte boundary counted from the start of the template: from offset
  // 90, p moves on to 92.
  auto align = [&](const BYTE* base) {
    while ((p - base) % 4) ++p;
  };
  const BYTE* base = p;
  const DWORD style = dword();
  EXPECT_EQ(style & (DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_POPUP),
            (DWORD)(DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_POPUP));
  dword();  // extended style
  const WORD items = word();
  ASSERT_EQ(items, 3);
  // Position and size, in dialog units rather than pixels.
  EXPECT_EQ(word(), 21);
  EXPECT_EQ(word(), 23);
  EXPECT_EQ(word(), 281);
  EXPECT_EQ(word(), 88);
  EXPECT_EQ(text(), u"");  // menu
  EXPECT_EQ(text(), u"");  // class
  EXPECT_EQ(text(), u"検索引数の指定");
  EXPECT_EQ(word(), 9);
  EXPECT_EQ(text(), u"ＭＳ ゴシック");
  // The class 0x80 is the system's predefined number for a button, kept as a one-character string
  // so that it compares like a class name.
  struct Item {
    WORD id;
    std::u16string cls;
    std::u16string text;
    short x, y, cx, cy;
  } wants[] = {{101, u"kvrz70", u"", 8, 8, 208, 72}, {IDOK, u"\x80", u"OK", 224, 8, 48, 16},
               {IDCANCEL, u"\x80", u"キャンセル", 224, 28, 48, 16}};
  for (const Item& want : wants) {
    align(base);
    const DWORD item_style = dword();
    dword();
    const short x = (short)word(), y = (short)word(), cx = (short)word(), cy = (short)word();
    const WORD id = word();
    std::u16string cls;
    // 0xFFFF announces a class given by number in the next word; otherwise the class is a name
    // ending in zero.
    if (p[0] == 0xFF && p[1] == 0xFF) {
      word();
      cls = std::u16string(1, (char16_t)word());
    } else {
      cls = text();
    }
    const std::u16string caption = text();
    word();  // creation data
    SCOPED_TRACE(id);
    EXPECT_EQ(id, want.id);
    EXPECT_EQ(cls, want.cls);
    EXPECT_EQ(caption, want.text);
    EXPECT_EQ(x, want.x);
    EXPECT_EQ(y, want.y);
    EXPECT_EQ(cx, want.cx);
    EXPECT_EQ(cy, want.cy);
    EXPECT_TRUE(item_style & WS_TABSTOP);
    if (id == 101) {
      // make_grid() gives this control's style to the real grid, so a border or scroll bar missing
      // here would be missing there too.
      EXPECT_EQ(item_style & (WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL),
                (DWORD)(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL));
    }
    if (id == IDOK) {
      // The low four bits of a button's style are one value, not separate flags, so they are
      // compared as a whole.
      EXPECT_EQ(item_style & 0xF, (DWORD)BS_DEFPUSHBUTTON);
    }
  }
}

}  // namespace

#include "dialog_driver.h"
#include "kvplat_input.h"
#include "kvrzmsgs.h"
#include "pipegrid.h"
#include "shell/api/fnrzbind.h"

namespace {

// The dialog itself, with the engine library built beside the program: the
// grid lists the arguments; OK turns the texts typed into values, Cancel
// gives none, and a pending edit the grid refuses keeps the dialog open.
class PipeArgsDialog : public PipeArgs {
 public:
  // Finds the grid made at run time, since the template's control with the same id has been
  // destroyed by then.
  HWND grid(HWND dialog) { return GetDlgItem(dialog, 101); }
  std::string item(HWND g, int32_t row, int16_t column) {
    char text[100] = "";
    const int32_t answer = DP_RZ(nullptr, rzGetItemString)(g, row, column, text, sizeof text - 1, 0, 0);
    return answer == -6 ? "(null)" : text;
  }
  DP_ARGVALUES* ask(DP_ARGS* a, std::function<int(HWND, LONG_PTR*, int)> step) {
    int turn = 0;
    // The driver has to exist before DP_AskArguments is called, as that call returns only once the
    // dialog has closed. Turns are numbered from 1.
    kvtest::DialogDriver driver(101, [&](HWND dialog, LONG_PTR* value) { return step(dialog, value, ++turn); });
    DP_ARGVALUES* v = DP_AskArguments(nullptr, a, pool_, pipe_->sub);
    turns_ = turn;
    return v;
  }
  int turns_ = 0;
};

TEST_F(PipeArgsDialog, OkGivesTheValuesTypedAndCancelNone) {
  DP_ARGS* a = args({DP_ARG_STRING_ARRAY, DP_ARG_NUMBER_ARRAY, DP_ARG_NUMBER});
  DP_ARGVALUES* v = ask(a, [&](HWND dialog, LONG_PTR* value, int) {
    HWND g = grid(dialog);
    char cls[32] = "";
    GetClassNameA(g, cls, sizeof cls);
    EXPECT_STREQ(cls, "kvrz70");
    EXPECT_EQ(SendMessageA(g, RZ_PM_ROWCOUNT, 0, 0), 3);
    for (int32_t r = 1; r <= 3; ++r) {
      EXPECT_EQ(item(g, r, 1), "a" + std::to_string(r));
      EXPECT_EQ(item(g, r, 2), std::to_string(a->args[r - 1].type));
    }
    // Only the first two rows get a text. The third stays untouched to show that a null cell ends
    // as a null number.
    auto set = DP_RZ(nullptr, rzSetItemString);
    set(g, 1, 3, "'x, y' 'z w,v'");
    set(g, 2, 3, "1, 2,3");
    *value = IDOK;
    return KVPLAT_MODAL_CLICK;
  });
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->count, 3);
  ASSERT_EQ(+v->values[0].count, 2);
  EXPECT_STREQ(((char**)v->values[0].value)[0], "x, y");
  EXPECT_STREQ(((char**)v->values[0].value)[1], "z w,v");
  ASSERT_EQ(+v->values[1].count, 3);
  EXPECT_EQ(*((double**)v->values[1].value)[2], 3.0);
  EXPECT_EQ(+v->values[2].count, -1);
  EXPECT_EQ((void*)v->values[2].value, nullptr) << "nothing typed: null";

  // Cancel on the same declarations: one turn is enough to close the dialog, and no values come
  // back.
  EXPECT_EQ(ask(a,
                [](HWND, LONG_PTR* value, int) {
                  *value = IDCANCEL;
                  return KVPLAT_MODAL_CLICK;
                }),
            nullptr);
  EXPECT_EQ(turns_, 1);
}

TEST_F(PipeArgsDialog, ARefusedEditKeepsTheDialogOpen) {
  DP_ARGS* a = args({DP_ARG_NUMBER});
  bool stayed = false;
  DP_ARGVALUES* v = ask(a, [&](HWND dialog, LONG_PTR* value, int turn) {
    HWND g = grid(dialog);
    switch (turn) {
      // The focus and the current cell are set first so that the typed text reaches the type code
      // column. It is left as a pending edit for the next turn.
      case 1:
        // Text typed into the type code's number column cannot be a number.
        SetFocus(g);
        DP_RZ(nullptr, rzSetCurrentRowCol)(g, 1, 2);
        kvplat_input_text("abc");
        return KVPLAT_MODAL_RUN;
      // OK makes collect() accept the pending edit; the grid refuses "abc", so the dialog must not
      // end here.
      case 2:
        *value = IDOK;
        return KVPLAT_MODAL_CLICK;
      // This third turn is reached only if OK did not close the dialog. Cancel then ends it, so
      // the null result alone would prove nothing; the flag and the turn count do.
      default:
        stayed = IsWindow(dialog);
        *value = IDCANCEL;
        return KVPLAT_MODAL_CLICK;
    }
  });
  EXPECT_EQ(v, nullptr);
  EXPECT_TRUE(stayed) << "OK left the dialog open";
  EXPECT_EQ(turns_, 3);
}

}  // namespace
