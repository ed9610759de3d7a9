// The state status (the row-identity table alone, marking the control as
// in step with its partner) and the full state of a control.
#include "changes_local.h"

int32_t rzGetStateStatus(HWND window, void** blob) {
  RZ_INSTANCE* in = rzChangesInstance(window);
  if (blob) *blob = nullptr;
  if (!in) return -5;
  DataBlob* s = shmi_CreateDataBlob();
  if (!s) return -1;
  shmi_DataBlob_addString(s, kBlobTitle);
  shmi_DataBlob_addString(s, kVersion70);
  shmi_DataBlob_addString(s, "RSM");
  rzStateWriteRowIds(in, s, RZ_ROWIDS_WRITE_BLOB);
  void* out = nullptr;
  const int32_t length = rzChangesCopyOut(in, s, &out);
  shmi_DataBlob_Release(s);
  if (blob) *blob = out;
  else kvstg_fee(in->pool, out);
  return length;
}

// UNFINISHED: the full state is written into and read from a memory storage
// once the storage files and the compiled object image exist; until then
// no storage can be made (0, no block) and nothing can be restored (-1).
int32_t rzGetFullState(HWND window, void** block, int32_t* rows) {
  if (block) *block = nullptr;
  if (rows) *rows = 0;
  return rzChangesInstance(window) ? 0 : -5;
}

int32_t rzSetFullState(HWND window, const void*, void*, int32_t, void** storage, RZ_INSTANCE** instance) {
  (void)window;
  if (storage) *storage = nullptr;
  if (instance) *instance = nullptr;
  return -1;
}
