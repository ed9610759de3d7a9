// The OLE clipboard over the platform clipboard. OleSetClipboard promises
// every format the data object gives in global memory, a metafile picture,
// a storage or a stream; the clipboard window renders a promise when it is asked
// (a storage as the bytes of a compound file in global memory, a stream as
// its bytes), and
// OleFlushClipboard renders them all and lets the data object go.
// OleGetClipboard answers a data object that reads the platform clipboard.
#include <string.h>

#include <mutex>
#include <vector>

#include "globalmem.h"
#include "ole2.h"
#include "oleenum_local.h"
#include "winuser.h"

namespace {

// Keeps one process-wide record of the promised data object, touched under its mutex, and a hidden
// window that owns the clipboard for it. OleSetClipboard fills the record; a later read of a
// format comes back to window_proc, which finds the format with promised and has render produce
// the block. The reading side goes through copy_of, whose GetClipboardData may itself set off that
// rendering, while r_enum consults the same record to report the original medium. promised, let_go
// and clipboard_window take no lock themselves: their callers already hold it.
struct State {
  // Recursive because EmptyClipboard, called by OleSetClipboard under this lock, sends
  // WM_DESTROYCLIPBOARD to the owner window, and window_proc then locks again on the same thread.
  std::recursive_mutex lock;
  HWND window = nullptr;
  IDataObject* current = nullptr;  // held while its formats are promised
  std::vector<FORMATETC> formats;  // what was promised, one per clipboard format
};
State& state() {
  // Allocated once and never deleted, so no static destructor can take it away while a late window
  // message or call still needs it.
  static State* s = new State;
  return *s;
}

// A stream's bytes from its start, in a new global block, or null.
HGLOBAL stream_block(IDataObject* data, FORMATETC format) {
  // The format is a by-value copy, so narrowing it to one medium leaves the caller's entry
  // unchanged.
  format.tymed = TYMED_ISTREAM;
  STGMEDIUM medium{};
  if (FAILED(data->lpVtbl->GetData(data, &format, &medium))) return nullptr;
  HGLOBAL block = nullptr;
  IStream* stream = medium.tymed == TYMED_ISTREAM ? medium.pstm : nullptr;
  STATSTG stat{};
  LARGE_INTEGER start{};
  // STATFLAG_NONAME spares a name string that would have to be freed here. The size limit keeps
  // the cast to ULONG lossless, and the seek matters because a stream just written by its provider
  // may stand at its end.
  if (stream != nullptr && SUCCEEDED(stream->lpVtbl->Stat(stream, &stat, STATFLAG_NONAME)) &&
      stat.cbSize.QuadPart < 0x7FFFFFFF && SUCCEEDED(stream->lpVtbl->Seek(stream, start, STREAM_SEEK_SET, nullptr))) {
    const ULONG size = static_cast<ULONG>(stat.cbSize.QuadPart);
    // An empty stream still gets a one-byte block, since a movable allocation of zero bytes has no
    // memory to lock; the read of 0 bytes then matches size 0 and succeeds.
    block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size ? size : 1);
    ULONG read = 0;
    if (block != nullptr) {
      const HRESULT hr = stream->lpVtbl->Read(stream, GlobalLock(block), size, &read);
      GlobalUnlock(block);
      // A short read counts as a failure, so a partly filled block never reaches the clipboard.
      if (FAILED(hr) || read != size) {
        GlobalFree(block);
        block = nullptr;
      }
    }
  }
  ReleaseStgMedium(&medium);
  return block;
}

