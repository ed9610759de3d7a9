// The five settings pages in the runtime's property sheet, driven through
// the modal responder: what each page shows of the working copy, what it
// refuses and reports once, what Apply copies and Cancel leaves alone, the
// axis pages the general page enables, the text page's expression, format
// and sample, and the library's own runners.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "box_watch.h"
#include "cp932_text.h"
#include "dialog_driver.h"
#include "dialogs_local.h"
#include "graph/api/bgraxisexports.h"
#include "graph/api/bgrelement.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlibrary.h"
#include "graph/api/bgrsheet.h"
#include "core/api/rztext.h"
#include "graph/model/graph_fixture.h"
#include "graph_pages_fixture.h"
#include "kvplat_responder.h"
#include "png_golden.h"
#include "kvplat_screenshot.h"
#include "kvpropsheetpage.h"
#include "kvrzentries.h"
#include "shwinui.h"

namespace {

using testsupport::Cp932;

// The sheet's tab control: the driver's marker of the sheet's loop.
constexpr int kSheetTab = 1003;
// The id a step clicks for Apply. Unlike IDOK it leaves the sheet open, so a following step can
// look at what was stored.
constexpr int kApply = 12321;

using Step = std::function<int(HWND sheet, LONG_PTR* value)>;

// Pages are separate windows, so this is asked again after a page change; a handle taken earlier
// still names the page that was shown then.
HWND current(HWND sheet) { return (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0); }

// A field typed into and left: the page checks it as on a focus change.
void type(HWND page, int id, const char* text) {
  HWND field = GetDlgItem(page, id);
  SetWindowTextA(field, text);
  // Setting the text from code does not mark an edit field as changed by the user, so the flag is
  // set by hand. The focus-loss notification is then sent directly, and the page has checked the
  // field when this helper returns.
  SendMessageA(field, EM_SETMODIFY, TRUE, 0);
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)field);
}

