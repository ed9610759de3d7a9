// Identifiers as braced text, ProgIDs of the class registry, and new
// identifiers from the system's random source.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "com_local.h"
#include "winnls.h"
#include "winreg.h"

namespace kvcom {

// Turns GUIDs into braced text and back, looks ProgIDs up under HKEY_CLASSES_ROOT, and makes
// random GUIDs. guid_text and parse_guid share one 38-character layout, and the exported functions
// wrap them with argument checks, conversion between UTF-16 and narrow strings, and COM error
// codes. Text from StringFromCLSID and ProgIDFromCLSID is task memory, while UuidToStringA uses
// malloc and pairs with RpcStringFreeA. No state is kept between calls.
std::string narrow(LPCOLESTR text, UINT code_page) {
  if (!text) return std::string();
  int n = WideCharToMultiByte(code_page, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out((size_t)n, '\0');
  WideCharToMultiByte(code_page, 0, text, -1, out.data(), n, nullptr, nullptr);
  // A length of -1 makes the count include the terminator: "abc" gives n = 4, and the string is
  // cut back to 3.
  out.resize((size_t)n - 1);
  return out;
}

// The result is task memory that passes to the caller, who frees it with CoTaskMemFree. Null means
// that the conversion or the allocation failed.
LPOLESTR task_copy(const std::string& narrow_text) {
  int n = MultiByteToWideChar(CP_ACP, 0, narrow_text.c_str(), -1, nullptr, 0);
  if (n <= 0) return nullptr;
  auto* out = (LPOLESTR)CoTaskMemAlloc((SIZE_T)n * sizeof(OLECHAR));
  if (out) MultiByteToWideChar(CP_ACP, 0, narrow_text.c_str(), -1, out, n);
  return out;
}

// Reads the default (unnamed) value of a key below HKEY_CLASSES_ROOT. *value changes only on
// success, and a REG_EXPAND_SZ is returned with its variables unexpanded.
bool class_value(const std::string& path, std::string* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  bool ok = RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ);
  if (ok) {
    // The spare byte stays zero, since the read is told only `size`, so text stored without a
    // terminator still ends. A 38-character GUID stored with its terminator has size 39, gets a
    // 40-byte buffer and is trimmed to 38.
    std::string text(size + 1, '\0');
    ok = RegQueryValueExA(key, nullptr, nullptr, &type, (LPBYTE)text.data(), &size) == ERROR_SUCCESS;
    text.resize(strnlen(text.c_str(), size));
    if (ok) *value = text;
  }
  RegCloseKey(key);
  return ok;
}

std::string guid_text(const GUID& g) {
  char text[40];
  snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", (unsigned)g.Data1, g.Data2,
           g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// n digits at text into *value.
bool hex_run(const char* text, int n, unsigned long* value) {
  unsigned long v = 0;
  for (int i = 0; i < n; ++i) {
    int d = hex_digit(text[i]);
    // *value is left alone when a character is not a hex digit.
    if (d < 0) return false;
    // Four bits a digit: "46" goes 4, then 4 << 4 | 6 = 0x46. Callers pass at most 8 digits, which
    // fit 32 bits.
    v = v << 4 | (unsigned long)d;
  }
  *value = v;
  return true;
}

}  // namespace

bool parse_guid(const char* t, GUID* out) {
  // The length is tested first, so the fixed positions used from here on all lie inside the text.
  if (strlen(t) != 38 || t[0] != '{' || t[37] != '}' || t[9] != '-' || t[14] != '-' || t[19] != '-' || t[24] != '-')
    return false;
  unsigned long v;
  // The fields collect in a local, so *out keeps its old value when a later field is malformed.
  GUID g;
  if (!hex_run(t + 1, 8, &v)) return false;
  g.Data1 = (DWORD)v;
  if (!hex_run(t + 10, 4, &v)) return false;
  g.Data2 = (WORD)v;
  if (!hex_run(t + 15, 4, &v)) return false;
  g.Data3 = (WORD)v;
  // Offsets of the digit pairs of Data4. The step from 22 to 25 skips the dash at 24, and the last
  // pair ends just before the brace at 37.
  static const int kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!hex_run(t + kByteAt[i], 2, &v)) return false;
    g.Data4[i] = (BYTE)v;
  }
  *out = g;
  return true;
}

}  // namespace kvcom

using kvcom::narrow;

const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Returns the characters written with the terminator, 38 + 1 = 39, or 0 with the buffer untouched
// when it is too small.
int WINAPI StringFromGUID2(const GUID* rguid, LPOLESTR lpsz, int cchMax) {
  if (!rguid || !lpsz || cchMax < 39) return 0;
  const std::string text = kvcom::guid_text(*rguid);
  for (int i = 0; i < 38; ++i) lpsz[i] = (OLECHAR)text[(size_t)i];
  lpsz[38] = 0;
  return 39;
}

HRESULT WINAPI StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) {
  if (!rclsid || !lplpsz) return E_INVALIDARG;
  *lplpsz = kvcom::task_copy(kvcom::guid_text(*rclsid));
  return *lplpsz ? S_OK : E_OUTOFMEMORY;
}

HRESULT WINAPI StringFromIID(const IID* rclsid, LPOLESTR* lplpsz) { return StringFromCLSID(rclsid, lplpsz); }

