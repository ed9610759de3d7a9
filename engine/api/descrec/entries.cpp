// The records of the graph, nested report, OLE, table blob and crosstab
// objects.
#include <string.h>

#include "core/api/rzentries.h"
#include "descrec_local.h"
#include "rows/api/rzrowstore.h"

using namespace descrec;

namespace {

// Each entry zeroes the caller's record, checks the object through of_kind and copies the
// definition's fields across, so an object of another kind leaves a record of zeros. The helpers
// in the unnamed namespace fill the blocks that a graph repeats: title, pie, legend and three
// axes. The crosstab entry departs from this pattern: it keeps what the caller's record already
// held and returns its flag byte. Only the nested report takes storage from the cursor here, and
// only the table blob looks into the instance's row store.
void dispattr_block(rzInfoDispAttrBlock* out, const RZ_DISPATTR& d) {
  font_block(&out->font, &d.font);
  out->back_color = text(d.back_color);
  out->text_color = text(d.text_color);
  out->alignment = text(d.alignment);
  out->format = text(d.format);
  out->autosize = text(d.autosize);
  out->display_expression = text(d.display_expression);
}

// The slot index is the text index: slot i of the definition lands in texts[i], so both sides must
// keep the same slot order.
void axis_block(rzInfoAxisBlock* out, const RZ_GRAPH_AXIS& axis) {
  for (int i = 0; i < RZ_AXIS_SLOT_COUNT; ++i) out->texts[i] = text(axis.slots[i]);
  dispattr_block(&out->dispattr, axis.dispattr);
  dispattr_block(&out->label_dispattr, axis.label_dispattr);
}

// An axis without a statement gets type 0, and result_column_type is called only with a real one.
uint16_t list_type(const RZ_STATEMENT* list) { return list ? result_column_type(list) : 0; }

}  // namespace

// axis_block writes texts up to RZ_AXIS_SLOT_COUNT with no other bound, so a slot added on one
// side alone must stop the build. The null pointer is never followed, since sizeof does not
// evaluate its operand.
static_assert(RZ_AXIS_SLOT_COUNT == sizeof(((rzInfoAxisBlock*)0)->texts) / sizeof(const char*),
              "every axis slot has its text");

