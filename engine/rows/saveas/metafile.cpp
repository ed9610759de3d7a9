// The metafile format of the save: the report's pages rendered as an
// enhanced metafile and written as Windows-metafile bits in anisotropic
// mapping, so that any reader scales the picture to its frame.
#include <vector>

#include "present/api/rzmetafile.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsaveas.h"

extern "C" int32_t rzSaveAsMetafile(RZ_INSTANCE* in, const RZ_SAVEAS_REQUEST* request) {
  HENHMETAFILE picture = rzMetafileRender(in->window, 1, 0, 0);
  if (!picture) return -1;
  HDC dc = GetDC(in->window);
  int32_t result = -1;
  const UINT size = GetWinMetaFileBits(picture, 0, nullptr, MM_ANISOTROPIC, dc);
  std::vector<BYTE> bits(size, 0);
  if (size && GetWinMetaFileBits(picture, size, bits.data(), MM_ANISOTROPIC, dc) == size) {
    HANDLE file = CreateFileA(request->file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      const bool whole = WriteFile(file, bits.data(), size, &written, nullptr) && written == size;
      if (CloseHandle(file) && whole) result = in->row_store ? in->row_store->primaryCount : 0;
      else DeleteFileA(request->file);
    }
  }
  ReleaseDC(in->window, dc);
  DeleteEnhMetaFile(picture);
  return result;
}
