// OLE 1 objects into OLE 2 storages. An OLE 1 object stream holds a header
// (version, kind, class name), for an embedded object its topic, item and
// native data, for a linked one its topic (the source file), item, network
// name and update option, then a presentation (a metafile picture or a
// bitmap). An embedded object becomes a storage of its class with
// "\1Ole10Native" (the native data behind its size) and "\1CompObj", a
// linked one the storage of the platform's link object; either keeps a
// metafile as "\2OlePres000".
//
// The stream is outside input: every length is read before its bytes and
// the bytes are taken in bounded pieces as the stream gives them, so a
// damaged length costs no more memory than the stream really holds.
#include <string.h>

#include <string>
#include <vector>

#include "comclass.h"
#include "olelink_local.h"
#include "olepres_local.h"
#include "winnls.h"

namespace {

// The kinds of an OLE 1 object header.
const DWORD kLinked = 1;
const DWORD kEmbedded = 2;
const DWORD kPresentation = 5;
// A link's update option that waits for the container's call.
const DWORD kUpdateOnCall = 2;
// A class name, topic or item longer than this is damage.
const DWORD kLongestName = 1024;
// Bytes asked of the caller's stream at a time.
const DWORD kPiece = 65536;

struct Reader {
  LPOLESTREAM stream;
  HRESULT fault = S_OK;

  bool bytes(void* out, DWORD n) {
    if (FAILED(fault)) return false;
    if (n == 0) return true;
    if (stream->lpstbl->Get(stream, out, n) != n) fault = CONVERT10_E_OLESTREAM_GET;
    return SUCCEEDED(fault);
  }
  bool dword(DWORD& v) {
    BYTE b[4];
    if (!bytes(b, 4)) return false;
    v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24);
    return true;
  }
  // A length-prefixed text (the length counts its NUL).
  bool text(std::string& out) {
    DWORD n;
    if (!dword(n)) return false;
    if (n > kLongestName) {
      fault = CONVERT10_E_OLESTREAM_FMT;
      return false;
    }
    out.clear();
    if (n == 0) return true;
    std::vector<char> buf(n);
    if (!bytes(buf.data(), n)) return false;
    out.assign(buf.data(), strnlen(buf.data(), n));
    return true;
  }
  // `n` bytes, taken piece by piece.
  bool block(DWORD n, std::vector<BYTE>& out) {
    out.clear();
    while (n > 0) {
      const DWORD piece = n < kPiece ? n : kPiece;
      const size_t at = out.size();
      out.resize(at + piece);
      if (!bytes(out.data() + at, piece)) return false;
      n -= piece;
    }
    return true;
  }
};

HRESULT write_stream(IStorage* storage, const OLECHAR* name, const std::vector<BYTE>& data) {
  IStream* s = nullptr;
  HRESULT hr = storage->lpVtbl->CreateStream(storage, name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s);
  if (FAILED(hr)) return hr;
  ULONG n = 0;
  hr = s->lpVtbl->Write(s, data.data(), static_cast<ULONG>(data.size()), &n);
  s->lpVtbl->Release(s);
  return FAILED(hr) ? hr : n == data.size() ? S_OK : STG_E_MEDIUMFULL;
}

std::u16string wide(const std::string& text) {
  int n = MultiByteToWideChar(932, 0, text.c_str(), -1, nullptr, 0);
  std::u16string out(n > 0 ? static_cast<size_t>(n) : 1, u'\0');
  if (n > 0) MultiByteToWideChar(932, 0, text.c_str(), -1, out.data(), n);
  out.pop_back();
  return out;
}

// What one OLE 1 object holds.
struct Object {
  std::string class_name;
  std::vector<BYTE> native;
  bool has_picture = false;
  olepres::Presentation picture;
};

// The presentation that follows the object: a metafile picture is kept,
// anything else (a bitmap, a device-independent bitmap) is read past.
bool read_presentation(Reader& in, Object& out) {
  DWORD version, kind;
  if (!in.dword(version) || !in.dword(kind)) return false;
  if (kind == 0) return true;  // none
  if (kind != kPresentation) {
    in.fault = CONVERT10_E_OLESTREAM_FMT;
    return false;
  }
  std::string name;
  DWORD width, height, size;
  if (!in.text(name) || !in.dword(width) || !in.dword(height) || !in.dword(size)) return false;
  std::vector<BYTE> data;
  if (!in.block(size, data)) return false;
  if (name == "METAFILEPICT") {
    // An 8-byte picture header (mapping mode, extents, handle) before the bits.
    if (data.size() < 8) {
      in.fault = CONVERT10_E_OLESTREAM_FMT;
      return false;
    }
    out.has_picture = true;
    out.picture.format = CF_METAFILEPICT;
    out.picture.extent = {static_cast<LONG>(width), static_cast<LONG>(height)};
    out.picture.data.assign(data.begin() + 8, data.end());
  }
  return true;
}

