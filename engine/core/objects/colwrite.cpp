// Writing a column object back as its column(...) entry, and the short
// form of the rich-text presentation.
#include "core/api/rzobjects.h"
#include "rows/api/rzrowstore.h"

namespace {

// Turns column objects back into source text: the full entry through rzWriteColumnObject and a
// short one through rzWriteRichTextColumn. Both look the object's table column up first and write
// nothing when there is none, then append attributes to the writer in a fixed order, whatever
// order the source had. The full form hands the edit style to write_style, which picks at most one
// family writer. Those writers share edit_style, limit, ime_mode and style_record of the object,
// and the chosen style decides how each of these is read.
const RZ_COLUMN* table_column(const RZ_SYNTAX_WRITER* w, const RZ_COLUMN_OBJ* o) {
  const RZ_ROW_STORE* store = w->instance->row_store;
  // Column numbers start at 1 and cellCount is one past the last usable index: with a cellCount of
  // 4, numbers 1 to 3 pass while 0 and 4 give null.
  if (!store || o->column < 1 || o->column >= store->cellCount) return nullptr;
  return &store->column[o->column];
}

// One yes/no attribute by its option bit.
struct Switch {
  uint32_t bit;
  const char* name;
};

// Writes every switch of the list, the clear ones as "no", so the text does not lean on the
// reader's defaults.
void write_switches(RZ_SYNTAX_WRITER* w, uint32_t style, const Switch* switches, size_t count) {
  for (size_t i = 0; i < count; ++i) rzWriteYesNo(w, switches[i].name, (style & switches[i].bit) != 0);
}

// Lets callers pass a braced list and takes its length from the array type. The four-argument call
// inside reaches the plain overload, so this does not call itself.
template <size_t N>
void write_switches(RZ_SYNTAX_WRITER* w, uint32_t style, const Switch (&switches)[N]) {
  write_switches(w, style, switches, N);
}

void write_edit(RZ_SYNTAX_WRITER* w, const RZ_COLUMN_OBJ* o) {
  const RZ_EDITFIELD* ef = static_cast<const RZ_EDITFIELD*>(o->style_record);
  uint32_t s = o->edit_style;
  // The format and the focus rectangle live in the style record, which may be missing; the rest
  // comes from the object itself and is written either way.
  if (ef) {
    rzWriteAttr(w, ef->format, "edit.format");
    // Only the "no" is written, because a plain edit style reads back with the rectangle on.
    if (ef->focus_rectangle == 0) rzWriterAppend(w, "edit.focusrectangle=no ");
  }
  write_switches(w, s, {{RZ_EDIT_AUTOHSCROLL, "edit.autohscroll"}, {RZ_EDIT_AUTOSELECT, "edit.autoselect"},
                        {RZ_EDIT_AUTOVSCROLL, "edit.autovscroll"}});
  // Exactly one case word is written, and upper wins if both bits are set. The trailing space
  // separates it from the next attribute.
  rzWriterAppend(w, s & RZ_EDIT_CASE_UPPER ? "edit.case=upper " : s & RZ_EDIT_CASE_LOWER ? "edit.case=lower " : "edit.case=any ");
  write_switches(w, s, {{RZ_EDIT_CODETABLE, "edit.codetable"}, {RZ_EDIT_DISPLAYONLY, "edit.displayonly"},
                        {RZ_EDIT_HSCROLLBAR, "edit.hscrollbar"}});
  rzWriteNumberAttr(w, "edit.imemode", o->ime_mode);
  rzWriteNumberAttr(w, "edit.limit", o->limit);
  write_switches(w, s, {{RZ_EDIT_PASSWORD, "edit.password"}, {RZ_EDIT_VSCROLLBAR, "edit.vscrollbar"},
                        {RZ_EDIT_VALIDATECODE, "edit.validatecode"}, {RZ_EDIT_NILISNULL, "edit.nilisnull"},
                        {RZ_EDIT_REQUIRED, "edit.required"}});
}

void write_ddlb(RZ_SYNTAX_WRITER* w, const RZ_COLUMN_OBJ* o) {
  uint32_t s = o->edit_style;
  write_switches(w, s, {{RZ_DDLB_ALLOWEDIT, "ddlb.allowedit"}, {RZ_DDLB_AUTOHSCROLL, "ddlb.autohscroll"}});
  rzWriteNumberAttr(w, "ddlb.imemode", o->ime_mode);
  rzWriteNumberAttr(w, "ddlb.limit", o->limit);
  write_switches(w, s, {{RZ_DDLB_SHOWLIST, "ddlb.showlist"}, {RZ_DDLB_SORTED, "ddlb.sorted"},
                        {RZ_DDLB_USEASBORDER, "ddlb.useasborder"}, {RZ_DDLB_VSCROLLBAR, "ddlb.vscrollbar"}});
  // With neither case bit set nothing is written here, where the edit style writes an explicit
  // "any".
  if (s & RZ_DDLB_CASE_UPPER) rzWriterAppend(w, "ddlb.case=upper ");
  if (s & RZ_DDLB_CASE_LOWER) rzWriterAppend(w, "ddlb.case=lower ");
  write_switches(w, s, {{RZ_DDLB_NILISNULL, "ddlb.nilisnull"}, {RZ_DDLB_REQUIRED, "ddlb.required"}});
}

// Reads the style record without a null test, so it may be called only when the record is there;
// write_style checks that first.
void write_checkbox(RZ_SYNTAX_WRITER* w, const RZ_COLUMN_OBJ* o) {
  const RZ_CHECKBOX* box = static_cast<const RZ_CHECKBOX*>(o->style_record);
  uint32_t s = o->edit_style;
  write_switches(w, s, {{RZ_CHECKBOX_LEFTTEXT, "checkbox.lefttext"}, {RZ_CHECKBOX_SCALE, "checkbox.scale"},
                        {RZ_CHECKBOX_3D, "checkbox.threed"}});
  rzWriteTextAttr(w, "checkbox.text", box->text);
  rzWriteTextAttr(w, "checkbox.on", box->on);
  rzWriteTextAttr(w, "checkbox.off", box->off);
  // The third state is optional: without its bit the attribute is left out altogether rather than
  // written empty.
  if (s & RZ_CHECKBOX_OTHER) rzWriteTextAttr(w, "checkbox.other", box->other);
}

void write_radiobuttons(RZ_SYNTAX_WRITER* w, const RZ_COLUMN_OBJ* o) {
  // For radio buttons the limit field holds the number of button columns, not a text length as in
  // the edit and list box styles.
  rzWriteNumberAttr(w, "radiobuttons.columns", o->limit);
  write_switches(w, o->edit_style, {{RZ_RADIO_LEFTTEXT, "radiobuttons.lefttext"}, {RZ_RADIO_SCALE, "radiobuttons.scale"},
                                    {RZ_RADIO_3D, "radiobuttons.threed"}});
}

// Writes a bare word without quotes, as names are given in the source. The name passed in must
// already end in "="; a null word leaves the whole attribute out.
void write_word(RZ_SYNTAX_WRITER* w, const char* name, const char* word) {
  if (!word) return;
  rzWriterAppend(w, name);
  rzWriterAppend(w, word);
  rzWriterAppendChar(w, ' ');
}

void write_ddrz(RZ_SYNTAX_WRITER* w, const RZ_COLUMN_OBJ* o) {
  const RZ_DDRZ* dd = static_cast<const RZ_DDRZ*>(o->style_record);
  uint32_t s = o->edit_style;
  write_switches(w, s, {{RZ_DDRZ_ALLOWEDIT, "ddrz.allowedit"}, {RZ_DDRZ_AUTOHSCROLL, "ddrz.autohscroll"},
                        {RZ_DDRZ_USEASBORDER, "ddrz.useasborder"}});
  if (s & RZ_DDRZ_CASE_UPPER) rzWriterAppend(w, "ddrz.case=upper ");
  if (s & RZ_DDRZ_CASE_LOWER) rzWriterAppend(w, "ddrz.case=lower ");
  write_word(w, "ddrz.datacolumn=", dd ? dd->data_column : nullptr);
  write_word(w, "ddrz.displaycolumn=", dd ? dd->display_column : nullptr);
  write_switches(w, s, {{RZ_DDRZ_HSCROLLBAR, "ddrz.hscrollbar"}, {RZ_DDRZ_HSPLITSCROLL, "ddrz.hsplitscroll"}});
  rzWriteNumberAttr(w, "ddrz.imemode", o->ime_mode);
  rzWriteNumberAttr(w, "ddrz.limit", o->limit);
  write_word(w, "ddrz.name=", dd ? dd->name : nullptr);
  write_switches(w, s, {{RZ_DDRZ_NILISNULL, "ddrz.nilisnull"}});
  if (dd) rzWriteNumberAttr(w, "ddrz.percentwidth", dd->percent_width);
  // Zero stands for no line count and is not written. A count the reader dropped, such as 40000,
  // is therefore absent from the text, while 12 comes back as ddrz.lines=12.
  if (dd && dd->lines != 0) rzWriteNumberAttr(w, "ddrz.lines", dd->lines);
  write_switches(w, s, {{RZ_DDRZ_REQUIRED, "ddrz.required"}, {RZ_DDRZ_SHOWLIST, "ddrz.showlist"},
                        {RZ_DDRZ_VSCROLLBAR, "ddrz.vscrollbar"}});
}

void write_editmask(RZ_SYNTAX_WRITER* w, const RZ_COLUMN_OBJ* o) {
  const RZ_EDITMASK* em = static_cast<const RZ_EDITMASK*>(o->style_record);
  uint32_t s = o->edit_style;
  if (em) rzWriteYesNo(w, "editmask.focusrectangle", em->focus_rectangle);
  write_switches(w, s, {{RZ_EDITMASK_AUTOSKIP, "editmask.autoskip"}, {RZ_EDITMASK_REQUIRED, "editmask.required"},
                        {RZ_EDITMASK_READONLY, "editmask.readonly"}, {RZ_EDITMASK_CODETABLE, "editmask.codetable"},
                        {RZ_EDITMASK_SPIN, "editmask.spin"}});
  // Increment and range belong to the spin control, so they are written only with the spin bit,
  // and only when a record holds them.
  if ((s & RZ_EDITMASK_SPIN) && em) {
    rzWriteNumberAttr(w, "editmask.spinincr", em->spin_increment);
    rzWriteTextAttr(w, "editmask.spinrange", em->spin_range);
  }
  if (em) rzWriteAttr(w, em->mask, "editmask.mask");
  rzWriteNumberAttr(w, "editmask.imemode", o->ime_mode);
}

// A drop-down child is read only with its child's name and both column
// names; one that a change left without them is written as no style.
bool ddrz_complete(const RZ_COLUMN_OBJ* o) {
  const RZ_DDRZ* dd = static_cast<const RZ_DDRZ*>(o->style_record);
  return dd && dd->name && dd->display_column && dd->data_column;
}

// The style block of the first style bit that is set.
void write_style(RZ_SYNTAX_WRITER* w, const RZ_COLUMN_OBJ* o) {
  uint32_t s = o->edit_style;
  // The order of the tests settles which style wins when several bits are set. A check box without
  // a record, or an incomplete drop-down child, fails its test and drops to the later ones; if
  // none of those match, no style block is written.
  if (s & RZ_STYLE_EDIT)
    write_edit(w, o);
  else if (s & RZ_STYLE_DDLB)
    write_ddlb(w, o);
  else if ((s & RZ_STYLE_CHECKBOX) && o->style_record)
    write_checkbox(w, o);
  else if (s & RZ_STYLE_RADIOBUTTONS)
    write_radiobuttons(w, o);
  else if ((s & RZ_STYLE_DDRZ) && ddrz_complete(o))
    write_ddrz(w, o);
  else if (s & RZ_STYLE_EDITMASK)
    write_editmask(w, o);
}

// An object outside the tab order holds RZ_TAB_NONE, which the source spells as 0; other values,
// such as 20, pass unchanged.
int32_t written_tab(uint16_t tab) { return tab == RZ_TAB_NONE ? 0 : tab; }

}  // namespace

