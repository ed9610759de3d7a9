// One web request: its body read, a fresh session of the process manager
// made for it, the application's connectionbegin event asked, an instance
// of the named class created, the method found by name among the class's
// public functions and run with the argument texts converted to its
// parameters, its string or blob result sent; then the instance destroyed,
// connectionend fired, the session released and the connection closed.
// Only classes of the application's libraries are made, never one of the
// system type group.
#include <kvcrt.h>
#include <kvfunccall.h>
#include <rtthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/oblocalsession.h"
#include "core/api/obprocmgr.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "core/api/rtexec.h"
#include "core/api/rtrunctl.h"
#include "dkvmsg_local.h"
#include "dob/api/dkvweb.h"
#include "kvsysslots.h"

namespace {

constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
constexpr int32_t kNotFound = static_cast<int32_t>(0x80040C41u);
constexpr int32_t kAmbiguous = static_cast<int32_t>(0x80040C44u);
constexpr uint32_t kSiteRead = 0x902;

constexpr uint32_t kTraceRequest = 25328;
constexpr uint32_t kTraceUserCount = 25329;
constexpr uint32_t kTraceCgiCount = 25330;

// The texts the gateway's user sees.
constexpr char kReadError[] = "Error reading message '%s'";
constexpr char kNoObject[] = "Could not create remote Korvanthemis object '%s'";
constexpr char kBeginFailed[] = "Runtime error calling ConnectionBegin for method '%s' in object '%s'";
constexpr char kRefused[] = "Connect disallowed in ConnectionBegin() event. (trying to call method '%s' in object '%s')";
constexpr char kAmbiguousText[] = "Multiple versions of remote method '%s' in object '%s'";
constexpr char kNotFoundText[] = "Remote Korvanthemis method '%s' not found in object '%s'";
constexpr char kWrongReturn[] = "Korvanthemis method needs to return a string or blob, method '%s' in object '%s'";
constexpr char kMethodFailed[] = "Runtime error calling method '%s' in object '%s'";
constexpr char kArgumentFailed[] = "Could not convert argument '%s' of method '%s' in object '%s'";

std::string format(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  va_list again;
  va_copy(again, args);
  const int n = vsnprintf(nullptr, 0, pattern, args);
  va_end(args);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) vsnprintf(out.data(), out.size() + 1, pattern, again);
  va_end(again);
  return out;
}

// The session's runtime is bound to the serving thread for the length of
// the request; the thread's earlier binding comes back on every path.
class Bound {
 public:
  explicit Bound(obThis* ctx) : before_(rt_get_current_this()) { rt_move_thread(ctx); }
  ~Bound() { rt_move_thread(before_); }

 private:
  obThis* before_;
};

// The session's garbage-collection hold: collection runs whenever the
// count passes zero.
class Hold {
 public:
  explicit Hold(obThis* ctx) : ctx_(ctx) {
    if (++ctx_->call_depth == 0) ob_run_garbage_collection(ctx_, 0);
  }
  ~Hold() {
    if (--ctx_->call_depth == 0) ob_run_garbage_collection(ctx_, 0);
  }

 private:
  obThis* ctx_;
};

// Fires the application event of the slot with three empty strings (the
// user id, password and connect string a web request has none of).
// RT_EXEC_NO_SCRIPT without an application object or a script for it.
int32_t fire_connection_event(obThis* ctx, uint16_t slot) {
  auto* app = static_cast<OB_OBJECT*>(rt_application_object(ctx));
  if (!app) return RT_EXEC_NO_SCRIPT;
  OT_DATA_NODE args[3];
  for (OT_DATA_NODE& a : args) {
    char* empty = ob_alloc_string(ctx, 1);
    if (empty) *empty = 0;
    a = OT_DATA_NODE{dkv_word(empty), static_cast<uint16_t>(empty ? 0x0D00 : 0x0D01), OT_STRING};
  }
  Hold hold(ctx);
  return rtRoutineExec(ctx, 0, app, RT_MODE_OBJECT, 0, args, 3, slot, RT_KIND_EVENT, 1);
}

