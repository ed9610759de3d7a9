// The answers of column objects and of table columns without one: display
// attributes from the object, table-column attributes from the table
// definition, HTML and edit-style attributes.
#include <stdio.h>
#include <string.h>

#include "core/api/rzeditstyle.h"
#include "core/api/rzwriter.h"
#include "describe_local.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzrowstore.h"
#include "rzkeyword_tables.h"

namespace {

// How an edit-style path answers: the style code that must be set (0: any
// object), whether the style record must exist, and what it reads.
enum class Read : uint8_t { Bit, Case, Limit, ImeMode };
struct StyleEntry {
  uint16_t id;
  uint32_t style;
  bool record;
  Read read;
  // Bits are counted from 0 at the low end, as bit() shifts them, so 31 is the top bit of the
  // style word. A Case row needs at least 1 here, because the bit below is read too. Limit and
  // ImeMode rows ignore the value.
  uint8_t bit;      // Bit: the option bit; Case: the "upper" bit ("lower" is the one below it)
};

// One option bit has different meanings under different styles: bit 29 is the 3D look of a check
// box, the vertical scroll bar of a dddw and autoselect of an edit field. The style column keeps a
// path from reading another style's bit. Two ids may share a row's meaning, as 3D and THREED do.
// An id listed here is answered by the table alone and never reaches the switch in style_answer.
constexpr StyleEntry kStyleEntries[] = {
    {RZ_KW_COLUMN_EDIT_LIMIT, 0, false, Read::Limit, 0},
    {RZ_KW_COLUMN_DDLB_LIMIT, 0, false, Read::Limit, 0},
    {RZ_KW_COLUMN_DDDW_LIMIT, 0, false, Read::Limit, 0},
    {RZ_KW_COLUMN_EDITMASK_USEFORMAT, 0, false, Read::Bit, 26},
    {RZ_KW_COLUMN_CHECKBOX_LEFTTEXT, RZ_STYLE_CHECKBOX, false, Read::Bit, 31},
    {RZ_KW_COLUMN_CHECKBOX_3D, RZ_STYLE_CHECKBOX, false, Read::Bit, 29},
    {RZ_KW_COLUMN_CHECKBOX_THREED, RZ_STYLE_CHECKBOX, false, Read::Bit, 29},
    {RZ_KW_COLUMN_CHECKBOX_SCALE, RZ_STYLE_CHECKBOX, false, Read::Bit, 28},
    {RZ_KW_COLUMN_DDDW_IMEMODE, RZ_STYLE_DDRZ, true, Read::ImeMode, 0},
    {RZ_KW_COLUMN_DDDW_ALLOWEDIT, RZ_STYLE_DDRZ, true, Read::Bit, 31},
    {RZ_KW_COLUMN_DDDW_AUTOHSCROLL, RZ_STYLE_DDRZ, true, Read::Bit, 30},
    {RZ_KW_COLUMN_DDDW_VSCROLLBAR, RZ_STYLE_DDRZ, true, Read::Bit, 29},
    {RZ_KW_COLUMN_DDDW_SHOWLIST, RZ_STYLE_DDRZ, true, Read::Bit, 28},
    {RZ_KW_COLUMN_DDDW_HSCROLLBAR, RZ_STYLE_DDRZ, true, Read::Bit, 25},
    {RZ_KW_COLUMN_DDDW_HSPLITSCROLL, RZ_STYLE_DDRZ, true, Read::Bit, 24},
    {RZ_KW_COLUMN_DDDW_NILISNULL, RZ_STYLE_DDRZ, true, Read::Bit, 23},
    {RZ_KW_COLUMN_DDDW_REQUIRED, RZ_STYLE_DDRZ, true, Read::Bit, 22},
    {RZ_KW_COLUMN_DDDW_USEASBORDER, RZ_STYLE_DDRZ, true, Read::Bit, 21},
    {RZ_KW_COLUMN_DDDW_CASE, RZ_STYLE_DDRZ, false, Read::Case, 27},
    {RZ_KW_COLUMN_DDLB_SORTED, RZ_STYLE_DDLB, false, Read::Bit, 31},
    {RZ_KW_COLUMN_DDLB_ALLOWEDIT, RZ_STYLE_DDLB, false, Read::Bit, 30},
    {RZ_KW_COLUMN_DDLB_AUTOHSCROLL, RZ_STYLE_DDLB, false, Read::Bit, 29},
    {RZ_KW_COLUMN_DDLB_VSCROLLBAR, RZ_STYLE_DDLB, false, Read::Bit, 28},
    {RZ_KW_COLUMN_DDLB_SHOWLIST, RZ_STYLE_DDLB, false, Read::Bit, 27},
    {RZ_KW_COLUMN_DDLB_USEASBORDER, RZ_STYLE_DDLB, false, Read::Bit, 26},
    {RZ_KW_COLUMN_DDLB_NILISNULL, RZ_STYLE_DDLB, false, Read::Bit, 23},
    {RZ_KW_COLUMN_DDLB_REQUIRED, RZ_STYLE_DDLB, false, Read::Bit, 22},
    {RZ_KW_COLUMN_DDLB_CASE, RZ_STYLE_DDLB, false, Read::Case, 25},
    {RZ_KW_COLUMN_DDLB_IMEMODE, RZ_STYLE_DDLB, false, Read::ImeMode, 0},
    {RZ_KW_COLUMN_EDIT_CASE, RZ_STYLE_EDIT, false, Read::Case, 31},
    {RZ_KW_COLUMN_EDIT_AUTOSELECT, RZ_STYLE_EDIT, false, Read::Bit, 29},
    {RZ_KW_COLUMN_EDIT_PASSWORD, RZ_STYLE_EDIT, false, Read::Bit, 28},
    {RZ_KW_COLUMN_EDIT_AUTOHSCROLL, RZ_STYLE_EDIT, false, Read::Bit, 27},
    {RZ_KW_COLUMN_EDIT_AUTOVSCROLL, RZ_STYLE_EDIT, false, Read::Bit, 26},
    {RZ_KW_COLUMN_EDIT_HSCROLLBAR, RZ_STYLE_EDIT, false, Read::Bit, 25},
    {RZ_KW_COLUMN_EDIT_VSCROLLBAR, RZ_STYLE_EDIT, false, Read::Bit, 24},
    {RZ_KW_COLUMN_EDIT_CODETABLE, RZ_STYLE_EDIT, false, Read::Bit, 23},
    {RZ_KW_COLUMN_EDIT_VALIDATECODE, RZ_STYLE_EDIT, false, Read::Bit, 22},
    {RZ_KW_COLUMN_EDIT_DISPLAYONLY, RZ_STYLE_EDIT, false, Read::Bit, 21},
    {RZ_KW_COLUMN_EDIT_NILISNULL, RZ_STYLE_EDIT, false, Read::Bit, 20},
    {RZ_KW_COLUMN_EDIT_REQUIRED, RZ_STYLE_EDIT, false, Read::Bit, 19},
    {RZ_KW_COLUMN_EDIT_IMEMODE, RZ_STYLE_EDIT, true, Read::ImeMode, 0},
    {RZ_KW_COLUMN_RADIOBUTTONS_COLUMNS, RZ_STYLE_RADIOBUTTONS, false, Read::Limit, 0},
    {RZ_KW_COLUMN_RADIOBUTTONS_LEFTTEXT, RZ_STYLE_RADIOBUTTONS, false, Read::Bit, 31},
    {RZ_KW_COLUMN_RADIOBUTTONS_3D, RZ_STYLE_RADIOBUTTONS, false, Read::Bit, 30},
    {RZ_KW_COLUMN_RADIOBUTTONS_THREED, RZ_STYLE_RADIOBUTTONS, false, Read::Bit, 30},
    {RZ_KW_COLUMN_RADIOBUTTONS_SCALE, RZ_STYLE_RADIOBUTTONS, false, Read::Bit, 29},
    {RZ_KW_COLUMN_EDITMASK_REQUIRED, RZ_STYLE_EDITMASK, true, Read::Bit, 31},
    {RZ_KW_COLUMN_EDITMASK_AUTOSKIP, RZ_STYLE_EDITMASK, true, Read::Bit, 30},
    {RZ_KW_COLUMN_EDITMASK_SPIN, RZ_STYLE_EDITMASK, true, Read::Bit, 29},
    {RZ_KW_COLUMN_EDITMASK_READONLY, RZ_STYLE_EDITMASK, true, Read::Bit, 28},
    {RZ_KW_COLUMN_EDITMASK_CODETABLE, RZ_STYLE_EDITMASK, true, Read::Bit, 27},
    {RZ_KW_COLUMN_EDITMASK_IMEMODE, RZ_STYLE_EDITMASK, true, Read::ImeMode, 0},
};

// n must be 0 to 31; a shift by the full width of the word or more is undefined.
bool bit(uint32_t word, uint8_t n) { return (word >> n) & 1u; }

// The first style code set, in the order the styles are tested.
const char* style_name(uint32_t word) {
  // The order decides the answer when more than one code is set: a word with both the edit and the
  // checkbox code is named "edit".
  static const struct {
    uint32_t code;
    const char* name;
  } kOrder[] = {{RZ_STYLE_EDIT, "edit"},         {RZ_STYLE_DDLB, "ddlb"},         {RZ_STYLE_DDRZ, "dddw"},
                {RZ_STYLE_CHECKBOX, "checkbox"}, {RZ_STYLE_EDITMASK, "editmask"}, {RZ_STYLE_RADIOBUTTONS, "radiobuttons"}};
  for (const auto& s : kOrder)
    if (word & s.code) return s.name;
  // No known style code is set in the word.
  return "?";
}

// The edit-style answers; false for a path that is none of them.
bool style_answer(RZ_DESCRIBE_REQUEST* r, const RZ_COLUMN_OBJ* c, uint16_t id) {
  // Without an object the word is 0 and the record null, so has() below refuses every path and the
  // answer becomes "?".
  const uint32_t word = c ? c->edit_style : 0;
  const void* record = c ? c->style_record : nullptr;
  // A style of 0 skips the style test but still needs an object, so a true result means that c can
  // be read. With need_record it also means that the record is not null.
  auto has = [&](uint32_t style, bool need_record) {
    return c && (!style || (word & style)) && (!need_record || record);
  };
  for (const StyleEntry& e : kStyleEntries) {
    if (e.id != id) continue;
    // The path is known even when the object cannot answer it, so "?" is written and true
    // returned. False would send the caller on to its own switch, which ends in failure.
    if (!has(e.style, e.record)) return rzDescribeAppend(r, "?"), true;
    switch (e.read) {
      case Read::Bit: rzDescribeYesNo(r, bit(word, e.bit)); break;
      case Read::Case:
        // Upper is tested first and wins if both bits are set. For edit.case the row says 31: bit
        // 31 set gives "upper", only bit 30 set gives "lower", and neither gives "any".
        rzDescribeAppend(r, bit(word, e.bit) ? "upper" : bit(word, e.bit - 1) ? "lower" : "any");
        break;
      // The limit is read as a signed 16-bit number, so a stored 0xFFFF is given as -1. The radio
      // button column count comes from this same field.
      case Read::Limit: rzDescribeNumber(r, static_cast<int16_t>(c->limit)); break;
      case Read::ImeMode: rzDescribeNumber(r, c->ime_mode); break;
    }
    return true;
  }
  // These casts only give one untyped pointer four views, and the style code tells which of them
  // fits the record. Read through a view only after has() has confirmed its style with the record
  // required.
  const auto* checkbox = static_cast<const RZ_CHECKBOX*>(record);
  const auto* ddrz = static_cast<const RZ_DDRZ*>(record);
  const auto* field = static_cast<const RZ_EDITFIELD*>(record);
  const auto* mask = static_cast<const RZ_EDITMASK*>(record);
  // place is followed only when ok is true. A text that is null in the record gives "?" as well.
  auto text = [&](bool ok, const char* const* place) { rzDescribeAppend(r, ok && *place ? *place : "?"); };
  switch (id) {
    case RZ_KW_COLUMN_EDIT_STYLE: rzDescribeAppend(r, c ? style_name(word) : "?"); return true;
    // The edit style's name belongs to the object, not to the style record, so it is answered
    // whatever style is set.
    case RZ_KW_COLUMN_EDIT_NAME: rzDescribeAppend(r, c && c->edit_name ? c->edit_name : "?"); return true;
    case RZ_KW_COLUMN_CHECKBOX_TEXT: case RZ_KW_COLUMN_CHECKBOX_ON: case RZ_KW_COLUMN_CHECKBOX_OFF:
    case RZ_KW_COLUMN_CHECKBOX_OTHER: {
      const bool ok = has(RZ_STYLE_CHECKBOX, true);
      // The empty record gives the reference something to bind to when there is no check box
      // record, so that the member addresses below are never formed from a null pointer. Its texts
      // are not read, since ok is then false. The dddw case does the same.
      static const RZ_CHECKBOX kNone{};
      const RZ_CHECKBOX& b = ok ? *checkbox : kNone;
      text(ok, id == RZ_KW_COLUMN_CHECKBOX_TEXT ? &b.text : id == RZ_KW_COLUMN_CHECKBOX_ON ? &b.on
                : id == RZ_KW_COLUMN_CHECKBOX_OFF ? &b.off : &b.other);
      return true;
    }
    case RZ_KW_COLUMN_DDDW_NAME: case RZ_KW_COLUMN_DDDW_DISPLAYCOLUMN: case RZ_KW_COLUMN_DDDW_DATACOLUMN: {
      const bool ok = has(RZ_STYLE_DDRZ, true);
      static const RZ_DDRZ kNone{};
      const RZ_DDRZ& d = ok ? *ddrz : kNone;
      text(ok, id == RZ_KW_COLUMN_DDDW_NAME ? &d.name : id == RZ_KW_COLUMN_DDDW_DISPLAYCOLUMN ? &d.display_column
                                                                                           : &d.data_column);
      return true;
    }
    case RZ_KW_COLUMN_DDDW_LINES: case RZ_KW_COLUMN_DDDW_PERCENTWIDTH:
      // The record is read directly in the next step, so this test has to come first. The edit and
      // editmask cases below follow the same pattern.
      if (!has(RZ_STYLE_DDRZ, true)) return rzDescribeAppend(r, "?"), true;
      rzDescribeNumber(r, id == RZ_KW_COLUMN_DDDW_LINES ? ddrz->lines : ddrz->percent_width);
      return true;
    case RZ_KW_COLUMN_EDIT_FORMAT: case RZ_KW_COLUMN_EDIT_FOCUSRECTANGLE:
      if (!has(RZ_STYLE_EDIT, true)) return rzDescribeAppend(r, "?"), true;
      if (id == RZ_KW_COLUMN_EDIT_FORMAT)
        rzDescribeAttrExpr(r, field->format);
      else
        rzDescribeYesNo(r, field->focus_rectangle);
      return true;
    case RZ_KW_COLUMN_EDITMASK_MASK: case RZ_KW_COLUMN_EDITMASK_FOCUSRECTANGLE: case RZ_KW_COLUMN_EDITMASK_SPININCR:
    case RZ_KW_COLUMN_EDITMASK_SPINRANGE:
      if (!has(RZ_STYLE_EDITMASK, true)) return rzDescribeAppend(r, "?"), true;
      if (id == RZ_KW_COLUMN_EDITMASK_MASK)
        rzDescribeAttrExpr(r, mask->mask);
      else if (id == RZ_KW_COLUMN_EDITMASK_FOCUSRECTANGLE)
        rzDescribeYesNo(r, mask->focus_rectangle);
      else if (id == RZ_KW_COLUMN_EDITMASK_SPININCR)
        rzDescribeNumber(r, static_cast<int16_t>(mask->spin_increment));
      else if (mask->spin_range)
        rzDescribeQuoted(r, mask->spin_range);
      else
        rzDescribeAppend(r, "?");
      return true;
  }
  // Not an edit-style path. rzDescribeColumn then tries the object's own attributes.
  return false;
}

// The column's type as the table definition writes it.
void column_type(RZ_DESCRIBE_REQUEST* r, const RZ_COLUMN& column) {
  // The word is used for types other than char and decimal, which are written with a size. A char
  // length is stored one higher than it is declared: 11 gives "char(10)", and 0 or less gives
  // "char(0)". A type without a word gives "?".
  const char* word = rzColumnTypeWord(column.type);
  char text[32];
  if (column.type == RZ_TYPE_CHAR)
    snprintf(text, sizeof text, "char(%ld)", static_cast<long>(column.length > 0 ? column.length - 1 : 0));
  else if (column.type == RZ_TYPE_DECIMAL)
    snprintf(text, sizeof text, "decimal(%d)", column.precision);
  else
    snprintf(text, sizeof text, "%s", word ? word : "?");
  rzDescribeAppend(r, text);
}

// The table-column answers; false for another path.
bool table_column_answer(RZ_DESCRIBE_REQUEST* r, const RZ_COLUMN* column, uint16_t number, uint16_t id) {
  // Without a table column even the table attributes are reported as not handled. Neither
  // style_answer nor the switch in rzDescribeColumn knows them, so such a path fails there instead
  // of answering "?".
  if (!column) return false;
  const uint16_t f = column->flags;
  switch (id) {
    case RZ_KW_COLUMN_COMPUTE: rzDescribeAttrExpr(r, column->compute.statement); return true;
    case RZ_KW_COLUMN_DBNAME: rzDescribeAppend(r, column->dbName ? column->dbName : "?"); return true;
    // A missing initial value is answered with the word "null", while a missing database name
    // gives "?".
    case RZ_KW_COLUMN_INITIAL: rzDescribeAppend(r, column->initial ? column->initial : "null"); return true;
    case RZ_KW_COLUMN_IDENTITY: rzDescribeYesNo(r, f & RZ_COL_IDENTITY); return true;
    case RZ_KW_COLUMN_KEY: rzDescribeYesNo(r, f & RZ_COL_KEY); return true;
    case RZ_KW_COLUMN_UPDATE: rzDescribeYesNo(r, f & RZ_COL_UPDATE); return true;
    // The flag records the exclusion, so the answer is inverted: a column with the flag clear
    // answers yes.
    case RZ_KW_COLUMN_UPDATEWHERECLAUSE: rzDescribeYesNo(r, !(f & RZ_COL_NO_UPDATEWHERE)); return true;
    case RZ_KW_COLUMN_CRITERIA_DIALOG: rzDescribeYesNo(r, f & RZ_COL_CRITERIA_DIALOG); return true;
    case RZ_KW_COLUMN_VALIDATION: rzDescribeAttrExpr(r, column->validation.statement); return true;
    case RZ_KW_COLUMN_VALIDATIONMSG: rzDescribeAttrExpr(r, column->validationMsg.statement); return true;
    case RZ_KW_COLUMN_COLTYPE: column_type(r, *column); return true;
    case RZ_KW_COLUMN_VALUES: {
      // The initialiser goes by position and depends on the member order of RZ_SYNTAX_WRITER. The
      // writer gets the control's pool, not the request's, and the text it returns must be freed
      // to that same pool.
      RZ_SYNTAX_WRITER w{r->control->pool, r->control->sub, r->answered, nullptr, 0, 0, nullptr, nullptr};
      char* values = rzDescribeCodeTable(&w, column);
      rzDescribeAppend(r, values ? values : "?");
      if (values) kvstg_fee(r->control->pool, values);
      return true;
    }
  }
  (void)number;
  return false;
}

// The presentation style is taken from the answered instance, which can differ from the control's
// own. Width autosize, lineremove and multiline are paths only in this presentation.
bool rich_text(const RZ_DESCRIBE_REQUEST* r) { return r->answered->presentation_style == RZ_STYLE_RICHTEXT; }

}  // namespace

