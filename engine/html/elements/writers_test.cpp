// The element writers: labels with the ampersand rule, drop-down lists and
// their selection, radio groups in columns, check boxes, buttons with and
// without client script, links (a question mark kept, script schemes of
// per-row links refused) and the data's markup characters kept as text.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "command_output.h"
#include "core/api/rzobjects.h"
#include "dropdown_fixture.h"
#include "html_page.h"
#include "image_library.h"
#include "present/api/rzlookup.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsetitem.h"
#include "rows_fixture.h"
#include <unistd.h>

namespace {

using pagetest::Count;
using pagetest::Page;
using rowstest::Control;

const char kColumns[] =
    "column=(type=char(30) name=a dbname=\"a\" values=\"apple\tA/banana\tB/cherry\tC/apple\tD/\") "
    "column=(type=char(1) name=r dbname=\"r\" values=\"one\t1/two\t2/three\t3/four\t4/five\t5/\") "
    "column=(type=char(1) name=k dbname=\"k\") column=(type=char(40) name=u dbname=\"u\")";
const char kObjects[] =
    "column(band=detail id=1 name=a tabsequence=10 x=\"0\" y=\"0\" height=\"18\" width=\"60\" ddlb.limit=0)\r\n"
    "column(band=detail id=2 name=r tabsequence=20 x=\"60\" y=\"0\" height=\"40\" width=\"90\" "
    "radiobuttons.columns=2)\r\n"
    "column(band=detail id=3 name=k tabsequence=30 x=\"150\" y=\"0\" height=\"18\" width=\"30\" "
    "checkbox.text=\"O&&K\" checkbox.on=\"Y\" checkbox.off=\"N\")\r\n"
    "column(band=detail id=4 name=u tabsequence=40 x=\"180\" y=\"0\" height=\"18\" width=\"90\" "
    "html.link=\"0~tu\")\r\n"
    "text(band=detail text=\"A&&B &Save\" x=\"0\" y=\"20\" height=\"10\" width=\"40\" name=caption "
    "html.link=\"page.htm?x=1\" html.linkargs=\"y='2'\")\r\n"
    "button(band=detail name=go text=\"&Go\" action=\"0\" x=\"0\" y=\"30\" width=\"28\" height=\"20\")\r\n";

class Writers : public ::testing::Test {
 protected:
  void make(const std::string& row) {
    control_ = std::make_unique<Control>(rowstest::Source(kColumns, row, kObjects));
    ASSERT_NE(control_->window, nullptr);
    page_ = std::make_unique<Page>(control_->in());
    g().current_row = 0;
    g().context->positioned = 0;
  }
  RZ_HTML_GENERATOR& g() { return *page_->generator; }
  RZ_OBJECT* object(const char* name) {
    for (RZ_OBJECT* o = control_->in()->detail_band->first_object; o; o = o->next)
      if (o->name && std::string(o->name) == name) return o;
    return nullptr;
  }
  // The object written for row 0, as the page holds it.
  std::string write(const char* name) {
    RZ_HTML_WRITER* w = g().writer();
    w->page.length = 0;
    if (w->page.text) w->page.text[0] = 0;
    RZ_HTML_ITEM item{};
    std::string text(static_cast<size_t>(rzTextScratchSize(control_->in())) + 1, '\0');
    RZ_OBJECT* o = object(name);
    rzHtmlFillItem(&g(), o, &item, &text[0], 0, 0xFFFFFF);
    g().renderObjectBody(o, &item, &text[0]);
    return w->page.text ? w->page.text : "";
  }
  std::unique_ptr<Control> control_;
  std::unique_ptr<Page> page_;
};

TEST_F(Writers, LabelsFollowTheAmpersandRuleAndLinksKeepTheirQuestionMark) {
  ASSERT_NO_FATAL_FAILURE(make("\"banana\", \"3\", \"Y\", \"x\""));
  const std::string caption = write("caption");
  EXPECT_NE(caption.find("A&amp;B Save"), std::string::npos) << caption;
  EXPECT_NE(caption.find("HREF=\"page.htm?x=1&amp;y=2\""), std::string::npos) << caption;
}

TEST_F(Writers, ADropDownListSelectsItsTextOrAddsIt) {
  ASSERT_NO_FATAL_FAILURE(make("\"apple\", \"3\", \"Y\", \"x\""));
  const std::string both = write("a");
  // Two entries show "apple": both are selected, no extra option.
  EXPECT_EQ(Count(both, "<OPTION"), 4u) << both;
  EXPECT_EQ(Count(both, "SELECTED"), 2u) << both;
  ASSERT_NO_FATAL_FAILURE(make("\"~\"><script>x</script>\", \"3\", \"Y\", \"x\""));
  const std::string other = write("a");
  EXPECT_EQ(Count(other, "<OPTION"), 5u) << other;
  EXPECT_EQ(other.find("<script>"), std::string::npos) << other;
  EXPECT_NE(other.find("&quot;&gt;&lt;script&gt;x&lt;/script&gt;"), std::string::npos) << other;
}

TEST_F(Writers, RadioButtonsBreakAfterEachRowOfColumns) {
  ASSERT_NO_FATAL_FAILURE(make("\"banana\", \"3\", \"Q\", \"x\""));
  const std::string radios = write("r");
  EXPECT_EQ(Count(radios, "TYPE=\"radio\""), 5u) << radios;
  EXPECT_EQ(Count(radios, "<BR>"), 2u) << radios;
  EXPECT_EQ(Count(radios, "CHECKED"), 1u) << radios;
  // The check box's text is neither its on nor its off value.
  const std::string box = write("k");
  EXPECT_EQ(box.find("CHECKED"), std::string::npos) << box;
  EXPECT_NE(box.find("O&amp;K"), std::string::npos) << box;
}

TEST_F(Writers, LinksOfTheDataNeverRunScript) {
  ASSERT_NO_FATAL_FAILURE(make("\"banana\", \"3\", \"Y\", \" JavaScript:alert(1)\""));
  g().context->input_form = 0;
  const std::string refused = write("u");
  EXPECT_EQ(refused.find("<A"), std::string::npos) << refused;
  EXPECT_NE(refused.find("JavaScript:alert(1)"), std::string::npos) << refused;
  ASSERT_NO_FATAL_FAILURE(make("\"banana\", \"3\", \"Y\", \"next.htm\""));
  g().context->input_form = 0;
  EXPECT_NE(write("u").find("HREF=\"next.htm\""), std::string::npos);
}

TEST_F(Writers, ButtonsByModeAndScript) {
  ASSERT_NO_FATAL_FAILURE(make("\"banana\", \"3\", \"Y\", \"x\""));
  // Not a client-side control, on an input form: a submit button named
  // after the object.
  g().context->htmlrz = 0;
  g().context->input_form = 1;
  const std::string submit = write("go");
  EXPECT_NE(submit.find("TYPE=\"submit\""), std::string::npos) << submit;
  EXPECT_NE(submit.find("NAME=\"go\""), std::string::npos) << submit;
  // A client-side control: without client script an action 0 writes
  // nothing; with it, a button whose action name is empty.
  g().context->htmlrz = 1;
  g().context->generate_script = 0;
  EXPECT_EQ(write("go"), "");
  g().context->generate_script = 1;
  const std::string button = write("go");
  EXPECT_NE(button.find("onClick=\"HTRZ_buttonPress(htmlrz, '', 0, 'go')"), std::string::npos) << button;
}

// Texts that would end a value, a tag, a script or a comment if written
// raw, and double-byte texts whose trail bytes are a backslash. ("&amp;"
// and "&nbsp;" are written as they stand: they are HTML already.)
const char* const kInjections[] = {"\"><script>x</script>", "' onmouseover=alert(1) x='", "</SCRIPT>", "*/",
                                   "\\", "~", "&", "a & b", "\x83\x5C\x95\x5C\x81\x7E"};

std::string hex(const std::string& text) {
  std::string out;
  char digits[3];
  for (unsigned char c : text) snprintf(digits, sizeof digits, "%02x", c), out += digits;
  return out;
}

// The check of a page holding the elements, read back by html5lib.
std::string check(const std::string& elements, const std::string& text, const char* kind) {
  char name[] = "/tmp/elementsXXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return "no file";
  const std::string page = "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">"
                           "</HEAD><BODY>" + elements + "</BODY></HTML>";
  if (write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size())) return "not written";
  close(fd);
  std::string out = kvtest::CommandOutput("/usr/bin/python3 " KV_SOURCE_DIR "/element_check.py " +
                                               std::string(name) + " " + hex(text) + " " + kind);
  unlink(name);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TEST_F(Writers, TheDataComesOutAsTheValuesItWas) {
  for (const char* text : kInjections) {
    ASSERT_NO_FATAL_FAILURE(make("\"banana\", \"3\", \"Y\", \"x\""));
    RZ_INSTANCE* in = control_->in();
    rzSetItemValue(in, 0, 4, kvstg_strdup(in->pool, text, in->sub));
    rzSetItemValue(in, 0, 1, kvstg_strdup(in->pool, text, in->sub));
    // An edit on a client-side input form, with its events.
    g().context->htmlrz = 1;
    reinterpret_cast<RZ_COLUMN_OBJ*>(object("u"))->html_link = nullptr;
    EXPECT_EQ(check(write("u"), text, "input"), "ok") << text;
    // A drop-down list whose text matches no entry: an option of its own.
    EXPECT_EQ(check(write("a"), text, "option"), "ok") << text;
    // Plain text without an input form.
    g().context->input_form = 0;
    EXPECT_EQ(check(write("u"), text, "text"), "ok") << text;
  }
}

TEST(WriterChild, ADropDownChildOffersItsRows) {
  using namespace dropdowntest;
  kvtest::SqliteFile db("codes.db");
  ASSERT_EQ(db.python(kCodes), "");
  const std::string library = db.dir() + "/children.kvd";
  ASSERT_NO_FATAL_FAILURE(rztest::make_image_library(library, {{"d_child.rzo", kChildSource}}));
  Control parent(kParentSource);
  ASSERT_NE(parent.window, nullptr);
  const char* list[] = {library.c_str()};
  ASSERT_EQ(rzSetLibrary(parent.in(), list, 1), 0);
  RZ_OBJECT* column = parent.in()->detail_band->first_object;
  rzEditCreateControls(parent.in(), column, 1);
  ASSERT_NE(child_of(parent.in()), nullptr);
  ASSERT_NO_FATAL_FAILURE(retrieve_children(parent.in(), db.path()));
  Page page(parent.in());
  RZ_HTML_GENERATOR& g = *page.generator;
  g.current_row = 0;
  g.context->positioned = 0;
  RZ_HTML_ITEM item{};
  std::string text(static_cast<size_t>(rzTextScratchSize(parent.in())) + 1, '\0');
  rzHtmlFillItem(&g, column, &item, &text[0], 0, 0xFFFFFF);
  EXPECT_STREQ(text.c_str(), "one");
  g.renderObjectBody(column, &item, &text[0]);
  const std::string select = g.writer()->page.text ? g.writer()->page.text : "";
  // The child's rows whose display and data columns read: c2's label is
  // null and its row is left out; row 1 is selected, no extra option.
  EXPECT_EQ(Count(select, "<OPTION"), 2u) << select;
  EXPECT_NE(select.find("VALUE=\"c1\" SELECTED>one"), std::string::npos) << select;
  EXPECT_NE(select.find("VALUE=\"c3\">three"), std::string::npos) << select;
  unlink(library.c_str());
}

}  // namespace
