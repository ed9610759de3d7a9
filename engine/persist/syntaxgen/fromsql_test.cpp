// Syntax made from a select over a database whose catalogue tables hold
// labels, headings with line breaks, validation rules with quotes and edit
// styles: every style's text compiles and retrieves the rows sqlite3 gives
// for the select; the catalogue's pieces are in the text as the syntax
// writes them; group sums equal SQL's GROUP BY.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/api/rzinstance.h"
#include "kvdbi.h"
#include "kvdbiattr.h"
#include "kvrzentries.h"
#include "rows/api/rzretrieve.h"
#include "rows_fixture.h"
#include "rzcompile_fixture.h"
#include "pg_server.h"
#include "sqlite_file.h"
#include "syntaxgen_fixture.h"

namespace {

// The edit styles of the catalogue: name, kind, flags and rows
// ("value|second"; the first row is the style's own).
struct Style {
  const char* name;
  int kind;
  unsigned long flags;
  std::vector<const char*> rows;
};

const Style kStyles[] = {
    // An edit style: upper case, a format, accelerator "n", limit 20.
    {"upname", 89, 0x01u | 0x80000000u, {"20|n", "!@@@|"}},
    // A drop-down list of the departments, sorted.
    {"depts", 87, 0x02u | 0x80000000u, {"8|d", "Sales", "S", "Dev", "D"}},
    // A check box of a label whose two values are Y and N.
    {"yn", 85, 0x04u, {"Active", "Y", "N"}},
    // Radio buttons of two columns.
    {"levels", 86, 0x08u | 0x40000000u, {"2", "Low", "1", "High", "2"}},
    // A drop-down object (its names are written unquoted).
    {"deptlist", 88, 0x10u | 0x80000000u, {"d_dept|9", "dept|", "dname|50,7"}},
    // A drop-down object whose name is no word of the syntax: absent.
    {"badlist", 88, 0x10u, {"d dept|9", "dept|", "dname|50,7"}},
    // An edit mask with a spin range and increment.
    {"spinner", 90, 0x20u | 0x20000000u, {"###|0", "1~~9|2"}},
    // Styles for the edge cases of the writer alone.
    {"quoteacc", 87, 0x02u, {"5|\"", "A", "a"}},
    {"blankacc", 87, 0x02u, {"5| ", "A", "a"}},
    {"slashbox", 85, 0x04u | 0x80000000u | 0x10000000u, {"a/b", "Y", "N"}},
    {"nomask", 90, 0x20u, {"\\N"}},
    {"nospin", 90, 0x20u | 0x20000000u | 0x40000000u, {"##|0", "1-9|0"}},
    {"secret", 89, 0x01u | 0x40000000u | 0x10000000u | 0x00080000u | 0x00100000u, {"8|", "|"}},
    {"coded", 89, 0x01u | 0x80000000u, {"6|", "|", "One", "1", "Two", "2"}},
};

std::string Quoted(const char* text) {
  if (!text) return "NULL";
  std::string out = "'";
  for (const char* p = text; *p; ++p) out += *p == '\'' ? std::string("''") : std::string(1, *p);
  return out + "'";
}

// The tables, their rows and the catalogue of the tests, in SQL that both
// databases take.
std::string CatalogueSql() {
  std::string sql =
      "create table emp(id integer primary key, name varchar(20), dept varchar(8), amount integer, active char(1),"
      " level integer, code varchar(3));\n"
      "insert into emp values(1, 'ann', 'S', 10, 'Y', 1, 'a');\n"
      "insert into emp values(2, 'bob', 'D', 20, 'N', 2, 'b');\n"
      "insert into emp values(3, 'cy', 'S', 5, 'Y', 1, NULL);\n"
      "insert into emp values(4, 'di', 'D', 7, NULL, 2, 'd');\n"
      "insert into emp values(5, 'ed', 'X', 1, 'N', 1, 'e');\n"
      "create table dept(dept varchar(8) primary key, dname varchar(20));\n"
      "insert into dept values('S', 'Sales'); insert into dept values('D', 'Dev');\n"
      "create table kvcatcol(tabname text, tabowner text, colname text, collabel text, colhead text, colfmt text,"
      " colvld text, coledit text, colinit text, colcmnt text);\n"
      "create table kvcatvld(valname text, valvald text, valtype int, valcntr int, valmsg text);\n"
      "create table kvcatfmt(fmtname text, fmtfrmt text, fmttype int, fmtjust int);\n"
      "create table kvcatedt(edtname text, edtedit text, edtvalue text, edtctrl int, edtseqn int, edtflag bigint,"
      " primary key(edtname, edtseqn));\n"
      "insert into kvcatcol values('emp', null, 'name', 'Full name:', 'Employee~nName', null, 'named', 'upname',"
      " 'nobody', null);\n"
      "insert into kvcatcol values('emp', null, 'dept', null, 'Dept', null, null, 'depts', null, null);\n"
      "insert into kvcatcol values('emp', null, 'amount', 'Amount:', null, 'money', 'positive', null, null, null);\n"
      "insert into kvcatcol values('emp', null, 'active', null, null, null, null, 'yn', null, null);\n"
      "insert into kvcatcol values('emp', null, 'level', null, null, null, null, 'levels', null, null);\n"
      "insert into kvcatcol values('emp', null, 'code', null, null, null, null, 'spinner', null, null);\n"
      "insert into kvcatfmt values('money', '#,##0', 81, 0);\n"
      "insert into kvcatvld values('named', '@name <> ''none'' and @name <> \"x~\"y\"', 81, 0,"
      " 'Name can''t be \"none\"');\n"
      "insert into kvcatvld values('positive', '@amount > 0', 81, 0, 'Amount must be > 0');\n";
  for (const Style& s : kStyles) {
    int seq = 0;
    for (const char* row : s.rows) {
      const std::string r = row;
      const size_t bar = r.find('|');
      const std::string value = bar == std::string::npos ? r : r.substr(0, bar);
      const std::string second = bar == std::string::npos ? "" : r.substr(bar + 1);
      const bool first = seq == 0;
      ++seq;
      sql += "insert into kvcatedt values(" + Quoted(s.name) + ", " +
             (value == "\\N" ? std::string("NULL") : Quoted(value.c_str())) + ", " +
             (second.empty() ? std::string("NULL") : Quoted(second.c_str())) + ", " + std::to_string(first ? s.kind : 0) +
             ", " + std::to_string(seq) + ", " + std::to_string(first ? s.flags : 0) + ");\n";
    }
  }
  return sql;
}

class FromSql : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<kvtest::SqliteFile>("s.db");
    ASSERT_EQ(db_->python("c.executescript('''" + CatalogueSql() + "''')\nc.commit()"), "");
    Open("SQLite", "", "", "", db_->path());
  }
  void Open(const char* dbms, const std::string& server, const std::string& user, const std::string& password,
            const std::string& database) {
    pool_ = kvstg_begin(0);
    parent_ = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                              nullptr);
    DBI_LogIn(pool_, dbms, server.c_str(), user.c_str(), password.c_str(), "", &t_);
    DBI_Connect(t_, database.c_str(), "", "", nullptr);
    ASSERT_EQ(+t_->error, 0) << t_->message;
  }
  void TearDown() override {
    if (t_) DBI_Disconnect(t_);
    DestroyWindow(parent_);
    kvstg_end(pool_);
  }

  // The syntax of the select in the style, "" on a failure (errors_ holds
  // the message).
  std::string Generate(const char* select, const char* style, const void* arguments = nullptr) {
    memset(errors_, 'x', sizeof errors_);
    char* text = rzSyntaxFromSQL(pool_, nullptr, t_, select, arguments, style, errors_);
    std::string out = text ? text : "";
    if (text) rzSyntaxFree(pool_, text);
    return out;
  }

  // The rows the syntax retrieves, each "a|b|..." of the items as text
  // ("None" for a null), in the order of the columns named.
  std::vector<std::string> Retrieved(const std::string& syntax, const std::vector<const char*>& columns) {
    rztest::Compiled compiled(syntax.c_str());
    EXPECT_NE(compiled.instance, nullptr) << compiled.error << "\n" << syntax;
    if (!compiled.instance) return {};
    HWND w = rzCreateWindow(nullptr, "made", WS_CHILD, 0, 0, 300, 200, parent_, nullptr, nullptr, compiled.instance);
    compiled.instance->row_store->transaction = t_;
    const int32_t n = rzRetrieve(w, nullptr, 0);
    std::vector<std::string> out;
    for (int32_t r = 1; r <= n; ++r) {
      std::string line;
      for (size_t k = 0; k < columns.size(); ++k) {
        char text[256] = "";
        const int16_t column = static_cast<int16_t>(rzGetColumnNumber(w, columns[k]));
        EXPECT_GT(column, 0) << columns[k];
        const int32_t got = rzGetItemString(w, r, column, text, sizeof text, 0, 0);
        line += (k ? "|" : "") + std::string(got == -6 || got < 0 ? "None" : text);
      }
      out.push_back(line);
    }
    last_describe_.clear();
    for (const std::string& request : describes_) {
      char* answer = rzDescribe(w, request.c_str());
      last_describe_.push_back(answer ? answer : "<null>");
      if (answer) rzStgFree(w, answer);
    }
    DestroyWindow(w);
    return out;
  }

  std::vector<std::string> SqlRows(const std::string& query) {
    std::vector<std::string> out;
    const std::string all = pg_ ? pg_->psql(query) : db_->rows(query);
    for (size_t start = 0; start < all.size();) {
      const size_t end = all.find('\n', start);
      out.push_back(all.substr(start, end - start));
      start = end == std::string::npos ? all.size() : end + 1;
    }
    return out;
  }

  std::unique_ptr<kvtest::SqliteFile> db_;
  std::unique_ptr<PgDatabase> pg_;
  KVSTG_POOL* pool_ = nullptr;
  HWND parent_ = nullptr;
  DBI_TRANSACTION* t_ = nullptr;
  char errors_[256];
  std::vector<std::string> describes_, last_describe_;
};


