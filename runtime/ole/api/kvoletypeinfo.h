/* What a class's type information holds, in script terms: the type library
 * registered for a class, and a walk over a coclass's interfaces that hands
 * a callback one script-style declaration per method, event or property,
 * counts members, or declares the default source interface's functions as
 * events of a script class. */
#ifndef KV_KVOLETYPEINFO_H
#define KV_KVOLETYPEINFO_H

#include <stdint.h>

#include <oleauto.h>

#include "kvapi.h"
#include "core/api/obtypes.h"
#include "ole/api/kvolecontrol.h"

struct obThis;

KV_BEGIN_C

/* Codes of the type-library lookup. */
#define KVOLE_E_NO_TYPELIB ((int32_t)-4150)   /* the class has no registered type library */
#define KVOLE_E_TYPELIB_LOAD ((int32_t)-4151) /* the registered library does not load */
#define KVOLE_E_CLSID_STRING ((int32_t)-6280)   /* a class id that cannot be made a text */

/* What a walk over a coclass delivers. */
#define KVOLE_ENUM_METHODS 0    /* one text per method (and property with parameters) */
#define KVOLE_ENUM_EVENTS 1     /* one text per event of the default source interface */
#define KVOLE_ENUM_PROPERTIES 2 /* one text per property, then per variable */
#define KVOLE_ENUM_FUNC_COUNTS 3 /* per interface its function count */
#define KVOLE_ENUM_EVENT_COUNT 4 /* the default source interface's function count */
#define KVOLE_ENUM_PROP_COUNTS 5 /* per interface its variables plus property reads */
#define KVOLE_ENUM_DECLARE_EVENTS 6 /* the events declared in a script class */

/* The callback: a text (null for the counting kinds) and the caller data;
 * a negative answer stops the walk and is its result. */
typedef int32_t (*KVOLE_ENUM_CALLBACK)(const char* text, void* data);

/* A walk's request (the caller's). For KVOLE_ENUM_DECLARE_EVENTS the data
 * is a KVOLE_EVENT_TARGET. While the value names of an enumeration-typed
 * variable are passed (kind 2), *value_target (when given) holds
 * value_word, so the caller can send them elsewhere; it is restored
 * afterwards. */
typedef struct KVOLE_ENUMREQUEST {
  int32_t kind;
  KVOLE_ENUM_CALLBACK callback;
  void* data;
  int32_t count;              /* written by the counting kinds */
  const char* const* excluded; /* null, or null-terminated names skipped (exact) */
  int32_t* value_target;
  int32_t value_word;
} KVOLE_ENUMREQUEST;

/* The session and class that receive declared events. */
typedef struct KVOLE_EVENT_TARGET {
  struct obThis* ctx;
  OB_CLASS_HNDL cls;
} KVOLE_EVENT_TARGET;

/* The type library registered for the class of a braced class-id text
 * ("TypeLib" and "Version" under HKCR\CLSID\{...}, locales 1024, 2048, 0,
 * 9): 0, KVOLE_E_NO_TYPELIB or KVOLE_E_TYPELIB_LOAD. Without out the
 * library is released again. */
int32_t KVOLE_LoadRegTypeLibFromCLSIDText(const char* clsid, ITypeLib** out);
/* The same for a binary class id; KVOLE_E_CLSID_STRING when it cannot be
 * made a text. */
int32_t KVOLE_LoadRegTypeLibFromCLSID(const CLSID* clsid, ITypeLib** out);

/* The file of the type library registered for the class of a braced
 * class-id text, into *out (a text of the thread's OLE pool, empty unless
 * found): the registered path by the locales 1024, 2048, 0, 9, else the
 * library's key for the class's version text, locale 9 and "win32"
 * ("Version" "2" is "2.0", none "1.0"). 0, KVOLE_E_NO_TYPELIB when the
 * class names no library (or out is null), KVOLE_E_TYPELIB_LOAD when no
 * path is found, KVROI_E_NO_MEMORY when the found path cannot be kept
 * (no OLE state or no memory). */
int32_t KvOleGetTypeLibPath(const char* clsid, QMCPPSTRING* out);

/* Walks the coclass of the class named by a braced class-id text: the last
 * callback answer (0 without one), -1 for a request without callback (but
 * for kind 6) or an unreadable coclass, or the type-library codes. */
int32_t KVOLE_EnumClassTypeInfo(const char* clsid, KVOLE_ENUMREQUEST* request);
/* Walks a coclass given by its type information: the last callback answer,
 * -1 when its attributes cannot be read. */
int32_t KVOLE_EnumCoClassTypeInfo(ITypeInfo* coclass, KVOLE_ENUMREQUEST* request);

KV_END_C

#endif
