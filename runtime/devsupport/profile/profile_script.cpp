// The methods of the profiling classes: a Profiling object names a trace,
// builds its model and hands out the model's classes, routines, lines and
// calls as script objects bound to their native records.
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "core/api/obthis.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "devsupport/api/trprogress.h"
#include "devsupport/peers/native_peer.h"
#include "devsupport/peers/trace_esql_names.h"
#include "devsupport/peers/trace_group_map.h"
#include "devsupport/api/trprofile.h"
#include "kvsysclass.h"
#include "shdbg.h"
#include "kvsysslots.h"

namespace {

// The class id for which profRoutine_GetClass answers no object.
constexpr uint16_t kSystemFunctions = 16565;

// kNoModel is also the general failure answer: a missing native record, reference argument or
// array gives it too.
enum : uint32_t {
  kSuccess = KV_SYSVAL_ERRORRETURN_SUCCESS,
  kNoModel = KV_SYSVAL_ERRORRETURN_MODELNOTEXISTSERROR,
  kModelExists = KV_SYSVAL_ERRORRETURN_MODELEXISTSERROR,
  kFileNotSet = KV_SYSVAL_ERRORRETURN_FILENOTSETERROR,
  kSourceError = KV_SYSVAL_ERRORRETURN_SOURCEKVLERROR,
};

// The cast is unchecked, so T must be the record type bound to the script class whose method is
// running. The result can be null, and each getter tests for that before use.
template <typename T>
T* current(obThis* ctx) {
  return static_cast<T*>(peer_of_current(ctx));
}

// The outcome travels in the enumerated code. The 1 returned here is the same for success and
// failure.
int32_t answer(obThis* ctx, uint32_t code) {
  peer_return_code(ctx, code, 0);
  return 1;
}

// The string argument: 1 with the text (null for a NULL argument).
const char* text_arg(obThis* ctx, OT_VALUE_ARG* arg) {
  *arg = ot_next_value_arg(ctx);
  // The text lies in the argument's own data, so the argument may be freed only after the last use
  // of the text.
  return arg->null ? nullptr : static_cast<const char*>(arg->data);
}

// --- script objects of the model's records ---

OB_OBJECT* routine_object(obThis* ctx, ProfileRoutine* r) {
  // The object is tied to the record through its script slot, the same slot that release_scripts
  // unbinds before the record goes away.
  return r ? peer_script_object(ctx, &r->script, r, KV_SYSCLASS_PROFILEROUTINE) : nullptr;
}
OB_OBJECT* line_object(obThis* ctx, ProfileLine* l) {
  return l ? peer_script_object(ctx, &l->script, l, KV_SYSCLASS_PROFILELINE) : nullptr;
}
OB_OBJECT* call_object(obThis* ctx, ProfileCall* c) {
  return c ? peer_script_object(ctx, &c->script, c, KV_SYSCLASS_PROFILECALL) : nullptr;
}
OB_OBJECT* class_object(obThis* ctx, ProfileClass* c) {
  return c ? peer_script_object(ctx, &c->script, c, KV_SYSCLASS_PROFILECLASS) : nullptr;
}

// Replaces the referenced array variable by the items' script objects.
template <typename T>
int32_t list_into(obThis* ctx, OT_REFPAK* packet, const std::vector<T*>& items, OB_OBJECT* (*object_of)(obThis*, T*),
                  uint16_t class_id) {
  // Both failures leave before the assignment below, so the script's variable keeps its old value.
  if (!packet) return answer(ctx, kNoModel);
  OB_NARRAY* array = peer_object_array(ctx, class_id);
  if (!array) return answer(ctx, kNoModel);
  // Null items are skipped, which lets profClass_RoutineList pass a class's create and destroy
  // routines without testing them.
  for (T* item : items)
    if (OB_OBJECT* object = item ? object_of(ctx, item) : nullptr) peer_array_append(ctx, array, object, class_id);
  ot_assign_ref_array(ctx, packet, array, 0);
  return answer(ctx, kSuccess);
}

// Edges are reached through their calling routine, so the incoming lists are not walked. This has
// to cover every kind of record that list_into or the object getters can hand out. A new kind
// needs its own loop here.
void release_scripts(obThis* ctx, Profiling* m) {
  for (ProfileRoutine* r : m->routines) {
    peer_unbind(ctx, &r->script, 1);
    for (ProfileLine* l : r->lines) peer_unbind(ctx, &l->script, 1);
    for (ProfileCall* c : r->outgoing) peer_unbind(ctx, &c->script, 1);
    // The merged view mixes new edges with originals that were never merged. The originals have a
    // line and were unbound by the loop above, so only edges without a line are left to do.
    for (ProfileCall* c : r->outgoing_by_routine)
      if (!c->line) peer_unbind(ctx, &c->script, 1);
  }
  for (ProfGroup* g : m->groups)
    if (g)
      for (auto& c : g->classes) peer_unbind(ctx, &c.second->script, 1);
  // The SQL class belongs to no group, so the loop over the groups does not reach it.
  if (m->esql) peer_unbind(ctx, &m->esql->script, 1);
}

// The model's data, its script objects and its names let go; the reader
// and its file name stay.
void destroy_data(obThis* ctx, Profiling* m) {
  // The script slots lie inside the records, so they are unbound while the records still exist.
  release_scripts(ctx, m);
  prof_destroy_model(m);
  trace_group_map_delete(m->map);
  // The name getters test the map for null, so it must not keep pointing at a deleted one.
  m->map = nullptr;
}

// Unbinds the model from its Profiling object and deletes it.
void delete_model(obThis* ctx, Profiling* m) {
  destroy_data(ctx, m);
  // The slot is a member of m, so unbinding comes before the delete. Afterwards the script object
  // has no native record until SetTraceFileName makes a new one.
  peer_unbind(ctx, &m->script, 0);
  prof_delete(m);
}

// One of three overloads, by which the ticks template finds the model of a routine, a line or a
// call. A further record type used with that template needs its own.
Profiling* model_of(const ProfileRoutine* r) { return r ? r->model : nullptr; }

// --- names ---

char* routine_name(obThis* ctx, ProfileRoutine* r, int strip_plus) {
  Profiling* m = r->model;
  switch (r->kind) {
    case PROF_ROUTINE:
      // The signature is looked up by group index, class id and routine id, so it needs both the
      // map and a group. Without either the name is "<unknown>".
      if (m->map && r->cls && r->cls->group)
        return trace_map_routine_signature(m->map, r->cls->group->index, r->cls->id, r->id, strip_plus);
      // Even fixed texts are copied into the pool, because the callers free whatever name they
      // get.
      return kvstg_strdup(ctx->pool, "<unknown>", ctx->value_subpool);
    case PROF_ESQL:
      return kvstg_strdup(ctx->pool, trace_esql_name(r->id), ctx->value_subpool);
  }
  // Only the object destroy kind is meant to fall through to the last text. A new routine kind
  // without a test of its own would be shown under that name.
  const char* fixed = r->kind == PROF_ROOT                ? "<System>"
                      : r->kind == PROF_GARBAGE_COLLECT   ? "<Garbage Collect>"
                      : r->kind == PROF_OBJECT_CREATE     ? "<Object Create>"
                                                          : "<Object Destroy>";
  return kvstg_strdup(ctx->pool, fixed, ctx->value_subpool);
}

// Takes over the text: it is handed to the script first and then freed, so the caller must not
// touch it again. A null text is not freed.
void return_pool_text(obThis* ctx, char* text) {
  peer_return_text(ctx, text);
  if (text) kvstg_fee(ctx->pool, text);
}

// The times of a record, in seconds of its model's frequency.
void seconds(obThis* ctx, const void* item, Profiling* m, int64_t ticks) {
  // The item serves only for its null test. Without a record the answer is flagged NULL, with zero
  // ticks and zero frequency.
  peer_return_seconds(ctx, ticks, m ? m->frequency : 0, !item);
}

// An edge from the trace knows its caller through its line, while a merged edge has no line and
// names the caller itself.
ProfileRoutine* calling_routine(const ProfileCall* c) { return c->line ? c->line->routine : c->calling; }

Profiling* model_of(const ProfileLine* l) { return l ? l->routine->model : nullptr; }
// Goes through the called routine, which merged edges have as well, whereas their line is null.
Profiling* model_of(const ProfileCall* c) { return c ? c->called->model : nullptr; }

// The getters the three record classes share.
template <typename T>
int32_t hits(obThis* ctx) {
  T* x = current<T>(ctx);
  peer_return_long(ctx, x ? (int32_t)x->stats.hits : 0, !x);
  return 1;
}
// The member pointer selects the time, so all self and total getters, with their minima and
// maxima, share this body.
template <typename T>
int32_t ticks(obThis* ctx, int64_t ProfStats::*field) {
  T* x = current<T>(ctx);
  seconds(ctx, x, model_of(x), x ? x->stats.*field : 0);
  return 1;
}
template <typename T>
int32_t percent(obThis* ctx, double T::*field) {
  T* x = current<T>(ctx);
  peer_return_double(ctx, x ? x->*field : 0.0, !x);
  return 1;
}

}  // namespace

