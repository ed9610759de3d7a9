// Modify of column objects and of the attribute sets they share: each
// command text run on a small control, then the object's record, its edit
// style record and the table column read back.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "core/api/rzdrawing.h"
#include "core/api/rzobjects.h"
#include "kvedit.h"
#include "present/api/rzedit.h"
#include "setters_fixture.h"

namespace {

using namespace modifytest;

// Table columns a, n and k; a and n shown by column objects of the same
// font, k by none.
std::string Source() {
  return rowstest::Source(
      "column=(type=char(10) update=yes name=a dbname=\"a\") column=(type=number update=yes name=n dbname=\"n\") "
      "column=(type=number name=k dbname=\"k\")",
      "\"r1\", 1, 10, \"r2\", 2, 20",
      "column(band=detail id=1 x=\"30\" y=\"1\" height=\"10\" width=\"20\" tabsequence=10 name=a "
      "font.face=\"Arial\" font.height=\"-10\" font.weight=\"400\")\r\n"
      "column(band=detail id=2 x=\"60\" y=\"1\" height=\"10\" width=\"20\" tabsequence=20 name=n "
      "font.face=\"Arial\" font.height=\"-10\" font.weight=\"400\")\r\n");
}

std::string Text(const char* t) { return t ? t : "(none)"; }

class ColumnModify : public SetterTest {
 protected:
  ColumnModify() : SetterTest(Source()) {}
  RZ_COLUMN_OBJ* column(const char* name) const { return object<RZ_COLUMN_OBJ>(name); }
  RZ_COLUMN& table(int k) const { return in()->row_store->column[k]; }
};

// The font set both columns share is copied for the one that changes: the
// other keeps its font, both still hold the same face statement, and the
// copy's statements are never released by either set.
TEST_F(ColumnModify, FontSharedByTwoColumnsIsCopiedOnFirstChange) {
  ASSERT_TRUE(w());
  RZ_FONT* shared = column("a")->font;
  ASSERT_EQ(shared, column("n")->font);
  ASSERT_TRUE(shared->shared);
  ASSERT_TRUE(Run("a.font.weight=700"));
  RZ_FONT* own = column("a")->font;
  ASSERT_NE(own, shared);
  EXPECT_EQ(column("n")->font, shared);
  EXPECT_FALSE(own->shared);
  EXPECT_EQ(Int(own->weight), 700);
  EXPECT_EQ(Int(shared->weight), 400);
  EXPECT_EQ(own->face, shared->face);
  EXPECT_EQ(own->escapement, shared->escapement);
  EXPECT_EQ(Str(own->face), "Arial");
  // A second change goes into the same private set; its cached font loses
  // the set's reference.
  RZ_FONT_CACHE cache{};
  cache.references = 2;
  own->cache_entry = &cache;
  ASSERT_TRUE(Run("a.font.face='Courier New'"));
  EXPECT_EQ(column("a")->font, own);
  EXPECT_EQ(own->cache_entry, nullptr);
  EXPECT_EQ(cache.references, 1);
  EXPECT_EQ(Str(own->face), "Courier New");
  EXPECT_EQ(Str(shared->face), "Arial");
  // A refused value keeps the font as it was.
  EXPECT_FALSE(Run("a.font.height='x'"));
  EXPECT_EQ(Int(own->height), -10);
}

TEST_F(ColumnModify, BackgroundAndGeneralAttributes) {
  ASSERT_TRUE(w());
  RZ_COLUMN_OBJ* a = column("a");
  const struct {
    const char* command;
    bool ok;
  } cases[] = {
      {"a.background.color=255 a.background.mode='1'", true},
      {"a.color=-5 a.y=7 a.height=12 a.alignment=2 a.border=5", true},
      {"a.tag='the tag' a.accelerator='qz'", true},
      {"a.background.color='red'", false},
      {"a.attributes=1", false},
      {"a.name=b", false},
      {"a.band=header", false},
      {"a.type=1", false},
      {"a.edit.style=1", false},
      {"a.nothing=1", false},
      {"a.width.autosize=1", false},
      {"a.multiline=yes", false},
  };
  for (const auto& k : cases) EXPECT_EQ(Run(k.command), k.ok) << k.command;
  EXPECT_EQ(Int(a->background.color), 255);
  EXPECT_EQ(Int(a->background.mode), 1);
  EXPECT_EQ(Int(a->color), -5);
  EXPECT_EQ(Int(a->y), 7);
  EXPECT_EQ(reinterpret_cast<RZ_STMT_INT_T*>(a->y)->unit_kind, RZ_UNIT_VERTICAL);
  EXPECT_EQ(Int(a->height), 12);
  EXPECT_EQ(Int(a->alignment), 2);
  EXPECT_EQ(Int(a->border), 5);
  EXPECT_EQ(Str(a->header.tag), "the tag");
  EXPECT_EQ(a->accelerator, 'q');
  EXPECT_EQ(a->header.name, std::string("a"));
}

// Flags: integers set or clear, moving and resizing turn on the cursor
// tracking; the slide-up words.
TEST_F(ColumnModify, FlagsAndSliding) {
  ASSERT_TRUE(w());
  RZ_COLUMN_OBJ* a = column("a");
  in()->state1 &= ~RZ_SF1_TAKES_MOUSE;
  ASSERT_TRUE(Run("a.moveable=1 a.resizeable=2 a.righttoleft=1 a.hidesnaked=1"));
  EXPECT_EQ(a->header.flags & (RZ_OBJF_MOVEABLE | RZ_OBJF_RESIZEABLE | RZ_OBJF_RIGHT_TO_LEFT | RZ_OBJF_HIDE_SNAKED),
            RZ_OBJF_MOVEABLE | RZ_OBJF_RESIZEABLE | RZ_OBJF_RIGHT_TO_LEFT | RZ_OBJF_HIDE_SNAKED);
  EXPECT_TRUE(in()->state1 & RZ_SF1_TAKES_MOUSE);
  ASSERT_TRUE(Run("a.moveable=0 a.righttoleft='0'"));
  EXPECT_FALSE(a->header.flags & (RZ_OBJF_MOVEABLE | RZ_OBJF_RIGHT_TO_LEFT));
  EXPECT_FALSE(Run("a.moveable=yes"));
  const uint16_t both = RZ_OBJF_SLIDE_UP_ALL | RZ_OBJF_SLIDE_UP_DIRECTLY;
  const struct {
    const char* command;
    bool ok;
    uint16_t slide;
  } slides[] = {
      {"a.slideup=allabove", true, RZ_OBJF_SLIDE_UP_ALL},
      {"a.slideup='DirectlyAbove'", true, RZ_OBJF_SLIDE_UP_DIRECTLY},
      {"a.slideup=above", false, RZ_OBJF_SLIDE_UP_DIRECTLY},
      {"a.slideup=Off", true, 0},
      {"a.slideup=allabove a.slideup='0'", true, 0},
      {"a.slideup=", false, 0},
  };
  for (const auto& k : slides) {
    EXPECT_EQ(Run(k.command), k.ok) << k.command;
    EXPECT_EQ(a->header.flags & both, k.slide) << k.command;
  }
  ASSERT_TRUE(Run("a.slideleft=yes"));
  EXPECT_TRUE(a->header.flags & RZ_OBJF_SLIDE_LEFT);
  ASSERT_TRUE(Run("a.slideleft=no"));
  EXPECT_FALSE(a->header.flags & RZ_OBJF_SLIDE_LEFT);
  EXPECT_FALSE(Run("a.slideleft=1"));
  ASSERT_TRUE(Run("a.height.autosize=yes"));
  EXPECT_TRUE(a->header.flags & RZ_OBJF_HEIGHT_AUTOSIZE);
  ASSERT_TRUE(Run("a.criteria.required=yes a.criteria.override_edit=yes a.bitmapname=yes"));
  EXPECT_EQ(a->column_flags & (RZ_COLF_CRITERIA_REQUIRED | RZ_COLF_CRITERIA_OVERRIDE_EDIT | RZ_COLF_BITMAPNAME),
            RZ_COLF_CRITERIA_REQUIRED | RZ_COLF_CRITERIA_OVERRIDE_EDIT | RZ_COLF_BITMAPNAME);
}

// x and width widen the scrollable area only beyond its right edge.
TEST_F(ColumnModify, ExtentWidensTheContentOnly) {
  ASSERT_TRUE(w());
  const int32_t before = in()->widest_right_edge;
  ASSERT_TRUE(Run("a.x=5"));
  EXPECT_EQ(in()->widest_right_edge, before);
  EXPECT_EQ(reinterpret_cast<RZ_STMT_INT_T*>(column("a")->x)->unit_kind, RZ_UNIT_HORIZONTAL);
  ASSERT_TRUE(Run("a.x=500"));
  EXPECT_EQ(in()->widest_right_edge, 520);
  ASSERT_TRUE(Run("a.width=100"));
  EXPECT_EQ(in()->widest_right_edge, 600);
  ASSERT_TRUE(Run("a.x=1"));
  EXPECT_EQ(in()->widest_right_edge, 600);
}

// An expression value is evaluated per row from then on: the object is in
// its column's dependents list, and leaves it when a constant replaces it.
TEST_F(ColumnModify, ExpressionValueRegistersTheObject) {
  ASSERT_TRUE(w());
  RZ_COLUMN_OBJ* a = column("a");
  auto listed = [&] {
    RZ_EXPR_LIST_NODE** head = rzColumnDependents(in(), 3);
    for (RZ_EXPR_LIST_NODE* node = head ? *head : nullptr; node; node = node->next)
      if (node->object == &a->header) return true;
    return false;
  };
  ASSERT_FALSE(listed());
  ASSERT_TRUE(Run("a.color='0~tif(k > 10, 255, 0)'"));
  ASSERT_TRUE(a->color->tree);
  EXPECT_TRUE(in()->state1 & RZ_SF1_HAS_EXPRESSIONS);
  EXPECT_TRUE(listed());
  ASSERT_TRUE(Run("a.color=3"));
  EXPECT_FALSE(a->color->tree);
  EXPECT_FALSE(listed());
}

// Switching styles: an attribute of another style starts that style empty,
// one of the column's own style keeps its settings.
TEST_F(ColumnModify, EditStylesSwitchAndKeep) {
  ASSERT_TRUE(w());
  RZ_COLUMN_OBJ* a = column("a");
  ASSERT_TRUE(Run("a.ddlb.sorted=yes a.ddlb.allowedit=yes"));
  EXPECT_EQ(a->edit_style, RZ_STYLE_DDLB | RZ_DDLB_SORTED | RZ_DDLB_ALLOWEDIT);
  ASSERT_TRUE(Run("a.edit.case=upper"));
  EXPECT_EQ(a->edit_style, RZ_STYLE_EDIT | RZ_EDIT_CASE_UPPER);
  ASSERT_TRUE(Run("a.edit.case='LOWER' a.edit.password=yes a.edit.limit=8 a.edit.imemode=3"));
  EXPECT_EQ(a->edit_style, RZ_STYLE_EDIT | RZ_EDIT_CASE_LOWER | RZ_EDIT_PASSWORD);
  EXPECT_EQ(a->limit, 8);
  EXPECT_EQ(a->ime_mode, 3);
  ASSERT_TRUE(Run("a.edit.case=any a.edit.password=no"));
  EXPECT_EQ(a->edit_style, RZ_STYLE_EDIT);
  // An unknown case word fails, the switched style stays.
  EXPECT_FALSE(Run("a.ddlb.case=title"));
  EXPECT_EQ(a->edit_style, RZ_STYLE_DDLB);

  ASSERT_TRUE(Run("a.dddw.name=d_child a.dddw.displaycolumn=Name a.dddw.datacolumn='ID' a.dddw.lines=7 "
                  "a.dddw.percentwidth=150 a.dddw.showlist=yes"));
  auto* d = static_cast<RZ_DDRZ*>(a->style_record);
  ASSERT_TRUE(d);
  EXPECT_EQ(a->edit_style, RZ_STYLE_DDRZ | RZ_DDRZ_SHOWLIST);
  EXPECT_EQ(Text(d->name), "d_child");
  EXPECT_EQ(Text(d->display_column), "name");
  EXPECT_EQ(Text(d->data_column), "id");
  EXPECT_EQ(d->lines, 7);
  EXPECT_EQ(d->percent_width, 150);
  ASSERT_TRUE(Run("a.dddw.name=other"));
  EXPECT_EQ(static_cast<RZ_DDRZ*>(a->style_record), d);
  EXPECT_EQ(Text(d->display_column), "name");

  ASSERT_TRUE(Run("a.checkbox.on='Y' a.checkbox.off='N' a.checkbox.text='Done' a.checkbox.other='?'"));
  auto* b = static_cast<RZ_CHECKBOX*>(a->style_record);
  ASSERT_TRUE(b);
  EXPECT_EQ(a->edit_style, RZ_STYLE_CHECKBOX | RZ_CHECKBOX_OTHER);
  EXPECT_EQ(Text(b->on) + Text(b->off) + Text(b->text) + Text(b->other), "YNDone?");

  ASSERT_TRUE(Run("a.radiobuttons.3d=yes"));
  EXPECT_EQ(a->edit_style, RZ_STYLE_RADIOBUTTONS | RZ_RADIO_3D);
  EXPECT_EQ(a->style_record, nullptr);
  EXPECT_GE(a->limit, 1);
  ASSERT_TRUE(Run("a.radiobuttons.columns=3"));
  EXPECT_EQ(a->limit, 3);

  ASSERT_TRUE(Run("a.edit.format='#,##0' a.edit.focusrectangle=no a.edit.name='style one'"));
  auto* e = static_cast<RZ_EDITFIELD*>(a->style_record);
  ASSERT_TRUE(e && e->format);
  EXPECT_EQ(e->format->kind, RZX_STMT_FORMAT);
  EXPECT_EQ(reinterpret_cast<RZ_STMT_FORMAT_T*>(e->format)->value_type, table(1).type);
  EXPECT_EQ(Text(a->edit_name), "style one");

  ASSERT_TRUE(Run("a.editmask.mask='###' a.editmask.spinrange='1~~10' a.editmask.spinincr=2 a.editmask.spin=yes"));
  auto* m = static_cast<RZ_EDITMASK*>(a->style_record);
  ASSERT_TRUE(m);
  EXPECT_EQ(a->edit_style, RZ_STYLE_EDITMASK | RZ_EDITMASK_SPIN);
  EXPECT_EQ(Str(m->mask), "###");
  EXPECT_EQ(Text(m->spin_range), "1~10");
  EXPECT_EQ(m->spin_increment, 2);
  // A spin increment that is no integer changes nothing and succeeds.
  EXPECT_TRUE(Run("a.editmask.spinincr=many"));
  EXPECT_EQ(m->spin_increment, 2);
  EXPECT_FALSE(Run("a.editmask.spin=maybe"));
}

// The table column's attributes, with and without a column object, by
// name and by number.
TEST_F(ColumnModify, TableColumnAttributes) {
  ASSERT_TRUE(w());
  ASSERT_FALSE(rzObjectByName(in(), "k", 127));
  ASSERT_TRUE(Run("k.updatewhereclause=no k.identity=yes k.dbname='t.k' k.initial='0'"));
  EXPECT_TRUE(table(3).flags & RZ_COL_NO_UPDATEWHERE);
  EXPECT_TRUE(table(3).flags & RZ_COL_IDENTITY);
  EXPECT_EQ(Text(table(3).dbName), "t.k");
  EXPECT_EQ(Text(table(3).initial), "0");
  // Without an object only the table column's attributes are taken.
  EXPECT_FALSE(Run("k.x=5"));
  EXPECT_FALSE(Run("k.background.color=5"));
  ASSERT_TRUE(Run("#3.update=yes #1.updatewhereclause=yes"));
  EXPECT_TRUE(table(3).flags & RZ_COL_UPDATE);
  EXPECT_FALSE(table(1).flags & RZ_COL_NO_UPDATEWHERE);
  ASSERT_TRUE(Run("#1.color=9"));
  EXPECT_EQ(Int(column("a")->color), 9);

  // The key list follows the key flags.
  ASSERT_TRUE(Run("k.key=yes a.key=yes"));
  RZ_KEY_COLUMNS* keys = in()->row_store->keyColumns;
  ASSERT_TRUE(keys);
  ASSERT_EQ(keys->count, 2);
  EXPECT_EQ(keys->column[0], 1);
  EXPECT_EQ(keys->column[1], 3);
  ASSERT_TRUE(Run("k.key=no a.key=no"));
  EXPECT_EQ(in()->row_store->keyColumns, nullptr);

  ASSERT_TRUE(Run("n.criteria.dialog=yes"));
  EXPECT_TRUE(table(2).flags & RZ_COL_CRITERIA_DIALOG);
  EXPECT_TRUE(table(0).flags & RZ_COL_CRITERIA_DIALOG);
  ASSERT_TRUE(Run("n.criteria.dialog=no"));
  EXPECT_FALSE(table(0).flags & RZ_COL_CRITERIA_DIALOG);
}

TEST_F(ColumnModify, ValidationRuleAndMessage) {
  ASSERT_TRUE(w());
  ASSERT_TRUE(Run("n.validation='n > 0'"));
  RZ_STATEMENT* rule = table(2).validation.statement;
  ASSERT_TRUE(rule);
  // A rule that is not boolean fails and keeps the old one.
  EXPECT_FALSE(Run("n.validation='n + 1'"));
  EXPECT_EQ(table(2).validation.statement, rule);
  EXPECT_FALSE(Run("n.validation=yes"));
  ASSERT_TRUE(Run("n.validationmsg='must be positive'"));
  EXPECT_EQ(Str(table(2).validationMsg.statement), "must be positive");
  ASSERT_TRUE(Run("n.validationmsg=''"));
  EXPECT_EQ(table(2).validationMsg.statement, nullptr);
  ASSERT_TRUE(Run("n.validation=''"));
  EXPECT_EQ(table(2).validation.statement, nullptr);
}

TEST_F(ColumnModify, HtmlLinkAndValue) {
  ASSERT_TRUE(w());
  RZ_COLUMN_OBJ* a = column("a");
  ASSERT_TRUE(Run("a.html.link='page.html' a.html.linktarget='_top'"));
  ASSERT_TRUE(a->html_link);
  EXPECT_EQ(Str(a->html_link->link), "page.html");
  EXPECT_EQ(Str(a->html_link->target), "_top");
  const struct {
    const char* command;
    bool ok;
    int pairs;
  } args[] = {
      {"a.html.linkargs=\"x='1'|y='n + 1'\"", true, 2},
      // A text that does not read whole changes nothing.
      {"a.html.linkargs=\"x='1'|y 'n'\"", false, 2},
      {"a.html.linkargs=\"x='1'|\"", true, 1},
      {"a.html.linkargs=\"\"", true, 0},
  };
  for (const auto& k : args) {
    EXPECT_EQ(Run(k.command), k.ok) << k.command;
    ASSERT_TRUE(a->html_link);
    EXPECT_EQ(a->html_link->arg_count, k.pairs) << k.command;
  }
  EXPECT_EQ(Str(a->html_link->link), "page.html");
  EXPECT_EQ(Text(a->html_link->args_text), "");
  ASSERT_TRUE(Run("a.html.valueishtml='1'"));
  ASSERT_TRUE(a->value_is_html);
  EXPECT_EQ(a->value_is_html->kind, RZX_STMT_BOOL);
  ASSERT_TRUE(Run("a.html.appendedhtml='<b>'"));
  EXPECT_EQ(Str(a->value_is_html), "<b>");
  EXPECT_TRUE(a->value_is_html->flags & RZ_STMTF_APPENDED_HTML);
  ASSERT_TRUE(Run("a.html.valueishtml='0'"));
  EXPECT_EQ(a->value_is_html->kind, RZX_STMT_BOOL);
  EXPECT_FALSE(a->value_is_html->flags & RZ_STMTF_APPENDED_HTML);
}

// "VISIBLE" 0 on the column holding the edit moves the edit to the first
// column of the tab order; a tab sequence that is no integer changes
// nothing.
TEST_F(ColumnModify, HiddenColumnGivesUpTheEdit) {
  ASSERT_TRUE(w());
  rzEditShow(in(), 0, 1, 0);
  RZ_ROW_STORE* store = in()->row_store;
  ASSERT_EQ(store->currentColumn, 1);
  ASSERT_EQ(store->tabOrder[1], &column("n")->header);
  ASSERT_TRUE(Run("n.visible=0"));
  EXPECT_EQ(store->currentColumn, 0);
  EXPECT_EQ(Int(column("n")->header.visible), 0);
  const uint16_t tab = column("a")->tab_sequence;
  EXPECT_TRUE(Run("a.tabsequence=many"));
  EXPECT_EQ(column("a")->tab_sequence, tab);
  ASSERT_TRUE(Run("a.tabsequence=30"));
  EXPECT_EQ(column("a")->tab_sequence, 30);
  EXPECT_EQ(store->tabOrder[0], &column("n")->header);
}

}  // namespace

