// What the registry says about a class of embedded objects: its user type,
// status bits, verbs, data formats and the class its objects convert to.
#include <stdlib.h>
#include <algorithm>
#include <string.h>

#include <string>
#include <vector>

#include "comclass.h"
#include "oleenum_local.h"
#include "com_local.h"
#include "winnls.h"
#include "winreg.h"

namespace {

// "CLSID\{...}" and a sub-key below it.
std::string class_key(REFCLSID clsid, const char* sub) {
  // A null or empty sub names the class's own key, whose default value is its user type; a sub
  // such as "Verb" gives CLSID\{...}\Verb. The leading backslash is added here, so callers pass
  // sub without one.
  std::string key = "CLSID\\" + kvcom::guid_text(*clsid);
  if (sub && *sub) key += std::string("\\") + sub;
  return key;
}

// The comma-separated fields of a value.
std::vector<std::string> fields(const std::string& text) {
  // Starting with one empty field means the result is never empty, so callers may use f[0]
  // unchecked. "&Edit,0,2" gives three fields, "" gives one empty field, and a trailing comma adds
  // an empty last one. Blanks are kept.
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == ',')
      out.emplace_back();
    else
      out.back().push_back(c);
  }
  return out;
}

// The numbered sub-keys 0, 1, ... of a key with their values, in number order.
std::vector<std::pair<long, std::string>> numbered(const std::string& key) {
  std::vector<std::pair<long, std::string>> out;
  HKEY k;
  if (RegOpenKeyA(HKEY_CLASSES_ROOT, key.c_str(), &k) != ERROR_SUCCESS) return out;
  char name[64];
  for (DWORD i = 0; RegEnumKeyA(k, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
    char* end = nullptr;
    long number = strtol(name, &end, 10);
    std::string value;
    // Only a sub-key whose whole name is a decimal number and whose value can be read counts: "2"
    // and "-1" pass, while "1x" leaves end on the x and is skipped.
    if (end != name && *end == 0 && kvcom::class_value(key + "\\" + name, &value)) out.emplace_back(number, value);
  }
  RegCloseKey(k);
  // Key enumeration does not promise numeric order: as text "10" comes before "2". The sort
  // compares the parsed numbers.
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return out;
}

// A clipboard format field: a number, or the name of a registered format.
CLIPFORMAT format_of(const std::string& text) {
  char* end = nullptr;
  unsigned long n = strtoul(text.c_str(), &end, 10);
  // The text counts as a number only if all of it was consumed: "8" becomes format 8 directly,
  // while "8x" or a word is registered as a format name.
  if (end != text.c_str() && *end == 0) return static_cast<CLIPFORMAT>(n);
  return static_cast<CLIPFORMAT>(RegisterClipboardFormatA(text.c_str()));
}

}  // namespace

HRESULT WINAPI OleRegGetUserType(REFCLSID clsid, DWORD dwFormOfType, LPOLESTR* pszUserType) {
  if (!pszUserType) return E_INVALIDARG;
  *pszUserType = nullptr;
  // The result is cleared before this test, so a caller that passed a valid pointer finds null
  // after every failure.
  if (!clsid) return E_INVALIDARG;
  std::string text;
  // The short and application forms fall back to the full one.
  const bool found = (dwFormOfType != USERCLASSTYPE_FULL &&
                      kvcom::class_value(class_key(clsid, ("AuxUserType\\" + std::to_string(dwFormOfType)).c_str()), &text)) ||
                     kvcom::class_value(class_key(clsid, nullptr), &text);
  if (!found) return REGDB_E_CLASSNOTREG;
  *pszUserType = kvcom::task_copy(text);
  return *pszUserType ? S_OK : E_OUTOFMEMORY;
}