extern "C" {

// --- Profiling ---

KVEXPORT int32_t KVAPI prof_GetCollectionTime(obThis* ctx, uint32_t) {
  Profiling* m = current<Profiling>(ctx);
  peer_return_seconds(ctx, m ? (int64_t)m->reader.parser.header.tracer_time : 0, m ? m->frequency : 0, !m);
  return 1;
}

KVEXPORT int32_t KVAPI prof_GetNumberOfActivities(obThis* ctx, uint32_t) {
  Profiling* m = current<Profiling>(ctx);
  // Without a record this answers a plain 0, not NULL as the collection time does.
  peer_return_long(ctx, m ? (int32_t)m->reader.parser.header.activity_count : 0, 0);
  return 1;
}

KVEXPORT int32_t KVAPI prof_GetTraceFileName(obThis* ctx, uint32_t) {
  Profiling* m = current<Profiling>(ctx);
  peer_return_text(ctx, m && m->reader.name ? m->reader.name : "");
  return 1;
}

KVEXPORT int32_t KVAPI prof_GetTraceApplicationName(obThis* ctx, uint32_t) {
  Profiling* m = current<Profiling>(ctx);
  // The header field is 32 bytes and may be full. The initializer clears all 33, so the last byte
  // still ends the text.
  char name[33] = "";
  if (m) memcpy(name, m->reader.parser.header.application, 32);
  peer_return_text(ctx, name);
  return 1;
}

KVEXPORT int32_t KVAPI prof_DeleteModel(obThis* ctx, uint32_t) {
  // Works before a build too, and answers success when there is nothing to delete. DestroyModel,
  // in contrast, insists on a built model.
  if (Profiling* m = current<Profiling>(ctx)) delete_model(ctx, m);
  return answer(ctx, kSuccess);
}

KVEXPORT int32_t KVAPI prof_SetTraceFileName(obThis* ctx, uint32_t) {
  OT_VALUE_ARG arg;
  const char* name;
  // On this path no return code is set here. The argument is still freed.
  if (!peer_file_name_arg(ctx, "SetTraceFileName", &arg, &name)) {
    ot_free_value_arg(ctx, &arg);
    return 1;
  }
  Profiling* m = current<Profiling>(ctx);
  // The native record is created by the first file name, not with the script object. That is why
  // BuildModel takes a missing record to mean that no file was set.
  if (!m && ctx->curr_rtinst) {
    m = new Profiling;
    peer_bind(ctx, ctx->curr_rtinst, &m->script, m);
  }
  // A built model keeps its trace and has to be destroyed before another file can be named. Before
  // the build the name may be set again.
  uint32_t code = !m ? kNoModel : m->built ? kModelExists : (uint32_t)prof_set_trace_file(m, name);
  // Freed only after prof_set_trace_file has used the name.
  ot_free_value_arg(ctx, &arg);
  return answer(ctx, code);
}

// One progress step per activity read: its answer lets the activity in.
static int progress_step(void* progress) { return trace_progress_step((TRACE_PROGRESS*)progress, 1); }

// The build, without progress events or with a progress object, the name
// of its event and a trigger percent (below 0 counts as 0, above 100 as
// 101: no events). The notifier is reset whatever the build answered.
KVEXPORT int32_t KVAPI prof_BuildModel(obThis* ctx, uint32_t argc) {
  OB_OBJECT* object = nullptr;
  OT_VALUE_ARG event{};
  const char* name = nullptr;
  int32_t percent = 0;
  if (argc == 3) {
    uint32_t word = 0;
    int32_t null_object = 0, null_percent = 0;
    // The arguments are taken from the list one after another, so these three calls must stay in
    // the order object, event name, percent.
    ot_get_obinstarg(ctx, &word, &null_object);
    name = text_arg(ctx, &event);
    percent = ot_get_longarg(ctx, &null_percent);
    object = null_object ? nullptr : (OB_OBJECT*)(uintptr_t)word;
    if (null_object || !name || null_percent || !object) {
      // The code is flagged NULL when one of the arguments was NULL. An object reference that is
      // merely zero gives the same code without the flag.
      peer_return_code(ctx, KV_SYSVAL_ERRORRETURN_EVENTNOTEXISTERROR, null_object || !name || null_percent);
      ot_free_value_arg(ctx, &event);
      return 1;
    }
    percent = percent < 0 ? 0 : percent > 100 ? 101 : percent;
  }
  Profiling* m = current<Profiling>(ctx);
  // A missing record is reported first, then an existing model. Nothing below runs on the model
  // unless the code is still success.
  uint32_t code = !m ? kFileNotSet : m->built ? kModelExists : kSuccess;
  TRACE_PROGRESS progress{};
  if (code == kSuccess && object)
    code = (uint32_t)trace_progress_setup(&progress, ctx, m->reader.parser.header.activity_count, object, name,
                                          (uint32_t)percent);
  // The event name points into this argument, so it is freed only after the setup has read it.
  ot_free_value_arg(ctx, &event);
  if (code == kSuccess) {
    m->session = ctx;
    m->debug = ctx->trace != nullptr;
    if (m->debug) sh_dbg_set_this(ctx->trace);
    m->step = object ? progress_step : nullptr;
    m->step_owner = &progress;
    // The order matters: this call opens the trace, the group map is then made from the open
    // reader, and the activities are read last. An answer other than 1 is itself the error code
    // and goes to the script.
    int rc = prof_build_groups_and_open(m);
    if (rc != 1)
      code = (uint32_t)rc;
    else if (CreateTraceGroupMap(ctx, &m->reader, &m->map) < 0)
      code = kSourceError;
    else
      prof_build_activities(m);
    m->step = nullptr;
    // step_owner points at the local progress variable, so it must be cleared before this function
    // returns.
    m->step_owner = nullptr;
  }
  trace_progress_reset(&progress);
  return answer(ctx, code);
}

KVEXPORT int32_t KVAPI prof_DestroyModel(obThis* ctx, uint32_t) {
  Profiling* m = current<Profiling>(ctx);
  // A file name that was set but never built counts as no model, and the record with that name is
  // left in place. A built model is deleted whole, so a new build starts with SetTraceFileName
  // again.
  if (!m || !m->built) return answer(ctx, kNoModel);
  delete_model(ctx, m);
  return answer(ctx, kSuccess);
}

KVEXPORT int32_t KVAPI prof_RoutineList(obThis* ctx, uint32_t) {
  Profiling* m = current<Profiling>(ctx);
  OT_REFPAK* packet = peer_ref_arg(ctx);
  if (!m || !m->built) return answer(ctx, kNoModel);
  return list_into(ctx, packet, m->routines, routine_object, KV_SYSCLASS_PROFILEROUTINE);
}

KVEXPORT int32_t KVAPI prof_ClassList(obThis* ctx, uint32_t) {
  Profiling* m = current<Profiling>(ctx);
  OT_REFPAK* packet = peer_ref_arg(ctx);
  if (!m || !m->built) return answer(ctx, kNoModel);
  // The list starts with the SQL class, if the trace had any statements, and goes on in order of
  // group index.
  std::vector<ProfileClass*> classes;
  if (m->esql) classes.push_back(m->esql);
  for (ProfGroup* g : m->groups)
    if (g)
      for (auto& c : g->classes) classes.push_back(c.second);
  return list_into(ctx, packet, classes, class_object, KV_SYSCLASS_PROFILECLASS);
}

KVEXPORT int32_t KVAPI prof_SystemRoutine(obThis* ctx, uint32_t) {
  Profiling* m = current<Profiling>(ctx);
  OT_REFPAK* packet = peer_ref_arg(ctx);
  if (!m || !m->built || !packet) return answer(ctx, kNoModel);
  OB_OBJECT* root = routine_object(ctx, m->root);
  // The root routine stands for the system. It is the first entry of RoutineList as well, shown as
  // "<System>".
  ot_assign_ref_obinst(ctx, packet, root, root == nullptr, KV_SYSCLASS_PROFILEROUTINE);
  return answer(ctx, kSuccess);
}

// --- ProfileClass ---

KVEXPORT int32_t KVAPI profClass_GetLibraryName(obThis* ctx, uint32_t) {
  ProfileClass* c = current<ProfileClass>(ctx);
  const char* name = c && c->group && c->model->map ? trace_map_library_name(c->model->map, c->group->index) : "";
  // This overrides whatever the map answered, so system classes show no library.
  if (c && OB_CLASS_KIND(c->id) == 1) name = "";  // a system class
  peer_return_text(ctx, name);
  return 1;
}

KVEXPORT int32_t KVAPI profClass_GetName(obThis* ctx, uint32_t) {
  ProfileClass* c = current<ProfileClass>(ctx);
  if (!c) {
    peer_return_text(ctx, "");
    return 1;
  }
  if (!c->group || !c->model->map) {
    // A class without a group is the SQL class. A class that has a group but no map to look it up
    // in gets an empty name.
    peer_return_text(ctx, c->group ? "" : "<ESQL>");
    return 1;
  }
  return_pool_text(ctx, trace_map_qualified_class_name(c->model->map, c->group->index, c->id));
  return 1;
}

KVEXPORT int32_t KVAPI profClass_RoutineList(obThis* ctx, uint32_t) {
  ProfileClass* c = current<ProfileClass>(ctx);
  OT_REFPAK* packet = peer_ref_arg(ctx);
  if (!c) return answer(ctx, kNoModel);
  // Works on a copy, since appending to the class's own list would add the create and destroy
  // routines again on each call.
  std::vector<ProfileRoutine*> routines = c->routines;
  routines.push_back(c->create);
  // Either of the two may be null when the trace held no such event, and list_into leaves it out.
  routines.push_back(c->destroy);
  return list_into(ctx, packet, routines, routine_object, KV_SYSCLASS_PROFILEROUTINE);
}

// --- ProfileRoutine ---

KVEXPORT int32_t KVAPI profRoutine_GetName(obThis* ctx, uint32_t) {
  ProfileRoutine* r = current<ProfileRoutine>(ctx);
  if (!r) {
    peer_return_text(ctx, "");
    return 1;
  }
  // The 1 asks for the signature without its leading plus sign, which profRoutine_GetKind needs
  // and so keeps.
  return_pool_text(ctx, routine_name(ctx, r, 1));
  return 1;
}

KVEXPORT int32_t KVAPI profRoutine_GetKind(obThis* ctx, uint32_t) {
  ProfileRoutine* r = current<ProfileRoutine>(ctx);
  uint32_t kind = r ? r->kind : 0;
  if (r && r->kind == PROF_ROUTINE) {
    char* name = routine_name(ctx, r, 0);
    // The trace model has one kind for all script routines. Events are told apart only by the plus
    // sign in front of their signature.
    if (name && name[0] == '+') kind = KV_SYSVAL_PROFILEROUTINEKIND_ROUTINEEVENT;
    if (name) kvstg_fee(ctx->pool, name);
  }
  ot_set_return_enum(ctx, KV_SYSENUM_PROFILEROUTINEKIND, kind, !r);
  return 1;
}

KVEXPORT int32_t KVAPI profRoutine_GetClass(obThis* ctx, uint32_t) {
  ProfileRoutine* r = current<ProfileRoutine>(ctx);
  ProfileClass* c = r ? r->cls : nullptr;
  // Routines of this class count as global, so the script sees no class for them.
  if (c && c->id == kSystemFunctions) c = nullptr;  // the global system functions
  peer_return_object(ctx, class_object(ctx, c), KV_SYSCLASS_PROFILECLASS);
  return 1;
}

KVEXPORT int32_t KVAPI profRoutine_GetHitCount(obThis* ctx, uint32_t) { return hits<ProfileRoutine>(ctx); }
KVEXPORT int32_t KVAPI profRoutine_GetAbsoluteSelfTime(obThis* ctx, uint32_t) {
  return ticks<ProfileRoutine>(ctx, &ProfStats::self);
}
KVEXPORT int32_t KVAPI profRoutine_GetMinSelfTime(obThis* ctx, uint32_t) {
  return ticks<ProfileRoutine>(ctx, &ProfStats::min_self);
}
KVEXPORT int32_t KVAPI profRoutine_GetMaxSelfTime(obThis* ctx, uint32_t) {
  return ticks<ProfileRoutine>(ctx, &ProfStats::max_self);
}
KVEXPORT int32_t KVAPI profRoutine_GetAbsoluteTotalTime(obThis* ctx, uint32_t) {
  return ticks<ProfileRoutine>(ctx, &ProfStats::total);
}
KVEXPORT int32_t KVAPI profRoutine_GetMinTotalTime(obThis* ctx, uint32_t) {
  return ticks<ProfileRoutine>(ctx, &ProfStats::min_total);
}
KVEXPORT int32_t KVAPI profRoutine_GetMaxTotalTime(obThis* ctx, uint32_t) {
  return ticks<ProfileRoutine>(ctx, &ProfStats::max_total);
}
KVEXPORT int32_t KVAPI profRoutine_GetPercentSelfTime(obThis* ctx, uint32_t) {
  return percent(ctx, &ProfileRoutine::pct_self);
}
KVEXPORT int32_t KVAPI profRoutine_GetPercentTotalTime(obThis* ctx, uint32_t) {
  return percent(ctx, &ProfileRoutine::pct_total);
}

// The call lists: the boolean NULL gives modelnotexistserror flagged NULL.
static int32_t call_list(obThis* ctx, int incoming) {
  ProfileRoutine* r = current<ProfileRoutine>(ctx);
  OT_REFPAK* packet = peer_ref_arg(ctx);
  int32_t null = 0;
  // Any nonzero value asks for the merged view. The reference argument has to be read before this
  // one, as they are taken in sequence.
  int by_routine = ot_get_intarg(ctx, &null) != 0;
  if (null) {
    peer_return_code(ctx, kNoModel, 1);
    return 1;
  }
  if (!r) return answer(ctx, kNoModel);
  // The first merged request builds the view and later ones reuse it. The reference stays good
  // because the list is a member of the routine.
  const std::vector<ProfileCall*>& calls = incoming ? prof_incoming_calls(r, by_routine) : prof_outgoing_calls(r, by_routine);
  return list_into(ctx, packet, calls, call_object, KV_SYSCLASS_PROFILECALL);
}

KVEXPORT int32_t KVAPI profRoutine_IncomingCallList(obThis* ctx, uint32_t) { return call_list(ctx, 1); }
KVEXPORT int32_t KVAPI profRoutine_OutgoingCallList(obThis* ctx, uint32_t) { return call_list(ctx, 0); }

KVEXPORT int32_t KVAPI profRoutine_LineList(obThis* ctx, uint32_t) {
  ProfileRoutine* r = current<ProfileRoutine>(ctx);
  OT_REFPAK* packet = peer_ref_arg(ctx);
  if (!r) return answer(ctx, kNoModel);
  return list_into(ctx, packet, r->lines, line_object, KV_SYSCLASS_PROFILELINE);
}

// --- ProfileLine ---

KVEXPORT int32_t KVAPI profLine_GetLineNumber(obThis* ctx, uint32_t) {
  ProfileLine* l = current<ProfileLine>(ctx);
  peer_return_long(ctx, l ? (int32_t)l->number : 0, !l);
  return 1;
}
KVEXPORT int32_t KVAPI profLine_GetRoutine(obThis* ctx, uint32_t) {
  ProfileLine* l = current<ProfileLine>(ctx);
  peer_return_object(ctx, l ? routine_object(ctx, l->routine) : nullptr, KV_SYSCLASS_PROFILEROUTINE);
  return 1;
}
KVEXPORT int32_t KVAPI profLine_GetHitCount(obThis* ctx, uint32_t) { return hits<ProfileLine>(ctx); }
KVEXPORT int32_t KVAPI profLine_GetAbsoluteSelfTime(obThis* ctx, uint32_t) {
  return ticks<ProfileLine>(ctx, &ProfStats::self);
}
KVEXPORT int32_t KVAPI profLine_GetMinSelfTime(obThis* ctx, uint32_t) {
  return ticks<ProfileLine>(ctx, &ProfStats::min_self);
}
KVEXPORT int32_t KVAPI profLine_GetMaxSelfTime(obThis* ctx, uint32_t) {
  return ticks<ProfileLine>(ctx, &ProfStats::max_self);
}
KVEXPORT int32_t KVAPI profLine_GetAbsoluteTotalTime(obThis* ctx, uint32_t) {
  return ticks<ProfileLine>(ctx, &ProfStats::total);
}
KVEXPORT int32_t KVAPI profLine_GetMinTotalTime(obThis* ctx, uint32_t) {
  return ticks<ProfileLine>(ctx, &ProfStats::min_total);
}
KVEXPORT int32_t KVAPI profLine_GetMaxTotalTime(obThis* ctx, uint32_t) {
  return ticks<ProfileLine>(ctx, &ProfStats::max_total);
}
// The share is of the routine's self time, not of the model's total: a line with 20 of its
// routine's 50 self ticks answers 40.
KVEXPORT int32_t KVAPI profLine_GetPercentSelfTime(obThis* ctx, uint32_t) {
  return percent(ctx, &ProfileLine::pct_self);
}
KVEXPORT int32_t KVAPI profLine_GetPercentTotalTime(obThis* ctx, uint32_t) {
  return percent(ctx, &ProfileLine::pct_total);
}
KVEXPORT int32_t KVAPI profLine_OutgoingCallList(obThis* ctx, uint32_t) {
  ProfileLine* l = current<ProfileLine>(ctx);
  OT_REFPAK* packet = peer_ref_arg(ctx);
  if (!l) return answer(ctx, kNoModel);
  // These are the per-line edges, each with this line as its caller, so there is no merged form to
  // choose.
  return list_into(ctx, packet, l->outgoing, call_object, KV_SYSCLASS_PROFILECALL);
}

// --- ProfileCall ---

KVEXPORT int32_t KVAPI profCall_GetCallingRoutine(obThis* ctx, uint32_t) {
  ProfileCall* c = current<ProfileCall>(ctx);
  // Works for both forms of an edge, since calling_routine covers those without a line.
  peer_return_object(ctx, c ? routine_object(ctx, calling_routine(c)) : nullptr, KV_SYSCLASS_PROFILEROUTINE);
  return 1;
}
KVEXPORT int32_t KVAPI profCall_GetCallingLine(obThis* ctx, uint32_t) {
  ProfileCall* c = current<ProfileCall>(ctx);
  // A merged edge stands for several lines and has none of its own, so the script gets no object.
  peer_return_object(ctx, c ? line_object(ctx, c->line) : nullptr, KV_SYSCLASS_PROFILELINE);
  return 1;
}
KVEXPORT int32_t KVAPI profCall_GetCalledRoutine(obThis* ctx, uint32_t) {
  ProfileCall* c = current<ProfileCall>(ctx);
  peer_return_object(ctx, c ? routine_object(ctx, c->called) : nullptr, KV_SYSCLASS_PROFILEROUTINE);
  return 1;
}
KVEXPORT int32_t KVAPI profCall_GetHitCount(obThis* ctx, uint32_t) { return hits<ProfileCall>(ctx); }
KVEXPORT int32_t KVAPI profCall_GetAbsoluteSelfTime(obThis* ctx, uint32_t) {
  return ticks<ProfileCall>(ctx, &ProfStats::self);
}
KVEXPORT int32_t KVAPI profCall_GetAbsoluteTotalTime(obThis* ctx, uint32_t) {
  return ticks<ProfileCall>(ctx, &ProfStats::total);
}
// For edges merged from several lines, build_outgoing worked out this share and the two below from
// the summed times. Two calls of 30 ticks in a caller of 110 give 60 / 110, that is 54.545.
KVEXPORT int32_t KVAPI profCall_GetPercentCallerTotalTime(obThis* ctx, uint32_t) {
  return percent(ctx, &ProfileCall::pct_caller_total);
}
KVEXPORT int32_t KVAPI profCall_GetPercentCalleeSelfTime(obThis* ctx, uint32_t) {
  return percent(ctx, &ProfileCall::pct_callee_self);
}
KVEXPORT int32_t KVAPI profCall_GetPercentCalleeTotalTime(obThis* ctx, uint32_t) {
  return percent(ctx, &ProfileCall::pct_callee_total);
}

}  // extern "C"
