// Library entries read whole, and BMP files' bytes made into bitmaps. The
// bytes are outside input: every offset and size is checked against them.
// UNFINISHED: a session's library cache (LMI_OpenRuntimeLibrary,
// LMI_SearchForRuntimeLibrary) is not used yet; the libraries of the list
// are opened directly.
#include "picture_entry.h"

#include "kvplat_dib.h"
#include "lmi.h"
#include "lmlib.h"

namespace {

constexpr int kLibraryBuffer = 16384;
// An entry larger than this is no picture the screen needs.
constexpr DWORD kMaxEntry = 64u << 20;

DWORD dword_at(const BYTE* p) { return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24; }

}  // namespace

bool kv_read_library_entry(KVSTG_POOL* pool, char** library_list, const char* name, std::vector<BYTE>* data) {
  if (!pool || !library_list || !name || !*name) return false;
  for (char** path = library_list; *path; ++path) {
    LMI_LIBRARY* lib = LMI_OpenLibrary(pool, *path, LM_MODE_READ, kLibraryBuffer);
    if (!lib) continue;
    LMI_ENTRY_INFO info{};
    bool done = false;
    if (LMI_EntryInformation(lib, name, &info) == 0 && info.length <= kMaxEntry &&
        LMI_OpenEntry(lib, name, LM_ENTRY_READ, nullptr) == 0) {
      data->resize(info.length);
      done = !info.length || LMI_ReadEntry(lib, data->data(), info.length) == (int)info.length;
      LMI_CloseEntry(lib);
    }
    LMI_CloseLibrary(lib);
    if (done) return true;
  }
  return false;
}

// The 14-byte file header ("BM", size, two reserved words, the offset of
// the bits), the DIB header and colours, the bits at the offset.
HBITMAP kv_bitmap_of_bmp(const BYTE* data, DWORD size) {
  if (size < 14 || data[0] != 'B' || data[1] != 'M') return nullptr;
  DWORD bits_size = 0;
  const DWORD header = kvplat_dib_size(data + 14, size - 14, DIB_RGB_COLORS, &bits_size);
  const DWORD offset = dword_at(data + 10);
  if (!header || offset < 14 + header || offset > size || bits_size > size - offset) return nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP b = CreateDIBitmap(screen, (const BITMAPINFOHEADER*)(data + 14), CBM_INIT, data + offset,
                             (const BITMAPINFO*)(data + 14), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return b;
}
