// Column objects, display objects and expression functions of a page:
// parse and check functions by type, validation and message functions
// (named object_kind_name) or the comment of one that cannot be made,
// display and edit formats with their defaults, a computed field defined
// once for the two columns it uses, and the page head's control script.
#include <gtest/gtest.h>

#include <string>

#include "html/api/rzhtmlgen.h"
#include "html_page.h"
#include "rows/api/rzrowstore.h"
#include "rows_fixture.h"

namespace {

using pagetest::Count;
using pagetest::Page;
using pagetest::Taken;
using rowstest::Control;

const char kColumns[] =
    "column=(type=number name=qty dbname=\"qty\" validation=\"qty > 0\" validationmsg=\"'too few'\") "
    "column=(type=date name=d dbname=\"d\") "
    "column=(type=number name=price dbname=\"price\" validation=\"sum(price for all) > 0\") "
    "column=(type=char(10) name=t dbname=\"t\")";
const char kObjects[] =
    "column(band=detail id=1 name=qty tabsequence=10 x=\"0\" y=\"0\" height=\"18\" width=\"40\" format=\"[general]\")\r\n"
    "column(band=detail id=2 name=d tabsequence=20 x=\"40\" y=\"0\" height=\"18\" width=\"60\")\r\n"
    "column(band=detail id=3 name=price tabsequence=30 x=\"100\" y=\"0\" height=\"18\" width=\"40\" "
    "format=\"#,##0.00\")\r\n"
    "column(band=detail id=4 name=t tabsequence=40 x=\"140\" y=\"0\" height=\"18\" width=\"40\")\r\n"
    "compute(band=detail name=total expression=\"qty * price\" x=\"180\" y=\"0\" height=\"18\" width=\"40\")\r\n";

class Definitions : public ::testing::Test {
 protected:
  void SetUp() override {
    control_ = std::make_unique<Control>(
        rowstest::Source(kColumns, "2, 2001-03-05, 1.5, \"a\"", kObjects));
    ASSERT_NE(control_->window, nullptr);
    page_ = std::make_unique<Page>(control_->in());
  }
  RZ_HTML_GENERATOR& g() { return *page_->generator; }
  std::string creation(int16_t c) {
    RZ_HTML_BUFFER b{};
    g().writeColumnCreation(&b, c, &control_->store()->column[c]);
    return Taken(&b);
  }
  std::unique_ptr<Control> control_;
  std::unique_ptr<Page> page_;
};

TEST_F(Definitions, ColumnObjectsWithTheirFunctions) {
  const std::string qty = creation(1);
  EXPECT_NE(qty.find("function htmlrz_validate_qty(exprCtx)"), std::string::npos) << qty;
  EXPECT_NE(qty.find("function htmlrz_validateMsg_qty(exprCtx)"), std::string::npos) << qty;
  EXPECT_NE(qty.find("htmlrz.cols[1] = new HTRZ_ColumnClass(1, 'qty',RZ_FloatParse,RZ_IsNumber,"
                     "htmlrz_validate_qty,htmlrz_validateMsg_qty,null,'qty');\r\n"),
            std::string::npos)
      << qty;
  // "[general]" is no number format; without any format there is no
  // format function. The default edit selects its text and shows a focus
  // rectangle.
  EXPECT_NE(qty.find("new HTRZ_ColumnGob(htmlrz, \"qty\", 1, 0, 0, false, false, true, !!(0+1), null, null, null);"),
            std::string::npos)
      << qty;
  EXPECT_NE(qty.find("addDepend(new HTRZ_DependColumn(htmlrz, \"qty\"));"), std::string::npos);

  // A rule the client can not evaluate leaves a comment and null.
  const std::string price = creation(3);
  EXPECT_NE(price.find("// could not generate validate expression function for price\r\n"
                       "/* sum(price for all) > 0 */\r\n"),
            std::string::npos)
      << price;
  EXPECT_NE(price.find("new HTRZ_ColumnClass(3, 'price',RZ_FloatParse,RZ_IsNumber,null,null,null,'price');"),
            std::string::npos);
  EXPECT_NE(price.find("RZ_FormatNumber, \"#,##0.00\", null);"), std::string::npos) << price;

  // A date without an edit format edits in the short date; its display
  // format is the column's own.
  const std::string d = creation(2);
  EXPECT_NE(d.find("RZ_DateParse,RZ_IsDate"), std::string::npos);
  EXPECT_NE(d.find("RZ_FormatDate, \"[general]\", \"[SHORTDATE]\");"), std::string::npos) << d;
  // The library sections come once per page.
  EXPECT_EQ(Count(d, "function RZ_DateClass"), 1u);
  EXPECT_EQ(Count(creation(2), "function RZ_DateClass"), 0u);
}

TEST_F(Definitions, AComputedFieldIsDefinedOnceForEachColumnItUses) {
  const std::string all = creation(1) + creation(3);
  EXPECT_EQ(Count(all, "function htmlrz_compute_total(exprCtx)"), 1u) << all;
  EXPECT_EQ(Count(all, "new HTRZ_ComputeGob(htmlrz, \"total\", 0, htmlrz_compute_total, null, null);"), 1u)
      << all;
  EXPECT_EQ(Count(all, "addDepend(new HTRZ_DependCompute(htmlrz, \"total\"));"), 2u);
}

TEST_F(Definitions, ThePageHeadCarriesTheControlItsContextAndFormats) {
  g().writeControlScript();
  const std::string head = g().writer()->page.text ? g().writer()->page.text : "";
  EXPECT_EQ(Count(head, "function HTRZ_RowscriberClass"), 1u);
  EXPECT_NE(head.find("ACTION=\"****** ERROR NO SELF LINK SPECIFIED! ******\""), std::string::npos) << head;
  EXPECT_NE(head.find("NAME=\"htmlrz_action\" VALUE=\"none\""), std::string::npos);
  EXPECT_NE(head.find("NAME=\"htmlrz_context\" VALUE=\"\""), std::string::npos);
  EXPECT_NE(head.find("var htmlrz = new HTRZ_RowscriberClass(\"htmlrz\");"), std::string::npos);
  EXPECT_NE(head.find("htmlrz.context = \"(htmlrz 0)(" + std::to_string(g().context->sequence) + " )\";"),
            std::string::npos);
  // One backslash, the yen sign of the code page, in the currency formats.
  EXPECT_NE(head.find("negativeCurrency: \"(\\\\#,##0.00)\""), std::string::npos) << head;
  // The input form's column objects, one per table column.
  EXPECT_EQ(Count(head, "new HTRZ_ColumnClass("), 4u);
}

}  // namespace