// The method of that name among the public functions of the instance's
// class (events and functions of other access are never called from a
// request): 0 with its slot and description (the caller frees it), or
// kNotFound / kAmbiguous.
int32_t find_method(obThis* ctx, OB_OBJECT* instance, const char* name, uint32_t* slot, RT_ROUTINE_INFO* found) {
  uint16_t functions = 0, events = 0, slots = 0;
  if (!name || !rtRoutineCount(ctx, 0, instance, RT_MODE_OBJECT, 0, &functions, &events, &slots)) return kNotFound;
  uint32_t matches = 0;
  for (uint32_t s = 0; s < slots; ++s) {
    RT_ROUTINE_INFO info{};
    if (!rtRoutineInfo(ctx, 0, instance, RT_MODE_OBJECT, 0, s, &info)) continue;
    const bool fits = info.name && !info.event && info.access == 0 &&
                      _mbsicmp(reinterpret_cast<const unsigned char*>(info.name),
                               reinterpret_cast<const unsigned char*>(name)) == 0;
    if (fits && matches++ == 0) {
      *slot = s;
      *found = info;
      continue;
    }
    rtRoutineInfoFree(ctx, &info);
  }
  if (matches == 1) return 0;
  if (matches > 1) rtRoutineInfoFree(ctx, found);
  *found = RT_ROUTINE_INFO{};
  return matches ? kAmbiguous : kNotFound;
}

// The parameters of a description as the conversion reads them.
std::vector<DKV_WEB_PARAM> parameters_of(const RT_ROUTINE_INFO& info) {
  std::vector<DKV_WEB_PARAM> out;
  uint32_t nextArray = 0;
  for (uint32_t i = 0; i < info.arg_count; ++i) {
    const OT_DATA_NODE& a = info.args[i];
    DKV_WEB_PARAM p{info.arg_names[i], a.type, 0, nullptr};
    const uint16_t passing = a.flags & OT_FLAG_REFMASK;
    const uint32_t mode = passing == OT_PASS_REFPAK   ? DKV_WEB_PASS_REF
                          : passing == OT_PASS_SHARED ? DKV_WEB_PASS_READONLY
                                                      : DKV_WEB_PASS_VALUE;
    p.flags = static_cast<uint16_t>(mode << 1);
    if (a.flags & OT_FLAG_ARRAY) {
      p.flags |= DKV_WEB_PARAM_ARRAY;
      p.arrayDef = static_cast<const uint16_t*>(info.array_defs[nextArray++]);
    }
    out.push_back(p);
  }
  // The variable list takes no text: its argument fails to convert.
  if (info.varargs)
    out.push_back(DKV_WEB_PARAM{info.arg_names[info.arg_count], OT_ANY, DKV_WEB_PASS_VARARGS << 1, nullptr});
  return out;
}

// The argument entry of each parameter: the CGI argument of its name;
// else the user arguments, by position when one of them came without a
// name, else by name.
std::vector<const DKV_WEB_ARG*> choose_entries(const std::vector<DKV_WEB_PARAM>& params, DKV_WEB_ARGS* user,
                                               DKV_WEB_ARGS* cgi) {
  std::vector<const DKV_WEB_ARG*> out;
  int32_t position = 0;
  for (const DKV_WEB_PARAM& p : params) {
    const DKV_WEB_ARG* e = dkvweb_args_find(cgi, p.name);
    if (!e) e = user->has_unnamed ? dkvweb_args_at(user, position++) : dkvweb_args_find(user, p.name);
    out.push_back(e);
  }
  return out;
}

// One call of the method with the arguments converted afresh: RT_EXEC_*,
// or DKV_E_WEB_ARGUMENT (the index of the failing parameter in *failed)
// when an argument did not convert and the method was not run.
int32_t run_once(obThis* ctx, OB_OBJECT* instance, uint32_t slot, OB_GROUP* group,
                 const std::vector<DKV_WEB_PARAM>& params, const std::vector<const DKV_WEB_ARG*>& entries,
                 size_t* failed) {
  std::vector<OT_DATA_NODE> items(params.size(), OT_DATA_NODE{0, OT_FLAG_NULL, 0});
  for (size_t i = 0; i < params.size(); ++i) {
    if (DKVWebSetArgument(ctx, &items[i], entries[i], group, &params[i]) < 0) {
      for (size_t j = 0; j <= i; ++j) ot_free_out_node(ctx, &items[j]);
      *failed = i;
      return DKV_E_WEB_ARGUMENT;
    }
  }
  // The call consumes the arguments on every path.
  return rtRoutineExec(ctx, 0, instance, RT_MODE_OBJECT, 0, items.empty() ? nullptr : items.data(),
                       static_cast<uint32_t>(items.size()), slot, RT_KIND_FUNCTION, 1);
}

