// The state status: the row-identity table alone, marking the control as
// in step with its partner.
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
