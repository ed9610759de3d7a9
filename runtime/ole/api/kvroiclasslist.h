/* The registered classes a user can choose from, put into list boxes:
 * classes to insert as new objects (OLE 1 servers and classes marked
 * insertable), ActiveX controls with their toolbox bitmaps, automation
 * servers; the per-user cache of the control bitmaps; the growable array of
 * the class ids met during an enumeration. */
#ifndef KV_KVROICLASSLIST_H
#define KV_KVROICLASSLIST_H

#include <stdint.h>

#include <objbase.h>
#include <windows.h>

#include "kvapi.h"

KV_BEGIN_C

/* What an enumeration hands its callback for each accepted class. The
 * class browser uses the same shape as its options record (fields 1 to 10,
 * 32 bits each): the kind leads, the key handle is the third field, the key
 * name the fifth and the user type name the sixth. */
typedef struct KVROI_CLASSRECORD {
  uint32_t kind;          /* the caller's: item kind or request flags */
  uint32_t reserved1;
  HKEY key;               /* "CLSID" of HKEY_CLASSES_ROOT, or the root itself for OLE 1 servers */
  uint32_t reserved2;
  char* key_name;         /* the class's key name (its braced class id for "CLSID" classes) */
  char* type_name;        /* the user type name */
  WCHAR* clsid_text;      /* braced class id text */
  WCHAR* server_path;     /* the server file ("CLSID" classes only) */
  void* tree_data;        /* the class browser's insertion data */
  void* image_list;       /* the class browser's image list */
} KVROI_CLASSRECORD;

typedef int32_t(KVAPI* KVROI_CLASSCALLBACK)(HWND target, KVROI_CLASSRECORD* record);

#define KVROI_KEYNAME_CLSID 40  /* key names of "CLSID" subkeys */
#define KVROI_KEYNAME_OLE1 256  /* key names of OLE 1 servers */

/* One enumeration: the target list, the callback, the record and the
 * buffers its texts point at. */
typedef struct KVROI_ENUMCONTEXT {
  HWND target;
  int32_t clears; /* the target is a list box the enumeration clears first */
  KVROI_CLASSCALLBACK callback;
  KVROI_CLASSRECORD record;
  char key_name[KVROI_KEYNAME_OLE1 + 1];
  char type_name[257];
  WCHAR clsid_text[40];
  WCHAR server_path[257];
  char scratch[256];
} KVROI_ENUMCONTEXT;

/* Prepares a context for the target list box and callback (record
 * pointing at the context's buffers, the kind given). */
void KvInitEnumContext(KVROI_ENUMCONTEXT* context, HWND target, KVROI_CLASSCALLBACK callback, uint32_t kind);

/* The growable array of class ids; its users read entries and count. */
typedef struct KVOLECLSIDITERATOR {
  CLSID* entries;
  int32_t capacity;
  int32_t count;
} KVOLECLSIDITERATOR;

#define KVOLECLSIDITERATOR_GROWTH 20

/* Constructs with room for 20 ids: 0, or -1 without memory. */
int32_t KVOLECLSIDITERATOR_Construct(KVOLECLSIDITERATOR* self);
int32_t KVOLECLSIDITERATOR_AllocCLSIDs(KVOLECLSIDITERATOR* self, int32_t count);
int32_t KVOLECLSIDITERATOR_ReAllocCLSIDs(KVOLECLSIDITERATOR* self, int32_t count);
int32_t KVOLECLSIDITERATOR_AddCLSID(KVOLECLSIDITERATOR* self, REFCLSID id);
void KVOLECLSIDITERATOR_ClearCLSIDs(KVOLECLSIDITERATOR* self);
void KVOLECLSIDITERATOR_Destroy(KVOLECLSIDITERATOR* self);

/* Kinds of KvEnumRegisteredClasses. */
#define KVROI_CLASSES_CONTROLS 1
#define KVROI_CLASSES_INSERTABLE 2
#define KVROI_CLASSES_AUTOMATION 3

/* The classes of a kind under HKEY_CLASSES_ROOT\CLSID handed to the
 * context's callback: the largest callback result (0 when none), -1 for
 * an unknown kind. The target list is cleared first except for kind 2. */
