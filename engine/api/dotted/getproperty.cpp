// Evaluating node.name of a dotted path: the next node (an object, a
// column, a buffer, the control's attributes, a nested report or a
// drop-down child), or, for the last name, its value (a Describe answer or
// the node's data).
#include <string.h>

#include "core/api/rzdescribe.h"
#include "core/api/rzeditstyle.h"
#include "core/api/rzentries.h"
#include "core/api/rzobjects.h"
#include "dotted_local.h"
#include "kvcrt.h"
#include "kvroi.h"
#include "kvscriptargs.h"
#include "kvsysclass.h"
#include "present/api/rzedit.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpresent.h"

namespace {

constexpr int32_t kBadNameError = 20536, kAccessError = 20539;

constexpr uint16_t kNotRoot = RZ_NODE_NESTED_ROW | RZ_NODE_COLUMN | RZ_NODE_DATA;
constexpr uint16_t kDataKinds = RZ_NODE_COMPUTE | RZ_NODE_COLUMN | RZ_NODE_DATA;

// The node of the step as the method's result; the step no longer holds
// its record.
int32_t giveNode(RzDotStep* s) {
  RzObjectStorage* next = s->record;
  s->record = nullptr;
  return rzDotReturnNode(s->C, next);
}

// The whole range of the node read as its value.
int32_t readWhole(RzDotStep* s) {
  rzDotWholeRange(s->in, s->record);
  RzObjectStorage* r = s->record;
  if (r->flags & RZ_NODE_SELECTED) return rzReadSelected(s->in, s->C, r);
  if (r->flags & RZ_NODE_COLUMN) return rzReadColumn(s->in, s->C, nullptr, 0, r);
  if (r->flags & RZ_NODE_COMPUTE) return rzReadCompute(s->in, s->C, nullptr, 0, r);
  return rzReadData(s->in, s->C, nullptr, 0, r);
}

// A Describe answer as the method's string result.
void answerResult(obThis* C, const char* answer) {
  char* copy = ob_dup_string_in_pool(C, answer, nullptr);
  OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)),
                    static_cast<uint16_t>(copy ? 0x0D00 : 0x0D00 | OT_FLAG_NULL), OT_STRING};
  ot_set_return_val(C, &item);
}

bool isNestedChild(const RZ_INSTANCE* in) { return in && (in->state2 & RZ_SF2_NESTED); }

// The first name at the control's own node: the control's attributes, its
// whole row store, or one of its objects or table columns.
int32_t rootStep(RzDotStep* s, const char* name, int32_t want) {
  RzObjectStorage* next = s->record;
  if (_stricmp(name, "rowscriber") == 0) {
    if (!rzDotSetPath(s->C, next, "rowscriber")) return RZ_DOT_FAILED;
    return giveNode(s);
  }
  if (_stricmp(name, "data") == 0) {
    rzBufferWordApply(s->in, next, name);
    return want ? readWhole(s) : giveNode(s);
  }
  // Only the object or column the name designates counts, not the answer.
  const size_t length = strlen(name);
  char* probe = static_cast<char*>(kvstg_alc(s->in->pool, static_cast<DWORD>(length + 6), nullptr));
  if (!probe) return RZ_DOT_FAILED;
  memcpy(probe, name, length);
  memcpy(probe + length, ".blah", 6);
  uint16_t status = 0, column = 0;
  RZ_OBJECT* object = nullptr;
  kvstg_fee(s->in->pool, rzDescribePath(s->in, probe, &status, &object, &column));
  kvstg_fee(s->in->pool, probe);
  if (column) {
    next->flags |= RZ_NODE_COLUMN;
    next->columnId = column;
  } else if (object) {
    if (object->kind == RZ_OBJ_OLE) next->flags |= RZ_NODE_OLE;
    if (object->kind == RZ_OBJ_COMPUTE) next->flags |= RZ_NODE_COMPUTE;
  } else {
    return RZ_DOT_BAD_NAME;
  }
  next->object = object;
  next->nestedRow = 0;
  if (!rzDotSetPath(s->C, next, name)) return RZ_DOT_FAILED;
  return giveNode(s);
}

// True for a column object shown as a drop-down child.
bool isDropdownChild(const RZ_OBJECT* object) {
  if (!object || object->kind != RZ_OBJ_COLUMN) return false;
  return (reinterpret_cast<const RZ_COLUMN_OBJ*>(object)->edit_style & RZ_STYLE_CODE_MASK) == RZ_STYLE_DDRZ;
}

// The instance of the drop-down child control of the column object; null
// while it has no window.
RZ_INSTANCE* dropdownInstance(RZ_INSTANCE* in, RZ_OBJECT* object) {
  const int16_t index = rzEditRecordIndex(in, object);
  RZ_EDITCTL* edit = index >= 0 ? rzEditRecord(in, index) : nullptr;
  return edit && edit->dropdown ? rzInstanceFromWindow(edit->dropdown) : nullptr;
}