// The gallery item chosen by a click on its picture.
void choose_type(HWND page, int item) {
  HWND gallery = GetDlgItem(page, 1557);
  // The item is scrolled into view first, since a click at a point outside the gallery's visible
  // part would not land on it.
  SendMessageA(gallery, LVM_ENSUREVISIBLE, (WPARAM)item, FALSE);
  RECT r = {};
  // LVM_GETITEMRECT reads the wanted part from the left field on entry, so LVIR_ICON has to stand
  // there before the call overwrites the rectangle with the picture's place.
  r.left = LVIR_ICON;
  ASSERT_TRUE(SendMessageA(gallery, LVM_GETITEMRECT, (WPARAM)item, (LPARAM)&r)) << item;
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessageA(gallery, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(gallery, WM_LBUTTONUP, 0, at);
  ASSERT_EQ(SendMessageA(gallery, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), item);
}

std::string text_of(HWND page, int id) {
  char text[512] = {};
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

std::string selected_element(HWND page) {
  char name[128] = {};
  // Without a selection the list answers LB_ERR, which is negative, and the name stays empty.
  // LB_GETTEXT takes no buffer size, so the 128 bytes must hold the longest entry.
  const LRESULT at = SendDlgItemMessageA(page, 1921, LB_GETCURSEL, 0, 0);
  if (at >= 0) SendDlgItemMessageA(page, 1921, LB_GETTEXT, (WPARAM)at, (LPARAM)name);
  return name;
}

// What the general page asks of its sheet about the axis pages.
std::vector<std::pair<UINT, WPARAM>> g_pageRequests;
// The sheet's own window procedure, replaced by listening_sheet, which hands its messages on to it
// so that the sheet goes on working as before.
WNDPROC g_sheetProc = nullptr;
LRESULT CALLBACK listening_sheet(HWND sheet, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == KVPSM_ENABLEPAGE || message == KVPSM_DISABLEPAGE) g_pageRequests.push_back({message, wparam});
  return CallWindowProcA(g_sheetProc, sheet, message, wparam, lparam);
}
// Call this once for a sheet, from inside a step, and before the action to be observed. A second
// call on the same sheet would store listening_sheet as the original procedure, and it would then
// call itself without end.
void listen(HWND sheet) {
  g_pageRequests.clear();
  g_sheetProc = (WNDPROC)(intptr_t)SetWindowLongA(sheet, GWL_WNDPROC, (LONG)(intptr_t)listening_sheet);
}
// The last request the sheet heard for a page: true enabled.
bool enabled(WPARAM index) {
  // A page that no request named counts as enabled. Later requests overwrite earlier ones, so a
  // disable followed by an enable gives true.
  bool on = true;
  for (auto& r : g_pageRequests)
    if (r.second == index) on = r.first == KVPSM_ENABLEPAGE;
  return on;
}

class GraphSheet : public GraphPageFixture {
 protected:
  // The graph gets sample data of its own here, so the working copies previewed by these tests
  // come from its points; a test that needs an empty graph makes another one.
  void SetUp() override {
    GraphPageFixture::SetUp();
    ASSERT_EQ(BgrFillData(graph_, false, true), 0);
  }
  // The pages of a request run in the sheet, one step a turn of its loop
  // (the sheet is cancelled after the last): the sheet's answer.
  INT_PTR run(BgrPageRequest& request, std::vector<Step> steps) {
    // The counter stands outside the responder because the responder is called again on each turn
    // of the sheet's loop and must go on with the step after the last one run.
    size_t next = 0;
    kvtest::DialogDriver driver(kSheetTab, [&](HWND sheet, LONG_PTR* value) {
      if (next >= steps.size()) return KVPLAT_MODAL_CANCEL;
      return steps[next++](sheet, value);
    });
    if (BGR_GetPropertyPages(&request) != 0) return -100;
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE;
    header.hInstance = bgrModule();
    header.pszCaption = "graph";
    header.nPages = request.pageCount;
    header.nStartPage = (UINT)request.startPage;
    header.ppsp = request.pages;
    const INT_PTR answer = KVPropertySheet(&header);
    // After this the request's workingCopy is null and the page windows are gone, so tests must
    // read both inside a step. The release leaves applied alone, which is why that field can be
    // checked after run.
    BGR_FreePropertyPages(&request);
    return answer;
  }
  // Used as the result of a step: the button's id goes out through value, and the returned code
  // asks for a click on it.
  static int click(LONG_PTR* value, int id) {
    *value = id;
    return KVPLAT_MODAL_CLICK;
  }
};

TEST_F(GraphSheet, TheGeneralPageShowsTheWorkingCopy) {
  graph_->SetType(1, false);
  BGR_SetTitle(graph_, "Sales");
  BGR_SetGap(graph_, 40);
  BgrPageRequest r = request(BGR_PAGE_GENERAL, 0);
  std::string title, gap, overlap, depth, legend;
  int gallery = -1;
  run(r, {[&](HWND sheet, LONG_PTR*) {
    HWND page = current(sheet);
    title = text_of(page, 1529);
    gap = text_of(page, 1528);
    overlap = text_of(page, 1527);
    depth = text_of(page, 1619);
    gallery = (int)SendDlgItemMessageA(page, 1557, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
    return KVPLAT_MODAL_CANCEL;
  }});
  EXPECT_EQ(title, "Sales");
  EXPECT_EQ(gap, "40");
  EXPECT_EQ(overlap, std::to_string(BGR_GetOverlap(graph_)));
  EXPECT_EQ(depth, "100");
  // The gallery counts from 0, so item 1 is the second picture, and it belongs to graph type 1 set
  // above.
  EXPECT_EQ(gallery, 1) << "a bar graph is the gallery's second item";
}

TEST_F(GraphSheet, ApplyCopiesSettingsAndCancelLeavesTheGraph) {
  graph_->SetType(1, false);
  struct Case {
    int answer;  // the button that ends the sheet: OK, or cancel
    bool applied;
  };
  for (const Case c : {Case{IDOK, true}, Case{0, false}}) {
    // The first round leaves type 11 and the title "after" in the graph, so both are set back
    // before the second round, where cancelling must leave exactly these values.
    graph_->SetType(1, false);
    BGR_SetTitle(graph_, "before");
    BgrPageRequest r = request(BGR_PAGE_GENERAL, 0);
    run(r, {[&](HWND sheet, LONG_PTR* value) {
      HWND page = current(sheet);
      type(page, 1529, "after");
      type(page, 1527, "150");
      EXPECT_EQ(text_of(page, 1527), "150");
      choose_type(page, 3);  // line
      // An answer of 0 stands for cancelling. The edits have been made in the working copy by
      // then, so this round shows that they do not reach the caller's graph.
      if (!c.answer) return KVPLAT_MODAL_CANCEL;
      return click(value, c.answer);
    }});
    EXPECT_EQ(r.applied, c.applied ? 1u : 0u);
    if (c.applied) {
      EXPECT_STREQ(BGR_GetTitle(graph_), "after");
      EXPECT_EQ(graph_->type, 11u);
    } else {
      EXPECT_STREQ(BGR_GetTitle(graph_), "before");
      EXPECT_EQ(graph_->type, 1u);
      EXPECT_EQ(graph_->overlap, 0.0);
    }
  }
}

// A graph without data is previewed with sample data; Apply copies the
// settings, never the sample points.
TEST_F(GraphSheet, AnEmptyGraphStaysEmptyAfterApply) {
  // SetUp filled graph_ with data, so a new graph is needed here. It replaces the request's graph
  // before run builds the pages, because the copy is made from whatever graph the request names
  // then.
  BgrGraph* empty = make(300, 200);
  ASSERT_EQ(empty->MaxItemCount(), 0);
  BgrPageRequest r = request(BGR_PAGE_GENERAL, 0);
  r.graph = empty;
  int previewed = 0;
  run(r, {[&](HWND sheet, LONG_PTR* value) {
    previewed = r.workingCopy->MaxItemCount();
    HWND page = current(sheet);
    type(page, 1529, "Empty");
    choose_type(page, 3);  // line
    return click(value, IDOK);
  }});
  EXPECT_GT(previewed, 0);
  EXPECT_EQ(r.applied, 1u);
  // The copy had points while the sheet was open, yet the graph ends with none, although its type
  // and title did change: applying carries settings and leaves data out.
  EXPECT_EQ(empty->MaxItemCount(), 0);
  EXPECT_EQ(empty->SeriesCount(), 0);
  EXPECT_EQ(empty->type, 11u);
  EXPECT_STREQ(BGR_GetTitle(empty), "Empty");
}

TEST_F(GraphSheet, AnOverlapOf150IsAcceptedAsAWholeBar) {
  graph_->SetType(1, false);
  BgrPageRequest r = request(BGR_PAGE_GENERAL, 0);
  uint32_t applied = 0;
  run(r, {[&](HWND sheet, LONG_PTR* value) {
            type(current(sheet), 1527, "150");
            // Apply needs a second step, since its effect shows after this one has returned. That
            // step sees applied set to 1 and cancels, and the cancel does not take back what was
            // already applied.
            return click(value, kApply);
          },
          [&](HWND, LONG_PTR*) {
            applied = r.applied;
            return KVPLAT_MODAL_CANCEL;
          }});
  EXPECT_EQ(applied, 1u);
  // The field is a percentage and the graph holds a fraction. 150 percent is limited to 1.0 and
  // not refused.
  EXPECT_EQ(graph_->overlap, 1.0);
}

TEST_F(GraphSheet, ARefusedFieldIsReportedOnceAndKeepsTheFocus) {
  graph_->SetType(7, false);  // 3D column: gap and depth enabled
  struct Case {
    int field;
    const char* text;
    const char* advice;
  };
  const Case cases[] = {
      {1528, "abc", "間隔は全体に対する百分率で入力してください。"},
      {1528, "1000", "間隔は全体に対する百分率で入力してください。"},
      {1619, "5", "奥行きの値は 10 と 500 の間でなければなりません。"},
  };
  for (const Case& c : cases) {
    rztest::BoxWatch boxes;
    // The values before the edit are kept because the refused text must change neither of them in
    // the working copy, whichever of the two fields the case types into.
    const double gap = graph_->gap, depth = graph_->depth;
    BgrPageRequest r = request(BGR_PAGE_GENERAL, 0);
    HWND field = nullptr, focus = nullptr;
    int seen = -1;
    double workingGap = 0, workingDepth = 0;
    run(r, {[&](HWND sheet, LONG_PTR*) {
              HWND page = current(sheet);
              field = GetDlgItem(page, c.field);
              type(page, c.field, c.text);
              // A second refused field before the report comes.
              type(page, c.field == 1619 ? 1528 : 1619, "x");
              // The report waits for the message loop, so this step lets the loop run on; counting
              // the boxes here would still find none.
              return KVPLAT_MODAL_RUN;
            },
            [&](HWND, LONG_PTR*) {
              seen = boxes.count;
              focus = GetFocus();
              workingGap = r.workingCopy->gap;
              workingDepth = r.workingCopy->depth;
              return KVPLAT_MODAL_CANCEL;
            }});
    EXPECT_EQ(seen, 1) << c.text;
    EXPECT_EQ(boxes.text, Cp932((std::string("'") + c.text + "' は無効な入力です。\n\n" + c.advice).c_str()))
        << c.text;
    EXPECT_EQ(boxes.caption, Cp932("グラフ"));
    EXPECT_EQ(focus, field) << c.text;
    // Both values are compared, since the step refused both fields: the case's own and the one
    // typed after it. Neither text may be stored, even though just the first is reported.
    EXPECT_EQ(workingGap, gap) << c.text;
    EXPECT_EQ(workingDepth, depth) << c.text;
  }
}

TEST_F(GraphSheet, TheGeneralPageEnablesTheAxisPagesTheTypeUses) {
  struct Case {
    int item;
    bool seriesAxis, otherAxes;
  };
  // Column, pie, 3D column, 3D pie.
  const Case cases[] = {{2, false, true}, {4, false, false}, {8, true, true}, {10, false, false}};
  for (const Case& c : cases) {
    graph_->SetType(13, false);  // a scatter graph: each case changes the type
    BgrPageRequest r = request(BGR_PAGE_GENERAL, 0);
    bool legend = false;
    run(r, {[&](HWND sheet, LONG_PTR*) {
      // Listening starts before the type is chosen, so the requests caused by that choice are
      // heard and those sent while the page was being set up are not.
      listen(sheet);
      HWND page = current(sheet);
      choose_type(page, c.item);
      legend = IsWindowEnabled(GetDlgItem(page, 1517));
      return KVPLAT_MODAL_CANCEL;
    }});
    // The indexes are places in the sheet: the general page is 0, the series axis page 1, and the
    // category and value axis pages 2 and 3. A column graph, for instance, has to disable 1 and
    // leave 2 and 3 enabled.
    EXPECT_EQ(enabled(1), c.seriesAxis) << c.item;
    EXPECT_EQ(enabled(2), c.otherAxes) << c.item;
    EXPECT_EQ(enabled(3), c.otherAxes) << c.item;
    if (!c.otherAxes) {
      EXPECT_TRUE(legend) << "a pie keeps its legend with one series";
    }
  }
}

// In a sheet of the caller's whose own page comes first, the general page
// finds its own place and enables the three pages after it, not the ones
// after the sheet's first page.
TEST_F(GraphSheet, TheAxisPagesFollowTheGeneralPageWhereverItStands) {
  // A dialog template in memory. The three zero words directly after the header mean no menu, the
  // standard dialog class and an empty title, so they must stay next to it and in this order.
  struct {
    DLGTEMPLATE head;
    WORD menu, windowClass, title;
  } blank = {{WS_CHILD, 0, 0, 0, 0, 100, 50}, 0, 0, 0};
  graph_->SetType(13, false);  // a scatter graph, which the pie then replaces
  BgrPageRequest r = request(BGR_PAGE_GENERAL, 0);
  ASSERT_EQ(BGR_GetPropertyPages(&r), 0);
  std::vector<PROPSHEETPAGEA> pages(1);
  pages[0].dwSize = sizeof(PROPSHEETPAGEA);
  pages[0].dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
  pages[0].pResource = &blank.head;
  pages[0].pszTitle = "own";
  pages[0].pfnDlgProc = [](HWND, UINT, WPARAM, LPARAM) CALLBACK -> INT_PTR { return FALSE; };
  // The descriptions can be copied into a longer array because the titles and parameters they
  // point to stay in the page block, which is released after the sheet has closed.
  pages.insert(pages.end(), r.pages, r.pages + r.pageCount);
  LRESULT own = -1;
  std::vector<std::pair<UINT, WPARAM>> requests;
  {
    kvtest::DialogDriver driver(kSheetTab, [&](HWND sheet, LONG_PTR*) {
      listen(sheet);
      HWND page = current(sheet);
      own = SendMessageA(sheet, KVPSM_GETPAGEINDEX, 0, (LPARAM)page);
      choose_type(page, 4);  // a pie: no axis page
      // The requests are copied inside the step, so nothing the sheet hears while it closes can
      // get into the compared list.
      requests = g_pageRequests;
      return KVPLAT_MODAL_CANCEL;
    });
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE;
    header.hInstance = bgrModule();
    header.pszCaption = "graph";
    header.nPages = (UINT)pages.size();
    header.nStartPage = 1;
    header.ppsp = pages.data();
    KVPropertySheet(&header);
  }
  BGR_FreePropertyPages(&r);
  EXPECT_EQ(own, 1);
  // The general page stands at index 1 here, so its axis pages are 2, 3 and 4. A page that counted
  // from the start of the sheet would have named 1, 2 and 3.
  const std::vector<std::pair<UINT, WPARAM>> axisPagesOff = {
      {KVPSM_DISABLEPAGE, 2}, {KVPSM_DISABLEPAGE, 3}, {KVPSM_DISABLEPAGE, 4}};
  EXPECT_EQ(requests, axisPagesOff);
}

TEST_F(GraphSheet, TheLegendNeedsTwoSeriesOutsidePies) {
  graph_->SetType(11, false);
  while (graph_->SeriesCount() > 1) graph_->DestroySeries(graph_->SeriesCount() - 1);
  BgrPageRequest r = request(BGR_PAGE_GENERAL, 0);
  // Both begin as true, the opposite of what is expected, so the test also fails if the step never
  // runs.
  bool list = true, label = true;
  run(r, {[&](HWND sheet, LONG_PTR*) {
    HWND page = current(sheet);
    list = IsWindowEnabled(GetDlgItem(page, 1517));
    label = IsWindowEnabled(GetDlgItem(page, 1560));
    return KVPLAT_MODAL_CANCEL;
  }});
  EXPECT_FALSE(list);
  EXPECT_FALSE(label);
}

TEST_F(GraphSheet, TheAxisPagesEnableByAxisAndGraph) {
  struct Case {
    uint32_t type;
    uint32_t axis;
    bool usable, bounds, frame;
  };
  const Case cases[] = {
      {1, 0, false, false, false},  // a 2D bar's series axis
      {2, 0, true, false, true},    // a 3D bar's: lines, frame, shading
      {11, 1, true, false, false},  // a line graph's category axis: no bounds
      {13, 1, true, true, false},   // a scatter's category axis has bounds
  };
  for (const Case& c : cases) {
    graph_->SetType(c.type, false);
    // Automatic scaling is turned off so that the bounds fields depend on the axis and graph type
    // alone; with it on they would be empty whatever the case.
    BGR_SetAxisAutoScale(graph_, (int32_t)c.axis, 0);
    BgrPageRequest r = request(BGR_PAGE_AXIS, c.axis);
    bool label = false, minimum = false, frame = false, primary = false;
    std::string lowText;
    run(r, {[&](HWND sheet, LONG_PTR*) {
      HWND page = current(sheet);
      label = IsWindowEnabled(GetDlgItem(page, 1710));
      minimum = IsWindowEnabled(GetDlgItem(page, 1716));
      frame = IsWindowEnabled(GetDlgItem(page, 1743));
      primary = IsWindowEnabled(GetDlgItem(page, 1741));
      lowText = text_of(page, 1716);
      return KVPLAT_MODAL_CANCEL;
    }});
    EXPECT_EQ(label, c.usable) << c.type << " " << c.axis;
    EXPECT_EQ(primary, c.usable) << c.type << " " << c.axis;
    EXPECT_EQ(minimum, c.bounds) << c.type << " " << c.axis;
    EXPECT_EQ(frame, c.frame) << c.type << " " << c.axis;
    if (c.type == 11) {
      EXPECT_EQ(lowText, "") << "a line graph's category axis shows no bounds";
    }
    if (c.type == 13) {
      EXPECT_NE(lowText, "");
    }
  }
}

TEST_F(GraphSheet, AutoScaleHidesTheBoundsAndGivesThemBack) {
  graph_->SetType(6, false);
  BGR_SetAxisAutoScale(graph_, 2, 0);
  const double low = 1, high = 80;
  ASSERT_EQ(BGR_SetAxisMinMaxVal(graph_, 2, &low, &high), 0);
  BgrPageRequest r = request(BGR_PAGE_AXIS, 2);
  std::string shown, hidden, back;
  run(r, {[&](HWND sheet, LONG_PTR*) {
    HWND page = current(sheet);
    shown = text_of(page, 1715);
    // CheckDlgButton changes the box without telling the page, so the click notification is sent
    // by hand after it; without that the bounds would not be hidden or shown.
    CheckDlgButton(page, 1712, BST_CHECKED);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(1712, BN_CLICKED), (LPARAM)GetDlgItem(page, 1712));
    hidden = text_of(page, 1715);
    CheckDlgButton(page, 1712, BST_UNCHECKED);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(1712, BN_CLICKED), (LPARAM)GetDlgItem(page, 1712));
    back = text_of(page, 1715);
    return KVPLAT_MODAL_CANCEL;
  }});
  EXPECT_EQ(shown, "80");
  EXPECT_EQ(hidden, "");
  // The upper bound returns as 80 although its field was emptied in between, so hiding the bounds
  // must not store the empty text over the value.
  EXPECT_EQ(back, "80");
}

