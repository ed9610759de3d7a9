// The window layer's start and end for a session: its context, its pens and
// halftone brush, and, for the first and last session of the process, the
// layer's window classes and the "CTLDATA" atom.
#include <string.h>

#include <atomic>
#include <mutex>

#include "shell/api/fnactive.h"
#include "shell/toolbars/fnpicture.h"
#include "shell/api/fndde.h"
#include "shell/api/fnrtctx.h"
#include "shell/objcontrols/fnrtlib.h"
#include "shell/api/fnwndprocs.h"
#include "shell/api/fnxcom.h"
#include "ole/api/kvroimodule.h"
#include "controls/api/kvshr.h"
#include "ole2.h"
#include "shell/objcontrols/shellstate.h"

namespace {

struct LayerClass {
  const char* name;
  UINT style;
  WNDPROC proc;
  int window_extra;
  int background;  // colour index + 1, or 0 for none
};

const LayerClass kClasses[] = {
    {"FNWND370", CS_DBLCLKS | CS_GLOBALCLASS, FN_WindowWnd, 8, COLOR_WINDOW + 1},
    {"FNWNS370", CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS, FN_WindowWnd, 8, COLOR_WINDOW + 1},
    {"FNUDO370", CS_DBLCLKS | CS_GLOBALCLASS, FN_UserCustomWnd, 8, COLOR_WINDOW + 1},
    {"FNFIXEDBAR70", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, FN_ToolBarFixedWnd, 8, 0},
    {"FNFLOATBAR70", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, FN_ToolBarFloatWnd, 8, COLOR_BTNFACE + 1},
    {"FNHELP70", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, FN_HelpWnd, 0, COLOR_BTNFACE + 1},
};

// The session count and the process-wide registrations change together
// under the lock, so that a second session never finds the classes half
// registered or already gone.
std::mutex g_lock;
int g_sessions = 0;

void register_classes(HINSTANCE instance) {
  for (const LayerClass& c : kClasses) {
    WNDCLASSA wc{};
    wc.style = c.style;
    wc.lpfnWndProc = c.proc;
    wc.cbWndExtra = c.window_extra;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(INT_PTR)c.background;
    wc.lpszClassName = c.name;
    RegisterClassA(&wc);
  }
}

void unregister_classes(HINSTANCE instance) {
  for (const LayerClass& c : kClasses) UnregisterClassA(c.name, instance);
}

// A 16 by 16 pattern of alternating pixels.
HBRUSH halftone_brush() {
  WORD rows[16];
  for (int i = 0; i < 16; i++) rows[i] = i % 2 ? 0x5555 : 0xAAAA;
  HBITMAP bitmap = CreateBitmap(16, 16, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(bitmap);
  DeleteObject(bitmap);
  return brush;
}

void delete_object(HGDIOBJ object) {
  if (object) DeleteObject(object);
}

}  // namespace

// The atom is read without the lock: any thread maps a window to its
// record.
std::atomic<ATOM> fn_ctldata{0};
constinit thread_local FnCtlSeen fn_ctl_seen[2] = {};

FN_CTLDATA* OBAPI FN_CtlFromWnd(HWND window) { return fn_ctl_of(window); }

FN_RTCONTEXT* OBAPI FN_Init(obThis* ctx, KVSTG_POOL* pool, HINSTANCE instance, int32_t hosted) {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    if (++g_sessions == 1) {
      fn_ctldata.store(AddAtomA("CTLDATA"), std::memory_order_release);
      register_classes(fn_lib_instance());
    }
  }
  FN_RTCONTEXT* rt = (FN_RTCONTEXT*)kvstg_alc(pool, sizeof(FN_RTCONTEXT), nullptr);
  memset(rt, 0, sizeof *rt);
  rt->hosted = hosted;
  const int border = GetSystemMetrics(SM_CYBORDER);
  rt->show_command = -1;
  rt->library_instance = fn_lib_instance();
  rt->application_instance = instance;
  rt->pool = pool;
  // A session that never starts an application (a derived one) still waits
  // the standard DDE time-out, not none.
  fn_dde_set_timeout(rt, FN_DDE_TIMEOUT);
  rt->face_pen = CreatePen(PS_SOLID, border, GetSysColor(COLOR_BTNFACE));
  rt->highlight_pen = CreatePen(PS_SOLID, border, GetSysColor(COLOR_BTNHIGHLIGHT));
  rt->shadow_pen = CreatePen(PS_SOLID, border, GetSysColor(COLOR_BTNSHADOW));
  rt->halftone_brush = halftone_brush();
  ctx->window_context = rt;
  OleInitialize(nullptr);
  if (!hosted) {
    rt->com_server = FNX_ComServerCreate();
    KVC_Initialize(instance);
  }
  return rt;
}

int32_t OBAPI FN_Uninit(obThis* ctx) {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    if (--g_sessions == 0) {
      FN_RichTextLibFree();
      unregister_classes(fn_lib_instance());
      DeleteAtom(fn_ctldata.exchange(0));
    }
  }
  FN_RTCONTEXT* rt = fn_rt_context(ctx);
  if (!rt) return KVROI_Term();
  if (rt->com_server) {
    FNX_ComServerDestroy((FNX_COMSERVER*)rt->com_server);
    rt->com_server = nullptr;
  }
  OleUninitialize();
  if (!rt->hosted) KVC_Terminate();
  // The pictures, cursors, icons, brushes and fonts still held go with it.
  FN_ResCacheFree(ctx);
  for (HGDIOBJ object : {(HGDIOBJ)rt->face_pen, (HGDIOBJ)rt->highlight_pen, (HGDIOBJ)rt->shadow_pen,
                         (HGDIOBJ)rt->halftone_brush})
    delete_object(object);
  kvstg_fee(rt->pool, rt->file_numbers);
  rt->file_numbers = nullptr;
  rt->file_number_count = 0;
  ctx->window_context = nullptr;
  kvstg_fee(rt->pool, rt);
  return KVROI_Term();
}

int32_t OBAPI FN_MinimumVersion(HINSTANCE module) {
  if (LOBYTE(LOWORD(GetVersion())) >= 4) return 1;
  char text[128] = "", caption[128] = "";
  LoadStringA(fn_lib_instance(), 320, text, sizeof text);
  GetModuleFileNameA(module, caption, sizeof caption);
  MessageBoxA(nullptr, text, caption, MB_ICONSTOP);
  return 0;
}
