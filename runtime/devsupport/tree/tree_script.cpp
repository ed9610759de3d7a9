// The methods of the TraceTree class and its node classes: a TraceTree
// object names a trace, builds the tree of its calls and hands out the
// nodes as script objects bound to them, their names resolved through the
// trace's group map.
#include <string.h>

#include "core/api/obinst.h"
#include "core/api/obthis.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "devsupport/api/trprogress.h"
#include "devsupport/api/trtree.h"
#include "devsupport/peers/native_peer.h"
#include "devsupport/peers/trace_esql_names.h"
#include "devsupport/peers/trace_group_map.h"
#include "kvstg.h"
#include "kvsysclass.h"
#include "kvsysslots.h"
#include "shdbg.h"

namespace {

constexpr uint16_t kSystemFunctions = 16565;  // the class of the global system functions
constexpr uint16_t kSystemClassBits = 0x4000;

enum : uint32_t {
  kSuccess = KV_SYSVAL_ERRORRETURN_SUCCESS,
  kNoModel = KV_SYSVAL_ERRORRETURN_MODELNOTEXISTSERROR,
  kModelExists = KV_SYSVAL_ERRORRETURN_MODELEXISTSERROR,
  kFileNotSet = KV_SYSVAL_ERRORRETURN_FILENOTSETERROR,
  kNoEvent = KV_SYSVAL_ERRORRETURN_EVENTNOTEXISTERROR,
  kSourceError = KV_SYSVAL_ERRORRETURN_SOURCEKVLERROR,
};

// The native object behind a TraceTree script object: the model with the
// names of its trace and the binding to its script object.
struct ScriptTree : TraceTree {
  TraceGroupMap* map = nullptr;  // from the build until the model goes
  uint32_t script = 0;           // the counted reference on the script object
};

ScriptTree* tree_of(TraceTreeNode* n) { return static_cast<ScriptTree*>(n->tree); }

int32_t answer(obThis* ctx, uint32_t code) {
  peer_return_code(ctx, code, 0);
  return 1;
}

// The tree object of the running method's object, when that object is a
// TraceTree; its node otherwise.
ScriptTree* current_tree(obThis* ctx) {
  OB_OBJECT* o = ctx->curr_rtinst;
  if (!o || ob_get_obinst_class_id(ctx, o, nullptr) != KV_SYSCLASS_TRACETREE) return nullptr;
  return static_cast<ScriptTree*>(peer_of_current(ctx));
}
TraceTreeNode* current_node(obThis* ctx) {
  OB_OBJECT* o = ctx->curr_rtinst;
  if (!o || ob_get_obinst_class_id(ctx, o, nullptr) == KV_SYSCLASS_TRACETREE) return nullptr;
  return static_cast<TraceTreeNode*>(peer_of_current(ctx));
}

uint16_t class_of(const TraceTreeNode* n) {
  switch (n->type) {
    case TREE_ROUTINE: return KV_SYSCLASS_TRACETREEROUTINE;
    case TREE_LINE: return KV_SYSCLASS_TRACETREELINE;
    case TREE_ESQL: return KV_SYSCLASS_TRACETREEESQL;
    case TREE_OBJECT_CREATE:
    case TREE_OBJECT_DESTROY: return KV_SYSCLASS_TRACETREEOBJECT;
    case TREE_USER: return KV_SYSCLASS_TRACETREEUSER;
    case TREE_ERROR: return KV_SYSCLASS_TRACETREEERROR;
  }
  return KV_SYSCLASS_TRACETREEGARBAGECOLLECT;
}

OB_OBJECT* node_object(obThis* ctx, TraceTreeNode* n) {
  return n ? peer_script_object(ctx, &n->script, n, class_of(n)) : nullptr;
}

void release_node_script(TraceTreeNode* n, void* ctx) { peer_unbind(static_cast<obThis*>(ctx), &n->script, 1); }

// The model's nodes with their script objects, and its names, let go; the
// reader and its file name stay.
void destroy_model(obThis* ctx, ScriptTree* t) {
  tree_each_node(t, release_node_script, ctx);
  tree_destroy_model(t);
  trace_group_map_delete(t->map);
  t->map = nullptr;
}

// Unbinds the tree from its TraceTree object and deletes it with its model
// and its reader.
void delete_tree(obThis* ctx, ScriptTree* t) {
  destroy_model(ctx, t);
  peer_unbind(ctx, &t->script, 0);
  trace_reader_release(&t->reader);
  delete t;
}

// --- results of the node getters: NULL without a node ---

void seconds(obThis* ctx, TraceTreeNode* n, uint64_t ticks) {
  peer_return_seconds(ctx, (int64_t)ticks, n ? n->tree->frequency : 0, !n);
}

int32_t enter_time(obThis* ctx) {
  TraceTreeNode* n = current_node(ctx);
  seconds(ctx, n, n ? n->enter : 0);
  return 1;
}
int32_t exit_time(obThis* ctx) {
  TraceTreeNode* n = current_node(ctx);
  seconds(ctx, n, n ? n->exit : 0);
  return 1;
}
int32_t object_id(obThis* ctx) {
  TraceTreeNode* n = current_node(ctx);
  peer_return_ulong(ctx, n ? n->object : 0, !n);
  return 1;
}
int32_t value_as_long(obThis* ctx) {
  TraceTreeNode* n = current_node(ctx);
  peer_return_long(ctx, n ? (int32_t)n->value : 0, !n);
  return 1;
}
// A NULL string: the answer of a text getter without a node.
int32_t null_text(obThis* ctx) {
  OT_DATA_NODE item{0, (uint16_t)(OT_OWN_HEAP_FLAGS | OT_FLAG_NULL), OT_STRING};
  ot_set_return_val(ctx, &item);
  return 1;
}
int32_t message(obThis* ctx) {
  TraceTreeNode* n = current_node(ctx);
  if (!n) return null_text(ctx);
  peer_return_text(ctx, n->message ? n->message : "");
  return 1;
}

// A text the group map made in the session's pool: returned, then freed;
// the fallback when it made none.
void return_pool_text(obThis* ctx, char* text, const char* fallback) {
  peer_return_text(ctx, text ? text : fallback);
  if (text) kvstg_fee(ctx->pool, text);
}

char* class_name(TraceTreeNode* n) {
  TraceGroupMap* map = tree_of(n)->map;
  return map ? trace_map_qualified_class_name(map, n->group, n->cls) : nullptr;
}

// One progress step per record the build reads; its answer is not used.
int progress_step(void* progress) { return trace_progress_step(static_cast<TRACE_PROGRESS*>(progress), 1); }

// The build once the notifier is set: 1, the reader's code, or 25 when the
// trace's libraries cannot be reached (the file then stays open).
uint32_t build(obThis* ctx, ScriptTree* t, TRACE_PROGRESS* progress, bool with_progress) {
  t->debug = ctx->trace != nullptr;
  if (t->debug) sh_dbg_set_this(ctx->trace);
  int rc = tree_open(t);
  if (rc != 1) return (uint32_t)rc;
  if (CreateTraceGroupMap(ctx, &t->reader, &t->map) < 0) return kSourceError;
  t->step = with_progress ? progress_step : nullptr;
  t->step_owner = progress;
  tree_build(t);
  t->step = nullptr;
  t->step_owner = nullptr;
  return kSuccess;
}

}  // namespace

