// The methods of the TraceFile class: a script walks a trace record by
// record, each record handed out as an object of its activity class with
// the names of its routine, class and library resolved through the trace's
// group map. The reader is the object's native peer.
#include <string.h>

#include <string>

#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obthis.h"
#include "core/api/otarglist.h"
#include "devsupport/api/trreader.h"
#include "devsupport/peers/native_peer.h"
#include "devsupport/peers/prof_seconds.h"
#include "devsupport/peers/trace_esql_names.h"
#include "devsupport/peers/trace_group_map.h"
#include "kvstg.h"
#include "kvsysclass.h"
#include "kvsysslots.h"

namespace {

// Lets a script open a trace file and take its records one at a time as new script objects. Open
// creates a TraceFileReader, binds it to the script object, opens the file and builds the group
// map; the other methods find that reader again through current(). NextActivity reads a record and
// copies it into an object of the matching class, so the object does not depend on the record
// buffer afterwards. Close unbinds and deletes the reader, after which the same script object can
// be opened again. Without a reader the methods answer a not-open code, zero, an empty text or
// NULL.
constexpr uint16_t kSystemFunctions = 16565;  // the class of the global system functions
// Tested as a mask on class ids: 16565 is 0x40B5 and has the bit, and so has the id 0xFFFF.
constexpr uint16_t kSystemClassBits = 0x4000;

enum : uint32_t {
  kSuccess = KV_SYSVAL_ERRORRETURN_SUCCESS,
  kNotOpen = KV_SYSVAL_ERRORRETURN_FILENOTOPENERROR,
  kAlreadyOpen = KV_SYSVAL_ERRORRETURN_FILEALREADYOPENERROR,
  kNoMoreNodes = KV_SYSVAL_ERRORRETURN_TRACENOMORENODES,
  kSourceError = KV_SYSVAL_ERRORRETURN_SOURCEKVLERROR,
};

// The native object behind a TraceFile script object.
struct TraceFileReader {
  TRACE_READER reader = {};
  // Null until Open has read the file successfully; the name lookups test it and fall back to
  // empty texts or <unknown>.
  TraceGroupMap* map = nullptr;
  // Written by NextActivity alone, when the records run out. The results of Open and Reset go
  // straight to the script and are not kept here.
  uint32_t last_error = kSuccess;
  uint32_t script = 0;  // the counted reference on the script object
};

// Null for a script object that has no reader bound, so every caller tests the result before using
// it.
TraceFileReader* current(obThis* ctx) { return static_cast<TraceFileReader*>(peer_of_current(ctx)); }

// The code is the script's result; the 1 is the handler's own return value and is the same for
// success and error codes.
int32_t answer(obThis* ctx, uint32_t code) {
  peer_return_code(ctx, code, 0);
  return 1;
}

// --- fields of an activity object ---

void set_text(obThis* ctx, OB_OBJECT* object, uint32_t index, const char* text, size_t length) {
  // The length is explicit because record texts come with a count; the terminator is added to the
  // copy. If the allocation fails the field keeps the value it had.
  char* copy = static_cast<char*>(kvstg_alc(ctx->pool, static_cast<DWORD>(length + 1), ctx->lvalue_subpool));
  if (!copy) return;
  memcpy(copy, text, length);
  copy[length] = 0;
  // The node's value is 32 bits wide, so the address of the copy has to fit in it. The copy is not
  // freed here, as it is handed over to the field.
  OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)), OB_FLD_FLAGS_STRING, OT_STRING};
  ob_set_field_handing_over(ctx, object, index, &item);
}
void set_text(obThis* ctx, OB_OBJECT* object, uint32_t index, const char* text) {
  set_text(ctx, object, index, text ? text : "", text ? strlen(text) : 0);
}
// A text the group map made in the session's pool, freed once stored.
void set_pool_text(obThis* ctx, OB_OBJECT* object, uint32_t index, char* text) {
  // set_text makes its own copy, so the original can be freed right after. A null text is stored
  // as the empty text.
  set_text(ctx, object, index, text);
  if (text) kvstg_fee(ctx->pool, text);
}
void set_bool(obThis* ctx, OB_OBJECT* object, uint32_t index, bool value) {
  OT_DATA_NODE item{value ? 1u : 0u, OB_FLD_FLAGS_INT, OT_BOOLEAN};
  ob_set_field(ctx, object, index, &item);
}
void set_enum(obThis* ctx, OB_OBJECT* object, uint32_t index, uint32_t value, uint16_t enumeration) {
  OT_DATA_NODE item{value, OT_ENUM_FLAGS, enumeration};
  ob_set_field(ctx, object, index, &item);
}
void set_seconds(obThis* ctx, OB_OBJECT* object, uint32_t index, uint64_t ticks, uint64_t per_second) {
  // A new decimal for each call, which can therefore be handed over without copying. 110 ticks at
  // 1000000 per second become 0.000110; a frequency of 0 gives 0.
  SH_DEC* seconds = prof_ticks_to_seconds(ctx, static_cast<int64_t>(ticks), static_cast<int64_t>(per_second));
  if (!seconds) return;
  OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(seconds)), OB_FLD_FLAGS_STRING, OT_DECIMAL};
  ob_set_field_handing_over(ctx, object, index, &item);
}

