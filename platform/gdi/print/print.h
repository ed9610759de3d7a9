// The virtual printers, their settings and page geometry, printer DCs and
// the page pipeline of a print job.
#pragma once
#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

#include "printer_settings.h"
#include "windows.h"
#include "winspool.h"

typedef struct _cairo cairo_t;

namespace kvprint {

// ---- The printers (printers.cpp) ------------------------------------------

// Writes the printers into win.ini's [devices] and the first one as the
// [windows] "device" when those entries are absent.
void install_printers();
// The installed printer of that device name (any case), or nullptr.
const Printer* find_printer(const char* name);
// The printer of a handle of OpenPrinterA, or nullptr.
const Printer* opened_printer(HANDLE h);

// ---- Settings and geometry (devmode.cpp) ------------------------------------

// The printer's defaults: A4 portrait, 300 dpi, one copy.
Settings default_settings(const Printer& p);

// A sheet in device pixels.
struct PageGeometry {
  int dpi = 300;
  int width = 0, height = 0;  // the whole sheet
  int border = 0;             // the unprintable margin on every side
  int printable_width() const { return width - 2 * border; }
  int printable_height() const { return height - 2 * border; }
};
PageGeometry page_geometry(const DEVMODEA& dm);

// The resolutions the printers print at, finest first.
const std::vector<int>& resolutions();

// ---- The page pipeline (pages.cpp, sinks.cpp) ---------------------------------

// A finished page as the sink receives it: its records, and for the PNG
// sink the pixels they give.
struct Page {
  PageGeometry geometry;
  // The page as an enhanced metafile recorded on the printer DC, a reference
  // device of the printable area's pixels.
  const std::vector<uint8_t>* records = nullptr;
  const uint32_t* px = nullptr;  // the printable area, 0x00RRGGBB, top row first
  int stride = 0;                // pixels from one row to the next
};

// The document being written: it takes the pages one by one, and is either
// finished or discarded (leaving no file behind).
class DocumentSink {
 public:
  virtual ~DocumentSink() = default;
  virtual bool add_page(const Page& page) = 0;
  virtual bool finish() = 0;
  virtual void discard() = 0;
};

// Where a job's output goes: the host path of the file, or of the first
// page's file, and whether it is a spool file (created exclusively).
struct Destination {
  std::string path;
  bool spool = false;
};
// The document of the kind whose first (or only) file is open as f; the
// sink owns f from now on. title is UTF-8.
std::unique_ptr<DocumentSink> make_sink(Output kind, FILE* f, const Destination& to, const std::string& title);

// Where pages are drawn: the DC's page surface. begin_page readies it for a
// new page, end_page hands the page drawn to the sink, cancel_page drops it.
class PageSurface {
 public:
  virtual ~PageSurface() = default;
  virtual bool begin_page() = 0;
  virtual bool end_page(DocumentSink& sink) = 0;
  virtual void cancel_page() = 0;
};
// A 32-bit DIB section of width x height pixels, 0x00RRGGBB, top row first,
// its pixels in *px; nullptr when it cannot be made.
HBITMAP page_pixels(HDC dc, int width, int height, uint32_t** px);
// The page surface of the geometry on the memory DC dc, its pages recorded
// and handed over as the output kind takes them (the PNG pages rastered);
// long_page is called as a long page is being recorded. nullptr when it
// cannot be made.
std::unique_ptr<PageSurface> make_printed_page(HDC dc, const PageGeometry& g, Output kind, void (*long_page)(HDC));

// ---- Enhanced metafiles as vectors (emf_cairo.cpp) --------------------------

// Draws the records of enhanced metafile bits on cr, whose user units are the
// reference device's pixels, the printable area width x height of them:
// shapes, text and DIBs as vectors, glyphs and images; what they cannot show
// as the pixels the drawing core draws. False when the bits are not whole.
bool play_on_cairo(cairo_t* cr, const std::vector<uint8_t>& bits, int width, int height);

// ---- Printer DCs and their jobs (printdc.cpp, job.cpp) ------------------------

struct Job {
  int id = 0;
  Destination to;
  std::unique_ptr<DocumentSink> sink;
  bool in_page = false;
  FILE* raw = nullptr;  // the PASSTHROUGH file, once opened
};

struct PrinterDc {
  HDC dc = nullptr;
  const Printer* printer = nullptr;
  Settings settings;
  PageGeometry geometry;
  std::string port;  // the first port given, "" when none
  std::unique_ptr<PageSurface> page;  // nullptr for an information context
  ABORTPROC abort = nullptr;
  std::unique_ptr<Job> job;
};

// What the drawing module asks of printer DCs (gdi_printer.h).
extern const struct GDI_PRINTER_HOOKS kPrinterDcHooks;
// The printer DC of a handle, or nullptr.
PrinterDc* find_printer_dc(HDC dc);
// Ends the DC's job, if any, leaving no output behind.
void abort_job(PrinterDc& p);
// Asks the abort procedure of the printer DC whether to go on with the page
// being recorded; FALSE aborts the job.
void check_long_page(HDC dc);

// ---- Output files (outfiles.cpp) ------------------------------------------------

// Creates the file (exclusively with mode 0600 when exclusive), open for
// writing; nullptr on failure.
FILE* create_output(const std::string& path, bool exclusive);
// A spool file for the document: $KVROOT/spool/<name>-<n><ext>, created
// exclusively; n starts at first and counts up past names taken. The open
// file and its path in *path, or nullptr.
FILE* create_spool_file(const char* doc_name, int first, const char* ext, std::string* path);
// The file of page n (1-based) of a document whose first page goes to path:
// path itself, then "<stem>-<n><ext>".
std::string page_file(const std::string& path, int n);

}  // namespace kvprint
