// The compute(...) entry: an expression shown for each row. Its format
// takes the value type of the expression's result; when that is not known
// while reading, the finishing pass gives it the type once the expression
// has compiled. Each compute of a compile gets the next compute number.
#include <string.h>

#include "core/api/rzexpr.h"
#include "kvstg.h"
#include "rzkeyword_tables.h"
#include "shapes_local.h"

using namespace rzshapes;

namespace {

// EXPRESSION and WIDTH are read by read_other; ATTRIBUTES, COLTYPE, TYPE
// and HTML.APPENDEDHTML have no row and fail the entry.
const RZ_ATTR_ROW kComputeRows[] = {
    HEADER_ROWS(COMPUTE),
    {RZ_KW_COMPUTE_COLOR, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_COMPUTE_OBJ, color), 0},
    {RZ_KW_COMPUTE_X, RZ_FORM_XSLOT, RZX_STMT_INT, AT(RZ_COMPUTE_OBJ, x), 0},
    {RZ_KW_COMPUTE_Y, RZ_FORM_YSLOT, RZX_STMT_INT, AT(RZ_COMPUTE_OBJ, y), 0},
    {RZ_KW_COMPUTE_HEIGHT, RZ_FORM_YSLOT, RZX_STMT_INT, AT(RZ_COMPUTE_OBJ, height), 0},
    {RZ_KW_COMPUTE_HEIGHT_AUTOSIZE, RZ_FORM_YESNO_FLAG, 0, AT(RZ_OBJECT, flags), RZ_OBJF_HEIGHT_AUTOSIZE},
    {RZ_KW_COMPUTE_WIDTH_AUTOSIZE, RZ_FORM_YESNO_FLAG, 0, AT(RZ_OBJECT, flags), RZ_OBJF_WIDTH_AUTOSIZE},
    // Shared once it has its value type, after the attributes.
    {RZ_KW_COMPUTE_FORMAT, RZ_FORM_UNSHARED, RZX_STMT_FORMAT, AT(RZ_COMPUTE_OBJ, format), 0},
    {RZ_KW_COMPUTE_ALIGNMENT, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_COMPUTE_OBJ, alignment), 0},
    {RZ_KW_COMPUTE_BORDER, RZ_FORM_SLOT, RZX_STMT_INT, AT(RZ_COMPUTE_OBJ, border), 0},
    {RZ_KW_COMPUTE_CROSSTAB_REPEAT, RZ_FORM_YESNO, 0, AT(RZ_COMPUTE_OBJ, crosstab_repeat), 0},
    {RZ_KW_COMPUTE_LINEREMOVE, RZ_FORM_YESNO, 0, AT(RZ_COMPUTE_OBJ, line_remove), 0},
    {RZ_KW_COMPUTE_MULTILINE, RZ_FORM_YESNO, 0, AT(RZ_COMPUTE_OBJ, multiline), 0},
    {RZ_KW_COMPUTE_HTML_LINK, RZ_FORM_HTML_LINK, RZX_STMT_STR, 0, 0},
    {RZ_KW_COMPUTE_HTML_LINKTARGET, RZ_FORM_HTML_TARGET, RZX_STMT_STR, 0, 0},
    {RZ_KW_COMPUTE_HTML_LINKARGS, RZ_FORM_HTML_ARGS, 0, 0, 0},
    {RZ_KW_COMPUTE_HTML_VALUEISHTML, RZ_FORM_SLOT, RZX_STMT_BOOL, AT(RZ_COMPUTE_OBJ, value_is_html), 0},
};

// The expression is required; the position and size only outside the
// rich-text presentation.
const ShapeKind kCompute = {
    {RZ_OBJ_COMPUTE, sizeof(RZ_COMPUTE_OBJ), KEYWORDS(rzComputeKeywords), ROWS(kComputeRows),
     {RZ_SUB_BACKGROUND, RZ_SUB_FONT, RZ_SUB_NONE, RZ_SUB_NONE}, AT(RZ_COMPUTE_OBJ, font),
     AT(RZ_COMPUTE_OBJ, background), 0, 0, AT(RZ_COMPUTE_OBJ, html_link), 0},
    PLACE(RZ_COMPUTE_OBJ),
    AT(RZ_COMPUTE_OBJ, expression),
    true,
    false};

