// Modify of compute, text, button, bitmap, group box and the four shapes.
// Each kind changes the attributes its entry reads, by the same rows (form,
// statement kind, slot) its reader uses; what a change sets off beyond the
// value (the content width, the grid, the cursor, the crosstab copies, the
// aggregates) goes by the attribute's name.
#include <stddef.h>
#include <string.h>

#include <initializer_list>

#include "api/api/rzmodify.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzkeyword.h"
#include "core/api/rzentries.h"
#include "core/api/rzshapes.h"
#include "modify_local.h"

namespace {

constexpr int kFail = 1;

template <typename T>
T* at(RZ_OBJECT* o, uint16_t offset) {
  return reinterpret_cast<T*>(reinterpret_cast<char*>(o) + offset);
}

bool named(const char* name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (!strcmp(name, n)) return true;
  return false;
}

bool richtext(const RZ_MODIFY_CONTEXT* c) { return c->target->presentation_style == RZ_STYLE_RICHTEXT; }

const RZ_ATTR_ROW* row_of(const RZ_OBJECT_KIND_DESC* d, uint16_t id) {
  for (uint32_t k = 0; k < d->row_count; ++k)
    if (d->rows[k].id == id) return &d->rows[k];
  return nullptr;
}

// The names no setter changes, by kind.
bool unchangeable(uint16_t kind, const char* name) {
  if (named(name, {"attributes", "name", "band", "type"})) return true;
  if (kind == RZ_OBJ_BUTTON && !strcmp(name, "border")) return true;
  if (kind == RZ_OBJ_TABLEBLOB && named(name, {"id", "hidesnaked"})) return true;
  return kind == RZ_OBJ_COMPUTE && named(name, {"coltype", "crosstab.repeat"});
}

// The kinds whose every successful change repaints (flags too).
bool repaints_always(uint16_t kind) { return kind == RZ_OBJ_BUTTON || kind == RZ_OBJ_GROUPBOX; }

// The shared sets offered the name first: -1 none took it, else the
// command's result.
int offer_sets(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* o, const RZ_OBJECT_KIND_DESC* d, const char* name) {
  for (uint8_t set : d->subs) {
    int r = -1;
    switch (set) {
      case RZ_SUB_BACKGROUND: r = rzModifyBackground(c, o, at<RZ_BACKGROUND>(o, d->background_offset), name); break;
      case RZ_SUB_FONT: {
        RZ_FONT** font = at<RZ_FONT*>(o, d->font_offset);
        *font = rzModifyFont(c, o, *font, name, &r);
        break;
      }
      case RZ_SUB_BRUSH: r = rzModifyBrush(c, o, at<RZ_BRUSH>(o, d->brush_offset), name); break;
      case RZ_SUB_PEN: r = rzModifyPen(c, o, at<RZ_PEN>(o, d->pen_offset), name); break;
      default: break;
    }
    if (r < 0) continue;
    if (r && c->crosstab) c->crosstab_handled = 1;
    return r ? 0 : kFail;
  }
  return -1;
}

// What one attribute's value produced.
struct Change {
  RZ_STATEMENT** slot = nullptr;
  RZ_STATEMENT* statement = nullptr;
};

int read_statement(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* o, const RZ_ATTR_ROW* row, Change& ch) {
  const uint16_t unit = row->form == RZ_FORM_XSLOT ? RZ_UNIT_HORIZONTAL
                        : row->form == RZ_FORM_YSLOT ? RZ_UNIT_VERTICAL
                                                     : RZ_UNIT_NONE;
  uint16_t error = 0;
  RZ_STATEMENT* s = rzModifyReadSlot(c, row->kind, unit, &error);
  if (error) return kFail;
  ch.slot = at<RZ_STATEMENT*>(o, row->offset);
  ch.statement = s;
  return 0;
}

// The format type code of a compute's expression by its statement kind.
uint8_t format_type(uint16_t expression_kind) {
  switch (expression_kind) {
    case RZX_STMT_NUM: return 2;
    case RZX_STMT_DATE: return 4;
    case RZX_STMT_TIME: return 5;
    case RZX_STMT_DATETIME: return 3;
    default: return 1;
  }
}

// The compute's own attributes: its expression and its format; -1 for
// another name.
int compute_attr(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* o, const char* name, Change& ch) {
  auto* k = reinterpret_cast<RZ_COMPUTE_OBJ*>(o);
  if (!strcmp(name, "expression")) {
    uint16_t error = 0;
    RZ_STATEMENT* s = rzModifyReadAttrValue(c, RZX_NOT_BUILTIN, &error);
    if (error) return kFail;
    if (s && s->tree && rzExprHasAggregate(s->tree)) s->tree = rzBindExprIfAny(c->target, s->tree);
    c->aggregates = 1;
    ch.slot = &k->expression;
    ch.statement = s;
    return 0;
  }
  if (!strcmp(name, "format")) {
    if (!k->expression) return kFail;
    uint16_t error = 0;
    RZ_STATEMENT* s = rzModifyReadAttrValue(c, RZX_STMT_FORMAT, &error);
    if (error) return kFail;
    if (s && s->kind == RZX_STMT_FORMAT)
      reinterpret_cast<RZ_STMT_FORMAT_T*>(s)->value_type = format_type(k->expression->kind);
    ch.slot = &k->format;
    ch.statement = s;
    return 0;
  }
  if (!strcmp(name, "width")) {
    // The reader gives the width its unit kind outside the rich-text
    // presentation only.
    const RZ_ATTR_ROW row = {0, static_cast<uint8_t>(richtext(c) ? RZ_FORM_SLOT : RZ_FORM_XSLOT), RZX_STMT_INT,
                             static_cast<uint16_t>(offsetof(RZ_COMPUTE_OBJ, width)), 0};
    return read_statement(c, o, &row, ch);
  }
  if (named(name, {"lineremove", "multiline"})) {
    if (!richtext(c)) return kFail;
    const int yes = rzModifyReadBoolean(c);
    if (yes < 0) return kFail;
    *(name[0] == 'l' ? &k->line_remove : &k->multiline) = static_cast<uint16_t>(yes);
    return 0;
  }
  if (!strcmp(name, "width.autosize")) {
    if (!richtext(c)) return kFail;
    int32_t value = 0;
    if (!rzModifyReadInteger(c, &value)) return kFail;
    o->flags = static_cast<uint16_t>(value ? o->flags | RZ_OBJF_WIDTH_AUTOSIZE : o->flags & ~RZ_OBJF_WIDTH_AUTOSIZE);
    if (value) c->target->state1 |= RZ_SF1_TAKES_MOUSE;
    return 0;
  }
  return -1;
}

// The tableblob's table and key clause texts and its client name; -1 for
// another name.
int tableblob_attr(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* o, const char* name, Change& ch) {
  auto* t = reinterpret_cast<RZ_TABLEBLOB_OBJ*>(o);
  if (named(name, {"table", "keyclause"})) {
    char* text = rzModifyReadText(c);
    if (!text) return kFail;
    rzModifyReplaceText(c->target, name[0] == 't' ? &t->table : &t->key_clause, text);
    return 0;
  }
  if (!strcmp(name, "clientname")) {
    const RZ_ATTR_ROW row = {0, RZ_FORM_SLOT, RZX_STMT_STR, static_cast<uint16_t>(offsetof(RZ_TABLEBLOB_OBJ, client_name)),
                             0};
    return read_statement(c, o, &row, ch);
  }
  return -1;
}

int html_attr(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* o, const RZ_OBJECT_KIND_DESC* d, const char* name) {
  static const char* const kNames[] = {"html.link", "html.linktarget", "html.linkargs", "html.valueishtml",
                                       "html.appendedhtml"};
  for (int k = 0; k < 5; ++k) {
    if (strcmp(name, kNames[k])) continue;
    if (!d->link_offset) return kFail;
    // The value field is where the kind reads "value is HTML"; a kind
    // without one (the bitmap) takes only the link attributes.
    const uint16_t id = rzKeywordLookup("html.valueishtml", d->keywords, d->keyword_count);
    const RZ_ATTR_ROW* value_row = id == RZ_KEYWORD_NONE ? nullptr : row_of(d, id);
    RZ_STATEMENT** value = value_row ? at<RZ_STATEMENT*>(o, value_row->offset) : nullptr;
    if (k >= RZ_MODIFY_HTML_VALUEISHTML && !value) return kFail;
    return rzModifyHtmlAttr(c, o, k, at<RZ_HTML_LINK*>(o, d->link_offset), value);
  }
  return -1;
}

// A row's value into the record.
int read_row(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* o, const RZ_ATTR_ROW* row, Change& ch) {
  switch (row->form) {
    case RZ_FORM_SLOT:
    case RZ_FORM_XSLOT:
    case RZ_FORM_YSLOT:
    case RZ_FORM_UNSHARED: return read_statement(c, o, row, ch);
    case RZ_FORM_INT_FLAG: {
      int32_t value = 0;
      if (!rzModifyReadInteger(c, &value)) return kFail;
      uint16_t* word = at<uint16_t>(o, row->offset);
      *word = static_cast<uint16_t>(value ? *word | row->bit : *word & ~row->bit);
      if (value && (row->bit & (RZ_OBJF_MOVEABLE | RZ_OBJF_RESIZEABLE | RZ_OBJF_HIDE_SNAKED)) &&
          row->offset == offsetof(RZ_OBJECT, flags))
        c->target->state1 |= RZ_SF1_TAKES_MOUSE;
      return 0;
    }
    case RZ_FORM_YESNO_FLAG: {
      if (row->offset == offsetof(RZ_OBJECT, flags) && row->bit == RZ_OBJF_SLIDE_LEFT)
        return rzModifyReadSlideLeft(c, o);
      const int yes = rzModifyReadBoolean(c);
      if (yes < 0) return kFail;
      uint16_t* word = at<uint16_t>(o, row->offset);
      *word = static_cast<uint16_t>(yes ? *word | row->bit : *word & ~row->bit);
      return 0;
    }
    case RZ_FORM_SLIDEUP: return rzModifyReadSlideUp(c, o);
    default: return kFail;
  }
}

// The content width after a change of the extent (a nested report is laid
// out again instead), the grid after one of a compute, the cursor after a
// pointer.
void after(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* o, const char* name, const Change& ch) {
  auto now = [&](RZ_STATEMENT** slot) { return slot == ch.slot ? ch.statement : slot ? *slot : nullptr; };
  if (o->kind == RZ_OBJ_LINE) {
    if (named(name, {"x1", "x2"})) {
      auto* l = reinterpret_cast<RZ_LINE_OBJ*>(o);
      rzModifyNoteLineExtent(c, now(&l->x1), now(&l->x2));
    }
  } else if (o->kind == RZ_OBJ_REPORT) {
    if (named(name, {"x", "y", "width", "border", "slideleft"})) c->relayout = 1;
  } else if (o->kind == RZ_OBJ_OLE) {
    // The OLE object's border does not widen the content.
    auto* ole = reinterpret_cast<RZ_OLE_OBJ*>(o);
    if (named(name, {"x", "width"})) rzModifyNoteExtent(c, now(&ole->x), now(&ole->width), nullptr);
  } else if (named(name, {"x", "width", "border", "accent"})) {
    RZ_OBJECT_SLOTS slots{};
    if (rzObjectSlots(o, &slots)) rzModifyNoteExtent(c, now(slots.position[0]), now(slots.position[2]), now(slots.border));
  }
  if (o->kind == RZ_OBJ_COMPUTE && c->target->grid_columns) {
    if (!strcmp(name, "x")) {
      if (o->band == c->target->detail_band) c->grid_resort = 1;
      else c->grid_rebuild = 1;
    } else if (!strcmp(name, "width")) {
      c->grid_positions = 1;
    } else if (!strcmp(name, "visible")) {
      c->grid_rebuild = 1;
    }
  }
  if (!strcmp(name, "height.autosize")) c->relayout = 1;
  if (!strcmp(name, "pointer")) c->target->state1 |= RZ_SF1_TAKES_MOUSE;
  if (!c->crosstab) return;
  // The crosstab's copies take these changes of the drawn kinds; of the
  // embedding kinds only an OLE object's pointer.
  switch (o->kind) {
    case RZ_OBJ_BUTTON:
    case RZ_OBJ_BITMAP:
    case RZ_OBJ_TABLEBLOB:
    case RZ_OBJ_REPORT:
    case RZ_OBJ_GRAPH: return;
    case RZ_OBJ_OLE:
      if (!strcmp(name, "pointer")) c->crosstab_handled = 1;
      return;
    default:
      if (named(name, {"pointer", "color", "alignment", "border", "accent", "format"})) c->crosstab_handled = 1;
  }
}

// The end of a change: the notes after it, the new statement stored (the
// kinds that repaint on every change re-register a flag change too) and
// the cursor after a pointer.
int complete(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* o, const char* name, const Change& ch) {
  after(c, o, name, ch);
  // UNFINISHED: a bitmap's or button's picture attribute releasing the
  // loaded picture waits for pictures painted from files: the records keep
  // none yet, so the next paint draws from the new statements.
  if (ch.slot) {
    rzModifyStoreStatement(c, o, ch.slot, ch.statement, 1);
  } else if (repaints_always(o->kind)) {
    rzModifyInvalidateObject(c, o);
    rzObjectUnregisterExprs(c->target, o);
    rzObjectRegisterExprs(c->target, o);
  }
  if (!strcmp(name, "pointer")) rzModifyRefreshCursor(c);
  return 0;
}

}  // namespace

