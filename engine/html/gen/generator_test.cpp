// The generators: the row range of a run, which objects are written, the
// form around the page, the layer and table-cell page structure, and the
// entry points' answers and their fallback to the plain table.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "command_output.h"
#include "html/api/rzhtmlgen.h"
#include "kvrzentries.h"
#include "rows/api/rzsaveas.h"
#include "rows_fixture.h"

namespace {

const char kColumns[] =
    "column=(type=char(10) update=yes name=a dbname=\"a\") column=(type=number update=yes name=n dbname=\"n\")";
const char kObjects[] =
    "text(band=header text=\"Head\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=t)\r\n"
    "column(band=detail id=1 name=a x=\"10\" y=\"2\" height=\"18\" width=\"60\" tabsequence=10)\r\n"
    "column(band=detail id=2 name=n x=\"80\" y=\"2\" height=\"18\" width=\"60\")\r\n";

std::string Rows(int n) {
  std::string data;
  for (int i = 0; i < n; ++i) data += (i ? ", " : "") + std::string("\"r") + std::to_string(i) + "\", " + std::to_string(i);
  return data;
}

struct Generated {
  rowstest::Control control;
  explicit Generated(const std::string& source) : control(source) {}
  RZ_INSTANCE* in() const { return control.in(); }
  // A context of the control as the entry points start it.
  RZ_HTML_CONTEXT* Context() {
    auto* c = static_cast<RZ_HTML_CONTEXT*>(calloc(1, sizeof(RZ_HTML_CONTEXT)));
    EXPECT_NE(rzHtmlContextInit(c, in()), nullptr);
    return c;
  }
};

// The range a run over a table-cell generator takes.
struct Range {
  int32_t first, last, per_band;
};
Range RowRange(RZ_HTML_GENERATOR* g, RZ_INSTANCE* in) {
  g->Begin(in);
  Range r{};
  g->GetRowRange(&r.first, &r.last, &r.per_band);
  EXPECT_EQ(g->first_row, r.first);
  EXPECT_EQ(g->last_row, r.last);
  return r;
}

TEST(HtmlGenerator, RowRangesOfPagesFormsAndPlainRuns) {
  Generated g(rowstest::Source(kColumns, Rows(45), kObjects));
  ASSERT_NE(g.control.window, nullptr);
  RZ_INSTANCE* in = g.in();
  {
    // A client-side control pages: first row on the page 30, page size 10,
    // two rows across: rows 30 to 44.
    RZ_HTML_CONTEXT* c = g.Context();
    c->htmlrz = 1, c->page_size = 10, c->page_first_row = 30;
    in->rows_per_detail = 2;
    RZ_HTML_GRID_GENERATOR grid(c, -1, -1, 8, 8, 1);
    const Range r = RowRange(&grid, in);
    EXPECT_EQ(r.first, 30);
    EXPECT_EQ(r.last, 45);
    EXPECT_EQ(r.per_band, 2);
    in->rows_per_detail = 1;
  }
  {
    RZ_HTML_CONTEXT* c = g.Context();
    c->input_form = 1, c->start_row = 5;
    RZ_HTML_GRID_GENERATOR grid(c, -1, -1, 8, 8, 1);
    const Range r = RowRange(&grid, in);
    EXPECT_EQ(r.first, 5);
    EXPECT_EQ(r.last, 45);
  }
  {
    RZ_HTML_CONTEXT* c = g.Context();
    RZ_HTML_GRID_GENERATOR grid(c, -1, -1, 8, 8, 1);
    const Range r = RowRange(&grid, in);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.last, 45);
  }
  // Without rows the range is empty and row 0 is no current row.
  Generated empty(rowstest::Source(kColumns, "", kObjects));
  RZ_HTML_GRID_GENERATOR grid(empty.Context(), -1, -1, 8, 8, 1);
  const Range r = RowRange(&grid, empty.in());
  EXPECT_EQ(r.first, 0);
  EXPECT_EQ(r.last, 0);
  grid.BeginRow(0, 1);
  EXPECT_EQ(grid.current_row, -1);
}

