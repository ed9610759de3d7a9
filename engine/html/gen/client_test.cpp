// The client-script template's control library in a browser: a page built
// from the template's sections as a generator writes them (the control,
// its context, columns with their display objects and dependents, a
// computed field, rows, input elements with their events, an update
// button) runs in headless Chromium; a required column refuses an empty
// text with the library's message, a rule refuses a value, a computed field
// follows an edit and the update posts the action and the changes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "cp932_text.h"
#include "html/api/rzhtmlcontext.h"
#include "rzcompile_fixture.h"

namespace {

struct Page {
  RZ_HTML_WRITER writer;
  RZ_HTML_CONTEXT context{};
  RZ_TEMPLATE_ARGS args;
  const char* templ = rzHtmlFindTemplate(RZ_HTML_TEMPLATE_ID);
  std::string text;
  Page() {
    rzHtmlWriterInit(&writer, 0, 0, 0);
    context.object_name = const_cast<char*>("htmlrz");
    context.input_form = context.client_events = context.client_validation = 1;
    context.client_computed_fields = context.client_formatting = 1;
    rzTemplateArgsInit(&args, &context);
  }
  ~Page() { rzHtmlWriterDestroy(&writer); }
  void reset(int32_t row, int32_t column, const char* name) { rzTemplateArgsReset(&args, row, column, name); }
  std::string section(const char* name) {
    RZ_HTML_BUFFER out{};
    EXPECT_TRUE(rzHtmlExpandSection(&writer, templ, name, &args, &out));
    std::string s = out.text ? out.text : "";
    rzHtmlBufferFree(&out);
    EXPECT_FALSE(s.empty()) << name;
    return s;
  }
  Page& add(const std::string& s) {
    text += s;
    return *this;
  }
};

// The input of a column object on a row, with its events.
std::string Input(Page& p, const char* name, int32_t row, int32_t column, const std::string& value) {
  p.reset(row, column, name);
  return "<INPUT TYPE=\"text\" NAME=\"" + std::string(name) + "_" + std::to_string(row) + "\" VALUE=\"" + value +
         "\"" + p.section("InputEvents") + ">\r\n";
}

std::string Build(Page& p) {
  p.add("<!DOCTYPE html>\r\n<html><head><meta charset=\"Shift_JIS\"><link rel=\"icon\" href=\"data:,\"><title>t</title></head><body>\r\n");
  p.reset(-1, -1, nullptr);
  p.add("<SCRIPT LANGUAGE=\"JavaScript\">\r\n" + p.section("CommonClass") + p.section("NumberManagement") +
        p.section("StringManagement") + "</SCRIPT>\r\n");
  p.add("<FORM NAME=\"htmlrz_submitForm\" METHOD=POST ACTION=\"/post\">"
        "<INPUT TYPE=\"hidden\" NAME=\"htmlrz_action\" VALUE=\"none\">"
        "<INPUT TYPE=\"hidden\" NAME=\"htmlrz_context\" VALUE=\"\"></FORM>\r\n<SCRIPT LANGUAGE=\"JavaScript\">\r\n");
  p.reset(-1, -1, nullptr);
  p.args.number[0] = 2, p.args.number[1] = 0, p.args.number[2] = 0, p.args.number[3] = 0;
  p.args.a = "";
  p.add(p.section("ControlCreation"));
  p.reset(-1, -1, nullptr);
  p.args.a = "(htmlrz 0)(7 )";
  p.add(p.section("AssignContext"));
  // The rule of qty: above zero; the computed field: twice qty.
  p.reset(-1, -1, nullptr);
  p.args.s = "htmlrz_validate_qty";
  p.args.b = "    result = exprCtx.rz.rows[exprCtx.row][2] > 0;";
  p.add(p.section("ExprFunction"));
  p.reset(-1, -1, nullptr);
  p.args.s = "htmlrz_compute_total";
  p.args.b = "    var v = exprCtx.rz.rows[exprCtx.row][2];\r\n    result = v == null ? null : v * 2;";
  p.add(p.section("ExprFunction"));
  p.reset(-1, 1, nullptr);
  p.add(p.section("ColumnCreation") + "'name',RZ_StringParse,RZ_IsString,null,null,null,'name');\r\n");
  p.reset(-1, 1, "name");
  p.args.number[0] = 0, p.args.number[1] = 0, p.args.flag[0] = 1;
  p.args.s = "null", p.args.d = "null", p.args.e = "null";
  p.add(p.section("DefineColumnGob"));
  p.reset(-1, 1, "name");
  p.add(p.section("DependentColumn"));
  p.reset(-1, 2, nullptr);
  p.add(p.section("ColumnCreation") + "'qty',RZ_FloatParse,RZ_IsNumber,htmlrz_validate_qty,null,null,'qty');\r\n");
  p.reset(-1, 2, "qty");
  p.args.number[0] = 0, p.args.number[1] = 0;
  p.args.s = "null", p.args.d = "null", p.args.e = "null";
  p.add(p.section("DefineColumnGob"));
  p.reset(-1, 2, "qty");
  p.add(p.section("DependentColumn"));
  p.reset(-1, -1, "total");
  p.args.number[1] = 0;
  p.args.b = "htmlrz_compute_total", p.args.s = "null", p.args.d = "null";
  p.add(p.section("DefineComputeGob"));
  p.reset(-1, 2, "total");
  p.add(p.section("DependentCompute"));
  p.add("</SCRIPT>\r\n<FORM NAME=\"htmlrz_dataForm\" METHOD=\"\" ACTION=\"\">\r\n");
  const char* names[] = {"a", "b"};
  for (int32_t row = 0; row < 2; ++row) {
    p.reset(row, -1, nullptr);
    p.add("<SPAN><SCRIPT LANGUAGE=\"JavaScript\">" + p.section("RowCreation") + "\"((1 0 '" + names[row] + "'))\",\"" +
          names[row] + "\"," + std::to_string(row + 3) + ");</SCRIPT></SPAN>\r\n");
    p.add(Input(p, "name", row, 1, names[row]) + Input(p, "qty", row, 2, std::to_string(row + 3)));
    p.add("<INPUT TYPE=\"text\" NAME=\"total_" + std::to_string(row) + "\" VALUE=\"" + std::to_string(2 * (row + 3)) +
          "\" DISABLED>\r\n");
  }
  p.reset(-1, -1, "upd");
  p.args.a = "Update";
  p.add("<INPUT TYPE=\"button\" NAME=\"upd\" VALUE=\"Update\"" + p.section("ButtonEvents") + ">\r\n</FORM>\r\n");
  p.reset(-1, -1, nullptr);
  p.args.number[0] = 0, p.args.number[1] = 2;
  p.add("<SCRIPT LANGUAGE=\"JavaScript\">\r\n" + p.section("ControlCompletion") + "</SCRIPT>\r\n</body></html>\r\n");
  return p.text;
}

// What the page printed, from the driver's JSON (ASCII with \u escapes).
std::string InBrowser(const std::string& page, int* status) {
  char dir[] = "/tmp/rzclientXXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  std::ofstream(std::string(dir) + "/page.html", std::ios::binary) << page;
  const std::string command = std::string("/usr/bin/python3 " KV_SOURCE_DIR "/client_run.py ") + dir + " 2>&1";
  std::string output;
  if (FILE* f = popen(command.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, f)) output += buf;
    *status = pclose(f);
  }
  system((std::string("rm -rf ") + dir).c_str());
  return output;
}

