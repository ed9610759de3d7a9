// The call requests: one class for the five kinds of call, run on the
// serving session's thread. A failure goes back to the caller as an error
// reply; a posted invoke (no reply wanted) sends nothing back at all.
#include "call_values.h"
#include "core/api/obcall.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"

namespace {

constexpr const char* kUnknown = "<unknown>";

// While a call of another session runs, a runtime error in the serving
// session neither ends its application nor shows a message box: it travels
// back to the caller instead.
class QuietErrors {
 public:
  explicit QuietErrors(obThis* s) : s_(s), suspend_(rt_vm_state(s)->error_no_suspend), box_(rt_vm_state(s)->error_no_box) {
    rt_vm_state(s_)->error_no_suspend = 1;
    rt_vm_state(s_)->error_no_box = 1;
  }
  ~QuietErrors() {
    rt_vm_state(s_)->error_no_suspend = suspend_;
    rt_vm_state(s_)->error_no_box = box_;
  }

 private:
  obThis* s_;
  int32_t suspend_;
  int32_t box_;
};

}  // namespace

OB_CALL_REQUEST::OB_CALL_REQUEST(OB_CALL_DATA* call_data, uint32_t call_kind, int sync)
    : call(call_data), kind(call_kind), synchronous(sync) {
  call->AddRef();
  call->SetSequenceNumber(GetSequenceNumber());
}

OB_CALL_REQUEST::~OB_CALL_REQUEST() { call->Release(); }

OBEXPORT OB_CALL_REQUEST* OBAPI ob_init_queue_request(OB_CALL_DATA* call) {
  return call ? new OB_CALL_REQUEST(call, call->kind, call->kind != OB_CALL_KIND_RELEASE) : nullptr;
}

OBEXPORT OB_CALL_REQUEST* OBAPI ob_init_invoke_request(OB_CALL_DATA* call, int synchronous) {
  return call ? new OB_CALL_REQUEST(call, OB_CALL_KIND_INVOKE, synchronous ? 1 : 0) : nullptr;
}

int32_t KVAPI OB_CALL_REQUEST::QueryInterface(const void* iid, void** out) {
  return call->QueryInterface(static_cast<const uint8_t*>(iid), out);
}

uint32_t KVAPI OB_CALL_REQUEST::SetSequenceNumber(uint32_t number) {
  call->SetSequenceNumber(number);
  return OB_REQUEST::SetSequenceNumber(number);
}

int32_t KVAPI OB_CALL_REQUEST::ReportError(obThis* session, int id, const char* text, int reply) {
  RT_ERROR_STRUCT* record = _rt_build_error_struct(session, id, text);
  if (reply) call->ReplyError(record);
  if (record) rt_free_error_struct(session, record);
  return 0;
}

int32_t KVAPI OB_CALL_REQUEST::CollectResults(int32_t status, OB_REQUEST* reply) {
  return call->CollectResults(status, reply);
}

