// The body of a web request (EXEC_WEB_KV) as a server receives it: the
// input stands behind the session header and goes through the whole
// request on a connection without a link, its sessions failing to be made
// so that every input ends in a reply; then each value text of the input's
// arguments is converted to every parameter type, scalar and array.
#include "../fuzz_obsession.h"
#include "../fuzz_target.h"
#include "core/api/obarray.h"
#include "core/api/obprocmgr.h"
#include "core/api/otvalue.h"
#include "dob/api/dkvweb.h"

namespace {

// The message and session headers of a request of code 127, version 0.
const uint8_t kHeaders[] = {0x00, 0x0A, 'M', 'I', 'B', 'L', 'O', 'B', 0x00, 0x00, 0x00, 0x12, 'S', 'M', 'I',
                            'M',  'S',  'G', 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0x0C, 'S', 'E', 'S', 'N', 'S', 'R', 'V', 'C', 0x00, 0x7F};

SMIMSG* received(const uint8_t* data, size_t size) {
  const uint32_t n = static_cast<uint32_t>(sizeof kHeaders + size);
  SMIMSG* message = smi_new_message(n);
  if (!message) return nullptr;
  message->DoingBlockWrite();
  uint8_t* p = message->GetBlockPointer(n);
  memcpy(p, kHeaders, sizeof kHeaders);
  if (size) memcpy(p + sizeof kHeaders, data, size);
  message->Advance(n);
  return message;
}

obThis* KVAPI no_runtime(HINSTANCE, const char*, char**, uint32_t, int32_t, KVSTG_POOL*, obThis*) { return nullptr; }
const OB_RUNTIME_HOOKS kNoRuntimes = {no_runtime, nullptr, nullptr};

// Reads the arguments of the body again and converts their texts.
void convert_all(obThis* ctx, const uint8_t* data, size_t size) {
  SMIMSG* message = received(data, size);
  if (!message) return;
  uint8_t code = 0, version = 0;
  DataIter* reader = nullptr;
  if (dkvsess_read_header(message, &code, &version, &reader) >= 0) {
    char* skipped = nullptr;
    DKV_WEB_ARGS args{};
    int32_t r = 0;
    for (int i = 0; i < 2 && r >= 0; ++i) {
      r = dkvsess_read_text(reader, &skipped);
      free(skipped);
    }
    uint32_t count = 0;
    if (r >= 0) r = shmi_DataIter_GetULong(reader, &count);
    for (uint32_t i = 0; i < count && r >= 0; ++i) r = DKVWebReadArgument(&args, reader, nullptr);
    uint16_t bounded[6] = {0, 0x0C00};
    const int32_t bounds[] = {1, 3};
    ob_set_arraydef(ctx, bounded, 1, OB_ARRAYDEF_BOUNDED_KIND, bounds);
    uint16_t unbounded[2] = {0, 0x0C00};
    for (int32_t e = 0; e < args.count; ++e) {
      const DKV_WEB_ARG* entry = dkvweb_args_at(&args, e);
      for (uint16_t type = 0; type <= 20; ++type) {
        for (uint16_t mode = 0; mode < 4; ++mode) {
          const DKV_WEB_PARAM scalar{entry->name, type, static_cast<uint16_t>(mode << 1), nullptr};
          OT_DATA_NODE item{};
          DKVWebSetArgument(ctx, &item, entry, nullptr, &scalar);
          ot_free_out_node(ctx, &item);
        }
        if (type == 0 || type > OT_CHARACTER) continue;
        for (const uint16_t* def : {static_cast<const uint16_t*>(bounded), static_cast<const uint16_t*>(unbounded)}) {
          const DKV_WEB_PARAM array{entry->name, type, DKV_WEB_PARAM_ARRAY, def};
          OT_DATA_NODE item{};
          DKVWebSetArgument(ctx, &item, entry, nullptr, &array);
          ot_free_out_node(ctx, &item);
        }
      }
    }
    dkvweb_args_free(&args);
  }
  if (reader) shmi_DataIter_Release(reader);
  message->Release();
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  SMI_SERVICE_MANAGER* manager = nullptr;
  smi_get_service_manager(&manager);
  FuzzObSession session;
  SMI_CONNECTION* connection = nullptr;
  if (!session.ctx || manager->CreateLocalConnection(&connection) != 0) return 0;
  const OB_RUNTIME_HOOKS* previous = ob_set_runtime_hooks(&kNoRuntimes);
  if (SMIMSG* message = received(data, size)) {
    uint8_t code = 0, version = 0;
    DataIter* reader = nullptr;
    if (dkvsess_read_header(message, &code, &version, &reader) >= 0) {
      DKVWebExecuteRequest(message, version, reader, connection);
      shmi_DataIter_Release(reader);
    }
    message->Release();
  }
  ob_set_runtime_hooks(previous);
  connection->Release();
  convert_all(session.ctx, data, size);
  return 0;
}