TEST(HtmlClientScript, ValidatesRecomputesAndPostsTheChanges) {
  Page p;
  ASSERT_NE(p.templ, nullptr);
  const std::string page = Build(p);
  int status = -1;
  const std::string out = InBrowser(page, &status);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << out;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  // No script error; the page read as Shift_JIS.
  EXPECT_NE(out.find("\"errors\": []"), std::string::npos) << out;
  EXPECT_NE(out.find("\"charset\": \"Shift_JIS\""), std::string::npos) << out;
  // The required column's message, then the rule's for -1.
  EXPECT_NE(out.find("\"alerts\": [\"\\u9805\\u76ee 'name' \\u306b\\u306f\\u5024\\u3092\\u5165\\u529b\\u3057\\u3066"
                     "\\u304f\\u3060\\u3055\\u3044\\u3002\", \"\\u9805\\u76ee '-1' \\u306f\\u3001\\u5165\\u529b\\u6761"
                     "\\u4ef6\\u5247\\u306b\\u3042\\u3063\\u3066\\u3044\\u307e\\u305b\\u3093\\u3002\"]"),
            std::string::npos)
      << out;
  // The computed field follows qty of its row.
  EXPECT_NE(out.find("\"total_1\": \"10\""), std::string::npos) << out;
  // The update posts the action and the context the server wrote, this
  // page's changes and the current row.
  EXPECT_NE(out.find("\"htmlrz_action\": \"Update\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"htmlrz_context\": \"(htmlrz 0)(7 )((ModifyRow 0 ((1 0 'a')) ((1 0 '\\u30bd\\u8868')))"
                     "(ModifyRow 1 ((1 0 'b')) ((2 0 '5')))(row 0))\""),
            std::string::npos)
      << out;
}

}  // namespace
