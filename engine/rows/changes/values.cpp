// The items of the change blob by column type: texts as strings, numbers
// in their widths, dates and times as date-times and decimals as decimals.
#include <string.h>

#include "changes_local.h"
#include "rows/api/rzitem.h"

// Converts single column values to and from the change stream, and copies a finished stream into
// pool memory for the caller. The stream's reader picks its case from the local column type, so
// the write and read switches must stay in step. Blob, OLE and timestamp columns are handled by
// the callers before they get here.
RZ_INSTANCE* rzChangesInstance(HWND window) { return window ? rzInstanceFromWindow(window) : nullptr; }

void rzChangesWriteValue(DataBlob* s, uint8_t type, const void* value) {
  switch (type) {
    case RZ_TYPE_CHAR:
      shmi_DataBlob_addString(s, static_cast<const char*>(value));
      break;
    case RZ_TYPE_NUMBER:
      shmi_DataBlob_addDouble(s, *static_cast<const double*>(value));
      break;
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME:
      shmi_DataBlob_addDateTime(s, static_cast<const SH_TIME*>(value));
      break;
    case RZ_TYPE_DECIMAL:
      shmi_DataBlob_addDecimal(s, static_cast<const SH_DEC*>(value));
      break;
    case RZ_TYPE_REAL:
      shmi_DataBlob_addFloat(s, *static_cast<const float*>(value));
      break;
    case RZ_TYPE_LONG:
      shmi_DataBlob_addLong(s, *static_cast<const int32_t*>(value));
      break;
    case RZ_TYPE_ULONG:
      shmi_DataBlob_addULong(s, *static_cast<const uint32_t*>(value));
      break;
    default:
      break;
  }
}

// On success the value is pool memory that the caller must free, as free_record does; on failure
// it stays null.
bool rzChangesReadValue(RZ_INSTANCE* in, DataIter* s, uint8_t type, void** value) {
  *value = nullptr;
  union {
    double d;
    float f;
    int32_t l;
    uint32_t u;
    SH_TIME t;
    SH_DEC dec;
  } v;
  memset(&v, 0, sizeof v);
  int32_t r;
  switch (type) {
    // The string already comes from the pool, so it is handed over without the copy the other
    // types need.
    case RZ_TYPE_CHAR: {
      char* text = nullptr;
      if (shmi_DataIter_GetString(s, in->pool, in->sub, &text) != SHMI_OK)
        return false;
      *value = text;
      return true;
    }
    case RZ_TYPE_NUMBER:
      r = shmi_DataIter_GetDouble(s, &v.d);
      break;
    // These types share one stream form, which lets read_head accept a DATE column against a
    // DATETIME one.
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME:
      r = shmi_DataIter_GetDateTime(s, &v.t);
      break;
    case RZ_TYPE_DECIMAL:
      r = shmi_DataIter_GetDecimal(s, &v.dec);
      break;
    case RZ_TYPE_REAL:
      r = shmi_DataIter_GetFloat(s, &v.f);
      break;
    case RZ_TYPE_LONG:
      r = shmi_DataIter_GetLong(s, &v.l);
      break;
    case RZ_TYPE_ULONG:
      r = shmi_DataIter_GetULong(s, &v.u);
      break;
    default:
      return false;
  }
  if (r != SHMI_OK)
    return false;
  *value = rzItemValueCopy(in->pool, in->sub, type, &v);
  return *value != nullptr;
}

int32_t rzChangesCopyOut(RZ_INSTANCE* in, DataBlob* s, void** out) {
  *out = nullptr;
  if (shmi_DataBlob_Failed(s))
    return -1;
  DataIter* it = shmi_DataBlob_GetDataIterator(s);
  if (!it)
    return -1;
  const uint32_t length = shmi_DataIter_GetSize(it) - SHMI_HEADER_SIZE;
  // An empty stream still gets one byte, so a null block means only a failed allocation: length 0
  // returns 0, not -1.
  void* block = kvstg_alc(in->pool, length ? length : 1, in->sub);
  if (block)
    memcpy(block, shmi_DataIter_GetBlockPointer(it), length);
  shmi_DataIter_Release(it);
  *out = block;
  return block ? static_cast<int32_t>(length) : -1;
}