int32_t KVAPI OB_CALL_REQUEST::Execute(obThis* s) {
  QuietErrors quiet(s);
  OB_INSTANCE_HANDLE* handle = nullptr;
  int32_t status = call->FindTargetHandle(&handle);
  OB_OBJECT* inst = handle ? handle->GetInstance() : nullptr;
  const char* class_name = nullptr;
  call->GetClassName(&class_name);
  switch (kind) {
    case OB_CALL_KIND_INVOKE: {
      uint16_t id = 0, argc = 0;
      uint32_t reply_wanted = 0;
      const char* name = nullptr;
      OT_DATA_NODE* args = nullptr;
      if (status >= 0) status = call->GetRoutineId(&id, &reply_wanted);
      if (status >= 0 && id == OB_CALL_BY_NAME) status = call->GetRoutineName(&name, &reply_wanted);
      if (status >= 0) status = call->GetArgumentCount(&argc);
      if (status >= 0) status = call->GetArguments(&args);
      if (status < 0) {
        ReportError(s, RT_ERR_EXT_FUNCTION, class_name, synchronous);
        break;
      }
      OT_DATA_NODE result{};
      if (!inst) {
        rt_error(s, RT_ERR_NULL_OBJECT);
        status = OB_E_FAIL;
      } else if (name) {
        // A name that begins with "+" is called without it, with the
        // instance's second flag set.
        uint32_t plus = name[0] == '+' ? 1u : 0u;
        status = inst->invoke_dynamic(nullptr, plus, name + plus, argc, args, &result);
      } else {
        status = inst->invoke_static(nullptr, id, argc, args, &result);
      }
      if (status >= 0) {
        status = call->Reply(&result, result.type != OT_DOUBLE && result.type != OT_DECIMAL);
      } else if (RT_ERROR_STRUCT* current = _rt_get_current_error_struct(s, s)) {
        if (synchronous) call->ReplyError(current);
        rt_free_error_struct(s, current);
      } else {
        ReportError(s, RT_ERR_EXT_FUNCTION, class_name, synchronous);
      }
      // The routine took over the values passed to it; the references the
      // unpacked objects hold go.
      for (uint16_t i = 0; args && i < argc; ++i) ob_call_free_object(s, &args[i]);
      break;
    }
    case OB_CALL_KIND_GET_FIELD:
    case OB_CALL_KIND_SET_FIELD: {
      uint16_t index = 0, argc = 0;
      OT_DATA_NODE* args = nullptr;
      if (status >= 0) status = call->GetFieldIndex(&index);
      if (status >= 0 && kind == OB_CALL_KIND_SET_FIELD) {
        status = call->GetArgumentCount(&argc);
        if (status >= 0) status = call->GetArguments(&args);
      }
      if (status >= 0 && !inst) {
        rt_error(s, RT_ERR_NULL_OBJECT);
        status = OB_E_FAIL;
      }
      OT_DATA_NODE value{};
      if (kind == OB_CALL_KIND_GET_FIELD) {
        if (status >= 0) status = inst->get_field(index, &value);
      } else if (args) {
        // The field takes the value over; what it does not keep goes, also
        // when nothing was stored.
        status = ob_set_field_handing_over(s, status >= 0 ? inst : nullptr, index, &args[0]);
      } else if (status >= 0) {
        status = OB_E_FAIL;
      }
      if (status >= 0)
        status = kind == OB_CALL_KIND_GET_FIELD ? call->Reply(&value, 0) : call->Reply(nullptr, 1);
      else
        ReportError(s, RT_ERR_EXT_PROPERTY, class_name, 1);
      break;
    }
    case OB_CALL_KIND_DESTROY:
      if (status >= 0 && handle) status = handle->DestroyInstance();
      if (status >= 0) {
        call->Reply(nullptr, 1);
        call->ReleaseTargetHandle();
      }
      break;
    case OB_CALL_KIND_RELEASE:
      if (handle) {
        handle->Release();
        handle = nullptr;
      }
      status = call->ReleaseTargetHandle();
      break;
    default:
      status = OB_E_FAIL;
      break;
  }
  if (handle) handle->Release();
  return status;
}

int32_t KVAPI OB_CALL_REQUEST::Abort(obThis* s) {
  uint16_t id = 0;
  uint32_t reply_wanted = 0;
  if (kind == OB_CALL_KIND_INVOKE) {
    if (call->GetRoutineId(&id, &reply_wanted) < 0) reply_wanted = 0;
    ReportError(s, RT_ERR_EXT_FUNCTION, kUnknown, (int)reply_wanted);
  } else if (kind == OB_CALL_KIND_SET_FIELD || kind == OB_CALL_KIND_GET_FIELD) {
    ReportError(s, RT_ERR_EXT_PROPERTY, kUnknown, 1);
  }
  return 0;
}

int32_t KVAPI OB_CALL_REQUEST::Cancel(obThis*) { return 0; }
int KVAPI OB_CALL_REQUEST::IsSynchronous() { return synchronous; }
int KVAPI OB_CALL_REQUEST::IsLocal() { return 0; }
int KVAPI OB_CALL_REQUEST::IsReply() { return 0; }
void KVAPI OB_CALL_REQUEST::MarkObjects(obThis*) {}
