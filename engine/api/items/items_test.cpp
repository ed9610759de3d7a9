// The item entries on a control retrieved over SQLite: an item's text by
// type, setting items from text and the row status it leaves, the row
// selection and its repaint, the current cell moved with the host asked,
// and the answer for a window without a control.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "api/api/rzitems.h"
#include "core/api/rzobjects.h"
#include "kvrzentries.h"
#include "kvrznotify.h"
#include "kvrzrte.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzinput.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzquery.h"
#include "rows/retrieve/retrieve_fixture.h"
#include "shdec.h"

namespace {

using namespace retrievetest;

// Three rows: the second all null but its id.
const char kRows[] =
    "c.execute('create table t (id integer, name text, salary double, bonus decimal(10,2), hired date)')\n"
    "c.executemany('insert into t values (?, ?, ?, ?, ?)', [(1, '髙橋', 1250.5, '12.34', '2001-04-01'), "
    "(2, None, None, None, None), (3, 'abc', 7, '0.50', '2020-12-31')])\n"
    "c.commit()\n";

// Rows of 20 pixels from y 20; the columns name and salary in the tab
// order, id out of it.
std::string items_source() {
  return source("column=(type=long name=id dbname=\"id\" key=yes) column=(type=char(20) name=name dbname=\"name\") "
                "column=(type=number name=salary dbname=\"salary\") "
                "column=(type=decimal(2) name=bonus dbname=\"bonus\") column=(type=date name=hired dbname=\"hired\") "
                "retrieve=\"SELECT id, name, salary, bonus, hired FROM t ORDER BY id\"") +
         "column(band=detail id=1 name=id x=\"1\" y=\"1\" height=\"16\" width=\"30\" tabsequence=0)\r\n"
         "column(band=detail id=2 name=name x=\"40\" y=\"1\" height=\"16\" width=\"60\" tabsequence=10)\r\n"
         "column(band=detail id=3 name=salary x=\"110\" y=\"1\" height=\"16\" width=\"60\" tabsequence=20)\r\n";
}

constexpr int16_t kId = 1, kName = 2, kSalary = 3, kBonus = 4, kHired = 5;

class Items : public RetrievalTest {
 protected:
  void SetUp() override {
    RetrievalTest::SetUp();
    make_database(kRows);
    make_control(items_source());
    attach();
    open_rows();
  }
  // The rows retrieved and laid out in the control shown, its tab order
  // set.
  void open_rows() {
    ASSERT_EQ(retrieve(), 3);
    // The control's client area as its size message would set it.
    in_->client_width = 300;
    in_->client_height = 200;
    rzLayout(in_, nullptr);
    rzVisibleRowsCompute(in_);
    ASSERT_EQ(in_->row_store->lastVisible, 2);
    tab_order({kName, kSalary, kId});
    ShowWindow(parent_, SW_SHOW);
    ShowWindow(control_, SW_SHOW);
    UpdateWindow(parent_);
    host_.heard.clear();
  }
  // The control again, made with the style.
  void remake(DWORD style) {
    DestroyWindow(control_);
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(items_source().c_str(), nullptr, nullptr, 0));
    ASSERT_NE(in_, nullptr);
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD | style, 0, 0, 300, 200, parent_,
                              reinterpret_cast<HMENU>(7), nullptr, in_);
    ASSERT_TRUE(control_);
    // The creation style the control window's creation keeps.
    in_->style = WS_CHILD | style;
    in_->event_flags[0] = in_->event_flags[1] = 0xFFFFFFFFu;
    host_.control = control_;
    host_.instance = in_;
    in_->row_store->transaction = t_;
    open_rows();
  }
  // The tab-order list as the tab sequences would sort it: the columns'
  // display objects.
  void tab_order(std::initializer_list<int16_t> columns) {
    RZ_ROW_STORE* s = in_->row_store;
    s->tabOrder = static_cast<RZ_OBJECT**>(kvstg_alc(in_->pool, sizeof(RZ_OBJECT*) * columns.size(), in_->sub));
    s->tabOrderCount = 0;
    for (int16_t c : columns) s->tabOrder[s->tabOrderCount++] = s->column[c].displayObject;
  }
  // The item's text (UTF-8) and the answer.
  // Read under both names of the getter, which answer alike.
  std::string text(int32_t row, int16_t column, int32_t* answer, int16_t size = 64, int32_t original = 0) {
    std::vector<char> buffer(static_cast<size_t>(size) + 1, 'x'), twin(buffer);
    *answer = rzGetItemStringLong(control_, row, column, buffer.data(), size, RZ_PRIMARY, original);
    EXPECT_EQ(rzGetItemString(control_, row, column, twin.data(), size, RZ_PRIMARY, original), *answer);
    EXPECT_EQ(twin, buffer) << row << "," << column;
    buffer[size] = 0;
    return utf8(buffer.data());
  }
  std::string text(int32_t row, int16_t column) {
    int32_t answer = 0;
    std::string t = text(row, column, &answer);
    return answer == 0 ? t : "answer " + std::to_string(answer);
  }
  RZ_ROW* row(int32_t r) { return in_->row_store->primaryRows[r]; }
  bool selected(int32_t r) {
    return (rzLevelFlags(rzRowTrailer(row(r))->levels[in_->row_store->levelIndex]) & RZ_LEVEL_SELECTED) != 0;
  }
  std::string selection() {
    std::string out;
    for (int32_t r = 0; r < in_->row_store->primaryCount; ++r) out += selected(r) ? '1' : '0';
    return out;
  }
};