// The system class of an activity's kind; 0 for a kind without one.
uint16_t class_of(uint32_t kind) {
  // Kinds 5 and 6 share one class and are told apart by its ISCREATE field. Kinds not listed, such
  // as 3, yield 0, which makes NextActivity pass over the record.
  switch (kind) {
    case 1: return KV_SYSCLASS_TRACEROUTINE;
    case 2: return KV_SYSCLASS_TRACELINE;
    case 4: return KV_SYSCLASS_TRACEESQL;
    case 5:
    case 6: return KV_SYSCLASS_TRACEOBJECT;
    case 7: return KV_SYSCLASS_TRACEUSER;
    case 8: return KV_SYSCLASS_TRACEERROR;
    case 9: return KV_SYSCLASS_TRACEBEGINEND;
    case 10: return KV_SYSCLASS_TRACEGARBAGECOLLECT;
  }
  return 0;
}

// The library of a group, the empty text for a system class.
const char* library_of(TraceFileReader* f, uint16_t group, uint16_t cls) {
  return (cls & kSystemClassBits) || !f->map ? "" : trace_map_library_name(f->map, group);
}

// The result is always pool memory, even for the empty text, because the callers give it to
// set_pool_text, which frees it.
char* qualified_class(obThis* ctx, TraceFileReader* f, uint16_t group, uint16_t cls) {
  return f->map ? trace_map_qualified_class_name(f->map, group, cls) : kvstg_strdup(ctx->pool, "", ctx->value_subpool);
}

void fill_routine(obThis* ctx, TraceFileReader* f, OB_OBJECT* o, const TraceActivityRecord& a) {
  // Word 0 packs the group in its low half and the class in its high half: 0x40B50001 is group 1,
  // class 16565. Only the low half of word 1 is the slot.
  uint16_t group = a.words[0] & 0xFFFF, cls = a.words[0] >> 16, slot = a.words[1] & 0xFFFF;
  set_text(ctx, o, KV_SYSFIELD_TRACEROUTINE_LIBRARYNAME, library_of(f, group, cls));
  // The global system functions are shown without a class name, so the map is not asked for one.
  if (cls == kSystemFunctions)
    set_text(ctx, o, KV_SYSFIELD_TRACEROUTINE_CLASSNAME, "");
  else
    set_pool_text(ctx, o, KV_SYSFIELD_TRACEROUTINE_CLASSNAME, qualified_class(ctx, f, group, cls));
  // This name is fetched only to look at its first character, where a plus sign marks an event;
  // the text shown to the script is the signature below.
  char* raw = f->map ? trace_map_routine_name(f->map, group, cls, slot, 0) : nullptr;
  set_bool(ctx, o, KV_SYSFIELD_TRACEROUTINE_ISEVENT, raw && raw[0] == '+');
  if (raw) kvstg_fee(ctx->pool, raw);
  char* signature = f->map ? trace_map_routine_signature(f->map, group, cls, slot, 1) : nullptr;
  // The signature is pool memory and is freed after storing; the fallback is a literal and must go
  // through the plain set_text.
  if (signature)
    set_pool_text(ctx, o, KV_SYSFIELD_TRACEROUTINE_NAME, signature);
  else
    set_text(ctx, o, KV_SYSFIELD_TRACEROUTINE_NAME, "<unknown>");
  ob_set_ulong_field(ctx, o, KV_SYSFIELD_TRACEROUTINE_OBJECTID, a.words[2]);
}

