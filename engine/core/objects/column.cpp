// The column(...) entry: one table column shown in an edit style. The
// common attributes are read by the kind's rows; the id, the layout words
// that depend on the table and the presentation, and the edit-style
// attributes with their family checks by the column's own reader.
#include <stddef.h>
#include <string.h>

#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "kvstg.h"
#include "rows/api/rzrowstore.h"
#include "rzkeyword_tables.h"

namespace {

// The edit-style families; a family's bit is set once one of its
// attributes was read.
enum Family : uint8_t { kR = 1, kL = 2, kC = 4, kD = 8, kM = 16, kE = 32, kNoFamily = 0 };
// This must equal the number of family bits, as it sizes the bits array in ColumnRead and bounds
// the search in family_index.
constexpr int kFamilies = 6;

// Turns a single family bit into its array index: kR (1) gives 0, kC (4) gives 2, kE (32) gives 5.
// kNoFamily matches no bit and gives -1, which must not be used as an index.
int family_index(uint8_t family) {
  for (int i = 0; i < kFamilies; ++i)
    if (family == (1u << i)) return i;
  return -1;
}

// What one column entry gathers before its record is built.
struct ColumnRead {
  // A set of Family bits, filled by read_style and tested both for conflicts and for the final
  // choice of style.
  uint32_t seen;
  // Indexed by family_index, so the list box options are in bits[1]. Each family gathers its own
  // word, and settle_style takes just the one that wins.
  uint32_t bits[kFamilies]; // option bits of each family's style
  // Counted from 1; it stays 0 until the id has been read, which the format readers notice.
  int32_t column;
  // Counted from 0, while the entry's text counts from 1.
  int32_t row_in_detail;
  int32_t tab_sequence;
  RZ_STATEMENT* width;
  RZ_STATEMENT* format;
  uint8_t accelerator;
  // The values of the style attributes.
  int32_t ddrz_imemode, ddrz_limit, ddrz_lines, ddrz_percent;
  int32_t ddlb_imemode, ddlb_limit;
  int32_t edit_imemode, edit_limit;
  int32_t rb_columns;
  int32_t em_imemode, em_spinincr;
  // Yes/no answers kept as whole integers, because read_style writes them by offset with a 32-bit
  // copy.
  int32_t edit_focus, em_focus;
  char* cb_text;
  char* cb_on;
  char* cb_off;
  char* cb_other;
  // These three strings are handed over to the drop-down record as they are, whereas the check box
  // texts above are copied into theirs.
  char* ddrz_name;
  char* ddrz_display;
  char* ddrz_data;
  char* spin_range;
  char* edit_name;
  RZ_STATEMENT* edit_format;
  RZ_STATEMENT* mask;
};

// The form decides how read_style reads the value and what type it writes at the field's offset.
// The field must match: int32_t for kInteger and kYesNoInt, char* for kText and kWord,
// RZ_STATEMENT* for the two slot forms. A mismatch would overwrite neighbouring members.
enum StyleForm : uint8_t { kYesNoBit, kCase, kText, kWord, kInteger, kYesNoInt, kMaskSlot, kFormatSlot };

// One edit-style attribute: its family, the families that must not have
// been seen before it, its form, its option bit (kCase: the upper bit,
// with the lower bit beside it) and its field in ColumnRead.
struct StyleAttr {
  uint16_t id;
  uint8_t family;
  // Tested against the families already seen, so it looks backwards only; a later attribute is
  // held to its own row's mask.
  uint8_t check;
  StyleForm form;
  uint32_t bit;
  // For kYesNoBit this is an extra bit that yes sets and no leaves alone.
  uint32_t bit2;
  // Forms that only change option bits leave this 0. Offset 0 is the seen member, so a form that
  // stores a value needs a real offset here.
  uint16_t field;
};

#define F(f) static_cast<uint16_t>(offsetof(ColumnRead, f))
// Each mask names every family but its own, so attributes of one style may follow each other
// freely while a second style is refused.
constexpr uint8_t kCheckC = kR | kE | kL | kD | kM, kCheckD = kR | kE | kC | kL | kM, kCheckL = kR | kE | kC | kD | kM;
constexpr uint8_t kCheckE = kR | kL | kC | kD | kM, kCheckR = kE | kL | kC | kD | kM, kCheckM = kE | kL | kC | kD | kR;
// The input-mode attributes conflict only with radio buttons and check boxes. An edit input mode
// read after a list box limit therefore passes, and settle_style still picks the list box.
constexpr uint8_t kCheckIme = kR | kC;
// read_other searches this table from the top and takes the first row with the id. The 3D and
// THREED spellings share one bit, so the later of the two in an entry decides. Rows with a check
// of 0 are accepted after any family, yet the spin rows still mark the edit mask as seen.
constexpr StyleAttr kStyleAttrs[] = {
    {RZ_KW_COLUMN_CHECKBOX_LEFTTEXT, kC, kCheckC, kYesNoBit, RZ_CHECKBOX_LEFTTEXT, 0, 0},
    {RZ_KW_COLUMN_CHECKBOX_OFF, kC, kCheckC, kText, 0, 0, F(cb_off)},
    {RZ_KW_COLUMN_CHECKBOX_ON, kC, kCheckC, kText, 0, 0, F(cb_on)},
    {RZ_KW_COLUMN_CHECKBOX_OTHER, kC, kCheckC, kText, RZ_CHECKBOX_OTHER, 0, F(cb_other)},
    {RZ_KW_COLUMN_CHECKBOX_TEXT, kC, kCheckC, kText, 0, 0, F(cb_text)},
    {RZ_KW_COLUMN_CHECKBOX_3D, kC, kCheckC, kYesNoBit, RZ_CHECKBOX_3D, 0, 0},
    {RZ_KW_COLUMN_CHECKBOX_THREED, kC, kCheckC, kYesNoBit, RZ_CHECKBOX_3D, 0, 0},
    {RZ_KW_COLUMN_CHECKBOX_SCALE, kC, kCheckC, kYesNoBit, RZ_CHECKBOX_SCALE, 0, 0},
    {RZ_KW_COLUMN_DDRZ_ALLOWEDIT, kD, kCheckD, kYesNoBit, RZ_DDRZ_ALLOWEDIT, 0, 0},
    {RZ_KW_COLUMN_DDRZ_AUTOHSCROLL, kD, kCheckD, kYesNoBit, RZ_DDRZ_AUTOHSCROLL, 0, 0},
    {RZ_KW_COLUMN_DDRZ_CASE, kD, kCheckD, kCase, RZ_DDRZ_CASE_UPPER, RZ_DDRZ_CASE_LOWER, 0},
    {RZ_KW_COLUMN_DDRZ_DATACOLUMN, kD, kCheckD, kWord, 0, 0, F(ddrz_data)},
    {RZ_KW_COLUMN_DDRZ_DISPLAYCOLUMN, kD, kCheckD, kWord, 0, 0, F(ddrz_display)},
    {RZ_KW_COLUMN_DDRZ_HSCROLLBAR, kD, kCheckD, kYesNoBit, RZ_DDRZ_HSCROLLBAR, 0, 0},
    {RZ_KW_COLUMN_DDRZ_HSPLITSCROLL, kD, kCheckD, kYesNoBit, RZ_DDRZ_HSPLITSCROLL, 0, 0},
    {RZ_KW_COLUMN_DDRZ_IMEMODE, kD, kCheckIme, kInteger, 0, 0, F(ddrz_imemode)},
    {RZ_KW_COLUMN_DDRZ_LIMIT, kD, kCheckD, kInteger, 0, 0, F(ddrz_limit)},
    {RZ_KW_COLUMN_DDRZ_LINES, kD, kCheckD, kInteger, 0, 0, F(ddrz_lines)},
    {RZ_KW_COLUMN_DDRZ_NAME, kD, kCheckD, kWord, 0, 0, F(ddrz_name)},
    {RZ_KW_COLUMN_DDRZ_NILISNULL, kD, kCheckD, kYesNoBit, RZ_DDRZ_NILISNULL, 0, 0},
    {RZ_KW_COLUMN_DDRZ_PERCENTWIDTH, kD, kCheckD, kInteger, 0, 0, F(ddrz_percent)},
    {RZ_KW_COLUMN_DDRZ_REQUIRED, kD, kCheckD, kYesNoBit, RZ_DDRZ_REQUIRED, 0, 0},
    {RZ_KW_COLUMN_DDRZ_SHOWLIST, kD, kCheckD, kYesNoBit, RZ_DDRZ_SHOWLIST, 0, 0},
    {RZ_KW_COLUMN_DDRZ_USEASBORDER, kD, kCheckD, kYesNoBit, RZ_DDRZ_USEASBORDER, 0, 0},
    {RZ_KW_COLUMN_DDRZ_VSCROLLBAR, kD, kCheckD, kYesNoBit, RZ_DDRZ_VSCROLLBAR, 0, 0},
    {RZ_KW_COLUMN_DDLB_ALLOWEDIT, kL, kCheckL, kYesNoBit, RZ_DDLB_ALLOWEDIT, 0, 0},
    {RZ_KW_COLUMN_DDLB_CASE, kL, kCheckL, kCase, RZ_DDLB_CASE_UPPER, RZ_DDLB_CASE_LOWER, 0},
    {RZ_KW_COLUMN_DDLB_NILISNULL, kL, kCheckL, kYesNoBit, RZ_DDLB_NILISNULL, 0, 0},
    {RZ_KW_COLUMN_DDLB_SHOWLIST, kL, kCheckL, kYesNoBit, RZ_DDLB_SHOWLIST, 0, 0},
    {RZ_KW_COLUMN_DDLB_AUTOHSCROLL, kL, kCheckL, kYesNoBit, RZ_DDLB_AUTOHSCROLL, 0, 0},
    {RZ_KW_COLUMN_DDLB_IMEMODE, kL, kCheckIme, kInteger, 0, 0, F(ddlb_imemode)},
    {RZ_KW_COLUMN_DDLB_LIMIT, kL, kCheckL, kInteger, 0, 0, F(ddlb_limit)},
    {RZ_KW_COLUMN_DDLB_REQUIRED, kL, kCheckL, kYesNoBit, RZ_DDLB_REQUIRED, 0, 0},
    {RZ_KW_COLUMN_DDLB_SORTED, kL, kCheckL, kYesNoBit, RZ_DDLB_SORTED, 0, 0},
    {RZ_KW_COLUMN_DDLB_VSCROLLBAR, kL, kCheckL, kYesNoBit, RZ_DDLB_VSCROLLBAR, 0, 0},
    {RZ_KW_COLUMN_DDLB_USEASBORDER, kL, kCheckL, kYesNoBit, RZ_DDLB_USEASBORDER, 0, 0},
    {RZ_KW_COLUMN_EDIT_AUTOSELECT, kE, kCheckE, kYesNoBit, RZ_EDIT_AUTOSELECT, 0, 0},
    {RZ_KW_COLUMN_EDIT_AUTOHSCROLL, kE, kCheckE, kYesNoBit, RZ_EDIT_AUTOHSCROLL, 0, 0},
    {RZ_KW_COLUMN_EDIT_AUTOVSCROLL, kE, kCheckE, kYesNoBit, RZ_EDIT_AUTOVSCROLL, 0, 0},
    {RZ_KW_COLUMN_EDIT_CASE, kE, kCheckE, kCase, RZ_EDIT_CASE_UPPER, RZ_EDIT_CASE_LOWER, 0},
    {RZ_KW_COLUMN_EDIT_CODETABLE, kE, kCheckE, kYesNoBit, RZ_EDIT_CODETABLE, 0, 0},
    {RZ_KW_COLUMN_EDIT_DISPLAYONLY, kE, kCheckE, kYesNoBit, RZ_EDIT_DISPLAYONLY, 0, 0},
    {RZ_KW_COLUMN_EDIT_FORMAT, kE, kCheckE, kFormatSlot, 0, 0, F(edit_format)},
    {RZ_KW_COLUMN_EDIT_FOCUSRECTANGLE, kE, kCheckE, kYesNoInt, 0, 0, F(edit_focus)},
    {RZ_KW_COLUMN_EDIT_IMEMODE, kE, kCheckIme, kInteger, 0, 0, F(edit_imemode)},
    {RZ_KW_COLUMN_EDIT_LIMIT, kE, kCheckE, kInteger, 0, 0, F(edit_limit)},
    {RZ_KW_COLUMN_EDIT_NILISNULL, kE, kCheckE, kYesNoBit, RZ_EDIT_NILISNULL, 0, 0},
    {RZ_KW_COLUMN_EDIT_PASSWORD, kE, kCheckE, kYesNoBit, RZ_EDIT_PASSWORD, 0, 0},
    {RZ_KW_COLUMN_EDIT_REQUIRED, kE, kCheckE, kYesNoBit, RZ_EDIT_REQUIRED, 0, 0},
    {RZ_KW_COLUMN_EDIT_HSCROLLBAR, kE, kCheckE, kYesNoBit, RZ_EDIT_HSCROLLBAR, 0, 0},
    // Yes sets the code-table bit as well; no clears the validation bit only.
    {RZ_KW_COLUMN_EDIT_VALIDATECODE, kE, kCheckE, kYesNoBit, RZ_EDIT_VALIDATECODE, RZ_EDIT_CODETABLE, 0},
    {RZ_KW_COLUMN_EDIT_VSCROLLBAR, kE, kCheckE, kYesNoBit, RZ_EDIT_VSCROLLBAR, 0, 0},
    {RZ_KW_COLUMN_EDIT_NAME, kNoFamily, 0, kText, 0, 0, F(edit_name)},
    {RZ_KW_COLUMN_RADIOBUTTONS_COLUMNS, kR, kCheckR, kInteger, 0, 0, F(rb_columns)},
    {RZ_KW_COLUMN_RADIOBUTTONS_LEFTTEXT, kR, kCheckR, kYesNoBit, RZ_RADIO_LEFTTEXT, 0, 0},
    {RZ_KW_COLUMN_RADIOBUTTONS_3D, kR, kCheckR, kYesNoBit, RZ_RADIO_3D, 0, 0},
    {RZ_KW_COLUMN_RADIOBUTTONS_THREED, kR, kCheckR, kYesNoBit, RZ_RADIO_3D, 0, 0},
    {RZ_KW_COLUMN_RADIOBUTTONS_SCALE, kR, kCheckR, kYesNoBit, RZ_RADIO_SCALE, 0, 0},
    {RZ_KW_COLUMN_EDITMASK_MASK, kM, kCheckM, kMaskSlot, 0, 0, F(mask)},
    {RZ_KW_COLUMN_EDITMASK_IMEMODE, kM, kCheckIme, kInteger, 0, 0, F(em_imemode)},
    {RZ_KW_COLUMN_EDITMASK_FOCUSRECTANGLE, kM, kCheckM, kYesNoInt, 0, 0, F(em_focus)},
    {RZ_KW_COLUMN_EDITMASK_AUTOSKIP, kM, kCheckM, kYesNoBit, RZ_EDITMASK_AUTOSKIP, 0, 0},
    {RZ_KW_COLUMN_EDITMASK_REQUIRED, kM, kCheckM, kYesNoBit, RZ_EDITMASK_REQUIRED, 0, 0},
    {RZ_KW_COLUMN_EDITMASK_READONLY, kM, kCheckM, kYesNoBit, RZ_EDITMASK_READONLY, 0, 0},
    {RZ_KW_COLUMN_EDITMASK_CODETABLE, kM, kCheckM, kYesNoBit, RZ_EDITMASK_CODETABLE, 0, 0},
    {RZ_KW_COLUMN_EDITMASK_SPIN, kM, kCheckM, kYesNoBit, RZ_EDITMASK_SPIN, 0, 0},
    {RZ_KW_COLUMN_EDITMASK_SPININCR, kM, 0, kInteger, 0, 0, F(em_spinincr)},
    {RZ_KW_COLUMN_EDITMASK_SPINRANGE, kM, 0, kText, 0, 0, F(spin_range)},
};
#undef F

// Flag rows need the offset of the flag word they change: this one is in the common object header,
// the next in the column's own part.
constexpr uint16_t kHeaderFlags = offsetof(RZ_OBJECT, flags);
constexpr uint16_t kColumnFlags = offsetof(RZ_COLUMN_OBJ, column_flags);
#define O(f) static_cast<uint16_t>(offsetof(RZ_COLUMN_OBJ, f))
// Width, format, id, tab sequence and the style attributes have no row here because read_other
// handles them. Width, for one, needs a unit that depends on the presentation style.
constexpr RZ_ATTR_ROW kRows[] = {
    {RZ_KW_COLUMN_ATTRIBUTES, RZ_FORM_NOT_READ, 0, 0, 0},
    {RZ_KW_COLUMN_COLOR, RZ_FORM_SLOT, RZX_STMT_INT, O(color), 0},
    {RZ_KW_COLUMN_COMPUTE, RZ_FORM_NOT_READ, 0, 0, 0},
    {RZ_KW_COLUMN_X, RZ_FORM_XSLOT, RZX_STMT_INT, O(x), 0},
    {RZ_KW_COLUMN_Y, RZ_FORM_YSLOT, RZX_STMT_INT, O(y), 0},
    {RZ_KW_COLUMN_HEIGHT, RZ_FORM_YSLOT, RZX_STMT_INT, O(height), 0},
    {RZ_KW_COLUMN_HEIGHT_AUTOSIZE, RZ_FORM_YESNO_FLAG, 0, kHeaderFlags, RZ_OBJF_HEIGHT_AUTOSIZE},
    {RZ_KW_COLUMN_WIDTH_AUTOSIZE, RZ_FORM_YESNO_FLAG, 0, kHeaderFlags, RZ_OBJF_WIDTH_AUTOSIZE},
    {RZ_KW_COLUMN_BORDER, RZ_FORM_SLOT, RZX_STMT_INT, O(border), 0},
    {RZ_KW_COLUMN_BITMAPNAME, RZ_FORM_YESNO_FLAG, 0, kColumnFlags, RZ_COLF_BITMAPNAME},
    {RZ_KW_COLUMN_POINTER, RZ_FORM_SLOT, RZX_STMT_POINTER, offsetof(RZ_OBJECT, pointer), 0},
    {RZ_KW_COLUMN_ALIGNMENT, RZ_FORM_SLOT, RZX_STMT_INT, O(alignment), 0},
    {RZ_KW_COLUMN_NAME, RZ_FORM_NAME, 0, offsetof(RZ_OBJECT, name), 0},
    {RZ_KW_COLUMN_BAND, RZ_FORM_BAND, 0, 0, 0},
    {RZ_KW_COLUMN_EDIT_STYLE, RZ_FORM_NOT_READ, 0, 0, 0},
    {RZ_KW_COLUMN_TAG, RZ_FORM_SLOT, RZX_STMT_STR, offsetof(RZ_OBJECT, tag), 0},
    {RZ_KW_COLUMN_TYPE, RZ_FORM_NOT_READ, 0, 0, 0},
    {RZ_KW_COLUMN_MOVEABLE, RZ_FORM_INT_FLAG, 0, kHeaderFlags, RZ_OBJF_MOVEABLE},
    {RZ_KW_COLUMN_PROTECT, RZ_FORM_SLOT, RZX_STMT_INT, O(protect), 0},
    {RZ_KW_COLUMN_RESIZEABLE, RZ_FORM_INT_FLAG, 0, kHeaderFlags, RZ_OBJF_RESIZEABLE},
    {RZ_KW_COLUMN_RIGHTTOLEFT, RZ_FORM_INT_FLAG, 0, kHeaderFlags, RZ_OBJF_RIGHT_TO_LEFT},
    {RZ_KW_COLUMN_VISIBLE, RZ_FORM_SLOT, RZX_STMT_INT, offsetof(RZ_OBJECT, visible), 0},
    {RZ_KW_COLUMN_CRITERIA_REQUIRED, RZ_FORM_YESNO_FLAG, 0, kColumnFlags, RZ_COLF_CRITERIA_REQUIRED},
    {RZ_KW_COLUMN_CRITERIA_OVERRIDE_EDIT, RZ_FORM_YESNO_FLAG, 0, kColumnFlags, RZ_COLF_CRITERIA_OVERRIDE_EDIT},
    {RZ_KW_COLUMN_SLIDELEFT, RZ_FORM_YESNO_FLAG, 0, kHeaderFlags, RZ_OBJF_SLIDE_LEFT},
    {RZ_KW_COLUMN_SLIDEUP, RZ_FORM_SLIDEUP, 0, 0, 0},
    {RZ_KW_COLUMN_HIDESNAKED, RZ_FORM_INT_FLAG, 0, kHeaderFlags, RZ_OBJF_HIDE_SNAKED},
    {RZ_KW_COLUMN_CROSSTAB_REPEAT, RZ_FORM_YESNO_FLAG, 0, kColumnFlags, RZ_COLF_CROSSTAB_REPEAT},
    {RZ_KW_COLUMN_LINEREMOVE, RZ_FORM_YESNO_FLAG, 0, kColumnFlags, RZ_COLF_LINEREMOVE},
    {RZ_KW_COLUMN_MULTILINE, RZ_FORM_YESNO_FLAG, 0, kColumnFlags, RZ_COLF_MULTILINE},
    {RZ_KW_COLUMN_DBNAME, RZ_FORM_NOT_READ, 0, 0, 0},
    {RZ_KW_COLUMN_IDENTITY, RZ_FORM_NOT_READ, 0, 0, 0},
    {RZ_KW_COLUMN_INITIAL, RZ_FORM_NOT_READ, 0, 0, 0},
    {RZ_KW_COLUMN_KEY, RZ_FORM_NOT_READ, 0, 0, 0},
    {RZ_KW_COLUMN_UPDATE, RZ_FORM_NOT_READ, 0, 0, 0},
    {RZ_KW_COLUMN_UPDATEWHERECLAUSE, RZ_FORM_NOT_READ, 0, 0, 0},
    {RZ_KW_COLUMN_VALIDATION, RZ_FORM_NOT_READ, 0, 0, 0},
    {RZ_KW_COLUMN_VALIDATIONMSG, RZ_FORM_NOT_READ, 0, 0, 0},
    {RZ_KW_COLUMN_VALUES, RZ_FORM_NOT_READ, 0, 0, 0},
    {RZ_KW_COLUMN_CRITERIA_DIALOG, RZ_FORM_NOT_READ, 0, 0, 0},
    {RZ_KW_COLUMN_COLTYPE, RZ_FORM_NOT_READ, 0, 0, 0},
    {RZ_KW_COLUMN_HTML_LINK, RZ_FORM_HTML_LINK, 0, 0, 0},
    {RZ_KW_COLUMN_HTML_LINKTARGET, RZ_FORM_HTML_TARGET, 0, 0, 0},
    {RZ_KW_COLUMN_HTML_LINKARGS, RZ_FORM_HTML_ARGS, 0, 0, 0},
    {RZ_KW_COLUMN_HTML_VALUEISHTML, RZ_FORM_SLOT, RZX_STMT_BOOL, O(value_is_html), 0},
    {RZ_KW_COLUMN_HTML_APPENDEDHTML, RZ_FORM_NOT_READ, 0, 0, 0},
};

// The row count is computed from kRows, so adding a row needs no change here. The offsets tell the
// common reader where this record keeps its font, background and link.
const RZ_OBJECT_KIND_DESC kColumnDesc = {
    RZ_OBJ_COLUMN,  sizeof(RZ_COLUMN_OBJ), rzColumnKeywords, rzColumnKeywordsCount, kRows,
    sizeof kRows / sizeof kRows[0], {RZ_SUB_BACKGROUND, RZ_SUB_FONT, RZ_SUB_NONE, RZ_SUB_NONE},
    O(font), O(background), 0, 0, O(html_link), 0};
#undef O

RZ_ROW_STORE* store_of(RZ_COMPILE_STATE* cs) { return cs->instance->row_store; }

// Element 0 of the store is not a table column: a cellCount of 4 means columns 1 to 3. Without a
// store the count is 0, so every range check against it fails.
int32_t column_count(RZ_COMPILE_STATE* cs) {
  RZ_ROW_STORE* store = store_of(cs);
  return store ? store->cellCount - 1 : 0;
}

// The value type of a format read while the column number is c: that
// column's type inside the table, type 1 (text) outside it.
uint8_t format_type(RZ_COMPILE_STATE* cs, int32_t c) {
  if (c < 1 || c > column_count(cs)) return RZ_TYPE_CHAR;
  return store_of(cs)->column[c].type;
}

RZ_STATEMENT* read_format(RZ_COMPILE_STATE* cs, uint16_t* error, int32_t c) {
  RZ_STATEMENT* s = rzCompileValue(cs, error, RZX_STMT_FORMAT);
  if (!s) return nullptr;
  // The value type is set before the statement is interned, and callers must keep the pointer that
  // rzStatementIntern returns.
  if (s->kind == RZX_STMT_FORMAT) reinterpret_cast<RZ_STMT_FORMAT_T*>(s)->value_type = format_type(cs, c);
  return rzStatementIntern(cs, s);
}

// Reads the value of one style attribute into the gathered entry, as its table row directs.
// Returns 0 on success and 1, or the slot reader's error, on failure.
uint16_t read_style(RZ_COMPILE_STATE* cs, ColumnRead* c, const StyleAttr& a) {
  if (c->seen & a.check) return 1;
  // The family counts as seen whatever the value is: a check box attribute set to no still selects
  // the check box style, which then requires its texts.
  c->seen |= a.family;
  // This is -1 for a row without a family, so such a row may only use a form that does not index
  // bits unguarded.
  int f = family_index(a.family);
  char* field = reinterpret_cast<char*>(c) + a.field;
  uint16_t error = 0;
  switch (a.form) {
    case kYesNoBit: {
      uint16_t on = rzCompileYesNo(cs, &error);
      if (error) return 1;
      if (on)
        c->bits[f] |= a.bit | a.bit2;
      else
        c->bits[f] &= ~a.bit;
      return 0;
    }
    case kCase: {
      SH_TOKEN_VALUE* word = shtoken(cs->tokens, SH_TOKEN_NAME);
      uint16_t id = word ? rzKeywordLookup(word->text, rzCaseKeywords, rzCaseKeywordsCount) : RZ_KEYWORD_NONE;
      rzTokenRelease(word);
      if (id == RZ_KEYWORD_NONE) return 1;
      // Both bits are cleared first so that a repeated attribute replaces the earlier choice; a
      // case word other than upper or lower leaves both off.
      c->bits[f] &= ~(a.bit | a.bit2);
      if (id == RZ_KW_CASE_UPPER) c->bits[f] |= a.bit;
      if (id == RZ_KW_CASE_LOWER) c->bits[f] |= a.bit2;
      return 0;
    }
    case kText: {
      char* text = rzCompileString(cs);
      if (!text) return 1;
      memcpy(field, &text, sizeof text);
      // Among the text rows only the check box's "other" text has a bit, which records that a
      // third state was given.
      if (f >= 0) c->bits[f] |= a.bit;
      return 0;
    }
    case kWord: {
      // The names of a drop-down child keep their case.
      SH_TOKEN_VALUE* word = shtoken(cs->tokens, SH_TOKEN_NAME);
      if (!word) return 1;
      // The text is copied because the token holding it is released on the next line.
      char* text = kvstg_strdup(cs->pool, word->text, cs->instance->sub);
      rzTokenRelease(word);
      if (!text) return 1;
      memcpy(field, &text, sizeof text);
      return 0;
    }
    case kInteger: {
      int32_t value = 0;
      rzCompileInteger(cs, &value, &error);
      if (error) return 1;
      memcpy(field, &value, sizeof value);
      return 0;
    }
    case kYesNoInt: {
      // Widened to 32 bits so that the copy below fills the whole field.
      int32_t value = rzCompileYesNo(cs, &error);
      if (error) return 1;
      memcpy(field, &value, sizeof value);
      return 0;
    }
    case kMaskSlot: {
      RZ_STATEMENT* s = rzCompileSlot(cs, &error, RZX_STMT_STR, RZ_UNIT_NONE);
      memcpy(field, &s, sizeof s);
      return error;
    }
    case kFormatSlot: {
      // The edit format takes its value type from the column, so the id must come earlier in the
      // entry; otherwise the entry fails.
      if (c->column < 1) return 1;
      RZ_STATEMENT* s = read_format(cs, &error, c->column);
      memcpy(field, &s, sizeof s);
      return error;
    }
  }
  return 1;
}

// The column reader's own words: those without a row.
uint16_t read_other(RZ_OBJECT_READ* read, uint16_t id, void* context) {
  RZ_COMPILE_STATE* cs = read->cs;
  // This is the ColumnRead that rzCompileColumn passed to rzObjectReadAttrs, so its type must
  // match there.
  ColumnRead* c = static_cast<ColumnRead*>(context);
  uint16_t error = 0;
  switch (id) {
    // Only parsed here; rzCompileColumn checks the range once all attributes are in.
    case RZ_KW_COLUMN_ID: rzCompileInteger(cs, &c->column, &error); return error;
    case RZ_KW_COLUMN_ROW_IN_DETAIL: {
      int32_t row = 0;
      rzCompileInteger(cs, &row, &error);
      // With three rows per detail line, 1 to 3 are accepted and stored as 0 to 2.
      if (error || row < 1 || row > cs->instance->rows_per_detail) return 1;
      c->row_in_detail = row - 1;
      return 0;
    }
    case RZ_KW_COLUMN_WIDTH: {
      // In a rich text presentation the width is compiled without a unit, elsewhere as a
      // horizontal measure.
      bool rich = cs->instance->presentation_style == RZ_STYLE_RICHTEXT;
      c->width = rzCompileSlot(cs, &error, RZX_STMT_INT, rich ? RZ_UNIT_NONE : RZ_UNIT_HORIZONTAL);
      return error;
    }
    // Unlike the edit format, this one may come before the id: the column number is then still 0
    // and the format gets the character type.
    case RZ_KW_COLUMN_FORMAT: c->format = read_format(cs, &error, c->column); return error;
    case RZ_KW_COLUMN_TABSEQUENCE: rzCompileInteger(cs, &c->tab_sequence, &error); return error;
    case RZ_KW_COLUMN_ACCELERATOR: {
      char* text = rzCompileString(cs);
      // The text must be exactly one byte long, so an empty text or a character encoded in several
      // bytes is refused.
      if (!text || strlen(text) != 1) return 1;
      c->accelerator = static_cast<uint8_t>(text[0]);
      kvstg_fee(cs->pool, text);
      return 0;
    }
    case RZ_KW_COLUMN_EDITMASK_USEFORMAT: {
      // No family and no check: the bit is kept for the edit mask style only.
      uint16_t on = rzCompileYesNo(cs, &error);
      if (error) return 1;
      // Since seen is not touched, this option alone does not turn the column into an edit mask;
      // without that style the bit is simply not used.
      int m = family_index(kM);
      if (on)
        c->bits[m] |= RZ_EDITMASK_USEFORMAT;
      else
        c->bits[m] &= ~RZ_EDITMASK_USEFORMAT;
      return 0;
    }
    default: break;
  }
  for (const StyleAttr& a : kStyleAttrs)
    if (a.id == id) return read_style(cs, c, a);
  // An id that neither the switch nor the style table knows fails the entry.
  return 1;
}

char* copy(RZ_COMPILE_STATE* cs, const char* text) {
  return text ? kvstg_strdup(cs->pool, text, cs->instance->sub) : nullptr;
}

// Limits the upper end only, before narrowing to 16 bits: 40000 becomes 32000, while 32000 stays
// as it is.
uint16_t capped(int32_t value) { return static_cast<uint16_t>(value > 32000 ? 32000 : value); }

// Gives a cleared block from the pool, or null when memory runs out. settle_style relies on the
// clearing for record members it does not set.
void* zeroed(RZ_COMPILE_STATE* cs, size_t size) {
  void* block = kvstg_alc(cs->pool, static_cast<DWORD>(size), cs->instance->sub);
  if (block) memset(block, 0, size);
  return block;
}

// Settles the edit style from the first family seen, in the order radio
// buttons, list box, check box, drop-down child, edit mask, else edit; the
// values read for the other families are dropped. 0, or 1 when a required
// value is missing or memory ran out.
uint16_t settle_style(RZ_COMPILE_STATE* cs, RZ_COLUMN_OBJ* o, const ColumnRead* c) {
  auto bits = [c](uint8_t family) { return c->bits[family_index(family)]; };
  // More than one family can be seen, as the input-mode and spin rows check little, so the order
  // of these tests decides the style.
  if (c->seen & kR) {
    o->edit_style = RZ_STYLE_RADIOBUTTONS | bits(kR);
    // For radio buttons the limit member holds the number of button columns, 1 unless the entry
    // gives another.
    o->limit = capped(c->rb_columns);
    return 0;
  }
  if (c->seen & kL) {
    o->edit_style = RZ_STYLE_DDLB | bits(kL);
    o->limit = capped(c->ddlb_limit);
    o->ime_mode = static_cast<uint16_t>(c->ddlb_imemode);
    return 0;
  }
  if (c->seen & kC) {
    // The "other" text may be missing; the remaining three are needed to build the value list.
    if (!c->cb_text || !c->cb_on || !c->cb_off) return 1;
    RZ_CHECKBOX* box = static_cast<RZ_CHECKBOX*>(zeroed(cs, sizeof(RZ_CHECKBOX)));
    if (!box) return 1;
    box->text = copy(cs, c->cb_text);
    box->on = copy(cs, c->cb_on);
    box->off = copy(cs, c->cb_off);
    box->other = copy(cs, c->cb_other);
    // Indexes the store by the record's column number, so the caller must have checked and stored
    // that number before settling the style.
    RZ_COLUMN* column = &store_of(cs)->column[o->column];
    // The new list is built before the old one is freed, so a failure here leaves the column's
    // existing values in place.
    char* values = rzBuildCheckboxValues(cs, c->cb_text, c->cb_on, c->cb_off, c->cb_other);
    if (!values) return 1;
    if (column->values) kvstg_fee(cs->pool, column->values);
    column->values = values;
    o->edit_style = RZ_STYLE_CHECKBOX | bits(kC);
    o->style_record = box;
    return 0;
  }
  if (c->seen & kD) {
    if (!c->ddrz_name || !c->ddrz_display || !c->ddrz_data) return 1;
    RZ_DDRZ* dd = static_cast<RZ_DDRZ*>(zeroed(cs, sizeof(RZ_DDRZ)));
    if (!dd) return 1;
    dd->name = c->ddrz_name;
    dd->display_column = c->ddrz_display;
    dd->data_column = c->ddrz_data;
    dd->percent_width = static_cast<uint16_t>(c->ddrz_percent);
    // A line count above 32000 becomes 0 rather than being capped as the limits are.
    dd->lines = static_cast<uint16_t>(c->ddrz_lines > 32000 ? 0 : c->ddrz_lines);
    o->edit_style = RZ_STYLE_DDRZ | bits(kD);
    o->style_record = dd;
    o->limit = capped(c->ddrz_limit);
    o->ime_mode = static_cast<uint16_t>(c->ddrz_imemode);
    return 0;
  }
  if (c->seen & kM) {
    RZ_EDITMASK* em = static_cast<RZ_EDITMASK*>(zeroed(cs, sizeof(RZ_EDITMASK)));
    if (!em) return 1;
    em->mask = c->mask;
    em->spin_range = c->spin_range;
    em->focus_rectangle = static_cast<uint16_t>(c->em_focus);
    em->spin_increment = static_cast<uint16_t>(c->em_spinincr);
    o->edit_style = RZ_STYLE_EDITMASK | bits(kM);
    o->style_record = em;
    // For an edit mask the limit member carries the spin increment, which is also kept in the
    // style record.
    o->limit = static_cast<uint16_t>(c->em_spinincr);
    o->ime_mode = static_cast<uint16_t>(c->em_imemode);
    return 0;
  }
  // Also reached when no style attribute was read, so a plain column becomes an edit field with
  // the defaults set in rzCompileColumn.
  RZ_EDITFIELD* ef = static_cast<RZ_EDITFIELD*>(zeroed(cs, sizeof(RZ_EDITFIELD)));
  if (!ef) return 1;
  ef->format = c->edit_format;
  ef->focus_rectangle = static_cast<uint16_t>(c->edit_focus);
  o->edit_style = RZ_STYLE_EDIT | bits(kE);
  o->style_record = ef;
  o->limit = capped(c->edit_limit);
  o->ime_mode = static_cast<uint16_t>(c->edit_imemode);
  return 0;
}

}  // namespace