constexpr const char* kSelect = "SELECT id, name, dept, amount FROM emp ORDER BY id";

TEST_F(FromSql, EveryStyleCompilesAndRetrievesTheSelectsRows) {
  const std::vector<std::string> expected = SqlRows("SELECT id, name, dept, amount FROM emp ORDER BY id");
  ASSERT_EQ(expected.size(), 5u);
  const char* styles[] = {nullptr,
                          "style(type=grid)",
                          "style(type=query)",
                          "style(type=tabular) rowscriber(rows_per_detail=2)",
                          "style(type=form vertical_size=40)",
                          "style(type=label)",
                          "style(type=nested)",
                          "style(type=group) group(3)",
                          "style(type=graph)",
                          "style(type=ole)"};
  for (const char* style : styles) {
    SCOPED_TRACE(style ? style : "(default)");
    const std::string syntax = Generate(kSelect, style);
    ASSERT_NE(syntax, "") << errors_;
    EXPECT_STREQ(errors_, "");
    std::vector<std::string> rows = Retrieved(syntax, {"id", "name", "dept", "amount"});
    // The group report sorts by its group column.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, expected) << syntax;
  }
  // The rich-text document: each column's catalogue label (or its name and
  // ": ") and its input field; the text compiles.
  setenv("KVPATH", KV_STANDIN_DIR, 1);
  const std::string rich = Generate(kSelect, "style(type=richtext)");
  unsetenv("KVPATH");
  EXPECT_NE(rich.find("\r\ndetail(text=\"Id: {ID}~r~nFull name: {NAME}~r~nDept: {DEPT}~r~nAmount: {AMOUNT}~r~n\" )"),
            std::string::npos)
      << rich;
  EXPECT_NE(rich.find("\r\ncolumn(name=amount id=4 visible=\"1\" lineremove=no multiline=no width.autosize=yes "
                      "width=\"0\" alignment=\"0\" tabsequence=1 format=\"#,##0\" )"),
            std::string::npos)
      << rich;
  {
    rztest::Compiled compiled(rich.c_str());
    EXPECT_NE(compiled.instance, nullptr) << compiled.error << "\n" << rich;
  }
  // Without the rich-text library: no text and no message.
  EXPECT_EQ(Generate(kSelect, "style(type=richtext)"), "");
  EXPECT_STREQ(errors_, "");
  // A crosstab style lays the columns out as the tabular one for the
  // crosstab presentation.
  const std::string crosstab = Generate(kSelect, "style(type=crosstab)");
  EXPECT_NE(crosstab.find(" processing=4 "), std::string::npos) << crosstab;
  rztest::Compiled compiled(crosstab.c_str());
  EXPECT_NE(compiled.instance, nullptr) << compiled.error << "\n" << crosstab;
}

