// Loading type libraries from files and from the registry, registering
// them, and the built-in standard library with IUnknown and IDispatch.
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <vector>

#include "com_local.h"
#include "typelib_local.h"
#include "winreg.h"

// Turns a file name or a registered library id into an ITypeLib, and writes the registry entries
// that make the second way work. LoadRegTypeLib finds the path with QueryPathOfRegTypeLib and
// hands it to LoadTypeLib, which reads and parses the file or, for the standard names, uses
// records built in memory. RegisterTypeLib and the path query build their keys with the same
// version_key and lcid_text, so a change to either helper affects writing and lookup together.
const GUID LIBID_STDOLE = {0x00020430, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

using kvtlb::make_param;

// The offset is in bytes from the start of the interface's table, 4 for each slot. Every function
// made here is marked restricted.
kvtlb::Func method(MEMBERID memid, int16_t offset, const char16_t* name, uint16_t result,
                   std::vector<kvtlb::Param> params) {
  return kvtlb::make_method(memid, offset, name, result, std::move(params), FUNCFLAG_FRESTRICTED);
}

// IDispatch lists only its own four functions. Their offsets start at 12 because the three
// inherited from IUnknown fill 0, 4 and 8.
std::shared_ptr<const kvtlb::Library> build_standard() {
  auto lib = std::make_shared<kvtlb::Library>();
  lib->guid = LIBID_STDOLE;
  lib->major = 2;
  lib->name = u"stdole";
  lib->doc = u"OLE Automation";
  lib->refs = {{false, 0, {}, {}}};
  kvtlb::Type unknown;
  unknown.kind = TKIND_INTERFACE;
  unknown.flags = TYPEFLAG_FHIDDEN;
  unknown.guid = IID_IUnknown;
  unknown.name = u"IUnknown";
  const int32_t base = 0x60000000;
  unknown.funcs = {method(base, 0, u"QueryInterface", VT_HRESULT,
                          {make_param(u"riid", VT_PTR, PARAMFLAG_FIN, VT_VOID), make_param(u"ppvObj", VT_PTR, PARAMFLAG_FOUT, VT_PTR)}),
                   method(base + 1, 4, u"AddRef", VT_UI4, {}), method(base + 2, 8, u"Release", VT_UI4, {})};
  kvtlb::Type dispatch;
  dispatch.kind = TKIND_INTERFACE;
  dispatch.flags = TYPEFLAG_FHIDDEN;
  dispatch.guid = IID_IDispatch;
  dispatch.name = u"IDispatch";
  dispatch.impls = {{0, 0}};
  // A separate base keeps these member ids apart from IUnknown's: Release is 0x60000002 and Invoke
  // is 0x60010003.
  const int32_t dbase = 0x60010000;
  dispatch.funcs = {
      method(dbase, 12, u"GetTypeInfoCount", VT_HRESULT, {make_param(u"pctinfo", VT_PTR, PARAMFLAG_FOUT, VT_UINT)}),
      method(dbase + 1, 16, u"GetTypeInfo", VT_HRESULT,
             {make_param(u"itinfo", VT_UINT, PARAMFLAG_FIN), make_param(u"lcid", VT_UI4, PARAMFLAG_FIN),
              make_param(u"pptinfo", VT_PTR, PARAMFLAG_FOUT, VT_PTR)}),
      method(dbase + 2, 20, u"GetIDsOfNames", VT_HRESULT,
             {make_param(u"riid", VT_PTR, PARAMFLAG_FIN, VT_VOID), make_param(u"rgszNames", VT_PTR, PARAMFLAG_FIN, VT_PTR),
              make_param(u"cNames", VT_UINT, PARAMFLAG_FIN), make_param(u"lcid", VT_UI4, PARAMFLAG_FIN),
              make_param(u"rgdispid", VT_PTR, PARAMFLAG_FOUT, VT_I4)}),
      method(dbase + 3, 24, u"Invoke", VT_HRESULT,
             {make_param(u"dispidMember", VT_I4, PARAMFLAG_FIN), make_param(u"riid", VT_PTR, PARAMFLAG_FIN, VT_VOID),
              make_param(u"lcid", VT_UI4, PARAMFLAG_FIN), make_param(u"wFlags", VT_UI2, PARAMFLAG_FIN),
              make_param(u"pdispparams", VT_PTR, PARAMFLAG_FIN, VT_VOID), make_param(u"pvarResult", VT_PTR, PARAMFLAG_FOUT, VT_VARIANT),
              make_param(u"pexcepinfo", VT_PTR, PARAMFLAG_FOUT, VT_VOID), make_param(u"puArgErr", VT_PTR, PARAMFLAG_FOUT, VT_UINT)}),
  };
  lib->types = {unknown, dispatch};
  return lib;
}

// Looks only at what follows the last slash of either kind and ignores case, so
// C:\Windows\STDOLE2.TLB matches and mystdole2.tlb does not.
bool is_standard_name(const std::string& name) {
  const size_t slash = name.find_last_of("\\/");
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  return strcasecmp(base.c_str(), "stdole32.tlb") == 0 || strcasecmp(base.c_str(), "stdole2.tlb") == 0;
}

// Both numbers are written in hexadecimal without padding, so version 1.10 becomes 1.a. The
// longest text, ffff.ffff, fits the buffer with its terminator.
std::string version_key(const GUID& guid, WORD major, WORD minor) {
  char version[16];
  snprintf(version, sizeof version, "%x.%x", major, minor);
  return "TypeLib\\" + kvcom::guid_text(guid) + "\\" + version;
}

// Hexadecimal without leading zeros: 0x0409 gives 409 and the neutral locale gives 0.
std::string lcid_text(LCID lcid) {
  char text[16];
  snprintf(text, sizeof text, "%lx", (unsigned long)lcid);
  return text;
}

// Writes the key's default value, creating the key when it is absent. The size passed includes the
// terminating null, which a REG_SZ value counts. The key is closed whether or not the write
// succeeded.
bool set_value(const std::string& path, const std::string& value) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  bool ok = RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1) ==
            ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

}  // namespace

