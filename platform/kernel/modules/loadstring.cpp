// LoadStringA and LoadStringW over the module's string table.
#include <cstdint>
#include <cstring>
#include <string>

#include "cp932_text.h"
#include "errhandlingapi.h"
#include "kvplat_base.h"
#include "libloaderapi.h"
#include "winerror.h"

namespace {

// The text of string uID; false with the last error set when it is absent.
bool find_string(HINSTANCE hInstance, UINT uID, const WCHAR** text, int* len) {
  // String IDs are 16 bits wide. 0xFFFF gives block 0x1000, the highest one; a larger ID is
  // refused before it can name a block beyond that.
  if (uID > 0xFFFF) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  // Strings are stored 16 to a block and blocks count from 1: ID 35 is in block (35 >> 4) + 1 = 3,
  // at slot 35 & 15 = 3.
  HRSRC res = FindResourceExA(hInstance, RT_STRING, MAKEINTRESOURCEA((uID >> 4) + 1), LANG_NEUTRAL);
  if (res == nullptr) return false;
  const WCHAR* block = (const WCHAR*)LoadResource(hInstance, res);
  if (block == nullptr) return false;
  // 16 counted strings; a block that ends early holds no more strings.
  DWORD units = SizeofResource(hInstance, res) / sizeof(WCHAR), pos = 0;
  // A string is a length unit followed by that many units, so skipping one moves 1 + length. With
  // lengths 2, 0 and 3, slot 2 starts at unit 4. The bound is tested before each length is read.
  for (UINT i = 0; i < (uID & 15) && pos < units; ++i) pos += 1 + block[pos];
  // The order matters: block[pos] may be read only once pos is known to be inside. An empty slot
  // counts as absent, and so does a string whose length runs past the end of the block.
  if (pos >= units || block[pos] == 0 || pos + 1 + block[pos] > units) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  *text = block + pos + 1;
  *len = block[pos];
  // The text points into the resource itself and has no terminator, so callers must go by the
  // length.
  return true;
}

// Appends one code point as one to four bytes; U+3042 becomes E3 81 82. It does not look for
// surrogates, which the caller has already combined or replaced.
void put_utf8(std::string* out, uint32_t c) {
  if (c < 0x80) {
    *out += (char)c;
  } else if (c < 0x800) {
    *out += (char)(0xC0 | (c >> 6));
    *out += (char)(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += (char)(0xE0 | (c >> 12));
    *out += (char)(0x80 | ((c >> 6) & 0x3F));
    *out += (char)(0x80 | (c & 0x3F));
  } else {
    *out += (char)(0xF0 | (c >> 18));
    *out += (char)(0x80 | ((c >> 12) & 0x3F));
    *out += (char)(0x80 | ((c >> 6) & 0x3F));
    *out += (char)(0x80 | (c & 0x3F));
  }
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8(const WCHAR* s, int len) {
  std::string out;
  for (int i = 0; i < len; ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < len && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The increment consumes the low half,
      // which would otherwise come round again as an unpaired one.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    put_utf8(&out, c);
  }
  return out;
}

} // namespace

int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax) {
  if (lpBuffer == nullptr || nBufferMax <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Terminated before the lookup, so a failure after this point leaves the caller an empty string.
  lpBuffer[0] = '\0';
  const WCHAR* text;
  int len;
  if (!find_string(hInstance, uID, &text, &len)) return 0;
  std::string utf8 = utf16_to_utf8(text, len);
  std::string cp932(2 * (size_t)len + 1, '\0'); // at most two bytes for each UTF-16 unit
  int n = kvplat_utf8_to_cp932(utf8.data(), (int)utf8.size(), cp932.data(), (int)cp932.size());
  if (n < 0) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return kvmod_cp932_copy(cp932.data(), n, lpBuffer, nBufferMax);
}

// Unlike LoadStringA, this accepts a size of 0, which asks for a pointer to the text instead of a
// copy.
int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int nBufferMax) {
  if (lpBuffer == nullptr || nBufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (nBufferMax > 0) lpBuffer[0] = 0;
  const WCHAR* text;
  int len;
  if (!find_string(hInstance, uID, &text, &len)) return 0;
  if (nBufferMax == 0) {
    memcpy(lpBuffer, &text, sizeof text); // the caller's buffer holds a pointer
    return len;
  }
  // One unit is kept for the terminator: a size of 4 copies 3 units of a longer string and returns
  // 3.
  int n = len < nBufferMax - 1 ? len : nBufferMax - 1;
  memcpy(lpBuffer, text, n * sizeof(WCHAR));
  lpBuffer[n] = 0;
  return n;
}