namespace {

// With the edit controls made, a style change makes the column's controls
// again after the text; the drop-down child's width reaches the live record
// at once when nothing else changes that column's style.
TEST_F(ColumnModify, LiveEditControlsFollowTheStyle) {
  ASSERT_TRUE(w());
  ASSERT_TRUE(Run("a.dddw.name=d_none a.dddw.percentwidth=120"));
  rzEditShow(in(), 0, 0, 0);
  ASSERT_TRUE(in()->edit_table);
  RZ_OBJECT* a = &column("a")->header;
  auto record = [&] { return rzEditRecord(in(), rzEditRecordIndex(in(), a)); };
  ASSERT_TRUE(record());
  ASSERT_TRUE(Run("a.dddw.percentwidth=180"));
  EXPECT_EQ(record()->width_percent, 180);
  ASSERT_TRUE(Run("a.edit.case=upper"));
  ASSERT_TRUE(record());
  EXPECT_EQ(record()->edit_style, RZ_STYLE_EDIT | RZ_EDIT_CASE_UPPER);
  ASSERT_TRUE(Run("a.checkbox.on='Y' a.checkbox.off='N' a.checkbox.text='T'"));
  ASSERT_TRUE(record());
  EXPECT_EQ(record()->edit_style & RZ_STYLE_CODE_MASK, RZ_STYLE_CHECKBOX);
}

}  // namespace

