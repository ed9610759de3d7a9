// The spill file of disk storage.
#include <windows.h>

#include "rows/api/rzspill.h"

void rzSpillFileOpen(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  // UNFINISHED: disk storage opens its temporary file here. Until it does,
  // a store asking for disk storage takes the road of a file that cannot be
  // opened: it carries on in memory storage without a spill file.
  store->spillFile = nullptr;
  store->storageMode = RZ_STORAGE_MEMORY;
}

void rzSpillFileClose(RZ_ROW_STORE* store, KVSTG_POOL* pool) {
  RZ_SPILL_FILE* spill = store->spillFile;
  if (store->storageMode != RZ_STORAGE_DISK || store->shareOwner || !spill)
    return;
  if (spill->file && spill->file != INVALID_HANDLE_VALUE)
    CloseHandle(spill->file);
  kvstg_fee(pool, spill->name);
  kvstg_fee(pool, spill);
  store->spillFile = nullptr;
}

uint32_t rzSpillWriteValue(RZ_ROW_STORE* store, const void* value, int16_t column) {
  // UNFINISHED: records are appended once disk storage opens its file; no
  // store has one yet, and a write without a file fails.
  return 0;
}

int rzSpillRead(RZ_ROW_STORE* store, RZ_SPILL_FILE* spill, uint32_t count, uint32_t offset, void* dest) {
  // UNFINISHED: records are read once disk storage opens its file; a read
  // without a file fails.
  return 0;
}
