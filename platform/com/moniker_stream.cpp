// Monikers saved in streams, in the moniker stream form: a file moniker as
// its up-count, the path in the ANSI code page, the version words and the
// path again in UTF-16; an item moniker as its delimiter and item, each an
// ANSI text with its NUL followed by the UTF-16 text; a composite as the
// count of its parts, each with its class. OleSaveToStream and
// OleLoadFromStream put the class first. Every length read is bounded by
// what the stream holds.
#include <string.h>

#include <string>
#include <vector>

#include "com_local.h"
#include "moniker_local.h"
#include "ole2.h"
#include "winnls.h"

namespace {

// Turns lists of MonikerPart into bytes and back. Saving gathers the whole form in an Out and
// hands it to the stream in one Write; loading first has reader() work out how many bytes remain,
// then takes each field through In, which refuses to go past them. save_moniker and load_moniker
// handle the body only. OleSaveToStream and OleLoadFromStream deal with the class in front of it,
// so the stream must already stand just after the class when load_moniker is called.
const WORD kEndServer = 0xFFFF;
const WORD kVersion = 0xDEAD;
const WORD kUnicodeKey = 3;
const size_t kReserved = 20;

// The bytes a moniker is saved as, gathered before one Write.
struct Out {
  std::vector<BYTE> bytes;
  // Low byte first, whatever the host's byte order: 0xDEAD goes out as AD DE. dword() relies on
  // this by sending its low word first.
  void word(WORD v) {
    bytes.push_back(static_cast<BYTE>(v));
    bytes.push_back(static_cast<BYTE>(v >> 8));
  }
  void dword(DWORD v) {
    word(static_cast<WORD>(v));
    word(static_cast<WORD>(v >> 16));
  }
  void raw(const void* p, size_t n) { bytes.insert(bytes.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n); }
  void wide(const std::u16string& s) {
    for (char16_t c : s) word(c);
  }
};

// Reading with every length checked against what is left of the stream.
struct In {
  // Borrowed: no reference is taken or released here.
  IStream* stream;
  // Bytes from the stream's position to its end, set by reader(). It drops only after a complete
  // read, so it keeps step with the position as long as reads succeed.
  ULONGLONG left;
  // A request larger than what is left fails before the stream is touched. Read may also succeed
  // with fewer bytes than asked for, so the count is checked as well as the result.
  HRESULT read(void* p, ULONG n) {
    if (n > left) return STG_E_READFAULT;
    ULONG got = 0;
    HRESULT hr = stream->lpVtbl->Read(stream, p, n, &got);
    if (FAILED(hr)) return hr;
    if (got != n) return STG_E_READFAULT;
    left -= n;
    return S_OK;
  }
  HRESULT word(WORD* v) {
    BYTE b[2];
    HRESULT hr = read(b, 2);
    *v = static_cast<WORD>(b[0] | (b[1] << 8));
    return hr;
  }
  HRESULT dword(DWORD* v) {
    BYTE b[4];
    HRESULT hr = read(b, 4);
    *v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24);
    return hr;
  }
  // The length is compared before the resize, so a damaged one such as 0x7FFFFFFF is refused
  // without allocating that much. A length of zero gives an empty vector and no read.
  HRESULT bytes(DWORD n, std::vector<BYTE>* out) {
    if (n > left) return STG_E_READFAULT;
    out->resize(n);
    return n ? read(out->data(), n) : S_OK;
  }
};

// The first call measures and the second converts. The length is passed explicitly, so the text
// needs no NUL and the result holds none for it. Zero is handled apart because MultiByteToWideChar
// treats a zero length as an error; a failed conversion gives an empty string.
std::u16string from_ansi(const char* text, size_t n) {
  if (n == 0) return u"";
  const int count = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(n), nullptr, 0);
  std::u16string out(static_cast<size_t>(count > 0 ? count : 0), u'\0');
  if (count > 0) MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(n), reinterpret_cast<LPWSTR>(&out[0]), count);
  return out;
}
std::string to_ansi(const std::u16string& s) { return kvcom::narrow(reinterpret_cast<LPCOLESTR>(s.c_str())); }

