// Object data blobs of an OLE control: the input is the bytes of a blob (its
// length word is made here), loaded into a control of the thread's OLE
// state as a compound file or, failing that, as an image of the older
// stream format converted through a temporary file. The control either
// holds the loaded object or stays empty; it is destroyed again.
#include <vector>

#include "../fuzz_target.h"
#include "kvroi.h"
#include "kvoleobject_local.h"
#include "ole/api/kvolecontrol.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  if (KVROI_Init() < 0) return 0;
  KVROI_CONTROLCREATE record{};
  void* made = nullptr;
  if (KVROI_ControlCreate(&record, &made) == 0 && made != nullptr) {
    auto* control = static_cast<KVOLECONTROL*>(made);
    std::vector<uint8_t> blob(4 + size);
    const uint32_t length = static_cast<uint32_t>(size);
    memcpy(blob.data(), &length, 4);
    if (size) memcpy(blob.data() + 4, data, size);
    if (KvOleLoadFromBlob(control, blob.data()) < 0 && (control->object != nullptr || control->storage != nullptr))
      abort();  // a refused blob leaves the control empty
    KVROI_ControlDestroy(made);
  }
  KVROI_Term();
  return 0;
}
