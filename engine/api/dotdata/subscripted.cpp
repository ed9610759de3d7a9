// The property methods of an rzobject node that take subscripts: the
// evaluation and the assignment of node.name[subscripts], as data of the
// control's rows, a row of a nested report, or an attribute.
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

#include "api/api/rzdotted.h"
#include "core/api/rzdescribe.h"
#include "dotdata_local.h"
#include "kvscriptargs.h"
#include "kvrzentries.h"
#include "kvscriptdata.h"
#include "kvstg.h"
#include "kvsysclass.h"
#include "kvsysslots.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpresent.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzaggr.h"

namespace {

// The call's node: the object the method runs on (released when the call
// ends), a copy of its record and the instance to work on.
struct Call {
  obThis* C = nullptr;
  OB_OBJECT* object = nullptr;
  RzObjectStorage* record = nullptr;
  RZ_INSTANCE* in = nullptr;
  std::string name;
  bool nameToken = false;
  std::vector<uint32_t> subscripts;
};

// An argument as an unsigned 32-bit number; false for one that is none.
bool unsignedArg(const OT_DATA_NODE* item, uint32_t* out) {
  if (!item || (item->flags & (OT_FLAG_NULL | OT_FLAG_ARRAY))) return false;
  switch (item->type) {
    case OT_INTEGER:
      *out = static_cast<uint32_t>(static_cast<int16_t>(item->value));
      return true;
    case OT_UINT:
      *out = static_cast<uint16_t>(item->value);
      return true;
    case OT_LONG:
    case OT_ULONG:
    case OT_ANY:
      *out = item->value;
      return true;
    case OT_DOUBLE: {
      const double number = *reinterpret_cast<const double*>(static_cast<uintptr_t>(item->value));
      if (!(number >= 0 && number <= 4294967295.0)) return false;
      *out = static_cast<uint32_t>(number);
      return true;
    }
    default:
      return false;
  }
}

// The common start: the node, the name, the count and the subscripts.
// 0, or -4 when any of them is missing or cannot be read.
int32_t start(obThis* C, Call* call) {
  call->C = C;
  call->object = rzCurrentNodeObject(C);
  call->record = rzCurrentObjectStorage(C);
  if (!call->object || !call->record) return RZ_DOT_FAILED;
  call->in = call->record->instance ? call->record->instance : rzInstanceFromWindow(call->record->hwnd);
  if (!call->in) return RZ_DOT_FAILED;
  const OT_DATA_NODE* name = ot_get_next_evaled_arg(C);
  if (name && name->type == OT_STRING && !(name->flags & OT_FLAG_NULL) && name->value)
    call->name = reinterpret_cast<const char*>(static_cast<uintptr_t>(name->value));
  // A name that is no name token would add a path step, a command or an
  // expression to the texts it goes into.
  call->nameToken = rzDotNameToken(call->name.c_str());
  uint32_t count = 0;
  if (!unsignedArg(ot_get_next_evaled_arg(C), &count)) return RZ_DOT_FAILED;
  const OT_DATA_NODE* array = ot_get_next_evaled_arg(C);
  OB_ARRAY_INFO* info = array ? ob_get_array_info(C, array) : nullptr;
  if (!info) return RZ_DOT_FAILED;
  int32_t code = 0;
  for (uint32_t i = 1; i <= count && !code; ++i) {
    uint32_t subscript = 0;
    if (unsignedArg(ob_array_item(C, info->array, i), &subscript))
      call->subscripts.push_back(subscript);
    else
      code = RZ_DOT_FAILED;
  }
  ob_free_memory(C, info);
  return code;
}

// The consumed node goes (unless a script holds it) before a result is
// set: its destruction runs a method of its own.
void release(Call* call) {
  rzReleaseNode(call->C, call->object);
  call->object = nullptr;
}

bool isRoot(const RzObjectStorage& r) {
  return !r.path && !(r.flags & (RZ_NODE_NESTED_ROW | RZ_NODE_COLUMN | RZ_NODE_DATA));
}

// A first name on the root node: a table column or an object of the
// control gives the node of it; -1 for a name that names nothing.
int32_t probe(Call* call, RzObjectStorage* node) {
  const std::string path = call->name + ".blah";
  uint16_t status = 0, column = 0;
  RZ_OBJECT* object = nullptr;
  char* answer = rzDescribePath(call->in, path.c_str(), &status, &object, &column);
  kvstg_fee(call->in->pool, answer);
  if (!column && !object) return RZ_DOT_BAD_NAME;
  node->path = nullptr;
  node->object = object;
  node->columnId = column;
  node->nestedRow = 0;
  if (column)
    node->flags |= RZ_NODE_COLUMN;
  else if (object->kind == RZ_OBJ_COMPUTE)
    node->flags |= RZ_NODE_COMPUTE;
  else if (object->kind == RZ_OBJ_OLE)
    node->flags |= RZ_NODE_OLE;
  // The node's path is its name; kept in the session's pool once returned.
  node->path = const_cast<char*>(call->name.c_str());
  return 0;
}

// The node as a new rzobject, the call's result: its record and path are
// copies in the session's pool.
int32_t returnNode(Call* call, const RzObjectStorage& node) {
  KVSTG_POOL* pool = rzSessionPool(call->C);
  auto* record = static_cast<RzObjectStorage*>(kvstg_alc(pool, sizeof(RzObjectStorage), nullptr));
  if (!record) return RZ_DOT_FAILED;
  *record = node;
  record->path = node.path ? kvstg_strdup(pool, node.path, nullptr) : nullptr;
  if (node.path && !record->path) {
    rzObjectStorageFree(call->C, record);
    return RZ_DOT_FAILED;
  }
  return rzDotReturnNode(call->C, record);
}

bool dataCount(size_t n) { return n != 3 && n <= 4; }

// The attribute path old path + "." + name + "[" subscripts "]".
std::string attributePath(const Call& call, const char* oldPath) {
  std::string path = std::string(oldPath) + "." + call.name + "[";
  char number[16];
  for (size_t i = 0; i < call.subscripts.size(); ++i) {
    snprintf(number, sizeof number, "%s%lu", i ? "," : "", static_cast<unsigned long>(call.subscripts[i]));
    path += number;
  }
  return path + "]";
}

// A report object's row: the node of the nested report shown in that row
// of the parent.
int32_t nestedRowNode(Call* call, RzObjectStorage node) {
  if (call->subscripts.size() != 1 || call->subscripts[0] == 0) return RZ_DOT_SUBSCRIPTS;
  node.flags |= RZ_NODE_NESTED_ROW;
  node.nestedRow = call->subscripts[0] - 1;
  node.path = nullptr;
  return returnNode(call, node);
}

// The runtime error of a failed evaluation (or, with writes, assignment).
int32_t errorOf(int32_t code, bool write) {
  switch (code) {
    case RZ_DOT_BAD_NAME:
      return 20536;
    case RZ_DOT_SUBSCRIPTS:
      return 20538;
    case RZ_DOT_TYPE:
      return write ? 20537 : 20539;
    case RZ_DOT_COLUMN_RANGE:
      return 20559;
    case RZ_DOT_ROW_RANGE:
      return 20560;
    default:
      return 20539;
  }
}

int32_t getItem(Call* call, bool wantValue) {
  const RzObjectStorage consumed = *call->record;
  RzObjectStorage node = consumed;
  const uint32_t* subs = call->subscripts.data();
  const auto count = static_cast<uint32_t>(call->subscripts.size());
  const bool dataWord = strcasecmp(call->name.c_str(), "data") == 0;
  if (!call->nameToken) return RZ_DOT_BAD_NAME;
  if (isRoot(consumed)) {
    if (dataWord && wantValue) {
      if (!dataCount(count)) return RZ_DOT_SUBSCRIPTS;
      release(call);
      return rzReadData(call->in, call->C, subs, count, &node);
    }
    const int32_t code = probe(call, &node);
    if (code) return code;
  }
  const bool wasColumnOrCompute = consumed.flags & (RZ_NODE_COLUMN | RZ_NODE_COMPUTE);
  if ((node.flags & RZ_NODE_DATA) && wantValue) {
    if (!dataCount(count)) return RZ_DOT_SUBSCRIPTS;
    if (!rzBufferWordApply(call->in, &node, call->name.c_str())) return RZ_DOT_FAILED;
    release(call);
    return rzReadData(call->in, call->C, subs, count, &node);
  }
  if ((node.flags & (RZ_NODE_COLUMN | RZ_NODE_COMPUTE)) && wantValue &&
      (!wasColumnOrCompute || rzBufferWordApply(call->in, &node, call->name.c_str()))) {
    if (count > 2) return RZ_DOT_SUBSCRIPTS;
    release(call);
    return (node.flags & RZ_NODE_COLUMN) ? rzReadColumn(call->in, call->C, subs, count, &node)
                                         : rzReadCompute(call->in, call->C, subs, count, &node);
  }
  if (node.object && node.object->kind == RZ_OBJ_REPORT && count > 0) {
    release(call);
    return nestedRowNode(call, node);
  }
  if (!consumed.path) return RZ_DOT_FAILED;
  const std::string path = attributePath(*call, consumed.path);
  node.path = const_cast<char*>(path.c_str());
  node.nestedRow = 0;
  if (!wantValue) {
    release(call);
    return returnNode(call, node);
  }
  uint16_t status = 1;
  char* answer = rzDescribePath(call->in, path.c_str(), &status, nullptr, nullptr);
  int32_t code = RZ_DOT_FAILED;
  if (answer && status == 0) {
    release(call);
    char* text = ob_dup_string_in_pool(call->C, answer, nullptr);
    if (text) {
      const OT_DATA_NODE value{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text)),
                               static_cast<uint16_t>(OT_WITH_STYLE(0, OT_STYLE_HEAP)), OT_STRING};
      ot_set_return_val(call->C, &value);
      code = 0;
    }
    if (consumed.instance && (consumed.instance->state2 & RZ_SF2_NESTED)) {
      RzObjectStorage leave = consumed;
      rzNestedLeaveChain(&leave);
    }
  }
  kvstg_fee(call->in->pool, answer);
  return code;
}