HRESULT WINAPI OleRegGetMiscStatus(REFCLSID clsid, DWORD dwAspect, DWORD* pdwStatus) {
  if (!pdwStatus) return E_INVALIDARG;
  *pdwStatus = 0;
  if (!clsid) return E_INVALIDARG;
  std::string text, ignored;
  // A class counts as registered if it has a user type or an InprocServer32 value; either is
  // enough, and what the values say does not matter here.
  if (!kvcom::class_value(class_key(clsid, nullptr), &ignored) && !kvcom::class_value(class_key(clsid, "InprocServer32"), &ignored))
    return REGDB_E_CLASSNOTREG;
  // The value for the one aspect wins over the general one: aspect 1 looks at MiscStatus\1 first,
  // then at MiscStatus. With neither present the status stays 0 and the call still succeeds.
  if (kvcom::class_value(class_key(clsid, ("MiscStatus\\" + std::to_string(dwAspect)).c_str()), &text) ||
      kvcom::class_value(class_key(clsid, "MiscStatus"), &text))
    *pdwStatus = static_cast<DWORD>(strtoul(text.c_str(), nullptr, 10));
  return S_OK;
}

HRESULT WINAPI OleRegEnumVerbs(REFCLSID clsid, IEnumOLEVERB** ppenum) {
  if (!ppenum) return E_INVALIDARG;
  *ppenum = nullptr;
  if (!clsid) return E_INVALIDARG;
  std::vector<OLEVERB> verbs;
  // Keeps the allocated names apart from the verbs, so that they can be freed once the enumerator
  // is made.
  std::vector<LPOLESTR> names;
  for (auto& [number, value] : numbered(class_key(clsid, "Verb"))) {
    std::vector<std::string> f = fields(value);
    OLEVERB v{};
    v.lVerb = number;
    v.lpszVerbName = kvcom::task_copy(f[0]);
    names.push_back(v.lpszVerbName);
    // The fields are name, flags, attributes. The last two may be missing and then count as 0, so
    // the value "Edit" alone is a verb with no flags.
    v.fuFlags = f.size() > 1 ? static_cast<DWORD>(strtoul(f[1].c_str(), nullptr, 10)) : 0;
    v.grfAttribs = f.size() > 2 ? static_cast<DWORD>(strtoul(f[2].c_str(), nullptr, 10)) : 0;
    verbs.push_back(v);
  }
  // Nothing needs freeing on this path: a name is allocated only together with a verb.
  if (verbs.empty()) return OLEOBJ_E_NOVERBS;
  *ppenum = oleenum::VerbEnum::make(verbs);
  // The pointers in the local verbs dangle from here on, so this has to stay after make and
  // nothing may read the names below it.
  for (LPOLESTR n : names) CoTaskMemFree(n);
  return S_OK;
}

HRESULT WINAPI OleRegEnumFormatEtc(REFCLSID clsid, DWORD dwDirection, IEnumFORMATETC** ppenum) {
  if (!ppenum) return E_INVALIDARG;
  *ppenum = nullptr;
  // The direction must be exactly one of the two; a combination of both is refused.
  if (!clsid || (dwDirection != DATADIR_GET && dwDirection != DATADIR_SET)) return E_INVALIDARG;
  std::vector<FORMATETC> formats;
  for (auto& [number, value] : numbered(class_key(clsid, "DataFormats\\GetSet"))) {
    std::vector<std::string> f = fields(value);
    // The fields are format, aspect, media and directions. An entry lacking any of them is passed
    // over without failing the whole enumeration.
    if (f.size() < 4) continue;
    const DWORD directions = static_cast<DWORD>(strtoul(f[3].c_str(), nullptr, 10));
    // The directions are a bit set, with DATADIR_GET as 1 and DATADIR_SET as 2. An entry with 3 is
    // listed for both, one with 1 only for DATADIR_GET.
    if (!(directions & dwDirection)) continue;
    FORMATETC fe{};
    fe.cfFormat = format_of(f[0]);
    fe.dwAspect = static_cast<DWORD>(strtoul(f[1].c_str(), nullptr, 10));
    fe.lindex = -1;
    fe.tymed = static_cast<DWORD>(strtoul(f[2].c_str(), nullptr, 10));
    formats.push_back(fe);
  }
  // A class without the key and one whose entries all serve the other direction get the same
  // answer.
  if (formats.empty()) return REGDB_E_CLASSNOTREG;
  *ppenum = oleenum::FormatEnum::make(formats);
  return S_OK;
}

