// Cursors of files: a .cur file's image of the system's size, or the first
// frame of an animated cursor (.ani: a RIFF form "ACON" whose "fram" list
// holds one "icon" chunk, an .ico or .cur image, per frame).
#include <string.h>

#include <algorithm>
#include <vector>

#include "errhandlingapi.h"
#include "winerror.h"
#include "wm_icons.h"

namespace {

DWORD dword_at(const BYTE* p) { return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24; }

// The data of the first chunk id among the chunks of [p, end), or null;
// every size is checked against the bytes there.
const BYTE* find_chunk(const BYTE* p, const BYTE* end, const char* id, const char* list_form, DWORD* size) {
  while (end - p >= 8) {
    const DWORD n = dword_at(p + 4);
    if (n > (DWORD)(end - p) - 8) return nullptr;
    const BYTE* data = p + 8;
    if (!memcmp(p, id, 4) && (!list_form || (n >= 4 && !memcmp(data, list_form, 4)))) {
      *size = n;
      return data;
    }
    p = data + n + (n & 1);
  }
  return nullptr;
}

}  // namespace

HCURSOR WINAPI LoadCursorFromFileA(LPCSTR lpFileName) {
  std::vector<BYTE> bytes;
  if (!lpFileName || !wm_read_image_file(lpFileName, &bytes)) return nullptr;
  const BYTE* image = bytes.data();
  DWORD size = (DWORD)bytes.size();
  if (size >= 12 && !memcmp(image, "RIFF", 4) && !memcmp(image + 8, "ACON", 4)) {
    DWORD list_size = 0;
    const BYTE* end = image + 12 + std::min<DWORD>(dword_at(image + 4) - 4, size - 12);
    const BYTE* frames = find_chunk(image + 12, end, "LIST", "fram", &list_size);
    image = frames ? find_chunk(frames + 4, frames + list_size, "icon", nullptr, &size) : nullptr;
    if (!image) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  IconRecord* record = wm_icon_of_ico(image, size, true, 0, 0);
  if (!record && (record = wm_icon_of_ico(image, size, false, 0, 0))) {
    // A frame kept as an icon serves as a cursor with its hot spot at the top left.
    record->icon = FALSE;
    record->hotspot_x = record->hotspot_y = 0;
  }
  return record ? (HCURSOR)wm_icon_add(record) : nullptr;
}
