// The Modify text that fits the query grid's columns to the control's.
#include <stdio.h>
#include <string.h>

#include <string>

#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "core/api/rzstatement.h"
#include "rows/api/rzqrydlg.h"
#include "rows/api/rzrowstore.h"
#include "windows.h"

namespace {

// A check box offers at most its three values.
constexpr int kCheckboxValues = 3;
// The grid is built with units of a thousandth of an inch, so this is one inch. The width written
// in rzQryGridModifyText repeats the number and has to change with it.
constexpr int32_t kLeastWidth = 1000;

// Collects the text piece by piece. ok latches: after the first failed append the later ones do
// nothing, so callers can write on without checking and test ok once at the end.
struct Text {
  RZ_INSTANCE* in;
  RZ_TEXTBUF b{};
  bool ok = true;
  void add(const char* s) { ok = ok && rzTextAppend(in->pool, in->sub, &b.text, &b.capacity, &b.length, s); }
  // The format with the column number for every "%d".
  void column(const char* format, int n) {
    // The 12 bytes held back fit the longest int, 11 characters, and its terminator. A format that
    // outgrows the buffer is cut without notice, so keep formats short. With n = 3,
    // "#%d.alignment=0 column_%d_t.alignment=0 " becomes "#3.alignment=0 column_3_t.alignment=0 ".
    char piece[160];
    char* out = piece;
    for (const char* p = format; *p && out < piece + sizeof piece - 12; ++p) {
      if (p[0] == '%' && p[1] == 'd') {
        out += snprintf(out, 12, "%d", n);
        // Steps onto the "d"; the loop's own increment then passes it.
        ++p;
      } else {
        *out++ = *p;
      }
    }
    *out = 0;
    add(piece);
  }
  void escaped(const char* s) { ok = ok && rzModifyEscapeAppend(in->pool, in->sub, &b, s); }
};

// A width as the object's units give it (not in pixels): the constant of
// an integer attribute, else its value.
int32_t widthInUnits(RZ_INSTANCE* grid, RZ_STATEMENT* width) {
  // The kind has to be checked before the cast, and a statement with a tree is an expression whose
  // value must be evaluated instead.
  if (width && width->kind == RZX_STMT_INT && !width->tree)
    return reinterpret_cast<const RZ_STMT_INT_T*>(width)->constant;
  return rzEvalAttrLong(grid, width);
}

// The check box's values: the data part (after the tab) of at most three
// entries, each followed by "/"; "//" in the values text stands for "/".
void checkboxValues(Text& t, const char* values) {
  // For example "On<tab>1/Off<tab>0/" gives "1/0/".
  const char* p = values;
  if (*p == '/')
    ++p;
  // Testing *p as well keeps a closing "/" from producing an extra empty entry.
  for (int n = 0; *p && n < kCheckboxValues; ++n) {
    std::string entry;
    for (; *p; ++p) {
      // The doubled slash must be tried first, or its first half would end the entry.
      if (p[0] == '/' && p[1] == '/') {
        entry += '/';
        ++p;
      } else if (*p == '/') {
        ++p;
        break;
      } else {
        entry += *p;
      }
    }
    const size_t tab = entry.find('\t');
    // An entry without a tab has no separate data part and is used whole.
    t.escaped((tab == std::string::npos ? entry : entry.substr(tab + 1)).c_str());
    t.add("/");
  }
}

void ddrzText(Text& t, int i, const RZ_COLUMN_OBJ* object) {
  const uint32_t style = object->edit_style;
  const auto* ddrz = static_cast<const RZ_DDRZ*>(object->style_record);
  // The style record may be null. The names are then left out and percentwidth is written as 0.
  t.column("#%d.ddrz.limit=0 #%d.ddrz.allowedit=yes #%d.ddrz.case=any ", i);
  t.column("#%d.ddrz.autohscroll=yes #%d.ddrz.useasborder=no ", i);
  // The value goes through add and not column, so a "%d" inside a name stays as it is and its
  // length is not bound by column's buffer.
  auto named = [&](const char* format, const char* value) {
    if (value) {
      t.column(format, i);
      t.add(value);
      t.add(" ");
    }
  };
  named("#%d.ddrz.datacolumn=", ddrz ? ddrz->data_column : nullptr);
  named("#%d.ddrz.displaycolumn=", ddrz ? ddrz->display_column : nullptr);
  t.column(style & RZ_DDRZ_HSCROLLBAR ? "#%d.ddrz.hscrollbar=yes " : "#%d.ddrz.hscrollbar=no ", i);
  t.column(style & RZ_DDRZ_HSPLITSCROLL ? "#%d.ddrz.hsplitscroll=yes " : "#%d.ddrz.hsplitscroll=no ", i);
  named("#%d.ddrz.name=", ddrz ? ddrz->name : nullptr);
  char width[48];
  // Formatted here because it takes two different numbers; column would put the column number in
  // both places.
  snprintf(width, sizeof width, "#%d.ddrz.percentwidth=%d ", i, ddrz ? ddrz->percent_width : 0);
  t.add(width);
  t.column(style & RZ_DDRZ_VSCROLLBAR ? "#%d.ddrz.vscrollbar=yes " : "#%d.ddrz.vscrollbar=no ", i);
}

// Serves edit columns with a value list, drop-down lists, check boxes and radio buttons: in the
// query grid they all become an editable drop-down list.
void ddlbText(Text& t, int i, const RZ_COLUMN_OBJ* object, const char* values) {
  const uint32_t style = object->edit_style;
  const uint32_t code = style & RZ_STYLE_CODE_MASK;
  t.column("#%d.ddlb.limit=0 #%d.ddlb.allowedit=yes #%d.ddlb.case=any ", i);
  t.column("#%d.ddlb.autohscroll=yes #%d.ddlb.useasborder=no ", i);
  // The sorted bit is looked at just for a real drop-down list, not for the other styles that come
  // through here.
  if (code == RZ_STYLE_DDLB && (style & RZ_DDLB_SORTED))
    t.column("#%d.ddlb.sorted=yes ", i);
  t.column(style & RZ_DDLB_VSCROLLBAR ? "#%d.ddlb.vscrollbar=yes " : "#%d.ddlb.vscrollbar=no ", i);
  if (!values)
    return;
  t.column("#%d.values=\"", i);
  // A check box is reduced to its data values. The other styles keep their list as it stands,
  // display texts included.
  if (code == RZ_STYLE_CHECKBOX)
    checkboxValues(t, values);
  else
    t.escaped(values);
  t.add("\" ");
}

}  // namespace