// A number shows nothing while its expression gives null.
void null_constant(RZ_STATEMENT* expression) {
  if (expression->kind == RZX_STMT_NUM) reinterpret_cast<RZ_STMT_NUM_T*>(expression)->constant = RZ_NULL_NUMBER;
}

// The expression (any result kind) and the width, whose unit kind depends
// on the presentation.
uint16_t read_other(RZ_OBJECT_READ* read, uint16_t id, void*) {
  RZ_COMPILE_STATE* cs = read->cs;
  RZ_COMPUTE_OBJ* c = reinterpret_cast<RZ_COMPUTE_OBJ*>(read->record);
  if (id == RZ_KW_COMPUTE_EXPRESSION) {
    uint16_t error = 0;
    RZ_STATEMENT* s = rzCompileValue(cs, &error, RZX_NOT_BUILTIN);
    if (!s) return 1;
    null_constant(s);
    c->expression = rzStatementIntern(cs, s);
    return 0;
  }
  if (id == RZ_KW_COMPUTE_WIDTH) {
    bool richtext = cs->instance->presentation_style == RZ_STYLE_RICHTEXT;
    const RZ_ATTR_ROW row = {id, static_cast<uint8_t>(richtext ? RZ_FORM_SLOT : RZ_FORM_XSLOT), RZX_STMT_INT,
                             AT(RZ_COMPUTE_OBJ, width), 0};
    return rzObjectReadValue(read, &row);
  }
  return 1;
}

bool result_unknown(const RZ_STATEMENT* expression) {
  return expression->kind == RZX_NOT_BUILTIN || expression->kind == RZX_STMT_ANY;
}

bool unresolved(const RZ_STATEMENT* s) { return s && (s->flags & RZ_STMTF_UNRESOLVED); }

void set_value_type(RZ_STATEMENT* format, uint8_t type) {
  reinterpret_cast<RZ_STMT_FORMAT_T*>(format)->value_type = type;
}

// The format of a compute whose type is known: the given one with that
// type, shared, or the default format of the type.
void settle_format(RZ_COMPILE_STATE* cs, RZ_COMPUTE_OBJ* c, uint8_t type) {
  if (!c->format) {
    c->format = rzDefaultFormat(cs, type);
    return;
  }
  set_value_type(c->format, type);
  c->format = rzStatementIntern(cs, c->format);
}

// Puts the compute on the compile's list for the finishing pass; false
// when the compile has none (Modify's create command runs no finishing
// pass).
bool defer(RZ_COMPILE_STATE* cs, RZ_COMPUTE_OBJ* c) {
  if (!cs->whole_compile) return false;
  if (!cs->computes) cs->computes = shlist_new(cs->pool, cs->sub);
  return cs->computes && shlist_insert(cs->computes, c);
}

// The format and, where the type is not known yet, the deferral. A format
// whose type is still to come is neither shared nor defaulted until then:
// the type set later would otherwise reach every object sharing it (the
// default format of type 1 among them).
void type_format(RZ_COMPILE_STATE* cs, RZ_COMPUTE_OBJ* c) {
  if (result_unknown(c->expression) && defer(cs, c)) return;
  uint8_t type = rzComputeValueType(c->expression->kind);
  if (unresolved(c->format) && defer(cs, c)) {
    set_value_type(c->format, type);
    return;
  }
  settle_format(cs, c, type);
}

void number(RZ_INSTANCE* in, RZ_COMPUTE_OBJ* c) {
  if (in->compute_number < RZ_COMPUTE_NUMBER_LIMIT) c->compute_number = ++in->compute_number;
}

// The end of a rich-text compute: link and font made as for every object,
// the record put on the rich-text list instead of a band.
uint16_t end_richtext(RZ_OBJECT_READ* read, RZ_COMPUTE_OBJ* c, RZ_OBJECT** place) {
  c->html_link = rzObjectReadLink(read);
  if (read->error) return rzObjectReadFail(read, place);
  c->font = rzInternFont(read->cs, &read->font);
  rzAddRichTextCompute(read->cs, &c->h);
  if (place) *place = &c->h;
  return 0;
}

}  // namespace

