// Compound files in a byte array (ILockBytes): create, open, recognise;
// the file is written whole through the array, as a named file is.
#include <string.h>

#include <vector>

#include "cfb_format.h"
#include "stgobjects.h"

namespace {

// The array's bytes, read whole; at most 2^31 bytes.
HRESULT read_all(ILockBytes* bytes, std::vector<uint8_t>& out) {
  STATSTG st;
  if (HRESULT hr = bytes->lpVtbl->Stat(bytes, &st, STATFLAG_NONAME); FAILED(hr)) return hr;
  if (st.cbSize.QuadPart > 0x7FFFFFFFull) return STG_E_DOCFILECORRUPT;
  out.resize(static_cast<size_t>(st.cbSize.QuadPart));
  ULONG got = 0;
  ULARGE_INTEGER at{};
  if (!out.empty())
    if (HRESULT hr = bytes->lpVtbl->ReadAt(bytes, at, out.data(), static_cast<ULONG>(out.size()), &got); FAILED(hr))
      return hr;
  out.resize(got);
  return S_OK;
}

}  // namespace

HRESULT stg::doc_flush_bytes(Doc* d, const std::vector<uint8_t>& image) {
  ULARGE_INTEGER size{}, at{};
  size.QuadPart = image.size();
  ULONG written = 0;
  if (FAILED(d->bytes->lpVtbl->SetSize(d->bytes, size))) return STG_E_MEDIUMFULL;
  HRESULT hr = d->bytes->lpVtbl->WriteAt(d->bytes, at, image.data(), static_cast<ULONG>(image.size()), &written);
  if (FAILED(hr) || written != image.size()) return hr == STG_E_MEDIUMFULL ? hr : STG_E_WRITEFAULT;
  return d->bytes->lpVtbl->Flush(d->bytes);
}

HRESULT WINAPI StgCreateDocfileOnILockBytes(ILockBytes* plkbyt, DWORD grfMode, DWORD, IStorage** ppstgOpen) {
  if (!ppstgOpen) return STG_E_INVALIDPOINTER;
  *ppstgOpen = nullptr;
  if (!plkbyt) return STG_E_INVALIDPOINTER;
  if (HRESULT hr = stg::check_mode(grfMode); FAILED(hr)) return hr;
  if (!stg::mode_writes(grfMode) || (grfMode & STGM_DELETEONRELEASE)) return STG_E_INVALIDFLAG;
  // Without STGM_CREATE an array that already holds bytes is kept.
  if (!(grfMode & STGM_CREATE)) {
    STATSTG st;
    if (SUCCEEDED(plkbyt->lpVtbl->Stat(plkbyt, &st, STATFLAG_NONAME)) && st.cbSize.QuadPart > 0)
      return STG_E_FILEALREADYEXISTS;
  }
  auto* d = new stg::Doc;
  plkbyt->lpVtbl->AddRef(plkbyt);
  d->bytes = plkbyt;
  d->writable = true;
  d->dirty = true;
  d->tree.root = d->tree.add(nullptr, u"Root Entry", cfb::kRoot);
  if (HRESULT hr = stg::doc_flush(d); FAILED(hr)) {
    stg::doc_release(d);
    return hr;
  }
  *ppstgOpen = stg::new_storage(d, d->tree.root, grfMode);
  stg::doc_release(d);
  return S_OK;
}

HRESULT WINAPI StgOpenStorageOnILockBytes(ILockBytes* plkbyt, IStorage* pstgPriority, DWORD grfMode, SNB, DWORD,
                                          IStorage** ppstgOpen) {
  if (!ppstgOpen) return STG_E_INVALIDPOINTER;
  *ppstgOpen = nullptr;
  if (!plkbyt) return STG_E_INVALIDPOINTER;
  if (pstgPriority) return STG_E_INVALIDFUNCTION;
  if (HRESULT hr = stg::check_mode(grfMode); FAILED(hr)) return hr;
  if (grfMode & (STGM_CREATE | STGM_CONVERT | STGM_DELETEONRELEASE)) return STG_E_INVALIDFLAG;
  std::vector<uint8_t> image;
  if (HRESULT hr = read_all(plkbyt, image); FAILED(hr)) return hr;
  auto* d = new stg::Doc;
  if (HRESULT hr = cfb::read_file_bytes(image.data(), image.size(), d->tree); FAILED(hr)) {
    delete d;
    return hr;
  }
  plkbyt->lpVtbl->AddRef(plkbyt);
  d->bytes = plkbyt;
  d->writable = stg::mode_writes(grfMode);
  *ppstgOpen = stg::new_storage(d, d->tree.root, grfMode);
  stg::doc_release(d);
  return S_OK;
}

HRESULT WINAPI StgIsStorageILockBytes(ILockBytes* plkbyt) {
  if (!plkbyt) return STG_E_INVALIDPOINTER;
  uint8_t sig[8];
  ULONG got = 0;
  ULARGE_INTEGER at{};
  if (HRESULT hr = plkbyt->lpVtbl->ReadAt(plkbyt, at, sig, sizeof sig, &got); FAILED(hr)) return hr;
  return got == 8 && memcmp(sig, cfb::kSignature, 8) == 0 ? S_OK : S_FALSE;
}
