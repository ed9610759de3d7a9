// The error log of a component: the application server's log through its
// dispatch library, or the event log of the machine under MTS/COM+ through
// an event source the object registers when it is made.
#include <stdint.h>
#include <string.h>

#include <string>

#include "ole/api/kvroimodule.h"
#include "ole/api/loadedproc.h"
#include "core/api/obfield.h"
#include "core/api/otarglist.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "ole/api/txncontext.h"
#include "kvsysslots.h"

namespace {

// The three function types mirror the ANSI (char text) entry points that the handlers below look
// up by name. Calls go through these pointers, so parameter order, widths and calling convention
// must match the library's.
typedef HANDLE(KVAPI* RegisterSource)(const char* server, const char* source);
typedef BOOL(KVAPI* DeregisterSource)(HANDLE source);
typedef BOOL(KVAPI* ReportEvent)(HANDLE source, WORD type, WORD category, DWORD id, void* user, WORD strings,
                                 DWORD data_size, const char** texts, void* data);

constexpr char kAdvapi[] = "advapi32.dll";
constexpr char kEventSource[] = "KV UserObject";
constexpr WORD kEventError = 1;
constexpr uint32_t kHandleField = KV_SYSFIELD_ERRORLOGGING_HANDLE;

// The event-source handle in the called-on object's field; false when the
// object is null.
bool source_of(obThis* ctx, HANDLE* source) {
  OT_DATA_NODE self{};
  int32_t null = 0;
  ot_get_curr_obinst_expr(ctx, &self, &null);
  auto* object = (OB_OBJECT*)(uintptr_t)self.value;
  if (null || object == nullptr) return false;
  const OT_DATA_NODE* handle = ob_get_field_data(ctx, object, kHandleField);
  *source = handle != nullptr ? (HANDLE)(uintptr_t)handle->value : nullptr;
  return true;
}

}  // namespace

// Gives the handle back as the call's result and does not store it in the object itself; the close
// and report handlers read it from kHandleField. The result is 0 outside MTS, or when the library
// function is not found or the registration fails.
SF_HANDLER(fn_txnservice_log_create) {
  (void)argc;
  HANDLE source = nullptr;
  if (KVROI_TxnServerWhich() == TXN_SERVER_MTS) {
    if (auto reg = kv_loaded_proc<RegisterSource>(kAdvapi, "RegisterEventSourceA")) source = reg(nullptr, kEventSource);
  }
  sf::return_long(ctx, (int32_t)(uintptr_t)source);
  return 1;
}

SF_HANDLER(fn_txnservice_log_close) {
  (void)argc;
  // Only MTS registers a source, so elsewhere closing succeeds without looking at the object.
  if (KVROI_TxnServerWhich() != TXN_SERVER_MTS) return 1;
  HANDLE source = nullptr;
  // A null object fails the call with 0, while a null handle below just skips the deregistration.
  if (!source_of(ctx, &source)) return 0;
  if (source != nullptr) {
    if (auto dereg = kv_loaded_proc<DeregisterSource>(kAdvapi, "DeregisterEventSource")) dereg(source);
  }
  return 1;
}

SF_HANDLER(fn_txnservice_log_report) {
  (void)argc;
  sf::TextArg message(ctx);
  // A null message logs nothing and still counts as success.
  if (message.null()) return 1;
  switch (KVROI_TxnServerWhich()) {
    case TXN_SERVER_APPSERVER:
      if (auto log = kv_loaded_proc<KV_OST_LOG_FN>("libodispatch.dll", "OstLog")) {
        // Only the server's log line gets a newline; the event log receives the message as it
        // stands.
        const std::string line = std::string(message.text()) + "\n";
        log(1, line.c_str());
      }
      return 1;
    case TXN_SERVER_MTS: {
      HANDLE source = nullptr;
      if (!source_of(ctx, &source)) return 0;
      // Without a registered source the lookup is skipped, and the message is dropped with
      // success.
      auto report = source != nullptr ? kv_loaded_proc<ReportEvent>(kAdvapi, "ReportEventA") : nullptr;
      if (report != nullptr) {
        // One text, matching the string count of 1 passed below; no binary data goes with it,
        // hence size 0 and a null pointer.
        const char* texts[] = {message.text()};
        report(source, kEventError, 0, 0, nullptr, 1, 0, texts, nullptr);
      }
      return 1;
    }
    default:
      return 1;
  }
}