TEST(HtmlGenerator, ButtonsByActionAndObjectsByVisibility) {
  std::string objects = kObjects;
  const int codes[] = {0, 3, 8, 9, 10, 12, 13, 14, 20, 21};
  for (int code : codes)
    objects += "button(band=detail text=\"B\" name=b" + std::to_string(code) + " x=\"150\" y=\"2\" height=\"18\" "
               "width=\"40\" action=\"" + std::to_string(code) + "\")\r\n";
  objects += "line(band=detail x1=\"0\" y1=\"1\" x2=\"10\" y2=\"1\" name=l)\r\n";
  objects += "column(band=detail id=1 name=hidden x=\"200\" y=\"2\" height=\"18\" width=\"60\" visible=\"0\")\r\n";
  objects += "column(band=detail id=1 name=some x=\"300\" y=\"2\" height=\"18\" width=\"60\" "
             "visible=\"1~tif(getrow() = 2, 0, 1)\")\r\n";
  Generated g(rowstest::Source(kColumns, Rows(3), objects));
  ASSERT_NE(g.control.window, nullptr);
  RZ_INSTANCE* in = g.in();
  for (int input : {0, 1}) {
    RZ_HTML_CONTEXT* c = g.Context();
    c->input_form = input;
    RZ_HTML_GRID_GENERATOR grid(c, -1, -1, 8, 8, 1);
    grid.Begin(in);
    for (int code : codes) {
      const bool shown = !(code == 3 || code == 8 || code == 9 || (code >= 14 && code <= 20)) &&
                         (input || code < 10 || code > 13);
      EXPECT_EQ(grid.isRendered(rztest::Named(in, ("b" + std::to_string(code)).c_str())), shown ? 1 : 0)
          << "action " << code << (input ? " on an input form" : "");
    }
    EXPECT_EQ(grid.isRendered(rztest::Named(in, "l")), 0);
    EXPECT_EQ(grid.isRendered(rztest::Named(in, "hidden")), 0);
    EXPECT_EQ(grid.isRendered(rztest::Named(in, "a")), 1);
    RZ_OBJECT* some = rztest::Named(in, "some");
    for (int32_t row : {0, 1, 2}) {
      in->eval_row = row;
      EXPECT_EQ(grid.isRendered(some), row == 1 ? 0 : 1) << row;
    }
  }
}

TEST(HtmlGenerator, FormNamesAreCutToTheirField) {
  RZ_HTML_CONTEXT c{};
  const std::string name(200, 'x');
  c.object_name = const_cast<char*>(name.c_str());
  RZ_HTML_CONTEXT* owned = static_cast<RZ_HTML_CONTEXT*>(calloc(1, sizeof c));
  *owned = c;
  RZ_HTML_GRID_GENERATOR g(owned, -1, -1, 8, 8, 1);
  EXPECT_EQ(strlen(g.form_name), 127u);
  EXPECT_EQ(std::string(g.form_name).substr(118), "_dataForm");
  RZ_HTML_GRID_GENERATOR none(nullptr, -1, -1, 8, 8, 1);
  EXPECT_STREQ(none.form_name, "Default_dataForm");
}

TEST(HtmlGenerator, GridPresentationsAreTablesWhateverTheBrowser) {
  // The page may use layers, yet a grid control is a table of cells.
  std::string source = (rowstest::Source(
      kColumns, Rows(2), std::string(kObjects) + "htmlgen(browser=\"Mozilla/4.0\" htmlversion=\"4.0\")\r\n"));
  source.replace(source.find("processing=0"), 12, "processing=1");
  Generated g(source);
  ASSERT_NE(g.control.window, nullptr);
  RZ_HTML_CONTEXT* c = g.Context();
  EXPECT_EQ(c->grid_style, 1);
  EXPECT_EQ(c->layers, 1);
  RZ_HTML_GENERATOR* chosen = rzHtmlChooseGenerator(c, 0, 1000);
  EXPECT_NE(dynamic_cast<RZ_HTML_GRID_STYLE_GENERATOR*>(chosen), nullptr);
  delete chosen;
  RZ_HTML_CONTEXT* plain = g.Context();
  plain->grid_style = 0;
  chosen = rzHtmlChooseGenerator(plain, 0, 1000);
  EXPECT_NE(dynamic_cast<RZ_HTML_LAYER_GENERATOR*>(chosen), nullptr);
  delete chosen;
}

