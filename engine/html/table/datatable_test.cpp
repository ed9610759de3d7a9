// The plain data table: its exact text for a small control, and hostile
// display texts read back by html5lib as the very cell texts.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "command_output.h"
#include "html/api/rzhtmltable.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzsetitem.h"
#include "rows_fixture.h"

namespace {

const char kObjects[] =
    "column(band=detail id=1 name=a x=\"10\" y=\"2\" height=\"18\" width=\"60\")\r\n"
    "column(band=detail id=2 name=n x=\"80\" y=\"2\" height=\"18\" width=\"60\" format=\"#,##0.00\")\r\n";
const char kColumns[] =
    "column=(type=char(40) update=yes name=a dbname=\"a\") column=(type=number update=yes name=n dbname=\"n\")"
    " column=(type=long name=k dbname=\"emp.k\")";

std::string Table(RZ_INSTANCE* in) {
  RZ_HTML_WRITER w;
  rzHtmlWriterInit(&w, 0, 0, 0);
  EXPECT_TRUE(rzHtmlGridDataTable(&w, in));
  RZ_HTML_BUFFER out{};
  rzHtmlCopyOut(&w, &out);
  std::string text = out.text ? out.text : "";
  rzHtmlBufferFree(&out);
  rzHtmlWriterDestroy(&w);
  return text;
}

TEST(HtmlDataTable, NamesTheColumnsAndEscapesTheDisplayTexts) {
  rowstest::Control c(rowstest::Source(kColumns, "\"<b>&~\"x~\"\", 1234.5, 7, \"plain\", null, null", kObjects));
  ASSERT_NE(c.window, nullptr);
  // A column without a name shows its database name's last part, one
  // without a column object its item's text.
  RZ_COLUMN& k = c.in()->row_store->column[3];
  char* const name = k.name;
  k.name = nullptr;
  EXPECT_EQ(Table(c.in()),
            "<TABLE BORDER>\r\n<TR><TH>a</TH><TH>n</TH><TH>k</TH></TR>"
            "<TR><TD>&lt;b&gt;&amp;&quot;x&quot;</TD><TD>1,234.50</TD><TD>7</TD></TR>"
            "<TR><TD>plain</TD><TD></TD><TD></TD></TR></TABLE>\r\n");
  k.name = name;
}

TEST(HtmlDataTable, CodeTableAndFormatTextsAreEscapedToo) {
  // A code table's display texts and a format's literal text are display
  // texts like any other ("/" ends a code table entry, so none stands in one).
  const std::string columns =
      "column=(type=long name=k dbname=\"k\" values=\"~\"><b onmouseover=x>\t1/" + rowstest::Cp932("表 & ×") +
      "\t2/\") column=(type=number name=n dbname=\"n\")";
  const std::string objects =
      "column(band=detail id=1 name=k x=\"10\" y=\"2\" height=\"18\" width=\"60\")\r\n"
      "column(band=detail id=2 name=n x=\"80\" y=\"2\" height=\"18\" width=\"60\" format=\"'</td>'0\")\r\n";
  rowstest::Control c(rowstest::Source(columns, "1, 5, 2, 6", objects));
  ASSERT_NE(c.window, nullptr);
  EXPECT_EQ(Table(c.in()), "<TABLE BORDER>\r\n<TR><TH>k</TH><TH>n</TH></TR>"
                           "<TR><TD>&quot;&gt;&lt;b onmouseover=x&gt;</TD><TD>&lt;/td&gt;5</TD></TR>"
                           "<TR><TD>" + rowstest::Cp932("表 &amp; ×") + "</TD><TD>&lt;/td&gt;6</TD></TR></TABLE>\r\n");
}

TEST(HtmlDataTable, AnEmptyControlHasTheHeaderAlone) {
  rowstest::Control c(rowstest::Source(kColumns, "", kObjects));
  ASSERT_NE(c.window, nullptr);
  EXPECT_EQ(Table(c.in()), "<TABLE BORDER>\r\n<TR><TH>a</TH><TH>n</TH><TH>k</TH></TR></TABLE>\r\n");
}

TEST(HtmlDataTable, HostileTextsComeBackAsTheCellTexts) {
  rowstest::Control c(rowstest::Source(kColumns, "", kObjects));
  ASSERT_NE(c.window, nullptr);
  RZ_INSTANCE* in = c.in();
  std::vector<std::string> texts;
  for (const char* utf8 : {"\"><script>x</script>", "' onmouseover=alert(1) x='", "</SCRIPT>", "*/", "\\", "~",
                           "&", "ソ\\表~×", "<!--", "a\r\nb"})
    texts.push_back(rowstest::Cp932(utf8));
  for (size_t r = 0; r < texts.size(); ++r) {
    ASSERT_GT(rzInsertRow(in, 0), 0);
    rzSetItemValue(in, static_cast<int32_t>(r), 1, kvstg_strdup(in->pool, texts[r].c_str(), in->sub));
  }
  const std::string page = "<HTML><BODY>" + Table(in) + "</BODY></HTML>";
  const std::string file = "/tmp/html_datatable_" + std::to_string(getpid()) + ".htm";
  FILE* f = fopen(file.c_str(), "wb");
  ASSERT_TRUE(f);
  fwrite(page.data(), 1, page.size(), f);
  fclose(f);
  // Each row's first cell as html5lib reads it, in code page 932, as hex;
  // and the tags it built.
  const std::string read = kvtest::CommandOutput(
      "/usr/bin/python3 -c \"\nimport sys, html5lib\n"
      "d = html5lib.parse(open(sys.argv[1], 'rb').read(), treebuilder='etree', namespaceHTMLElements=False,"
      " transport_encoding='shift_jis')\n"
      "print(sorted(set(e.tag for e in d.iter())))\n"
      "for tr in d.iter('tr'):\n  c = list(tr)\n  print(''.join(c[0].itertext()).encode('cp932').hex(), len(c))\n"
      "\" " + file + " 2>&1");
  unlink(file.c_str());
  std::string expected = "['body', 'br', 'head', 'html', 'table', 'tbody', 'td', 'th', 'tr']\n" +
                         std::string("61 3\n");
  for (std::string text : texts) {
    // A line end shows as a break: the cell's text has none.
    if (text == "a\r\nb") text = "ab";
    char two[3];
    for (unsigned char ch : text) snprintf(two, sizeof two, "%02x", ch), expected += two;
    expected += " 3\n";
  }
  EXPECT_EQ(read, expected) << page;
}

}  // namespace