TEST_F(GraphSheet, TheAxisPageStoresLinesAndRefusesBigCounts) {
  graph_->SetType(7, false);
  BgrPageRequest r = request(BGR_PAGE_AXIS, 2);
  rztest::BoxWatch boxes;
  int reports = -1;
  run(r, {[&](HWND sheet, LONG_PTR* value) {
            HWND page = current(sheet);
            // The frame's "none" entry (item data 0) stores line style 5.
            HWND frame = GetDlgItem(page, 1743);
            // The entry is found by its item data and not by its place, so the test holds if the
            // list is ordered differently. Choosing it by message sends no notification, hence the
            // CBN_SELCHANGE that follows.
            for (LRESULT i = 0, n = SendMessageA(frame, CB_GETCOUNT, 0, 0); i < n; i++)
              if (SendMessageA(frame, CB_GETITEMDATA, (WPARAM)i, 0) == 0) SendMessageA(frame, CB_SETCURSEL, (WPARAM)i, 0);
            SendMessageA(page, WM_COMMAND, MAKEWPARAM(1743, CBN_SELCHANGE), (LPARAM)frame);
            type(page, 1721, "65536");
            return KVPLAT_MODAL_RUN;
          },
          [&](HWND sheet, LONG_PTR* value) {
            reports = boxes.count;
            // The refused 65536 is replaced by a valid count before OK, so the sheet can close and
            // 7 is what reaches the graph.
            type(current(sheet), 1721, "7");
            return click(value, IDOK);
          }});
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(boxes.text, Cp932("'65536' は無効な入力です。"));
  EXPECT_EQ(BGR_GetAxisFrame(graph_, 2), 5);
  EXPECT_EQ(BGR_GetAxisMajorDivs(graph_, 2), 7);
}