// The HTML value answers of a column or compute object; false for another
// path. The appended-HTML form carries its marker in the statement flags.
bool rzDescribeHtmlValue(RZ_DESCRIBE_REQUEST* r, const RZ_STATEMENT* value, bool has_object, bool appended) {
  // The marker is checked only for the appended form. A statement that carries it is therefore
  // also given for the plain form, while one without it gives "?" for the appended form.
  if (!has_object || !value || (appended && !(value->flags & 0x4000u))) return rzDescribeAppend(r, "?"), true;
  rzDescribeAttrExpr(r, value);
  return true;
}

// Returns 0 when an answer was written, "?" included, and 1 when the path fails. The object may be
// null for a table column that is not placed, so each branch below that reads the object has to
// test c first. The steps run in a fixed order, background, font, table column, edit style and
// then the object's attributes, and the first that knows the path ends the search.
int rzDescribeColumn(RZ_DESCRIBE_REQUEST* r, RZ_OBJECT* object, const char* path, uint16_t number) {
  auto* c = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  if (c) {
    // -1 means that the path is not one of this set, and only then is the next set asked. 1 means
    // answered and any other value failed, which the return below turns into this function's 0 and
    // 1.
    int set = rzDescribeBackground(r, object, &c->background, path);
    if (set == -1) set = rzDescribeFont(r, object, c->font, path);
    if (set != -1) return set == 1 ? 0 : 1;
  }
  const uint16_t id = rzKeywordLookup(path, rzColumnKeywords, rzColumnKeywordsCount);
  if (id == RZ_KEYWORD_NONE) return 1;
  const RZ_ROW_STORE* s = r->answered->row_store;
  // Table columns are numbered from 1 and slot 0 is not a column. With a cellCount of 5 the
  // numbers 1 to 4 are valid; 0, 5 and above, or a missing row store, leave column null.
  const RZ_COLUMN* column = s && number > 0 && number < s->cellCount ? &s->column[number] : nullptr;
  if (table_column_answer(r, column, number, id)) return 0;
  if (style_answer(r, c, id)) return 0;
  const RZ_OBJECT* h = object;
  // The slot is passed by address and followed only when there is an object. Callers pass null
  // without one, so no member of a null object is touched, and rzDescribeAttrExpr gets a null
  // statement.
  auto expr = [&](RZ_STATEMENT* const* slot) { rzDescribeAttrExpr(r, c ? *slot : nullptr); };
  switch (id) {
    case RZ_KW_COLUMN_ATTRIBUTES:
      rzDescribeAttributeLine(r, rzColumnKeywords, rzColumnKeywordsCount, kSetBackground | kSetFont);
      return 0;
    case RZ_KW_COLUMN_COLOR: expr(c ? &c->color : nullptr); return 0;
    case RZ_KW_COLUMN_X: expr(c ? &c->x : nullptr); return 0;
    case RZ_KW_COLUMN_Y: expr(c ? &c->y : nullptr); return 0;
    case RZ_KW_COLUMN_HEIGHT: expr(c ? &c->height : nullptr); return 0;
    case RZ_KW_COLUMN_WIDTH: expr(c ? &c->width : nullptr); return 0;
    case RZ_KW_COLUMN_ALIGNMENT: expr(c ? &c->alignment : nullptr); return 0;
    case RZ_KW_COLUMN_FORMAT: expr(c ? &c->format : nullptr); return 0;
    case RZ_KW_COLUMN_POINTER: expr(c ? &h->pointer : nullptr); return 0;
    case RZ_KW_COLUMN_TAG: expr(c ? &h->tag : nullptr); return 0;
    case RZ_KW_COLUMN_BORDER: expr(c ? &c->border : nullptr); return 0;
    case RZ_KW_COLUMN_PROTECT:
      // An object without a protect expression is unprotected and answers "0". Without an object
      // the path goes on to expr with a null statement.
      if (c && !c->protect) return rzDescribeAppend(r, "0"), 0;
      expr(c ? &c->protect : nullptr);
      return 0;
    case RZ_KW_COLUMN_VISIBLE:
      // Visibility has two defaults: "0" when no object shows the column, and "1" when the object
      // has no visible expression.
      if (!c) return rzDescribeAppend(r, "0"), 0;
      if (!h->visible) return rzDescribeAppend(r, "1"), 0;
      rzDescribeAttrExpr(r, h->visible);
      return 0;
    case RZ_KW_COLUMN_HEIGHT_AUTOSIZE:
      if (!c) return rzDescribeAppend(r, "?"), 0;
      rzDescribeYesNo(r, h->flags & RZ_OBJF_HEIGHT_AUTOSIZE);
      return 0;
    case RZ_KW_COLUMN_WIDTH_AUTOSIZE:
      // The presentation is tested before the object, so outside rich text this path fails even
      // where a missing object would otherwise give "?".
      if (!rich_text(r)) return 1;
      if (!c) return rzDescribeAppend(r, "?"), 0;
      rzDescribeOneZero(r, h->flags & RZ_OBJF_WIDTH_AUTOSIZE);
      return 0;
    case RZ_KW_COLUMN_MOVEABLE: case RZ_KW_COLUMN_RESIZEABLE: case RZ_KW_COLUMN_RIGHTTOLEFT:
    case RZ_KW_COLUMN_HIDESNAKED: {
      if (!c) return rzDescribeAppend(r, "?"), 0;
      const uint16_t flag = id == RZ_KW_COLUMN_MOVEABLE     ? RZ_OBJF_MOVEABLE
                            : id == RZ_KW_COLUMN_RESIZEABLE ? RZ_OBJF_RESIZEABLE
                            : id == RZ_KW_COLUMN_RIGHTTOLEFT ? RZ_OBJF_RIGHT_TO_LEFT
                                                             : RZ_OBJF_HIDE_SNAKED;
      // These flags are answered as 1 or 0, but height autosize and the column_flags below as yes
      // or no. Scripts see the difference, so keep each path's form.
      rzDescribeOneZero(r, h->flags & flag);
      return 0;
    }
    case RZ_KW_COLUMN_LINEREMOVE: case RZ_KW_COLUMN_MULTILINE:
      if (!rich_text(r)) return 1;
      if (!c) return rzDescribeAppend(r, "?"), 0;
      rzDescribeYesNo(r, c->column_flags & (id == RZ_KW_COLUMN_LINEREMOVE ? RZ_COLF_LINEREMOVE : RZ_COLF_MULTILINE));
      return 0;
    case RZ_KW_COLUMN_BITMAPNAME: case RZ_KW_COLUMN_CRITERIA_REQUIRED: case RZ_KW_COLUMN_CRITERIA_OVERRIDE_EDIT: {
      if (!c) return rzDescribeAppend(r, "?"), 0;
      const uint16_t flag = id == RZ_KW_COLUMN_BITMAPNAME          ? RZ_COLF_BITMAPNAME
                            : id == RZ_KW_COLUMN_CRITERIA_REQUIRED ? RZ_COLF_CRITERIA_REQUIRED
                                                                   : RZ_COLF_CRITERIA_OVERRIDE_EDIT;
      rzDescribeYesNo(r, c->column_flags & flag);
      return 0;
    }
    case RZ_KW_COLUMN_TABSEQUENCE:
      if (!c) return rzDescribeAppend(r, "?"), 0;
      // The marker for a column outside the tab order is answered as 0; other values are read as
      // signed 16-bit numbers.
      rzDescribeNumber(r, c->tab_sequence == RZ_TAB_NONE ? 0 : static_cast<int16_t>(c->tab_sequence));
      return 0;
    case RZ_KW_COLUMN_ACCELERATOR: {
      // The one character is made into a string. A zero character, or no object, leaves the string
      // empty and gives "?".
      char text[2] = {c ? static_cast<char>(c->accelerator) : '\0', 0};
      rzDescribeAppend(r, text[0] ? text : "?");
      return 0;
    }
    // The two slide helpers decide on success themselves, so their result is returned as it is.
    case RZ_KW_COLUMN_SLIDELEFT: return rzDescribeFlag(r, object);
    case RZ_KW_COLUMN_SLIDEUP: return rzDescribeSlide(r, object);
    case RZ_KW_COLUMN_BAND: rzDescribeBandName(r, object); return 0;
    case RZ_KW_COLUMN_NAME: {
      // The object's name comes first, then the table column's, then "?". An object without a name
      // therefore still answers with the name from the table.
      const char* name = c && h->name ? h->name : column && column->name ? column->name : "?";
      rzDescribeAppend(r, name);
      return 0;
    }
    case RZ_KW_COLUMN_TYPE: rzDescribeAppend(r, "column"); return 0;
    // The number is the one the caller gave, and it is answered even when no table column has it.
    case RZ_KW_COLUMN_ID: rzDescribeNumber(r, static_cast<int16_t>(number)); return 0;
    case RZ_KW_COLUMN_HTML_LINK: case RZ_KW_COLUMN_HTML_LINKTARGET: case RZ_KW_COLUMN_HTML_LINKARGS:
      rzDescribeHtmlLink(r, c ? c->html_link : nullptr, RZ_KW_COLUMN_HTML_LINK, RZ_KW_COLUMN_HTML_LINKTARGET,
                         RZ_KW_COLUMN_HTML_LINKARGS, id);
      return 0;
    case RZ_KW_COLUMN_HTML_VALUEISHTML: case RZ_KW_COLUMN_HTML_APPENDEDHTML:
      rzDescribeHtmlValue(r, c ? c->value_is_html : nullptr, c != nullptr, id == RZ_KW_COLUMN_HTML_APPENDEDHTML);
      return 0;
  }
  // ROW_IN_DETAIL and CROSSTAB.REPEAT have no answer.
  return 1;
}
