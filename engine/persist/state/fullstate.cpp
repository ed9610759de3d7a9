// The full state as one block of bytes: written through a memory storage
// the block is made from, and opened again as one to rebuild the control.
#include "core/api/rzinstance.h"
#include "kvrzentries.h"
#include "kvstgfile.h"
#include "persist/api/rzfullstate.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzrowstore.h"
#include "state_local.h"

using namespace rzstate;

namespace {

constexpr DWORD kCreate = 0x1012;
constexpr DWORD kOpenBlock = 0x20;

// State bits that follow from the definition: the new instance keeps its
// own when it takes the old window's state.
constexpr uint32_t kDefinitionBits1 = RZ_SF1_HAS_EXPRESSIONS | RZ_SF1_HAS_GRAPHS;
constexpr uint32_t kDefinitionBits2 = RZ_SF2_HAS_OLE | RZ_SF2_NESTED | RZ_SF2_HAS_NESTED;

// Date and datetime columns take the same values.
uint8_t comparable(uint8_t type) { return type == RZ_TYPE_DATE ? static_cast<uint8_t>(RZ_TYPE_DATETIME) : type; }

bool same_columns(const RZ_ROW_STORE* a, const RZ_ROW_STORE* b) {
  if (a->cellCount != b->cellCount) return false;
  for (int16_t c = 1; c < a->cellCount; ++c)
    if (comparable(a->column[c].type) != comparable(b->column[c].type)) return false;
  return true;
}

uint32_t carried(uint32_t old_word, uint32_t own_word, uint32_t definition) {
  return (old_word & ~definition) | (own_word & definition);
}

// The old window's display state goes with the same rows to the new
// instance; the controls sharing the rows are handed over by the caller.
void take_window_state(RZ_INSTANCE* made, const RZ_INSTANCE* old) {
  made->style = old->style;
  made->state1 = carried(old->state1, made->state1, kDefinitionBits1);
  made->state2 = carried(old->state2, made->state2, kDefinitionBits2);
  made->state3 = old->state3;
  for (int i = 0; i < 2; ++i) made->hscroll[i] = old->hscroll[i];
  for (int i = 0; i < 3; ++i) made->vscroll[i] = old->vscroll[i];
  made->split_position = old->split_position;
}

}  // namespace

extern "C" KVEXPORT int32_t KVAPI rzGetFullState(HWND window, void** block, int32_t* rows) {
  if (block) *block = nullptr;
  if (rows) *rows = 0;
  RZ_INSTANCE* in = window ? rzInstanceFromWindow(window) : nullptr;
  if (!in || !in->row_store) return -5;
  IStorage* storage = nullptr;
  if (KVStgCreateMemory(nullptr, kCreate, 0, &storage) != S_OK || !storage) return 0;
  const int32_t written = rzSaveStateStorage(window, storage);
  if (rows) *rows = written < 0 ? -1 : written;
  DWORD length = 0;
  void* bytes = written < 0 ? nullptr : KVStgCommitMemory(storage, in->pool, in->sub, &length);
  release(storage);
  if (!bytes) return written < 0 ? -1 : 0;
  if (block) *block = bytes;
  else kvstg_fee(in->pool, bytes);
  return static_cast<int32_t>(length);
}

extern "C" KVEXPORT int32_t KVAPI rzSetFullState(HWND window, const void* bytes, void* passed, int32_t length,
                                                 void** storageOut, RZ_INSTANCE** instanceOut) {
  if (storageOut) *storageOut = nullptr;
  if (instanceOut) *instanceOut = nullptr;
  if (window && !IsWindow(window)) return -1;
  if (!bytes || length <= 0) return -1;
  RZ_INSTANCE* old = window ? rzInstanceFromWindow(window) : nullptr;
  IStorage* storage = nullptr;
  if (KVStgOpenMemory(bytes, static_cast<DWORD>(length), nullptr, 0, nullptr, kOpenBlock, &storage) != S_OK ||
      !storage)
    return -1;
  // UNFINISHED: the old control gives up its OLE object reference and its
  // container's storage before the new one loads, once OLE controls hold
  // them; the instance holds neither yet.
  RZ_INSTANCE* made = rzLoadFileBlob(bytes, static_cast<DWORD>(length), static_cast<obThis*>(passed), storage);
  if (!made || !made->row_store) {
    if (made) rzFree(made);
    release(storage);
    return -1;
  }
  int32_t result = 3;
  if (old && old->row_store) {
    result = same_columns(old->row_store, made->row_store) ? 1 : 2;
    if (old->presentation_style != made->presentation_style)
      result = made->presentation_style == RZ_STYLE_COMPOSITE ? 3 : 2;
    if (result == 1) take_window_state(made, old);
    else made->style = old->style;
  }
  if (storageOut) *storageOut = storage;
  else release(storage);
  if (instanceOut) *instanceOut = made;
  else rzFree(made);
  return result;
}