TEST_F(GraphSheet, TheTextPageStartsOnTheRequestedElement) {
  struct Case {
    uint32_t type, element;
    const char* selected;
  };
  // Element 9 is the pie's label: on pie type 12 it is selected, while on line graph type 11 the
  // selection falls back to the title. Element 8 selects the legend and element 4 the value axis
  // label.
  const Case cases[] = {{6, 8, "凡例"}, {11, 9, "タイトル"}, {12, 9, "円グラフのラベル"}, {6, 4, "数値軸のラベル"}};
  for (const Case& c : cases) {
    graph_->SetType(c.type, false);
    BgrPageRequest r = request(BGR_PAGE_TEXT, c.element);
    std::string selected;
    int32_t start = -1;
    run(r, {[&](HWND sheet, LONG_PTR*) {
      start = r.startPage;
      selected = selected_element(current(sheet));
      return KVPLAT_MODAL_CANCEL;
    }});
    EXPECT_EQ(start, 4);
    EXPECT_EQ(selected, Cp932(c.selected)) << c.type << " " << c.element;
  }
}

// Every text the anchor does not take as an expression it takes as a
// literal: the element keeps it between double quotes.
TEST_F(GraphSheet, TheTextPageKeepsANonExpressionAsALiteral) {
  BgrPageRequest r = request(BGR_PAGE_TEXT, 1);
  rztest::BoxWatch boxes;
  run(r, {[&](HWND sheet, LONG_PTR* value) {
    // An unfinished expression is not refused: no box appears, and the graph gets the typed
    // characters with a double quote on either side.
    SetDlgItemTextA(current(sheet), 1919, "if(");
    return click(value, IDOK);
  }});
  EXPECT_EQ(boxes.count, 0);
  EXPECT_EQ(r.applied, 1u);
  BgrDisplayAttributeSettings a;
  ASSERT_EQ(BGR_GetDisplayAttributes(graph_, 1, &a), 0);
  EXPECT_STREQ(a.display_expression, "\"if(\"");
}