// An item text: its length, the ANSI text with its NUL, the UTF-16 text.
void put_text(Out& out, const std::u16string& s) {
  const std::string ansi = to_ansi(s);
  // For "x" this is 1 + 1 + 2 = 4: the ANSI byte, its NUL and one UTF-16 unit. The UTF-16 half has
  // no NUL; its length follows from this total.
  out.dword(static_cast<DWORD>(ansi.size() + 1 + 2 * s.size()));
  out.raw(ansi.c_str(), ansi.size() + 1);
  out.wide(s);
}
HRESULT get_text(In& in, std::u16string* s) {
  DWORD n = 0;
  std::vector<BYTE> b;
  HRESULT hr = in.dword(&n);
  if (SUCCEEDED(hr)) hr = in.bytes(n, &b);
  if (FAILED(hr)) return hr;
  // The first NUL is the only mark between the two halves.
  const BYTE* nul = b.empty() ? nullptr : static_cast<const BYTE*>(memchr(b.data(), 0, b.size()));
  if (!nul) return STG_E_INVALIDHEADER;
  const size_t ansi = static_cast<size_t>(nul - b.data());
  const size_t rest = b.size() - ansi - 1;
  // Nothing after the NUL means the text was saved in ANSI only, so that half is used.
  if (rest == 0) {
    *s = from_ansi(reinterpret_cast<const char*>(b.data()), ansi);
    return S_OK;
  }
  // The loop below takes bytes in pairs and would read past the end on an odd count.
  if (rest % 2) return STG_E_INVALIDHEADER;
  s->clear();
  for (size_t i = ansi + 1; i < b.size(); i += 2) s->push_back(static_cast<char16_t>(b[i] | (b[i + 1] << 8)));
  return S_OK;
}

// For a path of 8 characters in ASCII the ANSI length is 9, the extension 22 and the UTF-16 length
// 16.
void put_file(Out& out, const kvcom::MonikerPart& p) {
  const std::string ansi = to_ansi(p.text);
  out.word(0);  // no parent directories to go up
  out.dword(static_cast<DWORD>(ansi.size() + 1));
  out.raw(ansi.c_str(), ansi.size() + 1);
  out.word(kEndServer);
  out.word(kVersion);
  for (size_t i = 0; i < kReserved; ++i) out.bytes.push_back(0);
  // This length covers all that follows it: the 4-byte text length, the 2-byte key and the text.
  out.dword(static_cast<DWORD>(4 + 2 + 2 * p.text.size()));
  out.dword(static_cast<DWORD>(2 * p.text.size()));
  out.word(kUnicodeKey);
  out.wide(p.text);
}
HRESULT get_file(In& in, kvcom::MonikerPart* p) {
  WORD anti = 0, end = 0, version = 0, key = 0;
  DWORD n = 0, extension = 0, wide_bytes = 0;
  std::vector<BYTE> ansi, reserved, wide;
  HRESULT hr = in.word(&anti);
  // Paths that go up from a relative name are not kept by our monikers.
  if (SUCCEEDED(hr) && anti != 0) return STG_E_INVALIDHEADER;
  // Each step runs only if the one before succeeded, so the first failure is the one returned.
  if (SUCCEEDED(hr)) hr = in.dword(&n);
  if (SUCCEEDED(hr)) hr = in.bytes(n, &ansi);
  if (SUCCEEDED(hr)) hr = in.word(&end);
  if (SUCCEEDED(hr)) hr = in.word(&version);
  if (SUCCEEDED(hr)) hr = in.bytes(kReserved, &reserved);
  if (SUCCEEDED(hr)) hr = in.dword(&extension);
  if (FAILED(hr)) return hr;
  // The emptiness test must come first, since back() needs at least one byte.
  if (ansi.empty() || ansi.back() != 0 || end != kEndServer || version != kVersion)
    return STG_E_INVALIDHEADER;
  *p = {kvcom::MonikerPart::kFile, u"", u""};
  // No extension means no UTF-16 path; the ANSI one is used without its NUL.
  if (extension == 0) {
    p->text = from_ansi(reinterpret_cast<const char*>(ansi.data()), ansi.size() - 1);
    return S_OK;
  }
  hr = in.dword(&wide_bytes);
  if (SUCCEEDED(hr)) hr = in.word(&key);
  // The two lengths must agree: 16 bytes of text need an extension of 22. The sum is made in 64
  // bits so that a huge wide_bytes cannot wrap round to a matching value.
  if (SUCCEEDED(hr) && (key != kUnicodeKey || wide_bytes % 2 || extension != 6 + static_cast<ULONGLONG>(wide_bytes)))
    hr = STG_E_INVALIDHEADER;
  if (SUCCEEDED(hr)) hr = in.bytes(wide_bytes, &wide);
  if (FAILED(hr)) return hr;
  // The UTF-16 path wins over the ANSI copy, which may have lost characters.
  for (size_t i = 0; i < wide.size(); i += 2) p->text.push_back(static_cast<char16_t>(wide[i] | (wide[i + 1] << 8)));
  return S_OK;
}