extern "C" {

// --- TraceTree ---

KVEXPORT int32_t KVAPI trTree_SetTraceFileName(obThis* ctx, uint32_t) {
  OT_VALUE_ARG arg;
  const char* name;
  if (!peer_file_name_arg(ctx, "SetTraceFileName", &arg, &name)) {
    ot_free_value_arg(ctx, &arg);
    return 1;
  }
  ScriptTree* t = current_tree(ctx);
  if (!t && ctx->curr_rtinst && ob_get_obinst_class_id(ctx, ctx->curr_rtinst, nullptr) == KV_SYSCLASS_TRACETREE) {
    t = new ScriptTree;
    peer_bind(ctx, ctx->curr_rtinst, &t->script, t);
  }
  uint32_t code = !t ? kNoModel : t->built ? kModelExists : (uint32_t)tree_set_trace_file(t, name);
  ot_free_value_arg(ctx, &arg);
  return answer(ctx, code);
}

// The build, without progress events or with a progress object, the name
// of its event and a trigger percent (below 0 counts as 0, above 100 as
// 101: no events). The notifier is reset whatever the build answered.
KVEXPORT int32_t KVAPI trTree_BuildModel(obThis* ctx, uint32_t argc) {
  OB_OBJECT* object = nullptr;
  OT_VALUE_ARG event{};
  const char* name = nullptr;
  int32_t percent = 0;
  if (argc == 3) {
    uint32_t word = 0;
    int32_t null_object = 0, null_percent = 0;
    ot_get_obinstarg(ctx, &word, &null_object);
    event = ot_next_value_arg(ctx);
    name = event.null ? nullptr : static_cast<const char*>(event.data);
    percent = ot_get_longarg(ctx, &null_percent);
    object = null_object ? nullptr : (OB_OBJECT*)(uintptr_t)word;
    if (null_object || !name || null_percent || !object) {
      peer_return_code(ctx, kNoEvent, null_object || !name || null_percent);
      ot_free_value_arg(ctx, &event);
      return 1;
    }
    percent = percent < 0 ? 0 : percent > 100 ? 101 : percent;
  }
  ScriptTree* t = current_tree(ctx);
  uint32_t code = !t ? kFileNotSet : t->built ? kModelExists : !t->reader.name ? kFileNotSet : kSuccess;
  TRACE_PROGRESS progress{};
  if (code == kSuccess && object)
    code = (uint32_t)trace_progress_setup(&progress, ctx, t->reader.parser.header.activity_count, object, name,
                                          (uint32_t)percent);
  ot_free_value_arg(ctx, &event);
  if (code == kSuccess) code = build(ctx, t, &progress, object != nullptr);
  trace_progress_reset(&progress);
  return answer(ctx, code);
}

KVEXPORT int32_t KVAPI trTree_DestroyModel(obThis* ctx, uint32_t) {
  ScriptTree* t = current_tree(ctx);
  if (!t || !t->built) return answer(ctx, kNoModel);
  delete_tree(ctx, t);
  return answer(ctx, kSuccess);
}

// Detaches the tree from its script object and deletes it, built or not:
// what the object's destroy event ends with.
KVEXPORT int32_t KVAPI trTree_DeleteModel(obThis* ctx, uint32_t) {
  if (ScriptTree* t = current_tree(ctx)) delete_tree(ctx, t);
  return answer(ctx, kSuccess);
}

KVEXPORT int32_t KVAPI trTree_GetCollectionTime(obThis* ctx, uint32_t) {
  ScriptTree* t = current_tree(ctx);
  peer_return_seconds(ctx, t ? (int64_t)t->reader.parser.header.tracer_time : 0, t ? t->frequency : 0, !t);
  return 1;
}

KVEXPORT int32_t KVAPI trTree_GetNumberOfActivities(obThis* ctx, uint32_t) {
  ScriptTree* t = current_tree(ctx);
  peer_return_long(ctx, t ? (int32_t)t->reader.parser.header.activity_count : 0, 0);
  return 1;
}

KVEXPORT int32_t KVAPI trTree_GetTraceFileName(obThis* ctx, uint32_t) {
  ScriptTree* t = current_tree(ctx);
  peer_return_text(ctx, t && t->reader.name ? t->reader.name : "");
  return 1;
}

KVEXPORT int32_t KVAPI trTree_GetTraceApplicationName(obThis* ctx, uint32_t) {
  ScriptTree* t = current_tree(ctx);
  char name[sizeof t->reader.parser.header.application + 1] = "";
  if (t) memcpy(name, t->reader.parser.header.application, sizeof t->reader.parser.header.application);
  peer_return_text(ctx, name);
  return 1;
}

// The children of the tree (its top-level nodes, once built) or of a
// composite node into the referenced array variable.
KVEXPORT int32_t KVAPI treeComposite_EntryList(obThis* ctx, uint32_t argc) {
  OT_REFPAK* packet = argc ? peer_ref_arg(ctx) : nullptr;
  if (!argc) {
    peer_return_code(ctx, kNoModel, 1);
    return 1;
  }
  ScriptTree* t = current_tree(ctx);
  TraceTreeNode* n = t ? nullptr : current_node(ctx);
  const std::vector<TraceTreeNode*>* children =
      t && t->built ? &t->children : n && tree_node_is_composite(n) ? &n->children : nullptr;
  if (!children || !packet) return answer(ctx, kNoModel);
  OB_NARRAY* array = peer_object_array(ctx, KV_SYSCLASS_TRACETREENODE);
  if (!array) return answer(ctx, kNoModel);
  for (TraceTreeNode* child : *children)
    if (OB_OBJECT* object = node_object(ctx, child)) peer_array_append(ctx, array, object, KV_SYSCLASS_TRACETREENODE);
  ot_assign_ref_array(ctx, packet, array, 0);
  return answer(ctx, kSuccess);
}

// --- TraceTreeNode ---

KVEXPORT int32_t KVAPI treeNode_GetActivityType(obThis* ctx, uint32_t) {
  TraceTreeNode* n = current_node(ctx);
  peer_return_int(ctx, n ? (int16_t)n->type : 0, !n);
  return 1;
}

KVEXPORT int32_t KVAPI treeNode_GetParentNode(obThis* ctx, uint32_t) {
  TraceTreeNode* n = current_node(ctx);
  peer_return_object(ctx, n ? node_object(ctx, n->parent) : nullptr, KV_SYSCLASS_TRACETREENODE);
  return 1;
}

// --- TraceTreeRoutine ---

KVEXPORT int32_t KVAPI treeRoutine_GetName(obThis* ctx, uint32_t) {
  TraceTreeNode* n = current_node(ctx);
  if (!n) return null_text(ctx);
  TraceGroupMap* map = tree_of(n)->map;
  return_pool_text(ctx, map ? trace_map_routine_signature(map, n->group, n->cls, n->routine, 1) : nullptr,
                   "<unknown>");
  return 1;
}

KVEXPORT int32_t KVAPI treeRoutine_GetClassName(obThis* ctx, uint32_t) {
  TraceTreeNode* n = current_node(ctx);
  if (!n) return null_text(ctx);
  return_pool_text(ctx, n->cls != kSystemFunctions ? class_name(n) : nullptr, "");
  return 1;
}

KVEXPORT int32_t KVAPI treeRoutine_GetLibraryName(obThis* ctx, uint32_t) {
  TraceTreeNode* n = current_node(ctx);
  if (!n) return null_text(ctx);
  TraceGroupMap* map = tree_of(n)->map;
  peer_return_text(ctx, map && !(n->cls & kSystemClassBits) ? trace_map_library_name(map, n->group) : "");
  return 1;
}

KVEXPORT int32_t KVAPI treeRoutine_GetIsEvent(obThis* ctx, uint32_t) {
  TraceTreeNode* n = current_node(ctx);
  TraceGroupMap* map = n ? tree_of(n)->map : nullptr;
  char* raw = map ? trace_map_routine_signature(map, n->group, n->cls, n->routine, 0) : nullptr;
  peer_return_bool(ctx, raw && raw[0] == '+', !n);
  if (raw) kvstg_fee(ctx->pool, raw);
  return 1;
}

KVEXPORT int32_t KVAPI treeRoutine_GetEnterTimerValue(obThis* ctx, uint32_t) { return enter_time(ctx); }
KVEXPORT int32_t KVAPI treeRoutine_GetExitTimerValue(obThis* ctx, uint32_t) { return exit_time(ctx); }
KVEXPORT int32_t KVAPI treeRoutine_GetObjectId(obThis* ctx, uint32_t) { return object_id(ctx); }

// --- the other nodes ---

KVEXPORT int32_t KVAPI treeGC_GetEnterTimerValue(obThis* ctx, uint32_t) { return enter_time(ctx); }
KVEXPORT int32_t KVAPI treeGC_GetExitTimerValue(obThis* ctx, uint32_t) { return exit_time(ctx); }

KVEXPORT int32_t KVAPI treeLine_GetLineNumber(obThis* ctx, uint32_t) {
  TraceTreeNode* n = current_node(ctx);
  peer_return_ulong(ctx, n ? n->value : 0, !n);
  return 1;
}
KVEXPORT int32_t KVAPI treeLine_GetTimerValue(obThis* ctx, uint32_t) { return enter_time(ctx); }

KVEXPORT int32_t KVAPI treeObject_GetClassName(obThis* ctx, uint32_t) {
  TraceTreeNode* n = current_node(ctx);
  if (!n) return null_text(ctx);
  return_pool_text(ctx, class_name(n), "");
  return 1;
}
KVEXPORT int32_t KVAPI treeObject_GetObjectId(obThis* ctx, uint32_t) { return object_id(ctx); }
KVEXPORT int32_t KVAPI treeObject_GetIsCreate(obThis* ctx, uint32_t) {
  TraceTreeNode* n = current_node(ctx);
  peer_return_bool(ctx, n && n->type == TREE_OBJECT_CREATE, !n);
  return 1;
}
KVEXPORT int32_t KVAPI treeObject_GetEnterTimerValue(obThis* ctx, uint32_t) { return enter_time(ctx); }
KVEXPORT int32_t KVAPI treeObject_GetExitTimerValue(obThis* ctx, uint32_t) { return exit_time(ctx); }

KVEXPORT int32_t KVAPI treeESQL_GetName(obThis* ctx, uint32_t) {
  TraceTreeNode* n = current_node(ctx);
  if (!n) return null_text(ctx);
  peer_return_text(ctx, trace_esql_name(n->value));
  return 1;
}
KVEXPORT int32_t KVAPI treeESQL_GetEnterTimerValue(obThis* ctx, uint32_t) { return enter_time(ctx); }
KVEXPORT int32_t KVAPI treeESQL_GetExitTimerValue(obThis* ctx, uint32_t) { return exit_time(ctx); }

KVEXPORT int32_t KVAPI treeUser_GetMessage(obThis* ctx, uint32_t) { return message(ctx); }
KVEXPORT int32_t KVAPI treeUser_GetArgument(obThis* ctx, uint32_t) { return value_as_long(ctx); }
KVEXPORT int32_t KVAPI treeUser_GetTimerValue(obThis* ctx, uint32_t) { return enter_time(ctx); }

KVEXPORT int32_t KVAPI treeError_GetMessage(obThis* ctx, uint32_t) { return message(ctx); }
KVEXPORT int32_t KVAPI treeError_GetSeverity(obThis* ctx, uint32_t) { return value_as_long(ctx); }
KVEXPORT int32_t KVAPI treeError_GetTimerValue(obThis* ctx, uint32_t) { return enter_time(ctx); }

}  // extern "C"
