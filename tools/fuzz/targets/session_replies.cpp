// Replies of the session protocol as a client receives them: the input is
// the whole wire image. A client marshaller that sent two by-reference
// arguments reads it (result, error record or done), and the session
// replies' own bodies are read by their codes; the session goes after each
// input.
#include "../fuzz_obsession.h"
#include "../fuzz_target.h"
#include "core/api/oblocalsession.h"
#include "core/api/otvalue.h"
#include "dob/api/dkvmsg.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  SMI_SERVICE_MANAGER* manager = nullptr;
  smi_get_service_manager(&manager);
  SMIMSG* message = smi_new_message(static_cast<uint32_t>(size));
  if (!message) return 0;
  message->DoingBlockWrite();
  if (size) memcpy(message->GetBlockPointer(static_cast<uint32_t>(size)), data, size);
  message->Advance(static_cast<uint32_t>(size));
  FuzzObSession session;
  obThis* ctx = session.ctx;
  SMI_CONNECTION* connection = nullptr;
  if (ctx && manager->CreateLocalConnection(&connection) == 0) {
    uint8_t code = 0, version = 0;
    DataIter* reader = nullptr;
    if (dkvsess_read_header(message, &code, &version, &reader) == 0) {
      if (code == DKV_REPLY_CONNECTION_INFO) {
        DKV_CONNECTION_INFO* list = nullptr;
        uint32_t count = 0;
        uint8_t v = 0;
        if (dkvsess_read_connection_info(reader, &list, &count, &v) == 0) dkvsess_free_connection_info(list, count);
      } else if (code == DKV_REPLY_SESSION || code == DKV_REPLY_INSTANCE) {
        uint32_t id = 0;
        uint8_t privilege = 0;
        if (shmi_DataIter_GetULong(reader, &id) == 0 && code == DKV_REPLY_SESSION) shmi_DataIter_GetByte(reader, &privilege);
      }
      shmi_DataIter_Release(reader);
    }
    // The caller's two variables, sent by reference.
    OT_DATA_NODE first{1, 0x1D00, OT_LONG};
    OT_DATA_NODE second{0, 0x0D00, OT_STRING};
    OT_DATA_NODE args[2] = {
        {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ot_build_simple_refpak(ctx, &first, 0xFFFF))), 0x0080,
         OT_LONG},
        {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ot_build_simple_refpak(ctx, &second, 0xFFFF))), 0x0080,
         OT_STRING}};
    auto* m = new DKV_MARSHALING(nullptr, ob_get_local_session(ctx), connection);
    m->AddRef();
    m->currentMessage = smi_new_message(0);
    dkvsess_write_request_header(m->currentMessage, DKV_REQ_INVOKE, 1);
    if (args[0].value && args[1].value && m->WriteValue(&args[0], nullptr) == 0 && m->WriteValue(&args[1], nullptr) == 0) {
      if (m->ReadReply(0, message) >= 0) {
        OT_DATA_NODE value{};
        if (m->GetReturnValue(&value) == 0) ot_free_out_node(ctx, &value);
      }
    }
    m->Release();
    for (OT_DATA_NODE& a : args)
      if (a.value) ot_release_refpak(ctx, reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(a.value)));
    ot_free_out_node(ctx, &second);
    connection->Release();
  }
  message->Release();
  return 0;
}
