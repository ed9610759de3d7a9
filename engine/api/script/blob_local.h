// The blobs the state and change methods hand to scripts and take from
// them: as blob values and in their text form, which lets a script keep a
// blob in a string ("KVBLOB" and two hexadecimal digits per byte).
#ifndef KV_ENGINE_SCRIPT_BLOB_LOCAL_H
#define KV_ENGINE_SCRIPT_BLOB_LOCAL_H

#include <stdint.h>

#include "api/api/rzblobtext.h"
#include "kvobinst.h"
#include "windows.h"

struct obThis;
struct OT_REFPAK;

// The text form of the n bytes, a text of 6 + 2n characters in the
// session's pool; null when no block can be had.
char* rzScriptBlobToText(obThis* ctx, const void* bytes, uint32_t n);

// Reads a text form into a new blob body {u32 n; n bytes} of the session's
// pool: 0; -5 for a text that is no text form (nothing allocated); -6 when
// the block cannot be had.
int32_t rzScriptBlobFromText(obThis* ctx, const char* text, void** body);

// A blob body of the n bytes in the session's pool, or null.
void* rzScriptBlobBody(obThis* ctx, const void* bytes, uint32_t n);

// A by-reference argument as the caller passed it: its packet (null for
// none), the declared type of the variable behind it, and the NULL flag of
// the variable's current value or-ed into *null.
OT_REFPAK* rzScriptRefTarget(obThis* ctx, uint16_t* type, bool* null);

// Hands the length bytes a writer of the control's pool made to the
// variable behind the packet by its type: a blob variable gets a blob
// value, a string variable the text form, a variable of any other type
// nothing; then the writer's block goes back to the control. Nothing is
// handed over for a length <= 0.
void rzScriptHandOverBlob(obThis* ctx, HWND window, OT_REFPAK* packet, uint16_t type, void* bytes, int32_t length);

// The blob a blob argument stands for: the argument's own body for a blob,
// a new body read from the text form for a string (*owned set; the caller
// gives it back with ob_free_memory), null for any other type. *code is 0,
// or the text form reader's failure; *null is or-ed with the argument's
// NULL flag.
const void* rzScriptBlobArg(obThis* ctx, bool* null, bool* owned, int32_t* code);

struct RZ_INSTANCE;
// A control rebuilt from its full state: a new control window for the new
// instance with the old window's styles, id, module and parent, at its
// place (a data store's at 0, 0 with size 0), sharing the rows with every
// control that shared the old one's; the script object moves to it, the
// old window goes and the rows of the state's storage (when given) load
// into it. The new window, or null when none could be made (the old
// control stays).
HWND rzScriptStateRebuild(obThis* ctx, OB_OBJECT* object, HWND old, RZ_INSTANCE* made, struct IStorage* storage,
                          bool datastore);

#endif
