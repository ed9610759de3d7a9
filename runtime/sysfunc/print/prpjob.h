// The print job record and the entry every job call goes through: a job is
// taken only when the handle names a live job of the table of jobs
// started, and a job ended from inside one of its own calls is ended when
// that call returns.
#ifndef KV_PRPJOB_H
#define KV_PRPJOB_H

#include <stdint.h>

#include "prprint.h"
#include "windows.h"

struct obThis;

namespace prp {

constexpr int kTabs = 32, kFonts = 9;

struct Job {
  HGLOBAL block;
  HDC dc;  // null once the job has ended
  HWND parent;
  int32_t tab_widths[kTabs];
  int32_t vtab_lines;
  int32_t page_height;
  int32_t page_width;
  int32_t line_spacing;  // tenths of the character height
  int32_t current_font;  // 0 the device default font, 1 to 8 a defined one
  HFONT fonts[kFonts];
  int32_t x;
  int32_t y;  // device logical units: 0 at the top, negative downwards
  TEXTMETRICA metrics;
  obThis* ctx;
};

// A job locked for one call. job() is null when the handle is not a live
// job; the job is unlocked (and ended, when that was asked meanwhile) when
// the call lets go of it.
class Call {
 public:
  explicit Call(HGLOBAL handle);
  ~Call();
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  Job* job() const { return job_; }

 private:
  HGLOBAL handle_;
  Job* job_ = nullptr;
};

// How a job ends: its last page printed, or thrown away.
enum class Ending { kEnd, kCancel };
// Ends the job now, or marks it to be ended when its outermost call
// returns; -1 when the handle is no live job or its end is already asked.
int32_t end_job(HGLOBAL handle, Ending how);

// Selects the current font and reads its metrics.
void select_current(Job& j);
// The line advance: spacing times a tenth of the character height.
int32_t line_advance(const Job& j);
// Ends the page and starts the next, the cursor at the top left.
void page_break(Job& j);
// Moves the cursor down by lines advances; a page break when the line no
// longer fits, after which x keeps its value.
void move_down(Job& j, int32_t lines);
// The process's current printer copied into buffer (PRP_PRINTER_TEXT
// bytes); false while none is chosen. Choosing one replaces it.
bool current_printer(char* buffer);
void set_current_printer(const char* text);
// The session's printer settings when they are those of the device; null
// otherwise.
const DEVMODEA* session_settings(obThis* ctx, const char* device);

// A font height in points (negative) as thousandths of an inch (negative)
// at a resolution of dpi pixels an inch, rounded as the screen shows it.
int32_t points_height(int32_t height, int dpi);

}  // namespace prp

#endif
