// Modify of compute, text, button, bitmap, group box and shape objects:
// each command text run on a small control, then the object's record read
// back.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzdrawing.h"
#include "core/api/rzentries.h"
#include "core/api/rzshapes.h"
#include "core/api/rzunits.h"
#include "setters_fixture.h"

namespace {

using namespace modifytest;

std::string Source() {
  return rowstest::Source(
      rowstest::kTextNumber, rowstest::Numbered(2),
      "text(band=detail text=\"A\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=t1 font.weight=\"400\")\r\n"
      "text(band=detail text=\"B\" x=\"1\" y=\"12\" height=\"10\" width=\"20\" name=t2 font.weight=\"400\")\r\n"
      "compute(band=detail x=\"30\" y=\"1\" height=\"10\" width=\"20\" expression=\"today()\" name=c1)\r\n"
      "rectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" brush.color=\"255\" name=r1)\r\n"
      "roundrectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=rr)\r\n"
      "line(band=detail x1=\"1\" y1=\"2\" x2=\"30\" y2=\"4\" name=l1)\r\n"
      "bitmap(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" filename=\"logo.bmp\" name=b1)\r\n"
      "groupbox(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"Box\" name=g1)\r\n"
      "button(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"OK\" action=\"2\" border=\"2\" name=p1)\r\n");
}

class ShapeModify : public SetterTest {
 protected:
  ShapeModify() : SetterTest(Source()) {}
};

// What each kind takes and refuses.
TEST_F(ShapeModify, EachKindTakesItsAttributesAndRefusesTheOthers) {
  ASSERT_TRUE(w());
  const struct {
    const char* command;
    bool ok;
  } cases[] = {
      {"t1.text='new' t1.color=5 t1.alignment=2 t1.y=3 t1.height=11", true},
      {"t1.expression='1'", false},
      {"t1.name=x", false},
      {"t1.band=header", false},
      {"t1.type=1", false},
      {"t1.attributes=1", false},
      {"c1.coltype=1", false},
      {"c1.crosstab.repeat=yes", false},
      {"c1.lineremove=yes", false},
      {"c1.width.autosize=1", false},
      {"c1.width=25 c1.border=1", true},
      {"p1.border=1", false},
      {"p1.defaultpicture=yes p1.suppresseventprocessing=yes p1.text='Go' p1.action=3", true},
      {"b1.invert=1 b1.filename='other.bmp' b1.html.link='x.html'", true},
      {"b1.html.valueishtml='1'", false},
      {"b1.background.color=1", false},
      {"g1.righttoleft=1 g1.text='Frame'", true},
      {"rr.ellipsewidth=9 rr.ellipseheight=8", true},
      {"l1.y1=7 l1.x=1", false},
      {"r1.text='x'", false},
  };
  for (const auto& k : cases) EXPECT_EQ(Run(k.command), k.ok) << k.command;
  auto* t1 = object<RZ_TEXT_OBJ>("t1");
  EXPECT_EQ(Str(t1->text), "new");
  EXPECT_EQ(Int(t1->color), 5);
  EXPECT_EQ(Int(t1->height), 11);
  EXPECT_EQ(reinterpret_cast<RZ_STMT_INT_T*>(t1->height)->unit_kind, RZ_UNIT_VERTICAL);
  auto* c1 = object<RZ_COMPUTE_OBJ>("c1");
  EXPECT_EQ(Int(c1->width), 25);
  EXPECT_EQ(reinterpret_cast<RZ_STMT_INT_T*>(c1->width)->unit_kind, RZ_UNIT_HORIZONTAL);
  auto* p1 = object<RZ_BUTTON_OBJ>("p1");
  EXPECT_EQ(p1->button_flags & (RZ_BUTTONF_DEFAULT_PICTURE | RZ_BUTTONF_SUPPRESS_EVENTS),
            RZ_BUTTONF_DEFAULT_PICTURE | RZ_BUTTONF_SUPPRESS_EVENTS);
  EXPECT_EQ(Str(p1->text), "Go");
  EXPECT_EQ(Int(p1->action), 3);
  EXPECT_EQ(Int(p1->border), 2);
  auto* b1 = object<RZ_BITMAP_OBJ>("b1");
  EXPECT_EQ(Int(b1->invert), 1);
  EXPECT_EQ(Str(b1->file_name), "other.bmp");
  ASSERT_TRUE(b1->html_link);
  EXPECT_EQ(Str(b1->html_link->link), "x.html");
  auto* g1 = object<RZ_GROUPBOX_OBJ>("g1");
  EXPECT_TRUE(g1->h.flags & RZ_OBJF_RIGHT_TO_LEFT);
  EXPECT_EQ(Str(g1->text), "Frame");
  auto* rr = object<RZ_SHAPE_OBJ>("rr");
  EXPECT_EQ(Int(rr->ellipse_width), 9);
  EXPECT_EQ(reinterpret_cast<RZ_STMT_INT_T*>(rr->ellipse_width)->unit_kind, RZ_UNIT_HORIZONTAL);
  EXPECT_EQ(reinterpret_cast<RZ_STMT_INT_T*>(rr->ellipse_height)->unit_kind, RZ_UNIT_VERTICAL);
  EXPECT_EQ(Int(object<RZ_LINE_OBJ>("l1")->y1), 7);
}

// The font of two texts compiled alike is one set; a change gives the
// changed text its own copy.
TEST_F(ShapeModify, TextFontCopiedOnFirstChange) {
  ASSERT_TRUE(w());
  auto* t1 = object<RZ_TEXT_OBJ>("t1");
  auto* t2 = object<RZ_TEXT_OBJ>("t2");
  ASSERT_EQ(t1->font, t2->font);
  RZ_FONT* shared = t1->font;
  ASSERT_TRUE(Run("t1.font.weight=700"));
  EXPECT_NE(t1->font, shared);
  EXPECT_EQ(t2->font, shared);
  EXPECT_EQ(Int(t1->font->weight), 700);
  EXPECT_EQ(Int(t2->font->weight), 400);
  EXPECT_EQ(t1->font->face, t2->font->face);
  EXPECT_EQ(t1->font->orientation, t2->font->orientation);
}

// A brush change gives up the cached brush's reference and marks the set
// changed; the pen likewise.
TEST_F(ShapeModify, BrushAndPenChanges) {
  ASSERT_TRUE(w());
  auto* r1 = object<RZ_SHAPE_OBJ>("r1");
  RZ_BRUSH_CACHE cache{};
  cache.references = 3;
  r1->brush.cache = &cache;
  r1->brush.changed = 0;
  ASSERT_TRUE(Run("r1.brush.color=65280 r1.brush.hatch=2"));
  EXPECT_EQ(cache.references, 2);
  EXPECT_EQ(r1->brush.cache, nullptr);
  EXPECT_EQ(r1->brush.changed, 1);
  EXPECT_EQ(Int(r1->brush.color), 65280);
  EXPECT_EQ(Int(r1->brush.hatch), 2);
  r1->pen.changed = 0;
  ASSERT_TRUE(Run("r1.pen.width=3 r1.pen.style=1 r1.pen.color=7 l1.pen.width=2"));
  EXPECT_EQ(r1->pen.changed, 1);
  EXPECT_EQ(Int(r1->pen.width), 3);
  EXPECT_EQ(reinterpret_cast<RZ_STMT_INT_T*>(r1->pen.width)->unit_kind, RZ_UNIT_HORIZONTAL);
  EXPECT_EQ(Int(object<RZ_LINE_OBJ>("l1")->pen.width), 2);
  EXPECT_FALSE(Run("r1.pen.width='wide'"));
  EXPECT_EQ(Int(r1->pen.width), 3);
  EXPECT_FALSE(Run("r1.font.weight=700"));
}

// Flags, sliding and the content width.
TEST_F(ShapeModify, FlagsSlidingAndExtent) {
  ASSERT_TRUE(w());
  auto* r1 = object<RZ_SHAPE_OBJ>("r1");
  in()->state1 &= ~RZ_SF1_TAKES_MOUSE;
  ASSERT_TRUE(Run("r1.moveable=1 r1.hidesnaked=1"));
  EXPECT_TRUE(r1->h.flags & RZ_OBJF_MOVEABLE);
  EXPECT_TRUE(r1->h.flags & RZ_OBJF_HIDE_SNAKED);
  EXPECT_TRUE(in()->state1 & RZ_SF1_TAKES_MOUSE);
  ASSERT_TRUE(Run("r1.slideup=allabove r1.slideleft=yes"));
  EXPECT_EQ(r1->h.flags & (RZ_OBJF_SLIDE_UP_ALL | RZ_OBJF_SLIDE_UP_DIRECTLY | RZ_OBJF_SLIDE_LEFT),
            RZ_OBJF_SLIDE_UP_ALL | RZ_OBJF_SLIDE_LEFT);
  EXPECT_FALSE(Run("r1.slideup=above"));
  ASSERT_TRUE(Run("r1.slideup=off"));
  EXPECT_FALSE(r1->h.flags & (RZ_OBJF_SLIDE_UP_ALL | RZ_OBJF_SLIDE_UP_DIRECTLY));

  const int32_t before = in()->widest_right_edge;
  ASSERT_TRUE(Run("r1.x=2"));
  EXPECT_EQ(in()->widest_right_edge, before);
  ASSERT_TRUE(Run("r1.x=700"));
  EXPECT_EQ(in()->widest_right_edge, 704);
  ASSERT_TRUE(Run("l1.x2=900"));
  EXPECT_EQ(in()->widest_right_edge, 900);
  // A button's compiled border adds its allowance (style 2: one pixel).
  ASSERT_TRUE(Run("p1.x=1000"));
  EXPECT_EQ(in()->widest_right_edge, 1004 + rzPixelsToUnitsX(in(), 1));
}

// A compute's format takes its type from the expression's statement kind;
// a compute without an expression refuses a format.
TEST_F(ShapeModify, ComputeExpressionAndFormat) {
  ASSERT_TRUE(w());
  auto* c1 = object<RZ_COMPUTE_OBJ>("c1");
  ASSERT_TRUE(c1->expression);
  ASSERT_TRUE(Run("c1.expression='n * 2'"));
  ASSERT_TRUE(c1->expression && c1->expression->tree);
  const struct {
    const char* expression;
    uint16_t kind;
    uint8_t type;
  } formats[] = {
      {"n * 2", RZX_STMT_NUM, 2},
      {"today()", RZX_STMT_DATETIME, 3},
      {"a + 'x'", RZX_STMT_STR, 1},
  };
  for (const auto& k : formats) {
    SCOPED_TRACE(k.expression);
    ASSERT_TRUE(Run(std::string("c1.expression=\"") + k.expression + "\" c1.format='0'"));
    ASSERT_EQ(c1->expression->kind, k.kind);
    EXPECT_EQ(reinterpret_cast<RZ_STMT_FORMAT_T*>(c1->format)->value_type, k.type);
  }
  RZ_STATEMENT* kept = c1->expression;
  RZ_STATEMENT* format = c1->format;
  c1->expression = nullptr;
  EXPECT_FALSE(Run("c1.format='0'"));
  EXPECT_EQ(c1->format, format);
  c1->expression = kept;
  EXPECT_FALSE(Run("c1.expression='n +'"));
  EXPECT_EQ(c1->expression, kept);
}

// "value is HTML" and the appended HTML share one field.
TEST_F(ShapeModify, HtmlValueFieldHoldsOneOfTheTwo) {
  ASSERT_TRUE(w());
  auto* t1 = object<RZ_TEXT_OBJ>("t1");
  ASSERT_TRUE(Run("t1.html.valueishtml='1'"));
  ASSERT_TRUE(t1->value_is_html);
  EXPECT_EQ(t1->value_is_html->kind, RZX_STMT_BOOL);
  ASSERT_TRUE(Run("t1.html.appendedhtml='<i>'"));
  EXPECT_EQ(Str(t1->value_is_html), "<i>");
  EXPECT_TRUE(t1->value_is_html->flags & RZ_STMTF_APPENDED_HTML);
  ASSERT_TRUE(Run("c1.html.linkargs=\"a='1'|b='n + 1'\""));
  auto* c1 = object<RZ_COMPUTE_OBJ>("c1");
  ASSERT_TRUE(c1->html_link);
  EXPECT_EQ(c1->html_link->arg_count, 2);
}

}  // namespace

