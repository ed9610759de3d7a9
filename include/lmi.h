/* The library manager: the only way in which the system reads and writes
 * libraries. It opens and closes libraries and entries, streams entry data,
 * informs about and lists entries, copies, moves, renames and deletes them,
 * keeps the check-out records of the development environment, appends
 * libraries to executables, caches the libraries of a running application per
 * session, and turns entries into binary data sections of text and back.
 * Every operation answers 0 or one of the small negative codes below. */
#ifndef KV_LMI_H
#define KV_LMI_H

#include <windef.h>

#include "kvapi.h"
#include "kvstg.h"
#include "lmlib.h"
#include "shhash.h"

struct obThis;

/* Result codes (0 is success). */
#define LMI_E_CREATE (-1)        /* a new library file could not be written (removed again) */
#define LMI_E_EXISTS (-2)        /* the library to create exists already */
#define LMI_E_IO (-3)            /* input/output failure, library not opened, no check-out list, failed step */
#define LMI_E_NULLBUF (-4)       /* null buffer or data; binary-section text without start marker */
#define LMI_E_ZEROLEN (-5)       /* zero length */
#define LMI_E_NULLLIB (-6)       /* null library handle (LMI_LibraryEntryExists: library not opened) */
#define LMI_E_NULLINFO (-7)      /* null information record */
#define LMI_E_PATTERN (-8)       /* null pattern, or a pattern that does not compile */
#define LMI_E_ENTRYMODE (-9)     /* entry mode other than 1 (read) or 3 (write) */
#define LMI_E_NAME (-10)         /* null or invalid name or path; wrong extension; same source and destination */
#define LMI_E_FREESPACE (-11)    /* inconsistent free space */
#define LMI_E_NOTFOUND (-12)     /* entry not found */
#define LMI_E_NOENTRY (-13)      /* no entry is open */
#define LMI_E_NOREAD (-14)       /* reading not allowed */
#define LMI_E_NOWRITE (-15)      /* writing not allowed */
#define LMI_E_BUSY (-16)         /* another entry or a listing is open; or the name differs from the open entry's */
#define LMI_E_NOROOM (-17)       /* offset limit reached or disk full */
#define LMI_E_DAMAGED (-18)      /* damaged library */
#define LMI_E_NULLPOOL (-19)     /* null memory pool */
#define LMI_E_CHECKEDOUT (-20)   /* the entry is checked out */
#define LMI_E_NULLCONTEXT (-21)  /* null session context or flag */
#define LMI_E_REGISTERED (-22)   /* the entry is registered */
#define LMI_E_EXECUTABLE (-23)   /* the executable to append to cannot be opened */

#define LMI_COMMENT_MAX 255 /* bytes of a comment, without its terminator */

/* Check-out status bytes. */
#define LMI_CO_OUT 'd'        /* this library's entry is checked out to the other library */
#define LMI_CO_COPY 's'       /* this library holds a checked-out copy from the other library */
#define LMI_CO_REGISTERED 'r' /* the entry is registered */
#define LMI_CO_NONE 'x'       /* listings: the entry has no record */

/* Filled by LMI_EntryInformation and handed to LMI_ListEntries callbacks. */
typedef struct LMI_ENTRY_INFO {
  DWORD time;        /* modification time, seconds since 1970 */
  DWORD length;      /* data length without the comment */
  const char* name;  /* valid while the library is open and its directory unchanged */
} LMI_ENTRY_INFO;

/* Filled by LMI_EntryInfoExtended and handed to LMI_ListEntriesExtended
 * callbacks; status only in listings. */
typedef struct LMI_ENTRY_INFO_EX {
  char comment[256];  /* zero-terminated, empty when the entry has none */
  DWORD time;
  DWORD length;
  const char* name;
  BYTE status;        /* check-out status, or 'x' without a record */
} LMI_ENTRY_INFO_EX;

/* LMI_LibraryInformation and LMI_ModifyLibrary. */
typedef struct LMI_LIBRARY_INFO {
  DWORD checkout_length;  /* bytes of the check-out list */
  DWORD created;          /* creation time */
  const char* comment;    /* library comment */
} LMI_LIBRARY_INFO;

#pragma pack(push, 1)
/* Handed to LMI_ListCheckOutEntries callbacks. */
typedef struct LMI_CHECKOUT_INFO {
  BYTE status;
  const char* entry;
  const char* other;  /* path of the other library */
  const char* user;
  BYTE zero;
} LMI_CHECKOUT_INFO;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(LMI_ENTRY_INFO) == 12, "entry information");
static_assert(sizeof(LMI_ENTRY_INFO_EX) == 256 + 16 && __builtin_offsetof(LMI_ENTRY_INFO_EX, time) == 256 &&
                  __builtin_offsetof(LMI_ENTRY_INFO_EX, status) == 268,
              "extended entry information");
