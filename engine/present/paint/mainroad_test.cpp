// The main road of painting: a table Python's sqlite3 made (Japanese
// texts, numbers, decimals, dates and nulls) retrieved into a free-form
// control with a group header, a trailer with a sum and every drawing
// kind, and into a grid, on a host window; each control painted into its
// window, its screenshot read back by PIL.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "present/api/rzcontrol.h"
#include "command_output.h"
#include "core/api/rzattrs.h"
#include "kvplat_screenshot.h"
#include "paint_fixture.h"
#include "rows/api/rzgroups.h"
#include "rows/retrieve/retrieve_fixture.h"

namespace {

using namespace retrievetest;

// Enough rows to run past the 440-pixel control: at 22 pixels each they need 6600.
constexpr int kEmp = 300;

// emp: id, a Japanese name (null on every 17th row), a salary (null on
// every 13th), a decimal bonus, a hiring date (null on every 19th) and a
// department 0 to 4 (null on every 23rd).
std::string emp_rows() {
  // Row 7 shows the pattern: name abc7, salary 1087.5, bonus 49.07, hired 2001-06-17, and no
  // department because 7 % 23 is 7. The periods 17, 13, 19 and 23 differ, so the nulls fall in
  // different rows for the most part.
  return "c.execute('create table emp (id integer, name varchar(40), salary double, bonus decimal(10,2), "
         "hired date, dept integer)')\n"
         "import datetime\n"
         "words = ['髙橋', '①②', 'ｶﾀｶﾅ', 'データ', '表示', 'ソ', '～', 'abc']\n"
         "rows = []\n"
         "for i in range(" + std::to_string(kEmp) + "):\n"
         "    name = None if i % 17 == 3 else '%s%d' % (words[i % 8], i)\n"
         "    salary = None if i % 13 == 5 else 1000 + i * 12.5\n"
         "    bonus = '%d.%02d' % (i * 7 % 900, i % 100)\n"
         "    hired = None if i % 19 == 4 else (datetime.date(2001, 4, 1) + datetime.timedelta(days=i * 11)).isoformat()\n"
         "    dept = None if i % 23 == 7 else i % 5\n"
         "    rows.append((i, name, salary, bonus, hired, dept))\n"
         "c.executemany('insert into emp values (?, ?, ?, ?, ?, ?)', rows)\n"
         "c.commit()\n";
}

// Sorting by dept keeps each group's rows together, which the group on dept needs. SQLite sorts
// nulls first, so the 13 rows without a department (ids 7, 30, up to 283) form the first group.
const char kTable[] =
    "table(column=(type=long name=id dbname=\"id\") column=(type=char(40) name=name dbname=\"name\") "
    "column=(type=number name=salary dbname=\"salary\") column=(type=decimal(2) name=bonus dbname=\"bonus\") "
    "column=(type=date name=hired dbname=\"hired\") column=(type=long name=dept dbname=\"dept\") "
    "retrieve=\"SELECT id, name, salary, bonus, hired, dept FROM emp ORDER BY dept, id\")\r\n";

// Background mode 1 makes the text transparent, so the band colour stays visible around the
// glyphs.
const char kFont[] = " font.face=\"MS Gothic\" font.charset=\"128\" font.height=\"-9\" background.mode=\"1\" color=\"0\"";

// Text at y 3 with height 16 ends at 19, inside the 22-pixel detail row.
std::string column(int id, int x, int width, const std::string& format) {
  return "column(band=detail id=" + std::to_string(id) + " x=\"" + std::to_string(x) + "\" y=\"3\" width=\"" +
         std::to_string(width) + "\" height=\"16\" format=\"" + format + "\"" + kFont + ")\r\n";
}

std::string detail_columns() {
  // The fields cover x 4 to 44, 48 to 188, 192 to 282, 286 to 366 and 370 to 460. Both tests count
  // ink in these ranges, so a moved column needs its range moved too.
  return column(1, 4, 40, "0") + column(2, 48, 140, "[general]") + column(3, 192, 90, "#,##0.00") +
         column(4, 286, 80, "0.00") + column(5, 370, 90, "yyyy/mm/dd");
}

std::string freeform() {
  // Colours are decimal with red in the low byte: 255 is red, 16711680 is 0xFF0000 and so blue,
  // 8388736 is 0x800080, purple. The band greys 12632256 and 14737632 are 192 and 224 in each
  // channel. The pixel checks below expect these values.
  return "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=70 color=\"12632256\")\r\n"
         "summary(height=0)\r\nfooter(height=0)\r\ndetail(height=22 color=\"16777215\")\r\n" +
         std::string(kTable) +
         "group(level=1 header.height=20 header.color=\"14737632\" trailer.height=20 by=(\"dept\"))\r\n" +
         "text(band=header x=\"4\" y=\"4\" width=\"120\" height=\"16\" text=\"" + cp932("社員一覧") + "\"" + kFont +
         ")\r\n"
         "rectangle(band=header x=\"200\" y=\"8\" width=\"30\" height=\"20\" brush.hatch=\"6\" brush.color=\"255\" "
         "pen.style=\"0\" pen.width=\"1\" pen.color=\"0\" background.mode=\"1\")\r\n"
         "ellipse(band=header x=\"240\" y=\"8\" width=\"30\" height=\"20\" brush.hatch=\"6\" brush.color=\"16711680\" "
         "pen.style=\"0\" pen.width=\"1\" pen.color=\"0\" background.mode=\"1\")\r\n"
         "roundrectangle(band=header x=\"280\" y=\"8\" width=\"30\" height=\"20\" brush.hatch=\"3\" "
         "brush.color=\"32768\" pen.style=\"0\" pen.width=\"1\" pen.color=\"0\" background.mode=\"1\" "
         "ellipseheight=\"6\" ellipsewidth=\"6\")\r\n"
         "line(band=header x1=\"320\" y1=\"8\" x2=\"360\" y2=\"28\" pen.style=\"0\" pen.width=\"2\" "
         "pen.color=\"8388736\" background.mode=\"1\")\r\n"
         "bitmap(band=header x=\"370\" y=\"8\" width=\"20\" height=\"20\" border=\"2\" filename=\"none.bmp\")\r\n"
         "button(band=header x=\"400\" y=\"4\" width=\"28\" height=\"28\" action=\"1\" defaultpicture=yes)\r\n"
         "groupbox(band=header x=\"440\" y=\"4\" width=\"120\" height=\"50\" border=\"5\" text=\"" + cp932("部署") +
         "\"" + kFont + ")\r\n"
         "column(band=header.1 id=6 x=\"4\" y=\"2\" width=\"60\" height=\"16\" format=\"0\" border=\"2\"" + kFont +
         ")\r\n" + detail_columns() +
         "compute(band=trailer.1 name=total x=\"192\" y=\"2\" width=\"90\" height=\"16\" format=\"#,##0.00\" "
         "expression=\"sum(salary for group 1)\" font.face=\"MS Gothic\" font.height=\"-9\" background.mode=\"1\" "
         "color=\"16711680\" border=\"4\")\r\n";
}

std::string grid() {
  // This source has no group, so the first row lies directly at the top of the detail band.
  std::string s = "release 7;\r\nrowscriber(units=1 processing=1)\r\nheader(height=20 color=\"12632256\")\r\n"
                  "summary(height=0)\r\nfooter(height=0)\r\ndetail(height=22 color=\"16777215\")\r\n" +
                  std::string(kTable);
  const char* names[] = {"id", "name", "salary", "bonus", "hired"};
  // The same positions and widths as in detail_columns(), so each heading stands over its column;
  // the two must change together.
  const int xs[] = {4, 48, 192, 286, 370}, ws[] = {40, 140, 90, 80, 90};
  for (int i = 0; i < 5; ++i)
    s += "text(band=header x=\"" + std::to_string(xs[i]) + "\" y=\"2\" width=\"" + std::to_string(ws[i]) +
         "\" height=\"16\" text=\"" + names[i] + "\"" + kFont + ")\r\n";
  return s + detail_columns();
}

class MainRoad : public RetrievalTest {
 protected:
  void SetUp() override {
    // The base goes first, since the lines after it work with members inherited from it.
    RetrievalTest::SetUp();
    make_database(emp_rows());
    MoveWindow(parent_, 0, 0, 640, 500, FALSE);
    ShowWindow(parent_, SW_SHOW);
  }
  // Compiles, creates the window, retrieves, then lays out, in that order: the layout and the
  // visible rows depend on the retrieved rows. A failed ASSERT leaves only this method, so the
  // tests wrap the call in ASSERT_NO_FATAL_FAILURE.
  void open(const std::string& source) {
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(source.c_str(), nullptr, nullptr, 0));
    ASSERT_NE(in_, nullptr);
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD | WS_VISIBLE, 0, 0, 600, 440, parent_,
                              reinterpret_cast<HMENU>(7), nullptr, in_);
    ASSERT_TRUE(control_);
    host_.control = control_;
    host_.instance = in_;
    // The same 600 by 440 as the window and the paint rectangle; the tests find this size again in
    // the screenshot.
    rzSetExtent(in_, 600, 440);
    attach();
    ASSERT_EQ(retrieve(), kEmp);
    rzLayout(in_, 0);
    rzVisibleRowsCompute(in_);
  }
  // The control painted into its window, as the window's paint does with
  // its off-screen bitmap; then its screenshot.
  std::string paint_and_shoot(const char* name) {
    HDC dc = GetDC(control_);
    RZ_PAINT_CONTEXT c = painttest::context_on(dc);
    RECT all = {0, 0, 600, 440};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    // White first, so that pixels no band paints have a known colour.
    FillRect(dc, &all, white);
    DeleteObject(white);
    // The context points at a local rectangle, which is enough because the context is not used
    // after this method.
    c.paint_rect = &all;
    rzPaintControl(in_, &c);
    ReleaseDC(control_, dc);
    const std::string path = db_.dir() + "/" + name + ".png";
    // An EXPECT, so the path is returned even when the screenshot fails.
    EXPECT_TRUE(kvplat_screenshot(control_, path.c_str()));
    return path;
  }
  // What PIL reads from the picture, after its size: the distribution's
  // Python, which has PIL.
  std::string pil(const std::string& path, const std::string& program) {
    const std::string file = db_.dir() + "/pil.py";
    FILE* f = fopen(file.c_str(), "w");
    if (!f) return "cannot write " + file;
    // The doubled percent signs are for fprintf. The program goes in through %s, so its own
    // percent signs arrive in the file unchanged.
    fprintf(f, "from PIL import Image\nim = Image.open('%s').convert('RGB')\nprint('%%dx%%d' %% im.size)\n%s",
            path.c_str(), program.c_str());
    fclose(f);
    // Standard error is joined to the output, so a Python traceback appears in the message of the
    // failing assertion.
    const std::string out = kvtest::CommandOutput("/usr/bin/python3 " + file + " 2>&1");
    unlink(file.c_str());
    return out;
  }
  // The top is counted from the start of the detail band, so callers add detail_band->top to get a
  // client y. The row must be below primaryCount.
  int32_t top_of(int32_t row) {
    RZ_ROW_STORE* s = in_->row_store;
    return rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex]->top;
  }
};

