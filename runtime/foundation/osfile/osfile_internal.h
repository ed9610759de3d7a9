/* Helpers shared by the files of the file layer. */
#ifndef KV_OSFILE_INTERNAL_H
#define KV_OSFILE_INTERNAL_H
#include "windef.h"

/* Finds an existing file: an absolute name as it is; a relative one in the
 * current directory, then along the system's search (SearchPathA: the
 * application's directory and the library search path KVPATH, never the
 * host's PATH).
 * Writes the full path (size MAX_PATH) and returns 0, or a Windows error
 * number (ERROR_BUFFER_OVERFLOW for a path of MAX_PATH characters or more). */
DWORD os_search_file(const char* name, char* full);

/* Index of the last '\\' or '/' of text (multibyte aware), or -1. */
int os_last_separator(const char* text);


#include <string.h>

/* The buffering shared by OS_FILE and the stream buffers. count and pos are
 * the record's fields (reading: unread bytes and next offset; writing: free
 * bytes and waiting bytes). */

// Delivers up to n bytes, refilling the buffer with fill(buffer, size) ->
// bytes read (0 ends the request); returns the bytes delivered.
template <typename Fill>
DWORD os_buffered_read(BYTE* buffer, DWORD size, DWORD& count, DWORD& pos, void* dest, DWORD n,
                       Fill fill) {
  BYTE* out = (BYTE*)dest;
  DWORD delivered = 0;
  while (delivered < n) {
    if (count == 0) {
      DWORD got = fill(buffer, size);
      if (got == 0) break;
      count = got;
      pos = 0;
    }
    DWORD take = n - delivered < count ? n - delivered : count;
    memcpy(out + delivered, buffer + pos, take);
    pos += take;
    count -= take;
    delivered += take;
  }
  return delivered;
}

// Writes the waiting bytes with write(buffer, bytes) -> whether all were
// written; false on a failed or short write.
template <typename Write>
bool os_buffered_flush(BYTE* buffer, DWORD size, DWORD& count, DWORD& pos, Write write) {
  if (pos == 0) return true;
  if (!write(buffer, pos)) return false;
  pos = 0;
  count = size;
  return true;
}

// Copies n bytes into the buffer, writing it whenever it is full; n, or 0
// at the first failed or short write.
template <typename Write>
DWORD os_buffered_write(BYTE* buffer, DWORD size, DWORD& count, DWORD& pos, const void* data,
                        DWORD n, Write write) {
  const BYTE* in = (const BYTE*)data;
  DWORD taken = 0;
  while (taken < n) {
    if (count == 0 && !os_buffered_flush(buffer, size, count, pos, write)) return 0;
    DWORD put = n - taken < count ? n - taken : count;
    memcpy(buffer + pos, in + taken, put);
    pos += put;
    count -= put;
    taken += put;
  }
  return n;
}

#endif
