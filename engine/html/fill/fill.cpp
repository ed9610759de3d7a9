// The layout item and text of an object for a row, by the object's kind:
// columns show their display text as the control shows it (display format,
// code table), computed fields and texts their value, buttons and group
// boxes their label, bitmaps their picture's name with forward slashes;
// shapes only their geometry. Every text is cut to the row store's text
// size, on a whole character.
#include <string.h>

#include <string>

#include "core/api/rzattrs.h"
#include "core/api/rzeditstyle.h"
#include "core/api/rzservices.h"
#include "core/api/rzshapes.h"
#include "core/api/rzstatement.h"
#include "fill_local.h"
#include "html/api/rzhtmlintl.h"
#include "kvedit.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"

using rzfill::display_room;
using rzfill::eval_long;
using rzfill::fill_font;

namespace {

bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Copies at most size - 1 bytes of the text, ending on a whole character.
void copy_text(char* out, size_t size, const char* text) {
  size_t n = 0;
  // A text that fits ends on a whole character as it is.
  const size_t length = text ? strlen(text) : 0;
  if (length < size) {
    memcpy(out, text ? text : "", length + 1);
    return;
  }
  if (text)
    for (const char* p = text; *p;) {
      const size_t step = is_lead(static_cast<unsigned char>(*p)) && p[1] ? 2 : 1;
      if (n + step > size - 1) break;
      memcpy(out + n, p, step);
      n += step, p += step;
    }
  out[n] = 0;
}

// The evaluation row set for the filler and put back after it.
class AtRow {
 public:
  AtRow(RZ_INSTANCE* in, int32_t row) : in_(in), saved_(in->eval_row) { in->eval_row = row; }
  ~AtRow() { in_->eval_row = saved_; }
  AtRow(const AtRow&) = delete;
  AtRow& operator=(const AtRow&) = delete;