TEST_F(Items, TheTextOfAnItemByItsType) {
  const struct {
    int32_t row;
    int16_t column;
    int32_t answer;
    std::string text;
  } cases[] = {
      {1, kId, 0, "1"},
      {1, kName, 0, "髙橋"},
      {1, kSalary, 0, "1250.5"},
      {1, kBonus, 0, "12.34"},
      {1, kHired, 0, "4/1/01"},  // the default short date, m/d/yy
      {3, kBonus, 0, "0.5"},
      {3, kHired, 0, "12/31/20"},
      {2, kName, -6, ""},
      {2, kSalary, -6, ""},
      {2, kBonus, -6, ""},
      {2, kHired, -6, ""},
      {0, kId, -1, "x"},
      {4, kId, -1, "x"},
      {1, 0, -2, "x"},
      {1, 6, -2, "x"},
  };
  for (const auto& c : cases) {
    int32_t answer = 99;
    const std::string got = text(c.row, c.column, &answer);
    EXPECT_EQ(answer, c.answer) << c.row << "," << c.column;
    // A failure other than a null item leaves the buffer as it was.
    EXPECT_EQ(c.text == "x" ? got.substr(0, 1) : got, c.text) << c.row << "," << c.column;
  }
}

TEST_F(Items, ATextIsCutToTheBufferOnACharacterBoundary) {
  const struct {
    int32_t row;
    int16_t column, size;
    std::string text;
  } cases[] = {
      {3, kName, 3, "ab"},
      {3, kName, 1, ""},
      {1, kName, 4, "髙"},  // three bytes would split the second character
      {1, kName, 5, "髙橋"},
      {1, kSalary, 4, "125"},
  };
  for (const auto& c : cases) {
    int32_t answer = 99;
    EXPECT_EQ(text(c.row, c.column, &answer, c.size), c.text) << c.size;
    EXPECT_EQ(answer, 0);
  }
  // No room, no buffer, or a buffer selector other than 0 to 2.
  char buffer[8];
  EXPECT_EQ(rzGetItemString(control_, 1, kName, buffer, 0, RZ_PRIMARY, 0), -5);
  EXPECT_EQ(rzGetItemString(control_, 1, kName, nullptr, 8, RZ_PRIMARY, 0), -5);
  EXPECT_EQ(rzGetItemString(control_, 1, kName, buffer, 8, 3, 0), -5);
}

TEST_F(Items, SettingFromTextConvertsToTheColumnAndMarksTheRow) {
  const struct {
    int32_t row;
    int16_t column;
    const char* value;
    int32_t answer;
    std::string after;  // the item's text afterwards
    RZ_ROW_STATUS status;
  } cases[] = {
      {1, kName, "xyz", 0, "xyz", RZ_DATA_MODIFIED},
      {1, kSalary, "99.25", 0, "99.25", RZ_DATA_MODIFIED},
      {1, kBonus, "1.5", 0, "1.5", RZ_DATA_MODIFIED},
      {1, kHired, "2024-02-29", 0, "2/29/24", RZ_DATA_MODIFIED},
      {2, kId, "12.9", 0, "12", RZ_DATA_MODIFIED},  // a long takes the integral part
      {3, kSalary, nullptr, 0, "answer -6", RZ_DATA_MODIFIED},
      {3, kSalary, "abc", -4, "answer -6", RZ_DATA_MODIFIED},  // no number: unchanged
      {2, kHired, "2024-13-01", -4, "answer -6", RZ_DATA_MODIFIED},
      {4, kId, "1", -1, "answer -1", RZ_NOT_MODIFIED},
      {0, kId, "1", -1, "answer -1", RZ_NOT_MODIFIED},
      {1, 0, "1", -2, "answer -2", RZ_DATA_MODIFIED},
      {1, 6, "1", -2, "answer -2", RZ_DATA_MODIFIED},
      {4, 6, "1", -2, "answer -1", RZ_NOT_MODIFIED},  // the column is checked before the row
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rzSetItemString(control_, c.row, c.column, c.value), c.answer) << c.row << "," << c.column;
    EXPECT_EQ(text(c.row, c.column), c.after) << c.row << "," << c.column;
    if (c.row >= 1 && c.row <= 3) {
      EXPECT_EQ(rzRowStatus(in_->row_store, row(c.row - 1), 0), c.status) << c.row << "," << c.column;
    }
  }
}