// The data of one format as the block the platform clipboard keeps.
HANDLE render(IDataObject* data, FORMATETC format) {
  STGMEDIUM medium{};
  // Storage wins when a format offers several media: TYMED_ISTORAGE together with TYMED_HGLOBAL is
  // rendered as a compound file.
  if (format.tymed & TYMED_ISTORAGE) {
    // A storage is written into a compound file in memory.
    ILockBytes* bytes = nullptr;
    IStorage* storage = nullptr;
    // The null handle makes the byte array allocate its own block, and FALSE keeps that block
    // alive after the array is released.
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, FALSE, &bytes))) return nullptr;
    HGLOBAL block = nullptr;
    if (SUCCEEDED(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                               &storage))) {
      format.tymed = TYMED_ISTORAGE;
      medium.tymed = TYMED_ISTORAGE;
      medium.pstg = storage;
      // GetDataHere writes straight into our storage; an object that refuses it is asked through
      // GetData for a storage of its own, which is copied over.
      HRESULT hr = data->lpVtbl->GetDataHere(data, &format, &medium);
      if (FAILED(hr)) {
        STGMEDIUM given{};
        hr = data->lpVtbl->GetData(data, &format, &given);
        if (SUCCEEDED(hr)) {
          IStorage* from = static_cast<IStorage*>(given.pstg);
          hr = given.tymed == TYMED_ISTORAGE && from ? from->lpVtbl->CopyTo(from, 0, nullptr, nullptr, storage)
                                                     : DV_E_TYMED;
          ReleaseStgMedium(&given);
        }
      }
      // Commit and release come before the block is fetched, so the compound file is completely
      // written when its handle is taken.
      storage->lpVtbl->Commit(storage, STGC_DEFAULT);
      storage->lpVtbl->Release(storage);
      if (SUCCEEDED(hr)) GetHGlobalFromILockBytes(bytes, &block);
    }
    bytes->lpVtbl->Release(bytes);
    return block;  // not freed with the array: the clipboard keeps it
  }
  // A stream travels as its bytes.
  if (!(format.tymed & (TYMED_HGLOBAL | TYMED_MFPICT | TYMED_GDI))) return stream_block(data, format);
  // Only media that can become a clipboard handle are left in the request, so the object is not
  // invited to answer with another.
  format.tymed &= TYMED_HGLOBAL | TYMED_MFPICT | TYMED_GDI;
  if (FAILED(data->lpVtbl->GetData(data, &format, &medium))) return nullptr;
  HANDLE out = nullptr;
  // A null pUnkForRelease means the receiver owns the medium, so the handle can go to the
  // clipboard without a copy and must not be released here.
  if (!medium.pUnkForRelease && (medium.tymed == TYMED_HGLOBAL || medium.tymed == TYMED_MFPICT)) {
    out = medium.hGlobal;  // handed over
  } else if (!medium.pUnkForRelease && medium.tymed == TYMED_GDI) {
    out = medium.hBitmap;
  } else if (medium.tymed == TYMED_HGLOBAL) {
    // The owner keeps its block: the clipboard gets a copy.
    SIZE_T n = GlobalSize(medium.hGlobal);
    out = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n);
    if (out) {
      memcpy(GlobalLock(out), GlobalLock(medium.hGlobal), n);
      GlobalUnlock(out);
      GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
  } else {
    ReleaseStgMedium(&medium);
  }
  return out;
}

const FORMATETC* promised(State& s, UINT cf) {
  for (const FORMATETC& f : s.formats)
    if (f.cfFormat == cf) return &f;
  return nullptr;
}

void let_go(State& s) {
  IDataObject* data = s.current;
  // The record is cleared before Release, so if the object's release calls back into the clipboard
  // functions they find nothing current.
  s.current = nullptr;
  s.formats.clear();
  if (data) data->lpVtbl->Release(data);
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  State& s = state();
  switch (msg) {
    case WM_RENDERFORMAT: {
      std::lock_guard<std::recursive_mutex> hold(s.lock);
      const FORMATETC* f = promised(s, static_cast<UINT>(wparam));
      // The program reading the format already has the clipboard open, so SetClipboardData is
      // called here without opening it. A null render sets nothing.
      if (s.current && f)
        if (HANDLE h = render(s.current, *f)) SetClipboardData(static_cast<UINT>(wparam), h);
      return 0;
    }
    case WM_DESTROYCLIPBOARD: {
      // Another owner took the clipboard over.
      std::lock_guard<std::recursive_mutex> hold(s.lock);
      let_go(s);
      return 0;
    }
    default: return DefWindowProcA(hwnd, msg, wparam, lparam);
  }
}