int32_t KvEnumRegisteredClasses(KVROI_ENUMCONTEXT* context, uint32_t excluded_count, const CLSID* excluded,
                                KVOLECLSIDITERATOR* iterator, int32_t kind);
/* The OLE 1 servers among the top-level keys (the list cleared first). */
int32_t KvEnumOle1Servers(KVROI_ENUMCONTEXT* context, uint32_t excluded_count, const CLSID* excluded,
                          KVOLECLSIDITERATOR* iterator);

/* Callback of the create-new list: "name\t{clsid}", the first class of a
 * name wins. Always 0. */
int32_t KVAPI KvAddClassToList(HWND list, KVROI_CLASSRECORD* record);
/* Callback of the control list: "name\t{clsid}\tpath\ttoolbox", the class
 * bitmap as item data; answers the item height wanted. */
KVEXPORT int32_t KVAPI KVROI_ControlAddToListBox(HWND list, KVROI_CLASSRECORD* record);
/* The create-new list (2103) and the control list (2114) of a page. */
#define KVROI_NEWCLASS_LIST 2103
#define KVROI_CONTROL_LIST 2114
#define KVROI_CONTROL_REMOVE 2116
void KvFillNewClassList(HWND page, uint32_t excluded_count, const CLSID* excluded);
void KvFillControlList(HWND page, uint32_t excluded_count, const CLSID* excluded);
/* Frees the bitmaps the control list holds as item data. */
void KvFreeControlListBitmaps(HWND list);
/* Draws one item of the control list. */
KVEXPORT void KVAPI KVROI_ProcessDrawOCXList(HWND page, const DRAWITEMSTRUCT* draw);

/* Class bitmaps. A packed bitmap is a BITMAPINFOHEADER, its colour table
 * and its pixels. The length-prefixed block is {u32 length; packed bitmap}. */
#define KVROI_DEFAULT_CONTROL_BITMAP 32337
/* The length of a packed bitmap of at most `size` bytes whose header,
 * colours (at most 256) and pixels lie inside it; 0 when they do not. */
uint32_t KvPackedBitmapSize(const void* packed, uint32_t size);
/* The cached packed bitmap of a braced class id (KVROI_Free it), or null. */
KVEXPORT void* KVAPI KVROI_GetBMPInfoFromRegistry(const char* clsid);
/* Stores a length-prefixed packed bitmap as the class's cached bitmap. */
LONG KvStoreBitmapInRegistry(const char* clsid, const void* block);
/* A bitmap resource of the module (the runtime library when null) as a
 * length-prefixed block (KVROI_Free it); the default control bitmap when
 * the resource cannot be read; null when neither can. */
KVEXPORT void* KVAPI KVROI_GetBitmapInfo(UINT id, HMODULE module);
/* A bitmap from a packed bitmap: the colour of the first pixel becomes the
 * background; sized to the target rectangle when one is given. */
HBITMAP KvBitmapFromDib(const void* packed, RECT* target, COLORREF background);
HBITMAP KvLoadBitmapResource(UINT id, RECT* target, COLORREF background, HMODULE module);

/* The class's picture from the cache with the background colour, or null. */
HBITMAP KvCachedClassBitmap(const char* clsid, COLORREF background);
/* The class's "ToolboxBitmap32" value ("file,number") under the key into
 * out; FALSE when it has none. */
BOOL KvToolboxValue(HKEY clsid_key, const char* key_name, char* out, LONG size);
/* The picture a toolbox value names, read from the file loaded as data
 * and then kept in the cache; null without a comma or resource. */
HBITMAP KvToolboxClassBitmap(const char* value, const char* clsid, COLORREF background);

/* Nonzero when the file's version resource declares "OLESelfRegister". */
KVEXPORT BOOL KVAPI KVROI_SupportsSelfRegister(const char* file);
/* The Register and Remove buttons of the insert-control page. */
KVEXPORT void KVAPI KVROI_ProcessDlgCmdRegisterOCX(HWND page, uint32_t excluded_count, const CLSID* excluded);
KVEXPORT void KVAPI KVROI_ProcessDlgCmdUnregisterOCX(HWND page, uint32_t excluded_count, const CLSID* excluded);

KV_END_C

#endif
