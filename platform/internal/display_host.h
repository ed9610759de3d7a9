/* The presenter modules: a shared object loaded at run time that shows the
 * headless desktop on a real display and feeds that display's mouse and keys
 * back. The layer hands the module the calls it may make, so the module
 * depends on nothing of the layer but this record. */
#ifndef KVPLAT_DISPLAY_HOST_H
#define KVPLAT_DISPLAY_HOST_H
#include "windef.h"

/* The cursor the desktop shows, for a presenter to show it alike. */
#define KVDISPLAY_CURSOR_MAX 64
typedef struct KVDISPLAY_CURSOR {
  unsigned id;     /* changes whenever the cursor does; 0 while none is shown */
  unsigned system; /* the IDC_* id of a system cursor (its look is the display's), else 0 */
  int width, height, hot_x, hot_y;
  /* Of another cursor, two planes of width x height (at most
     KVDISPLAY_CURSOR_MAX square), rows of KVDISPLAY_CURSOR_MAX / 8 bytes, the
     leftmost pixel in the high bit: shape 1 dark, 0 light; mask 1 shown. A
     pixel the cursor inverts is shown dark. */
  unsigned char shape[KVDISPLAY_CURSOR_MAX * KVDISPLAY_CURSOR_MAX / 8];
  unsigned char mask[KVDISPLAY_CURSOR_MAX * KVDISPLAY_CURSOR_MAX / 8];
} KVDISPLAY_CURSOR;

/* The desktop's cursor now (SetCursor's, hidden by ShowCursor). */
void wm_cursor_shape(KVDISPLAY_CURSOR* out);
/* Whether a person drives the input through a running presenter: the loops
 * that track a press or a menu then wait for that person's input where,
 * headless, they would end at once. */
void wm_set_person_input(BOOL on);
/* The host's input_settled. */
BOOL wm_input_settled(unsigned milliseconds);

typedef struct KVDISPLAY_HOST {
  int width, height;                                /* the screen, in pixels */
  void (*screen_copy)(unsigned int* out);           /* width * height pixels, 0x00RRGGBB */
  void (*set_damage_hook)(void (*damage)(void));    /* NULL to stop listening */
  void (*mouse_move)(int x, int y);
  void (*mouse_button)(int button, BOOL down);      /* KVPLAT_MOUSE_* */
  void (*mouse_wheel)(int delta);
  void (*key)(UINT vk, BOOL down);
  void (*type_char)(unsigned int codepoint);         /* typed as code page 932 */
  void (*close_active)(void);                       /* WM_CLOSE to the active window */
  /* CF_TEXT as UTF-8: get copies at most cap bytes and answers the whole
     length (-1 when there is no text); set answers FALSE when it cannot. */
  int (*clipboard_get)(char* out, int cap);
  int (*clipboard_set)(const char* utf8, int len);
  void (*cursor)(KVDISPLAY_CURSOR* out);
  /* Waits at most the milliseconds until the thread the mouse input goes to
     has taken all of it and waits for more; FALSE when the time ran out. */
  BOOL (*input_settled)(unsigned milliseconds);
} KVDISPLAY_HOST;

/* The module's entry points, looked up by these names. Start answers FALSE
 * (with a line on standard error) when the display cannot be used. */
#define KVDISPLAY_START_NAME "kvdisplay_start"
#define KVDISPLAY_STOP_NAME "kvdisplay_stop"
typedef BOOL (*KVDISPLAY_START)(const KVDISPLAY_HOST* host);
typedef void (*KVDISPLAY_STOP)(void);

/* Loads and starts the presenter KVDISPLAY names ("x11": libkvdisplay_x11.so
 * beside the layer); FALSE, and the desktop stays headless, when KVDISPLAY is
 * unset or names no presenter that starts. Called once when the layer loads;
 * a second call while one runs answers TRUE and does nothing. */
BOOL kvplat_display_start(void);
/* Stops the running presenter and unloads it. */
void kvplat_display_stop(void);
#endif
