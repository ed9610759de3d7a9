// Messages as a transport receives them: the input is the whole wire image,
// placed by one block write. Every header accessor and the body are read,
// then the image is handed to a connection over the "Local" driver as an
// incoming message (a damaged or refused request gets its error reply).
#include "../fuzz_target.h"
#include "dob/api/smi.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  SMI_SERVICE_MANAGER* manager = nullptr;
  smi_get_service_manager(&manager);
  SMIMSG* m = smi_new_message(static_cast<uint32_t>(size));
  if (!m) return 0;
  m->DoingBlockWrite();
  if (size) memcpy(m->GetBlockPointer(static_cast<uint32_t>(size)), data, size);
  m->Advance(static_cast<uint32_t>(size));
  int32_t reply = 0, flag = 0, more = 0;
  uint8_t id = 0;
  uint32_t number = 0, stamp = 0;
  const int32_t r = m->GetFlags(&reply, &flag, &more);
  if (m->GetServiceId(&id) != r || m->GetSequenceNumber(&number) != r || m->GetTimeStamp(&stamp) != r) abort();
  DataIter* body = nullptr;
  if (m->GetBodyIterator(&body) == 0) {
    char* text = nullptr;
    uint32_t v = 0;
    while (shmi_DataIter_GetULong(body, &v) == 0) {
    }
    shmi_DataIter_Reset(body);
    if (shmi_DataIter_GetString(body, nullptr, nullptr, &text) == 0) free(text);
    shmi_DataIter_Release(body);
  } else if (r == 0) {
    abort();  // a readable header always gives its body
  }
  SMI_CONNECTION* c = nullptr;
  if (manager->CreateLocalConnection(&c) == 0) {
    c->SetProperty("__DriverName", "Local");
    c->Connect();
    c->HandleIncoming(m);
    c->Release();
  }
  m->Release();
  return 0;
}