// A linked OLE 1 object becomes the storage of the platform's link object:
// its source the topic (a file) and the item, its source class the
// object's, updated on call when the OLE 1 object was (option 2), else
// always. The source is not bound here.
HRESULT write_link(IStorage* storage, const CLSID& clsid, const std::string& topic, const std::string& item,
                   DWORD update) {
  IMoniker* moniker = nullptr;
  HRESULT hr = CreateFileMoniker(wide(topic).c_str(), &moniker);
  if (SUCCEEDED(hr) && !item.empty()) {
    IMoniker* part = nullptr;
    hr = CreateItemMoniker(u"!", wide(item).c_str(), &part);
    IMoniker* whole = nullptr;
    if (SUCCEEDED(hr)) hr = CreateGenericComposite(moniker, part, &whole);
    if (part) part->lpVtbl->Release(part);
    moniker->lpVtbl->Release(moniker);
    moniker = whole;
  }
  if (FAILED(hr)) return hr;
  IUnknown* object = olelink::create();
  IOleLink* link = nullptr;
  IPersistStorage* persist = nullptr;
  hr = object->lpVtbl->QueryInterface(object, &IID_IOleLink, reinterpret_cast<void**>(&link));
  if (SUCCEEDED(hr)) hr = link->lpVtbl->SetSourceMoniker(link, moniker, &clsid);
  if (SUCCEEDED(hr)) hr = link->lpVtbl->SetUpdateOptions(link, update == kUpdateOnCall ? OLEUPDATE_ONCALL : OLEUPDATE_ALWAYS);
  if (SUCCEEDED(hr)) hr = object->lpVtbl->QueryInterface(object, &IID_IPersistStorage, reinterpret_cast<void**>(&persist));
  if (SUCCEEDED(hr)) hr = OleSave(persist, storage, FALSE);
  if (persist) persist->lpVtbl->Release(persist);
  if (link) link->lpVtbl->Release(link);
  object->lpVtbl->Release(object);
  moniker->lpVtbl->Release(moniker);
  return hr;
}

}  // namespace

HRESULT WINAPI OleConvertOLESTREAMToIStorage(LPOLESTREAM lpolestream, IStorage* pstg, const DVTARGETDEVICE* ptd) {
  if (!lpolestream || !lpolestream->lpstbl || !lpolestream->lpstbl->Get || !pstg || ptd) return E_INVALIDARG;
  Reader in{lpolestream};
  Object object;
  DWORD version, kind;
  if (!in.dword(version) || !in.dword(kind)) return in.fault;
  if (kind != kEmbedded && kind != kLinked) return CONVERT10_E_OLESTREAM_FMT;
  std::string topic, item, network;
  DWORD native_size = 0, reserved = 0, update = 0;
  if (!in.text(object.class_name) || !in.text(topic) || !in.text(item)) return in.fault;
  if (kind == kLinked ? !in.text(network) || !in.dword(reserved) || !in.dword(update)
                      : !in.dword(native_size) || !in.block(native_size, object.native))
    return in.fault;
  if (!read_presentation(in, object)) return in.fault;
  if (object.class_name.empty() || (kind == kLinked && topic.empty())) return CONVERT10_E_OLESTREAM_FMT;

  // The class is the one its name is registered for; nothing is written
  // for a class the registry does not know.
  CLSID clsid;
  const std::u16string class_text = wide(object.class_name);
  if (FAILED(CLSIDFromProgID(class_text.c_str(), &clsid))) return REGDB_E_CLASSNOTREG;
  if (kind == kLinked) {
    HRESULT hr = write_link(pstg, clsid, topic, item, update);
    if (SUCCEEDED(hr) && object.has_picture) hr = olepres::write(pstg, olepres::kFirstStream, object.picture);
    if (FAILED(hr)) return hr;
    return object.has_picture ? S_OK : CONVERT10_S_NO_PRESENTATION;
  }
  HRESULT hr = WriteClassStg(pstg, &clsid);
  if (FAILED(hr)) return hr;
  LPOLESTR user_type = nullptr;
  if (FAILED(OleRegGetUserType(&clsid, USERCLASSTYPE_FULL, &user_type))) user_type = nullptr;
  const CLIPFORMAT format = static_cast<CLIPFORMAT>(RegisterClipboardFormatA(object.class_name.c_str()));
  hr = WriteFmtUserTypeStg(pstg, format, user_type ? user_type : const_cast<LPOLESTR>(class_text.c_str()));
  CoTaskMemFree(user_type);
  if (FAILED(hr)) return hr;
  std::vector<BYTE> native(4);
  const DWORD n = static_cast<DWORD>(object.native.size());
  for (int i = 0; i < 4; ++i) native[i] = static_cast<BYTE>(n >> (8 * i));
  native.insert(native.end(), object.native.begin(), object.native.end());
  hr = write_stream(pstg, u"\1Ole10Native", native);
  if (SUCCEEDED(hr) && object.has_picture) hr = olepres::write(pstg, olepres::kFirstStream, object.picture);
  if (FAILED(hr)) return hr;
  return object.has_picture ? S_OK : CONVERT10_S_NO_PRESENTATION;
}