static_assert(sizeof(LMI_CHECKOUT_INFO) == 14 && __builtin_offsetof(LMI_CHECKOUT_INFO, zero) == 13,
              "check-out listing record, packed");
#endif

typedef int(KVAPI* LMI_LIST_FN)(LMI_ENTRY_INFO* info, void* arg);
typedef int(KVAPI* LMI_LIST_EX_FN)(LMI_ENTRY_INFO_EX* info, void* arg);
typedef int(KVAPI* LMI_CHECKOUT_FN)(LMI_CHECKOUT_INFO* info, void* arg);

/* The runtime library cache of one session. */
typedef struct LMI_RUNTIME_STATE {
  KVSTG_POOL* pool;   /* the session's pool */
  char** libs;        /* the cached application library list (null until first use) */
  int nlibs;
  SH_HASH* entries;   /* "name\0library path" texts, keyed by the name; empty path: in no library */
  SH_HASH* libraries; /* LMI_RUNTIME_LIBRARY pairs keyed by the path */
} LMI_RUNTIME_STATE;

/* One pair of the library table. */
typedef struct LMI_RUNTIME_LIBRARY {
  char* path;  /* absolute, lower-case */
  LMI_LIBRARY* lib;
} LMI_RUNTIME_LIBRARY;

/* Where the runtime cache takes a session's library list from: the
 * object manager's list of the session (an array of library paths, valid for
 * the call). Until the object manager installs its own, no session has one. */
typedef const char* const*(KVAPI* LMI_LIBLIST_FN)(struct obThis* context, int* count);

/* Argument of LMI_AppendExecutableList. */
typedef struct LMI_NAME_LIST {
  KVSTG_POOL* pool;
  struct SH_LIST* list;
} LMI_NAME_LIST;

KV_BEGIN_C

/* --- Libraries ----------------------------------------------------------- */
KVEXPORT LMI_LIBRARY* KVAPI LMI_OpenLibrary(KVSTG_POOL* pool, const char* path, int mode, int buffer_size);
KVEXPORT int KVAPI LMI_CloseLibrary(LMI_LIBRARY* lib);
KVEXPORT int KVAPI LMI_CreateLibrary(KVSTG_POOL* pool, const char* path, const char* comment);
KVEXPORT int KVAPI LMI_DeleteLibrary(KVSTG_POOL* pool, const char* path);
KVEXPORT int KVAPI LMI_LibraryInformation(LMI_LIBRARY* lib, LMI_LIBRARY_INFO* info);
KVEXPORT int KVAPI LMI_ModifyLibrary(LMI_LIBRARY* lib, LMI_LIBRARY_INFO* info);

/* --- Entries ------------------------------------------------------------- */
KVEXPORT int KVAPI LMI_OpenEntry(LMI_LIBRARY* lib, const char* name, int mode, const char* comment);
KVEXPORT int KVAPI LMI_ReadEntry(LMI_LIBRARY* lib, void* buffer, DWORD length);
KVEXPORT int KVAPI LMI_WriteEntry(LMI_LIBRARY* lib, const void* data, DWORD length);
KVEXPORT int KVAPI LMI_CloseEntry(LMI_LIBRARY* lib);
KVEXPORT int KVAPI LMI_EntryExists(LMI_LIBRARY* lib, const char* name);
KVEXPORT int KVAPI LMI_EntryInformation(LMI_LIBRARY* lib, const char* name, LMI_ENTRY_INFO* info);
KVEXPORT int KVAPI LMI_EntryInfoExtended(LMI_LIBRARY* lib, const char* name, LMI_ENTRY_INFO_EX* info);
KVEXPORT int KVAPI LMI_DeleteEntry(LMI_LIBRARY* lib, const char* name);
KVEXPORT int KVAPI LMI_ModifyEntry(LMI_LIBRARY* lib, const char* name, const char* comment);
KVEXPORT int KVAPI LMI_CopyEntry(KVSTG_POOL* pool, const char* entry, const char* new_name, const char* source,
                                 const char* destination);
KVEXPORT int KVAPI LMI_CopyEntrySequential(KVSTG_POOL* pool, const char* entry, const char* new_name,
                                           const char* source, const char* destination);
KVEXPORT int KVAPI LMI_MoveEntry(KVSTG_POOL* pool, const char* entry, const char* new_name, const char* source,
                                 const char* destination);
KVEXPORT int KVAPI LMI_ListEntries(LMI_LIBRARY* lib, const char* pattern, LMI_LIST_FN callback, void* arg);
KVEXPORT int KVAPI LMI_ListEntriesExtended(LMI_LIBRARY* lib, const char* pattern, LMI_LIST_EX_FN callback,
                                           void* arg);
KVEXPORT int KVAPI LMI_ListEntryExists(LMI_LIBRARY* lib, const char* pattern, int* found);

