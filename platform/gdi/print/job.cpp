// Print jobs on a printer DC: StartDocA to EndDoc or AbortDoc, the pages
// between StartPage and EndPage, the abort procedure and the escapes.
#include <string.h>
#include <unistd.h>

#include <atomic>

#include "print.h"

namespace kvprint {
namespace {

// Shared by the printer DCs of the process and raised before use, so the first id is 1 and
// StartDocA's answer is above zero. An id is spent even when the output then fails to open.
std::atomic<int> g_last_job{0};

// The abort procedure's word on going on; a job it stops is aborted.
bool go_on(PrinterDc& p) {
  // A DC without an abort procedure goes on.
  if (!p.abort || p.abort(p.dc, 0)) return true;
  // This frees p.job, so a Job pointer taken before go_on must not be used once it answers false.
  abort_job(p);
  return false;
}

// Writes *printer even when the answer is null; callers look at it only after a non-null job,
// which proves the DC is a printer's.
Job* job_of(HDC hdc, PrinterDc** printer) {
  PrinterDc* p = find_printer_dc(hdc);
  if (printer) *printer = p;
  return p ? p->job.get() : nullptr;
}

// Three bytes for each input byte is enough room: a half-width katakana, one byte in CP932, takes
// three in UTF-8.
std::string utf8_of(const char* cp932) {
  std::string out(strlen(cp932) * 3 + 1, '\0');
  int n = kvplat_cp932_to_utf8(cp932, -1, out.data(), (int)out.size());
  out.resize(n > 0 ? n : 0);
  return out;
}

// Where the job's output goes, opened: the caller's output file, a port
// that names a file, or a spool file.
FILE* open_destination(const PrinterDc& p, const DOCINFOA& di, int id, Destination* to) {
  const char* ext = p.printer->output == Output::kPdf ? ".pdf" : ".png";
  const std::string& port = p.port;
  // The caller's name wins over the port. A port counts as a file unless it ends in a colon, so
  // "LPT1:" and "FILE:" go to the spool; the empty port is ruled out before its last character is
  // read.
  const char* named = di.lpszOutput && *di.lpszOutput                  ? di.lpszOutput
                      : !port.empty() && port[port.size() - 1] != ':' ? port.c_str()
                                                                       : nullptr;
  if (!named) {
    // pass_through reads this flag later to create the raw file the same exclusive way.
    to->spool = true;
    return create_spool_file(di.lpszDocName, id, ext, &to->path);
  }
  char host[MAX_PATH * 3];
  if (kvplat_path_to_host(named, host, sizeof host) < 0) return nullptr;
  to->path = host;
  return create_output(to->path, false);
}

// Fills the device rectangle as DRAWPATTERNRECT asks, whatever the mapping.
void draw_pattern_rect(HDC dc, const DRAWPATRECT& r) {
  // The mapping is reset so that the rectangle's numbers are read as device pixels.
  SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  HBRUSH grey = nullptr;
  DWORD rop = PATCOPY;
  switch (r.wStyle) {
    case 0: rop = BLACKNESS; break;
    case 1: rop = WHITENESS; break;
    case 2: {
      // wPattern is a percentage of black, capped at 100: 0 gives 255 (white), 50 gives 255 - 127
      // = 128, 100 gives 0.
      int v = 255 - 255 * std::min<int>(r.wPattern, 100) / 100;
      grey = CreateSolidBrush(RGB(v, v, v));
      SelectObject(dc, grey);
      break;
    }
  }
  PatBlt(dc, r.ptPosition.x, r.ptPosition.y, r.ptSize.x, r.ptSize.y, rop);
  // This also takes the grey brush out of the DC, which must happen before it is deleted.
  RestoreDC(dc, -1);
  if (grey) DeleteObject(grey);
}

// The input is a 16-bit count followed by that many bytes. Answers the number of bytes written, or
// 0 when refused.
int pass_through(PrinterDc& p, int size, const char* in) {
  Job* job = p.job.get();
  if (!job || !in || size < 2) return 0;
  WORD n;
  // Copied because the caller's buffer need not be aligned for a WORD.
  memcpy(&n, in, sizeof n);
  if (n > size - 2) return 0;
  // Opened at the first use, so a job without PASSTHROUGH has no raw file.
  if (!job->raw) job->raw = create_output(job->to.path + ".raw", job->to.spool);
  return job->raw && fwrite(in + 2, 1, n, job->raw) == n ? n : 0;
}

// Closes the PASSTHROUGH file; false when its bytes could not all be written.
bool close_raw(Job& job, bool keep) {
  if (!job.raw) return true;
  // fclose writes out what is still buffered, so a full disk may show up first here.
  bool ok = fclose(job.raw) == 0;
  job.raw = nullptr;
  if (!keep) unlink((job.to.path + ".raw").c_str());
  return ok;
}

}  // namespace

// The open page is cancelled while its sink still exists, and the job is freed last.
void abort_job(PrinterDc& p) {
  if (!p.job) return;
  if (p.job->in_page) p.page->cancel_page();
  p.job->sink->discard();
  close_raw(*p.job, false);
  p.job.reset();
}

void check_long_page(HDC dc) {
  PrinterDc* p = find_printer_dc(dc);
  if (p && p->job && p->job->in_page) go_on(*p);
}

}  // namespace kvprint