void put_part(Out& out, const kvcom::MonikerPart& p) {
  if (p.kind == kvcom::MonikerPart::kFile) {
    put_file(out, p);
  } else {
    put_text(out, p.delimiter);
    put_text(out, p.text);
  }
}
// Only file and item classes are accepted, so a composite inside a composite is refused and
// loading never recurses.
HRESULT get_part(In& in, const CLSID& clsid, kvcom::MonikerPart* p) {
  if (IsEqualGUID(&clsid, &kvcom::kFileMonikerClass)) return get_file(in, p);
  if (!IsEqualGUID(&clsid, &kvcom::kItemMonikerClass)) return STG_E_INVALIDHEADER;
  *p = {kvcom::MonikerPart::kItem, u"", u""};
  HRESULT hr = get_text(in, &p->delimiter);
  if (SUCCEEDED(hr)) hr = get_text(in, &p->text);
  // An empty delimiter is allowed, an empty item name is not.
  if (SUCCEEDED(hr) && p->text.empty()) hr = STG_E_INVALIDHEADER;
  return hr;
}
const CLSID& class_of(const kvcom::MonikerPart& p) {
  return p.kind == kvcom::MonikerPart::kFile ? kvcom::kFileMonikerClass : kvcom::kItemMonikerClass;
}

HRESULT write_all(IStream* stream, const Out& out) {
  ULONG n = 0;
  HRESULT hr = stream->lpVtbl->Write(stream, out.bytes.data(), static_cast<ULONG>(out.bytes.size()), &n);
  // A Write that succeeds but takes fewer bytes is reported as a full medium.
  return FAILED(hr) ? hr : n == out.bytes.size() ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT reader(IStream* stream, In* in) {
  STATSTG st;
  HRESULT hr = stream->lpVtbl->Stat(stream, &st, STATFLAG_NONAME);
  if (FAILED(hr)) return hr;
  LARGE_INTEGER none{};
  ULARGE_INTEGER at{};
  // A move of zero from the current position only reports where the stream stands. At or past the
  // end, nothing is left and reads of one byte or more fail.
  hr = stream->lpVtbl->Seek(stream, none, STREAM_SEEK_CUR, &at);
  if (FAILED(hr)) return hr;
  *in = {stream, st.cbSize.QuadPart > at.QuadPart ? st.cbSize.QuadPart - at.QuadPart : 0};
  return S_OK;
}

}  // namespace

