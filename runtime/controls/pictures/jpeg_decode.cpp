// JPEG pictures into picture records: the DIB for the reference device,
// its palette and the device bitmap; what the JPEG library says when it
// gives up on a picture is shown in a message box.
#include "osjpeg.h"

#include "decode_bitmap.h"
#include "jpeg_glue.h"
#include "controls/api/kvshr.h"
#include "picture_dib.h"

namespace {

// The caption of the box, string 778 of the runtime library.
void show_message(void*, const char* text) {
  char caption[256] = "";
  LoadStringA(KVSHR_Instance, 778, caption, sizeof caption);
  MessageBoxA(nullptr, text, caption, MB_OK);
}

}  // namespace

int32_t KVAPI osJpegDecode(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, HDC dc, const void* data, uint32_t size,
                           OS_IMAGE* image) {
  if (!image || !dc) return 0;
  const KV_JPEG_DEVICE device{GetDeviceCaps(dc, NUMCOLORS), (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0};
  BITMAPINFOHEADER* header = nullptr;
  BYTE* bits = nullptr;
  if (!kv_jpeg_read(pool, subpool, data, size, device, show_message, nullptr, &header, &bits)) return 0;
  HPALETTE palette = kv_dib_palette(header);
  HBITMAP bitmap = kv_dib_bitmap(dc, header, bits, palette);
  if (!bitmap) {
    if (palette) DeleteObject(palette);
    kvstg_fee(pool, bits);
    kvstg_fee(pool, header);
    return 0;
  }
  image->natural_width = header->biWidth;
  image->natural_height = header->biHeight;
  image->dib_bits = bits;
  image->dib_header = header;
  image->bitmap = bitmap;
  image->palette = palette;
  return 1;
}
