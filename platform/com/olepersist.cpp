// An embedded object's storage: the class stamped into it and into streams,
// the "\1CompObj" stream naming its clipboard format and user type, and
// saving and loading the object through its IPersistStorage.
#include <string.h>

#include <string>
#include <vector>

#include "comclass.h"
#include "ole2.h"
#include "olelink_local.h"
#include "winctl.h"
#include "ole_text.h"
#include "winnls.h"

namespace {

// Stamps class identifiers into storages and streams, keeps the clipboard format and user type in
// a small side stream, and drives an object's own save and load. Two little-endian helpers pairs,
// for numbers and for length-prefixed texts, define the byte layout that WriteFmtUserTypeStg
// builds in memory and ReadFmtUserTypeStg parses back. OleSave stamps the class before the object
// saves, and OleLoad reads that stamp to decide what to create. WriteFmtUserTypeStg also copies
// the storage's current class, so the class has to be set before it runs.
const OLECHAR kCompObj[] = u"\1CompObj";
// "\1CompObj" begins with its byte order and version, then -1 and the class.
const BYTE kCompObjHeader[12] = {0x01, 0x00, 0xFE, 0xFF, 0x03, 0x0A, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
// A clipboard format given by number rather than by name.
const DWORD kFormatByNumber = 0xFFFFFFFF;
// Texts of the stream are bounded: a longer length is damage.
const DWORD kLongestText = 4096;

// Low byte first, whatever the host order: 0x0000C004 goes out as 04 C0 00 00.
void put_dword(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// A length-prefixed multibyte text (the length counts the NUL; 0: none).
void put_text(std::vector<BYTE>& out, const std::string& text, bool present) {
  if (!present) {
    put_dword(out, 0);
    return;
  }
  // "abc" is written as length 4, the three letters and a NUL. A present but empty text gets
  // length 1, which keeps it distinct from an absent one with length 0.
  put_dword(out, static_cast<DWORD>(text.size() + 1));
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// A stream may report success and still deliver fewer bytes at its end, so the count is compared
// too and a short read becomes STG_E_READFAULT.
HRESULT read_exact(IStream* s, void* pv, ULONG cb) {
  ULONG got = 0;
  HRESULT hr = s->lpVtbl->Read(s, pv, cb, &got);
  if (FAILED(hr)) return hr;
  return got == cb ? S_OK : STG_E_READFAULT;
}

HRESULT read_dword(IStream* s, DWORD& v) {
  BYTE b[4];
  if (HRESULT hr = read_exact(s, b, 4); FAILED(hr)) return hr;
  // The top byte is widened before its shift, since b[3] << 24 in a signed int could run into the
  // sign bit.
  v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24);
  return S_OK;
}

// A length-prefixed text; `present` false for length 0.
HRESULT read_text(IStream* s, std::string& text, bool& present) {
  DWORD n;
  if (HRESULT hr = read_dword(s, n); FAILED(hr)) return hr;
  present = n != 0;
  text.clear();
  if (n == 0) return S_OK;
  // The bound is tested before the buffer is allocated, so a damaged length can't ask for
  // gigabytes.
  if (n > kLongestText) return STG_E_DOCFILECORRUPT;
  std::vector<char> buf(n);
  if (HRESULT hr = read_exact(s, buf.data(), n); FAILED(hr)) return hr;
  // Stopping at the first NUL within n drops the terminator and also copes with a text that lacks
  // one.
  text.assign(buf.data(), strnlen(buf.data(), n));
  return S_OK;
}

}  // namespace

HRESULT WINAPI WriteClassStg(IStorage* pstg, REFCLSID rclsid) {
  if (!pstg || !rclsid) return E_INVALIDARG;
  return pstg->lpVtbl->SetClass(pstg, rclsid);
}

HRESULT WINAPI ReadClassStg(IStorage* pstg, CLSID* pclsid) {
  if (!pstg || !pclsid) return E_INVALIDARG;
  STATSTG st;
  // STATFLAG_NONAME keeps Stat from allocating a name, so there is no string to free here. On
  // failure the caller gets a zeroed class together with the error.
  HRESULT hr = pstg->lpVtbl->Stat(pstg, &st, STATFLAG_NONAME);
  *pclsid = SUCCEEDED(hr) ? st.clsid : CLSID{};
  return hr;
}

HRESULT WINAPI WriteClassStm(IStream* pstm, REFCLSID rclsid) {
  if (!pstm || !rclsid) return E_INVALIDARG;
  ULONG n = 0;
  HRESULT hr = pstm->lpVtbl->Write(pstm, rclsid, sizeof(CLSID), &n);
  return FAILED(hr) ? hr : n == sizeof(CLSID) ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT WINAPI ReadClassStm(IStream* pstm, CLSID* pclsid) {
  if (!pstm || !pclsid) return E_INVALIDARG;
  *pclsid = CLSID{};
  // Reading into a local means that a short stream leaves the caller's class zeroed, not half
  // filled.
  CLSID c;
  if (HRESULT hr = read_exact(pstm, &c, sizeof c); FAILED(hr)) return hr;
  *pclsid = c;
  return S_OK;
}

HRESULT WINAPI WriteFmtUserTypeStg(IStorage* pstg, CLIPFORMAT cf, LPOLESTR lpszUserType) {
  if (!pstg) return E_INVALIDARG;
  STATSTG st;
  if (HRESULT hr = pstg->lpVtbl->Stat(pstg, &st, STATFLAG_NONAME); FAILED(hr)) return hr;
  std::vector<BYTE> out(kCompObjHeader, kCompObjHeader + sizeof kCompObjHeader);
  // The 12 constant bytes and these 16 of the class make up the 28-byte header that
  // ReadFmtUserTypeStg reads in one go.
  out.insert(out.end(), reinterpret_cast<const BYTE*>(&st.clsid), reinterpret_cast<const BYTE*>(&st.clsid) + 16);
  put_text(out, kvcom::narrow(lpszUserType), lpszUserType != nullptr);
  char name[256];
  // Numbers from 0xC000 up belong to registered formats and can differ between sessions, so the
  // name is stored for them. If the lookup gives no name, len is 0 and the number is written
  // instead.
  int len = cf >= 0xC000 ? GetClipboardFormatNameA(cf, name, sizeof name) : 0;
  if (cf == 0) {
    put_dword(out, 0);
  } else if (len > 0) {
    put_text(out, std::string(name, static_cast<size_t>(len)), true);
  } else {
    put_dword(out, kFormatByNumber);
    put_dword(out, cf);
  }
  put_dword(out, 0);  // no ProgID
  IStream* s = nullptr;
  HRESULT hr = pstg->lpVtbl->CreateStream(pstg, kCompObj, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s);
  if (FAILED(hr)) return hr;
  ULONG n = 0;
  hr = s->lpVtbl->Write(s, out.data(), static_cast<ULONG>(out.size()), &n);
  s->lpVtbl->Release(s);
  return FAILED(hr) ? hr : n == out.size() ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT WINAPI ReadFmtUserTypeStg(IStorage* pstg, CLIPFORMAT* pcf, LPOLESTR* lplpszUserType) {
  // Both results are cleared before anything can fail, so a caller never sees stale values. Either
  // pointer may be null if that result isn't wanted.
  if (pcf) *pcf = 0;
  if (lplpszUserType) *lplpszUserType = nullptr;
  if (!pstg) return E_INVALIDARG;
  IStream* s = nullptr;
  HRESULT hr = pstg->lpVtbl->OpenStream(pstg, kCompObj, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s);
  if (FAILED(hr)) return hr;
  BYTE header[28];
  std::string user_type, format_name;
  bool has_type = false, has_name = false;
  DWORD marker = 0, number = 0;
  hr = read_exact(s, header, sizeof header);
  // Just the first four bytes are compared; the rest of the header, class included, is accepted as
  // it stands.
  if (SUCCEEDED(hr) && memcmp(header, kCompObjHeader, 4) != 0) hr = STG_E_DOCFILECORRUPT;
  if (SUCCEEDED(hr)) hr = read_text(s, user_type, has_type);
  if (SUCCEEDED(hr)) hr = read_dword(s, marker);
  // The marker has three meanings: 0 is no format, the two top values announce a number in the
  // next four bytes, and anything else is the length of a name. Thus FF FF FF FF 03 00 00 00
  // yields format 3.
  if (SUCCEEDED(hr) && (marker == kFormatByNumber || marker == 0xFFFFFFFE)) hr = read_dword(s, number);
  if (SUCCEEDED(hr) && marker != 0 && marker != kFormatByNumber && marker != 0xFFFFFFFE) {
    if (marker > kLongestText) {
      hr = STG_E_DOCFILECORRUPT;
    } else {
      std::vector<char> buf(marker);
      hr = read_exact(s, buf.data(), marker);
      format_name.assign(buf.data(), strnlen(buf.data(), marker));
      has_name = true;
    }
  }
  s->lpVtbl->Release(s);
  // Running out of bytes here means the stream is truncated, so it is reported as a corrupt file.
  // Other errors pass through unchanged.
  if (FAILED(hr)) return hr == STG_E_READFAULT ? STG_E_DOCFILECORRUPT : hr;
  // Registering a name that is already known returns its existing number, so the stored name turns
  // into the format valid in this session.
  if (pcf) *pcf = has_name ? static_cast<CLIPFORMAT>(RegisterClipboardFormatA(format_name.c_str()))
                           : static_cast<CLIPFORMAT>(number);
  if (lplpszUserType && has_type) {
    *lplpszUserType = kvcom::task_copy(user_type);
    if (!*lplpszUserType) return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT WINAPI OleSave(IPersistStorage* pPS, IStorage* pStg, BOOL fSameAsLoad) {
  if (!pPS || !pStg) return E_INVALIDARG;
  CLSID clsid;
  HRESULT hr = pPS->lpVtbl->GetClassID(pPS, &clsid);
  if (SUCCEEDED(hr)) hr = WriteClassStg(pStg, &clsid);
  if (SUCCEEDED(hr)) hr = pPS->lpVtbl->Save(pPS, pStg, fSameAsLoad);
  // Commit comes last, so on a transacted storage a failed save is not committed. SaveCompleted is
  // not called here and stays with the caller.
  if (SUCCEEDED(hr)) hr = pStg->lpVtbl->Commit(pStg, STGC_DEFAULT);
  return hr;
}

HRESULT WINAPI OleLoad(IStorage* pStg, const IID* riid, IOleClientSite* pClientSite, LPVOID* ppvObj) {
  if (!ppvObj) return E_INVALIDARG;
  *ppvObj = nullptr;
  if (!pStg || !riid) return E_INVALIDARG;
  CLSID clsid;
  HRESULT hr = ReadClassStg(pStg, &clsid);
  if (FAILED(hr)) return hr;
  IUnknown* object = nullptr;
  if (memcmp(&clsid, &olelink::kClass, sizeof clsid) == 0)
    object = olelink::create();  // a link: the platform's own link object
  else
    hr = CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC, &IID_IUnknown, reinterpret_cast<void**>(&object));
  // A class without a registered server still loads through the default handler. Other creation
  // errors end the load.
  if (hr == REGDB_E_CLASSNOTREG)
    hr = OleCreateDefaultHandler(&clsid, nullptr, &IID_IUnknown, reinterpret_cast<void**>(&object));
  if (FAILED(hr)) return hr;
  IOleObject* ole = nullptr;
  // IOleObject is optional: the result is ignored and a null ole merely skips the site steps.
  object->lpVtbl->QueryInterface(object, &IID_IOleObject, reinterpret_cast<void**>(&ole));
  // An object that asks for its site first gets it before its data.
  DWORD misc = 0;
  if (ole && pClientSite) ole->lpVtbl->GetMiscStatus(ole, DVASPECT_CONTENT, &misc);
  const bool site_first = (misc & OLEMISC_SETCLIENTSITEFIRST) != 0;
  if (site_first) hr = ole->lpVtbl->SetClientSite(ole, pClientSite);
  IPersistStorage* persist = nullptr;
  if (SUCCEEDED(hr)) {
    hr = object->lpVtbl->QueryInterface(object, &IID_IPersistStorage, reinterpret_cast<void**>(&persist));
    if (SUCCEEDED(hr)) {
      hr = persist->lpVtbl->Load(persist, pStg);
      persist->lpVtbl->Release(persist);
    }
  }
  // Objects that didn't ask for an early site receive it now, after their data. A failed Load
  // skips this step.
  if (SUCCEEDED(hr) && ole && pClientSite && !site_first) hr = ole->lpVtbl->SetClientSite(ole, pClientSite);
  if (SUCCEEDED(hr)) hr = object->lpVtbl->QueryInterface(object, riid, ppvObj);
  if (ole) ole->lpVtbl->Release(ole);
  // Drops the creation reference. After success the pointer in ppvObj keeps the object alive;
  // after a failure this lets it go.
  object->lpVtbl->Release(object);
  return hr;
}