// Escapes text for use between double quotes in the Modify text: a"b~c becomes a~"b~~c. Null
// counts as empty. On a failed append it returns 0 and what was already added stays in the buffer.
extern "C" int rzModifyEscapeAppend(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, RZ_TEXTBUF* b, const char* text) {
  for (const char* p = text ? text : ""; *p; ++p) {
    const char* piece = nullptr;
    char two[3] = {*p, 0, 0};
    // A double-byte character is copied whole. In code page 932 its second byte can be 0x7E, the
    // code of "~", and doubling that would break the character.
    if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
      two[1] = *++p;
      piece = two;
    } else if (*p == '"') {
      piece = "~\"";
    } else if (*p == '\n') {
      piece = "~n";
    } else if (*p == '\r') {
      piece = "~r";
    } else if (*p == '~') {
      piece = "~~";
    } else {
      piece = two;
    }
    if (!rzTextAppend(pool, sub, &b->text, &b->capacity, &b->length, piece))
      return 0;
  }
  return rzTextAppend(pool, sub, &b->text, &b->capacity, &b->length, "");
}

// Column i here is column i of the grid, because rzQryColumnDesc describes the columns in the same
// order. The text returned belongs to in's pool and the caller frees it there.
extern "C" char* rzQryGridModifyText(RZ_INSTANCE* in, RZ_INSTANCE* grid, int withArgNames, int16_t* firstVisible) {
  RZ_ROW_STORE* store = in->row_store;
  RZ_ROW_STORE* gridStore = grid->row_store;
  Text t{in};
  *firstVisible = 0;
  for (int16_t i = 1; i < store->cellCount; ++i) {
    const RZ_COLUMN& column = store->column[i];
    t.column("#%d.dbname=\"", i);
    t.escaped(column.dbName ? column.dbName : "");
    t.add("\" ");
    // With argument names every column is offered. Otherwise a column needs both the criteria flag
    // and a database name, or it is hidden and taken out of the tab order.
    if (!withArgNames && (!(column.flags & RZ_COL_CRITERIA_DIALOG) || !column.dbName)) {
      // A blank parts this from the next column's settings.
      t.column("#%d.visible=0 #%d.tabsequence=0 ", i);
      continue;
    }
    // Stays 0 when no column is shown, and rzQryDlgInit then sets no current cell.
    if (!*firstVisible)
      *firstVisible = i;
    const RZ_OBJECT* display = column.displayObject;
    if (!display || display->kind != RZ_OBJ_COLUMN) {
      // Without a column object there is no edit style to carry over, so the criteria get a plain
      // edit.
      t.column("#%d.criteria.override_edit=yes ", i);
      continue;
    }
    const auto* object = reinterpret_cast<const RZ_COLUMN_OBJ*>(display);
    t.column("#%d.alignment=0 column_%d_t.alignment=0 ", i);
    // The grid's own column count is checked before its array is indexed.
    const RZ_OBJECT* gridObject = i < gridStore->cellCount ? gridStore->column[i].displayObject : nullptr;
    if (gridObject && gridObject->kind == RZ_OBJ_COLUMN) {
      const auto* gridColumn = reinterpret_cast<const RZ_COLUMN_OBJ*>(gridObject);
      if (widthInUnits(grid, gridColumn->width) < kLeastWidth)
        t.column("#%d.width=1000 ", i);
    }
    const uint32_t code = object->edit_style & RZ_STYLE_CODE_MASK;
    // The override flag wins over the style: no list is written and the column gets override_edit
    // below. A required column is still marked as such.
    const bool override = (object->column_flags & RZ_COLF_CRITERIA_OVERRIDE_EDIT) != 0;
    const bool list = (code == RZ_STYLE_EDIT && column.values) || code == RZ_STYLE_DDLB ||
                      code == RZ_STYLE_CHECKBOX || code == RZ_STYLE_RADIOBUTTONS;
    const bool plainEdit = (code == RZ_STYLE_EDIT && !column.values) || code == RZ_STYLE_EDITMASK;
    if (code == RZ_STYLE_DDRZ && !override)
      ddrzText(t, i, object);
    if (list && !override)
      ddlbText(t, i, object, column.values);
    if (object->column_flags & RZ_COLF_CRITERIA_REQUIRED)
      t.column("#%d.criteria.required=yes column_%d_t.font.underline=1 ", i);
    if (override || plainEdit)
      t.column("#%d.criteria.override_edit=yes ", i);
  }
  // A text cut short by a failed append is never handed out, as it could end in the middle of a
  // setting.
  if (!t.ok) {
    if (t.b.text)
      kvstg_fee(in->pool, t.b.text);
    return nullptr;
  }
  // A control without columns gives an empty text, so null stands for failure.
  return t.b.text ? t.b.text : kvstg_strdup(in->pool, "", in->sub);
}
