/* The control window of an engine instance: its classes, its creation, the
 * procedures of the engine's window classes and the exports that work on
 * the instance of a control window. */
#ifndef KV_RZWINDOW_H
#define KV_RZWINDOW_H

#include <stdint.h>

#include "kvapi.h"
#include "kvrzentries.h"
#include "kvrzrte.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

struct RZ_INSTANCE;
struct RZ_OBJECT;
struct obThis;

/* The engine's window classes. */
#define RZ_CLASS_CONTROL "kvrz70"
#define RZ_CLASS_LISTBOX "kvrzlb70"
#define RZ_CLASS_STATIC "kvrzst70"
#define RZ_CLASS_RICHTEXT_HOST "KVRTC70RZ"

/* The control window's style bits the engine reads at its creation. */
#define RZ_WS_HSCROLL_ASKED 0x00000001u /* add the horizontal scroll bar */
#define RZ_WS_NO_WINDOW 0x00000800u     /* make none: x is the window */

/* Attaches a live instance to the window it was created for: window field,
 * screen metrics, the default formats, its rows with their aggregates and
 * groups, and the name hash. */
void rzInstanceAttach(struct RZ_INSTANCE* instance, HWND window);

/* The rich-text presentation: the first of the column fields of the
 * rich-text definition, chained through their headers (or null), and attaches the
 * instance to its host window (the window's long 0 then holds it): screen
 * metrics, default formats, rows, the name hash of the fields, each
 * computed field told to the window, and the messages that the fields and
 * the document are ready (and rows loaded). */
struct RZ_OBJECT* rzRichTextChainColumns(struct RZ_INSTANCE* instance);
void rzInstanceAttachRichText(struct RZ_INSTANCE* instance, HWND window, struct RZ_OBJECT* first_column);

/* The teardown of a control's instance (the control window's code). */
void rzInstanceRelease(struct RZ_INSTANCE* instance);
/* The end of an instance, its tag read or not: what it holds, its place in
 * the live set and its pool. */
void rzInstanceEnd(struct RZ_INSTANCE* instance);

/* The procedures of the four window classes. */
KVEXPORT LRESULT CALLBACK rzWinProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT LRESULT CALLBACK rzWinProcListbox(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KVEXPORT LRESULT CALLBACK rzWinProcStatic(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* rzrte_WndProc, the rich-text host window's, is declared in kvrzrte.h. */

/* The script-side object (an rzobject node) that stands for the object of
 * the instance, for the table column of that number with a null object, or
 * for the whole control with a null object and number 0; null when the
 * instance has no session. Made with the property-access records. */
void* rzCreateObjectInstance(struct RZ_INSTANCE* instance, struct RZ_OBJECT* object, uint32_t number);
/* Releases such an object after use: destroyed, and its record freed,
 * unless something holds a reference to it. The count of references it
 * had. */
int32_t rzReleaseObjectInstance(struct obThis* context, void* object);

/* A debug dump of the instance's pool into the file: 0, or -5. */
KVEXPORT int16_t KVAPI rzStorageDump(HWND window, const char* file);

#ifdef __cplusplus
}
#endif

#endif
