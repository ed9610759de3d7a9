/* The engine library "kvrze70j.dll", loaded by name on first use: its 61
 * entries bound by name into one process-wide table, the handle through
 * which the engine reaches a control's window from a script object, the
 * Rowscriber classes' Create method, the engine's hit test and the
 * notification callback of data-store windows. C is the session. */
#ifndef KV_FNRZBIND_H
#define KV_FNRZBIND_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "kvrzentries.h"
#include "kvrzhandle.h" /* the engine's view of FN_RZGetHandle, held to it here */
#include "windows.h"

struct OB_OBJECT;

#ifdef __cplusplus
extern "C" {
#endif

#define FN_RZ_LIBRARY "kvrze70j.dll"

/* The entries in binding order: the engine's 42, then the 19 of its
 * business graphs. X(name) once per entry. */
#define FN_RZ_ENTRIES(X)                                                                                           \
  X(rzCompile) X(rzCreateObjectStorage) X(rzCreateWindow) X(rzCreateWindowEx) X(rzDefaultArgs)                    \
  X(rzDefaultArgsFree) X(rzDescribe) X(rzDragObjectCreate) X(rzDragObjectDestroy) X(rzFree)                       \
  X(rzGetBandUnderMouse) X(rzGetColumnType) X(rzGetItemDateTime) X(rzGetItemDouble) X(rzGetItemLength)            \
  X(rzGetItemString) X(rzGetNextModifiedRow) X(rzGetNotifyArgs) X(rzGetObjectUnderMouse) X(rzInfoResourceNames)   \
  X(rzLoadData) X(rzLoadFile) X(rzLoadLibrary) X(rzModify) X(rzOleIPactivate) X(rzOleDeactivate)                  \
  X(rzOleGetControlInfo) X(rzOleIPResize) X(rzRowsDiscard) X(rzSaveLibrary) X(rzSendMessage)                      \
  X(rzSetCurrentRowCol) X(rzSetEventFlags) X(rzSetItemDouble) X(rzSetItemStatus) X(rzSetItemString)               \
  X(rzSetLibrary) X(rzSetRC) X(rzStgFree) X(rzStyleChange) X(rzSyntaxFree) X(rzSyntaxFromDesc)                    \
  X(BGR_DestroyGraph) X(BGR_ReCreateGraph) X(BGR_SetAxisValues) X(BGR_SetBkColor) X(BGR_SetCategorySort)          \
  X(BGR_SetColor) X(BGR_SetDepth) X(BGR_SetDisplayAttributes) X(BGR_SetElevation) X(BGR_SetGap)                   \
  X(BGR_SetGraphType) X(BGR_SetLegend) X(BGR_SetOverlap) X(BGR_SetPerspective) X(BGR_SetRotation)                 \
  X(BGR_SetSeriesSort) X(BGR_SetShadeColor) X(BGR_SetTitle) X(BGR_ShowGraph)

/* FN_RZ_<name>: an entry's index in the table. */
#define FN_RZ_INDEX(name) FN_RZ_##name,
enum { FN_RZ_ENTRIES(FN_RZ_INDEX) FN_RZ_COUNT };
#undef FN_RZ_INDEX
/* The first business-graph entry; those from it on are looked up through
 * the graph module handle. */
#define FN_RZ_FIRST_GRAPH FN_RZ_BGR_DestroyGraph

/* FN_RZT_<name>: the form of an entry, that of its declaration (C++). */
#ifdef __cplusplus
#define FN_RZ_FORM(name) typedef decltype(&name) FN_RZT_##name;
FN_RZ_ENTRIES(FN_RZ_FORM)
#undef FN_RZ_FORM
#endif

/* The engine's private messages: RZ_PM_SETNOTIFY installs a data store's
 * notification callback (long parameter: the callback);
 * RZ_PM_ROWFOCUSINDICATOR sets the indicator of the current row (word
 * parameter: the indicator or a bitmap; long parameter: y offset high, x
 * low, or 0xFFFFFFFF for none). */
#include "kvrzmsgs.h"

/* Loads and binds the library when it is not bound yet; silent when it is
 * missing (the next call looks again). Binding is serialised; the module
 * handle is published after the entries. */
OBEXPORT void OBAPI FN_RZBindEngine(void);
/* Frees the library; its entries are bound again at the next binding. */
OBEXPORT void OBAPI FN_RZUnbindEngine(void);
/* The entry of that index, binding first when needed; 0 after raising
 * runtime error 20514 naming the library when it is missing, or 20515
 * naming the entry when the library lacks it. */
OBEXPORT void* OBAPI FN_RZEntry(struct obThis* C, int32_t entry);
/* A typed entry, or 0 after the error: FN_RZ(C, rzCompile) (C++). */
#define FN_RZ(C, name) ((FN_RZT_##name)FN_RZEntry((C), FN_RZ_##name))

/* The window of a rowscriber's or data store's control record, the field
 * 0 of a rowscriberchild, 0 for anything else. */
OBEXPORT HWND OBAPI FN_RZGetHandle(struct obThis* C, struct OB_OBJECT* object);
/* The script method Create of the rowscriber and datastore classes. */
OBEXPORT int32_t OBAPI fnrzCreate(struct obThis* C, uint32_t argc);
/* The row and engine object under the current message position of the
 * object's Rowscriber control; the engine's 16-bit answer, sign-extended. */
OBEXPORT int32_t OBAPI FN_RzHitTest(struct obThis* C, struct OB_OBJECT* object, int32_t* row, void** drag_object);
/* The callback of data-store windows: their notifications handed to the
 * command mapping without a window. */
OBEXPORT LRESULT CALLBACK fndsNotify(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

#ifdef __cplusplus
}
#endif

#endif