extern "C" {

uint8_t rzComputeValueType(uint16_t result_kind) {
  switch (result_kind) {
    case RZX_STMT_NUM: return 2;
    case RZX_STMT_DATE: return 4;
    case RZX_STMT_TIME: return 5;
    case RZX_STMT_DATETIME: return 3;
    default: return 1;
  }
}

uint16_t rzCompileCompute(RZ_COMPILE_STATE* cs, RZ_OBJECT** place) {
  if (place) *place = nullptr;
  RZ_OBJECT_READ read;
  if (!rzObjectReadBegin(&read, cs, &kCompute.desc)) return 1;
  if (rzObjectReadAttrs(&read, read_other, nullptr) != 0 || !HasRequired(cs, kCompute, read.record))
    return rzObjectReadFail(&read, place);
  RZ_COMPUTE_OBJ* c = reinterpret_cast<RZ_COMPUTE_OBJ*>(read.record);
  uint16_t r = cs->instance->presentation_style == RZ_STYLE_RICHTEXT
                   ? end_richtext(&read, c, place)
                   : rzObjectReadEnd(&read, nullptr, RightEdge(kCompute, read.record), place);
  // Typed only once the record stands: a failed entry's record is given
  // back and must not be on the finishing pass's list.
  if (r != 0) return r;
  type_format(cs, c);
  number(cs->instance, c);
  return 0;
}

void rzAddRichTextCompute(RZ_COMPILE_STATE* cs, RZ_OBJECT* record) {
  RZ_INSTANCE* in = cs->instance;
  // The head entry of a rich-text object made the settings.
  if (!in->richtext) return;
  RZ_OBJECT* first = static_cast<RZ_OBJECT*>(in->richtext->compute_list);
  record->next = first;
  record->previous = nullptr;
  if (first) first->previous = record;
  in->richtext->compute_list = record;
  if (record->name) {
    in->named_objects += 1;
    if (cs->whole_compile && in->name_hash) shhash_insert(in->name_hash, record);
  }
}

void rzColumnObjectToCompute(RZ_COMPILE_STATE* cs, RZ_OBJECT* object, RZ_STATEMENT* expression) {
  static_assert(sizeof(RZ_COMPUTE_OBJ) <= sizeof(RZ_COLUMN_OBJ), "a compute fits the column object's block");
  const RZ_COLUMN_OBJ column = *reinterpret_cast<const RZ_COLUMN_OBJ*>(object);
  RZ_COMPUTE_OBJ* c = reinterpret_cast<RZ_COMPUTE_OBJ*>(object);
  memset(reinterpret_cast<char*>(object) + sizeof(RZ_OBJECT), 0, sizeof(RZ_COLUMN_OBJ) - sizeof(RZ_OBJECT));
  c->h.kind = RZ_OBJ_COMPUTE;
  c->font = column.font;
  c->background = column.background;
  c->color = column.color;
  c->x = column.x;
  c->y = column.y;
  c->height = column.height;
  c->width = column.width;
  c->alignment = column.alignment;
  c->border = column.border;
  c->expression = expression;
  null_constant(expression);
  // The column's format is shared and typed by the column; the compute
  // types a format of its own with the same text, as a read compute does.
  if (column.format && column.format->source) {
    c->format = rzCompileStatementText(cs, column.format->source, RZX_STMT_FORMAT);
    if (!c->format) c->format = column.format;
  }
  type_format(cs, c);
  number(cs->instance, c);
}

void rzRetypeComputes(RZ_COMPILE_STATE* cs) {
  if (!cs->computes) return;
  for (void* item = shlist_get_first(cs->computes); item; item = shlist_get_next(cs->computes)) {
    RZ_COMPUTE_OBJ* c = static_cast<RZ_COMPUTE_OBJ*>(item);
    // A placeholder compiled by the finishing pass may now be a number.
    null_constant(c->expression);
    uint8_t type = rzComputeValueType(c->expression->kind);
    if (unresolved(c->format))
      set_value_type(c->format, type);
    else
      settle_format(cs, c, type);
  }
}

}  // extern "C"

const RZ_OBJECT_KIND_DESC* rzshapes::ComputeKind() { return &kCompute.desc; }