TEST_F(Items, ARefusedTextLeavesTheRowUnmodifiedAndTheOriginalIsKept) {
  EXPECT_EQ(rzSetItemString(control_, 3, kSalary, "seven"), -4);
  EXPECT_EQ(rzRowStatus(in_->row_store, row(2), 0), RZ_NOT_MODIFIED);
  EXPECT_EQ(rzSetItemString(control_, 3, kSalary, "8"), 0);
  int32_t answer = 0;
  EXPECT_EQ(text(3, kSalary, &answer, 64, 1), "7") << "the retrieved value";
  EXPECT_EQ(text(3, kSalary, &answer, 64, 0), "8");
  EXPECT_EQ(text(1, kSalary, &answer, 64, 1), "1250.5") << "an unchanged item has no original";
  EXPECT_EQ(rzRowStatus(in_->row_store, row(0), 0), RZ_NOT_MODIFIED);
}

TEST_F(Items, InQueryModeItemsAreTheCriteriaTexts) {
  ASSERT_EQ(rzQueryModeSet(in_, 1), 1);
  const struct {
    int16_t column;
    const char* value;
  } criteria[] = {{kSalary, "> 1000"}, {kHired, "2001-04-01"}, {kBonus, "between 1 and 2"}, {kId, "abc"}};
  for (const auto& c : criteria) {
    EXPECT_EQ(rzSetItemString(control_, 1, c.column, c.value), 0) << c.value;
    EXPECT_EQ(text(1, c.column), c.value);
  }
  EXPECT_EQ(text(2, kSalary), "answer -6");
  // The rows come back as they were.
  ASSERT_EQ(rzQueryModeSet(in_, 0), 1);
  EXPECT_EQ(text(1, kSalary), "1250.5");
  EXPECT_EQ(text(1, kId), "1");
  EXPECT_EQ(rzRowStatus(in_->row_store, row(0), 0), RZ_NOT_MODIFIED);
}

TEST_F(Items, SelectingOneRowAllRowsAndNone) {
  const struct {
    int32_t row, select;
    int16_t answer;
    std::string after;
  } steps[] = {
      {2, 1, 0, "010"}, {0, 1, 0, "111"}, {2, 0, 0, "101"}, {-1, 0, 0, "000"},
      {3, 1, 0, "001"}, {4, 1, -1, "001"}, {1, 0, 0, "001"},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(rzSelectRow(control_, s.row, s.select, 0), s.answer) << s.row << " " << s.select;
    EXPECT_EQ(selection(), s.after) << s.row << " " << s.select;
  }
}

TEST_F(Items, OnlyTheRowsWhoseSelectionChangedAreRepainted) {
  UpdateWindow(control_);
  RECT second;
  ASSERT_TRUE(rzRowRect(in_, &second, 1));
  RECT update;
  EXPECT_FALSE(GetUpdateRect(control_, &update, FALSE));
  ASSERT_EQ(rzSelectRow(control_, 2, 1, 0), 0);
  ASSERT_TRUE(GetUpdateRect(control_, &update, FALSE));
  EXPECT_EQ(update.top, second.top - 1) << "a pixel above the row";
  EXPECT_EQ(update.bottom, second.bottom);
  ValidateRect(control_, nullptr);
  // Selecting a selected row changes nothing to paint.
  ASSERT_EQ(rzSelectRow(control_, 2, 1, 0), 0);
  EXPECT_FALSE(GetUpdateRect(control_, &update, FALSE));
  // With repaint the window is painted before the answer.
  ASSERT_EQ(rzSelectRow(control_, 0, 0, 1), 0);
  EXPECT_FALSE(GetUpdateRect(control_, &update, FALSE));
  EXPECT_EQ(selection(), "000");
}

