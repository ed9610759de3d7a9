// A generated client-side page end to end: the control's HTML (its client
// control, columns with a required edit and a rule, a computed field, an
// update button) runs in headless Chromium without a script error; the
// browser refuses what the control would refuse, recomputes the field and
// posts the update; the posted context applied to the control changes its
// rows as the browser showed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "kvrzentries.h"
#include "rows/api/rzsaveas.h"
#include "rows_fixture.h"

namespace {

const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=1 processing=0 htmlrz=yes)\r\n"
    "header(height=24)\r\ndetail(height=24)\r\n"
    "table(column=(type=char(20) update=yes key=yes name=name dbname=\"name\") "
    "column=(type=number update=yes name=qty dbname=\"qty\" validation=\"qty > 0\") update=\"t\" updatewhere=0)\r\n"
    "data(\"a\", 3, \"b\", 4)\r\n"
    "column(band=detail id=1 name=name x=\"10\" y=\"2\" height=\"18\" width=\"60\" tabsequence=10 "
    "edit.limit=0 edit.required=yes)\r\n"
    "column(band=detail id=2 name=qty x=\"80\" y=\"2\" height=\"18\" width=\"60\" tabsequence=20 edit.limit=0)\r\n"
    "compute(band=detail name=total expression=\"qty * 2\" x=\"150\" y=\"2\" height=\"18\" width=\"60\")\r\n"
    "button(band=header name=upd text=\"Update\" action=\"13\" x=\"10\" y=\"2\" height=\"20\" width=\"60\")\r\n"
    "htmlgen(selflink=\"/post\")\r\n";

// The JSON text of a field the driver printed (ASCII).
std::string Field(const std::string& json, const std::string& name) {
  const std::string key = "\"" + name + "\": \"";
  const size_t at = json.find(key);
  if (at == std::string::npos) return "";
  const size_t start = at + key.size();
  return json.substr(start, json.find('"', start) - start);
}

std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

TEST(HtmlPage, AGeneratedClientControlRunsAndItsPostAppliesToTheControl) {
  rowstest::Control c(kSource);
  ASSERT_NE(c.window, nullptr) << c.compiled.error;
  RZ_INSTANCE* in = c.in();
  char* head = nullptr;
  char* body = nullptr;
  uint32_t hl = 0, hc = 0, bl = 0, bc = 0;
  ASSERT_EQ(rzGenerateHTMLTable(in, 0, 0, in->pool, in->sub, &head, &hl, &hc, &body, &bl, &bc), 0);
  const std::string page = "<!DOCTYPE html>\r\n<html><head><meta charset=\"Shift_JIS\"><link rel=\"icon\" "
                           "href=\"data:,\"><title>t</title></head><body>\r\n" +
                           std::string(body ? body : "") + "</body></html>\r\n";
  kvstg_fee(in->pool, head);
  kvstg_fee(in->pool, body);
  ASSERT_NE(page.find("HTRZ_RowscriberClass"), std::string::npos) << page;

  char dir[] = "/tmp/rzpageXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::ofstream(std::string(dir) + "/page.html", std::ios::binary) << page;
  const std::string command = std::string("/usr/bin/python3 " KV_SOURCE_DIR "/client_run.py ") + dir + " 2>&1";
  std::string out;
  int status = -1;
  if (FILE* f = popen(command.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, f)) out += buf;
    status = pclose(f);
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << out;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_NE(out.find("\"errors\": []"), std::string::npos) << out << page;
  EXPECT_NE(out.find("\"alerts\": [\"\\u9805\\u76ee 'name' \\u306b\\u306f\\u5024\\u3092\\u5165\\u529b\\u3057\\u3066"
                     "\\u304f\\u3060\\u3055\\u3044\\u3002\", \"\\u9805\\u76ee '-1' \\u306f\\u3001\\u5165\\u529b\\u6761"
                     "\\u4ef6\\u5247\\u306b\\u3042\\u3063\\u3066\\u3044\\u307e\\u305b\\u3093\\u3002\"]"),
            std::string::npos)
      << out;
  EXPECT_EQ(Field(out, "total_1"), "10") << out;
  EXPECT_EQ(Field(out, "htmlrz_action"), "Update") << out;
  const std::string context = FromHex(Field(out, "htmlrz_context_hex"));
  EXPECT_NE(context.find("((ModifyRow 0 ((1 0 'a')) ((1 0 '" + rowstest::Cp932("ソ表") +
                         "')))(ModifyRow 1 ((1 0 'b')) ((2 0 '5')))(row 0))"),
            std::string::npos)
      << context;
  if (!HasFailure()) system((std::string("rm -rf ") + dir).c_str());

  // The server applies the post: the rows hold what the browser showed.
  EXPECT_EQ(rzSetHTMLAction(c.window, "none", context.c_str()), 0);
  EXPECT_EQ(c.Texts(RZ_PRIMARY, 1), (rowstest::Texts{rowstest::Cp932("ソ表"), "b"}));
  char qty[32] = "";
  ASSERT_EQ(rzGetItemString(c.window, 2, 2, qty, sizeof qty, 0, 0), 0);
  EXPECT_STREQ(qty, "5");
}

}  // namespace
