// The raster page: a 32-bit DIB section of the printable area selected into
// the printer's memory DC, which the drawing core draws on at the printer's
// resolution.
// UNFINISHED: the page is not recorded as an enhanced metafile yet, so the
// PDF sink gets only its pixels. Recording it (the printer DC recording
// between begin_page and end_page, the PNG sink playing the records into
// these pixels) hands Page::records to the PDF sink, which draws them as
// vectors.
#include <algorithm>

#include "print.h"

namespace kvprint {
namespace {

constexpr uint32_t kPaper = 0xFFFFFF;

class RasterPage : public PageSurface {
 public:
  RasterPage(HDC dc, const PageGeometry& g) : dc_(dc), g_(g) {
    bitmap_ = page_pixels(dc, g.printable_width(), g.printable_height(), &px_);
    if (bitmap_) old_ = SelectObject(dc, bitmap_);
  }
  ~RasterPage() override {
    if (old_) SelectObject(dc_, old_);
    if (bitmap_) DeleteObject(bitmap_);
  }
  bool ready() const { return px_ && old_; }

  bool begin_page() override {
    std::fill(px_, px_ + (size_t)g_.printable_width() * g_.printable_height(), kPaper);
    return true;
  }
  bool end_page(DocumentSink& sink) override {
    GdiFlush();
    Page page;
    page.px = px_;
    page.stride = g_.printable_width();
    page.geometry = g_;
    return sink.add_page(page);
  }

 private:
  HDC dc_;
  PageGeometry g_;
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

std::unique_ptr<PageSurface> make_raster_page(HDC dc, const PageGeometry& g) {
  auto page = std::make_unique<RasterPage>(dc, g);
  if (!page->ready()) return nullptr;
  return page;
}

}  // namespace kvprint
