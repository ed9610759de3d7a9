/* The responder: answers message boxes when no person is there. A box asks,
 * in this order:
 *   1. the callback set with kvplat_set_responder (tests): it gets the
 *      caption, the text and the style and answers an ID* code, or 0 to
 *      leave the box to the next step;
 *   2. the setting KVPLAT_ANSWERS: a comma-separated list of answers (OK,
 *      CANCEL, ABORT, RETRY, IGNORE, YES, NO; any case), of which every box
 *      of the process takes the next one; when the setting changes, the new
 *      list is taken from its start;
 *   3. the box's default button (MB_DEFBUTTON1..3 of its button set).
 * An answer that is not one of the box's buttons (an unknown word too) goes
 * on to the next step; a used list entry counts as taken all the same.
 * Every box is written to standard error in UTF-8 as one block:
 *   --- MessageBox: <caption>
 *   <text>
 *   --- answer: <OK|CANCEL|...>
 */
#ifndef KVPLAT_KVPLAT_RESPONDER_H
#define KVPLAT_KVPLAT_RESPONDER_H
#include "windef.h"

typedef int(CALLBACK* KVPLAT_RESPONDER)(LPCSTR caption, LPCSTR text, UINT type, void* ctx);

/* Sets the callback of the process (NULL removes it). */
KVPLAT_API void kvplat_set_responder(KVPLAT_RESPONDER fn, void* ctx);

/* Modal loops (dialog boxes, menus, drags) ask the modal responder before
 * they wait for input. The loop describes itself; the callback answers what
 * the loop does next:
 *   KVPLAT_MODAL_RUN     go on with the input already queued (and ask again
 *                        before the next wait);
 *   KVPLAT_MODAL_CLICK   *value is a control id to click (dialogs) or a menu
 *                        item id to choose (menus);
 *   KVPLAT_MODAL_END     end the loop with *value (a dialog's result);
 *   KVPLAT_MODAL_CANCEL  cancel (a dialog as with Esc, a menu or a drag
 *                        closes with nothing chosen; an OLE drag and drop
 *                        ends as cancelled).
 * A callback may inject input (kvplat_input.h) before it answers RUN. Without
 * a callback, or when it answers KVPLAT_MODAL_PASS, the loop takes its own
 * default: a dialog the setting KVPLAT_ANSWERS or its default push button,
 * menus and drags cancel; while a display shows the desktop (KVDISPLAY),
 * menus and drags wait for the input of the person at it instead. */
#define KVPLAT_MODAL_PASS 0
#define KVPLAT_MODAL_RUN 1
#define KVPLAT_MODAL_CLICK 2
#define KVPLAT_MODAL_END 3
#define KVPLAT_MODAL_CANCEL 4

#define KVPLAT_MODAL_DIALOG 1  /* hwnd: the dialog */
#define KVPLAT_MODAL_MENU 2    /* hwnd: the menu's owner; menu: the menu open */
#define KVPLAT_MODAL_DRAG 3    /* hwnd: the window moved, sized or scrolled */
#define KVPLAT_MODAL_DRAGDROP 4 /* hwnd: the drop target's window under the mouse, or NULL */

typedef struct KVPLAT_MODAL {
  UINT kind;
  HWND hwnd;
  void* menu;  /* HMENU of a menu loop, else NULL */
} KVPLAT_MODAL;

typedef int(CALLBACK* KVPLAT_MODAL_RESPONDER)(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx);

/* Sets the modal responder of the process (NULL removes it). */
KVPLAT_API void kvplat_set_modal_responder(KVPLAT_MODAL_RESPONDER fn, void* ctx);

/* A modal loop the program runs itself over a dialog (a property sheet's):
 * between kvplat_modal_loop_begin and kvplat_modal_loop_end, a wait of the
 * thread that finds no input asks the modal responder with the dialog
 * (KVPLAT_MODAL_DIALOG) as a DialogBox loop does, and without an answer
 * presses the button KVPLAT_ANSWERS names, else the dialog's default push
 * button (DM_GETDEFID), then cancels and last ends it with EndDialog, which
 * hides it: a headless loop never waits for a person. Each answer is written
 * to standard error in UTF-8 as one block:
 *   --- Dialog: <caption>
 *   --- page: <text of the dialog's visible child dialog, if any>
 *   --- answer: <run|click <id>|end <value>|cancel>
 * Loops nest; end takes the innermost one of that dialog. */
KVPLAT_API void kvplat_modal_loop_begin(HWND hdlg);
KVPLAT_API void kvplat_modal_loop_end(HWND hdlg);

#endif