extern "C" uint16_t rzModifyChangeableId(const RZ_OBJECT_KIND_DESC* d, const char* name,
                                         const char* const* unchangeable, int count) {
  if (named(name, {"attributes", "name", "band", "type"})) return RZ_KEYWORD_NONE;
  for (int k = 0; k < count; ++k)
    if (!strcmp(name, unchangeable[k])) return RZ_KEYWORD_NONE;
  return rzKeywordLookup(name, d->keywords, d->keyword_count);
}

extern "C" int rzModifyObjectRow(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* o, const RZ_OBJECT_KIND_DESC* d, uint16_t id,
                                 const char* name) {
  const RZ_ATTR_ROW* row = row_of(d, id);
  Change ch;
  if (!row || read_row(c, o, row, ch)) return kFail;
  return complete(c, o, name, ch);
}

extern "C" int rzModifyShape(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* o, const char* name) {
  const RZ_OBJECT_KIND_DESC* d = o->kind == RZ_OBJ_TABLEBLOB ? rzTableblobKindDesc() : rzShapeKindDesc(o->kind);
  if (!d) return kFail;
  if (const int r = offer_sets(c, o, d, name); r >= 0) return r;
  const uint16_t id = rzKeywordLookup(name, d->keywords, d->keyword_count);
  if (id == RZ_KEYWORD_NONE || unchangeable(o->kind, name)) return kFail;
  Change ch;
  int error = o->kind == RZ_OBJ_COMPUTE     ? compute_attr(c, o, name, ch)
              : o->kind == RZ_OBJ_TABLEBLOB ? tableblob_attr(c, o, name, ch)
                                            : -1;
  if (error < 0) error = html_attr(c, o, d, name);
  if (error < 0) return rzModifyObjectRow(c, o, d, id, name);
  if (error) return kFail;
  // The link attributes and the texts complete themselves.
  if (!ch.slot) {
    if (repaints_always(o->kind)) rzModifyInvalidateObject(c, o);
    return 0;
  }
  return complete(c, o, name, ch);
}
