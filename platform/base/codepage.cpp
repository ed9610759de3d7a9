// Code page services of Win32: the ANSI and OEM code page (932), code page
// information, lead bytes and the conversions between code page 932 or UTF-8
// and UTF-16.
#include <string.h>

#include "cp932_tables.h"
#include "errhandlingapi.h"
#include "textcodec.h"
#include "winerror.h"
#include "winnls.h"

namespace {

enum class Cp { k932, kUtf8, kNone };

// Every function here that takes a code page goes through this, so the ANSI, OEM and thread code
// pages all behave as 932.
Cp resolve(UINT cp) {
  switch (cp) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
    case 932:
      return Cp::k932;
    case CP_UTF8:
      return Cp::kUtf8;
    default:
      return Cp::kNone;
  }
}

// The 0 serves both as FALSE and as the zero length that the conversions answer on failure.
int fail(DWORD err) {
  SetLastError(err);
  return 0;
}

// An output of units, or of bytes, that either counts (capacity 0) or writes
// and reports overflow.
template <typename T>
struct Out {
  T* buf;
  size_t cap;
  size_t n = 0;
  bool overflow = false;
  void put(const T* v, size_t len) {
    // A character goes in whole or not at all: with capacity 3 and 2 bytes used, a 2-byte
    // character sets overflow and byte 3 is not written. With capacity 0 buf is never touched, so
    // it may be null, and n ends as the size needed.
    if (cap) {
      if (n + len > cap) {
        overflow = true;
        return;
      }
      memcpy(buf + n, v, len * sizeof(T));
    }
    n += len;
  }
};

size_t wcs_len(const WCHAR* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

bool is_high(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

UINT WINAPI GetACP(void) { return 932; }

UINT WINAPI GetOEMCP(void) { return 932; }

BOOL WINAPI GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo) {
  Cp cp = resolve(CodePage);
  if (!lpCPInfo || cp == Cp::kNone) return fail(ERROR_INVALID_PARAMETER);
  memset(lpCPInfo, 0, sizeof *lpCPInfo);
  lpCPInfo->DefaultChar[0] = '?';
  if (cp == Cp::kUtf8) {
    lpCPInfo->MaxCharSize = 4;
    return TRUE;
  }
  static const BYTE kLeadRanges[4] = {0x81, 0x9F, 0xE0, 0xFC};
  lpCPInfo->MaxCharSize = 2;
  // Copied over the zeros from memset, which end the list of ranges. UTF-8 returned earlier with
  // the list empty.
  memcpy(lpCPInfo->LeadByte, kLeadRanges, sizeof kLeadRanges);
  return TRUE;
}

BOOL WINAPI IsDBCSLeadByte(BYTE TestChar) { return kvplat_cp932_is_lead(TestChar); }

BOOL WINAPI IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar) {
  switch (resolve(CodePage)) {
    case Cp::k932:
      return kvplat_cp932_is_lead(TestChar);
    case Cp::kUtf8:
      return FALSE;
    default:
      // FALSE is also a normal answer, so only the last error tells an unknown code page apart.
      return fail(ERROR_INVALID_PARAMETER);
  }
}

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr,
                               int cbMultiByte, LPWSTR lpWideCharStr, int cchWideChar) {
  Cp cp = resolve(CodePage);
  if (cp == Cp::kNone || !lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 ||
      cchWideChar < 0 || (cchWideChar > 0 && !lpWideCharStr))
    return fail(ERROR_INVALID_PARAMETER);
  DWORD allowed = cp == Cp::kUtf8 ? MB_ERR_INVALID_CHARS
                                  : MB_PRECOMPOSED | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
  // UTF-8 takes just the strict flag; 932 takes two more, which do not change the result. Other
  // flags fail before the text is read.
  if (dwFlags & ~allowed) return fail(ERROR_INVALID_FLAGS);
  bool strict = dwFlags & MB_ERR_INVALID_CHARS;
  // With -1 the terminator is converted and counted: "ab" gives 3. With an explicit size nothing
  // is added, and zero bytes inside the text are converted like other ASCII.
  size_t n = cbMultiByte == -1 ? strlen(lpMultiByteStr) + 1 : (size_t)cbMultiByte;
  const unsigned char* s = (const unsigned char*)lpMultiByteStr;
  Out<WCHAR> out{lpWideCharStr, (size_t)cchWideChar};
  size_t i = 0;
  if (cp == Cp::k932) {
    // The tables are built at the first byte that is not ASCII.
    const kvplat::cp932::Tables* t = nullptr;
    while (i < n && !out.overflow) {
      if (s[i] < 0x80) {
        const WCHAR unit = s[i++];
        out.put(&unit, 1);
        continue;
      }
      if (!t) t = &kvplat::cp932::tables();
      kvplat::cp932::Decoded d = kvplat::cp932::decode(*t, s + i, n - i);
      // Without the strict flag the unit that decode supplies for an invalid sequence is written
      // and the loop moves on by its length. In strict mode the call fails, though units already
      // written stay in the buffer.
      if (!d.valid && strict) return fail(ERROR_NO_UNICODE_TRANSLATION);
      out.put(&d.unit, 1);
      i += d.len;
    }
  } else {
    while (i < n && !out.overflow) {
      kvplat::text::Utf8 u = kvplat::text::utf8_decode(s + i, n - i);
      i += u.len;
      if (u.cp < 0 && strict) return fail(ERROR_NO_UNICODE_TRANSLATION);
      // U+FFFD is the answer when the decoder reports a negative code point; valid ones overwrite
      // it.
      WCHAR w[2] = {0xFFFD, 0};
      size_t len = 1;
      if (u.cp >= 0x10000) {
        // Code points above 0xFFFF need a surrogate pair. For 0x1F600 the offset is 0xF600: its
        // upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00. put takes both
        // units together, so a pair is never split at the end of the buffer.
        w[0] = (WCHAR)(0xD800 + ((u.cp - 0x10000) >> 10));
        w[1] = (WCHAR)(0xDC00 + ((u.cp - 0x10000) & 0x3FF));
        len = 2;
      } else if (u.cp >= 0) {
        w[0] = (WCHAR)u.cp;
      }
      out.put(w, len);
    }
  }
  if (out.overflow) return fail(ERROR_INSUFFICIENT_BUFFER);
  return (int)out.n;
}