// After a write of data: the aggregates and layout of the item change,
// and a layout left pending by the writer done now.
void afterWrite(RZ_INSTANCE* in, bool pendingLayout) {
  if (!rzInstanceIsLive(in)) return;
  rzRecalcAfterItemChange(in);
  if (pendingLayout && (in->state1 & RZ_SF1_LAYOUT_PENDING)) {
    rzLayout(in, nullptr);
    rzVisibleRowsCompute(in);
    rzScrollBarsUpdate(in);
  }
}

int32_t setItem(Call* call, OT_DATA_NODE* value) {
  const RzObjectStorage consumed = *call->record;
  RzObjectStorage node = consumed;
  const uint32_t* subs = call->subscripts.data();
  const auto count = static_cast<uint32_t>(call->subscripts.size());
  if (!value || !call->nameToken) return RZ_DOT_FAILED;
  if (isRoot(consumed)) {
    if (strcasecmp(call->name.c_str(), "data") == 0) {
      if (!dataCount(count)) return RZ_DOT_SUBSCRIPTS;
      const int32_t code = rzWriteData(call->in, call->C, subs, count, value, &node);
      afterWrite(call->in, true);
      return code;
    }
    const int32_t code = probe(call, &node);
    if (code) return code;
  }
  if (node.flags & RZ_NODE_DATA) {
    if (!dataCount(count)) return RZ_DOT_SUBSCRIPTS;
    if (!rzBufferWordApply(call->in, &node, call->name.c_str())) return RZ_DOT_FAILED;
    const int32_t code = rzWriteData(call->in, call->C, subs, count, value, &node);
    afterWrite(call->in, false);
    return code;
  }
  if ((node.flags & RZ_NODE_COLUMN) &&
      (!(consumed.flags & RZ_NODE_COLUMN) || rzBufferWordApply(call->in, &node, call->name.c_str()))) {
    if (count > 2) return RZ_DOT_SUBSCRIPTS;
    const int32_t code = rzWriteColumn(call->in, call->C, subs, count, value, &node);
    afterWrite(call->in, false);
    return code;
  }
  // An attribute with subscripts: the Modify text of path.name = value,
  // the subscripts after the name.
  int32_t code = 0;
  char* text = rzDottedModifyText(call->in->pool, consumed.path, call->name.c_str(), value, &code);
  if (!text) return code == RZ_DOT_BAD_NAME ? RZ_DOT_FAILED : code;
  std::string command(text);
  kvstg_fee(call->in->pool, text);
  const std::string target = attributePath(*call, consumed.path);
  command.replace(0, strlen(consumed.path) + 1 + call->name.size(), target);
  char* error = rzModify(call->in->window, command.c_str());
  if (error) {
    rzStgFree(call->in->window, error);
    return RZ_DOT_FAILED;
  }
  if (consumed.instance && (consumed.instance->state2 & RZ_SF2_NESTED)) {
    RzObjectStorage leave = consumed;
    rzNestedLeaveChain(&leave);
  }
  return 0;
}

}  // namespace

KVEXPORT int32_t KVAPI rzGetPropertyItem(obThis* C, uint32_t) {
  Call call;
  int32_t code = start(C, &call);
  int32_t wantValue = 0;
  if (!code) {
    int32_t null = 0;
    wantValue = ot_get_simple_intarg(C, &null);
    code = getItem(&call, wantValue != 0);
  }
  if (call.object) release(&call);
  if (!code) return 1;
  return rzPropertyError(call.in, C, errorOf(code, false), call.name.c_str(), 1);
}

KVEXPORT int32_t KVAPI rzSetPropertyItem(obThis* C, uint32_t) {
  Call call;
  int32_t code = start(C, &call);
  if (!code) code = setItem(&call, ot_get_next_evaled_arg(C));
  if (call.object) release(&call);
  if (!code) return 1;
  return rzPropertyError(call.in, C, errorOf(code, true), call.name.c_str(), 0);
}