void fill_object(obThis* ctx, TraceFileReader* f, OB_OBJECT* o, const TraceActivityRecord& a) {
  uint16_t group = a.words[0] & 0xFFFF, cls = a.words[0] >> 16;
  set_text(ctx, o, KV_SYSFIELD_TRACEOBJECT_LIBRARYNAME, library_of(f, group, cls));
  set_pool_text(ctx, o, KV_SYSFIELD_TRACEOBJECT_CLASSNAME, qualified_class(ctx, f, group, cls));
  // The object id is word 1 here, but word 2 in a routine record, where word 1 holds the slot.
  ob_set_ulong_field(ctx, o, KV_SYSFIELD_TRACEOBJECT_OBJECTID, a.words[1]);
  set_bool(ctx, o, KV_SYSFIELD_TRACEOBJECT_ISCREATE, a.kind == 5);
}

// The script object of an activity, its fields filled; null when the kind
// has no class or the object cannot be made.
OB_OBJECT* activity_object(obThis* ctx, TraceFileReader* f, const TraceActivityRecord& a) {
  uint16_t cls = class_of(a.kind);
  OB_OBJECT* o = nullptr;
  if (!cls || ob_instantiate_system_object(ctx, cls, &o) != 1 || !o) return nullptr;
  // These three fields are filled for every kind. A garbage collection record (kind 10) has
  // nothing more, hence no case for it below.
  set_enum(ctx, o, KV_SYSFIELD_TRACEACTIVITYNODE_ACTIVITYTYPE, a.kind, KV_SYSENUM_TRACEACTIVITY);
  set_enum(ctx, o, KV_SYSFIELD_TRACEACTIVITYNODE_CATEGORY, a.sub_kind, KV_SYSENUM_TRACECATEGORY);
  set_seconds(ctx, o, KV_SYSFIELD_TRACEACTIVITYNODE_TIMERVALUE, a.time_stamp,
              f->reader.parser.header.ticks_per_second);
  switch (a.kind) {
    case 1: fill_routine(ctx, f, o, a); break;
    case 2: ob_set_ulong_field(ctx, o, KV_SYSFIELD_TRACELINE_LINENUMBER, a.words[0]); break;
    case 4: set_text(ctx, o, KV_SYSFIELD_TRACEESQL_NAME, trace_esql_name(a.words[0])); break;
    case 5:
    case 6: fill_object(ctx, f, o, a); break;
    case 7:
      // A record without text gives an empty message, with the length forced to 0 to match.
      set_text(ctx, o, KV_SYSFIELD_TRACEUSER_MESSAGE, a.text ? a.text : "", a.text ? a.text_length : 0);
      ob_set_long_field(ctx, o, KV_SYSFIELD_TRACEUSER_ARGUMENT, static_cast<int32_t>(a.value));
      break;
    case 8:
      set_text(ctx, o, KV_SYSFIELD_TRACEERROR_MESSAGE, a.text ? a.text : "", a.text ? a.text_length : 0);
      ob_set_long_field(ctx, o, KV_SYSFIELD_TRACEERROR_SEVERITY, static_cast<int32_t>(a.value));
      break;
    case 9:
      set_text(ctx, o, KV_SYSFIELD_TRACEBEGINEND_MESSAGE, a.text ? a.text : "", a.text ? a.text_length : 0);
      break;
  }
  return o;
}

// Detaches the reader from its script object, closes its file and deletes
// it with its group map.
void delete_reader(obThis* ctx, TraceFileReader* f) {
  // Unbinding comes first because the holder word lies inside f and the script object still points
  // to f. The destroy argument is 0, so the script object itself lives on. The map was built from
  // the reader and goes before it.
  peer_unbind(ctx, &f->script, 0);
  trace_group_map_delete(f->map);
  trace_reader_release(&f->reader);
  delete f;
}

}  // namespace