extern "C" void rzWriteColumnObject(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object) {
  // The cast relies on the object header being at the start of the column record, so the caller
  // must pass an object of the column kind.
  const RZ_COLUMN_OBJ* o = reinterpret_cast<const RZ_COLUMN_OBJ*>(object);
  const RZ_COLUMN* column = table_column(w, o);
  // Leaving before the first append keeps an unclosed "column(" out of the text.
  if (!column || column->number < 1) return;
  rzWriterAppend(w, "column(");
  rzWriteCommon(w, object);
  rzWriteNumberAttr(w, "id", column->number);
  // The row is stored from 0 and written from 1, so a stored 1 becomes row_in_detail=2. With one
  // row per detail it could only be 1 and is left out.
  if (w->instance->rows_per_detail != 1) rzWriteNumberAttr(w, "row_in_detail", o->row_in_detail + 1);
  rzWriteAttr(w, o->x, "x");
  rzWriteAttr(w, o->y, "y");
  rzWriteAttr(w, o->height, "height");
  rzWriteAttr(w, o->width, "width");
  rzWriteAttr(w, o->color, "color");
  rzWriteAttr(w, o->border, "border");
  rzWriteAttr(w, o->alignment, "alignment");
  rzWriteAttr(w, o->format, "format");
  rzWriteAttr(w, o->protect, "protect");
  if (o->column_flags & RZ_COLF_BITMAPNAME) rzWriterAppend(w, "bitmapname=yes ");
  if (o->accelerator) {
    // The key is stored as a single character, so it is given a terminator here to pass as text.
    char accelerator[2] = {static_cast<char>(o->accelerator), '\0'};
    rzWriteTextAttr(w, "accelerator", accelerator);
  }
  rzWriteHtmlLink(w, o->html_link);
  rzWriteTextAttr(w, "edit.name", o->edit_name);
  write_style(w, o);
  rzWriteYesNo(w, "criteria.required", (o->column_flags & RZ_COLF_CRITERIA_REQUIRED) != 0);
  rzWriteYesNo(w, "criteria.override_edit", (o->column_flags & RZ_COLF_CRITERIA_OVERRIDE_EDIT) != 0);
  rzWriteYesNo(w, "crosstab.repeat", (o->column_flags & RZ_COLF_CROSSTAB_REPEAT) != 0);
  rzWriteBackground(w, &o->background);
  rzWriteFont(w, o->font);
  rzWriteNumberAttr(w, "tabsequence", written_tab(o->tab_sequence));
  // Settings the reader keeps, written after the entry's own attributes so
  // that a written column reads back with them.
  if (object->flags & RZ_OBJF_WIDTH_AUTOSIZE) rzWriterAppend(w, "width.autosize=yes ");
  if (o->column_flags & RZ_COLF_LINEREMOVE) rzWriterAppend(w, "lineremove=yes ");
  if (o->column_flags & RZ_COLF_MULTILINE) rzWriterAppend(w, "multiline=yes ");
  rzWriteAttr(w, o->value_is_html, "html.valueishtml");
  // Option bits are reused between the style families, so the bit means "use format" only once the
  // masked style code is exactly the edit mask.
  if ((o->edit_style & RZ_STYLE_CODE_MASK) == RZ_STYLE_EDITMASK && (o->edit_style & RZ_EDITMASK_USEFORMAT))
    rzWriterAppend(w, "editmask.useformat=yes ");
  rzWriteEntryEnd(w);
}

// Position, name, band, fonts and edit style are left out here. The last three switches are
// written as yes or no, where the full form mentions them only when they are set.
extern "C" void rzWriteRichTextColumn(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object) {
  const RZ_COLUMN_OBJ* o = reinterpret_cast<const RZ_COLUMN_OBJ*>(object);
  const RZ_COLUMN* column = table_column(w, o);
  if (!column || column->number < 1) return;
  rzWriterAppend(w, "column(");
  rzWriteNumberAttr(w, "id", column->number);
  rzWriteAttr(w, o->width, "width");
  rzWriteAttr(w, o->alignment, "alignment");
  rzWriteAttr(w, o->format, "format");
  rzWriteAttr(w, object->visible, "visible");
  rzWriteNumberAttr(w, "tabsequence", written_tab(o->tab_sequence));
  rzWriteYesNo(w, "lineremove", (o->column_flags & RZ_COLF_LINEREMOVE) != 0);
  rzWriteYesNo(w, "multiline", (o->column_flags & RZ_COLF_MULTILINE) != 0);
  rzWriteYesNo(w, "width.autosize", (object->flags & RZ_OBJF_WIDTH_AUTOSIZE) != 0);
  rzWriteEntryEnd(w);
}
