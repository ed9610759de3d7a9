/* The full state of a control: its definition as it stands (source text
 * and compiled image), its row-identity table, its OLE objects and child
 * definitions, every row buffer with each row's status and the original
 * values, and the rows of its child controls, as one storage tree, kept in
 * memory and handed out as one block of bytes. */
#ifndef RZ_PERSIST_API_RZFULLSTATE_H
#define RZ_PERSIST_API_RZFULLSTATE_H

#include <stdint.h>

#include "kvapi.h"
#include "objidl.h"
#include "windows.h"

struct RZ_INSTANCE;

#ifdef __cplusplus
extern "C" {
#endif

/* The whole state of the control as a block of its pool: the block's
 * length, with the primary row count in *rows (-1 when writing the state
 * failed); 0 with no block when no memory storage can be made; -5 when the
 * window is no control. */
KVEXPORT int32_t KVAPI rzGetFullState(HWND window, void** block, int32_t* rows);
/* A new instance (not yet in a window) built from a state block, and the
 * memory storage over the block, kept open for rzLoadDataStorage: 1 when
 * the old control of the window had the same columns (date and datetime
 * alike) and presentation style and its window state was carried over, 2
 * when they differ, 3 without an old control or for a composite; -1 with
 * both outs null on failure. */
KVEXPORT int32_t KVAPI rzSetFullState(HWND window, const void* bytes, void* passed, int32_t length, void** storage,
                                      struct RZ_INSTANCE** instance);

/* The control's state into the storage: the primary row count; -5 (no
 * control), or -1 when the definition or any of the OLE, child-definition
 * and row passes could not be written. */
int32_t rzSaveStateStorage(HWND window, IStorage* storage);
/* "olestg", "source", "object" and "RSM" of a compiled copy of text: 1;
 * 0 when a stream or the image cannot be written; -8 without "olestg". */
int32_t rzSaveStateDefinition(IStorage* storage, const char* text, struct RZ_INSTANCE* copy, uint32_t, uint32_t);
/* The OLE objects into "olestg": 0, -5, -8. */
int32_t rzSaveStateOle(IStorage* storage, HWND window);
/* The child definitions into "rzstg": 0, -5, -8. */
int32_t rzSaveStateObjects(IStorage* storage, HWND window);
/* The three buffers with their statuses and original values, and the rows
 * of the child controls: 0, -5, -8 or a writer's result. Without a window
 * an empty "data", "neststg" and "olestg". */
int32_t rzSaveStateData(IStorage* storage, HWND window);
/* The rows, statuses, original values and child rows of a full state into
 * the control of the window, its display brought up to date: 0; -5 (no
 * storage, no control); -8 when "RSM" or "data" is missing or a stream is
 * damaged (the buffers read before stay). */
KVEXPORT int16_t KVAPI rzLoadDataStorage(IStorage* storage, HWND window);

/* Elements of a storage by an ANSI (code page 932) name: create a stream
 * (replacing one of that name), open a stream to read and write, open a
 * storage to read. True on success. */
int rzStgCreateStreamNamed(IStorage* storage, const char* name, IStream** out);
int rzStgOpenStreamNamed(IStorage* storage, const char* name, IStream** out);
int rzStgOpenStorageNamed(IStorage* storage, const char* name, IStorage** out);

#ifdef __cplusplus
}
#endif

#endif