TEST_F(Items, WhatReadsTheSelectionFollowsIt) {
  // Without an expression reading the selection nothing is marked so.
  EXPECT_EQ(in_->row_store->selectionUse & RZ_SELECTION_READ, 0);
  EXPECT_EQ(in_->row_store->flags & RZ_STORE_SELECTION_MADE, 0);
  ASSERT_EQ(rzSelectRow(control_, 0, 0, 0), 0);
  EXPECT_EQ(in_->row_store->flags & RZ_STORE_SELECTION_MADE, 0) << "deselecting makes no selection";
  ASSERT_EQ(rzSelectRow(control_, 1, 1, 0), 0);
  EXPECT_NE(in_->row_store->flags & RZ_STORE_SELECTION_MADE, 0);
  // A control whose computed field sums the selected salaries.
  DestroyWindow(control_);
  DBI_Disconnect(t_);
  make_control(items_source() +
               "compute(band=detail name=chosen expression=\"sum(if(isselected(), salary, 0) for all)\" "
               "x=\"200\" y=\"1\" height=\"16\" width=\"60\")\r\n");
  attach();
  open_rows();
  EXPECT_NE(in_->row_store->selectionUse & RZ_SELECTION_READ, 0);
  const int16_t chosen = rzGetColumnNumber(control_, "chosen");
  ASSERT_EQ(chosen, 1001);
  const struct {
    int32_t row, select;
    double sum;
  } steps[] = {{1, 1, 1250.5}, {3, 1, 1257.5}, {1, 0, 7}, {0, 1, 1257.5}, {-1, 0, 0}};
  for (const auto& k : steps) {
    ASSERT_EQ(rzSelectRow(control_, k.row, k.select, 0), 0);
    for (int32_t r = 1; r <= 3; ++r) {
      double sum = -1;
      ASSERT_EQ(rzGetItemDouble(control_, r, chosen, &sum, RZ_PRIMARY, 0), 0) << k.row << " " << r;
      EXPECT_EQ(sum, k.sum) << k.row << "," << k.select << " row " << r;
    }
  }
}

TEST_F(Items, AnItemSetFromOutsideRepaintsWhatShowsIt) {
  UpdateWindow(control_);
  RECT update;
  ASSERT_FALSE(GetUpdateRect(control_, &update, FALSE));
  RECT second;
  ASSERT_TRUE(rzRowRect(in_, &second, 1));
  const double v = 99;
  ASSERT_EQ(rzSetItemDouble(control_, 2, kSalary, &v), 0);
  ASSERT_TRUE(GetUpdateRect(control_, &update, FALSE));
  // The salary object of row 2 (x 110 to 170) with its border, not the row.
  EXPECT_GE(update.left, 100);
  EXPECT_LE(update.right, 180);
  EXPECT_GE(update.top, second.top - 2);
  EXPECT_LE(update.bottom, second.bottom + 2);
  ValidateRect(control_, nullptr);
  // The bonus shows nowhere: nothing to paint.
  SH_DEC bonus;
  ASSERT_NE(ConvAsciiToDecimal(&bonus, "1.25"), nullptr);
  ASSERT_EQ(rzSetItemDecimal(control_, 2, kBonus, &bonus), 0);
  EXPECT_FALSE(GetUpdateRect(control_, &update, FALSE));
}

// What the control window was sent of the rich-text control's messages.
std::vector<std::vector<LPARAM>> g_rich_text_told;
WNDPROC g_control_proc = nullptr;
LRESULT CALLBACK rich_text_recorder(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == RZRTE_MSG_ITEM_CHANGED || message == RZRTE_MSG_REDISPLAY) {
    g_rich_text_told.push_back({static_cast<LPARAM>(message), static_cast<LPARAM>(wparam), lparam});
    return 0;
  }
  return CallWindowProcA(g_control_proc, window, message, wparam, lparam);
}

// The rich-text control shows its fields itself: a text set into an item
// and a new format are told to it, nothing is repainted.
TEST_F(Items, ARichTextControlIsToldOfATextSetAndOfANewFormat) {
  using Told = std::vector<std::vector<LPARAM>>;
  g_rich_text_told.clear();
  in_->presentation_style = RZ_STYLE_RICHTEXT;
  g_control_proc = reinterpret_cast<WNDPROC>(static_cast<uintptr_t>(
      SetWindowLongA(control_, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<uintptr_t>(&rich_text_recorder)))));
  UpdateWindow(control_);
  RECT update;
  ASSERT_EQ(rzSetItemString(control_, 3, kName, "x"), 0);
  EXPECT_EQ(g_rich_text_told, (Told{{RZRTE_MSG_ITEM_CHANGED, kName, 3}}));
  EXPECT_FALSE(GetUpdateRect(control_, &update, FALSE));
  EXPECT_EQ(text(3, kName), "x");
  // The typed setters repaint as in any presentation.
  const double v = 5;
  ASSERT_EQ(rzSetItemDouble(control_, 3, kSalary, &v), 0);
  EXPECT_EQ(g_rich_text_told.size(), 1u);
  ValidateRect(control_, nullptr);
  ASSERT_EQ(rzSetColumnFormat(control_, kSalary, "0.00"), 0);
  EXPECT_EQ(g_rich_text_told, (Told{{RZRTE_MSG_ITEM_CHANGED, kName, 3}, {RZRTE_MSG_REDISPLAY, 0, 0}}));
  EXPECT_FALSE(GetUpdateRect(control_, &update, FALSE));
  // A refused set tells nothing.
  EXPECT_EQ(rzSetItemString(control_, 9, kName, "x"), -1);
  EXPECT_EQ(g_rich_text_told.size(), 2u);
  SetWindowLongA(control_, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<uintptr_t>(g_control_proc)));
  in_->presentation_style = 0;
}

