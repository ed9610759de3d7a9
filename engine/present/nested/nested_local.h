// What the nested-report files share: the report object's record, its
// band kind and slot, the record of a parent row, and the shown message.
#ifndef KV_NESTED_LOCAL_H
#define KV_NESTED_LOCAL_H

#include <stdint.h>

#include "core/api/rzentries.h"
#include "present/api/rznested.h"
#include "rows/api/rzrowstore.h"

namespace rznested {

inline RZ_REPORT_OBJ* report_of(RZ_OBJECT* o) { return reinterpret_cast<RZ_REPORT_OBJ*>(o); }

inline bool is_child(const RZ_INSTANCE* in) { return (in->state2 & RZ_SF2_NESTED) && in->nested_child; }

inline int32_t primary_count(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->primaryCount : 0; }

inline bool fetching(const RZ_INSTANCE* in) { return in->row_store && (in->row_store->flags & RZ_STORE_FETCHING); }

// The slot word and band kind code of a band of the instance: -1 for a
// band of no kind.
struct BandKind {
  int32_t slot;
  uint16_t code;
};
BandKind band_kind(const RZ_INSTANCE* in, const RZ_BAND* band);

// The record of the report object (index 0-based) in a parent row, or
// null.
RZ_NESTED_CHILD_RECORD* record_at(RZ_INSTANCE* parent, int32_t index, int32_t row, RZ_BAND* band);

// The parent's list entry of the report object, made on demand when make
// is set; null otherwise or without memory.
RZ_NESTED_REPORT* report_entry(RZ_INSTANCE* parent, RZ_OBJECT* report, bool make);

// The top control of a nesting chain (the instance itself at the top).
inline RZ_INSTANCE* top_of(RZ_INSTANCE* in) { return rzOuterInstance(in); }

// The report object's message (105 to 108, 37) with the dataobject name,
// in a task-modal exclamation box captioned with the parent's title or
// message 144; nothing while the parent shows no dialogs.
void show_message(RZ_INSTANCE* parent, RZ_OBJECT* report, uint16_t id);

// Binding a child to a parent row and repositioning it (the record's
// buffers into the child, its place in the parent); the metrics of the
// top control's preview and print state.
void setup(RZ_INSTANCE* parent, RZ_INSTANCE* child, RZ_OBJECT* report, RZ_NESTED_CHILD_RECORD* record, bool created,
           int32_t row, HDC dc);
void position(RZ_INSTANCE* parent, RZ_INSTANCE* child, RZ_OBJECT* report, RZ_NESTED_CHILD_RECORD* record,
              int32_t row, HDC dc);
void apply_preview(RZ_INSTANCE* child);
void apply_print(RZ_INSTANCE* child);

// Whether the earlier child lies on the control's own chain of parents.
bool is_recursive(RZ_INSTANCE* earlier, RZ_INSTANCE* control);

// The record's buffer words into the child's store (binding) and the
// child's store into the record (after changes); emptying the child's
// words (leaving).
void record_to_child(RZ_NESTED_CHILD_RECORD* record, RZ_INSTANCE* child, bool own_retrieve);
void child_to_record(RZ_INSTANCE* child, RZ_NESTED_CHILD_RECORD* record);
void child_empty(RZ_INSTANCE* child);

}  // namespace rznested

#endif