// Creates the window on first use and again if the old one was destroyed. Clipboard ownership
// belongs to a window, and the render and destroy messages are sent to it.
HWND clipboard_window(State& s) {
  if (s.window && IsWindow(s.window)) return s.window;
  WNDCLASSA wc{};
  wc.lpfnWndProc = window_proc;
  wc.lpszClassName = "KvOleClipboard";
  // The result is ignored: when the window is made a second time the class is already registered,
  // and creation works all the same.
  RegisterClassA(&wc);
  s.window = CreateWindowExA(0, "KvOleClipboard", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  return s.window;
}

// The formats a data object gives, one per clipboard format, in its order.
std::vector<FORMATETC> formats_of(IDataObject* data) {
  std::vector<FORMATETC> out;
  IEnumFORMATETC* en = nullptr;
  if (FAILED(data->lpVtbl->EnumFormatEtc(data, DATADIR_GET, reinterpret_cast<void**>(&en))) || !en) return out;
  FORMATETC f;
  ULONG got = 0;
  while (en->lpVtbl->Next(en, 1, &f, &got) == S_OK && got == 1) {
    // One usable medium bit is enough to keep an entry; one offered only as TYMED_FILE, for
    // instance, is dropped.
    if (!(f.tymed & (TYMED_HGLOBAL | TYMED_MFPICT | TYMED_GDI | TYMED_ISTORAGE | TYMED_ISTREAM))) continue;
    bool seen = false;
    // The first entry of a clipboard format wins, so the object's order of preference also decides
    // the medium that is promised.
    for (const FORMATETC& o : out) seen |= o.cfFormat == f.cfFormat;
    if (!seen) out.push_back(f);
  }
  en->lpVtbl->Release(en);
  return out;
}

// --- the data object over the platform clipboard ---

struct Reader {
  // Must stay the first member, because reader_of casts the interface pointer straight back to the
  // Reader.
  IDataObject face;
  ULONG refs = 1;
};
Reader* reader_of(IDataObject* f) { return reinterpret_cast<Reader*>(f); }

bool same(const IID* a, const IID& b) { return a && memcmp(a, &b, sizeof b) == 0; }

HRESULT STDMETHODCALLTYPE r_qi(IDataObject* f, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!same(iid, IID_IUnknown) && !same(iid, IID_IDataObject)) return E_NOINTERFACE;
  ++reader_of(f)->refs;
  *out = f;
  return S_OK;
}
ULONG STDMETHODCALLTYPE r_add(IDataObject* f) { return ++reader_of(f)->refs; }
ULONG STDMETHODCALLTYPE r_rel(IDataObject* f) {
  ULONG left = --reader_of(f)->refs;
  if (left == 0) delete reader_of(f);
  return left;
}