const void* returned_data(obThis* ctx) {
  const OT_STACK_NODE* ret = rtReturnValGet(ctx);
  if (!ret || (ret->item.flags & OT_FLAG_NULL)) return nullptr;
  return ot_get_valptr(ctx, &ret->item);
}

uint32_t blob_length(const void* blob) {
  uint32_t n = 0;
  if (blob) memcpy(&n, blob, sizeof n);
  return n;
}

// Creates an instance of a class of the application's libraries.
int32_t create_instance(obThis* ctx, const char* className, OB_OBJECT** out) {
  *out = nullptr;
  OB_GROUP* group = nullptr;
  uint16_t classId = OB_NO_CLASS;
  const int32_t found = ob_class_to_create(ctx, className, &group, &classId);
  if (found < 0) return found;
  if (OB_CLASS_KIND(classId) != OB_KIND_APPL || group->group_id == ctx->system_group_id) return OB_E_NOCLASS;
  *out = ob_create_obinst(ctx, OB_HNDL(group->group_id, classId));
  return *out ? 0 : kFail;
}

}  // namespace

int32_t DKVWebConnectionBegin(OB_LOCAL_SESSION* session, const char* className, const char* methodName,
                              SMIMSG* request, SMI_CONNECTION* connection) {
  obThis* ctx = session->GetContext();
  const int32_t ran = fire_connection_event(ctx, KV_SYSSLOT_APPLICATION_CONNECTIONBEGIN);
  if (ran == RT_EXEC_NO_SCRIPT) {
    rtReturnValFree(ctx);
    return 0;
  }
  if (ran != RT_EXEC_RAN) {
    rtReturnValFree(ctx);
    DKVWebSendError(connection, request, format(kBeginFailed, dkv_or_empty(methodName), dkv_or_empty(className)).c_str());
    return kFail;
  }
  const OT_STACK_NODE* ret = rtReturnValGet(ctx);
  const bool refused = !ret || (ret->item.value & 0xFFFFu) == 0;
  rtReturnValFree(ctx);
  if (refused) {
    DKVWebSendError(connection, request, format(kRefused, dkv_or_empty(methodName), dkv_or_empty(className)).c_str());
    return kFail;
  }
  return 0;
}

int32_t DKVWebConnectionEnd(OB_LOCAL_SESSION* session) {
  obThis* ctx = session->GetContext();
  fire_connection_event(ctx, KV_SYSSLOT_APPLICATION_CONNECTIONEND);
  rtReturnValFree(ctx);
  return 0;
}

int32_t DKVWebInvokeMethod(OB_LOCAL_SESSION* session, OB_OBJECT* instance, const char* className,
                           const char* methodName, DKV_WEB_ARGS* userArgs, DKV_WEB_ARGS* cgiArgs, SMIMSG* request,
                           SMI_CONNECTION* connection) {
  obThis* ctx = session->GetContext();
  const char* method = dkv_or_empty(methodName);
  const char* cls = dkv_or_empty(className);
  uint32_t slot = 0;
  RT_ROUTINE_INFO info{};
  int32_t result = find_method(ctx, instance, methodName, &slot, &info);
  if (result < 0) {
    DKVWebSendError(connection, request, format(result == kAmbiguous ? kAmbiguousText : kNotFoundText, method, cls).c_str());
    return result;
  }
  const uint16_t returns = info.return_type;
  const std::vector<DKV_WEB_PARAM> params = parameters_of(info);
  OB_GROUP* group = ob_group_find(ctx, info.group_id);
  if (returns != OT_STRING && returns != OT_BLOB) {
    rtRoutineInfoFree(ctx, &info);
    DKVWebSendError(connection, request, format(kWrongReturn, method, cls).c_str());
    return kFail;
  }
  const std::vector<const DKV_WEB_ARG*> entries = choose_entries(params, userArgs, cgiArgs);
  Hold hold(ctx);
  for (;;) {
    size_t failed = 0;
    const int32_t ran = run_once(ctx, instance, slot, group, params, entries, &failed);
    if (ran == DKV_E_WEB_ARGUMENT) {
      const char* name = params[failed].name;
      DKVWebSendError(connection, request, format(kArgumentFailed, dkv_or_empty(name), method, cls).c_str());
      result = DKV_E_WEB_ARGUMENT;
      break;
    }
    if (ran != RT_EXEC_RAN) {
      rtReturnValFree(ctx);
      DKVWebSendError(connection, request, format(kMethodFailed, method, cls).c_str());
      result = kFail;
      break;
    }
    if (returns == OT_STRING) {
      result = DKVWebSendString(connection, request, static_cast<const char*>(returned_data(ctx)));
      rtReturnValFree(ctx);
      break;
    }
    const void* blob = returned_data(ctx);
    const bool more = blob_length(blob) > 0;
    result = DKVWebSendBlob(connection, request, blob, more ? 1 : 0);
    rtReturnValFree(ctx);
    // The rounds end with an empty part, or when a part cannot be sent:
    // the gateway is gone.
    if (!more || result < 0) break;
  }
  rtRoutineInfoFree(ctx, &info);
  return result;
}

