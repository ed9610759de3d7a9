// The query dialog: the grid's column description, style and Modify texts,
// and the dialog itself, driven through the responders: refused and
// suppressed prompts, cancelling, confirming, and a required column.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "box_watch.h"
#include "commctrl.h"
#include "dialog_driver.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzobjects.h"
#include "kvplat_responder.h"
#include "query_fixture.h"
#include "rows/api/rzqrydlg.h"
#include "rows/api/rzquery.h"

namespace {

using querytest::QueryControl;
using rowstest::Cp932;

std::string Escaped(const char* text) {
  KVSTG_POOL* pool = kvstg_begin(0);
  RZ_TEXTBUF b{};
  EXPECT_EQ(rzModifyEscapeAppend(pool, nullptr, &b, text), 1);
  std::string out = b.text ? b.text : "<none>";
  kvstg_end(pool);
  return out;
}

TEST(QueryDialogTexts, ModifyValuesAreEscaped) {
  // A quote and a tilde get a tilde in front, while a line feed becomes ~n and a carriage return
  // ~r.
  EXPECT_EQ(Escaped("a\"b\nc\rd~e"), "a~\"b~nc~rd~~e");
  // The trail byte of a double-byte character is no tilde of its own.
  const std::string mi = Cp932("ミ");
  // The second byte is 0x7E, the code of the tilde, so an escape that went byte by byte would
  // double it.
  ASSERT_EQ(mi, "\x83\x7E");
  // Of the three bytes 83 7E 7E only the last is a real tilde, which gives 83 7E 7E 7E.
  EXPECT_EQ(Escaped((mi + "~").c_str()), mi + "~~");
  EXPECT_EQ(Escaped(""), "");
}

TEST(QueryDialogTexts, StyleTextCarriesTheFontAndTheSystemColours) {
  // The numbers appear in the text in this order: height, weight, italic, underline, charset,
  // pitch and family. Distinct values such as 128 and 3 would show up a swapped pair.
  RZ_QUERY_FONT f = {-9, 400, 0, 1, 128, 1, 3, "Gothic"};
  char style[2000];
  rzQryStyleText(&f, style, sizeof style);
  // The colours are asked of the system at run time, as they differ between machines and themes.
  const std::string face = std::to_string(GetSysColor(COLOR_BTNFACE));
  const std::string text = std::to_string(GetSysColor(COLOR_WINDOWTEXT));
  const std::string window = std::to_string(GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(std::string(style),
            "rowscriber(color= " + face +
                " units=2) text(font.height=-9 font.weight=400 font.italic=0 font.underline=1 font.charset=128 "
                "font.pitch=1 font.family=3 font.face=\"Gothic\" color=" +
                text +
                " ) column(font.height=-9 font.weight=400 font.italic=0 font.underline=1 font.charset=128 "
                "font.pitch=1 font.family=3 font.face=\"Gothic\" color=" +
                text + " Background.Color=" + window + " Background.Mode=2)  style(type=grid)");
}

// A control whose columns show the edit styles the grid maps, and a grid
// with one narrow column.
std::string DialogSource() {
  // Columns a, n and d are marked criteria.dialog=yes and h is not, so h is the one the grid
  // should hide. Column a brings a value list, n a required checkbox and d a plain edit, one for
  // each way the grid maps a style.
  return "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
         "table(column=(type=char(10) criteria.dialog=yes values=\"Red\tR/Blue\tB/\" name=a dbname=\"t.a\") "
         "column=(type=number criteria.dialog=yes name=n dbname=\"n\") "
         "column=(type=date criteria.dialog=yes name=d dbname=\"d\") "
         "column=(type=char(5) name=h dbname=\"h\") update=\"t\" retrieve=\"SELECT a, n, d, h FROM t\")\r\n"
         "column(band=detail id=1 name=a x=\"1\" y=\"1\" height=\"10\" width=\"40\" ddlb.limit=5 ddlb.sorted=yes)\r\n"
         "column(band=detail id=2 name=n x=\"50\" y=\"1\" height=\"10\" width=\"40\" checkbox.text=\"Paid\" "
         "checkbox.on=\"1\" checkbox.off=\"0\" criteria.required=yes)\r\n"
         "column(band=detail id=3 name=d x=\"100\" y=\"1\" height=\"10\" width=\"40\" edit.limit=3)\r\n"
         "column(band=detail id=4 name=h x=\"150\" y=\"1\" height=\"10\" width=\"40\")\r\n";
}

TEST(QueryDialogTexts, ColumnDescriptionAndModifyTextFollowTheControl) {
  QueryControl c(DialogSource());
  ASSERT_NE(c.in(), nullptr) << c.compiled.error;
  RZ_COLDESC* desc = rzQryColumnDesc(c.in());
  ASSERT_NE(desc, nullptr);
  ASSERT_EQ(desc->count, 4);
  EXPECT_STREQ(desc->entries[0].name, "column_1");
  EXPECT_EQ(desc->entries[0].type, RZ_TYPE_CHAR);
  // char(10) is described with one byte more, for the terminating null.
  EXPECT_EQ(desc->entries[0].length, 11u);
  EXPECT_STREQ(desc->entries[0].heading, "a") << "the column's name when it has one";
  EXPECT_STREQ(desc->entries[3].name, "column_4");
  EXPECT_EQ(desc->entries[2].type, RZ_TYPE_DATE);
  // The description is one block from the control's pool, so a single free releases it with its
  // entries.
  kvstg_fee(c.in()->pool, desc);

  // The widths matter: column_1 is 500 wide and column_2 is 1200, so only the first is too narrow
  // for its drop-down list.
  rztest::Compiled grid(
      "release 7;\r\nrowscriber(units=2 processing=1)\r\ndetail(height=200)\r\n"
      "table(column=(type=char(10) name=column_1 dbname=\"a\") column=(type=number name=column_2 dbname=\"n\") "
      "column=(type=date name=column_3 dbname=\"d\") column=(type=char(5) name=column_4 dbname=\"h\"))\r\n"
      "column(band=detail id=1 name=column_1 x=\"1\" y=\"1\" height=\"100\" width=\"500\")\r\n"
      "column(band=detail id=2 name=column_2 x=\"600\" y=\"1\" height=\"100\" width=\"1200\")\r\n"
      "column(band=detail id=3 name=column_3 x=\"1900\" y=\"1\" height=\"100\" width=\"1000\")\r\n"
      "column(band=detail id=4 name=column_4 x=\"3000\" y=\"1\" height=\"100\" width=\"1000\")\r\n");
  ASSERT_NE(grid.instance, nullptr) << grid.error;
  int16_t first = -1;
  // Column 1 is widened from 500 to 1000, column 2 keeps its 1200. The checkbox turns into a list
  // of its on and off values, "1/0/", and being required underlines its heading. Column 3 has no
  // list and gets the criteria edit through override_edit. Column 4 is hidden and leaves the tab
  // order.
  EXPECT_EQ(c.Take(rzQryGridModifyText(c.in(), grid.instance, 0, &first)),
            "#1.dbname=\"t.a\" #1.alignment=0 column_1_t.alignment=0 #1.width=1000 "
            "#1.ddlb.limit=0 #1.ddlb.allowedit=yes #1.ddlb.case=any #1.ddlb.autohscroll=yes #1.ddlb.useasborder=no "
            "#1.ddlb.sorted=yes #1.ddlb.vscrollbar=no #1.values=\"Red\tR/Blue\tB/\" "
            "#2.dbname=\"n\" #2.alignment=0 column_2_t.alignment=0 "
            "#2.ddlb.limit=0 #2.ddlb.allowedit=yes #2.ddlb.case=any #2.ddlb.autohscroll=yes #2.ddlb.useasborder=no "
            "#2.ddlb.vscrollbar=yes #2.values=\"1/0/\" #2.criteria.required=yes column_2_t.font.underline=1 "
            "#3.dbname=\"d\" #3.alignment=0 column_3_t.alignment=0 #3.criteria.override_edit=yes "
            "#4.dbname=\"h\" #4.visible=0 #4.tabsequence=0 ");
  // The first column offered, counted from 1; the -1 set before shows that the call wrote it.
  EXPECT_EQ(first, 1);
  // With an argument-name context every column is offered.
  const std::string all = c.Take(rzQryGridModifyText(c.in(), grid.instance, 1, &first));
  EXPECT_EQ(all.find("visible=0"), std::string::npos);
  EXPECT_NE(all.find("#4.dbname=\"h\" #4.alignment=0"), std::string::npos) << all;
}

// Drives the query dialog, known by its grid's frame.
struct DialogDriver : kvtest::DialogDriver {
  // The callback runs each time the open dialog wants an answer. A click return presses the button
  // whose id was put in the LONG_PTR, and a cancel return closes the dialog.
  explicit DialogDriver(std::function<int(HWND, LONG_PTR*)> s)
      : kvtest::DialogDriver(RZ_QUERY_DIALOG_FRAME, std::move(s)) {}
};

TEST(QueryDialog, RefusedAndSuppressedGiveNothing) {
  // The UNION is in the control's own definition, while the select handed to the dialog has none,
  // so the refusal must come from the control.
  QueryControl c(querytest::Source("SELECT a FROM t UNION SELECT a FROM u"));
  ASSERT_NE(c.in(), nullptr);
  rztest::BoxWatch boxes;
  EXPECT_EQ(rzQryDialog(c.window, kvstg_strdup(c.in()->pool, "SELECT a FROM t", nullptr), nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(boxes.count, 1);
  EXPECT_EQ(boxes.text, Cp932("UNION、ネストの Select 文、ネストのレポートを持つ Select 文には検索条件は適用できません。"));
  EXPECT_EQ(boxes.caption, Cp932("ロウスクライバ エラー"));
  EXPECT_EQ(boxes.style, 0x2030u);

  // With prompts suppressed the result is still null, but the count stays at the one box shown
  // before.
  c.in()->state2 |= RZ_SF2_NO_USER_INTERFACE;
  EXPECT_EQ(rzQryDialog(c.window, kvstg_strdup(c.in()->pool, "SELECT a FROM t", nullptr), nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(boxes.count, 1) << "no box while prompts are suppressed";
}

TEST(QueryDialog, TheGridTakesCriteriaAndCancelGivesNothing) {
  QueryControl c(DialogSource());
  ASSERT_NE(c.in(), nullptr);
  std::string seen;
  DialogDriver driver([&](HWND dialog, LONG_PTR*) {
    HWND gridWindow = GetDlgItem(dialog, RZ_QUERY_DIALOG_GRID);
    RZ_INSTANCE* grid = rzInstanceFromWindow(gridWindow);
    // Without a grid the dialog is cancelled so that the modal loop ends; the empty text then
    // fails the comparison below.
    if (!grid)
      return KVPLAT_MODAL_CANCEL;
    // Collected here and compared after the dialog has closed, when the grid is gone. The 5 is the
    // four columns plus the unused cell 0, and 24 is the number of criteria rows.
    seen = std::to_string(grid->row_store->cellCount) + (grid->state1 & RZ_SF1_QUERY_MODE ? " query" : " data") +
           " " + std::to_string(grid->row_store->primaryCount) + " " + (grid->row_store->select ? grid->row_store->select : "");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, RZ_QUERY_DIALOG_FRAME)));
    EXPECT_EQ(grid->presentation_style, RZ_STYLE_GRID);
    // A valid criterion is entered before the cancel, so the null result shows that cancelling
    // drops what was typed.
    EXPECT_EQ(rzQueryCritSetText(grid, "> 5", 2, 0), 0);
    return KVPLAT_MODAL_CANCEL;
  });
  EXPECT_EQ(rzQryDialog(c.window, kvstg_strdup(c.in()->pool, "SELECT a, n, d, h FROM t", nullptr), nullptr, nullptr,
                        nullptr),
            nullptr);
  EXPECT_EQ(seen, "5 query 24 SELECT a, n, d, h FROM t");
  // The owner window must take input again once the modal dialog has ended.
  EXPECT_TRUE(IsWindowEnabled(c.window));
}

TEST(QueryDialog, ARequiredColumnKeepsTheDialogOpen) {
  QueryControl c(DialogSource());
  ASSERT_NE(c.in(), nullptr);
  rztest::BoxWatch boxes;
  int clicks = 0;
  DialogDriver driver([&](HWND dialog, LONG_PTR* value) {
    RZ_INSTANCE* grid = rzInstanceFromWindow(GetDlgItem(dialog, RZ_QUERY_DIALOG_GRID));
    if (!grid)
      return KVPLAT_MODAL_CANCEL;
    // What the Modify text's "#2.criteria.required=yes" gives the grid.
    auto* object = reinterpret_cast<RZ_COLUMN_OBJ*>(grid->row_store->column[2].displayObject);
    // The flag is set only when the display object really is a column, since the cast above is not
    // checked. With no criteria entered, the OK below then has to fail.
    object->header.kind == RZ_OBJ_COLUMN ? void(object->column_flags |= RZ_COLF_CRITERIA_REQUIRED) : void();
    // The first answer is OK and the second is cancel. Had OK closed the dialog, the callback
    // would have run once and the count would be 1, not 2.
    if (clicks++ == 0) {
      *value = IDOK;
      return KVPLAT_MODAL_CLICK;
    }
    return KVPLAT_MODAL_CANCEL;
  });
  EXPECT_EQ(rzQryDialog(c.window, kvstg_strdup(c.in()->pool, "SELECT a, n, d, h FROM t", nullptr), nullptr, nullptr,
                        nullptr),
            nullptr);
  EXPECT_EQ(clicks, 2) << "OK left the dialog open";
  ASSERT_EQ(boxes.count, 1);
  EXPECT_EQ(boxes.text, Cp932("Column 2 に値を追加しなければなりません。同等値(=)だけが認められています。"));
}

TEST(QueryDialog, ConfirmingWithArgumentNamesGivesTheCriteriaData) {
  QueryControl c(DialogSource());
  ASSERT_NE(c.in(), nullptr);
  // The names are empty, but passing the record at all selects the argument-name variant of the
  // dialog.
  RZ_ARG_NAMES names = {};
  DialogDriver driver([&](HWND, LONG_PTR* value) {
    *value = IDOK;
    return KVPLAT_MODAL_CLICK;
  });
  // OK on a grid without criteria gives empty text, so the old criteria passed in do not survive.
  EXPECT_EQ(c.Take(rzQryDialog(c.window, kvstg_strdup(c.in()->pool, "SELECT a, n, d, h FROM t", nullptr), &names,
                               "old\tcriteria", nullptr)),
            "");
  // The old criteria must not stay behind on the control either.
  EXPECT_EQ(c.in()->criteria_data, nullptr);
}

// Kept outside the test because the callback is a plain function pointer and can carry no state of
// its own.
int applied = 0;
void KVAPI CountApply(RZ_CRITERIA_PAGE*) { ++applied; }

TEST(QueryDialog, ThePropertyPageEditsAndHandsBackTheCriteria) {
  QueryControl c(DialogSource());
  ASSERT_NE(c.in(), nullptr);
  c.in()->criteria_data = kvstg_strdup(c.in()->pool, "x\t\t", nullptr);
  // The host has a pool of its own, apart from the control's, since the page frees and allocates
  // the slot's text there.
  KVSTG_POOL* hostPool = kvstg_begin(0);
  char* slot = nullptr;
  RZ_CRITERIA_PAGE p = {};
  p.control = c.window;
  p.pool = hostPool;
  p.apply = CountApply;
  p.select = const_cast<char*>("SELECT a, n, d, h FROM t");
  // The slot starts out null, so the first update has nothing to free.
  p.criteriaData = &slot;
  PROPSHEETPAGEA sheetPage = {};
  sheetPage.dwSize = sizeof sheetPage;
  sheetPage.lParam = reinterpret_cast<LPARAM>(&p);
  HWND sheet = CreateWindowA("static", "sheet", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                             nullptr);
  // The property page record goes in as the init parameter, just as a real sheet passes it. The
  // page keeps the pointer to p found in it, so p must outlive the window.
  HWND page = CreateDialogParamA(rzLibrary()->module, MAKEINTRESOURCEA(RZ_QUERY_DIALOG_TEMPLATE), sheet,
                                 RZ_PSXcritDlgProc, reinterpret_cast<LPARAM>(&sheetPage));
  ASSERT_NE(page, nullptr);
  // The build during WM_INITDIALOG sets the built flag and clears the rebuild flag.
  EXPECT_EQ(p.flags & (RZ_PAGE_BUILT | RZ_PAGE_REBUILD), RZ_PAGE_BUILT);
  ASSERT_NE(p.dialog, nullptr);
  RZ_INSTANCE* grid = rzInstanceFromWindow(p.dialog->grid);
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->state1 & RZ_SF1_QUERY_MODE);

  // The host fetches the control's criteria data.
  rzInvokeCriteriaUpdate(&p);
  ASSERT_NE(slot, nullptr);
  EXPECT_STREQ(slot, "x\t\t");
  EXPECT_TRUE(p.flags & RZ_PAGE_FETCHED);

  // The answer is read from DWL_MSGRESULT. Paths that return early leave that value alone, so an
  // old answer could still be there.
  auto sheetNotify = [&](int code) {
    NMHDR header = {sheet, 0, static_cast<UINT>(code)};
    SendMessageA(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    return GetWindowLongA(page, DWL_MSGRESULT);
  };
  // A required column without an equality keeps the page.
  rztest::BoxWatch boxes;
  reinterpret_cast<RZ_COLUMN_OBJ*>(grid->row_store->column[2].displayObject)->column_flags |= RZ_COLF_CRITERIA_REQUIRED;
  // The page is already marked fetched, so an answer of 1 also shows that Apply counted as
  // enabled; otherwise the check would have been skipped. The refused apply must not reach the
  // callback.
  EXPECT_EQ(sheetNotify(-202), 1);
  EXPECT_EQ(boxes.count, 1);
  EXPECT_EQ(applied, 0);
  // An equality in column 2 meets the requirement, so the next apply passes, writes 0 over the
  // earlier 1 and runs the callback once.
  ASSERT_EQ(rzQueryCritSetText(grid, "= 3", 2, 0), 0);
  EXPECT_EQ(sheetNotify(-202), 0);
  EXPECT_EQ(applied, 1) << "the host's apply callback";
  EXPECT_EQ(boxes.count, 1);

  DestroyWindow(page);
  DestroyWindow(sheet);
  // Ended last, because the slot's text lives in this pool and p still refers to it.
  kvstg_end(hostPool);
}

}  // namespace
