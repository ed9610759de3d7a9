/* The control's mouse and keyboard: the handlers the window procedure calls
 * for clicks, keys, characters, wheel turns, timers and its children's
 * commands; the mouse drags that resize a row or move and size an object;
 * and the actions of button objects. Every handler takes the instance first
 * and answers what the window procedure returns, unless said otherwise. */
#ifndef KV_RZINPUT_H
#define KV_RZINPUT_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* State flags (first word) the handlers use beside those of the core. */
#define RZ_SF1_RIGHT_PANE 0x00010000u       /* the right pane of a split is active */
#define RZ_SF1_EDIT_SETTING 0x00080000u     /* the edit text is being set */
#define RZ_SF1_HAS_FOCUS 0x01000000u
#define RZ_SF1_EDIT_CHANGED 0x08000000u
#define RZ_SF1_EDIT_PLACEMENT 0x10000000u /* the edit is shown after the next paint */
#define RZ_SF1_SPLIT_DRAG 0x20000000u
/* Mode flags (second word). */
#define RZ_SF2_MARGIN_DRAG 0x00200000u
#define RZ_SF2_NO_FEEDBACK_YET 0x00400000u /* the row drag drew no line yet */
/* Third word. */
#define RZ_SF3_BUTTON_PRESSED 0x08000000u /* the pressed button is drawn pressed */

/* Timer ids of the control: the object timer and the row-selection drag. */
#define RZ_TIMER_OBJECTS 1
#define RZ_TIMER_DRAG 2

/* The state of one object move or size, from the press to the release:
 * the press point and row, the object's rectangle at the press (client
 * pixels of the pane pressed in), the last frame drawn, whether one was,
 * and the pixels the grip takes off each edge. */
typedef struct RZ_DRAG_RECORD {
  int32_t press_x;
  int32_t press_y;
  int32_t row;
  int32_t left, top, right, bottom;
  int32_t frame_left, frame_top, frame_right, frame_bottom;
  uint16_t frame_drawn;
  int16_t left_offset, top_offset, right_offset, bottom_offset;
} RZ_DRAG_RECORD;

/* What the mouse and keyboard keep between messages. */
typedef struct RZ_INPUT_STATE {
  uint32_t press_time;        /* GetMessageTime of the last left press */
  RZ_OBJECT* pressed_button;  /* kept after the release */
  int32_t pressed_row;        /* its row, 0-based */
  UINT_PTR drag_timer;        /* RZ_TIMER_DRAG while a row-selection drag runs */
  int16_t wheel_remainder;    /* the part of a wheel turn not yet used */
  int16_t resize_start_y;     /* row resize: the press y */
  int16_t resize_last_y;      /* and the y of the line drawn last */
  int16_t pad;
  int32_t resize_row;         /* the row whose edge is dragged, 0-based */
  RZ_DRAG_RECORD* drag;       /* the object drag that runs, or null */
  uint32_t objects_tick;      /* GetTickCount when the timed objects were last repainted */
} RZ_INPUT_STATE;

/* The instance's input state, made zeroed in its pool at first use (null
 * only without memory). */
RZ_INPUT_STATE* rzInputState(RZ_INSTANCE* instance);

/* Keys and characters. */
int32_t rzOnChar(RZ_INSTANCE* instance, LPARAM key_data, UINT character);
int32_t rzOnKeyDown(RZ_INSTANCE* instance, LPARAM key_data, UINT virtual_key);
/* 1 when a column or a button took the character, else 0. */
int32_t rzColumnAccelerator(RZ_INSTANCE* instance, UINT character);
/* 1 when the text's accelerator, the character after its last single "&"
 * ("&&" is a literal ampersand), is the character, both lower-cased; a
 * text without one never matches. */
int rzTextAccelMatch(const char* text, int character);
/* Sets the wheel remainder to 0. */
void rzCancelPendingTimer(RZ_INSTANCE* instance);

/* The mouse. */
int32_t rzOnLButtonDown(RZ_INSTANCE* instance, int16_t x, int16_t y);
int32_t rzOnLButtonUp(RZ_INSTANCE* instance, int16_t x, int16_t y);
int32_t rzOnLButtonDblClk(RZ_INSTANCE* instance, int16_t x, int16_t y);
int32_t rzOnMouseMove(RZ_INSTANCE* instance, POINT point, UINT key_flags);
/* Raises a mouse notification: x, y, the clicked row (1-based, or 0) and
 * the script object of the object hit; clears the clicked row and object
 * afterwards. The host's answer. */
int32_t rzNotifyMouse(RZ_INSTANCE* instance, int16_t code, int16_t x, int16_t y);
/* A wheel turn on the window: zooms with Control, else scrolls by lines or
 * pages. With continuing set the instance is not used and may be null. */
int32_t rzOnMouseWheel(RZ_INSTANCE* instance, HWND window, LPARAM lparam, WPARAM wparam, int32_t rows_per_page,
                       int32_t continuing);
int32_t rzOnTimer(RZ_INSTANCE* instance, TIMERPROC callback, UINT_PTR id);

/* The control's children. */
int32_t rzOnCommand(RZ_INSTANCE* instance, HWND child, int16_t id, int16_t code);
/* Kind 1 edit, 2 list, 6 static: the brush to paint with, or 0. */
HBRUSH rzOnCtlColor(RZ_INSTANCE* instance, HWND child, HDC dc, int kind);
int32_t rzDropdownHide(RZ_INSTANCE* instance);

/* Row resize: press, each move, release (row 0-based). */
void rzRowResizeBegin(RZ_INSTANCE* instance, int32_t x, int32_t y, int32_t row);
void rzRowResizeTrack(RZ_INSTANCE* instance, int32_t x, int32_t y);
void rzRowResizeEnd(RZ_INSTANCE* instance, int32_t x, int32_t y);
/* Object move and size by the grip of the cursor mode. */
void rzObjectDragBegin(RZ_INSTANCE* instance, int32_t x, int32_t y, int32_t row);
void rzObjectDragTrack(RZ_INSTANCE* instance, int32_t x, int32_t y);
void rzObjectDragEnd(RZ_INSTANCE* instance, int32_t x, int32_t y);
/* The inverted frame of a drag around the rectangle; the caller sets the
 * mix mode. */
void rzDragFrameDraw(RZ_INSTANCE* instance, HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);

/* Performs the action of the button object, telling the host before and
 * after unless the button suppresses events. */
void rzButtonAction(RZ_INSTANCE* instance, RZ_OBJECT* button);
/* Applies the modify text without marking the definition modified. */
void rzModifyKeepModified(RZ_INSTANCE* instance, const char* text);

#ifdef __cplusplus
}
#endif

#endif