HRESULT WINAPI CLSIDFromString(LPCOLESTR lpsz, CLSID* pclsid) {
  if (!pclsid) return E_INVALIDARG;
  if (!lpsz) {
    memset(pclsid, 0, sizeof *pclsid);
    return S_OK;
  }
  // Text without an opening brace is taken as a ProgID, so its errors are those of
  // CLSIDFromProgID.
  if (lpsz[0] != u'{') return CLSIDFromProgID(lpsz, pclsid);
  return kvcom::parse_guid(narrow(lpsz).c_str(), pclsid) ? S_OK : CO_E_CLASSSTRING;
}

// Unlike CLSIDFromString, this has no ProgID fallback: unbraced text fails with CO_E_IIDSTRING.
HRESULT WINAPI IIDFromString(LPCOLESTR lpsz, IID* lpiid) {
  if (!lpiid) return E_INVALIDARG;
  if (!lpsz) {
    memset(lpiid, 0, sizeof *lpiid);
    return S_OK;
  }
  return kvcom::parse_guid(narrow(lpsz).c_str(), lpiid) ? S_OK : CO_E_IIDSTRING;
}

HRESULT WINAPI CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* lpclsid) {
  if (!lpszProgID || !lpclsid) return E_INVALIDARG;
  const std::string progid = narrow(lpszProgID);
  // A ProgID is one key name: a separator would reach into another key.
  if (progid.empty() || progid.find('\\') != std::string::npos) return REGDB_E_CLASSNOTREG;
  std::string text;
  if (!kvcom::class_value(progid + "\\CLSID", &text)) return REGDB_E_CLASSNOTREG;
  // A ProgID that is registered with malformed text gives CO_E_CLASSSTRING, which tells it apart
  // from one that is not registered.
  return kvcom::parse_guid(text.c_str(), lpclsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT WINAPI ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
  if (!clsid || !lplpszProgID) return E_INVALIDARG;
  *lplpszProgID = nullptr;
  std::string text;
  if (!kvcom::class_value("CLSID\\" + kvcom::guid_text(*clsid) + "\\ProgID", &text) || text.empty())
    return REGDB_E_CLASSNOTREG;
  *lplpszProgID = kvcom::task_copy(text);
  return *lplpszProgID ? S_OK : E_OUTOFMEMORY;
}

BOOL WINAPI IsEqualGUID(const GUID* rguid1, const GUID* rguid2) {
  // A GUID is 4 + 2 + 2 + 8 = 16 bytes without padding, so comparing bytes is exact. Null equals
  // nothing, not even another null.
  return rguid1 && rguid2 && memcmp(rguid1, rguid2, sizeof(GUID)) == 0;
}

BOOL WINAPI CoIsOle1Class(REFCLSID) { return FALSE; }

DWORD WINAPI CoBuildVersion(void) { return (DWORD)KVPLAT_COM_BUILD_MAJOR << 16 | KVPLAT_COM_BUILD_MINOR; }

LONG WINAPI UuidCreate(UUID* Uuid) {
  if (!Uuid) return RPC_S_INVALID_ARG;
  BYTE bytes[16];
  int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  ssize_t got = fd >= 0 ? read(fd, bytes, sizeof bytes) : -1;
  if (fd >= 0) close(fd);
  // A failed open and a short read both end here, before *Uuid is written.
  if (got != (ssize_t)sizeof bytes) return RPC_S_UUID_NO_ADDRESS;
  memcpy(Uuid, bytes, sizeof bytes);
  // Marks a version 4 (random) UUID: Data3 0xABCD becomes 0x4BCD. The next line sets the variant
  // bits to binary 10, so 0xFF becomes 0xBF.
  Uuid->Data3 = (WORD)((Uuid->Data3 & 0x0FFF) | 0x4000);
  Uuid->Data4[0] = (BYTE)((Uuid->Data4[0] & 0x3F) | 0x80);
  return RPC_S_OK;
}

LONG WINAPI UuidToStringA(const UUID* Uuid, unsigned char** StringUuid) {
  if (!Uuid || !StringUuid) return RPC_S_INVALID_ARG;
  // 32 digits, 4 dashes and the terminator make 37; this form has no braces.
  char* text = (char*)malloc(37);
  if (!text) return RPC_S_OUT_OF_MEMORY;
  snprintf(text, 37, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", (unsigned)Uuid->Data1, Uuid->Data2,
           Uuid->Data3, Uuid->Data4[0], Uuid->Data4[1], Uuid->Data4[2], Uuid->Data4[3], Uuid->Data4[4],
           Uuid->Data4[5], Uuid->Data4[6], Uuid->Data4[7]);
  *StringUuid = (unsigned char*)text;
  return RPC_S_OK;
}

LONG WINAPI RpcStringFreeA(unsigned char** String) {
  if (!String) return RPC_S_INVALID_ARG;
  // free accepts null, and the pointer is cleared afterwards, so a second call on the same
  // variable does nothing.
  free(*String);
  *String = nullptr;
  return RPC_S_OK;
}

HRESULT WINAPI CoCreateGuid(GUID* pguid) {
  if (!pguid) return E_INVALIDARG;
  return UuidCreate(pguid) == RPC_S_OK ? S_OK : E_FAIL;
}