// Built on the first call and shared from then on; the language makes the initialization of a
// local static happen once even when threads race for it.
std::shared_ptr<const kvtlb::Library> kvcom::standard_library() {
  static const std::shared_ptr<const kvtlb::Library> lib = build_standard();
  return lib;
}

// The out pointer is null on every failure after the argument check. A path that can't be mapped
// or opened gives TYPE_E_CANTLOADLIBRARY, a failed read TYPE_E_IOERROR, and contents that don't
// parse TYPE_E_INVDATAREAD. Nothing is registered here.
HRESULT WINAPI LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib) {
  if (!szFile || !pptlib) return E_INVALIDARG;
  *pptlib = nullptr;
  // Checked before any path is mapped, so a file with a standard name is not opened, whatever its
  // directory.
  if (is_standard_name(kvcom::narrow(szFile))) {
    *pptlib = kvcom::make_type_lib(kvcom::standard_library());
    return *pptlib ? S_OK : E_OUTOFMEMORY;
  }
  std::string path;
  if (!kvcom::host_path(szFile, path)) return TYPE_E_CANTLOADLIBRARY;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return TYPE_E_CANTLOADLIBRARY;
  std::vector<uint8_t> bytes;
  // Reading stops once more than 64 MiB are held, so the buffer ends at most one chunk of 64 KiB
  // above that.
  uint8_t chunk[65536];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0 && bytes.size() <= (64u << 20)) bytes.insert(bytes.end(), chunk, chunk + n);
  // fread returns 0 both at the end of the file and on an error; only the stream can tell them
  // apart, so it is asked before it is closed.
  const bool failed = ferror(f) != 0;
  fclose(f);
  if (failed) return TYPE_E_IOERROR;
  auto lib = std::make_shared<kvtlb::Library>();
  if (!kvtlb::read_library(bytes.data(), bytes.size(), lib.get())) return TYPE_E_INVDATAREAD;
  *pptlib = kvcom::make_type_lib(std::move(lib));
  return *pptlib ? S_OK : E_OUTOFMEMORY;
}

// The version must match exactly; only the locale has fallbacks. For 0x409 the keys tried are 409,
// then 9, then 0. The caller owns the returned BSTR.
HRESULT WINAPI QueryPathOfRegTypeLib(const GUID* guid, USHORT wMaj, USHORT wMin, LCID lcid, BSTR* lpbstrPathName) {
  if (!guid || !lpbstrPathName) return E_INVALIDARG;
  *lpbstrPathName = nullptr;
  const std::string key = version_key(*guid, wMaj, wMin);
  // The locale asked, its primary language, then the neutral one.
  const LCID tries[] = {lcid, lcid & 0x3FF, 0};
  for (LCID l : tries) {
    std::string path;
    // An empty registered path counts as missing, and the next locale is tried.
    if (!kvcom::class_value(key + "\\" + lcid_text(l) + "\\win32", &path) || path.empty()) continue;
    LPOLESTR wide = kvcom::task_copy(path);
    if (!wide) return E_OUTOFMEMORY;
    *lpbstrPathName = SysAllocString(wide);
    CoTaskMemFree(wide);
    return *lpbstrPathName ? S_OK : E_OUTOFMEMORY;
  }
  return TYPE_E_LIBNOTREGISTERED;
}