using namespace kvprint;

int WINAPI StartDocA(HDC hdc, const DOCINFOA* lpdi) {
  PrinterDc* p = find_printer_dc(hdc);
  if (!p || !p->page || p->job || !lpdi || lpdi->cbSize < (int)sizeof(DOCINFOA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  auto job = std::make_unique<Job>();
  job->id = ++g_last_job;
  FILE* f = open_destination(*p, *lpdi, job->id, &job->to);
  if (!f) return SP_ERROR;
  job->sink = make_sink(p->printer->output, f, job->to, utf8_of(lpdi->lpszDocName ? lpdi->lpszDocName : ""));
  p->job = std::move(job);
  return p->job->id;
}

int WINAPI StartPage(HDC hdc) {
  PrinterDc* p;
  Job* job = job_of(hdc, &p);
  // The order matters: p is followed only once the job is known to exist.
  if (!job || job->in_page || !go_on(*p)) return SP_ERROR;
  if (!p->page->begin_page()) return SP_ERROR;
  job->in_page = true;
  return 1;
}

int WINAPI EndPage(HDC hdc) {
  PrinterDc* p;
  Job* job = job_of(hdc, &p);
  if (!job || !job->in_page) return SP_ERROR;
  // Cleared before end_page, so that abort_job does not cancel a page that has already been ended.
  job->in_page = false;
  if (!p->page->end_page(*job->sink)) {
    abort_job(*p);
    return SP_ERROR;
  }
  return go_on(*p) ? 1 : SP_ERROR;
}

int WINAPI EndDoc(HDC hdc) {
  PrinterDc* p;
  Job* job = job_of(hdc, &p);
  if (!job) return SP_ERROR;
  // The comma clears in_page first, as in EndPage, then ends the page left open. The abort
  // procedure is asked once for both steps, below.
  if (job->in_page && (job->in_page = false, !p->page->end_page(*job->sink))) {
    abort_job(*p);
    return SP_ERROR;
  }
  if (!go_on(*p)) return SP_ERROR;
  bool ok = job->sink->finish();
  // close_raw stands left of && so that the raw file is closed even when finish failed.
  ok = close_raw(*job, true) && ok;
  p->job.reset();
  return ok ? 1 : SP_ERROR;
}

int WINAPI AbortDoc(HDC hdc) {
  PrinterDc* p;
  if (!job_of(hdc, &p)) return SP_ERROR;
  abort_job(*p);
  return 1;
}

// Kept on the DC and not on the job, so it holds over later documents; null removes it.
int WINAPI SetAbortProc(HDC hdc, ABORTPROC proc) {
  PrinterDc* p = find_printer_dc(hdc);
  if (!p) return SP_ERROR;
  p->abort = proc;
  return 1;
}

int WINAPI Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID) {
  PrinterDc* p = find_printer_dc(hdc);
  if (!p) return 0;
  switch (iEscape) {
    case QUERYESCSUPPORT: {
      if (!pvIn || cjIn < (int)sizeof(int)) return 0;
      int asked;
      memcpy(&asked, pvIn, sizeof asked);
      // This list has to match the cases of the switch.
      return asked == QUERYESCSUPPORT || asked == PASSTHROUGH || asked == DRAWPATTERNRECT;
    }
    case PASSTHROUGH: return pass_through(*p, cjIn, pvIn);
    case DRAWPATTERNRECT: {
      if (!pvIn || cjIn < (int)sizeof(DRAWPATRECT) || !p->page) return 0;
      DRAWPATRECT r;
      memcpy(&r, pvIn, sizeof r);
      draw_pattern_rect(hdc, r);
      return 1;
    }
  }
  return 0;
}