extern "C" {

KVEXPORT void KVAPI rzInfoGraph(rzInfoCursor*, RZ_OBJECT* object, rzInfoGraphRecord* r) {
  // Clearing comes before the kind check, so the early return hands back zeros and not the
  // caller's old bytes.
  memset(r, 0, sizeof *r);
  const auto* o = reinterpret_cast<const RZ_GRAPH_OBJ*>(of_kind(object, RZ_OBJ_GRAPH));
  if (!o) return;
  r->visible = text(o->h.visible);
  r->name = o->h.name;
  r->x = text(o->x);
  r->y = text(o->y);
  r->width = text(o->width);
  r->height = text(o->height);
  r->tag = text(o->h.tag);
  r->pointer = text(o->h.pointer);
  r->graph_type = text(o->graph_type);
  r->color = text(o->color);
  r->back_color = text(o->back_color);
  r->shade_color = text(o->shade_color);
  r->perspective = text(o->perspective);
  r->rotation = text(o->rotation);
  r->title = text(o->title);
  dispattr_block(&r->title_dispattr, o->title_dispattr);
  dispattr_block(&r->pie_dispattr, o->pie_dispattr);
  axis_block(&r->series_axis, o->series_axis);
  axis_block(&r->category_axis, o->category_axis);
  axis_block(&r->values_axis, o->values_axis);
  r->series = text(o->series);
  r->series_sort = text(o->series_sort);
  r->category = text(o->category);
  r->category_sort = text(o->category_sort);
  r->values = text(o->values);
  r->spacing = text(o->spacing);
  r->depth = text(o->depth);
  r->elevation = text(o->elevation);
  r->overlap_percent = text(o->overlap_percent);
  r->border = text(o->border);
  r->legend = text(o->legend);
  dispattr_block(&r->legend_dispattr, o->legend_dispattr);
  // The cast keeps the low 16 bits, so a stored -1 would read as 65535.
  r->range = static_cast<uint16_t>(o->range);
  // The order is that of the record's words from resizeable on, not that of the flag bits. A flag
  // moved here shifts its value into another field, and the count passed to flag_words must equal
  // the number of entries.
  static const uint16_t kGraphFlags[] = {RZ_OBJF_RESIZEABLE,   RZ_OBJF_MOVEABLE,          RZ_OBJF_SIZE_TO_DISPLAY,
                                         RZ_OBJF_SLIDE_LEFT,   RZ_OBJF_SLIDE_UP_ALL,      RZ_OBJF_SLIDE_UP_DIRECTLY,
                                         RZ_OBJF_HIDE_SNAKED};
  flag_words(&r->resizeable, o->h.flags, kGraphFlags, 7);
  r->series_type = list_type(o->series);
  r->category_type = list_type(o->category);
  r->values_type = list_type(o->values);
}

KVEXPORT void KVAPI rzInfoReport(rzInfoCursor* cursor, RZ_OBJECT* object, rzInfoReportRecord* r) {
  memset(r, 0, sizeof *r);
  const auto* o = reinterpret_cast<const RZ_REPORT_OBJ*>(of_kind(object, RZ_OBJ_REPORT));
  if (!o) return;
  r->visible = text(o->h.visible);
  r->name = o->h.name;
  r->x = text(o->x);
  r->y = text(o->y);
  r->width = text(o->width);
  r->height = text(o->height);
  r->criteria = o->criteria;
  r->data_object = o->data_object;
  r->tag = text(o->h.tag);
  r->pointer = text(o->h.pointer);
  r->border = text(o->border);
  // A missing list and an empty one look the same to the caller: nest_args stays null.
  if (o->nest_args && o->nest_args->count) {
    const uint16_t n = o->nest_args->count;
    // The size is 2 bytes for the count and 4 for each argument, so 3 arguments take 14 bytes. It
    // relies on 4-byte entries that directly follow the count. If no block is given, nest_args
    // stays null while the other fields are still filled.
    if (auto* args = static_cast<rzInfoNestArgs*>(block(cursor, 2 + 4 * static_cast<size_t>(n)))) {
      args->count = n;
      for (uint16_t i = 0; i < n; ++i) args->args[i] = text(o->nest_args->args[i]);
      r->nest_args = args;
    }
  }
  // The graph's table has size to display in third place; here the slide flags move up and height
  // autosize comes sixth, to match this record's words.
  static const uint16_t kReportFlags[] = {RZ_OBJF_RESIZEABLE,        RZ_OBJF_MOVEABLE,        RZ_OBJF_SLIDE_LEFT,
                                          RZ_OBJF_SLIDE_UP_ALL,      RZ_OBJF_SLIDE_UP_DIRECTLY,
                                          RZ_OBJF_HEIGHT_AUTOSIZE,   RZ_OBJF_HIDE_SNAKED};
  flag_words(&r->resizeable, o->h.flags, kReportFlags, 7);
  // These two come from the report's own flag word, not from the header flags used above.
  r->new_page = flag(o->report_flags & RZ_REPORT_NEW_PAGE);
  r->trail_footer = flag(o->report_flags & RZ_REPORT_TRAIL_FOOTER);
}

KVEXPORT void KVAPI rzInfoOle(rzInfoCursor*, RZ_OBJECT* object, rzInfoOleRecord* r) {
  memset(r, 0, sizeof *r);
  const auto* o = reinterpret_cast<const RZ_OLE_OBJ*>(of_kind(object, RZ_OBJ_OLE));
  if (!o) return;
  r->visible = text(o->h.visible);
  r->name = o->h.name;
  r->x = text(o->x);
  r->y = text(o->y);
  r->width = text(o->width);
  r->height = text(o->height);
  r->tag = text(o->h.tag);
  r->pointer = text(o->h.pointer);
  r->border = text(o->border);
  r->target = text(o->target);
  r->group_by = text(o->group_by);
  // The three state fields stay 0: they would carry the running object's
  // state, which no definition holds and no design tool reads.
  r->client_name = o->client_name;
  // These settings are copied as stored, without the text() step that the statements above go
  // through.
  r->activation = o->activation;
  r->display_type = o->display_type;
  r->contents_allowed = o->contents_allowed;
  r->link_update_options = o->link_update_options;
  r->range = o->range;
  r->drag_target = flag(o->ole_flags & RZ_OLE_DRAG_TARGET);
  r->binary_index_flag = flag(o->ole_flags & RZ_OLE_BINARY_INDEX);
  layout_flags6(&r->layout, o->h.flags);
  // Size to display has a field of its own outside the layout block, so it is taken from the same
  // header flags separately.
  r->size_to_display = flag(o->h.flags & RZ_OBJF_SIZE_TO_DISPLAY);
}

KVEXPORT void KVAPI rzInfoBlob(rzInfoCursor* cursor, RZ_OBJECT* object, rzInfoBlobRecord* r) {
  memset(r, 0, sizeof *r);
  const auto* o = reinterpret_cast<const RZ_TABLEBLOB_OBJ*>(of_kind(object, RZ_OBJ_TABLEBLOB));
  if (!o) return;
  r->visible = text(o->h.visible);
  r->name = o->h.name;
  r->x = text(o->x);
  r->y = text(o->y);
  r->width = text(o->width);
  r->height = text(o->height);
  r->table = o->table;
  r->key_clause = o->key_clause;
  // The cursor and its instance may both be missing here; the record is then filled except for
  // db_name, which stays null.
  const RZ_ROW_STORE* s = cursor && cursor->instance ? cursor->instance->row_store : nullptr;
  // Column numbers start at 1 and cell 0 is not accepted: with a cellCount of 4, columns 1 to 3
  // pass. The name is borrowed from the row store, not copied into a cursor block.
  if (s && o->column > 0 && o->column < s->cellCount) r->db_name = s->column[o->column].dbName;
  r->template_name = text(o->template_name);
  r->ole_class = text(o->ole_class);
  r->client_name = text(o->client_name);
  r->tag = text(o->h.tag);
  r->pointer = text(o->h.pointer);
  r->border = text(o->border);
  layout_flags6(&r->layout, o->h.flags);
}

// The caller must set up the record before the call, since fields the crosstab lacks keep their
// old contents. A result of 0 does not prove another kind: a crosstab with no flag bits set
// returns 0 too.
KVEXPORT int32_t KVAPI rzInfoCrosstab(rzInfoCursor*, RZ_OBJECT* object, rzInfoCrosstabRecord* r) {
  const auto* o = reinterpret_cast<const RZ_CROSSTAB_OBJ*>(of_kind(object, RZ_OBJ_CROSSTAB));
  if (!o) {
    memset(r, 0, sizeof *r);
    return 0;
  }
  // Only what the crosstab has is written; the rest of the caller's
  // record stays.
  if (o->columns) r->columns = text(o->columns);
  if (o->rows) r->rows = text(o->rows);
  if (o->values) r->values = text(o->values);
  // UNFINISHED: with a source-names text the record gets the list of the
  // source column names built for the instance; that waits for the
  // crosstab build's list of source names, and the field stays as it was.
  uint8_t bits = static_cast<uint8_t>(r->flags & 0x3Fu);
  // At this point bits holds the caller's low six bits with the top two cleared, so a flags byte
  // of 0xC5 starts as 0x05. Each setting then only adds its own bit.
  if (o->crosstab_only) bits |= RZ_INFO_CROSSTAB_ONLY;
  if (o->dynamic) bits |= RZ_INFO_CROSSTAB_DYNAMIC;
  r->flags = bits;
  return bits;
}

}  // extern "C"
