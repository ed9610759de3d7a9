// The script's trace functions: open, close, begin and end a trace, switch
// activities (one kind or the profiling and tracing groups), write user and
// error records, and list a trace file as text.
#include <string.h>

#include "kvsysclass.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"
#include "devsupport/api/trwriter.h"
#include "trace_local.h"

namespace {

// Every outcome reaches the script through the session's return value, so the C result is 1 for
// failure codes as well. Callers pass it straight on as their own result.
int32_t answer(obThis* ctx, int32_t code) {
  ot_set_return_enum(ctx, KV_SYSENUM_ERRORRETURN, static_cast<uint32_t>(code), 0);
  return 1;
}

// The final 1 marks the errorreturn as NULL. This is the answer to a NULL argument, as distinct
// from an error code.
int32_t answer_null(obThis* ctx) {
  ot_set_return_enum(ctx, KV_SYSENUM_ERRORRETURN, 0, 1);
  return 1;
}

// A protected session refuses the functions that reach files: runtime
// error 20569 naming the function.
bool refused(obThis* ctx, const char* name) {
  // On true the caller must return at once without calling answer: the script then has a runtime
  // error and no return value set.
  if (!ctx->protected_session) return false;
  _rt_formatted_error(ctx, RT_ERR_PROTECTED_FUNCTION, name);
  return true;
}

// A string argument's text, kept while the object lives.
class TextArg {
 public:
  // Construction takes the next argument off the session's list, so the order in which TextArg
  // objects are declared and integers are read must match the script's parameter order. The
  // destructor frees the argument on every return path.
  explicit TextArg(obThis* ctx) : ctx_(ctx), arg_(ot_next_value_arg(ctx)) {}
  ~TextArg() { ot_free_value_arg(ctx_, &arg_); }
  bool null() const { return arg_.null != 0; }
  const char* text() const { return arg_.null ? nullptr : static_cast<const char*>(arg_.data); }

 private:
  obThis* ctx_;
  OT_VALUE_ARG arg_;
};

bool routines_on(obThis* ctx) {
  const TRACE_SESSION* session = trace_session(ctx);
  return session && ((session->options[OB_PROFILE_KINDS] >> OB_ACT_ROUTINE) & 1u);
}

// The Routine record of the root that surrounds a begun trace.
int32_t write_root(obThis* ctx, uint32_t sub_kind) {
  const uint32_t words[3] = {OB_TRACE_ROOT_CLASS_GROUP, OB_TRACE_ROOT_ROUTINE, 0};
  return trace_write(ctx, OB_ACT_ROUTINE, sub_kind, words, 3, nullptr, 0);
}

// The kinds a group of activities stands for, in the order they switch.
constexpr uint32_t kProfileKinds[] = {OB_ACT_ESQL, OB_ACT_ROUTINE, OB_ACT_GARBAGE_COLLECT, OB_ACT_OBJECT_CREATE,
                                      OB_ACT_OBJECT_DESTROY};
// This is the profiling group plus user and error records. Lines are in neither group and have to
// be switched by their own activity.
constexpr uint32_t kTraceKinds[] = {OB_ACT_ESQL,       OB_ACT_ROUTINE, OB_ACT_GARBAGE_COLLECT, OB_ACT_USER,
                                    OB_ACT_ERROR,      OB_ACT_OBJECT_CREATE, OB_ACT_OBJECT_DESTROY};

// Stops at the first kind whose switch fails and returns that code. Kinds switched before it stay
// switched: if the third fails, the first two keep their new state.
template <size_t N>
int32_t switch_all(obThis* ctx, const uint32_t (&kinds)[N], int32_t(OBAPI* op)(obThis*, uint32_t)) {
  for (uint32_t kind : kinds) {
    const int32_t result = op(ctx, kind);
    if (result != KV_SYSVAL_ERRORRETURN_SUCCESS) return result;
  }
  return KV_SYSVAL_ERRORRETURN_SUCCESS;
}

// Enabling and disabling share this path and differ only in op. The two group values fan out over
// their tables; any other value goes to op as a single kind, and op's code becomes the answer.
int32_t switch_activity(obThis* ctx, uint32_t argc, int32_t(OBAPI* op)(obThis*, uint32_t)) {
  if (argc != 1) return answer(ctx, KV_SYSVAL_ERRORRETURN_TRACEGENERALERROR);
  int32_t null = 0;
  const uint16_t activity = static_cast<uint16_t>(ot_get_simple_intarg(ctx, &null));
  if (null) return answer_null(ctx);
  if (activity == KV_SYSVAL_TRACEACTIVITY_ACTPROFILE) return answer(ctx, switch_all(ctx, kProfileKinds, op));
  if (activity == KV_SYSVAL_TRACEACTIVITY_ACTTRACE) return answer(ctx, switch_all(ctx, kTraceKinds, op));
  return answer(ctx, op(ctx, activity));
}

// A User or Error record: only while the trace is begun with the kind on.
int32_t text_record(obThis* ctx, uint32_t argc, uint32_t kind) {
  if (argc != 2) return answer(ctx, KV_SYSVAL_ERRORRETURN_TRACEGENERALERROR);
  int32_t null = 0;
  // The cast keeps the low 16 bits, so the recorded value lies between 0 and 65535.
  const uint16_t value = static_cast<uint16_t>(ot_get_simple_intarg(ctx, &null));
  TextArg message(ctx);
  // NULL is tested before the trace state, so a NULL argument gives a NULL answer even when no
  // trace is open. It also guarantees that text is not null for strlen below.
  if (null || message.null()) return answer_null(ctx);
  const TRACE_SESSION* session = trace_session(ctx);
  if (!session || !session->trace || !session->options[OB_PROFILE_BEGUN] ||
      !((session->options[OB_PROFILE_KINDS] >> kind) & 1u))
    return answer(ctx, KV_SYSVAL_ERRORRETURN_TRACEGENERALERROR);
  const uint32_t words[1] = {value};
  const char* text = message.text();
  return answer(ctx, trace_write(ctx, kind, OB_ACT_ATOMIC, words, 1, text, static_cast<uint32_t>(strlen(text))));
}

}  // namespace