// ---- The entry points ----

std::string Table(RZ_INSTANCE* in, int32_t noInputForm, std::string* head = nullptr) {
  char* h = nullptr;
  char* b = nullptr;
  uint32_t hl = 0, hc = 0, bl = 0, bc = 0;
  EXPECT_EQ(rzGenerateHTMLTable(in, noInputForm, 0, in->pool, in->sub, &h, &hl, &hc, &b, &bl, &bc), 0);
  std::string body = b ? b : "";
  if (head) *head = h ? h : "";
  kvstg_fee(in->pool, h);
  kvstg_fee(in->pool, b);
  return body;
}

struct Form {
  int32_t result = 0;
  std::string page, style;
  Form(HWND window, const char* action, int32_t first = 0, int32_t last = 0, int16_t firstColumn = 0,
       int16_t lastColumn = 0) {
    char* syntax = reinterpret_cast<char*>(1);
    char* style_text = reinterpret_cast<char*>(1);
    result = rzGenerateHTMLForm(window, &syntax, &style_text, action, first, last, firstColumn, lastColumn, 0);
    if (result != 0) {
      EXPECT_EQ(syntax, nullptr);
      EXPECT_EQ(style_text, nullptr);
      return;
    }
    page = syntax, style = style_text;
    rzStgFree(window, syntax);
    rzStgFree(window, style_text);
  }
};

const char kPlainHead[] = "<TABLE BORDER>\r\n<TR><TH>a</TH><TH>n</TH></TR>";

TEST(HtmlEntries, ControlsWithoutAFormGetThePlainTable) {
  // No named objects; a graph; an object name that is no identifier.
  Generated none(rowstest::Source(kColumns, Rows(1)));
  ASSERT_NE(none.control.window, nullptr);
  EXPECT_EQ(Form(none.control.window, "a.cgi").result, -5);
  std::string head;
  EXPECT_EQ(Table(none.in(), 0, &head), std::string(kPlainHead) + "<TR><TD>r0</TD><TD>0</TD></TR></TABLE>\r\n");
  EXPECT_EQ(head, "<title></title>\r\n");

  std::string graph = rowstest::Source(kColumns, Rows(1), kObjects);
  graph.replace(graph.find("processing=0"), 12, "processing=3");
  Generated g(graph);
  ASSERT_NE(g.control.window, nullptr);
  EXPECT_EQ(Form(g.control.window, "a.cgi").result, -5);
  EXPECT_EQ(Table(g.in(), 0).substr(0, strlen(kPlainHead)), kPlainHead);

  Generated bad(rowstest::Source(kColumns, Rows(1), std::string(kObjects) + "htmlgen(objectname=\"x y\")\r\n"));
  ASSERT_NE(bad.control.window, nullptr);
  EXPECT_EQ(Form(bad.control.window, "a.cgi").result, -5);
  EXPECT_EQ(Table(bad.in(), 0).substr(0, strlen(kPlainHead)), kPlainHead);
  EXPECT_EQ(Form(nullptr, "a.cgi").result, -5);
}