namespace {

// The default character of a conversion to code page 932: the caller's (one
// byte, or a lead and a trail byte) or '?'.
size_t default_char(LPCSTR given, char out[2]) {
  if (!given) {
    out[0] = '?';
    return 1;
  }
  out[0] = given[0];
  // given[1] is read only when given[0] is a lead byte, so a one-character text is not read past
  // its terminator.
  if (kvplat_cp932_is_lead((unsigned char)given[0]) && kvplat_cp932_is_trail((unsigned char)given[1])) {
    out[1] = given[1];
    return 2;
  }
  return 1;
}

}  // namespace

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr,
                               int cchWideChar, LPSTR lpMultiByteStr, int cbMultiByte,
                               LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  Cp cp = resolve(CodePage);
  if (cp == Cp::kNone || !lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 ||
      cbMultiByte < 0 || (cbMultiByte > 0 && !lpMultiByteStr))
    return fail(ERROR_INVALID_PARAMETER);
  // UTF-8 can encode every code point, so the default character arguments have no meaning there
  // and must be null.
  if (cp == Cp::kUtf8 && (lpDefaultChar || lpUsedDefaultChar)) return fail(ERROR_INVALID_PARAMETER);
  DWORD allowed = cp == Cp::kUtf8 ? WC_ERR_INVALID_CHARS
                                  : WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS |
                                        WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS;
  if (dwFlags & ~allowed) return fail(ERROR_INVALID_FLAGS);
  size_t n = cchWideChar == -1 ? wcs_len(lpWideCharStr) + 1 : (size_t)cchWideChar;
  const char16_t* s = lpWideCharStr;
  Out<char> out{lpMultiByteStr, (size_t)cbMultiByte};
  bool used_default = false;
  if (cp == Cp::k932) {
    // The tables are built at the first unit that is not ASCII.
    const kvplat::cp932::Tables* t = nullptr;
    char def[2];
    size_t deflen = default_char(lpDefaultChar, def);
    for (size_t i = 0; i < n && !out.overflow; ++i) {
      unsigned char code[2];
      int len = 1;
      if (s[i] < 0x80) {
        code[0] = (unsigned char)s[i];
      } else {
        if (!t) t = &kvplat::cp932::tables();
        // Units are encoded one at a time and a length of 0 means that the code page has no such
        // character. A surrogate pair is therefore looked up as two units, and each one without a
        // code gets its own default character.
        len = kvplat::cp932::encode(*t, s[i], code);
      }
      if (len) {
        out.put((const char*)code, (size_t)len);
      } else {
        used_default = true;
        out.put(def, deflen);
      }
    }
  } else {
    bool strict = dwFlags & WC_ERR_INVALID_CHARS;
    for (size_t i = 0; i < n && !out.overflow; ++i) {
      uint32_t cp32 = s[i];
      // A pair is joined only if its low half lies within n. 0xD83D, 0xDE00 gives 0x10000 + 0xF400
      // + 0x200 = 0x1F600, and the extra step skips the low half.
      if (is_high(s[i]) && i + 1 < n && is_low(s[i + 1])) {
        cp32 = 0x10000 + ((cp32 - 0xD800) << 10) + (s[i + 1] - 0xDC00);
        ++i;
      } else if (is_high(s[i]) || is_low(s[i])) {
        if (strict) return fail(ERROR_NO_UNICODE_TRANSLATION);
        // A lone half cannot be encoded in UTF-8, so U+FFFD takes its place unless the strict flag
        // is set.
        cp32 = 0xFFFD;
      }
      unsigned char buf[4];
      out.put((const char*)buf, (size_t)kvplat::text::utf8_encode(cp32, buf));
    }
  }
  if (out.overflow) return fail(ERROR_INSUFFICIENT_BUFFER);
  // Written only on success, in a counting call too.
  if (lpUsedDefaultChar) *lpUsedDefaultChar = used_default;
  return (int)out.n;
}