// A copy of the clipboard's block of a format, or null.
HGLOBAL copy_of(UINT cf) {
  // The handle from GetClipboardData belongs to the clipboard and is dependable only while it is
  // open, hence the copy before CloseClipboard.
  if (!OpenClipboard(nullptr)) return nullptr;
  HGLOBAL out = nullptr;
  if (HANDLE h = GetClipboardData(cf)) {
    SIZE_T n = GlobalSize(h);
    out = GlobalAlloc(GMEM_MOVEABLE, n ? n : 1);
    if (out) {
      memcpy(GlobalLock(out), GlobalLock(h), n);
      GlobalUnlock(out);
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return out;
}

HRESULT STDMETHODCALLTYPE r_get(IDataObject*, FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_INVALIDARG;
  memset(medium, 0, sizeof *medium);
  if (!IsClipboardFormatAvailable(format->cfFormat)) return DV_E_FORMATETC;
  // The media are tried in a fixed order: storage, then stream, then global memory. A caller
  // accepting all three gets a storage, whether or not the bytes were promised as one.
  if (format->tymed & TYMED_ISTORAGE) {
    HGLOBAL block = copy_of(format->cfFormat);
    if (!block) return DV_E_FORMATETC;
    ILockBytes* bytes = nullptr;
    IStorage* storage = nullptr;
    // TRUE passes the copied block to the byte array, which frees it on its last release; only
    // when this call fails is it freed by hand.
    HRESULT hr = CreateILockBytesOnHGlobal(block, TRUE, &bytes);
    if (FAILED(hr)) {
      GlobalFree(block);
      return hr;
    }
    hr = StgOpenStorageOnILockBytes(bytes, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage);
    // An opened storage holds its own reference to the bytes. If opening failed, this release is
    // the last and frees the block too.
    bytes->lpVtbl->Release(bytes);
    if (FAILED(hr)) return DV_E_FORMATETC;
    medium->tymed = TYMED_ISTORAGE;
    medium->pstg = storage;
    return S_OK;
  }
  if (format->tymed & TYMED_ISTREAM) {
    HGLOBAL block = copy_of(format->cfFormat);
    if (!block) return DV_E_FORMATETC;
    medium->tymed = TYMED_ISTREAM;
    return CreateStreamOnHGlobal(block, TRUE, &medium->pstm);
  }
  if (format->tymed & TYMED_HGLOBAL) {
    medium->hGlobal = copy_of(format->cfFormat);
    medium->tymed = TYMED_HGLOBAL;
    return medium->hGlobal ? S_OK : DV_E_FORMATETC;
  }
  return DV_E_TYMED;
}
HRESULT STDMETHODCALLTYPE r_here(IDataObject*, FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE r_query(IDataObject*, FORMATETC* format) {
  if (!format) return E_INVALIDARG;
  return IsClipboardFormatAvailable(format->cfFormat) ? S_OK : DV_E_FORMATETC;
}
HRESULT STDMETHODCALLTYPE r_canonical(IDataObject*, FORMATETC*, FORMATETC* out) {
  if (out) out->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}
HRESULT STDMETHODCALLTYPE r_set(IDataObject*, FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE r_enum(IDataObject*, DWORD direction, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  std::vector<FORMATETC> list;
  if (OpenClipboard(nullptr)) {
    for (UINT cf = EnumClipboardFormats(0); cf; cf = EnumClipboardFormats(cf)) {
      State& s = state();
      std::lock_guard<std::recursive_mutex> hold(s.lock);
      const FORMATETC* f = promised(s, cf);
      // While a promise stands, its recorded entry shows the original medium, such as
      // TYMED_ISTORAGE; a format not in the record is reported as plain global memory.
      list.push_back(f ? *f : FORMATETC{static_cast<CLIPFORMAT>(cf), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
      list.back().ptd = nullptr;
    }
    CloseClipboard();
  }
  *out = oleenum::FormatEnum::make(list);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE r_advise(IDataObject*, FORMATETC*, DWORD, void*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT STDMETHODCALLTYPE r_unadvise(IDataObject*, DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT STDMETHODCALLTYPE r_enum_advise(IDataObject*, void**) { return OLE_E_ADVISENOTSUPPORTED; }
const IDataObjectVtbl kReader = {r_qi,        r_add, r_rel,  r_get,    r_here,     r_query,
                                 r_canonical, r_set, r_enum, r_advise, r_unadvise, r_enum_advise};

}  // namespace

HRESULT WINAPI OleSetClipboard(IDataObject* pDataObj) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  HWND window = clipboard_window(s);
  if (!window || !OpenClipboard(window)) return CLIPBRD_E_CANT_OPEN;
  // The old object goes before EmptyClipboard, so the WM_DESTROYCLIPBOARD that call may send finds
  // an empty record, and the new object is stored only afterwards.
  let_go(s);
  if (!EmptyClipboard()) {
    CloseClipboard();
    return CLIPBRD_E_CANT_EMPTY;
  }
  HRESULT hr = S_OK;
  if (pDataObj) {
    s.formats = formats_of(pDataObj);
    pDataObj->lpVtbl->AddRef(pDataObj);
    s.current = pDataObj;
    // A promise answers a null handle: a failure shows as a format not set
    // (the clipboard may add formats of its own, a bitmap's DIB).
    for (const FORMATETC& f : s.formats) {
      SetClipboardData(f.cfFormat, nullptr);
      // One refused format does not stop the others from being promised; the error is remembered
      // and returned at the end.
      if (!IsClipboardFormatAvailable(f.cfFormat)) hr = CLIPBRD_E_CANT_SET;
    }
  }
  if (!CloseClipboard() && SUCCEEDED(hr)) hr = CLIPBRD_E_CANT_CLOSE;
  return hr;
}

HRESULT WINAPI OleGetClipboard(IDataObject** ppDataObj) {
  if (!ppDataObj) return E_INVALIDARG;
  // The reader takes no snapshot: each call looks at the clipboard as it is then, so one reader
  // also sees later contents. Its single reference belongs to the caller.
  auto* r = new Reader;
  r->face.lpVtbl = &kReader;
  *ppDataObj = &r->face;
  return S_OK;
}

HRESULT WINAPI OleFlushClipboard(void) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  if (!s.current) return S_OK;
  // EmptyClipboard is not called here, so each rendered block replaces its own promise and the
  // rest of the clipboard stays.
  if (!OpenClipboard(s.window)) return CLIPBRD_E_CANT_OPEN;
  for (const FORMATETC& f : s.formats)
    if (HANDLE h = render(s.current, f)) SetClipboardData(f.cfFormat, h);
  let_go(s);
  return CloseClipboard() ? S_OK : CLIPBRD_E_CANT_CLOSE;
}

HRESULT WINAPI OleIsCurrentClipboard(IDataObject* pDataObj) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  // Identity is by pointer alone, and null answers S_FALSE even when nothing is current.
  return pDataObj && pDataObj == s.current ? S_OK : S_FALSE;
}