extern "C" {

KVEXPORT int32_t KVAPI FN_OpenTrace(obThis* ctx, uint32_t argc) {
  if (refused(ctx, "TraceOpen")) return 1;
  if (argc != 2) return answer(ctx, KV_SYSVAL_ERRORRETURN_SUCCESS);
  // The name is taken before the timer because both come off the same argument list in turn.
  TextArg name(ctx);
  int32_t null = 0;
  const uint16_t timer = static_cast<uint16_t>(ot_get_simple_intarg(ctx, &null));
  if (name.null() || null) return answer_null(ctx);
  return answer(ctx, ob_open_trace(ctx, name.text(), timer));
}

KVEXPORT int32_t KVAPI FN_CloseTrace(obThis* ctx, uint32_t argc) {
  if (argc != 0) return answer(ctx, KV_SYSVAL_ERRORRETURN_TRACEGENERALERROR);
  return answer(ctx, ob_close_trace(ctx));
}

KVEXPORT int32_t KVAPI FN_BeginTrace(obThis* ctx, uint32_t argc) {
  if (argc != 1) return answer(ctx, KV_SYSVAL_ERRORRETURN_TRACEGENERALERROR);
  TextArg label(ctx);
  // A NULL label is replaced by the empty string rather than giving a NULL answer. The trace must
  // begin before the root's entry is written, so that the entry follows the Begin record in the
  // file.
  const int32_t result = ob_begin_trace(ctx, label.null() ? "" : label.text());
  if (result == KV_SYSVAL_ERRORRETURN_SUCCESS && routines_on(ctx)) write_root(ctx, OB_ACT_ENTRY);
  return answer(ctx, result);
}

KVEXPORT int32_t KVAPI FN_EndTrace(obThis* ctx, uint32_t argc) {
  if (argc != 0) return answer(ctx, KV_SYSVAL_ERRORRETURN_TRACEGENERALERROR);
  // The two state checks come first so that no root exit is attempted without a begun trace. The
  // exit has to precede ob_end_trace, which puts it inside the End record and pairs it with the
  // entry from FN_BeginTrace.
  const TRACE_SESSION* session = trace_session(ctx);
  if (!session || !session->trace) return answer(ctx, KV_SYSVAL_ERRORRETURN_FILENOTOPENERROR);
  if (!session->options[OB_PROFILE_BEGUN]) return answer(ctx, KV_SYSVAL_ERRORRETURN_TRACENOTSTARTEDERROR);
  // A failed root record closes the trace; the end then finds none open.
  if (routines_on(ctx)) write_root(ctx, OB_ACT_EXIT);
  return answer(ctx, ob_end_trace(ctx));
}

KVEXPORT int32_t KVAPI FN_EnableEventTrace(obThis* ctx, uint32_t argc) {
  return switch_activity(ctx, argc, ob_enable_event_trace);
}

KVEXPORT int32_t KVAPI FN_DisableEventTrace(obThis* ctx, uint32_t argc) {
  return switch_activity(ctx, argc, ob_disable_event_trace);
}

KVEXPORT int32_t KVAPI FN_TraceUserEvent(obThis* ctx, uint32_t argc) { return text_record(ctx, argc, OB_ACT_USER); }

KVEXPORT int32_t KVAPI FN_TraceErrorEvent(obThis* ctx, uint32_t argc) { return text_record(ctx, argc, OB_ACT_ERROR); }

KVEXPORT int32_t KVAPI FN_DumpTrace(obThis* ctx, uint32_t argc) {
  // The refusal comes before the argument count and the arguments are looked at, so a protected
  // session gets the runtime error whatever it passes.
  if (refused(ctx, "TraceDump")) return 1;
  if (argc != 2) return answer(ctx, KV_SYSVAL_ERRORRETURN_TRACEGENERALERROR);
  TextArg in(ctx);
  TextArg out(ctx);
  if (in.null() || out.null()) return answer_null(ctx);
  return answer(ctx, ob_dump_trace(ctx, in.text(), out.text()));
}

}  // extern "C"