TEST_F(MainRoad, FreeFormWithGroupsAndEveryDrawingKind) {
  ASSERT_NO_FATAL_FAILURE(open(freeform()));
  // open() laid the rows out before the groups were calculated. Both layout steps run again so
  // that the row tops leave space for group headers and trailers, and the search below needs the
  // group breaks.
  rzGroupsRecalc(in_);
  rzLayout(in_, 0);
  rzVisibleRowsCompute(in_);
  RZ_ROW_STORE* s = in_->row_store;
  // The first group (null departments) ends where the next one begins.
  int32_t end = 0;
  // Advances until the following row opens a group with a header, or the rows run out. With 13
  // rows lacking a department, it stops at 12.
  while (end + 1 < s->primaryCount && !(rzRowTrailer(s->primaryRows[end + 1])->levels[s->levelIndex]->groupBreak &&
                                        rzRowTrailer(s->primaryRows[end + 1])->levels[s->levelIndex]->groupBreak->header))
    ++end;
  // The trailer's sum is Python's sum of the group's salaries.
  RZ_OBJECT* total = nullptr;
  // Keeps the trailer object of the last group in the list; the source declares a single group, so
  // that is the sum.
  for (RZ_GROUP* g = in_->groups; g; g = g->next) total = g->trailer->first_object;
  ASSERT_NE(total, nullptr);
  // The group sum is evaluated for the group that holds this row, so it has to be a row of the
  // first group.
  in_->eval_row = end;
  int32_t length = 0;
  char* text = rzComputeDisplayText(in_, total, &length);
  ASSERT_NE(text, nullptr);
  // Id 122 has no salary, so twelve values add up to 34,037.50. The ',.2f' format writes it the
  // way the compute's #,##0.00 does.
  EXPECT_EQ(std::string(text), db_.python("v = c.execute('select sum(salary) from emp where dept is null').fetchone()[0]\n"
                                      "print(format(v, ',.2f'), end='')"));
  // The display text comes from the instance's pool and goes back to the same pool.
  kvstg_fee(in_->pool, text);
  ASSERT_LT(end, s->lastVisible) << "the first group's trailer is on screen";
  const std::string path = paint_and_shoot("freeform");
  const int detail_top = in_->detail_band->top;
  // The group header is the 20 pixels above its first row; the trailer begins where the last row's
  // 22 pixels end.
  const int header_y = detail_top + top_of(0) - 20, trailer_y = detail_top + top_of(end) + 22;
  char program[1024];
  // The points avoid text and frames: (215, 18) and (255, 18) are the centres of the rectangle and
  // the ellipse, (150, 50) is bare header, x 300 is right of the group header's column, and x 560
  // is past the last detail column at 460.
  snprintf(program, sizeof program,
           "def at(x, y): print('%%d,%%d,%%d' %% im.getpixel((x, y)))\n"
           "def ink(x0, y0, x1, y1, c):\n"
           "    print(sum(1 for y in range(y0, y1) for x in range(x0, x1) if im.getpixel((x, y)) == c))\n"
           "at(215, 18)\nat(255, 18)\nat(150, 50)\nat(300, %d)\nat(560, %d)\n"
           "ink(192, %d, 282, %d, (0, 0, 255))\nink(48, %d, 188, %d, (0, 0, 0))\nink(320, 8, 361, 29, (128, 0, 128))\n",
           header_y + 10, detail_top + top_of(0) + 10, trailer_y, trailer_y + 20, detail_top + top_of(0),
           detail_top + top_of(0) + 22);
  const std::string out = pil(path, program);
  std::vector<std::string> lines;
  // Each print ends in a newline, so the loop takes whole lines; a tail without one would be
  // dropped.
  for (size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1) lines.push_back(out.substr(at, nl - at));
  // One line for the size, five for the sampled points and three for the ink counts.
  ASSERT_EQ(lines.size(), 9u) << out;
  EXPECT_EQ(lines[0], "600x440");
  EXPECT_EQ(lines[1], "255,0,0") << "the rectangle's brush";
  EXPECT_EQ(lines[2], "0,0,255") << "the ellipse's brush";
  EXPECT_EQ(lines[3], "192,192,192") << "the header band's colour";
  EXPECT_EQ(lines[4], "224,224,224") << "the group header's colour";
  EXPECT_EQ(lines[5], "255,255,255") << "the first row's detail colour";
  // Only pixels of exactly the asked colour count, so the limits are low and prove that something
  // was drawn, not its shape.
  EXPECT_GT(std::stoi(lines[6]), 10) << "the trailer's sum in blue";
  EXPECT_GT(std::stoi(lines[7]), 10) << "the first row's name";
  EXPECT_GT(std::stoi(lines[8]), 20) << "the line";
}

