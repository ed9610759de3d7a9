/* Names of a custom control's members made valid script identifiers: a
 * name that the script compiler counts as a reserved word, or that is a
 * member of the OLE control itself, gets the prefix "OCX_". Texts of the
 * OLE layer outside a control live in the calling thread's OLE pool. */
#ifndef KV_KVOLECUSTOMNAMES_H
#define KV_KVOLECUSTOMNAMES_H

#include <stdint.h>

#include <windows.h>

#include "kvapi.h"
#include "ole/api/kvolecontrol.h"

struct obThis;

KV_BEGIN_C

/* The compiler library's entries the renaming asks: the current compile
 * context of a session, and whether a word is reserved in it (nonzero). */
typedef void*(KVAPI* KVOLE_CM_GET_CURR_THIS)(struct obThis* session);
typedef int32_t(KVAPI* KVOLE_CM_IS_WORD_RESERVED)(void* compile_context, const char* name);

/* Sets a text kept in the thread's OLE pool (the old block freed only
 * once the new one exists): 0, or -1 without memory or OLE state, the
 * text then unchanged. KvOleThreadTextFree frees it and nulls it. */
int32_t KvOleThreadTextSet(QMCPPSTRING* text, const char* value);
void KvOleThreadTextFree(QMCPPSTRING* text);

/* Loads "kvcmp70j.dll" into *module and binds the two entries by name
 * (null when absent); when the library does not load, the out values
 * keep what the caller gave. The caller frees the module after its batch
 * of names. */
void KvOleBindCompilerNames(HMODULE* module, KVOLE_CM_IS_WORD_RESERVED* reserved, KVOLE_CM_GET_CURR_THIS* context);

/* Replaces the text by "OCX_" and the name when both entries are given
 * and the compiler counts it reserved in the session's compile context, or
 * when it names a control property, a placement property or a control
 * event (compared case-insensitively); else the name stays. Without
 * memory the text is left as it was. */
KVEXPORT void KVAPI KVROI_ConvertIfKeyWord(QMCPPSTRING* text, KVOLE_CM_IS_WORD_RESERVED reserved,
                                           KVOLE_CM_GET_CURR_THIS context, struct obThis* session);

KV_END_C

#endif