// The sample's pixels after a background colour was chosen: the corner's
// colour and how many pixels show the text (black).
struct SamplePixels {
  uint32_t corner = 0;
  int text = 0;
};
// Chooses a background by a flag bit in the item data when colourBit is not 0, otherwise by the
// exact colour value, so a transparent entry can be found without knowing the rest of its data.
SamplePixels sample_on(HWND page, uint32_t colourBit, uint32_t colour) {
  HWND back = GetDlgItem(page, 1911);
  for (LRESULT i = 0, n = SendMessageA(back, CB_GETCOUNT, 0, 0); i < n; i++) {
    const uint32_t data = (uint32_t)SendMessageA(back, CB_GETITEMDATA, (WPARAM)i, 0);
    if (colourBit ? (data & colourBit) != 0 : data == colour) SendMessageA(back, CB_SETCURSEL, (WPARAM)i, 0);
  }
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(1911, CBN_SELCHANGE), (LPARAM)back);
  HWND sample = GetDlgItem(page, 1916);
  // The sample is painted at once, because its paint message would otherwise wait for the sheet's
  // loop, which does not run while a step is being executed.
  UpdateWindow(sample);
  SamplePixels p;
  HBITMAP shot = kvplat_screen_bitmap(sample);
  if (!shot) return p;
  DIBSECTION dib = {};
  GetObjectA(shot, sizeof dib, &dib);
  const uint32_t* px = (const uint32_t*)dib.dsBm.bmBits;
  // The top byte of a pixel is no part of its colour, so it is masked off here and in the count
  // below. The pixels belong to the bitmap and have to be read before it is deleted.
  p.corner = px[1] & 0xFFFFFF;
  for (int i = 0; i < dib.dsBm.bmWidth * dib.dsBm.bmHeight; i++) p.text += (px[i] & 0xFFFFFF) == 0;
  DeleteObject(shot);
  return p;
}

TEST_F(GraphSheet, TheSampleShowsTheElementOnItsBackgroundAndLightGreyForNone) {
  BGR_SetTitle(graph_, "Sales");
  BgrPageRequest r = request(BGR_PAGE_TEXT, 1);
  SamplePixels white, none;
  run(r, {[&](HWND sheet, LONG_PTR*) {
    white = sample_on(current(sheet), 0, 0xFFFFFF);
    // The entry for no background is found by its transparent bit. The sample then has to show
    // light grey, C0C0C0, with the black text still readable on it.
    none = sample_on(current(sheet), SH_COLOR_TRANSPARENT_BIT, 0);
    return KVPLAT_MODAL_CANCEL;
  }});
  EXPECT_EQ(white.corner, 0xFFFFFFu);
  EXPECT_GT(white.text, 10) << "the title's text in black";
  EXPECT_EQ(none.corner, 0xC0C0C0u);
  EXPECT_GT(none.text, 10);
}

// Choosing another element collects the current one's controls first;
// Apply copies every element's attributes.
TEST_F(GraphSheet, AnotherElementKeepsWhatWasSetOnTheFirst) {
  BgrPageRequest r = request(BGR_PAGE_TEXT, 1);
  std::string selected;
  bool rotation = true;
  run(r, {[&](HWND sheet, LONG_PTR* value) {
    HWND page = current(sheet);
    CheckDlgButton(page, 1929, BST_CHECKED);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(1929, BN_CLICKED), (LPARAM)GetDlgItem(page, 1929));
    HWND list = GetDlgItem(page, 1921);
    const std::string axis = Cp932("数値軸のテキスト");
    // Selecting by message does not notify the page, so LBN_SELCHANGE is sent after it. That
    // notification makes the page store the underline for the title before it shows the axis text.
    SendMessageA(list, LB_SETCURSEL, (WPARAM)SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)axis.c_str()), 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(1921, LBN_SELCHANGE), (LPARAM)list);
    selected = selected_element(page);
    rotation = IsWindowEnabled(GetDlgItem(page, 1913));
    return click(value, IDOK);
  }});
  EXPECT_EQ(selected, Cp932("数値軸のテキスト"));
  EXPECT_TRUE(rotation) << "an axis text may turn; the title and legend may not";
  EXPECT_EQ(r.applied, 1u);
  EXPECT_TRUE(graph_->TextAttributes(1)->fontRecord.lfUnderline);
  // Element 7 was not given the underline, so the style set on the title must not have spread to
  // it when all attributes were applied.
  EXPECT_FALSE(graph_->TextAttributes(7)->fontRecord.lfUnderline);
}

// Automatic size disables the size list and shows the element's size in
// points; without it the list is usable again.
TEST_F(GraphSheet, AutomaticSizeShowsTheSizeInPoints) {
  BgrPageRequest r = request(BGR_PAGE_TEXT, 1);
  std::string shown;
  // Each flag begins as the opposite of what is expected, so a step that does not run cannot pass
  // for a correct page.
  bool onEnabled = true, offEnabled = false;
  run(r, {[&](HWND sheet, LONG_PTR*) {
    HWND page = current(sheet);
    HWND box = GetDlgItem(page, 1914);
    CheckDlgButton(page, 1914, BST_UNCHECKED);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(1914, BN_CLICKED), (LPARAM)box);
    offEnabled = IsWindowEnabled(GetDlgItem(page, 1925));
    CheckDlgButton(page, 1914, BST_CHECKED);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(1914, BN_CLICKED), (LPARAM)box);
    onEnabled = IsWindowEnabled(GetDlgItem(page, 1925));
    shown = text_of(page, 1925);
    return KVPLAT_MODAL_CANCEL;
  }});
  BgrDisplayAttributes* title = graph_->TextAttributes(1);
  HDC screen = GetDC(nullptr);
  // The expected number is worked out from the title's font height and the screen's vertical
  // resolution, so the test does not depend on one fixed resolution.
  const int32_t points = BgrPointsOfHeight(title->fontRecord.lfHeight, GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(offEnabled);
  EXPECT_FALSE(onEnabled);
  EXPECT_EQ(shown, std::to_string(points));
}