// Builds the check box's value list as text, tab and value for each state, with a slash between
// states. The text "A/B" with on 1 and off 0 gives A//B, tab, 1, slash, A//B, tab, 0. The block
// comes from the pool and the caller owns it; null means that memory ran out. The text, on and off
// strings must not be null.
extern "C" char* rzBuildCheckboxValues(RZ_COMPILE_STATE* cs, const char* text, const char* on, const char* off,
                                       const char* other) {
  // A null entry stands for a separating slash, which keeps it apart from slashes inside the texts
  // that have to be doubled.
  const char* parts[11] = {text, "\t", on, nullptr, text, "\t", off, nullptr, text, "\t", other};
  // Without an "other" text the first 7 parts are used, which also keeps its null pointer from
  // being taken for a separator.
  int count = other ? 11 : 7;
  // Every slash of the four texts is doubled; the separators stay single.
  size_t size = 1;
  // This pass must count exactly what the second pass writes, because the block has no room to
  // spare; the initial 1 is for the closing zero.
  for (int i = 0; i < count; ++i) {
    if (!parts[i]) {
      size += 1;
      continue;
    }
    for (const char* p = parts[i]; *p; ++p) size += *p == '/' ? 2 : 1;
  }
  char* out = static_cast<char*>(kvstg_alc(cs->pool, static_cast<DWORD>(size), cs->instance->sub));
  if (!out) return nullptr;
  char* q = out;
  for (int i = 0; i < count; ++i) {
    if (!parts[i]) {
      *q++ = '/';
      continue;
    }
    for (const char* p = parts[i]; *p; ++p) {
      *q++ = *p;
      if (*p == '/') *q++ = '/';
    }
  }
  *q = '\0';
  return out;
}