constexpr const char* kAll = "SELECT id, name, dept, amount, active, level, code FROM emp";

// Pieces of the text of every style over the catalogue's columns: the
// table entries with their validation rules, initial values and code
// tables, in the syntax's quoting.
TEST_F(FromSql, TheTableSectionCarriesTheCataloguesRulesValuesAndKeys) {
  const std::string s = Generate(kAll, "style(type=grid)");
  ASSERT_NE(s, "") << errors_;
  for (const char* piece : {
           "\r\ntable(\r\n\tcolumn=(type=long update=yes key=yes updatewhereclause = yes name=id  dbname=\"emp.id\")",
           "\r\n\tcolumn=(type=char(40) validation=\" gettext()  <> ~'none~' and  gettext()  <> ~\"x~~~\"y~\"\" "
           "validationmsg=\"Name can~'t be ~\"none~\"\" update=yes updatewhereclause = yes initial=\"nobody\"  "
           "name=name  dbname=\"emp.name\")",
           "values=\"Sales\tS/Dev\tD/\" name=dept ",
           "validation=\" real(gettext())  > 0\" validationmsg=\"Amount must be > 0\"",
           "values=\"Low\t1/High\t2/\" name=level ",
           "\r\n\tretrieve=\"SELECT id, name, dept, amount, active, level, code FROM emp\"",
           "\r\n\tupdate=\"emp\" updatewhere=1)",
       })
    EXPECT_NE(s.find(piece), std::string::npos) << piece << "\n" << s;
  // A check box's states are no code table outside the query style.
  EXPECT_NE(s.find("name=active  dbname"), std::string::npos) << s;
}