namespace {

class TableblobModify : public SetterTest {
 protected:
  TableblobModify()
      : SetterTest(rowstest::Source(
            "column=(type=char(10) name=a dbname=\"a\") column=(type=blob name=doc dbname=\"doc\")", "",
            "tableblob(band=detail id=2 x=\"1\" y=\"2\" height=\"30\" width=\"40\" table=\"emp_doc\" "
            "keyclause=\"id = :a\" template=\"t.doc\" oleclass=\"Word.Document\" clientname=\"'c'\" name=tb)\r\n")) {}
};

TEST_F(TableblobModify, TextsStatementsAndRefusals) {
  ASSERT_TRUE(w());
  auto* tb = object<RZ_TABLEBLOB_OBJ>("tb");
  ASSERT_TRUE(tb);
  const struct {
    const char* command;
    bool ok;
  } cases[] = {
      {"tb.table='doc2' tb.keyclause='id = 7' tb.template='u.doc' tb.oleclass='Excel.Sheet' tb.clientname='x'", true},
      {"tb.id=3", false},
      {"tb.hidesnaked=1", false},
      {"tb.background.color=1", false},
      {"tb.table=doc3", false},
      {"tb.moveable=1 tb.x=600", true},
  };
  for (const auto& k : cases) EXPECT_EQ(Run(k.command), k.ok) << k.command;
  EXPECT_STREQ(tb->table, "doc2");
  EXPECT_STREQ(tb->key_clause, "id = 7");
  EXPECT_EQ(Str(tb->template_name), "u.doc");
  EXPECT_EQ(Str(tb->ole_class), "Excel.Sheet");
  EXPECT_EQ(Str(tb->client_name), "x");
  EXPECT_EQ(tb->column, 2);
  EXPECT_TRUE(tb->h.flags & RZ_OBJF_MOVEABLE);
  EXPECT_GE(in()->widest_right_edge, 640);
}

}  // namespace
