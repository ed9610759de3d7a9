// Script values of the session protocol as a server reads the arguments of
// a call: the input is the body after the session header, a u16 count and
// that many values (by-reference arguments allowed at the top). Each value
// read is written again as a reply would write it; the session goes after
// each input.
#include "../fuzz_obsession.h"
#include "../fuzz_target.h"
#include "core/api/oblocalsession.h"
#include "core/api/otvalue.h"
#include "dob/api/dkvmsg.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  SMI_SERVICE_MANAGER* manager = nullptr;
  smi_get_service_manager(&manager);
  SMIMSG* head = smi_new_message(0);
  if (!head) return 0;
  dkvsess_write_request_header(head, DKV_REQ_INVOKE, 1);
  const uint32_t at = head->GetSize();
  SMIMSG* message = smi_new_message(static_cast<uint32_t>(at + size));
  message->DoingBlockWrite();
  DataIter* image = head->GetBlobIterator();
  memcpy(message->GetBlockPointer(at), shmi_DataIter_GetBlockPointer(image), at);
  shmi_DataIter_Release(image);
  head->Release();
  message->Advance(at);
  if (size) memcpy(message->GetBlockPointer(static_cast<uint32_t>(size)), data, size);
  message->Advance(static_cast<uint32_t>(size));
  FuzzObSession session;
  obThis* ctx = session.ctx;
  SMI_CONNECTION* connection = nullptr;
  uint8_t code = 0, version = 0;
  DataIter* reader = nullptr;
  if (ctx && manager->CreateLocalConnection(&connection) == 0 &&
      dkvsess_read_header(message, &code, &version, &reader) == 0) {
    auto* m = new DKV_MARSHALING(nullptr, ob_get_local_session(ctx), connection, message);
    m->AddRef();
    uint16_t count = 0;
    if (shmi_DataIter_GetUShort(reader, &count) == 0 && count <= dkvsess_bytes_left(reader)) {
      OT_DATA_NODE items[64];
      uint16_t n = 0;
      for (; n < count && n < 64; n++) {
        uint16_t group = 0;
        if (m->ReadValue(reader, &items[n], 1, &group, 1) < 0) break;
      }
      SMIMSG* reply = smi_new_message(0);
      dkvsess_write_reply_header(reply, DKV_REPLY_RESULT, 1, 1);
      m->currentMessage->Release();
      m->currentMessage = reply;
      for (uint16_t i = 0; i < n; i++) {
        m->WriteValue(&items[i], nullptr);
        if ((items[i].flags & 0x00C0u) != 0x0080u) ot_free_out_node(ctx, &items[i]);
      }
    }
    shmi_DataIter_Release(reader);
    m->Release();
  }
  if (connection) connection->Release();
  message->Release();
  return 0;
}
