// Text line ends: lone CR or LF to CR LF when reading; CR LF kept, or
// reduced to CR (mode 2) or LF (mode 3) when writing.
#include <string.h>

#include "fileapi.h"
#include "osfile.h"

namespace {

bool known_mode(int direction, int mode) {
  if (direction == 0) return mode == 0 || mode == 1;
  return mode >= 0 && mode <= 3;
}

// Converts text into out (when not null) and returns the converted length.
DWORD convert(const char* text, DWORD length, char* out, int direction, int mode) {
  DWORD n = 0;
  auto put = [&](char c) {
    if (out) out[n] = c;
    n++;
  };
  for (DWORD i = 0; i < length; i++) {
    char c = text[i];
    if (direction == 0) {
      if (c == '\r' && (i + 1 >= length || text[i + 1] != '\n')) {
        put('\r');
        put('\n');
      } else if (c == '\n' && (i == 0 || text[i - 1] != '\r')) {
        put('\r');
        put('\n');
      } else {
        put(c);
      }
    } else if (!((mode == 2 && c == '\n') || (mode == 3 && c == '\r'))) {
      put(c);
    }
  }
  return n;
}

}  // namespace

DWORD KVAPI osConvTextLen(const char* text, DWORD length, int direction, int mode) {
  if (!known_mode(direction, mode)) return length;
  return convert(text, length, nullptr, direction, mode);
}

int KVAPI osConvText(const char* text, DWORD length, char* target, DWORD size, int direction,
                     int mode) {
  if (!known_mode(direction, mode)) return 0;
  if (convert(text, length, nullptr, direction, mode) > size) return 0;
  convert(text, length, target, direction, mode);
  return 1;
}

LONG KVAPI osTextFileRead(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, HANDLE file, char** buffer,
                          DWORD count, int mode) {
  if (mode != 0 && mode != 1) return 0;
  DWORD got = 0;
  if (!ReadFile(file, *buffer, count, &got, nullptr)) return -1;
  // A block that ends with CR: take the LF that follows it in the file into
  // this block, so that a CR LF pair split by the block size stays one line
  // end; any other byte is left for the next read.
  char extra = 0;
  bool has_extra = false;
  if (got > 0 && (*buffer)[got - 1] == '\r') {
    DWORD more = 0;
    if (ReadFile(file, &extra, 1, &more, nullptr) && more == 1) {
      if (extra == '\n')
        has_extra = true;
      else
        SetFilePointer(file, -1, nullptr, FILE_CURRENT);
    }
  }
  DWORD total = got + (has_extra ? 1 : 0);
  // Without the work blocks the text stays unconverted and the taken LF
  // goes back to the file.
  auto unconverted = [&]() {
    if (has_extra) SetFilePointer(file, -1, nullptr, FILE_CURRENT);
    return (LONG)got;
  };
  char* work = (char*)kvstg_alc(pool, total, sub);
  if (work == nullptr) return unconverted();
  memcpy(work, *buffer, got);
  if (has_extra) work[got] = '\n';
  DWORD length = convert(work, total, nullptr, 0, mode);
  if (length != got) {
    char* conv = (char*)kvstg_alc(pool, length, sub);
    if (conv == nullptr) {
      kvstg_fee(pool, work);
      return unconverted();
    }
    convert(work, total, conv, 0, mode);
    if (length > kvstg_sz(pool, *buffer)) {
      char* grown = (char*)kvstg_realc(pool, *buffer, length, sub);
      if (grown == nullptr) {
        kvstg_fee(pool, conv);
        kvstg_fee(pool, work);
        return unconverted();
      }
      *buffer = grown;
    }
    memcpy(*buffer, conv, length);
    kvstg_fee(pool, conv);
  }
  kvstg_fee(pool, work);
  return (LONG)length;
}

HANDLE KVAPI osTextFileWrite(KVSTG_POOL* pool, HANDLE file, const char* data, DWORD length,
                             DWORD* written, int mode) {
  if (written) *written = 0;
  if (mode < 0 || mode > 3) return INVALID_HANDLE_VALUE;
  const char* out = data;
  DWORD n = length;
  char* work = nullptr;
  if (mode >= 2 && length > 0) {
    work = (char*)kvstg_alc(pool, length, nullptr);
    if (work) {
      n = convert(data, length, work, 1, mode);
      out = work;
    }
  }
  DWORD done = 0;
  BOOL ok = WriteFile(file, out, n, &done, nullptr);
  if (work) kvstg_fee(pool, work);
  if (written) *written = done;
  return ok && done == n ? file : INVALID_HANDLE_VALUE;
}
