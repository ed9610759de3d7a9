/* Services the engine's parts share: generated object names, the
 * outermost window of a control, the engine's message dialog and the help
 * of its dialogs. */
#ifndef KV_RZSERVICES_H
#define KV_RZSERVICES_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvapi.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A new name "obj_<n>" that neither an object of the instance nor a column
 * of its parse context (made when missing) has: n starts at the counter's
 * value, or at the tick count without a counter, and counts up while the
 * name is taken. The pool copy becomes the object's name (the object then
 * joins the instance's name hash) when an object is given; the counter
 * receives the number after the one used. Null without memory. */
char* rzGenObjectName(RZ_INSTANCE* instance, RZ_OBJECT* object, uint32_t* counter);

/* The outermost parent of the window; with the switch set the first window
 * on the way (the window itself included) that has the popup style. */
HWND rzOuterWindow(HWND window, int stop_at_popup);

/* The engine's message dialog: its template, controls and what it is
 * started with. */
#define RZ_MESSAGE_DIALOG_TEMPLATE 11
#define RZ_MESSAGE_DIALOG_EDIT 110   /* a text of 101 bytes and more */
#define RZ_MESSAGE_DIALOG_STATIC 111 /* a shorter text */
typedef struct RZ_MESSAGE_DIALOG {
  RZ_INSTANCE* instance;
  const char* text;
} RZ_MESSAGE_DIALOG;

/* Shows the text in the message dialog, modal, owned by the control's
 * outermost window, with the wait pointer while it runs and the control's
 * first popup ancestor (or outermost window) disabled meanwhile. Nothing
 * is shown while the instance shows no user interface. */
void rzModalDialog(RZ_INSTANCE* instance, const char* text);
KVEXPORT INT_PTR KVAPI rzMessageBoxDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

/* The help of an engine dialog: its window, help file, default topic and
 * how a topic is read (RZ_HELP_*). */
#define RZ_HELP_CONTEXT 1 /* the topic is a context number in decimal */
#define RZ_HELP_KEYWORD 2 /* the topic is a keyword */
typedef struct RZ_DIALOG_DATA {
  HWND window;
  const char* help_file;
  const char* help_topic;
  uint16_t help_kind;
} RZ_DIALOG_DATA;

/* Asks the help file for the topic (the dialog's default without one) by
 * context number, by keyword or, for any other kind, for its index, owned
 * by the dialog's outermost window: the help call's result, or 0 without a
 * help file. */
int rzDialogHelp(const RZ_DIALOG_DATA* data, const char* topic);

/* Replaces the integer attribute slot at the address by a new constant
 * integer slot from the instance's pool: a pool copy of the old slot's
 * source text, its pixel and unit values, and the unit kind (RZ_UNIT_*).
 * The old slot is left as it is (it may be shared). A null slot becomes a
 * constant 0 of the unit kind, so that the copy can be moved. Nothing
 * changes when no memory is left. */
void rzCopySlotWithUnit(RZ_INSTANCE* instance, struct RZ_STATEMENT** slot, uint16_t unit_kind);
/* The same copy, horizontal (switch on) or vertical. */
void rzCopySlotXY(RZ_INSTANCE* instance, struct RZ_STATEMENT** slot, int horizontal);

#ifdef __cplusplus
}
#endif

#endif
