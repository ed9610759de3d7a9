// The printed page: a 32-bit DIB section of the printable area selected into
// the printer's memory DC, so that every query answers for the page, and
// the page's calls recorded as an enhanced metafile between begin_page and
// end_page. The PDF sink draws the records as vectors; for the PNG sink
// they are played into the DIB at the printer's resolution.
#include <algorithm>

#include "enhmeta.h"
#include "print.h"

namespace kvprint {
namespace {

constexpr uint32_t kPaper = 0xFFFFFF;

class PrintedPage : public PageSurface {
 public:
  PrintedPage(HDC dc, const PageGeometry& g, Output kind, void (*long_page)(HDC))
      : dc_(dc), g_(g), kind_(kind), long_page_(long_page) {
    bitmap_ = page_pixels(dc, g.printable_width(), g.printable_height(), &px_);
    if (bitmap_) old_ = SelectObject(dc, bitmap_);
  }
  ~PrintedPage() override {
    cancel_page();
    if (old_) SelectObject(dc_, old_);
    if (bitmap_) DeleteObject(bitmap_);
  }
  bool ready() const { return px_ && old_; }

  bool begin_page() override { return kvgdi::emf_begin_recording(dc_, long_page_); }
  bool end_page(DocumentSink& sink) override {
    std::vector<uint8_t> bits = kvgdi::emf_end_recording(dc_);
    if (bits.empty()) return false;
    Page page;
    page.geometry = g_;
    page.records = &bits;
    if (kind_ == Output::kPng) {
      if (!raster(bits)) return false;
      page.px = px_;
      page.stride = g_.printable_width();
    }
    return sink.add_page(page);
  }
  void cancel_page() override { kvgdi::emf_end_recording(dc_); }

 private:
  // Plays the page's records on the white page through the device's own
  // pixels: the mapping, clip and spacing the page drew with are the
  // records' to set.
  bool raster(const std::vector<uint8_t>& bits) {
    std::fill(px_, px_ + (size_t)g_.printable_width() * g_.printable_height(), kPaper);
    HENHMETAFILE emf = SetEnhMetaFileBits((UINT)bits.size(), bits.data());
    if (!emf) return false;
    int level = SaveDC(dc_);
    SetMapMode(dc_, MM_TEXT);
    SetWindowOrgEx(dc_, 0, 0, nullptr);
    SetViewportOrgEx(dc_, 0, 0, nullptr);
    SelectClipRgn(dc_, nullptr);
    SetTextCharacterExtra(dc_, 0);
    RECT all{0, 0, g_.printable_width(), g_.printable_height()};
    BOOL ok = level && PlayEnhMetaFile(dc_, emf, &all);
    if (level) RestoreDC(dc_, level);
    DeleteEnhMetaFile(emf);
    GdiFlush();
    return ok;
  }

  HDC dc_;
  PageGeometry g_;
  Output kind_;
  void (*long_page_)(HDC);
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* px_ = nullptr;
};

}  // namespace

HBITMAP page_pixels(HDC dc, int width, int height, uint32_t** px) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  *px = (uint32_t*)bits;
  return bitmap;
}

std::unique_ptr<PageSurface> make_printed_page(HDC dc, const PageGeometry& g, Output kind, void (*long_page)(HDC)) {
  auto page = std::make_unique<PrintedPage>(dc, g, kind, long_page);
  if (!page->ready()) return nullptr;
  return page;
}

}  // namespace kvprint