namespace {

// What a switched style starts with stays readable: a check box's texts
// are empty, never missing; a drop-down child's names are single words.
TEST_F(ColumnModify, SwitchedStylesStayReadable) {
  ASSERT_TRUE(w());
  RZ_COLUMN_OBJ* a = column("a");
  ASSERT_TRUE(Run("a.checkbox.scale=yes"));
  auto* b = static_cast<RZ_CHECKBOX*>(a->style_record);
  ASSERT_TRUE(b);
  EXPECT_EQ(Text(b->text) + "|" + Text(b->on) + "|" + Text(b->off) + "|" + Text(b->other), "|||(none)");
  EXPECT_FALSE(Run("a.dddw.name='two words'"));
  EXPECT_FALSE(Run("a.dddw.datacolumn='x\"y'"));
  ASSERT_TRUE(Run("a.dddw.name='d_emp'"));
  EXPECT_EQ(Text(static_cast<RZ_DDRZ*>(a->style_record)->name), "d_emp");
}

}  // namespace

namespace {

// A masked edit and a drop-down list made live take their new settings at
// once: the spin turns on with a spin increment and off again, a new
// values text fills the list (which is otherwise filled when it opens).
class LiveModify : public SetterTest {
 protected:
  LiveModify()
      : SetterTest(rowstest::Source(
            "column=(type=char(10) update=yes name=a dbname=\"a\" values=\"one~ta/two~tb\") "
            "column=(type=number update=yes name=n dbname=\"n\")",
            "\"a\", 1, \"b\", 2",
            "column(band=detail id=1 x=\"30\" y=\"1\" height=\"10\" width=\"20\" tabsequence=10 name=a "
            "ddlb.limit=0)\r\n"
            "column(band=detail id=2 x=\"60\" y=\"1\" height=\"10\" width=\"20\" tabsequence=20 name=n "
            "editmask.mask=\"###\")\r\n")) {}
  RZ_EDITCTL* record(const char* name) {
    return rzEditRecord(in(), rzEditRecordIndex(in(), rzObjectByName(in(), name, 127)));
  }
};

TEST_F(LiveModify, MaskedEditAndListTakeTheirSettingsAtOnce) {
  ASSERT_TRUE(w());
  rzEditShow(in(), 0, 1, 0);
  auto* n = object<RZ_COLUMN_OBJ>("n");
  ASSERT_EQ(n->edit_style & RZ_STYLE_CODE_MASK, RZ_STYLE_EDITMASK);
  ASSERT_TRUE(record("n") && record("n")->main);
  ASSERT_FALSE(n->edit_style & RZ_EDITMASK_SPIN);
  ASSERT_TRUE(Run("n.editmask.spinincr=5"));
  EXPECT_TRUE(n->edit_style & RZ_EDITMASK_SPIN);
  EXPECT_EQ(static_cast<RZ_EDITMASK*>(n->style_record)->spin_increment, 5);
  ASSERT_TRUE(Run("n.editmask.spin=no"));
  EXPECT_FALSE(n->edit_style & RZ_EDITMASK_SPIN);
  ASSERT_TRUE(Run("n.editmask.mask='##0.00'"));
  EXPECT_EQ(Str(static_cast<RZ_EDITMASK*>(n->style_record)->mask), "##0.00");
  // What was typed stays across the edit's rebuild.
  ASSERT_TRUE(record("n")->main);
  KVE_FmtSetDataString(record("n")->main, "42");
  ASSERT_TRUE(Run("n.editmask.required=yes"));
  ASSERT_TRUE(record("n") && record("n")->main);
  const char* typed = static_cast<const char*>(KVE_FmtGetData(record("n")->main));
  EXPECT_STREQ(typed ? typed : "", "42.00");

  rzEditShow(in(), 0, 0, 0);
  RZ_EDITCTL* a = record("a");
  ASSERT_TRUE(a && a->dropdown);
  ASSERT_TRUE(Run("a.values='one~ta/two~tb/three~tc'"));
  // The drop-down list's own count request (its class answers 0x403).
  EXPECT_EQ(SendMessageA(a->dropdown, 0x403, 0, 0), 3);
  EXPECT_EQ(in()->edit_current, -1);
}

}  // namespace