// Supplies the format of a column whose entry gives none. Types other than time and datetime get
// the general format, and null is returned when the text does not compile.
extern "C" RZ_STATEMENT* rzDefaultFormat(RZ_COMPILE_STATE* cs, uint8_t type) {
  const char* text = type == RZ_TYPE_TIME       ? "[time]"
                     : type == RZ_TYPE_DATETIME ? "[shortdate] [time]"
                                                : "[general]";
  RZ_STATEMENT* s = rzCompileStatementText(cs, text, RZX_STMT_FORMAT);
  if (!s) return nullptr;
  if (s->kind == RZX_STMT_FORMAT) reinterpret_cast<RZ_STMT_FORMAT_T*>(s)->value_type = type;
  return rzStatementIntern(cs, s);
}

extern "C" void rzAddRichTextColumn(RZ_COMPILE_STATE* cs, RZ_OBJECT* record) {
  RZ_INSTANCE* in = cs->instance;
  // The settings record is made when the first rich text column arrives. If that fails, the column
  // is left out of the list.
  if (!in->richtext) {
    in->richtext = static_cast<RZ_RICHTEXT_SETTINGS*>(zeroed(cs, sizeof(RZ_RICHTEXT_SETTINGS)));
    if (!in->richtext) return;
  }
  // The fields are chained through their headers in reading order.
  RZ_OBJECT* last = static_cast<RZ_OBJECT*>(in->richtext->column_list);
  while (last && last->next) last = last->next;
  // For the first column last is null, so it gets no predecessor and becomes the head of the list
  // below.
  record->previous = last;
  record->next = nullptr;
  if (last)
    last->next = record;
  else
    in->richtext->column_list = record;
  // Unnamed columns are neither counted nor hashed, and the hash is filled only during a whole
  // compile.
  if (record->name) {
    in->named_objects += 1;
    if (cs->whole_compile && in->name_hash) shhash_insert(in->name_hash, record);
  }
}

