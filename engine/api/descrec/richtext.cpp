// The entry lists of the rich-text presentation's control record: one
// entry per input field (the column objects of the rich-text settings) and
// per computed field, each list linked through the entries' first field in
// the order the first object, then the others from the last back.
//
// What the entries' unnamed fields carry: an input field's two texts are
// its format and visible statements and its type the value type of its
// format; both kinds mark line removal (flag byte 0x60) and multiline (the
// marker byte), and evaluate their visible setting.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzshapes.h"
#include "descrec_local.h"
#include "rows/api/rzcolumn.h"
#include "rzopcode_table.h"
#include "shlist.h"

using namespace descrec;

namespace {

// An attribute's number: the stored constant, else its value for the
// instance (0 without a statement).
int32_t attribute_value(RZ_INSTANCE* in, RZ_STATEMENT* s) { return s ? rzEvalAttrLong(in, s) : 0; }

// The column type code of a format's value type: 2 number, 3 date or
// date-time, 5 time, 1 any other.
uint16_t value_column_type(const RZ_STATEMENT* format) {
  if (!format || format->kind != RZX_STMT_FORMAT) return 1;
  switch (reinterpret_cast<const RZ_STMT_FORMAT_T*>(format)->value_type) {
    case RZ_TYPE_NUMBER:
    case RZ_TYPE_DECIMAL:
    case RZ_TYPE_REAL:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG: return 2;
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE: return 3;
    case RZ_TYPE_TIME: return 5;
    default: return 1;
  }
}

// The flag byte both entries share: 0x20, or 0x60 for a line-remove field,
// 0x80 added unless the object sizes its width itself, 0x01 when the
// evaluated attribute is 1.
uint8_t entry_flags(const RZ_OBJECT* o, bool line_remove, int32_t value) {
  uint8_t f = line_remove ? 0x60 : 0x20;
  if (!(o->flags & RZ_OBJF_WIDTH_AUTOSIZE)) f |= 0x80;
  if (value == 1) f |= 0x01;
  return f;
}

// Links the entry into the list: the first becomes the head, each later
// one goes directly after the head.
template <class Entry>
void link(Entry** head, Entry* entry) {
  if (!*head) {
    *head = entry;
    return;
  }
  entry->next = (*head)->next;
  (*head)->next = entry;
}

rzInfoInputFieldEntry* input_fields(rzInfoCursor* cursor, RZ_INSTANCE* in, RZ_OBJECT* first) {
  rzInfoInputFieldEntry* head = nullptr;
  for (RZ_OBJECT* item = first; item; item = item->next) {
    const auto* o = reinterpret_cast<const RZ_COLUMN_OBJ*>(item);
    auto* e = static_cast<rzInfoInputFieldEntry*>(block(cursor, sizeof(rzInfoInputFieldEntry)));
    if (!e) break;
    const int32_t value = attribute_value(in, o->header.visible);
    e->name = o->header.name;
    e->text_a = text(o->format);
    e->text_b = text(o->header.visible);
    e->flags = entry_flags(&o->header, o->column_flags & RZ_COLF_LINEREMOVE, value);
    e->marker = (o->column_flags & RZ_COLF_MULTILINE) ? 0x01 : 0x00;
    e->value = static_cast<uint16_t>(value);
    e->type = value_column_type(o->format);
    link(&head, e);
  }
  return head;
}

rzInfoComputedFieldEntry* computed_fields(rzInfoCursor* cursor, RZ_INSTANCE* in, RZ_OBJECT* first) {
  rzInfoComputedFieldEntry* head = nullptr;
  for (RZ_OBJECT* o = first; o; o = o->next) {
    const auto* c = reinterpret_cast<const RZ_COMPUTE_OBJ*>(o);
    auto* e = static_cast<rzInfoComputedFieldEntry*>(block(cursor, sizeof(rzInfoComputedFieldEntry)));
    if (!e) break;
    const int32_t value = attribute_value(in, o->visible);
    e->name = o->name;
    e->expression = text(c->expression);
    e->flags = entry_flags(o, c->line_remove, value);
    e->marker = c->multiline ? 0x01 : 0x00;
    e->value = static_cast<uint16_t>(value);
    link(&head, e);
  }
  return head;
}

}  // namespace

namespace descrec {

void richtext_entries(rzInfoCursor* cursor, RZ_INSTANCE* in, rzInfoRowscriberRecord* r) {
  const RZ_RICHTEXT_SETTINGS* rt = in->richtext;
  if (!rt) return;
  r->richtext_input_fields = input_fields(cursor, in, static_cast<RZ_OBJECT*>(rt->column_list));
  r->richtext_computed_fields = computed_fields(cursor, in, static_cast<RZ_OBJECT*>(rt->compute_list));
}

}  // namespace descrec
