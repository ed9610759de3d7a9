// The data of OLE objects in a report file: one stream per numbered OLE
// object in "olestg" ("ole_<object number>", for a child definition
// "ole_<object number>_<definition number>"), a u32 length and the bytes
// the object's control hands out (or its stored block, while it has no
// control).
#include <stdio.h>
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzentries.h"
#include "kvroi.h"
#include "core/api/rzcompile.h"
#include "kvrzentries.h"
#include "kvstgfile.h"
#include "persist/api/rzelements.h"
#include "persist/api/rzreportfile.h"
#include "present/api/rzole.h"
#include "reportfile_local.h"

using namespace rzstg;

namespace {

// A stored block is a u32 length and the bytes; a longer one is refused on
// reading before memory is taken for it.
constexpr uint32_t kBlockMax = 0x7FFFFFF0u;

std::string stream_name(const RZ_OLE_OBJ* ole, uint16_t number) {
  char name[48];
  if (number < RZ_TOP_DEFINITION)
    snprintf(name, sizeof name, "ole_%ld_%d", static_cast<long>(ole->binary_index), number);
  else
    snprintf(name, sizeof name, "ole_%ld", static_cast<long>(ole->binary_index));
  return name;
}

void* control_of(const RZ_OLE_OBJ* ole) {
  return ole->item_count && ole->items && ole->items[0] ? ole->items[0]->control : nullptr;
}

int find_ole(RZ_INSTANCE*, RZ_OBJECT*, void*) { return 1; }

}  // namespace

extern "C" void rzLoadOleObjects(RZ_INSTANCE* in, IStorage* root, uint16_t number) {
  if (!rzHasOleObjects(in)) return;
  IStorage* ole = open_storage(root, "olestg", kOpenRead);
  if (!ole) return;
  RZ_OLE_STG_REF ref = {ole, number};
  rzForEachObject(in, &ref, rzLoadOleObject, RZ_OBJ_OLE);
  release(ole);
}

extern "C" int rzHasOleObjects(RZ_INSTANCE* in) { return rzForEachObject(in, nullptr, find_ole, RZ_OBJ_OLE) != nullptr; }

extern "C" int rzSaveOleObject(RZ_INSTANCE*, RZ_OBJECT* object, void* reference) {
  auto* ole = reinterpret_cast<RZ_OLE_OBJ*>(object);
  const auto* ref = static_cast<const RZ_OLE_STG_REF*>(reference);
  if (ole->binary_index == 0) return 0;
  void* control = control_of(ole);
  KVROI_BINARY taken = {};
  const void* data = nullptr;
  uint32_t length = 0;
  if (control) {
    int32_t has = 0;
    if (KVROI_ControlHasBinary(control, &has) < 0 || !has || KVROI_ControlGetBinary(control, &taken) < 0) return 0;
    data = taken.data;
    length = taken.size;
  } else if (ole->binary) {
    memcpy(&length, ole->binary, 4);
    data = static_cast<const uint8_t*>(ole->binary) + 4;
  } else {
    return 0;
  }
  if (IStream* stream = create_stream(ref->storage, stream_name(ole, ref->number).c_str())) {
    Buffered out(stream, true);
    out.put_u32(length);
    out.write(data, length);
    out.flush();
    release(stream);
  }
  if (control) KVROI_ControlFreeBinary(control, &taken);
  return 0;
}

extern "C" int rzLoadOleObject(RZ_INSTANCE* in, RZ_OBJECT* object, void* reference) {
  auto* ole = reinterpret_cast<RZ_OLE_OBJ*>(object);
  const auto* ref = static_cast<const RZ_OLE_STG_REF*>(reference);
  if (ole->binary_index == 0) return 0;
  IStream* stream = open_stream(ref->storage, stream_name(ole, ref->number).c_str(), kOpenRead);
  if (!stream) return 0;
  DWORD size = 0;
  uint32_t length = 0;
  Buffered source(stream, false);
  uint8_t* block = nullptr;
  // The length must be what the stream holds after it.
  if (stream_length(stream, &size) && source.u32(&length) && length <= kBlockMax && length == size - 4)
    block = static_cast<uint8_t*>(kvstg_alc(in->pool, length + 4, in->sub));
  if (block) {
    memcpy(block, &length, 4);
    if (!source.read(block + 4, length)) {
      kvstg_fee(in->pool, block);
      block = nullptr;
    }
  }
  release(stream);
  if (!block) return 0;
  if (ole->binary) kvstg_fee(in->pool, ole->binary);
  ole->binary = block;
  if (void* control = control_of(ole))
    KVROI_ControlSetBinary(control, block);
  else
    // The control is made from the block when the object is next shown.
    ole->ole_flags |= RZ_OLE_CHANGED;
  return 0;
}

int16_t rzrf::open_ole_storage(const WCHAR* file, DWORD file_mode, DWORD mode, IStorage** root, IStorage** ole) {
  *root = *ole = nullptr;
  if (KVStgOpenStorage(file, nullptr, file_mode, nullptr, 0, root) != S_OK || !*root) {
    *root = nullptr;
    return -8;
  }
  *ole = open_storage(*root, "olestg", mode);
  if (*ole) return 0;
  release(*root);
  return -8;
}

namespace {

// The OLE objects of the instance through the callback over the file's
// "olestg" opened in the modes: 0, -8.
int16_t walk_file(const WCHAR* file, RZ_INSTANCE* in, DWORD file_mode, DWORD mode, RZ_OBJECT_CALLBACK callback) {
  IStorage *root, *ole;
  const int16_t result = rzrf::open_ole_storage(file, file_mode, mode, &root, &ole);
  if (result == 0) {
    RZ_OLE_STG_REF ref = {ole, RZ_TOP_DEFINITION};
    rzForEachObject(in, &ref, callback, RZ_OBJ_OLE);
  }
  release(ole);
  release(root);
  return result;
}

}  // namespace

extern "C" KVEXPORT int16_t KVAPI rzSaveOle(const WCHAR* file, HWND window) {
  RZ_INSTANCE* in = window ? rzInstanceFromWindow(window) : nullptr;
  if (!file || !in) return -5;
  return walk_file(file, in, kOpenUpdate, kOpenUpdate, rzSaveOleObject);
}

extern "C" KVEXPORT int16_t KVAPI rzLoadDataOle(const WCHAR* file, RZ_INSTANCE* in) {
  if (!file || !in) return -5;
  return walk_file(file, in, kOpenFileRead, kOpenRead, rzLoadOleObject);
}
