// The spill file of disk storage: opening, appending, reading, truncating
// and closing it.
#include <string.h>

#include <windows.h>

#include "core/api/rztext.h"
#include "rows/api/rzspill.h"
#include "rows/store/store_local.h"

namespace {

constexpr char kTag[4] = {'R', 'Z', 'T', 'M'};
constexpr uint32_t kTagSize = sizeof kTag;

bool isOpen(const RZ_SPILL_FILE* spill) { return spill && spill->file && spill->file != INVALID_HANDLE_VALUE; }

bool seek(HANDLE file, uint32_t offset) {
  LONG high = 0;
  DWORD at = SetFilePointer(file, static_cast<LONG>(offset), &high, FILE_BEGIN);
  return !(at == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) && at == offset && high == 0;
}

// Gives up a spill file that could not be made ready: the handle closed,
// the file made for its name removed, the record and the name freed.
void discard(RZ_ROW_STORE* store, KVSTG_POOL* pool, RZ_SPILL_FILE* spill) {
  // An opened file has lost its name already; one that could not be opened
  // still has the empty file its name was made with.
  if (isOpen(spill))
    CloseHandle(spill->file);
  else if (spill->name)
    DeleteFileA(spill->name);
  if (spill->name)
    kvstg_fee(pool, spill->name);
  kvstg_fee(pool, spill);
  store->spillFile = nullptr;
  store->storageMode = RZ_STORAGE_MEMORY;
}

}  // namespace

void rzSpillFileOpen(RZ_ROW_STORE* store, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  if (store->storageMode != RZ_STORAGE_DISK) {
    store->storageMode = RZ_STORAGE_MEMORY;
    return;
  }
  if (store->spillFile)
    return;
  auto* spill = static_cast<RZ_SPILL_FILE*>(kvstg_alc(pool, sizeof(RZ_SPILL_FILE), sub));
  if (!spill) {
    store->storageMode = RZ_STORAGE_MEMORY;
    return;
  }
  memset(spill, 0, sizeof *spill);
  store->spillFile = spill;
  spill->name = rzTempFileName(pool, sub);
  if (spill->name)
    spill->file = CreateFileA(spill->name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_RANDOM_ACCESS | FILE_FLAG_DELETE_ON_CLOSE,
                              nullptr);
  if (!isOpen(spill)) {
    discard(store, pool, spill);
    return;
  }
  // The tag goes at offset 0, so the end offset tells whether it went.
  rzSpillWrite(store, spill, kTagSize, kTag);
  if (spill->endOffset != kTagSize)
    discard(store, pool, spill);
}

void rzSpillFileClose(RZ_ROW_STORE* store, KVSTG_POOL* pool) {
  RZ_SPILL_FILE* spill = store->spillFile;
  if (store->storageMode != RZ_STORAGE_DISK || store->shareOwner || !spill)
    return;
  if (isOpen(spill))
    CloseHandle(spill->file);
  kvstg_fee(pool, spill->name);
  kvstg_fee(pool, spill);
  store->spillFile = nullptr;
}

void rzSpillFileTruncate(RZ_ROW_STORE* store) {
  RZ_SPILL_FILE* spill = store->spillFile;
  if (store->storageMode != RZ_STORAGE_DISK || !isOpen(spill))
    return;
  spill->endOffset = kTagSize;
  if (seek(spill->file, kTagSize))
    SetEndOfFile(spill->file);
}

uint32_t rzSpillWrite(RZ_ROW_STORE* store, RZ_SPILL_FILE* spill, uint32_t count, const void* source) {
  if (!isOpen(spill) || spill->endOffset > UINT32_MAX - count || !seek(spill->file, spill->endOffset))
    return 0;
  DWORD written = 0;
  if (!WriteFile(spill->file, source, count, &written, nullptr) || written != count)
    return 0;
  uint32_t at = spill->endOffset;
  spill->endOffset += count;
  return at;
}

uint32_t rzSpillWriteValue(RZ_ROW_STORE* store, const void* value, int16_t column) {
  RZ_SPILL_FILE* spill = store->spillFile;
  uint8_t type = store->column[column].type;
  if (!rzTypeIsText(type)) {
    uint32_t size = rzTypeValueSize(type);
    return size ? rzSpillWrite(store, spill, size, value) : 0;
  }
  // A text record: its length, then its bytes without the terminator. The
  // length is written first so that a record cut short by a failed write
  // is never referenced.
  const char* text = static_cast<const char*>(value);
  uint32_t length = static_cast<uint32_t>(type == RZ_TYPE_TIMESTAMP ? strnlen(text, RZ_TIMESTAMP_SIZE - 1)
                                                                    : strlen(text));
  uint32_t at = rzSpillWrite(store, spill, sizeof length, &length);
  if (!at || (length && !rzSpillWrite(store, spill, length, text)))
    return 0;
  return at;
}

int rzSpillRead(RZ_ROW_STORE* store, RZ_SPILL_FILE* spill, uint32_t count, uint32_t offset, void* dest) {
  // Only what was appended is read: a cell never points into the tag or
  // beyond the end.
  if (!isOpen(spill) || offset < kTagSize || offset > spill->endOffset || count > spill->endOffset - offset ||
      !seek(spill->file, offset))
    return 0;
  DWORD read = 0;
  return ReadFile(spill->file, dest, count, &read, nullptr) && read == count ? 1 : 0;
}
