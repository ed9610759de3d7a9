// The documents a job writes, through cairo: a PDF document of one page a
// sheet at the sheet's physical size, or one PNG picture a page.
#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include "print.h"

namespace kvprint {
namespace {

struct Stream {
  FILE* f = nullptr;
  bool failed = false;
};

cairo_status_t write_stream(void* closure, const unsigned char* data, unsigned int length) {
  auto* s = (Stream*)closure;
  if (!s->f || fwrite(data, 1, length, s->f) != length) s->failed = true;
  return s->failed ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

// Closes the stream's file; false when what it buffered could not be written.
bool close_stream(Stream& s) {
  bool ok = !s.f || fclose(s.f) == 0;
  s.f = nullptr;
  return ok && !s.failed;
}

// The printable area of a page as a cairo picture over the page's pixels.
cairo_surface_t* picture_of(const Page& page) {
  return cairo_image_surface_create_for_data((unsigned char*)page.px, CAIRO_FORMAT_RGB24,
                                             page.geometry.printable_width(), page.geometry.printable_height(),
                                             page.stride * 4);
}

double points(int pixels, int dpi) { return pixels * 72.0 / dpi; }

class PdfSink : public DocumentSink {
 public:
  PdfSink(FILE* f, const Destination& to, const std::string& title) : path_(to.path) {
    out_.f = f;
    pdf_ = cairo_pdf_surface_create_for_stream(write_stream, &out_, 595, 842);
    if (!title.empty()) cairo_pdf_surface_set_metadata(pdf_, CAIRO_PDF_METADATA_TITLE, title.c_str());
  }
  ~PdfSink() override {
    if (pdf_) discard();
  }
  bool add_page(const Page& page) override {
    const PageGeometry& g = page.geometry;
    cairo_pdf_surface_set_size(pdf_, points(g.width, g.dpi), points(g.height, g.dpi));
    cairo_t* cr = cairo_create(pdf_);
    cairo_scale(cr, 72.0 / g.dpi, 72.0 / g.dpi);
    cairo_translate(cr, g.border, g.border);
    cairo_rectangle(cr, 0, 0, g.printable_width(), g.printable_height());
    cairo_clip(cr);
    bool played = page.records && play_on_cairo(cr, *page.records, g.printable_width(), g.printable_height());
    cairo_show_page(cr);
    ++pages_;
    bool ok = played && cairo_status(cr) == CAIRO_STATUS_SUCCESS && !out_.failed;
    cairo_destroy(cr);
    return ok;
  }
  bool finish() override {
    if (pages_ == 0) {  // a document without pages leaves no file
      discard();
      return true;
    }
    cairo_surface_finish(pdf_);
    bool ok = cairo_surface_status(pdf_) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf_);
    pdf_ = nullptr;
    ok = close_stream(out_) && ok;
    if (!ok) unlink(path_.c_str());
    return ok;
  }
  void discard() override {
    close_stream(out_);  // what cairo still writes goes nowhere
    cairo_surface_destroy(pdf_);
    pdf_ = nullptr;
    unlink(path_.c_str());
  }

 private:
  std::string path_;
  Stream out_;
  cairo_surface_t* pdf_ = nullptr;
  int pages_ = 0;
};

class PngSink : public DocumentSink {
 public:
  PngSink(FILE* f, const Destination& to) : to_(to), first_(f) {}
  ~PngSink() override {
    if (first_ || !files_.empty()) discard();
  }
  bool add_page(const Page& page) override {
    if (!page.px) return false;
    std::string path = page_file(to_.path, (int)files_.size() + 1);
    Stream out;
    out.f = files_.empty() ? first_ : create_output(path, to_.spool);
    first_ = nullptr;
    if (!out.f) return false;
    files_.push_back(path);
    cairo_surface_t* picture = picture_of(page);
    bool ok = cairo_surface_write_to_png_stream(picture, write_stream, &out) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(picture);
    return close_stream(out) && ok;
  }
  bool finish() override {
    drop_unused_first();  // a document without pages leaves no picture
    files_.clear();
    return true;
  }
  void discard() override {
    drop_unused_first();
    for (const std::string& f : files_) unlink(f.c_str());
    files_.clear();
  }

 private:
  void drop_unused_first() {
    if (!first_) return;
    fclose(first_);
    first_ = nullptr;
    unlink(to_.path.c_str());
  }
  Destination to_;
  FILE* first_;  // the first page's file until that page is written
  std::vector<std::string> files_;
};

}  // namespace

std::unique_ptr<DocumentSink> make_sink(Output kind, FILE* f, const Destination& to, const std::string& title) {
  if (kind == Output::kPdf) return std::make_unique<PdfSink>(f, to, title);
  return std::make_unique<PngSink>(f, to);
}

}  // namespace kvprint