HRESULT WINAPI OleGetAutoConvert(REFCLSID clsidOld, CLSID* pClsidNew) {
  if (!pClsidNew) return E_INVALIDARG;
  *pClsidNew = clsidOld ? *clsidOld : CLSID{};
  if (!clsidOld) return E_INVALIDARG;
  std::string text;
  // The caller already holds the old class here, so one that converts to nothing comes back as
  // itself along with the error.
  if (!kvcom::class_value(class_key(clsidOld, "AutoConvertTo"), &text)) return REGDB_E_KEYMISSING;
  std::u16string wide(text.begin(), text.end());
  // Parsed into a local, so that malformed text in the registry leaves the old class in the
  // caller's result.
  CLSID to;
  if (FAILED(CLSIDFromString(wide.c_str(), &to))) return REGDB_E_INVALIDVALUE;
  *pClsidNew = to;
  return S_OK;
}

HRESULT WINAPI OleSetAutoConvert(REFCLSID clsidOld, REFCLSID clsidNew) {
  if (!clsidOld) return E_INVALIDARG;
  const std::string key = class_key(clsidOld, "AutoConvertTo");
  // A null new class removes the conversion. Removing fails with REGDB_E_WRITEREGDB when the key
  // cannot be deleted, which includes there being none.
  if (!clsidNew) return RegDeleteKeyA(HKEY_CLASSES_ROOT, key.c_str()) == ERROR_SUCCESS ? S_OK : REGDB_E_WRITEREGDB;
  // The braced text form of a GUID has 38 characters; with the terminator it needs 39 elements.
  OLECHAR text[40];
  StringFromGUID2(clsidNew, text, 40);
  std::string value;
  // Narrowing each character loses nothing, as the text consists of hex digits, dashes and braces.
  for (const OLECHAR* c = text; *c; ++c) value.push_back(static_cast<char>(*c));
  return RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size())) ==
                 ERROR_SUCCESS
             ? S_OK
             : REGDB_E_WRITEREGDB;
}

HRESULT WINAPI OleDoAutoConvert(IStorage* pStg, CLSID* pClsidNew) {
  if (!pStg || !pClsidNew) return E_INVALIDARG;
  CLSID old;
  HRESULT hr = ReadClassStg(pStg, &old);
  *pClsidNew = old;
  if (FAILED(hr)) return hr;
  CLSID to;
  hr = OleGetAutoConvert(&old, &to);
  // A class with no conversion leaves here with REGDB_E_KEYMISSING before anything is written to
  // the storage.
  if (FAILED(hr)) return hr;
  // The storage now names the new class, its format and user type.
  hr = WriteClassStg(pStg, &to);
  if (FAILED(hr)) return hr;
  LPOLESTR type = nullptr;
  OleRegGetUserType(&to, USERCLASSTYPE_FULL, &type);
  CLIPFORMAT cf = 0;
  LPOLESTR old_type = nullptr;
  // The clipboard format is read so that it can be written back beside the new user type; the old
  // type text is not needed and is freed at once.
  ReadFmtUserTypeStg(pStg, &cf, &old_type);
  CoTaskMemFree(old_type);
  hr = WriteFmtUserTypeStg(pStg, cf, type);
  CoTaskMemFree(type);
  // The new class is reported only after both writes succeeded; until then the result holds the
  // class read from the storage.
  if (SUCCEEDED(hr)) *pClsidNew = to;
  return hr;
}