TEST_F(MainRoad, GridRowsUnderTheirHeadings) {
  ASSERT_NO_FATAL_FAILURE(open(grid()));
  const std::string path = paint_and_shoot("grid");
  const int detail_top = in_->detail_band->top;
  char program[512];
  // For each column the program prints two counts, first the heading in y 0 to 20, then the cell
  // in the 22 pixels from the top of the detail band.
  snprintf(program, sizeof program,
           "def ink(x0, y0, x1, y1):\n"
           "    print(sum(1 for y in range(y0, y1) for x in range(x0, x1) if im.getpixel((x, y)) == (0, 0, 0)))\n"
           "for x0, x1 in ((4, 44), (48, 188), (192, 282), (286, 366), (370, 460)):\n"
           "    ink(x0, 0, x1, 20)\n"
           "    ink(x0, %d, x1, %d)\n",
           detail_top, detail_top + 22);
  const std::string out = pil(path, program);
  // The size and its newline are eight characters, so the counts start at index 8.
  ASSERT_EQ(out.substr(0, 8), "600x440\n") << out;
  // Every heading and every cell of the first row is inked, save the
  // first row's null salary... row 0 has all its values.
  size_t at = 8;
  // Even fields are headings and odd ones cells: field 4 is the salary heading, field 5 the first
  // row's salary. That row is id 7, which lacks only its department, a value the grid does not
  // show.
  for (int i = 0; i < 10; ++i) {
    const size_t nl = out.find('\n', at);
    ASSERT_NE(nl, std::string::npos) << out;
    EXPECT_GT(std::stoi(out.substr(at, nl - at)), 5) << "field " << i;
    at = nl + 1;
  }
}

}  // namespace