 private:
  RZ_INSTANCE* in_;
  int32_t saved_;
};

void geometry(RZ_HTML_GENERATOR* g, RZ_HTML_ITEM* item, RZ_STATEMENT* x, RZ_STATEMENT* y, RZ_STATEMENT* width,
              RZ_STATEMENT* height) {
  item->left = eval_long(g, x, 0);
  item->top = eval_long(g, y, 0);
  item->width = eval_long(g, width, 0);
  if (height) item->height = eval_long(g, height, 0);
}

// The text with blanks as "&nbsp;" on a Netscape page with positioned
// objects, else as it is.
void shown_text(RZ_HTML_GENERATOR* g, char* out, size_t size, const char* text) {
  if (g->context->netscape && g->context->positioned)
    rzHtmlSpacesToNbsp(out, static_cast<uint32_t>(size), text ? text : "", static_cast<uint32_t>(-1));
  else
    copy_text(out, size, text);
}

// The lines a text takes when it is broken at blanks into lines of at
// most `width` bytes (its trailing blanks left out); a word longer than a
// line takes a line of its own.
int32_t line_count(const char* text, int32_t width) {
  size_t n = strlen(text);
  while (n && text[n - 1] == ' ') --n;
  if (width < 1) width = 1;
  if (n <= static_cast<size_t>(width)) return 1;
  int32_t lines = 1, used = 0;
  for (size_t i = 0; i < n;) {
    size_t end = i;
    while (end < n && text[end] != ' ') end += is_lead(static_cast<unsigned char>(text[end])) && end + 1 < n ? 2 : 1;
    const auto word = static_cast<int32_t>(end - i);
    if (used > 0 && used + 1 + word > width) {
      ++lines;
      used = word;
    } else {
      used += (used > 0 ? 1 : 0) + word;
    }
    i = end;
    while (i < n && text[i] == ' ') ++i;
  }
  return lines;
}

// The mask a column's value is shown through for a row, when it is not the
// one its field holds: the display format's text for the row with "use
// format" set, or the mask expression's value for the row. False where the
// field's own mask shows the value.
bool row_mask(RZ_INSTANCE* in, RZ_COLUMN_OBJ* c, const RZ_EDITMASK* mask, std::string* out) {
  if (c->edit_style & RZ_EDITMASK_USEFORMAT) {
    RZ_STATEMENT* format = c->format;
    if (!format || format->kind != RZX_STMT_FORMAT) return false;
    char* text = rzEvalAttrFormatText(in, format);
    *out = text ? text : "";
    if (text) kvstg_fee(in->pool, text);
    return true;
  }
  if (!mask->mask || !mask->mask->tree) return false;
  const char* text = rzEvalAttrString(in, mask->mask);
  *out = text ? text : "";
  return true;
}

// The edit mask's text as the field holds it for the row, set back after a
// formatting through another mask.
std::string edit_mask_text(RZ_INSTANCE* in, const RZ_EDITMASK* mask) {
  const char* text = mask->mask ? rzEvalAttrString(in, mask->mask) : nullptr;
  return text ? text : "";
}

// The item shown through the column's edit-mask field, as the field
// formats a value of its type; false without a field. Where the row's mask
// is another than the field's, the field formats through it and gets its
// own mask and its value back.
bool masked_text(RZ_INSTANCE* in, RZ_COLUMN_OBJ* c, int32_t row, std::string* out) {
  const auto* mask = static_cast<const RZ_EDITMASK*>(c->style_record);
  if (!mask) return false;
  const RZ_EDITCTL* edit = rzEditRecord(in, rzEditRecordIndex(in, &c->header));
  HWND field = edit ? edit->main : nullptr;
  const short field_type = field ? KVE_FmtGetDataType(field) : 0;
  if (!field_type) return false;
  std::string other_mask;
  const bool swapped = row_mask(in, c, mask, &other_mask);
  // Text and number fields give their value as text, the date and time
  // kinds as a time record.
  const bool time_value = field_type >= 3 && field_type <= 5;
  void* saved = swapped ? KVE_FmtGetData(field) : nullptr;
  if (swapped) KVE_FmtSetMask(field, other_mask.c_str(), field_type);
  RZ_ROW_STORE* store = in->row_store;
  const RZ_COLUMN& column = store->column[c->column];
  void* item = rzItemLoad(store, in->pool, in->sub, static_cast<int16_t>(c->column), store->storageMode,
                          store->primaryRows[row][c->column]);
  // Numbers of every kind reach the field as doubles.
  double number = 0;
  const void* value = item;
  if (item) switch (column.type) {
      case RZ_TYPE_REAL: number = *static_cast<const float*>(item), value = &number; break;
      case RZ_TYPE_LONG: number = *static_cast<const int32_t*>(item), value = &number; break;
      case RZ_TYPE_ULONG: number = *static_cast<const uint32_t*>(item), value = &number; break;
      default: break;
    }
  KVE_FORMATTED* formatted = KVE_FmtFormatData(field, value);
  if (item) rzItemRelease(store, in->pool, static_cast<int16_t>(c->column), static_cast<int16_t>(store->storageMode), item);
  if (swapped) {
    {
      // The field stands on the control's current row.
      AtRow at(in, store->currentRow + c->row_in_detail);
      KVE_FmtSetMask(field, edit_mask_text(in, mask).c_str(), field_type);
    }
    if (saved && time_value) KVE_FmtSetData(field, saved);
    else if (saved) KVE_FmtSetDataString(field, static_cast<const char*>(saved));
    if (saved) kvstg_fee(in->pool, saved);
  }
  if (!formatted) return false;
  *out = formatted->text ? formatted->text : "";
  kvstg_fee(in->pool, formatted);
  return true;
}

void fill_column(RZ_HTML_GENERATOR* g, RZ_COLUMN_OBJ* c, RZ_HTML_ITEM* item, char* text, size_t size, int32_t row,
                 uint32_t band_color) {
  RZ_INSTANCE* in = g->instance;
  RZ_ROW_STORE* store = in->row_store;
  text[0] = 0;
  const int32_t data_row = row + c->row_in_detail;
  if (!store || data_row < 0 || data_row >= store->primaryCount) return;
  AtRow at(in, data_row);
  const uint32_t kind = (in->state1 & RZ_SF1_QUERY_MODE)
                            ? rzEditKindForCell(in, data_row, c->column, &c->header)
                            : rzObjectEditKind(in, &c->header);
  // The display text as the control shows it: the criterion in query
  // mode, the drop-down child's display text, the value through the
  // column's edit-mask field, else the value in its display format or the
  // code table's text.
  char* shown = display_room(g, static_cast<size_t>(rzTextScratchSize(in)) + 1);
  if (!shown) return;
  std::string masked;
  const char* display = shown;
  const bool query = (in->state1 & RZ_SF1_QUERY_MODE) != 0;
  const bool child = !query && (kind & RZ_STYLE_CODE_MASK) == RZ_STYLE_DDRZ;
  int32_t format_color = 0;
  if (child)
    format_color = rzDropChildDisplayText(in, shown, data_row, &c->header, 1);
  else if (query || (kind & RZ_STYLE_CODE_MASK) != RZ_STYLE_EDITMASK || !masked_text(in, c, data_row, &masked))
    format_color = rzCodeTableDisplayText(in, shown, data_row, &c->header);
  else
    display = masked.c_str();
  copy_text(text, size, display);
  if ((in->state1 & RZ_SF1_QUERY_MODE) && data_row == 0 && text[0] == '(') text[0] = 0;
  const auto color = static_cast<uint32_t>(format_color ? format_color : eval_long(g, c->color, 0));
  geometry(g, item, c->x, c->y, c->width, nullptr);
  item->border = static_cast<uint16_t>(eval_long(g, c->border, 0));
  const bool display_only = (kind & RZ_EDIT_DISPLAYONLY) && (kind & RZ_STYLE_CODE_MASK) != RZ_STYLE_DDRZ;
  if (display_only || eval_long(g, c->protect, 0) != 0 || c->tab_sequence == RZ_TAB_NONE) {
    item->read_only = 1;
    item->tab_index = RZ_HTML_NO_TAB;
  } else {
    item->read_only = 0;
    item->tab_index = static_cast<uint16_t>(store->cellCount * data_row + g->context->tab_index_base +
                                            c->tab_sequence / 10);
  }
  fill_font(g, item, c->font, &c->background, c->alignment, color, band_color);
  const int32_t height = eval_long(g, c->height, 0);
  if (item->font_pixels > 0 && height >= 2 * item->font_pixels) {
    item->multi_line = 1;
    item->line_count = static_cast<uint16_t>(height / item->font_pixels - ((kind & RZ_EDIT_AUTOHSCROLL) ? 1 : 0));
  } else {
    item->multi_line = 0;
    item->line_count = 1;
    // A detail band that grows with its texts: the lines this text breaks
    // into at blanks raise the layer generator's band by what they add.
    auto* layers = in->detail_band && in->detail_band->height_autosize && item->char_width > 0
                       ? dynamic_cast<RZ_HTML_LAYER_GENERATOR*>(g)
                       : nullptr;
    if (layers) {
      const int32_t lines = line_count(text, item->width / item->char_width);
      const int32_t extra = (lines - 1) * height;
      if (extra > layers->band_extra_height) layers->band_extra_height = extra;
    }
  }
}

}  // namespace