// Each kind of catalogue edit style in the column objects, outside and in
// the query style; the compiled objects have the styles.
TEST_F(FromSql, EachEditStyleKindIsWrittenIntoItsColumn) {
  const struct {
    const char* style;
    std::vector<const char*> pieces;
  } cases[] = {
      {"style(type=grid)",
       {"tabsequence=20 edit.name=\"upname\" accelerator=\"n\" edit.limit=20 edit.case=upper edit.format=\"!@@@ \""
        "edit.focusrectangle=no edit.autoselect=no alignment=\"0\" ",
        "edit.name=\"depts\" accelerator=\"d\" ddlb.limit=8 ddlb.sorted=yes ddlb.allowedit=no ddlb.case=any "
        "alignment=\"0\" ",
        "edit.name=\"yn\" checkbox.text=\"Active\" checkbox.on=\"Y\" checkbox.off=\"N\" checkbox.scale=no "
        "checkbox.3d=no alignment=\"0\" ",
        "edit.name=\"levels\" radiobuttons.columns=2 radiobuttons.3d=yes radiobuttons.scale=no alignment=\"1\" ",
        "edit.name=\"spinner\" editmask.mask=\"###\" editmask.spin=yes editmask.spinrange=\"1~~~~9\" "
        "editmask.spinincr=2 alignment=\"0\" ",
        "format=\"#,##0\" alignment=\"1\" "}},
      {"style(type=query)",
       {"edit.name=\"upname\" accelerator=\"n\" edit.limit=0 edit.case=upper edit.format=\"!@@@ \""
        "edit.focusrectangle=no edit.autoselect=no edit.autohscroll=yes alignment=\"0\" ",
        "edit.name=\"depts\" accelerator=\"d\" ddlb.limit=0 ddlb.sorted=yes ddlb.allowedit=yes ddlb.case=any "
        "ddlb.autohscroll=yes alignment=\"0\" ",
        "edit.name=\"yn\" ddlb.limit=0 ddlb.allowedit=yes ddlb.case=any ddlb.autohscroll=yes alignment=\"0\" ",
        "values=\"Y/N/\" name=active ",
        "edit.name=\"levels\" ddlb.limit=0 ddlb.allowedit=yes ddlb.case=any ddlb.autohscroll=yes "
        "ddlb.useasborder=no alignment=\"0\" ",
        "edit.name=\"spinner\" edit.limit=0 edit.case=any edit.format=\"### \"edit.autoselect=no "
        "edit.autohscroll=yes alignment=\"0\" ",
        // No format and no catalogue heading in the query style.
        "tabsequence=40 alignment=\"0\" ", "text(band=header text=\"Name\" "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    const std::string s = Generate(kAll, c.style);
    ASSERT_NE(s, "") << errors_;
    for (const char* piece : c.pieces) EXPECT_NE(s.find(piece), std::string::npos) << piece << "\n" << s;
    rztest::Compiled compiled(s.c_str());
    ASSERT_NE(compiled.instance, nullptr) << compiled.error << "\n" << s;
  }
}

// A drop-down object's names are written without quotes; a name that is
// no word of the syntax leaves the style out and the default attributes
// in.
TEST_F(FromSql, DropDownObjectNamesAreWordsOrTheStyleIsLeftOut) {
  ASSERT_EQ(db_->python("c.execute(\"update kvcatcol set coledit = 'deptlist' where colname = 'dept'\")\n"
                        "c.execute(\"update kvcatcol set coledit = 'badlist' where colname = 'name'\")\nc.commit()"),
            "");
  DBI_EditStyleHash(t_);
  const std::string s = Generate(kSelect, "style(type=grid)");
  ASSERT_NE(s, "") << errors_;
  EXPECT_NE(s.find("edit.name=\"deptlist\" ddrz.name=d_dept ddrz.displaycolumn=dname "
                   "ddrz.datacolumn=dept ddrz.percentwidth=50 ddrz.lines=7 ddrz.limit=9 ddrz.allowedit=yes "
                   "ddrz.case=any ddrz.useasborder=no alignment=\"0\" "),
            std::string::npos)
      << s;
  EXPECT_EQ(s.find("badlist"), std::string::npos) << s;
  EXPECT_NE(s.find("tabsequence=20 edit.limit=40 alignment=\"0\" "), std::string::npos) << s;
}

// Catalogue headings with line breaks make a header of two text lines;
// labels name the form's texts; two tables without headings give headings
// of the table's and the column's names.
TEST_F(FromSql, HeadingsAndLabelsComeFromTheCatalogue) {
  std::string s = Generate(kSelect, "style(type=grid)");
  EXPECT_NE(s.find("text(band=header text=\"Employee~nName\" "), std::string::npos) << s;
  EXPECT_NE(s.find("text(band=header text=\"Dept\" "), std::string::npos) << s;
  EXPECT_NE(s.find("text(band=header text=\"Amount\" "), std::string::npos) << s;
  const std::string oneLine = Generate("SELECT id, dept FROM emp", "style(type=grid)");
  const auto headerOf = [](const std::string& t) {
    const size_t at = t.find("\r\nheader(height=");
    return at == std::string::npos ? -1 : atoi(t.c_str() + at + 16);
  };
  EXPECT_GT(headerOf(s), headerOf(oneLine)) << "two heading lines";
  {
    rztest::Compiled compiled(s.c_str());
    ASSERT_NE(compiled.instance, nullptr) << compiled.error;
  }
  s = Generate(kSelect, "style(type=form)");
  for (const char* piece : {"text(band=detail text=\"Id:\" ", "text(band=detail text=\"Full name:\" ",
                            "text(band=detail text=\"Dept:\" ", "text(band=detail text=\"Amount:\" "})
    EXPECT_NE(s.find(piece), std::string::npos) << piece << "\n" << s;

  const char* two = "SELECT emp.id, dept.dname FROM emp, dept WHERE emp.dept = dept.dept ORDER BY emp.id";
  s = Generate(two, nullptr);
  ASSERT_NE(s, "") << errors_;
  for (const char* piece : {"text(band=header text=\"Emp~r~nId\" ", "text(band=header text=\"Dept~r~nDname\" ",
                            " name=emp_id  dbname=\"emp.id\")", " name=dept_dname  dbname=\"dept.dname\")"})
    EXPECT_NE(s.find(piece), std::string::npos) << piece << "\n" << s;
  EXPECT_EQ(s.find("update="), std::string::npos) << "two tables: no update table\n" << s;
  EXPECT_EQ(Retrieved(s, {"emp_id", "dept_dname"}),
            SqlRows("SELECT emp.id, dept.dname FROM emp, dept WHERE emp.dept = dept.dept ORDER BY emp.id"));
}

// The group report's sums per group and of all rows are those of SQL's
// GROUP BY.
TEST_F(FromSql, GroupSumsEqualTheSqlTotals) {
  const std::string s = Generate("SELECT dept, name, amount FROM emp", "style(type=group) group(1)");
  ASSERT_NE(s, "") << errors_;
  EXPECT_NE(s.find("sort=\"dept a \")"), std::string::npos) << s;
  EXPECT_NE(s.find("by=( \"dept\"))"), std::string::npos) << s;
  EXPECT_NE(s.find("expression=\"sum(amount for group 1)\" "), std::string::npos) << s;
  // The last row of each group, with the group's sum and the total.
  describes_.clear();
  const std::vector<std::string> groups = SqlRows("SELECT dept, sum(amount), count(*) FROM emp GROUP BY dept ORDER BY dept");
  int32_t row = 0;
  for (const std::string& g : groups) {
    const size_t bar2 = g.rfind('|');
    row += atoi(g.c_str() + bar2 + 1);
    describes_.push_back("evaluate('sum(amount for group 1)', " + std::to_string(row) + ")");
  }
  describes_.push_back("evaluate('sum(amount for all)', 1)");
  const std::vector<std::string> rows = Retrieved(s, {"dept", "amount"});
  ASSERT_EQ(rows.size(), 5u);
  ASSERT_EQ(last_describe_.size(), groups.size() + 1);
  for (size_t i = 0; i < groups.size(); ++i) {
    const std::string& g = groups[i];
    EXPECT_EQ(last_describe_[i], g.substr(g.find('|') + 1, g.rfind('|') - g.find('|') - 1)) << g;
  }
  EXPECT_EQ(last_describe_.back(), SqlRows("SELECT sum(amount) FROM emp")[0]);
}

// The catalogue's table entry gives the fonts: the data font to the
// column objects, the heading font to the tabular headings and the label
// font to the form's labels; a negative height is in points.
TEST_F(FromSql, TheCataloguesTableFontsAreTheColumnsAndTextsFonts) {
  ASSERT_EQ(db_->python(
                "c.execute('create table kvcattbl(tabname text, tabowner text, tabcmnt text, tabdfhgt int, tabdfwgt int,"
                " tabdfitl int, tabdfunl int, tabdfchr int, tabdfptc int, tabdffce text, tabhfhgt int, tabhfwgt int,"
                " tabhfitl int, tabhfunl int, tabhfchr int, tabhfptc int, tabhffce text, tablfhgt int, tablfwgt int,"
                " tablfitl int, tablfunl int, tablfchr int, tablfptc int, tablffce text)')\n"
                "c.execute(\"insert into kvcattbl values('emp', null, 'staff', -12, 700, 0, 0, 0, 34, 'Arial',"
                " -10, 400, 1, 0, 0, 18, 'Times New Roman', -9, 400, 0, 1, 0, 49, 'Courier New')\")\n"
                "c.commit()"),
            "");
  const std::string grid = Generate(kSelect, "style(type=grid)");
  ASSERT_NE(grid, "") << errors_;
  for (const char* piece :
       {"tabsequence=10 alignment=\"1\" font.face=\"Arial\" font.height=\"-12\" font.weight=\"700\" font.charset=\"0\" "
        "font.pitch=\"2\" font.family=\"2\" font.underline=\"0\" font.italic=\"0\" ",
        "text(band=header text=\"Id\" x=\"12\" y=\"7\" height=\"", "font.face=\"Times New Roman\" font.height=\"-10\" "
        "font.weight=\"400\" font.charset=\"0\" font.pitch=\"2\" font.family=\"1\" font.underline=\"0\" "
        "font.italic=\"1\" "})
    EXPECT_NE(grid.find(piece), std::string::npos) << piece << "\n" << grid;
  const std::string form = Generate(kSelect, "style(type=form)");
  EXPECT_NE(form.find("font.face=\"Courier New\" font.height=\"-9\" font.weight=\"400\" font.charset=\"0\" "
                      "font.pitch=\"1\" font.family=\"3\" font.underline=\"1\" font.italic=\"0\" "),
            std::string::npos)
      << form;
  EXPECT_EQ(Retrieved(form, {"id", "name"}), SqlRows("SELECT id, name FROM emp ORDER BY id"));
}

// The edit-style writer alone, outside and in the query style: the edge
// cases of accelerators, check-box states, masks and spin increments, and
// the kinds the query style changes.
TEST_F(FromSql, EditStyleWriterEdgeCases) {
  DBI_EditStyleHash(t_);
  const struct {
    const char* name;
    int query;
    const char* text;  // null: no style, nothing written
  } cases[] = {
      {"quoteacc", 0,
       "edit.name=\"quoteacc\" accelerator='\"' ddlb.limit=5 ddlb.allowedit=no ddlb.case=any "},
      {"blankacc", 0, "edit.name=\"blankacc\" ddlb.limit=5 ddlb.allowedit=no ddlb.case=any "},
      {"slashbox", 0,
       "edit.name=\"slashbox\" checkbox.text=\"a/b\" checkbox.on=\"Y\" checkbox.off=\"N\" checkbox.lefttext=yes "
       "checkbox.scale=yes checkbox.3d=no "},
      {"nomask", 0, "edit.name=\"nomask\" editmask.mask=\" \" editmask.focusrectangle=no "},
      {"nospin", 0,
       "edit.name=\"nospin\" editmask.mask=\"##\" editmask.autoskip=yes editmask.spin=yes "
       "editmask.spinrange=\"1-9\" "},
      {"secret", 0,
       "edit.name=\"secret\" edit.limit=8 edit.case=lower edit.focusrectangle=no edit.autoselect=no "
       "edit.password=yes edit.required=yes edit.nilisnull=yes "},
      {"secret", 1,
       "edit.name=\"secret\" edit.limit=0 edit.case=lower edit.focusrectangle=no edit.autoselect=no "
       "edit.nilisnull=yes edit.autohscroll=yes "},
      {"coded", 0, "edit.name=\"coded\" edit.limit=6 edit.case=upper edit.focusrectangle=no edit.autoselect=no "},
      // An edit with a code table is a drop-down list in the query style.
      {"coded", 1,
       "edit.name=\"coded\" ddlb.limit=0 ddlb.allowedit=yes ddlb.case=upper ddlb.autohscroll=yes "},
      {"deptlist", 1,
       "edit.name=\"deptlist\" ddrz.name=d_dept ddrz.displaycolumn=dname ddrz.datacolumn=dept "
       "ddrz.percentwidth=50 ddrz.lines=7 ddrz.limit=9 ddrz.allowedit=yes ddrz.case=any ddrz.useasborder=no "},
      {"missing", 0, nullptr},
      {"badlist", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.query ? " (query)" : ""));
    syntest::Context ctx;
    ctx->transaction = t_;
    ctx->query = c.query;
    EXPECT_EQ(rzSynWriteEditStyle(ctx.get(), c.name), c.text ? 1 : 0);
    EXPECT_EQ(ctx.Take(), c.text ? c.text : "");
  }
  // The code tables of the table entries: a check box's states only in the
  // query style.
  syntest::Context ctx;
  ctx->transaction = t_;
  EXPECT_EQ(rzSynWriteValues(ctx.get(), "coded"), 1);
  EXPECT_EQ(ctx.Take(), " values=\"One\t1/Two\t2/\"");
  EXPECT_EQ(rzSynWriteValues(ctx.get(), "slashbox"), 1);
  EXPECT_EQ(ctx.Take(), "");
  ctx->query = 1;
  EXPECT_EQ(rzSynWriteValues(ctx.get(), "slashbox"), 1);
  EXPECT_EQ(ctx.Take(), " values=\"Y/N/\"");
  EXPECT_EQ(rzSynWriteValues(ctx.get(), "missing"), 0);
}

// Rows per detail repeat every column and heading side by side with the
// same column numbers; the tab sequence runs on across the repetitions.
TEST_F(FromSql, RowsPerDetailRepeatTheColumnsWithOneTabSequence) {
  const std::string s = Generate("SELECT id, dept FROM emp", "style(type=tabular) rowscriber(rows_per_detail=3)");
  ASSERT_NE(s, "") << errors_;
  size_t at = 0;
  for (const char* piece : {"id=1 ", "row_in_detail=1 tabsequence=10 ", "id=2 ", "row_in_detail=1 tabsequence=20 ",
                            "id=1 ", "row_in_detail=2 tabsequence=30 ", "id=2 ", "row_in_detail=2 tabsequence=40 ",
                            "id=1 ", "row_in_detail=3 tabsequence=50 ", "id=2 ", "row_in_detail=3 tabsequence=60 "}) {
    at = s.find(piece, at);
    ASSERT_NE(at, std::string::npos) << piece << "\n" << s;
  }
  EXPECT_NE(s.find(" rows_per_detail=3)"), std::string::npos) << s;
  EXPECT_NE(s.find("name=dept_t_3 "), std::string::npos) << s;
  rztest::Compiled compiled(s.c_str());
  EXPECT_NE(compiled.instance, nullptr) << compiled.error << "\n" << s;
}

// A title of two lines moves the headings down by three text lines and a
// sixteenth of an inch; a select whose only numeric columns are group
// columns has no sums; a form whose columns do not fit starts strips to the
// right; the column list stacks the columns without texts.
TEST_F(FromSql, GroupTitlesFormStripsAndTheColumnList) {
  std::string s = Generate("SELECT dept, name, amount, level FROM emp", "style(type=group) group(1) title(\"Staff~nList\")");
  ASSERT_NE(s, "") << errors_;
  // 96 dots per inch, base units: a text line of the default font and
  // a sixteenth of an inch (6 pixels) below three of them.
  const auto number = [&](const std::string& after) {
    const size_t at = s.find(after);
    return at == std::string::npos ? -1 : atoi(s.c_str() + at + after.size());
  };
  EXPECT_NE(s.find("text(band=header text=\"Staff~nList\" x=\"0\" y=\"4\" "), std::string::npos) << s;
  EXPECT_NE(s.find("expression=\"sum(amount for group 1)\" "), std::string::npos) << s;
  EXPECT_NE(s.find("expression=\"sum(level for all)\" "), std::string::npos) << s;
  const int headingY = number("text(band=header text=\"Amount\" x=\"" + std::to_string(number("column(band=detail id=3 x=\"")) +
                              "\" y=\"");
  const int dateY = number("compute(band=header x=\"0\" y=\"");
  EXPECT_GT(headingY, dateY) << s;
  {
    rztest::Compiled compiled(s.c_str());
    ASSERT_NE(compiled.instance, nullptr) << compiled.error << "\n" << s;
  }
  s = Generate("SELECT id, name FROM emp", "style(type=group) group(1)");
  EXPECT_EQ(s.find("summary("), std::string::npos) << s;
  EXPECT_EQ(s.find("sum("), std::string::npos) << s;
  EXPECT_NE(s.find(" trailer.height=0 "), std::string::npos) << s;

  s = Generate(kSelect, "style(type=form vertical_size=150)");
  ASSERT_NE(s, "") << errors_;
  // Two columns a strip: the third column starts a strip to the right.
  const auto xOf = [&](const char* id) {
    const size_t at = s.find(std::string("column(band=detail ") + id + " x=\"");
    return at == std::string::npos ? -1 : atoi(s.c_str() + s.find("x=\"", at) + 3);
  };
  EXPECT_EQ(xOf("id=1"), xOf("id=2")) << s;
  EXPECT_GT(xOf("id=3"), xOf("id=2")) << s;
  EXPECT_EQ(xOf("id=3"), xOf("id=4")) << s;

  s = Generate("SELECT dept, dname FROM dept", "style(type=label)");
  ASSERT_NE(s, "") << errors_;
  EXPECT_EQ(s.find("text(band="), std::string::npos) << s;
  EXPECT_EQ(s.find("edit.limit"), std::string::npos) << "no default edit attributes\n" << s;
  EXPECT_NE(s.find(" label.name=\" \")"), std::string::npos) << s;
}

// What cannot be made gives no text and the message.
TEST_F(FromSql, FailuresGiveNoTextAndTheirMessage) {
  const struct {
    const char* select;
    const char* style;
    std::string message;  // the start of it
  } cases[] = {
      {"", nullptr, rowstest::Cp932("空行は不適切な SQL Select です。")},
      {"SELECT id FROM emp", "style(type=nonsense)", ""},
      {"SELECT nothing FROM nowhere", nullptr, ""},
      {"SELECT id FROM emp WHERE id = :missing", nullptr, rowstest::Cp932("Select 文の引数が不適切")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.select);
    EXPECT_EQ(Generate(c.select, c.style), "");
    EXPECT_NE(errors_[0], 0);
    EXPECT_EQ(std::string(errors_).substr(0, c.message.size()), c.message);
  }
  // A database failure names the statement after the database's text.
  Generate("SELECT nothing FROM nowhere", nullptr);
  EXPECT_NE(std::string(errors_).find("\n\nSELECT nothing FROM nowhere"), std::string::npos) << errors_;
}

// A select in the graphical form is converted to SQL for the database; the
// retrieve entry keeps the caller's text, line breaks too.
TEST_F(FromSql, TheGraphicalFormIsDescribedAsSqlAndKeptAsGiven) {
  const char* graphical = "KVSELECT(TABLE(NAME=\"emp\") COLUMN(NAME=\"emp.id\") COLUMN(NAME=\"emp.name\"))";
  const std::string s = Generate(graphical, nullptr);
  ASSERT_NE(s, "") << errors_;
  for (const char* piece : {"retrieve=\"KVSELECT(TABLE(NAME=~\"emp~\") COLUMN(NAME=~\"emp.id~\") "
                            "COLUMN(NAME=~\"emp.name~\"))\"",
                            "update=\"emp\" updatewhere=1", "validationmsg=\"Name can~'t be ~\"none~\"\""})
    EXPECT_NE(s.find(piece), std::string::npos) << piece << "\n" << s;
  rztest::Compiled compiled(s.c_str());
  ASSERT_NE(compiled.instance, nullptr) << compiled.error << "\n" << s;
  EXPECT_STREQ(compiled.instance->row_store->column[2].name, "name");
  const std::string broken = Generate("SELECT id\r\n, name FROM emp", nullptr);
  EXPECT_NE(broken.find("retrieve=\"SELECT id~r~n, name FROM emp\""), std::string::npos) << broken;
}

// The same catalogue on PostgreSQL: every style's text compiles and
// retrieves what psql gives; the catalogue's rules, code tables and edit
// styles are written as on SQLite; the group sums are SQL's.
class FromSqlPg : public FromSql {
 protected:
  void SetUp() override {
    if (!PgServer::get().available()) GTEST_SKIP() << PgServer::get().reason();
    pg_ = std::make_unique<PgDatabase>();
    ASSERT_EQ(pg_->created(), "");
    ASSERT_EQ(pg_->psql(CatalogueSql()), "");
    const PgServer& server = PgServer::get();
    Open("PostgreSQL", server.servername(), server.user(), server.password(), pg_->name());
  }
  void TearDown() override {
    if (!pg_) return;
    FromSql::TearDown();
    pg_.reset();
  }
};

TEST_F(FromSqlPg, EveryStyleRetrievesWhatPsqlGivesWithTheCatalogue) {
  const std::vector<std::string> expected = SqlRows("SELECT id, name, dept, amount FROM emp ORDER BY id");
  ASSERT_EQ(expected.size(), 5u);
  for (const char* style : {"style(type=grid)", "style(type=query)", "style(type=form)", "style(type=label)",
                            "style(type=group) group(3)", "style(type=graph)"}) {
    SCOPED_TRACE(style);
    const std::string syntax = Generate(kSelect, style);
    ASSERT_NE(syntax, "") << errors_;
    std::vector<std::string> rows = Retrieved(syntax, {"id", "name", "dept", "amount"});
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, expected) << syntax;
  }
  const std::string s = Generate(kAll, "style(type=grid)");
  for (const char* piece :
       {"validation=\" gettext()  <> ~'none~' and  gettext()  <> ~\"x~~~\"y~\"\" validationmsg=\"Name can~'t be "
        "~\"none~\"\"",
        "values=\"Sales\tS/Dev\tD/\" name=dept ", "update=\"emp\" updatewhere=1",
        "edit.name=\"depts\" accelerator=\"d\" ddlb.limit=8 ddlb.sorted=yes ddlb.allowedit=no ddlb.case=any ",
        "edit.name=\"yn\" checkbox.text=\"Active\" checkbox.on=\"Y\" checkbox.off=\"N\" ",
        "edit.name=\"levels\" radiobuttons.columns=2 ", "edit.name=\"spinner\" editmask.mask=\"###\" ",
        "text(band=header text=\"Employee~nName\" "})
    EXPECT_NE(s.find(piece), std::string::npos) << piece << "\n" << s;
  // The catalogue's table fonts.
  ASSERT_EQ(pg_->psql("create table kvcattbl(tabname text, tabowner text, tabcmnt text, tabdfhgt int, tabdfwgt int,"
                      " tabdfitl int, tabdfunl int, tabdfchr int, tabdfptc int, tabdffce text, tabhfhgt int,"
                      " tabhfwgt int, tabhfitl int, tabhfunl int, tabhfchr int, tabhfptc int, tabhffce text,"
                      " tablfhgt int, tablfwgt int, tablfitl int, tablfunl int, tablfchr int, tablfptc int,"
                      " tablffce text);"
                      "insert into kvcattbl values('emp', null, 'staff', -12, 700, 0, 0, 0, 34, 'Arial', null, null,"
                      " null, null, null, null, null, null, null, null, null, null, null, null);"),
            "");
  const std::string fonts = Generate(kSelect, "style(type=grid)");
  EXPECT_NE(fonts.find("tabsequence=10 alignment=\"1\" font.face=\"Arial\" font.height=\"-12\" font.weight=\"700\" "),
            std::string::npos)
      << fonts;
  // The group report's sums against SQL's.
  describes_ = {"evaluate('sum(amount for all)', 1)"};
  Retrieved(Generate("SELECT dept, name, amount FROM emp", "style(type=group) group(1)"), {"dept"});
  ASSERT_EQ(last_describe_.size(), 1u);
  EXPECT_EQ(last_describe_[0], SqlRows("SELECT sum(amount) FROM emp")[0]);
}

}  // namespace
