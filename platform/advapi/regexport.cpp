// Writing keys to a registry file in the REGEDIT4 text form.
#include <errno.h>
#include <stdio.h>

#include <string>

#include "textfold.h"
#include "kvplat_base.h"
#include "reghandle.h"
#include "winerror.h"
#include "winreg.h"

using kvreg::KeyId;
using kvreg::Session;

namespace {

// Walks whole characters, not bytes: a '\' or '"' is escaped just when it is a one-byte character,
// so the trail byte of 83 5C goes out unchanged.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    size_t len = kvtext::char_len(s.data() + i, s.size() - i);
    if (len == 1 && (s[i] == '\\' || s[i] == '"')) out += '\\';
    out.append(s, i, len);
    i += len;
  }
  return out + "\"";
}

std::string hex_bytes(const std::string& data) {
  std::string out;
  char b[4];
  for (size_t i = 0; i < data.size(); ++i) {
    // The unsigned char cast keeps a byte such as ff from being sign-extended to eight digits. A
    // comma, two digits and the terminator fill the four bytes of b exactly.
    snprintf(b, sizeof b, i ? ",%02x" : "%02x", static_cast<unsigned char>(data[i]));
    out += b;
  }
  return out;
}

// A text the quoted form can hold: one terminator at the end, no line break.
bool plain_text(const std::string& d) {
  return !d.empty() && d.back() == '\0' && d.find_first_of(std::string("\r\n\0", 3)) == d.size() - 1;
}

std::string value_line(const kvreg::Value& v) {
  std::string line = v.name.empty() ? "@=" : quoted(v.name) + "=";
  char buf[32];
  // Text with an inner NUL, a line break or no terminator falls through to the hex form at the
  // end, which keeps its bytes as they are.
  if (v.type == REG_SZ && plain_text(v.data)) return line + quoted(v.data.substr(0, v.data.size() - 1));
  if (v.type == REG_DWORD && v.data.size() == 4) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(v.data.data());
    // The stored bytes are little-endian: 0a 00 00 00 prints as 0000000a.
    snprintf(buf, sizeof buf, "dword:%08x", p[0] | p[1] << 8 | p[2] << 16 | static_cast<unsigned>(p[3]) << 24);
    return line + buf;
  }
  if (v.type == REG_BINARY) return line + "hex:" + hex_bytes(v.data);
  snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
  return line + buf + hex_bytes(v.data);
}

LONG export_key(Session& s, KeyId key, std::string* out) {
  *out += "[" + kvreg::key_path(s, key) + "]\r\n";
  kvreg::Value v;
  LONG rc;
  for (DWORD i = 0; (rc = kvreg::value_at(s, key, i, &v)) == ERROR_SUCCESS; ++i) *out += value_line(v) + "\r\n";
  // Running out of values is the normal end of the loop; another code stops the whole export,
  // sub-keys included.
  if (rc != ERROR_NO_MORE_ITEMS) return rc;
  *out += "\r\n";
  kvreg::KeyRow row;
  KeyId child;
  for (DWORD i = 0; (rc = kvreg::key_child(s, key, i, &row, &child)) == ERROR_SUCCESS; ++i)
    if (LONG sub = export_key(s, child, out)) return sub;
  return rc == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : rc;
}

}  // namespace

LONG kvplat_reg_export(HKEY hKey, LPCSTR lpSubKey, LPCSTR lpFileName) {
  if (!lpFileName) return ERROR_INVALID_PARAMETER;
  std::string text = "REGEDIT4\r\n\r\n";
  LONG rc = kvreg::with_key(hKey, false, [&](Session& s, KeyId base) {
    KeyId key;
    LONG r = kvreg::key_open(s, base, lpSubKey, &key);
    return r ? r : export_key(s, key, &text);
  });
  // The text is complete before the file is opened, so a failure in the registry leaves an
  // existing file of that name untouched.
  if (rc) return rc;
  char path[4096];
  if (kvplat_path_to_host(lpFileName, path, sizeof path) < 0) return ERROR_PATH_NOT_FOUND;
  FILE* f = fopen(path, "wb");
  if (!f) return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_CANTWRITE;
  bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose stands first so that the file is closed even after a short write, and its own failure,
  // such as a last flush to a full disk, still counts.
  ok = fclose(f) == 0 && ok;
  return ok ? ERROR_SUCCESS : ERROR_CANTWRITE;
}