int32_t DKVWebExecuteRequest(SMIMSG* request, uint8_t, DataIter* reader, SMI_CONNECTION* connection) {
  SMI_TRACE* trace = connection->GetTrace();
  DkvHeapText cls, method;
  DKV_WEB_ARGS user{}, cgi{};
  int32_t read = dkvsess_read_text(reader, &cls.text);
  if (read >= 0) read = dkvsess_read_text(reader, &method.text);
  if (read >= 0 && trace) trace->Trace(DKV_TRACE_WEBKV, kTraceRequest, cls.str(), method.str());
  struct List {
    DKV_WEB_ARGS* args;
    uint32_t traceId;
  } lists[] = {{&user, kTraceUserCount}, {&cgi, kTraceCgiCount}};
  for (const List& list : lists) {
    uint32_t count = 0;
    if (read >= 0) read = shmi_DataIter_GetULong(reader, &count);
    if (read < 0) break;
    if (trace) trace->Trace(DKV_TRACE_WEBKV, list.traceId, static_cast<int>(count));
    // Every argument takes at least eight bytes: a count beyond what the
    // body holds ends at its end.
    for (uint32_t i = 0; i < count && read >= 0; ++i) read = DKVWebReadArgument(list.args, reader, trace);
  }
  int32_t result = 0;
  if (read < 0) {
    result = dkvsess_body_failure(read);
    if (result == DKV_E_INCOMPLETE)
      connection->SetError(result, kSiteRead);
    else
      connection->SetError(result, read, kSiteRead);
    DKVWebSendError(connection, request, format(kReadError, dkv_or_empty(connection->GetErrorText())).c_str());
  } else {
    OB_PROCESS_MGR* manager = nullptr;
    OB_LOCAL_SESSION* session = nullptr;
    result = ob_get_process_mgr(&manager);
    if (result >= 0 && manager) result = manager->CreateSession(&session);
    if (result >= 0 && !session) result = kFail;
    if (session) {
      obThis* ctx = session->GetContext();
      {
        Bound bound(ctx);
        OB_OBJECT* instance = nullptr;
        result = DKVWebConnectionBegin(session, cls.text, method.text, request, connection);
        if (result >= 0) result = create_instance(ctx, cls.text, &instance);
        if (result < 0) {
          DKVWebSendError(connection, request, format(kNoObject, cls.str()).c_str());
        } else {
          // A holder the instance's destruction clears; it does not count.
          uint32_t holder = dkv_word(instance);
          ob_inst_reflist_add(instance, &holder, 1);
          result = DKVWebInvokeMethod(session, instance, cls.text, method.text, &user, &cgi, request, connection);
          if (holder) ob_destroy_obinst(ctx, dkv_pointer<OB_OBJECT>(holder));
          if (result >= 0) DKVWebConnectionEnd(session);
        }
      }
      session->Release();
    } else {
      DKVWebSendError(connection, request, format(kNoObject, cls.str()).c_str());
    }
  }
  connection->Disconnect();
  connection->Close();
  dkvweb_args_free(&user);
  dkvweb_args_free(&cgi);
  return result;
}