// The table is the whole body when the body is empty (an empty pool text
// given is let go), and follows what the body holds otherwise; the head
// likewise. Every text the call hands back is the caller's pool's.
TEST(HtmlEntries, TheTableFollowsWhatTheBodyHolds) {
  Generated g(rowstest::Source(kColumns, Rows(3), kObjects));
  ASSERT_NE(g.control.window, nullptr);
  RZ_INSTANCE* in = g.in();
  std::string head;
  const std::string alone = Table(in, 0, &head);
  ASSERT_FALSE(alone.empty());
  for (const char* before : {"", "<P>before</P>"}) {
    const size_t n = strlen(before);
    char* h = static_cast<char*>(kvstg_alc(in->pool, static_cast<DWORD>(n + 1), in->sub));
    char* b = static_cast<char*>(kvstg_alc(in->pool, static_cast<DWORD>(n + 1), in->sub));
    ASSERT_TRUE(h && b);
    memcpy(h, before, n + 1), memcpy(b, before, n + 1);
    uint32_t hl = static_cast<uint32_t>(n), hc = static_cast<uint32_t>(n + 1), bl = hl, bc = hc;
    ASSERT_EQ(rzGenerateHTMLTable(in, 0, 0, in->pool, in->sub, &h, &hl, &hc, &b, &bl, &bc), 0);
    EXPECT_EQ(std::string(b, bl), before + alone) << before;
    EXPECT_EQ(std::string(h, hl), before + head) << before;
    EXPECT_EQ(strlen(b), bl);
    EXPECT_LT(bl, bc);
    EXPECT_GE(kvstg_sz(in->pool, b), bc);
    kvstg_fee(in->pool, h);
    kvstg_fee(in->pool, b);
  }
}

// Python's html5lib reads the page inside a Shift_JIS document; it prints
// the tags it finds under the body, in order, and any parse error.
std::string Parsed(const std::string& fragment) {
  char path[] = "/tmp/rzhtmlXXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  const std::string page = "<!DOCTYPE html><html><head><meta charset=\"Shift_JIS\"></head><body>" + fragment + "</body></html>";
  EXPECT_EQ(write(fd, page.data(), page.size()), static_cast<ssize_t>(page.size()));
  close(fd);
  const std::string out = kvtest::CommandOutput(
      "/usr/bin/python3 -c \"import sys, html5lib\n"
      "p = html5lib.HTMLParser(strict=False, namespaceHTMLElements=False)\n"
      "d = p.parse(open(sys.argv[1], 'rb').read(), transport_encoding='shift_jis')\n"
      "print(' '.join(e.tag for e in d.find('body').iter() if e.tag != 'body'))\n"
      "print(len(p.errors), p.errors[:3])\" " + std::string(path) + " 2>&1");
  unlink(path);
  return out;
}

// The source with a header band as high as the detail band.
std::string WithHeader(std::string source) {
  return source.replace(source.find("detail(height=20)"), 17, "header(height=20)\r\ndetail(height=20)");
}

TEST(HtmlEntries, TheFormIsTheTableOfCellsInsideAPostForm) {
  Generated g(WithHeader(rowstest::Source(kColumns, Rows(3), kObjects)));
  ASSERT_NE(g.control.window, nullptr);
  const Form all(g.control.window, "a.cgi?x=1&y=\"2\"");
  ASSERT_EQ(all.result, 0);
  EXPECT_EQ(all.style, "  ");
  EXPECT_EQ(all.page.find("<FORM  NAME=\"\" METHOD=POST ACTION=\"a.cgi?x=1&amp;y=&quot;2&quot;\">"), 0u) << all.page;
  EXPECT_NE(all.page.find("</TABLE>\r\n</FORM>"), std::string::npos) << all.page;
  // The header once, a detail row per data row: rows 2 and 3 (1-based)
  // of the second call.
  const Form some(g.control.window, "a.cgi", 2, 3);
  ASSERT_EQ(some.result, 0);
  auto count = [](const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  };
  // The column widths, then two grid rows a band: the objects start below
  // the band's top.
  EXPECT_EQ(count(all.page, "<TR"), 1 + 2 + 3 * 2u) << all.page;
  EXPECT_EQ(count(some.page, "<TR"), 1 + 2 + 2 * 2u) << some.page;
  // The width row, the header's rows (its text a heading cell), each
  // detail row's: the column in the tab order an input, the other its text.
  std::string rows = "tr td td td td tr td td td td tr td th td td";
  for (int i = 0; i < 3; ++i) rows += " tr td td td td tr td td input td td";
  EXPECT_EQ(Parsed(all.page), "form table tbody " + rows + "\n0 []\n");
  // A column range keeps the column objects of its columns (1-based) and
  // every other object.
  const Form second(g.control.window, "a.cgi", 0, 0, 2, 2);
  ASSERT_EQ(second.result, 0);
  EXPECT_EQ(second.page.find("NAME=\"a_0\""), std::string::npos) << second.page;
  EXPECT_NE(second.page.find(">Head<"), std::string::npos) << second.page;
  EXPECT_NE(all.page.find("NAME=\"a_0\""), std::string::npos) << all.page;
  // Without a form action the table stands alone; the title heads it.
  std::string head;
  const std::string table = Table(g.in(), 1, &head);
  EXPECT_EQ(table.find("<TABLE"), 0u) << table;
  EXPECT_EQ(head, "<title></title>\r\n");
}

}  // namespace

