/* The window layer's context of a session, the start-up block of an
 * executable run, and the layer's start and end. The context is a record of
 * 32-bit words in the session's pool, reached from the session's
 * window_context; other subsystems read its fields by name. */
#ifndef KV_FNRTCTX_H
#define KV_FNRTCTX_H

#include <stdint.h>

#include "kvstg.h"
#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "windows.h"
#include "winmenu.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SH_LIST;

/* The DDE time-out a session and an application start with (ms). */
#define FN_DDE_TIMEOUT 20000u

/* The six values an executable run is started with, in this order. */
typedef struct FN_STARTUP_BLOCK {
  HINSTANCE instance;
  HINSTANCE previous;
  const char* command_line; /* the arguments after the program name */
  int32_t show_command;
  uint32_t icon_id;         /* resource id of the application icon */
  uint32_t machine_code;    /* 1: classes built as machine code */
} FN_STARTUP_BLOCK;

typedef struct FN_RTCONTEXT {
  int32_t show_command;         /* -1 until a run stores its own */
  int32_t loop_nesting;         /* message loops running */
  int32_t response_windows;     /* open response windows */
  int32_t idle_timer_running;
  int32_t restart_requested;
  int32_t active;               /* an application object exists or is made */
  int32_t menu_init;            /* a clicked event runs for a popup's opening */
  int32_t events_suppressed;
  int32_t drop_in_progress;
  int32_t default_drag_feedback;
  int32_t hosted;               /* no look layer, no external-access server */
  HPEN outline_pen;
  HPEN face_pen;
  HPEN highlight_pen;
  HPEN shadow_pen;
  HBRUSH halftone_brush;
  HWND event_window;            /* of the object whose event runs */
  HWND frame_window;
  uint32_t idle_timer_id;
  HWND mdi_client;
  HWND drag_window;
  HWND drop_target;
  void* inplace_object;
  HWND rz_inplace_window;       /* the Rowscriber control whose OLE object is UI-active */
  uint32_t start_tick;
  uint32_t last_input_tick;
  uint32_t idle_interval;       /* seconds */
  RECT outline;
  uint32_t run_flags;           /* 2: started as an executable */
  HICON large_icon;
  HICON small_icon;
  char* command_line;           /* owned, in the session pool */
  POINT hot_spot;
  POINT start_point;
  KVSTG_POOL* pool;
  struct FN_MAILLIB* mail_library; /* made at the first mail logon */
  HACCEL accelerators;
  HINSTANCE library_instance;
  HINSTANCE application_instance;
  HINSTANCE run_instance;
  HINSTANCE previous_instance;
  HCURSOR drag_cursor;
  HCURSOR no_drop_cursor;
  void* drag_image_list;
  HRGN drag_region;
  struct SH_LIST* active_objects;
  void* picture_cache;
  struct SH_LIST* script_files;
  struct SH_LIST* active_menus;
  struct SH_LIST* saved_menus;
  char** library_list;          /* null-terminated copies, executable runs */
  void* application_object;     /* counted reference */
  void* message_object;         /* counted reference */
  OB_CLASS_HNDL application_class;
  /* The DDE message whose event runs: its number, long parameter, sender
   * (0 while none is handled) and receiver; the acknowledgement's answer
   * (1 positive) and whether a data or poke block is being handled. */
  uint32_t dde_message;
  LPARAM dde_lparam;
  HWND dde_partner;
  HWND dde_receiver;
  int32_t dde_response;
  uint32_t dde_data_flag;
  uint32_t timeout;             /* the DDE time-out, milliseconds; FN_DDE_TIMEOUT at first */
  uint32_t dde_state2[2];
  uint8_t* file_numbers;        /* one byte per 1-based file number */
  uint32_t file_number_count;
  HWND helper_window;
  void* com_server;             /* external-access server */
  int32_t pending_loop_exits;
} FN_RTCONTEXT;

#ifdef __cplusplus
static_assert(sizeof(FN_STARTUP_BLOCK) == 24, "six words");
static_assert(sizeof(FN_RTCONTEXT) == 73 * 4, "73 words");
static_assert(offsetof(FN_RTCONTEXT, outline) == 27 * 4 && offsetof(FN_RTCONTEXT, pool) == 39 * 4 &&
                  offsetof(FN_RTCONTEXT, dde_message) == 59 * 4 && offsetof(FN_RTCONTEXT, pending_loop_exits) == 72 * 4,
              "fields stand at their word numbers");
#endif

/* The session's window-layer context; 0 before FN_Init. */
static inline FN_RTCONTEXT* fn_rt_context(const struct obThis* ctx) {
  return ctx->window_context;
}

/* Starts the window layer of a session (the first of the process registers
 * the layer's window classes and the "CTLDATA" atom) and answers its context,
 * which is also stored in the session. hosted: 1 for every run that is not an
 * executable's own. */
OBEXPORT FN_RTCONTEXT* OBAPI FN_Init(struct obThis* ctx, KVSTG_POOL* pool, HINSTANCE instance, int32_t hosted);
/* Ends the session's window layer (the last of the process unregisters the
 * classes and the atom) and answers what the OLE state's release answers. */
OBEXPORT int32_t OBAPI FN_Uninit(struct obThis* ctx);
/* 1 on Windows 4 or later; else shows the refusal with the module's file name
 * as caption and answers 0. */
OBEXPORT int32_t OBAPI FN_MinimumVersion(HINSTANCE module);
#ifdef __cplusplus
}
#endif

#endif
