// Hostile texts through whole pages: a control whose values and label hold
// markup, script ends, comment ends, quotes, escapes, line breaks and
// double-byte characters, generated for each browser kind (no browser, the
// layer form of MSIE 5.5, Netscape 4.7 and 6, Opera), as a grid
// presentation and as a plain form. html5lib reads every page without an
// error, finds every value as a text or an attribute value equal to it and
// no element or attribute the texts could have made; Chromium loads every
// page without a script error.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "html_page.h"
#include "kvrzentries.h"
#include "rows_fixture.h"

namespace {

const char* const kCorpus[] = {"\"><script>x</script>", "' onmouseover=alert(1) '", "</SCRIPT><!-- -->",
                               "*/ \\ ~ & <b>", "a\r\nb", "ソ表×", "${x} #s #es $"};

// A text as a quoted literal of the source syntax; a double-byte
// character's trail byte is no tilde.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const unsigned char u = static_cast<unsigned char>(c);
    if (((u >= 0x81 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC)) && i + 1 < text.size()) {
      out += c, out += text[++i];
      continue;
    }
    if (c == '"') out += "~\"";
    else if (c == '~') out += "~~";
    else if (c == '\r') out += "~r";
    else if (c == '\n') out += "~n";
    else out += c;
  }
  return out + "\"";
}

std::string Source(int processing, const std::string& browser) {
  std::string data;
  int n = 0;
  for (const char* text : kCorpus)
    data += (n ? ", " : "") + std::string("\"k") + std::to_string(n) + "\", " + Quoted(rowstest::Cp932(text)), ++n;
  return "release 7;\r\nrowscriber(units=1 processing=" + std::to_string(processing) +
         " htmlrz=yes)\r\nheader(height=24)\r\ndetail(height=24)\r\n"
         "table(column=(type=char(40) update=yes key=yes name=k dbname=\"k\") "
         "column=(type=char(40) update=yes name=v dbname=\"v\") update=\"t\" updatewhere=0)\r\n"
         "data(" + data + ")\r\n"
         "text(band=header name=label x=\"10\" y=\"2\" height=\"18\" width=\"200\" text=" +
         Quoted(rowstest::Cp932("\"><script>x</script> ソ")) + ")\r\n"
         "column(band=detail id=1 name=k x=\"10\" y=\"2\" height=\"18\" width=\"60\")\r\n"
         "column(band=detail id=2 name=v x=\"80\" y=\"2\" height=\"18\" width=\"200\" tabsequence=10 edit.limit=0)\r\n"
         "htmlgen(selflink=\"/post\"" + (browser.empty() ? "" : " browser=" + Quoted(browser)) + ")\r\n";
}

// html5lib's findings and Chromium's errors for the page.
void Check(const std::string& name, const std::string& fragment) {
  SCOPED_TRACE(name);
  char dir[] = "/tmp/rzinjectXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string page = "<!DOCTYPE html>\r\n<html><head><meta charset=\"Shift_JIS\"><link rel=\"icon\" "
                           "href=\"data:,\"><title>t</title></head><body>\r\n" + fragment + "</body></html>\r\n";
  std::ofstream(std::string(dir) + "/page.html", std::ios::binary) << page;
  std::string values;
  for (const char* text : kCorpus) {
    for (char c : rowstest::Cp932(text))
      values += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    values += "\n";
  }
  values += rowstest::Cp932("\"><script>x</script> ソ") + "\n";
  std::ofstream(std::string(dir) + "/values.txt", std::ios::binary) << values;
  EXPECT_EQ(kvtest::CommandOutput(std::string("/usr/bin/python3 " KV_SOURCE_DIR "/inject_check.py ") + dir +
                                  "/page.html " + dir + "/values.txt 2>&1"),
            "clean\n")
      << page;
  const std::string load =
      kvtest::CommandOutput(std::string("/usr/bin/python3 " KV_SOURCE_DIR "/client_run.py ") + dir + " --load 2>&1");
  if (load.rfind("SKIP", 0) != 0) {
    EXPECT_NE(load.find("\"errors\": []"), std::string::npos) << load << page;
  }
  if (!::testing::Test::HasFailure()) system((std::string("rm -rf ") + dir).c_str());
}

TEST(HtmlInjection, HostileTextsStayTextsInEveryPageKind) {
  const struct {
    const char* name;
    int processing;
    const char* browser;
  } kinds[] = {
      {"no browser", 0, ""},
      {"MSIE 5.5 layers", 0, "Mozilla/4.0 (compatible; MSIE 5.5; Windows NT 5.0)"},
      {"Netscape 4.7", 0, "Mozilla/4.7 [en] (Win98; I)"},
      {"Netscape 6", 0, "Mozilla/5.0 (Windows; U; Win98; en-US) Netscape6/6.01"},
      {"Opera", 0, "Mozilla/4.0 (compatible; Opera/3.62; Windows 98)"},
      {"grid presentation", 1, "Mozilla/4.0 (compatible; MSIE 5.5; Windows NT 5.0)"},
  };
  for (const auto& kind : kinds) {
    rowstest::Control c(Source(kind.processing, kind.browser));
    ASSERT_NE(c.window, nullptr) << c.compiled.error;
    Check(kind.name, pagetest::TableBody(c.in()));
    if (std::string(kind.name) == "no browser") {
      char* syntax = nullptr;
      char* style = nullptr;
      ASSERT_EQ(rzGenerateHTMLForm(c.window, &syntax, &style, "/post?a=\"1\"&b=<2>", 0, 0, 0, 0, 0), 0);
      Check("plain form", syntax);
      rzStgFree(c.window, syntax);
      rzStgFree(c.window, style);
    }
  }
}

}  // namespace