namespace {

// A run of a generator over the control into a text.
std::string Output(RZ_HTML_GENERATOR* g, RZ_INSTANCE* in) {
  RZ_HTML_BUFFER out{};
  rzHtmlRunGenerator(g, in, &out);
  std::string text = out.text ? out.text : "";
  rzHtmlBufferFree(&out);
  return text;
}

TEST(HtmlLayers, BandsArePositionedSpansInsideTheOuterElement) {
  Generated g(WithHeader(rowstest::Source(kColumns, Rows(2), std::string(kObjects) +
                                          "htmlgen(browser=\"Mozilla/4.0\" htmlversion=\"4.0\")\r\n")));
  ASSERT_NE(g.control.window, nullptr);
  const Form form(g.control.window, "a.cgi");
  ASSERT_EQ(form.result, 0);
  const std::string& page = form.page;
  // The outer element as high as the bands written (the header and two
  // detail rows) and as wide as the widest; each band a SPAN below the one
  // before, as wide as its objects and the bands before, with the region's
  // click for its row.
  EXPECT_EQ(page.find("\r\n<SPAN STYLE=\"position:relative; height:60; width:140\" >\r\n"), 0u) << page;
  EXPECT_NE(page.find("<FORM  NAME=\"\" METHOD=POST ACTION=\"a.cgi\">"), std::string::npos) << page;
  for (const char* band : {"top:0; width:70; height:20\"  onClick=\"HTRZ_itemClicked(htmlrz, this, 0, -1, 'rowscriber')",
                           "top:20; width:140; height:20\"  onClick=\"HTRZ_itemClicked(htmlrz, this, 0, -1, 'rowscriber')",
                           "top:40; width:140; height:20\"  onClick=\"HTRZ_itemClicked(htmlrz, this, 1, -1, 'rowscriber')"})
    EXPECT_NE(page.find(band), std::string::npos) << band << "\n" << page;
  EXPECT_EQ(page.substr(page.size() - 18), "</FORM>\r\n</SPAN>\r\n");
  EXPECT_EQ(Parsed(page).substr(Parsed(page).find('\n')), "\n0 []\n");

  // Netscape 6 has a DIV around the form; an older Netscape an ILAYER and
  // no form.
  RZ_HTML_CONTEXT* six = g.Context();
  six->netscape = 1, six->browser_version = 6, six->layers = 1;
  RZ_HTML_LAYER_GENERATOR newer(six);
  const std::string div = Output(&newer, g.in());
  EXPECT_EQ(div.find("\r\n<DIV STYLE=\"position:relative; height:60; width:140\" >\r\n"), 0u) << div;
  EXPECT_EQ(div.substr(div.size() - 8), "</DIV>\r\n");
  RZ_HTML_CONTEXT* four = g.Context();
  four->netscape = 1, four->browser_version = 4, four->layers = 1;
  RZ_HTML_LAYER_GENERATOR old(four);
  const std::string layer = Output(&old, g.in());
  EXPECT_NE(layer.find("<ILAYER>\r\n<SPAN "), std::string::npos) << layer;
  EXPECT_EQ(layer.find("METHOD=POST"), std::string::npos) << layer;
  EXPECT_EQ(layer.substr(layer.size() - 11), "</ILAYER>\r\n");
}

}  // namespace