void rzHtmlFillItem(RZ_HTML_GENERATOR* g, RZ_OBJECT* object, RZ_HTML_ITEM* item, char* text, int32_t row,
                    uint32_t band_color) {
  RZ_INSTANCE* in = g->instance;
  const size_t size = static_cast<size_t>(rzTextScratchSize(in));
  text[0] = 0;
  rzfill::begin_fill(g);
  switch (object->kind) {
    case RZ_OBJ_COLUMN:
      fill_column(g, reinterpret_cast<RZ_COLUMN_OBJ*>(object), item, text, size, row, band_color);
      return;
    default: break;
  }
  AtRow at(in, row);
  switch (object->kind) {
    case RZ_OBJ_COMPUTE: {
      auto* c = reinterpret_cast<RZ_COMPUTE_OBJ*>(object);
      int32_t length = 0;
      char* value = rzComputeDisplayText(in, object, &length);
      shown_text(g, text, size, value);
      if (value) kvstg_fee(in->pool, value);
      geometry(g, item, c->x, c->y, c->width, nullptr);
      item->border = static_cast<uint16_t>(eval_long(g, c->border, 0));
      fill_font(g, item, c->font, &c->background, c->alignment, static_cast<uint32_t>(eval_long(g, c->color, 0)),
                band_color);
      return;
    }
    case RZ_OBJ_TEXT: {
      auto* t = reinterpret_cast<RZ_TEXT_OBJ*>(object);
      shown_text(g, text, size, t->text ? rzEvalAttrString(in, t->text) : nullptr);
      geometry(g, item, t->x, t->y, t->width, nullptr);
      item->border = static_cast<uint16_t>(eval_long(g, t->border, 0));
      fill_font(g, item, t->font, &t->background, t->alignment, static_cast<uint32_t>(eval_long(g, t->color, 0)),
                band_color);
      return;
    }
    case RZ_OBJ_BUTTON: {
      auto* b = reinterpret_cast<RZ_BUTTON_OBJ*>(object);
      copy_text(text, size, b->text ? rzEvalAttrString(in, b->text) : nullptr);
      geometry(g, item, b->x, b->y, b->width, b->height);
      fill_font(g, item, b->font, &b->background, nullptr, static_cast<uint32_t>(eval_long(g, b->color, 0)),
                band_color);
      return;
    }
    case RZ_OBJ_GROUPBOX: {
      auto* b = reinterpret_cast<RZ_GROUPBOX_OBJ*>(object);
      copy_text(text, size, b->text ? rzEvalAttrString(in, b->text) : nullptr);
      geometry(g, item, b->x, b->y, b->width, b->height);
      fill_font(g, item, b->font, &b->background, nullptr, static_cast<uint32_t>(eval_long(g, b->color, 0)),
                band_color);
      return;
    }
    case RZ_OBJ_BITMAP: {
      auto* b = reinterpret_cast<RZ_BITMAP_OBJ*>(object);
      copy_text(text, size, b->file_name ? rzEvalAttrString(in, b->file_name) : nullptr);
      for (char* p = text; *p; ++p) {
        if (is_lead(static_cast<unsigned char>(*p)) && p[1]) {
          ++p;
          continue;
        }
        if (*p == '\\') *p = '/';
      }
      const bool real_resolution = g->context->netscape != 0;
      if (real_resolution) {
        g->writer()->ops->restore_metrics(g->writer());
        rzfill::begin_fill(g);
      }
      geometry(g, item, b->x, b->y, b->width, b->height);
      if (real_resolution) {
        g->writer()->ops->use_inch_metrics(g->writer());
        rzfill::begin_fill(g);
      }
      return;
    }
    case RZ_OBJ_ELLIPSE:
    case RZ_OBJ_RECTANGLE:
    case RZ_OBJ_ROUNDRECTANGLE: {
      auto* s = reinterpret_cast<RZ_SHAPE_OBJ*>(object);
      geometry(g, item, s->x, s->y, s->width, s->height);
      return;
    }
    case RZ_OBJ_LINE: {
      auto* l = reinterpret_cast<RZ_LINE_OBJ*>(object);
      geometry(g, item, l->x1, l->y1, l->x2, l->y2);
      return;
    }
    default: return;
  }
}