/* --- Check-out records --------------------------------------------------- */
KVEXPORT int KVAPI LMI_CheckOutEntry(KVSTG_POOL* pool, const char* entry, const char* source,
                                     const char* destination, const char* user);
/* source_out receives the other library's path (MAX_PATH bytes). */
KVEXPORT int KVAPI LMI_CheckInEntry(KVSTG_POOL* pool, const char* entry, const char* library, char* source_out,
                                    const char* user, int force);
KVEXPORT int KVAPI LMI_CheckOutWithMode(KVSTG_POOL* pool, const char* library, const char* entry,
                                        const char* user, BYTE mode);
KVEXPORT int KVAPI LMI_CheckRegisterEntry(KVSTG_POOL* pool, const char* library, const char* entry);
KVEXPORT int KVAPI LMI_CheckClearRegEntry(KVSTG_POOL* pool, const char* library, const char* entry);
/* user_out and other_out: MAX_PATH bytes each, or null. */
KVEXPORT int KVAPI LMI_IsEntryCheckedOut(LMI_LIBRARY* lib, const char* entry, char* user_out, BYTE* status_out,
                                         char* other_out);
KVEXPORT int KVAPI LMI_GetCheckOutEntries(LMI_LIBRARY* lib, void* buffer);
KVEXPORT int KVAPI LMI_SetCheckOutEntries(KVSTG_POOL* pool, const char* library, const void* data, DWORD length);
KVEXPORT int KVAPI LMI_ListCheckOutEntries(KVSTG_POOL* pool, const char* library, LMI_CHECKOUT_FN callback,
                                           void* arg);

/* --- Executables --------------------------------------------------------- */
/* A library to be filled for a new executable (template flag: the full
 * template, resource 306, else 305 with the size recorded at attach); null
 * on any failure, the executable removed again. */
KVEXPORT LMI_LIBRARY* KVAPI LMI_CreateExecutable(KVSTG_POOL* pool, const char* executable, DWORD option,
                                                 int template_flag, int buffer_size);
/* Closes a library; one made by LMI_CreateExecutable is appended to its
 * executable and its temporary file deleted. */
KVEXPORT int KVAPI LMI_CloseExecutable(LMI_LIBRARY* lib);
KVEXPORT int KVAPI LMI_AppendExecutable(KVSTG_POOL* pool, const char* executable, const char* library);
KVEXPORT int KVAPI LMI_AppendExecutableList(LMI_ENTRY_INFO* info, void* arg);
/* Copies the resources named line by line in the text into the open library
 * or, without one, into the library at the path (opened in mode 3 per line;
 * entries present are skipped). A failed line asks the window's user whether
 * to go on; without a window the copying goes on silently. 0 or the last
 * failure. */
KVEXPORT int KVAPI LMI_CopyResourceFileBuffer(KVSTG_POOL* pool, HWND window, LMI_LIBRARY* library,
                                              const char* path, const char* text, DWORD length);

/* --- Runtime library cache ----------------------------------------------- */
KVEXPORT void KVAPI LMI_SetLibraryListSource(LMI_LIBLIST_FN source);
KVEXPORT int KVAPI LMI_StartRuntimeSession(struct obThis* context, int flag);
KVEXPORT int KVAPI LMI_StartRuntimeWorkUnit(struct obThis* context, int flag);
KVEXPORT int KVAPI LMI_StopRuntimeWorkUnit(struct obThis* context, int flag);
KVEXPORT int KVAPI LMI_StopRuntimeSession(struct obThis* context, int flag);
KVEXPORT LMI_LIBRARY* KVAPI LMI_OpenRuntimeLibrary(struct obThis* context, KVSTG_POOL* pool, const char* path);
KVEXPORT LMI_LIBRARY* KVAPI LMI_SearchForRuntimeLibrary(struct obThis* context, KVSTG_POOL* pool,
                                                        const char* name, int mode, const char* comment);
KVEXPORT int KVAPI LMI_RemoveLibraryHashEntry(struct obThis* context, const char* path);
KVEXPORT int KVAPI LMI_RefreshRuntimeLibraryList(struct obThis* context);
KVEXPORT void* KVAPI LM_RuntimeHashKey(void* pair);
KVEXPORT int KVAPI LMI_LibraryEntryExists(KVSTG_POOL* pool, const char* name, const char* path);

/* --- Binary data sections as text ---------------------------------------- */
KVEXPORT int KVAPI LMI_GetHexAsciiForEntry(LMI_LIBRARY* lib, const char* name, KVSTG_POOL* pool, char** text);
KVEXPORT int KVAPI LMI_EntryFromHexAscii(LMI_LIBRARY* lib, const char* name, const char* text, DWORD length);

/* --- Test support (no part of the system's behaviour) -------------------- */
/* Library files opened by the library manager since the process started. */
KVEXPORT DWORD KVAPI LMI_TestLibraryOpens(void);

KV_END_C

#endif