TEST_F(GraphSheet, HelpOfEachPageReachesTheHelpLibrary) {
  char dir[] = "/tmp/bgrsheethelpXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string log = std::string(dir) + "/help.log";
  setenv("KV_HELP_LOG", log.c_str(), 1);
  setenv("KVPATH", KV_HELP_LIBRARY_DIR, 1);
  BgrPageRequest r = request(BGR_PAGE_GENERAL, 0);
  // Turns to a page and sends it the notification a sheet gives when Help is pressed. The current
  // page is asked for after the turn, since the notification has to reach the new page.
  auto help = [](HWND sheet, int page) {
    SendMessageA(sheet, PSM_SETCURSEL, (WPARAM)page, 0);
    NMHDR header = {};
    header.hwndFrom = sheet;
    header.code = (UINT)PSN_HELP;
    SendMessageA(current(sheet), WM_NOTIFY, 0, (LPARAM)&header);
  };
  run(r, {[&](HWND sheet, LONG_PTR*) {
    graph_ = r.workingCopy;
    help(sheet, 0);
    help(sheet, 2);
    help(sheet, 4);
    return KVPLAT_MODAL_CANCEL;
  }});
  // The working copy was freed at the end of run, so graph_ must name the caller's graph again
  // before anything else uses it. The release does not clear the request's graph field.
  graph_ = r.graph;
  unsetenv("KVPATH");
  unsetenv("KV_HELP_LOG");
  std::ifstream in(log);
  std::stringstream seen;
  seen << in.rdbuf();
  EXPECT_EQ(seen.str(), "42 171\n42 174\n42 312\n");
  remove(log.c_str());
  rmdir(dir);
}

TEST_F(GraphSheet, TheLibrarysRunnersStartWhereTheyAreAsked) {
  BgrGraphDialog dialog = {graph_, 3, 8, 42};
  int turns = 0;
  {
    kvtest::DialogDriver driver(kSheetTab, [&](HWND, LONG_PTR*) {
      turns++;
      return KVPLAT_MODAL_CANCEL;
    });
    // Axis 3 is over the highest axis, 2, and is refused before any page is built. The driver
    // counts turns, so a sheet that opened by mistake would be noticed below.
    EXPECT_EQ(BGR_GraphAXDlg(nullptr, &dialog), -1);
    EXPECT_EQ(turns, 0) << "axis 3 shows no sheet";
    // Called directly, the common runner has no element check of its own: the page builder refuses
    // 10 with -1, which is shifted to -11. The text runner below checks the element first and
    // answers -1.
    EXPECT_EQ(BgrRunSettingsSheet(nullptr, &dialog, BGR_PAGE_TEXT, 10), -11);
    for (uint32_t element : {0u, 10u}) {
      dialog.textElement = element;
      EXPECT_EQ(BGR_GraphTextDlg(nullptr, &dialog), -1) << element;
    }
    EXPECT_EQ(turns, 0) << "an element outside 1-9 shows no sheet";
    dialog.textElement = 8;
    EXPECT_EQ(BgrRunSettingsSheet(nullptr, nullptr, BGR_PAGE_GENERAL, 0), -1);
  }
  struct Case {
    std::function<int32_t()> runner;
    int page;
    const char* caption;
  };
  // The axis is made valid before the working cases. Axis 1 is the category axis and opens page 2,
  // because page 0 is the general page.
  dialog.axis = 1;
  const Case cases[] = {
      {[&] { return BGR_GraphDefDlg(nullptr, &dialog); }, 0, "グラフ"},
      {[&] { return BGR_Graph3DDlg(nullptr, &dialog); }, 0, "グラフ"},
      {[&] { return BGR_GraphGalleryDlg(nullptr, &dialog); }, 0, "グラフ"},
      {[&] { return BGR_GraphAXDlg(nullptr, &dialog); }, 2, "項目軸"},
      {[&] { return BGR_GraphTextDlg(nullptr, &dialog); }, 4, "テキスト"},
  };
  for (const Case& c : cases) {
    int page = -1;
    std::string caption, element;
    kvtest::DialogDriver driver(kSheetTab, [&](HWND sheet, LONG_PTR*) {
      page = (int)SendDlgItemMessageA(sheet, kSheetTab, TCM_GETCURSEL, 0, 0);
      HWND shown = current(sheet);
      char text[128] = {};
      GetWindowTextA(sheet, text, sizeof text);
      caption = text;
      if (c.page == 4) element = selected_element(shown);
      return KVPLAT_MODAL_CANCEL;
    });
    EXPECT_EQ(c.runner(), 0) << c.caption;
    EXPECT_EQ(page, c.page) << c.caption;
    // The caption is looked for inside the sheet's title, so other text around it does not fail
    // the test.
    EXPECT_NE(caption.find(Cp932(c.caption)), std::string::npos) << caption;
    if (c.page == 4) {
      EXPECT_EQ(element, Cp932("凡例"));
    }
  }
}

// The format library stand-in: its stored formats and its log in a folder
// of the test's own, the library found through KVPATH.
class GraphFormats : public GraphSheet {
 protected:
  void SetUp() override {
    GraphSheet::SetUp();
    ASSERT_NE(mkdtemp(dir_), nullptr);
    formats_ = std::string(dir_) + "/formats.txt";
    log_ = std::string(dir_) + "/format.log";
    // Each line holds an application name, a number and a format, parted by tabs. For a text
    // element of the graph that loads kind 80, the first two lines apply; the one with 81 and the
    // one of "Other" must not be listed.
    std::ofstream(formats_) << "Graph\t80\t@@@\nGraph\t80\t[General]\nGraph\t81\t#,##0\nOther\t80\tnever\n";
    setenv("KV_FORMAT_FILE", formats_.c_str(), 1);
    setenv("KV_FORMAT_LOG", log_.c_str(), 1);
    setenv("KVPATH", KV_FORMAT_LIBRARY_DIR, 1);
  }
  void TearDown() override {
    unsetenv("KVPATH");
    unsetenv("KV_FORMAT_FILE");
    unsetenv("KV_FORMAT_LOG");
    remove(formats_.c_str());
    remove(log_.c_str());
    // A directory has to be empty to be removed, so the format file and the log go first.
    rmdir(dir_);
    GraphSheet::TearDown();
  }
  // Gives the whole log, or an empty string when the library wrote none, which the test without
  // the library relies on.
  std::string log() {
    std::ifstream in(log_);
    std::stringstream seen;
    seen << in.rdbuf();
    return seen.str();
  }
  char dir_[32] = "/tmp/bgrformatsXXXXXX";
  std::string formats_, log_;
};

