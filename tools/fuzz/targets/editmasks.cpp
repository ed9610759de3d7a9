// Edit masks: the input set as the mask of a field of every data type, with
// values of the type formatted through it, then given as the field's text,
// read back, unformatted, and taken as the field's code-table and range text.
#include <windows.h>

#include <vector>

#include "../fuzz_target.h"
#include "kvedit.h"
#include "shdec.h"
#include "shdt.h"

namespace {

void exercise(HWND w, KVSTG_POOL* pool, int type, const char* text) {
  KVE_FmtSetMask(w, text, type);
  SH_TIME stamp;
  shdtBuildTime(&stamp, 1990, 3, 1, 13, 5, 9, 123456);
  SH_TIME era = stamp;
  era.spare = 89;
  SH_TIME none = {};
  none.year = SH_NO_DATE;
  none.hour = SH_NO_TIME;
  double numbers[] = {1234.5678, -0.5, 0.0, 1e300};
  SH_DEC d;
  ConvAsciiToDecimal(&d, "-98765.4321");
  std::vector<const void*> values = {nullptr};
  if (type == KVE_NUMBER) {
    for (const double& x : numbers) values.push_back(&x);
  } else if (type == KVE_DECIMAL) {
    values.push_back(&d);
  } else if (type == KVE_STRING) {
    values.push_back("ab1234");
    values.push_back(text);
  } else {
    values.insert(values.end(), {&stamp, &era, &none});
  }
  for (const void* v : values) {
    if (KVE_FORMATTED* r = KVE_FmtFormatData(w, v)) kvstg_fee(pool, r);
    KVE_FmtSetData(w, v);
    if (void* back = KVE_FmtGetData(w)) kvstg_fee(pool, back);
  }
  KVE_FmtSetDataString(w, text);
  if (void* back = KVE_FmtGetData(w)) kvstg_fee(pool, back);
  if (void* raw = KVE_FmtUnformatData(w, text)) kvstg_fee(pool, raw);
  KVE_SetSpin(w, 1, text, text, KVE_SPIN_CODE_TABLE);
  KVE_FmtSetData(w, type == KVE_STRING ? (const void*)text : nullptr);
  if (void* back = KVE_FmtGetData(w)) kvstg_fee(pool, back);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText in(data, size);
  KVSTG_POOL* pool = kvstg_begin(0);
  for (int type = KVE_STRING; type <= KVE_DECIMAL; ++type) {
    HWND w = CreateWindowExA(0, "edit", "", WS_POPUP, 0, 0, 200, 20, nullptr, nullptr, nullptr, nullptr);
    KVE_CREATE c = {pool, nullptr, 0, in.get(), (KVE_DATATYPE)type, in.get(), nullptr, 0, nullptr, 0};
    KVE_Init(w, &c);
    // The field's own procedure frees the field with the window.
    SetWindowLongA(w, GWL_WNDPROC, (LONG)(ULONG_PTR)KVE_SuperEditWndProc);
    exercise(w, pool, type, in.get());
    DestroyWindow(w);
  }
  kvstg_end(pool);
  return 0;
}