// "object" of a node: the automation object of an OLE object, or the root
// node of the control a column's drop-down child is, or of a report
// object's nested report. 1 when the node is none of them (the name is
// then an attribute).
int32_t objectStep(RzDotStep* s) {
  RzObjectStorage* next = s->record;
  RZ_OBJECT* object = next->object;
  if (void* control = rzDotOleControl(next)) {
    // The script object of the OLE object's automation object.
    OB_OBJECT* dispatch = nullptr;
    if (KVROI_ControlGetDispatchObInst(control, s->C, &dispatch) != 0 || !dispatch) return RZ_DOT_FAILED;
    OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dispatch)), OT_WITH_STYLE(0, OT_STYLE_HEAP),
                      static_cast<uint16_t>(KV_SYSCLASS_OLEOBJECT)};
    ot_set_return_val(s->C, &item);
    return 0;
  }
  if (next->flags & RZ_NODE_COLUMN) {
    if (!isDropdownChild(object)) return 1;
    // Without the child's instance the node would fall back on the
    // control's own: the step fails instead.
    next->instance = dropdownInstance(s->in, object);
    if (!next->instance) return RZ_DOT_FAILED;
  } else if (object && object->kind == RZ_OBJ_REPORT) {
    const auto* report = reinterpret_cast<const RZ_REPORT_OBJ*>(object);
    const auto row = static_cast<int32_t>(next->nestedRow);
    RZ_INSTANCE* child = rzNestedSwitchTo(s->in, report->report_number - 1, row, object->band, object);
    if (!child) {
      // The nested report may not be laid out yet: once more after a layout.
      rzLayout(s->in, nullptr);
      child = rzNestedSwitchTo(s->in, report->report_number - 1, row, object->band, object);
    }
    if (!child) return RZ_DOT_FAILED;
    next->instance = child;
  } else {
    return 1;
  }
  next->flags = 0;
  next->object = nullptr;
  next->columnId = 0;
  next->nestedRow = 0;
  rzDotSetPath(s->C, next, nullptr);
  return giveNode(s);
}

// A name of the node's attribute path: the longer path as the next node,
// or, for the last name, Describe's answer to it.
int32_t attributeStep(RzDotStep* s, const char* name, int32_t want) {
  RzObjectStorage* next = s->record;
  const size_t head = strlen(next->path), length = strlen(name);
  char* path = static_cast<char*>(kvstg_alc(s->in->pool, static_cast<DWORD>(head + length + 2), nullptr));
  if (!path) return RZ_DOT_FAILED;
  memcpy(path, next->path, head);
  path[head] = '.';
  memcpy(path + head + 1, name, length + 1);
  next->nestedRow = 0;
  int32_t code = 0;
  if (!want) {
    code = rzDotSetPath(s->C, next, path) ? giveNode(s) : RZ_DOT_FAILED;
  } else {
    uint16_t status = 1;
    char* answer = rzDescribePath(s->in, path, &status, nullptr, nullptr);
    if (answer && status == 0) {
      answerResult(s->C, answer);
      if (next->instance && isNestedChild(next->instance)) rzNestedLeaveChain(next);
    } else {
      // What Describe does not answer of an OLE object may be a property of
      // the object itself, which the OLE layer sets as the result.
      void* control = rzDotOleControl(next);
      code = control && KVROI_ControlGetPropertyForRZ(control, s->C, name) ? 0 : RZ_DOT_FAILED;
    }
    kvstg_fee(s->in->pool, answer);
  }
  kvstg_fee(s->in->pool, path);
  return code;
}

int32_t step(RzDotStep* s, const char* name, int32_t want) {
  RzObjectStorage* next = s->record;
  if (!next->path && !(next->flags & kNotRoot)) return rootStep(s, name, want);
  if (_stricmp(name, "object") == 0) {
    const int32_t code = objectStep(s);
    if (code <= 0) return code;
  }
  if ((next->flags & kDataKinds) && rzBufferWordApply(s->in, next, name)) {
    rzDotSetPath(s->C, next, nullptr);
    return want ? readWhole(s) : giveNode(s);
  }
  if (!next->path) return RZ_DOT_FAILED;
  return attributeStep(s, name, want);
}

}  // namespace

KVEXPORT int32_t KVAPI rzGetProperty(obThis* C, uint32_t argc) {
  RzDotStep s;
  int32_t code = rzDotTake(C, &s);
  int32_t null = 0;
  const int32_t want = argc > 1 ? ot_get_simple_intarg(C, &null) : 0;
  const char* name = s.name;
  if (code == 0) code = step(&s, name, want);
  // Every way but a returned node leaves the copy to free.
  if (s.record) rzObjectStorageFree(C, s.record);
  if (code == 0) return 1;
  return rzPropertyError(s.in, C, code == RZ_DOT_BAD_NAME ? kBadNameError : kAccessError, name ? name : "", 1);
}