// Answers the sheet's loop by the steps and the format dialog's by typing
// a text into its field and pressing OK.
struct SheetAndFormat {
  std::vector<Step> steps;
  std::string typed;
  size_t next = 0;
  int formatLoops = 0;
  SheetAndFormat(std::vector<Step> s, std::string t) : steps(std::move(s)), typed(std::move(t)) {
    // The responder keeps the address of this object, so it must stay in place and outlive the
    // sheet; the destructor takes the responder away again.
    kvplat_set_modal_responder(&SheetAndFormat::modal, this);
  }
  ~SheetAndFormat() { kvplat_set_modal_responder(nullptr, nullptr); }
  static int CALLBACK modal(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
    auto* d = static_cast<SheetAndFormat*>(ctx);
    if (loop->kind != KVPLAT_MODAL_DIALOG) return KVPLAT_MODAL_PASS;
    // The two dialogs share this responder, and the format dialog opens while a step of the sheet
    // is still running. It is told apart by its control 100, which is looked for first.
    if (GetDlgItem(loop->hwnd, 100)) {
      // A dialog that keeps refusing the typed text would ask for an answer again and again, so
      // after three tries it is cancelled and the test can end.
      if (++d->formatLoops > 3) return KVPLAT_MODAL_CANCEL;
      SetDlgItemTextA(loop->hwnd, 100, d->typed.c_str());
      *value = IDOK;
      return KVPLAT_MODAL_CLICK;
    }
    if (!GetDlgItem(loop->hwnd, kSheetTab)) return KVPLAT_MODAL_PASS;
    if (d->next >= d->steps.size()) return KVPLAT_MODAL_CANCEL;
    // The counter moves on before the step is called, so a turn of the loop that comes while the
    // step is still running would not start the same step again.
    return d->steps[d->next++](loop->hwnd, value);
  }
};

TEST_F(GraphFormats, TheFormatListHoldsTheStoredFormatsOfTheElementsKind) {
  BgrPageRequest r = request(BGR_PAGE_TEXT, 1);
  std::vector<std::string> listed;
  std::string shown;
  run(r, {[&](HWND sheet, LONG_PTR*) {
    HWND list = GetDlgItem(current(sheet), 1915);
    for (LRESULT i = 0, n = SendMessageA(list, CB_GETCOUNT, 0, 0); i < n; i++) {
      char text[64] = {};
      SendMessageA(list, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
      listed.push_back(text);
    }
    shown = text_of(current(sheet), 1915);
    return KVPLAT_MODAL_CANCEL;
  }});
  EXPECT_EQ(listed, (std::vector<std::string>{"@@@", "[General]"}));
  EXPECT_EQ(shown, "[General]");
  // One load line shows that the list was filled by a single request, for the name Graph and the
  // kind 80.
  EXPECT_EQ(log(), "load Graph 80\n");
}

TEST_F(GraphFormats, TheFormatDialogsTextBecomesTheElementsFormat) {
  BgrPageRequest r = request(BGR_PAGE_TEXT, 1);
  std::string shown;
  std::string format;
  {
    SheetAndFormat driver({[&](HWND sheet, LONG_PTR* value) {
                             HWND page = current(sheet);
                             // The message returns after the format dialog has been closed, so the
                             // field read on the next line already holds the accepted text.
                             SendMessageA(page, WM_COMMAND, MAKEWPARAM(1902, BN_CLICKED), (LPARAM)GetDlgItem(page, 1902));
                             shown = text_of(page, 1915);
                             *value = IDOK;
                             return KVPLAT_MODAL_CLICK;
                           }},
                          "@@@");
    // The sheet is set up here and not through run, because run brings a responder of its own that
    // knows nothing of the format dialog.
    ASSERT_EQ(BGR_GetPropertyPages(&r), 0);
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE;
    header.hInstance = bgrModule();
    header.nPages = r.pageCount;
    header.nStartPage = (UINT)r.startPage;
    header.ppsp = r.pages;
    KVPropertySheet(&header);
    BGR_FreePropertyPages(&r);
    EXPECT_EQ(driver.formatLoops, 1);
  }
  BgrDisplayAttributeSettings a;
  ASSERT_EQ(BGR_GetDisplayAttributes(graph_, 1, &a), 0);
  format = a.format;
  EXPECT_EQ(shown, "@@@");
  EXPECT_EQ(format, "@@@");
  EXPECT_EQ(log(), "load Graph 80\ndialog Graph 80 @@@\n");
}

// The expression dialog runs on the anchor, whose messages take the title
// made of the page's window text; its accepted text becomes the element's
// expression.
TEST_F(GraphSheet, TheExpressionDialogsTextBecomesTheElementsExpression) {
  BgrPageRequest r = request(BGR_PAGE_TEXT, 1);
  std::string title, field;
  int dialogs = 0;
  size_t turn = 0;
  // One function answers both loops: the expression dialog, known by its controls 110 and 111, and
  // the sheet under it. It is named before it is registered because the responder gets just its
  // address.
  std::function<int(const KVPLAT_MODAL*, LONG_PTR*)> answer = [&](const KVPLAT_MODAL* loop, LONG_PTR* value) {
    if (loop->kind != KVPLAT_MODAL_DIALOG) return KVPLAT_MODAL_PASS;
    if (GetDlgItem(loop->hwnd, 110) && GetDlgItem(loop->hwnd, 111)) {  // the expression dialog
      if (++dialogs > 3) return KVPLAT_MODAL_CANCEL;
      HWND anchor = nullptr;
      // The anchor is asked for while the dialog is open, when its messages carry the title, and
      // is released again below. The described text belongs to the anchor's storage and is copied
      // before it is freed.
      if (BGR_GetExpressionAnchor(r.workingCopy, &anchor) == 0 && anchor) {
        if (char* described = rzDescribe(anchor, "rowscriber.message.title")) {
          title = described;
          rzStgFree(anchor, described);
        }
        BGR_ReleaseExpressionAnchor(r.workingCopy);
      }
      SetDlgItemTextA(loop->hwnd, 110, "seriescount");
      *value = IDOK;
      return KVPLAT_MODAL_CLICK;
    }
    // The sheet is worked on in its first turn alone; if it is still open on a second one, it is
    // cancelled and cannot hold up the test.
    if (!GetDlgItem(loop->hwnd, kSheetTab) || turn++ > 0) return KVPLAT_MODAL_CANCEL;
    HWND page = current(loop->hwnd);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(1920, BN_CLICKED), (LPARAM)GetDlgItem(page, 1920));
    field = text_of(page, 1919);
    *value = IDOK;
    return KVPLAT_MODAL_CLICK;
  };
  kvplat_set_modal_responder(
      [](const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) CALLBACK {
        return (*static_cast<std::function<int(const KVPLAT_MODAL*, LONG_PTR*)>*>(ctx))(loop, value);
      },
      &answer);
  ASSERT_EQ(BGR_GetPropertyPages(&r), 0);
  PROPSHEETHEADERA header = {};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE;
  header.hInstance = bgrModule();
  header.nPages = r.pageCount;
  header.nStartPage = (UINT)r.startPage;
  header.ppsp = r.pages;
  KVPropertySheet(&header);
  BGR_FreePropertyPages(&r);
  // The responder holds the address of a local variable, so it has to be taken away before this
  // function returns.
  kvplat_set_modal_responder(nullptr, nullptr);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(title, Cp932("に対する式 グラフ テキスト"));
  EXPECT_EQ(field, "seriescount");
  BgrDisplayAttributeSettings a;
  ASSERT_EQ(BGR_GetDisplayAttributes(graph_, 1, &a), 0);
  EXPECT_STREQ(a.display_expression, "seriescount");
}

