// Print jobs: starting one on the current printer, the table of jobs that
// are live, the entry of every job call, page breaks, and ending or
// cancelling a job once no call of it is running.
#include "prpjob.h"

#include <string.h>

#include <map>
#include <mutex>

#include "globalmem.h"
#include "winspool.h"

namespace prp {
namespace {

constexpr int kDocNameRoom = 79;
constexpr char kDefaultDocName[] = "Korvanthemis";

// A live job: how many of its calls are running, and whether its end was
// asked (it is then ended when the outermost call returns).
struct Live {
  int depth = 0;
  bool ending = false;
  Ending how = Ending::kEnd;
};

std::mutex g_lock;
std::map<HGLOBAL, Live> g_jobs;

// Ends the job of the handle, whose end was asked and none of whose calls
// runs; the record is freed and the handle leaves the table.
void finish(HGLOBAL handle, Ending how) {
  Job* j = static_cast<Job*>(GlobalLock(handle));
  if (how == Ending::kEnd) {
    EndPage(j->dc);
    EndDoc(j->dc);
  } else {
    AbortDoc(j->dc);
  }
  DeleteDC(j->dc);
  j->dc = nullptr;
  for (int i = 1; i < kFonts; ++i)
    if (j->fonts[i]) DeleteObject(j->fonts[i]);
  if (j->parent) EnableWindow(j->parent, TRUE);
  GlobalUnlock(handle);
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_jobs.erase(handle);
  }
  GlobalFree(handle);
}

void set_page(Job& j) {
  SetMapMode(j.dc, MM_HIENGLISH);
  select_current(j);
}

}  // namespace

Call::Call(HGLOBAL handle) : handle_(handle) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_jobs.find(handle);
  if (it == g_jobs.end() || it->second.ending || GlobalFlags(handle) == GMEM_INVALID_HANDLE) return;
  job_ = static_cast<Job*>(GlobalLock(handle));
  if (job_) ++it->second.depth;
}

Call::~Call() {
  if (!job_) return;
  GlobalUnlock(handle_);
  Ending how;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    Live& live = g_jobs[handle_];
    if (--live.depth > 0 || !live.ending) return;
    how = live.how;
  }
  finish(handle_, how);
}

int32_t end_job(HGLOBAL handle, Ending how) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = g_jobs.find(handle);
    if (it == g_jobs.end() || it->second.ending) return -1;
    it->second.ending = true;
    it->second.how = how;
    if (it->second.depth > 0) return 0;
  }
  finish(handle, how);
  return 0;
}

void select_current(Job& j) {
  HFONT font = j.fonts[j.current_font] ? j.fonts[j.current_font] : j.fonts[0];
  SelectObject(j.dc, font);
  GetTextMetricsA(j.dc, &j.metrics);
}

int32_t line_advance(const Job& j) { return j.line_spacing * (j.metrics.tmHeight / 10); }

void page_break(Job& j) {
  EndPage(j.dc);
  StartPage(j.dc);
  set_page(j);
  j.x = 0;
  j.y = 0;
}

void move_down(Job& j, int32_t lines) {
  j.y -= lines * line_advance(j);
  if (j.y - j.metrics.tmHeight < -j.page_height) {
    const int32_t x = j.x;
    page_break(j);
    j.x = x;
  }
}

}  // namespace prp

using namespace prp;

HGLOBAL KVAPI PRP_StartPrint(HWND parent, const char* name, obThis* ctx) {
  HGLOBAL handle = GlobalAlloc(GHND, sizeof(Job));
  Job* j = handle ? static_cast<Job*>(GlobalLock(handle)) : nullptr;
  if (!j) {
    if (handle) GlobalFree(handle);
    return nullptr;
  }
  j->block = handle;
  j->ctx = ctx;
  j->line_spacing = 12;
  j->vtab_lines = 4;
  for (int32_t& w : j->tab_widths) w = 300;
  j->dc = PRP_CreatePrinterDC(ctx);
  if (!j->dc) {
    GlobalUnlock(handle);
    GlobalFree(handle);
    return nullptr;
  }
  j->parent = parent;
  if (parent) EnableWindow(parent, FALSE);
  SetAbortProc(j->dc, PRP_AbortProc);
  char doc_name[kDocNameRoom + 1];
  strncpy(doc_name, name && *name ? name : kDefaultDocName, kDocNameRoom);
  doc_name[kDocNameRoom] = '\0';
  DOCINFOA info{sizeof(DOCINFOA), doc_name, nullptr, nullptr, 0};
  if (StartDocA(j->dc, &info) <= 0) {
    if (parent) EnableWindow(parent, TRUE);
    DeleteDC(j->dc);
    GlobalUnlock(handle);
    GlobalFree(handle);
    return nullptr;
  }
  StartPage(j->dc);
  j->fonts[0] = static_cast<HFONT>(GetStockObject(DEVICE_DEFAULT_FONT));
  set_page(*j);
  j->page_height = (uint16_t)((uint32_t)GetDeviceCaps(j->dc, VERTSIZE) * 10000u / 254u);
  j->page_width = (uint16_t)((uint32_t)GetDeviceCaps(j->dc, HORZSIZE) * 10000u / 254u);
  GlobalUnlock(handle);
  std::lock_guard<std::mutex> hold(g_lock);
  g_jobs[handle] = Live{};
  return handle;
}

int32_t KVAPI PRP_EndPrint(HGLOBAL job) { return end_job(job, Ending::kEnd); }

int32_t KVAPI PRP_CancelPrint(HGLOBAL job) { return end_job(job, Ending::kCancel); }

// Keeps the windows of the thread going while the spooler works. A quit
// taken from the queue goes back into it for the thread's own loop.
BOOL KVAPI PRP_AbortProc(HDC, int) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage((int)msg.wParam);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return TRUE;
}

HDC KVAPI PRP_GetDC(HGLOBAL job) {
  Call call(job);
  return call.job() ? call.job()->dc : nullptr;
}

int32_t KVAPI PRP_NewPage(HGLOBAL job) {
  Call call(job);
  if (!call.job()) return -1;
  page_break(*call.job());
  return 0;
}
