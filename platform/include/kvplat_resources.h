/* The resource table of a module. Each module (executable or shared object)
 * that has resources exports one KVPLAT_RESOURCE_TABLE under the symbol name
 * kvplat_resource_table; the resource compiler (tools/rc) writes it from a
 * resource description, and FindResource* / LoadResource / LoadString*
 * (libloaderapi.h) read it.
 *
 * An entry's type and name are either an integer id (the *_name pointer is
 * NULL and *_id holds the id) or a name (upper-case ASCII, terminated; *_id is
 * 0). String tables follow the Windows layout: type RT_STRING (6), name the
 * block id (string id / 16) + 1, data 16 strings, each a WORD count of UTF-16
 * units followed by that many units (no terminator; count 0 = no string). */
#ifndef KVPLAT_RESOURCES_H
#define KVPLAT_RESOURCES_H
#include "windef.h"

#define KVPLAT_RESOURCE_TABLE_SYMBOL "kvplat_resource_table"
#define KVPLAT_RESOURCE_MAGIC 0x5253564BUL /* "KVSR" */
#define KVPLAT_RESOURCE_VERSION 1

typedef struct KVPLAT_RESOURCE_ENTRY {
  const char* type_name; /* NULL: the type is type_id */
  const char* res_name;  /* NULL: the name is name_id */
  WORD type_id;
  WORD name_id;
  WORD language;         /* LANGID; 0 = neutral */
  WORD reserved;         /* 0 */
  const void* data;      /* never NULL, also for an empty resource */
  DWORD size;            /* bytes */
} KVPLAT_RESOURCE_ENTRY;

typedef struct KVPLAT_RESOURCE_TABLE {
  DWORD magic;   /* KVPLAT_RESOURCE_MAGIC */
  DWORD version; /* KVPLAT_RESOURCE_VERSION */
  DWORD count;
  const KVPLAT_RESOURCE_ENTRY* entries;
} KVPLAT_RESOURCE_TABLE;

#ifdef __cplusplus
static_assert(sizeof(KVPLAT_RESOURCE_ENTRY) == 24, "resource entry layout");
static_assert(sizeof(KVPLAT_RESOURCE_TABLE) == 16, "resource table layout");
#endif

/* How a module defines its table (generated sources use it). Every module
 * exports the same name, so the definition is protected: the module's own
 * references to it never bind to another module's table. */
#define KVPLAT_RESOURCE_TABLE_EXPORT KV_EXTERN_C __attribute__((visibility("protected"))) const KVPLAT_RESOURCE_TABLE

#endif