TEST_F(Items, TheCurrentCellMovesWithTheHostAsked) {
  const struct {
    int32_t row;
    int16_t column;
    int32_t refuse;  // the host's answer to rowchanging
    int32_t answer;
    int32_t current_row;  // 0-based afterwards
    int16_t current_column;  // the column of the current tab entry, 0 none
    std::vector<int16_t> heard;
  } cases[] = {
      {2, 0, 0, 0, 1, 0, {RZ_NOTIFY_ROWCHANGING, RZ_NOTIFY_ROWCHANGE}},
      {2, kSalary, 0, 0, 1, kSalary, {}},  // the row is current already
      {3, kName, 1, 0, 1, kSalary, {RZ_NOTIFY_ROWCHANGING}},
      {3, kName, 0, 0, 2, kName, {RZ_NOTIFY_ROWCHANGING, RZ_NOTIFY_ROWCHANGE}},
      {1, kId, 0, -2, 2, kName, {}},  // out of the tab order
      {1, 9, 0, -2, 2, kName, {}},
      {4, kName, 0, -1, 2, kName, {}},
      {0, kName, 0, -1, 2, kName, {}},
  };
  for (const auto& c : cases) {
    host_.heard.clear();
    host_.reactions.clear();
    if (c.refuse) host_.reactions[RZ_NOTIFY_ROWCHANGING] = answering(c.refuse);
    EXPECT_EQ(rzSetCurrentRowCol(control_, c.row, c.column), c.answer) << c.row << "," << c.column;
    const RZ_ROW_STORE* s = in_->row_store;
    EXPECT_EQ(s->currentRow, c.current_row) << c.row << "," << c.column;
    const int16_t column =
        s->currentColumn >= 0 ? static_cast<int16_t>(rzObjectColumn(s->tabOrder[s->currentColumn])) : 0;
    EXPECT_EQ(column, c.current_column) << c.row << "," << c.column;
    EXPECT_EQ(host_.codes(), c.heard) << c.row << "," << c.column;
  }
}

TEST_F(Items, WithTheRowSelectionStyleTheSelectionFollowsTheCurrentRow) {
  remake(RZ_WS_ROW_SELECT);
  const struct {
    int32_t row, refuse;
    std::string after;
  } steps[] = {{2, 0, "010"}, {3, 0, "001"}, {1, 1, "001"}, {1, 0, "100"}};
  for (const auto& s : steps) {
    host_.reactions.clear();
    if (s.refuse) host_.reactions[RZ_NOTIFY_ROWCHANGING] = answering(s.refuse);
    EXPECT_EQ(rzSetCurrentRowCol(control_, s.row, 0), 0);
    EXPECT_EQ(selection(), s.after) << s.row;
  }
  // Without the style a move selects nothing.
  remake(0);
  EXPECT_EQ(rzSetCurrentRowCol(control_, 2, 0), 0);
  EXPECT_EQ(selection(), "000");
}

TEST_F(Items, AWindowWithoutAControlAnswersMinusFive) {
  char buffer[16];
  for (HWND w : {parent_, static_cast<HWND>(nullptr)}) {
    EXPECT_EQ(rzSelectRow(w, 1, 1, 1), -5);
    EXPECT_EQ(rzGetItemString(w, 1, kId, buffer, sizeof buffer, RZ_PRIMARY, 0), -5);
    EXPECT_EQ(rzSetItemString(w, 1, kId, "5"), -5);
    EXPECT_EQ(rzSetCurrentRowCol(w, 1, kName), -5);
  }
  EXPECT_EQ(selection(), "000");
  EXPECT_EQ(text(1, kId), "1");
}

}  // namespace