// Compiles one column entry into a record and links it into the presentation. Attributes are first
// gathered in a ColumnRead, since the style and several members can be settled only when the whole
// entry is known. Returns 0 on success and 1 when there is no row store; place may be null.
extern "C" uint16_t rzCompileColumn(RZ_COMPILE_STATE* cs, RZ_OBJECT** place) {
  RZ_INSTANCE* in = cs->instance;
  RZ_ROW_STORE* store = store_of(cs);
  if (!store) {
    if (place) *place = nullptr;
    return 1;
  }
  rzCompileDeferred(cs);
  RZ_OBJECT_READ read;
  if (!rzObjectReadBegin(&read, cs, &kColumnDesc)) {
    if (place) *place = nullptr;
    return 1;
  }
  ColumnRead c;
  // Clearing comes first, as the defaults below are written over it and every member left at zero
  // means "not given".
  memset(&c, 0, sizeof c);
  c.tab_sequence = RZ_TAB_NONE;
  c.rb_columns = 1;
  c.ddrz_percent = 100;
  c.edit_focus = 1;
  c.em_focus = 1;
  // The options that are on unless the entry says no.
  c.bits[family_index(kC)] = RZ_CHECKBOX_SCALE;
  // The style's own attributes can switch these defaults off, and they take effect only if that
  // style is the one settled on.
  c.bits[family_index(kD)] = RZ_DDRZ_USEASBORDER;
  c.bits[family_index(kE)] = RZ_EDIT_AUTOSELECT;
  c.bits[family_index(kR)] = RZ_RADIO_SCALE;
  if (rzObjectReadAttrs(&read, read_other, &c)) return rzObjectReadFail(&read, place);

  bool rich = in->presentation_style == RZ_STYLE_RICHTEXT;
  RZ_COLUMN_OBJ* o = reinterpret_cast<RZ_COLUMN_OBJ*>(read.record);
  // The common rows do not fill the width, so it must be moved over before the geometry check
  // below.
  o->width = c.width;
  // This also catches an entry without an id, whose number is still 0, and it must precede the
  // indexing of the store below.
  if (c.column < 1 || c.column > column_count(cs)) return rzObjectReadFail(&read, place);
  // Rich text columns may lack position and size; all others need the four slots, and x and width
  // are read again for the right edge.
  if (!rich && (!o->x || !o->y || !o->height || !o->width)) return rzObjectReadFail(&read, place);
  RZ_COLUMN* column = &store->column[c.column];
  // An entry without a name takes a copy of the table column's name.
  if (!o->header.name) o->header.name = copy(cs, column->name);
  o->column = static_cast<uint16_t>(c.column);
  o->row_in_detail = c.row_in_detail;
  o->accelerator = c.accelerator;
  RZ_STATEMENT* compute = column->compute.statement;
  if (compute && compute->kind == RZX_STMT_BITMAP) o->column_flags |= RZ_COLF_BITMAPNAME;
  o->format = c.format ? c.format : rzDefaultFormat(cs, column->type);
  // A sequence of 0 and a computed column both mean that the column is not a tab stop.
  o->tab_sequence = static_cast<uint16_t>(c.tab_sequence == 0 || compute ? RZ_TAB_NONE : c.tab_sequence);
  o->html_link = rzObjectReadLink(&read);
  // This has to follow the assignment of o->column, which the check box branch uses to find the
  // table column.
  if (read.error || settle_style(cs, o, &c)) return rzObjectReadFail(&read, place);
  o->font = rzInternFont(cs, &read.font);
  o->edit_name = c.edit_name;
  // The first object compiled for a table column stays its display object; later ones for the same
  // column do not replace it.
  if (!column->displayObject) column->displayObject = read.record;
  if (rich) {
    rzAddRichTextColumn(cs, read.record);
  } else {
    // The right edge comes from the slots' constants: x 10 and width 30 give 40. An expression in
    // a slot is not evaluated here.
    int32_t right = rzSlotConstant(o->x) + rzSlotConstant(o->width);
    rzLayoutCacheMake(in, read.record);
    // An entry that names no band goes into the detail band.
    rzInstallObject(cs, read.band ? read.band : in->detail_band, read.record, right);
  }
  if (place) *place = read.record;
  return 0;
}