extern "C" {

KVEXPORT int32_t KVAPI traceFile_Open(obThis* ctx, uint32_t) {
  OT_VALUE_ARG arg;
  const char* name;
  // On 0 the result or the error is already set, so no code is answered; the argument is freed on
  // this path too.
  if (!peer_file_name_arg(ctx, "Open", &arg, &name)) {
    ot_free_value_arg(ctx, &arg);
    return 1;
  }
  // Stays the answer when a reader is already bound, including one whose earlier open failed.
  uint32_t code = kAlreadyOpen;
  if (!current(ctx) && ctx->curr_rtinst) {
    TraceFileReader* f = new TraceFileReader;
    // Bound before the file is opened and left bound whatever the outcome, so a script has to call
    // Close after a failed Open before it can try again.
    peer_bind(ctx, ctx->curr_rtinst, &f->script, f);
    code = static_cast<uint32_t>(trace_reader_open(&f->reader, name));
    if (code == kSuccess) {
      // The map is built only for a file that opened. The rewind afterwards makes NextActivity
      // start at the first record, wherever building the map left the reader.
      if (CreateTraceGroupMap(ctx, &f->reader, &f->map) != 0) code = kSourceError;
      trace_reader_rewind(&f->reader);
    }
  }
  // The name was obtained from this argument, so it is released only after the open has used it.
  ot_free_value_arg(ctx, &arg);
  return answer(ctx, code);
}

KVEXPORT int32_t KVAPI traceFile_Close(obThis* ctx, uint32_t) {
  TraceFileReader* f = current(ctx);
  if (!f) return answer(ctx, kNotOpen);
  delete_reader(ctx, f);
  return answer(ctx, kSuccess);
}

KVEXPORT int32_t KVAPI traceFile_NextActivity(obThis* ctx, uint32_t) {
  TraceFileReader* f = current(ctx);
  OB_OBJECT* object = nullptr;
  TraceActivityRecord a;
  // A record of a kind without activity class (the p-code kind) is passed.
  bool found = false;
  // The record is looked at only after a successful read. The loop ends with found false when
  // there is no reader or no record left, and true at the first record whose kind has a class.
  while (f && (found = trace_reader_next(&f->reader, &a)) && !class_of(a.kind)) {
  }
  if (found)
    object = activity_object(ctx, f, a);
  else if (f)
    f->last_error = kNoMoreNodes;
  // The declared class is the common activity class, whichever specific class the object has; a
  // null object becomes a NULL result.
  peer_return_object(ctx, object, KV_SYSCLASS_TRACEACTIVITYNODE);
  return 1;
}

KVEXPORT int32_t KVAPI traceFile_Reset(obThis* ctx, uint32_t) {
  TraceFileReader* f = current(ctx);
  // Moves the reader only; last_error keeps its value.
  return answer(ctx, f ? static_cast<uint32_t>(trace_reader_rewind(&f->reader)) : kNotOpen);
}

KVEXPORT int32_t KVAPI traceFile_GetLastError(obThis* ctx, uint32_t) {
  TraceFileReader* f = current(ctx);
  return answer(ctx, f ? f->last_error : kNotOpen);
}

KVEXPORT int32_t KVAPI traceFile_GetNumberOfActivities(obThis* ctx, uint32_t) {
  TraceFileReader* f = current(ctx);
  peer_return_long(ctx, f ? static_cast<int32_t>(f->reader.parser.header.activity_count) : 0, 0);
  return 1;
}

KVEXPORT int32_t KVAPI traceFile_GetFileName(obThis* ctx, uint32_t) {
  TraceFileReader* f = current(ctx);
  peer_return_text(ctx, f && f->reader.name ? f->reader.name : "");
  return 1;
}

KVEXPORT int32_t KVAPI traceFile_GetApplicationName(obThis* ctx, uint32_t) {
  TraceFileReader* f = current(ctx);
  const char* name = f ? f->reader.parser.header.application : "";
  // The header's name is an array that may fill its whole size without a terminator, so the length
  // is bounded by strnlen. The temporary string supplies the terminator and lives until the call
  // returns.
  peer_return_text(ctx, std::string(name, f ? strnlen(name, sizeof f->reader.parser.header.application) : 0).c_str());
  return 1;
}

KVEXPORT int32_t KVAPI traceFile_GetCollectionTime(obThis* ctx, uint32_t) {
  TraceFileReader* f = current(ctx);
  // Without a reader the last argument makes the result NULL, not zero seconds.
  peer_return_seconds(ctx, f ? static_cast<int64_t>(f->reader.parser.header.tracer_time) : 0,
                      f ? static_cast<int64_t>(f->reader.parser.header.ticks_per_second) : 0, !f);
  return 1;
}

}  // extern "C"
