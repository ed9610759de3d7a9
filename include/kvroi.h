/* The runtime's OLE controls as the window layer and the engine drive them:
 * a control is made from a creation record, handed a site-callback object,
 * given settings and contents, drawn, activated and in-place deactivated,
 * asked for its data object, and destroyed. Every request answers 0 or a
 * packed failure (the code in the high 16 bits, 0xFFF7 in the low word);
 * callers test only for a negative answer. Without a control a request
 * answers KVROI_E_NOCONTROL, without a needed argument KVROI_E_NOARGUMENT. */
#ifndef KV_KVROI_H
#define KV_KVROI_H

#include <stdint.h>

#include "kvapi.h"
#include "kvolesite.h"
#include "windows.h"

struct obThis;
struct OB_OBJECT;
struct IDataObject;

#define KVROI_E_NOCONTROL ((int32_t)-4008)
#define KVROI_E_NOARGUMENT ((int32_t)-4074)
/* The high word of an in-place deactivation that must be tried again later. */
#define KVROI_E_DEACTIVATE_LATER ((int16_t)-4149)
/* A packed failure of code c. */
#define KVROI_PACKED(c) ((int32_t)(((uint32_t)(uint16_t)(int16_t)(c) << 16) | 0xFFF7u))

#ifdef __cplusplus
extern "C" {
#endif

/* A notice of a control: its code, a word, and from the third word on a
 * value, a window or a rectangle (four border widths for code 71) that the
 * callback reads or fills. */
typedef struct KVROI_NOTIFY {
  uint32_t code;
  uint32_t word;
  union {
    int32_t value;
    HWND window;
    RECT rect;
  };
} KVROI_NOTIFY;

/* The notification callback of a creation record: the record's value and
 * the notice. */
typedef int32_t(KVAPI* KVROI_NOTIFYPROC)(void* value, KVROI_NOTIFY* notice);

/* What an OLE control is made from (280 bytes, zeroed by the maker). */
typedef struct KVROI_CONTROLCREATE {
  uint32_t zero;
  char display_name[128];   /* the container object's name */
  char container_name[128]; /* the container application's name */
  KVROI_NOTIFYPROC notify;
  void* notify_value;
  struct obThis* context;     /* the owner value */
  struct OB_OBJECT** object;  /* the variable of the script object, or null */
  KvOleSiteCallbacks* site_callbacks;
} KVROI_CONTROLCREATE;

/* Where a control draws itself. */
typedef struct KVROI_CONTROLSHOW {
  HDC dc;
  RECT rect;
  HWND parent;
  HWND window;
} KVROI_CONTROLSHOW;

/* An activation request (30 bytes, zeroed by the maker): what to run
 * (kind 0 open, 1 show, 2 hide, 3 UI-activate, 4 and 7 primary, 5 discard
 * undo state, 6 the verb of the next field, 8 in-place deactivate), the
 * window and rectangle (pixels) the object opens in, and the message that
 * caused it or null. */
#pragma pack(push, 1)
typedef struct KVROI_ACTIVATE {
  uint32_t kind;
  int16_t verb;
  HWND window;
  RECT rect;
  MSG* message;
} KVROI_ACTIVATE;

/* A verb menu request (18 bytes): whether the entries are enabled, whether
 * the verbs are added, the menu, the position in it and the command ids. */
typedef struct KVROI_VERBMENUINFO {
  uint32_t enable;
  uint32_t add;
  HMENU menu;
  int16_t position;
  int16_t first_id;
  int16_t last_id;
} KVROI_VERBMENUINFO;

/* Insertion requests. From a file or the insert-object dialog (an empty
 * file name): the owner window, whether to link instead of embed, the file
 * and the item inside it, the storage object and the control's sub-storage
 * name in it, the dialog pages left out, whether the object came as content
 * (out: 1 content, 0 icon), the owner of the dialog's help. */
typedef struct KvOleInsertRecord {
  HWND owner;
  uint32_t link;
  char file_name[129];
  char item_name[129];
  uint32_t storage;
  char storage_name[129];
  uint32_t excluded_pages;
  uint32_t content;
  HWND help_owner;
} KvOleInsertRecord;
/* A new object of a class (a ProgID), kept in a storage object or not. */
typedef struct KvOleInsertClassRecord {
  char class_name[129];
  uint32_t storage;
  char storage_name[129];
} KvOleInsertClassRecord;
/* An object loaded from a file, or from the sub-storage of that name when a
 * storage object is given; an OLE 1 file may be converted. */
typedef struct KvOleOpenRecord {
  char name[129];
  uint32_t storage;
  uint32_t convert;
} KvOleOpenRecord;
#pragma pack(pop)

/* The contents of a control, given by GetBinary (the bytes locked from the
 * global memory block) and released by FreeBinary. */
typedef struct KVROI_BINARY {
  void* data;
  uint32_t size;
  HGLOBAL handle;
} KVROI_BINARY;

#ifdef __cplusplus
static_assert(sizeof(KVROI_CONTROLCREATE) == 280, "creation record");
static_assert(__builtin_offsetof(KVROI_CONTROLCREATE, notify) == 260, "creation record callback");
static_assert(__builtin_offsetof(KVROI_CONTROLCREATE, context) == 268, "creation record owner");
static_assert(sizeof(KVROI_CONTROLSHOW) == 28, "draw request");
static_assert(sizeof(KVROI_ACTIVATE) == 30, "activation request");
static_assert(__builtin_offsetof(KVROI_ACTIVATE, window) == 6, "activation window");
static_assert(sizeof(KVROI_VERBMENUINFO) == 18, "verb menu request");
static_assert(sizeof(KvOleInsertRecord) == 411 && sizeof(KvOleInsertClassRecord) == 262, "insert records");
static_assert(__builtin_offsetof(KvOleInsertRecord, storage_name) == 270, "insert record storage name");
static_assert(sizeof(KvOleOpenRecord) == 137, "open record");
static_assert(__builtin_offsetof(KVROI_NOTIFY, rect) == 8, "notice value");
#endif

/* Makes the calling thread's OLE state the first time a thread calls it;
 * 0, or the negative failure of the OLE initialisation (then a later call
 * tries again). */
KVEXPORT int KVAPI KVROI_Init(void);
/* Drops the calling thread's OLE state made by KVROI_Init (nothing when it
 * has none); answers 0. */
KVEXPORT int KVAPI KVROI_Term(void);

/* 0 with the new control in *control, or a packed failure with it null. */
KVEXPORT int32_t KVAPI KVROI_ControlCreate(const KVROI_CONTROLCREATE* record, void** control);
KVEXPORT int32_t KVAPI KVROI_ControlDestroy(void* control);
/* The control keeps the site and manages its references; the getter hands
 * out a reference to it (none without a site). */
KVEXPORT int32_t KVAPI KVROI_ControlSetIROIClientSite(void* control, KvOleSiteCallbacks* site);
KVEXPORT int32_t KVAPI KVROI_ControlGetIROIControlSite(void* control, KvOleSiteCallbacks** out);
KVEXPORT int32_t KVAPI KVROI_ControlSetDisplayType(void* control, int32_t value);
KVEXPORT int32_t KVAPI KVROI_ControlSetContentsAllowed(void* control, int32_t value);
KVEXPORT int32_t KVAPI KVROI_ControlSetLinkUpdateOptions(void* control, int32_t value);
KVEXPORT int32_t KVAPI KVROI_ControlSetIsDropTarget(void* control, int32_t flag);
KVEXPORT int32_t KVAPI KVROI_ControlSetDisplayName(void* control, const char* name);
/* The three settings as they were set. */
KVEXPORT int32_t KVAPI KVROI_ControlGetDisplayType(void* control, uint32_t* out);
KVEXPORT int32_t KVAPI KVROI_ControlGetContentsAllowed(void* control, uint32_t* out);
KVEXPORT int32_t KVAPI KVROI_ControlGetLinkUpdateOptions(void* control, uint32_t* out);
KVEXPORT int32_t KVAPI KVROI_ControlInsert(void* control, KvOleInsertRecord* request);
KVEXPORT int32_t KVAPI KVROI_ControlInsertClass(void* control, const KvOleInsertClassRecord* request);
/* The block is a 32-bit length followed by that many bytes; 0 when taken,
 * KVROI_E_NOARGUMENT without a block. */
KVEXPORT int32_t KVAPI KVROI_ControlSetBinary(void* control, const void* block);
KVEXPORT int32_t KVAPI KVROI_ControlGetBinary(void* control, KVROI_BINARY* out);
KVEXPORT int32_t KVAPI KVROI_ControlFreeBinary(void* control, KVROI_BINARY* binary);
KVEXPORT int32_t KVAPI KVROI_ControlHasBinary(void* control, int32_t* flag);
KVEXPORT int32_t KVAPI KVROI_ControlClear(void* control);
KVEXPORT int32_t KVAPI KVROI_ControlSaveSameStorage(void* control, int32_t zero);
KVEXPORT int32_t KVAPI KVROI_ControlShow(void* control, const KVROI_CONTROLSHOW* show);
KVEXPORT int32_t KVAPI KVROI_ControlActivate(void* control, const KVROI_ACTIVATE* request);
/* 0 when deactivated; KVROI_E_DEACTIVATE_LATER in the high word when the
 * container must try again later. */
KVEXPORT int32_t KVAPI KVROI_ControlInPlaceDeactivate(void* control);
KVEXPORT int32_t KVAPI KVROI_ControlInPlaceResizeBorder(void* control, int32_t top_level_frame, const RECT* border);
KVEXPORT int32_t KVAPI KVROI_ControlInPlaceWindowActivated(void* control, int32_t kind, int32_t activated);
/* Nonzero when the point lies in the object's in-place window; 0 without a
 * control. */
KVEXPORT int32_t KVAPI KVROI_ControlPointInIPWindow(void* control, int32_t x, int32_t y);
KVEXPORT int32_t KVAPI KVROI_ControlGetIsOCX(void* control, int32_t* flag);
/* The embedded object's data object, a reference the caller releases. */
KVEXPORT int32_t KVAPI KVROI_ControlsysGetOleIDataObject(void* control, struct IDataObject** out);

/* What scripts reach of the embedded object through a control's dotted
 * access: the script object (class oleobject) of its automation object
 * into *out (0, or a packed failure: KVROI_PACKED(KVROI_E_NOCONTROL)
 * without a control); one of its own properties ("ClassLongName",
 * "ClassShortName", "LinkItem", "ObjectData") as the call's return value
 * (1 when it set it, else 0); a method ("Activate", "Copy", "DoVerb",
 * "UpdateLinksDialog") named by the current call's arguments (name,
 * argument count, arguments), its result the return value (1 when it
 * set it, 0 for arguments the method does not take; an unknown method
 * runs nothing and answers 1 with the result 0). */
KVEXPORT int32_t KVAPI KVROI_ControlGetDispatchObInst(void* control, struct obThis* ctx, struct OB_OBJECT** out);
KVEXPORT int32_t KVAPI KVROI_ControlGetPropertyForRZ(void* control, struct obThis* ctx, const char* name);
KVEXPORT int32_t KVAPI KVROI_ControlInvokeKVMethod(void* control, struct obThis* ctx, uint32_t argc);

#ifdef __cplusplus
}
#endif

#endif