// A null rguid is refused by the path query. A library that is registered but whose file can't be
// opened fails with LoadTypeLib's code, not with TYPE_E_LIBNOTREGISTERED.
HRESULT WINAPI LoadRegTypeLib(const GUID* rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib) {
  if (!pptlib) return E_INVALIDARG;
  *pptlib = nullptr;
  BSTR path = nullptr;
  HRESULT hr = QueryPathOfRegTypeLib(rguid, wVerMajor, wVerMinor, lcid, &path);
  if (FAILED(hr)) return hr;
  hr = LoadTypeLib(path, pptlib);
  SysFreeString(path);
  return hr;
}

HRESULT WINAPI RegisterTypeLib(ITypeLib* ptlib, LPCOLESTR szFullPath, LPCOLESTR szHelpDir) {
  if (!ptlib || !szFullPath) return E_INVALIDARG;
  TLIBATTR* attr = nullptr;
  HRESULT hr = ptlib->lpVtbl->GetLibAttr(ptlib, &attr);
  if (FAILED(hr)) return hr;
  // Copied out because attr must not be used after ReleaseTLibAttr, while these values are needed
  // for the keys below.
  const GUID guid = attr->guid;
  const WORD major = attr->wMajorVerNum, minor = attr->wMinorVerNum;
  const LCID lcid = attr->lcid;
  const WORD flags = attr->wLibFlags;
  ptlib->lpVtbl->ReleaseTLibAttr(ptlib, attr);
  BSTR name = nullptr;
  ptlib->lpVtbl->GetDocumentation(ptlib, -1, &name, nullptr, nullptr, nullptr);
  const std::string key = version_key(guid, major, minor);
  char flag_text[16];
  snprintf(flag_text, sizeof flag_text, "%u", flags);
  // The chain stops at the first write that fails; values already written stay in the registry.
  bool ok = set_value(key, kvcom::narrow(name)) && set_value(key + "\\" + lcid_text(lcid) + "\\win32", kvcom::narrow(szFullPath)) &&
            set_value(key + "\\FLAGS", flag_text) &&
            set_value(key + "\\HELPDIR", szHelpDir ? kvcom::narrow(szHelpDir) : std::string());
  SysFreeString(name);
  if (!ok) return TYPE_E_IOERROR;
  // Interfaces marshalled by their descriptions.
  const UINT count = ptlib->lpVtbl->GetTypeInfoCount(ptlib);
  // A type whose information can't be had is passed over without failing the registration, but a
  // failed registry write ends the loop through ok, after that type's references are released.
  for (UINT i = 0; ok && i < count; ++i) {
    ITypeInfo* info = nullptr;
    if (FAILED(ptlib->lpVtbl->GetTypeInfo(ptlib, i, &info))) continue;
    TYPEATTR* ta = nullptr;
    BSTR type_name = nullptr;
    if (SUCCEEDED(info->lpVtbl->GetTypeAttr(info, &ta))) {
      // Plain interfaces are left out: one flagged only as hidden gets no Interface key, while a
      // dispatch interface always qualifies.
      if (ta->typekind == TKIND_DISPATCH || (ta->typekind == TKIND_INTERFACE && (ta->wTypeFlags & (TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION)))) {
        info->lpVtbl->GetDocumentation(info, MEMBERID_NIL, &type_name, nullptr, nullptr, nullptr);
        const std::string ikey = "Interface\\" + kvcom::guid_text(ta->guid);
        // The TypeLib value leads from an interface id back to this library; the proxy code reads
        // it to find the interface's description.
        ok = set_value(ikey, kvcom::narrow(type_name)) && set_value(ikey + "\\TypeLib", kvcom::guid_text(guid)) &&
             set_value(ikey + "\\ProxyStubClsid32", "{00020424-0000-0000-C000-000000000046}");
        SysFreeString(type_name);
      }
      info->lpVtbl->ReleaseTypeAttr(info, ta);
    }
    info->lpVtbl->Release(info);
  }
  return ok ? S_OK : TYPE_E_IOERROR;
}
