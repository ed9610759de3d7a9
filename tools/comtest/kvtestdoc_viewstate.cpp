// kvtestdoc.dll's document view state: a mark and a number, written by
// SaveViewState and read back by ApplyViewState, which keeps the number
// it read for the test to see.
#include "kvtestdoc_viewstate.h"

#include <string.h>

#include <atomic>

#include "comkit.h"
#include "winerror.h"

namespace {

const char kMark[4] = {'K', 'V', 'D', 'V'};
std::atomic<DWORD> g_saved{0};
std::atomic<DWORD> g_applied{0};

}  // namespace

HRESULT kvtestdoc_save_view_state(IStream* stream) {
  if (!stream) return E_POINTER;
  unsigned char bytes[8];
  const DWORD value = g_saved;
  memcpy(bytes, kMark, 4);
  memcpy(bytes + 4, &value, 4);
  return comkit::write_all(stream, bytes, sizeof bytes);
}

HRESULT kvtestdoc_apply_view_state(IStream* stream) {
  if (!stream) return E_POINTER;
  unsigned char bytes[8];
  const HRESULT hr = comkit::read_all(stream, bytes, sizeof bytes);
  if (FAILED(hr)) return hr;
  if (memcmp(bytes, kMark, 4) != 0) return E_INVALIDARG;
  DWORD value = 0;
  memcpy(&value, bytes + 4, 4);
  g_applied = value;
  return S_OK;
}

KV_EXTERN_C __attribute__((visibility("default"))) DWORD WINAPI KvTestDoc_ViewState(DWORD which, DWORD value) {
  switch (which) {
    case KVTESTDOC_VIEW_SAVED: return g_saved.exchange(value);
    case KVTESTDOC_VIEW_APPLIED: return g_applied.exchange(value);
  }
  return 0;
}