const CLSID kvcom::kFileMonikerClass = {0x00000303, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const CLSID kvcom::kItemMonikerClass = {0x00000304, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const CLSID kvcom::kCompositeMonikerClass = {0x00000309, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The list must not be empty. A single part goes under its own class, not as a composite of one,
// which load_moniker would refuse.
const CLSID& kvcom::moniker_class(const std::vector<MonikerPart>& parts) {
  return parts.size() > 1 ? kCompositeMonikerClass : class_of(parts[0]);
}

HRESULT kvcom::save_moniker(IStream* stream, const std::vector<MonikerPart>& parts, ULONGLONG* size) {
  Out out;
  if (parts.size() > 1) {
    out.dword(static_cast<DWORD>(parts.size()));
    for (const MonikerPart& p : parts) {
      out.raw(&class_of(p), sizeof(CLSID));
      put_part(out, p);
    }
  } else {
    put_part(out, parts[0]);
  }
  // Set before the write, so the caller has the size even when writing fails.
  if (size) *size = out.bytes.size();
  return stream ? write_all(stream, out) : S_OK;
}

// The parts are gathered in a local list and handed over only on success, so a failure leaves
// *parts as it was. The stream's position is not put back.
HRESULT kvcom::load_moniker(IStream* stream, const CLSID& clsid, std::vector<MonikerPart>* parts) {
  if (!stream) return E_INVALIDARG;
  In in{};
  HRESULT hr = reader(stream, &in);
  if (FAILED(hr)) return hr;
  std::vector<MonikerPart> got;
  if (IsEqualGUID(&clsid, &kCompositeMonikerClass)) {
    DWORD count = 0;
    hr = in.dword(&count);
    // Each part takes more than its class's 16 bytes.
    if (SUCCEEDED(hr) && (count < 2 || count > in.left / sizeof(CLSID))) hr = STG_E_INVALIDHEADER;
    for (DWORD i = 0; SUCCEEDED(hr) && i < count; ++i) {
      CLSID part_class;
      MonikerPart p;
      hr = in.read(&part_class, sizeof part_class);
      if (SUCCEEDED(hr)) hr = get_part(in, part_class, &p);
      if (SUCCEEDED(hr)) got.push_back(std::move(p));
    }
    // A file names the start of a name only.
    for (size_t i = 1; SUCCEEDED(hr) && i < got.size(); ++i)
      if (got[i].kind == MonikerPart::kFile) hr = STG_E_INVALIDHEADER;
  } else {
    MonikerPart p;
    hr = get_part(in, clsid, &p);
    if (SUCCEEDED(hr)) got.push_back(std::move(p));
  }
  if (FAILED(hr)) return hr;
  *parts = std::move(got);
  return S_OK;
}

HRESULT WINAPI OleSaveToStream(IPersistStream* pPStm, IStream* pStm) {
  if (!pStm) return E_INVALIDARG;
  static const CLSID kNone{};
  if (!pPStm) return WriteClassStm(pStm, &kNone);  // no object: a null class
  CLSID clsid;
  HRESULT hr = pPStm->lpVtbl->GetClassID(pPStm, &clsid);
  if (SUCCEEDED(hr)) hr = WriteClassStm(pStm, &clsid);
  // The class is already in the stream if this fails. TRUE asks the object to clear its dirty
  // flag.
  if (SUCCEEDED(hr)) hr = pPStm->lpVtbl->Save(pPStm, pStm, TRUE);
  return hr;
}

HRESULT WINAPI OleLoadFromStream(IStream* pStm, const IID* iidInterface, void** ppvObj) {
  if (!ppvObj) return E_INVALIDARG;
  *ppvObj = nullptr;
  if (!pStm || !iidInterface) return E_INVALIDARG;
  CLSID clsid;
  // This moves the stream past the 16 bytes of the class, to where the body starts.
  HRESULT hr = ReadClassStm(pStm, &clsid);
  if (FAILED(hr)) return hr;
  if (IsEqualGUID(&clsid, &kvcom::kFileMonikerClass) || IsEqualGUID(&clsid, &kvcom::kItemMonikerClass) ||
      IsEqualGUID(&clsid, &kvcom::kCompositeMonikerClass)) {
    std::vector<kvcom::MonikerPart> parts;
    hr = kvcom::load_moniker(pStm, clsid, &parts);
    IMoniker* moniker = nullptr;
    if (SUCCEEDED(hr)) hr = kvcom::make_moniker(std::move(parts), &moniker);
    if (FAILED(hr)) return hr;
    // A successful query gives the caller a reference of its own; the Release then drops the one
    // from make_moniker, which also frees the moniker when the query fails.
    hr = moniker->lpVtbl->QueryInterface(moniker, iidInterface, ppvObj);
    moniker->lpVtbl->Release(moniker);
    return hr;
  }
  // Any other class: made in process and asked to load itself.
  IPersistStream* persist = nullptr;
  hr = CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC, &IID_IPersistStream, reinterpret_cast<void**>(&persist));
  if (FAILED(hr)) return hr;
  hr = persist->lpVtbl->Load(persist, pStm);
  if (SUCCEEDED(hr)) hr = persist->lpVtbl->QueryInterface(persist, iidInterface, ppvObj);
  persist->lpVtbl->Release(persist);
  return hr;
}