TEST_F(GraphFormats, WithoutTheFormatLibraryTheButtonTellsSo) {
  // The path set by SetUp is pointed at the test's own folder, which holds formats but no library.
  // Pressing the button then has to give one box, and the log has to stay empty.
  setenv("KVPATH", dir_, 1);
  rztest::BoxWatch boxes;
  BgrPageRequest r = request(BGR_PAGE_TEXT, 1);
  run(r, {[&](HWND sheet, LONG_PTR*) {
    HWND page = current(sheet);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(1902, BN_CLICKED), (LPARAM)GetDlgItem(page, 1902));
    return KVPLAT_MODAL_CANCEL;
  }});
  EXPECT_EQ(boxes.count, 1);
  EXPECT_EQ(boxes.text, Cp932("ライブラリ読み込み中のエラー: kvrzp70j.dll"));
  EXPECT_EQ(boxes.caption, Cp932("ライブラリのロード"));
  EXPECT_EQ(log(), "");
}

// The sheet as the screen shows it, on each of its five pages: the
// pictures a person looked at (goldens/page0.png to page4.png; written
// again with KV_GDI_GOLDEN_WRITE set). The same test runs under an X
// display too.
TEST_F(GraphSheet, TheFivePagesLookAsTheirPictures) {
  graph_->SetType(7, false);
  BGR_SetTitle(graph_, "Sales");
  BgrPageRequest r = request(BGR_PAGE_GENERAL, 0);
  // Differences are collected and not asserted inside the loop, so one wrong page does not keep
  // the following pages from being compared.
  std::vector<std::string> failures;
  int shots = 0;
  run(r, {[&](HWND sheet, LONG_PTR*) {
    for (int page = 0; page < BGR_PAGE_COUNT; page++) {
      SendMessageA(sheet, PSM_SETCURSEL, (WPARAM)page, 0);
      // The whole sheet and its children are painted before the call returns; without that the
      // picture could still show parts of the page before.
      RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      HBITMAP shot = kvplat_screen_bitmap(sheet);
      if (!shot) continue;
      BITMAP info = {};
      GetObjectA(shot, sizeof info, &info);
      DibCanvas canvas(info.bmWidth, info.bmHeight);
      HDC source = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(source, shot);
      BitBlt(canvas.dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
      // A bitmap cannot be deleted while it is selected into a device context, so the old one is
      // put back before the clean-up.
      SelectObject(source, old);
      DeleteDC(source);
      DeleteObject(shot);
      shots++;
      const std::string name = "page" + std::to_string(page);
      const std::string golden = std::string(KV_SOURCE_DIR) + "/goldens/" + name + ".png";
      // With the variable set the pictures are written and not compared, so such a run says
      // nothing about whether the pages look right.
      if (getenv("KV_GDI_GOLDEN_WRITE")) {
        std::vector<uint32_t> px(canvas.bits, canvas.bits + canvas.w * canvas.h);
        for (uint32_t& p : px) p &= 0xFFFFFF;
        if (!save_png(golden, px.data(), canvas.w, canvas.h, canvas.w)) failures.push_back("cannot write " + golden);
        continue;
      }
      const ::testing::AssertionResult same = compare_png(canvas, golden, "/tmp/graph_sheet_" + name);
      if (!same) failures.push_back(same.message());
    }
    return KVPLAT_MODAL_CANCEL;
  }});
  // A page whose picture could not be taken is skipped in the loop, and this count is what makes
  // the test fail for it.
  EXPECT_EQ(shots, BGR_PAGE_COUNT);
  EXPECT_EQ(failures, std::vector<std::string>{});
}

// The expression dialog's title goes into Modify between single quotes:
// every quote, tilde and backslash of the page's text comes back as it was.
TEST_F(GraphSheet, TheExpressionDialogsTitleComesBackAsTyped) {
  ASSERT_EQ(graph_->BuildAnchor(0), 0);
  HWND anchor = graph_->anchorWindow;
  ASSERT_NE(anchor, nullptr);
  const char* titles[] = {"テキスト", "it's", "a ~ 'b' \"c\" \\d", "表示", "''"};
  for (const char* title : titles) {
    const std::string cp = Cp932(title);
    // The command comes from the graph's pool and goes back to it, while the texts given by the
    // anchor are freed through the anchor. The two ways of freeing must not be mixed.
    char* command = BgrExpressionTitleCommand(graph_->pool, graph_->subPool, cp.c_str());
    ASSERT_NE(command, nullptr);
    // Modify answers null when it succeeds and otherwise an error text that the caller has to
    // free.
    char* error = rzModify(anchor, command);
    EXPECT_EQ(error, nullptr) << command << ": " << (error ? error : "");
    if (error) rzStgFree(anchor, error);
    kvstg_fee(graph_->pool, command);
    char* back = rzDescribe(anchor, "rowscriber.message.title");
    ASSERT_NE(back, nullptr);
    const std::string single = back;
    rzStgFree(anchor, back);
    // The same title through the double-quoted road the syntax writer takes.
    char* quoted = rzSyntaxQuote(graph_->pool, graph_->subPool, (Cp932("に対する式 ") + cp).c_str());
    const std::string plain = std::string("rowscriber.message.title=\"") + quoted + "\"";
    kvstg_fee(graph_->pool, quoted);
    ASSERT_EQ(rzModify(anchor, plain.c_str()), nullptr);
    back = rzDescribe(anchor, "rowscriber.message.title");
    ASSERT_NE(back, nullptr);
    // The second title was given its leading words by the test, the first by
    // BgrExpressionTitleCommand. Equal results show that the command adds the same words and that
    // its quoting changes no character.
    EXPECT_EQ(single, std::string(back)) << title;
    rzStgFree(anchor, back);
  }
}

}  // namespace
