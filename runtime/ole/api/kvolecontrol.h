/* The container side of one OLE object shown by the runtime: KVOLECONTROL.
 *
 * A control holds at most one object (an embedded or linked document object,
 * or an ActiveX control), that object's interfaces and storage, the
 * container's site interfaces as sub-objects of itself, and the state of
 * drawing, in-place activation, data transfer and control events. It lives
 * in the pool of the calling thread's OLE state and is used only on that
 * thread. The window layer and the engine make it with KVROI_ControlCreate,
 * drive it through the KVROI_Control* family (kvroi.h, kvroicontrol.h) and
 * end it with KVROI_ControlDestroy; each entry of the family calls one
 * operation of the control's table (KVOLECONTROL_OPS, its first word).
 *
 * Every operation answers 0 or a negative internal code of the OLE layer;
 * the family turns the code into what its callers expect. */
#ifndef KV_KVOLECONTROL_H
#define KV_KVOLECONTROL_H

#include <stdint.h>

#include <ocidl.h>
#include <oleauto.h>
#include <oleidl.h>
#include <windows.h>

#include "kvapi.h"
#include "kvobinst.h"
#include "kvroi.h"
#include "kvolesite.h"
#include "kvstg.h"

struct obThis;
struct KVOLEAPPLICATIONDATA;
struct KVOLESTORAGE;
struct KvOleDispatcher;
struct KvOleEventTable;
struct KvOleMenuState;
struct KvOleWindowContainer;
struct IStorage;
struct IStream;
struct IViewObject;
struct IViewObject2;
struct IOleInPlaceActiveObject;
struct IOleInPlaceObject;
struct IOleControl;
struct IOleLink;
struct IOleDocumentView;

KV_BEGIN_C

/* A text of the OLE layer kept in the control's pool: null or a
 * NUL-terminated multibyte text. */
typedef struct QMCPPSTRING {
  char* text;
} QMCPPSTRING;

typedef struct KVOLECONTROL KVOLECONTROL;

/* The bindable properties of the object: (DISPID, name) pairs, the names
 * in the control's pool. */
typedef struct KvOlePropertyEntry {
  DISPID id;
  char* name;
} KvOlePropertyEntry;
typedef struct KvOlePropertyTable {
  int32_t count;
  KvOlePropertyEntry* entries;
} KvOlePropertyTable;

/* Life states of the base part. */
enum KVOLECONTROL_LIFE { KVOLECONTROL_BUILDING = 0, KVOLECONTROL_ALIVE = 1, KVOLECONTROL_DESTROYING = 3 };
/* Status of the object part. */
enum KVOLECONTROL_STATUS {
  KVOLECONTROL_RESETTING = 0,
  KVOLECONTROL_USABLE = 1,
  KVOLECONTROL_NO_OLE = 2, /* constructed on a thread whose OLE state has no OLE record */
  KVOLECONTROL_ENDING = 12
};
/* What the control holds. */
enum KVOLECONTROL_KIND { KVOLECONTROL_EMBEDDED = 0, KVOLECONTROL_LINKED = 1, KVOLECONTROL_EMPTY = 99 };
/* How the object is shown (the display type). */
enum KVOLECONTROL_DISPLAY { KVOLECONTROL_ICON = 0, KVOLECONTROL_CONTENT = 1, KVOLECONTROL_DOCUMENT = 2 };

/* Internal codes the control's operations answer. */
#define KVOLE_E_NO_CONTROL ((int32_t)-4008)
#define KVOLE_E_NO_TASK ((int32_t)-4004)
#define KVOLE_E_NO_ARGUMENT ((int32_t)-4074)
#define KVOLE_E_NO_OBJECT ((int32_t)-4105)
#define KVOLE_E_CONTROL_MEMORY ((int32_t)-6013)
#define KVOLE_E_NO_STORAGE_OBJECT ((int32_t)-6054)
/* Codes of refused site callbacks. */
#define KVOLE_E_SITE_FRAME_BORDER_SPACE ((int32_t)-4030)
#define KVOLE_E_SITE_DOC_BORDER_SPACE ((int32_t)-4031)
#define KVOLE_E_SITE_FRAME_BORDER ((int32_t)-4026)
#define KVOLE_E_SITE_DOC_BORDER ((int32_t)-4027)
#define KVOLE_E_SITE_CONTAINER_WINDOW ((int32_t)-4104)
#define KVOLE_E_SITE_CONTROL_WINDOW ((int32_t)-4019)
#define KVOLE_E_SITE_FRAME_WINDOW ((int32_t)-4020)
#define KVOLE_E_SITE_IS_MDI ((int32_t)-4023)
#define KVOLE_E_SITE_ACCELERATORS ((int32_t)-4025)
#define KVOLE_E_SITE_CONTROL_RECT ((int32_t)-4021)
#define KVOLE_E_SITE_CONTROL_RECT2 ((int32_t)-4022)
#define KVOLE_E_SITE_CLIP_RECT ((int32_t)-4024)
#define KVOLE_E_SITE_REQUEST_FRAME_BORDER ((int32_t)-4029)
#define KVOLE_E_SITE_REQUEST_DOC_BORDER ((int32_t)-4028)
#define KVOLE_E_SITE_DESIGN_FLAG ((int32_t)-4154)
#define KVOLE_E_SITE_ACTIVATE_VISIBLE ((int32_t)-4163)

#define KVOLE_NO_EVENT_ROUTINE 0xFFFFu

/* A site interface of the container, embedded in the control: its table,
 * the control, a count of its own and one word for the operations that
 * specify it. AddRef and Release also move the control's container count;
 * QueryInterface is the control's. */
typedef struct KvOleSiteObject {
  const void* lpVtbl;
  KVOLECONTROL* owner;
  int32_t refs;
  uint32_t state;
} KvOleSiteObject;

/* The off-screen picture of the object: a second draw at the same size
 * reuses it until it is marked stale. */
typedef struct KvOleDrawCache {
  int32_t width;
  int32_t height;
  HBITMAP bitmap;
  uint32_t stale;
} KvOleDrawCache;

typedef struct KVOLECONTROL_OPS KVOLECONTROL_OPS;

struct KVOLECONTROL {
  /* Base part: what the creator gave. */
  const KVOLECONTROL_OPS* ops;
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  int32_t handle_count;             /* creators' references; 1 at construction */
  QMCPPSTRING container_object_name; /* display name; second host name */
  QMCPPSTRING container_app_name;    /* first host name; links dialog caption */
  QMCPPSTRING storage_element_name;  /* sub-storage inside a storage object */
  KVROI_NOTIFYPROC notify;
  void* notify_value;
  KvOleSiteCallbacks* site;          /* the host window's callbacks, one reference */
  struct KVOLESTORAGE* attached_storage;
  KVOLECONTROL* storage_link;        /* next in the attached storage's control list */
  struct KvOleDispatcher* automation; /* client behind the object property; one count for the control */
  struct KvOleDispatcher* bound_clients; /* clients of objects read through it, bound to the control */
  uint32_t drop_target;
  uint32_t contents_allowed;         /* 0 embedded, 1 linked, 2 either */
  uint32_t link_update_option;       /* 0 automatic, else manual */
  uint32_t display_type;             /* KVOLECONTROL_DISPLAY; 1 at construction */
  uint32_t size_mode;                /* 1: the object's natural size */
  struct obThis* session;
  uint32_t script_object;            /* the script object, a counted instance reference, or 0 */
  OB_OBJECT** script_variable;       /* the creator's variable of the script object, or null */
  uint32_t externalexception_routine; /* KVOLE_NO_EVENT_ROUTINE when absent */
  uint32_t error_routine;
  uint32_t life;                     /* KVOLECONTROL_LIFE */
  struct KvOleWindowContainer* window_container; /* the container that lists the control */
  struct KVOLECONTROL* next_live;    /* the thread's live controls (KVROIAPPLICATION) */
  struct KVOLECONTROL* prev_live;

  /* Object part. */
  int32_t container_count;           /* references to the sub-objects together; 1 at reset */
  void* drop_target_interface;       /* &drop_target_site, handed to RegisterDragDrop */
  KvOleSiteObject drop_target_site;  /* IDropTarget */
  uint32_t drag_data, drag_registered, drag_started_here;
  struct KVOLEAPPLICATIONDATA* ole_state;
  struct IViewObject* view;
  struct IViewObject2* view2;
  struct IOleInPlaceActiveObject* active_object;
  struct IOleInPlaceObject* inplace_object;
  /* The container's site interfaces, in this order. */
  KvOleSiteObject advise_sink;
  KvOleSiteObject client_site;
  KvOleSiteObject document_site;
  KvOleSiteObject frame;
  KvOleSiteObject ui_window;
  KvOleSiteObject inplace_site;
  KvOleSiteObject drop_source;
  KvOleSiteObject link_container;
  KvOleSiteObject control_site;
  KvOleSiteObject property_sink;
  KvOleSiteObject ambient_dispatch;
  KvOleSiteObject event_sink;
  KvOleSiteObject simple_frame_site;
  KvOleSiteObject extended_dispatch;
  HWND inplace_window;               /* while subclassed */
  /* Merged menus: the container's menus while an object's are merged in,
   * whether they are, and the frame's menu saved meanwhile. */
  struct KvOleMenuState* menus;
  uint32_t menus_merged;
  HMENU saved_menu;
  uint32_t subclass_previous, subclass_block;
  uint32_t release_guard;
  uint32_t ocx;                      /* nonzero: an ActiveX control */
  uint32_t inplace_active, ui_active;
  IOleObject* object;                /* null when the control is empty */
  struct IOleControl* control;
  struct IOleLink* link;
  struct IStorage* storage;
  struct IOleDocumentView* document_view;
  struct IStream* document_stream;   /* "\x03KVActiveXDocStream" */
  HMENU verb_menu;
  KVROI_VERBMENUINFO* selection_menu; /* copy of the last Select record, or null */
  FORMATETC format;                  /* its aspect is the drawing aspect (1 content, 4 icon) */
  RECT rect;                         /* position in the container window, pixels */
  uint32_t draw_guard, deactivation_guard, running_lock;
  uint32_t design_mode;              /* the host's answer; 1 until asked */
  uint32_t misc_status;              /* OLEMISC bits of the content aspect */
  uint32_t extent_guard;             /* a view change arriving while set is ignored */
  int32_t inplace_lock_count;
  uint32_t postponed_deactivation;
  uint32_t exclusive, tristate;      /* the default property is OLE_OPTEXCLUSIVE, OLE_TRISTATE */
  uint32_t control_info_valid, default_button;
  uint32_t resized;                  /* the next layout check lays the object out again */
  CONTROLINFO control_info;          /* cb 16 */
  struct KvOleEventTable* events;    /* events of an ActiveX control with their routines */
  struct IStorage* persistence_storage; /* "KVOCXSTORAGE" of an ActiveX control */
  HFONT ambient_font;
  int32_t freeze_count;
  uint32_t property_notify_cookie, event_cookie;
  uint32_t data_advise, object_advise;
  IID event_iid;                     /* the ActiveX control's default source interface */
  KvOleDrawCache cache;              /* stale at construction */
  RECT natural_rect;                 /* the object's own extent in pixels at its position */
  struct KvOlePropertyTable* properties; /* bindable properties */
  uint32_t propertychanged_routine, propertyrequestedit_routine;
  uint32_t kind;                     /* KVOLECONTROL_KIND */
  uint32_t link_source_available;
  QMCPPSTRING source_file_name;      /* file the object was inserted from */
  QMCPPSTRING document_file_name;    /* file the object is kept in */
  uint32_t status;                   /* KVOLECONTROL_STATUS */
};

/* The 79 operations, in table order. */
struct KVOLECONTROL_OPS {
  int32_t (*Nothing)(KVOLECONTROL* self);
  int32_t (*Delete)(KVOLECONTROL* self, uint32_t flags); /* bit 0: free to the pool */
  int32_t (*Close)(KVOLECONTROL* self, int32_t clear, int32_t* done);
  int32_t (*Activate)(KVOLECONTROL* self, const KVROI_ACTIVATE* request);
  int32_t (*AddVerbsToMenu)(KVOLECONTROL* self, const KVROI_VERBMENUINFO* menu);
  int32_t (*DoVerb)(KVOLECONTROL* self, int32_t verb);
  int32_t (*AttributeChanged)(KVOLECONTROL* self, uint32_t code);
  int32_t (*BrowseClass)(KVOLECONTROL* self, void* request);
  int32_t (*CanPaste)(KVOLECONTROL* self, uint32_t* out);
  int32_t (*CanPasteLink)(KVOLECONTROL* self, uint32_t* out);
  int32_t (*CanPasteSpecial)(KVOLECONTROL* self, uint32_t* out);
  int32_t (*ClipboardCut)(KVOLECONTROL* self);
  int32_t (*ClipboardCopy)(KVOLECONTROL* self);
  int32_t (*ClipboardPaste)(KVOLECONTROL* self);
  int32_t (*ClipboardPasteLink)(KVOLECONTROL* self);
  int32_t (*ClipboardPasteSpecial)(KVOLECONTROL* self, void* owner);
  /* A new script string of the session into *out. */
  int32_t (*GetClassLongName)(KVOLECONTROL* self, struct obThis* session, char** out);
  int32_t (*GetClassShortName)(KVOLECONTROL* self, struct obThis* session, char** out);
  int32_t (*DisplayAsDefault)(KVOLECONTROL* self, int32_t flag);
  int32_t (*GetDocFileName)(KVOLECONTROL* self, struct obThis* session, char** out);
  int32_t (*DoDragDrop)(KVOLECONTROL* self);
  int32_t (*EnumSyntax)(KVOLECONTROL* self, void* request);
  int32_t (*Invalidate)(KVOLECONTROL* self);
  int32_t (*FreezeEvents)(KVOLECONTROL* self, int32_t freeze);
  /* A new script blob (32-bit length, then the bytes) or string of the
   * session into *out. */
  int32_t (*GetDataBlob)(KVOLECONTROL* self, struct obThis* session, uint32_t format, void** out);
  int32_t (*GetDataString)(KVOLECONTROL* self, struct obThis* session, uint32_t format, char** out);
  int32_t (*EatsEscape)(KVOLECONTROL* self, uint32_t* out);
  int32_t (*EatsReturn)(KVOLECONTROL* self, uint32_t* out);
  int32_t (*GetIsButton)(KVOLECONTROL* self, uint32_t* out);
  int32_t (*GetIROIControlSite)(KVOLECONTROL* self, KvOleSiteCallbacks** out);
  int32_t (*GetIsOCX)(KVOLECONTROL* self, uint32_t* out);
  int32_t (*GetIsExclusive)(KVOLECONTROL* self, uint32_t* out);
  int32_t (*GetIsTriState)(KVOLECONTROL* self, uint32_t* out);
  int32_t (*GetOKToSetFocus)(KVOLECONTROL* self, uint32_t* out);
  int32_t (*IsExcluded)(KVOLECONTROL* self);
  int32_t (*GetIUnknown)(KVOLECONTROL* self, IUnknown** out);
  int32_t (*HasBinary)(KVOLECONTROL* self, uint32_t* out);
  int32_t (*RaiseError)(KVOLECONTROL* self, int32_t error_id, const char* member, int32_t wants_result);
  int32_t (*UIDeactivate)(KVOLECONTROL* self);
  int32_t (*InPlaceDeactivate)(KVOLECONTROL* self, int32_t force);
  int32_t (*InPlaceWindowActivated)(KVOLECONTROL* self, int32_t frame, int32_t activate);
  int32_t (*InPlaceResizeBorder)(KVOLECONTROL* self, int32_t ignored, const RECT* border);
  int32_t (*InPlaceSetObjectRects)(KVOLECONTROL* self, const RECT* position, const RECT* clip);
  int32_t (*InPlaceTranslateAccel)(KVOLECONTROL* self, MSG* message);
  int32_t (*Insert)(KVOLECONTROL* self, KvOleInsertRecord* record);
  int32_t (*InsertClass)(KVOLECONTROL* self, const KvOleInsertClassRecord* record);
  int32_t (*InsertFromDialogResult)(KVOLECONTROL* self, void* result, const char* script_class);
  int32_t (*GetInvisibleAtRuntime)(KVOLECONTROL* self, uint32_t* out);
  int32_t (*GetLinkItem)(KVOLECONTROL* self, struct obThis* session, char** out);
  int32_t (*ListBox)(KVOLECONTROL* self, void* request);
  int32_t (*GetBinary)(KVOLECONTROL* self, HGLOBAL* out);
  int32_t (*GetObjectData)(KVOLECONTROL* self, struct obThis* session, void** out);
  int32_t (*ApplyDropTarget)(KVOLECONTROL* self);
  int32_t (*Open)(KVOLECONTROL* self, const KvOleOpenRecord* record);
  int32_t (*PointInIPWindow)(KVOLECONTROL* self, int32_t x, int32_t y);
  int32_t (*ReleaseNativePointer)(KVOLECONTROL* self, IUnknown* pointer);
  int32_t (*Save)(KVOLECONTROL* self, int32_t same_as_load);
  int32_t (*SaveAs)(KVOLECONTROL* self, const void* block);
  int32_t (*Select)(KVOLECONTROL* self, const KVROI_VERBMENUINFO* menu);
  int32_t (*SetIROIClientSite)(KVOLECONTROL* self, KvOleSiteCallbacks* site);
  int32_t (*SetDataBlob)(KVOLECONTROL* self, uint32_t format, const void* blob);
  int32_t (*SetDataString)(KVOLECONTROL* self, uint32_t format, const char* text);
  int32_t (*SetHostNames)(KVOLECONTROL* self);
  int32_t (*SetDisplayType)(KVOLECONTROL* self, uint32_t type);
  int32_t (*CreateAutomation)(KVOLECONTROL* self);
  int32_t (*SetBinary)(KVOLECONTROL* self, HGLOBAL block);
  int32_t (*LoadFromStorage)(KVOLECONTROL* self, struct IStorage* storage);
  int32_t (*SetResized)(KVOLECONTROL* self, int32_t flag);
  int32_t (*Draw)(KVOLECONTROL* self, HDC dc, const RECT* rect);
  int32_t (*TranslateAccelerator)(KVOLECONTROL* self, MSG* message);
  int32_t (*ConnectAutomation)(KVOLECONTROL* self);
  int32_t (*UpdateLinksDialog)(KVOLECONTROL* self);
  int32_t (*GetInPlaceWindow)(KVOLECONTROL* self, HWND* out);
  int32_t (*WindowAttributeChanged)(KVOLECONTROL* self, uint32_t code);
  int32_t (*UserClassName)(KVOLECONTROL* self, char* buffer, uint32_t size);
  int32_t (*RunHelp)(KVOLECONTROL* self, uint32_t command);
  int32_t (*GetStorageInterface)(KVOLECONTROL* self, struct IStorage** out);
  int32_t (*SaveAsStorage)(KVOLECONTROL* self, const void* block);
  int32_t (*SaveAsDocfile)(KVOLECONTROL* self, const void* block);
};

#ifdef __cplusplus
static_assert(sizeof(KVOLECONTROL_OPS) == 79 * sizeof(void*), "operation table");
#endif

/* The operation table of every control (kvolecontrol_table.cpp names each
 * operation's function; a slot not yet filled is null and its entry answers
 * KVROI_E_NOTIMPL). */
extern const KVOLECONTROL_OPS KVOLECONTROL_Table;

/* ---- The operations, one function each ---------------------------------
 * kvolecontrol_table.cpp puts them into KVOLECONTROL_Table in table order;
 * an operation joins the table with its function. */
/* The control's life, names and object data (kvolecontrol*.cpp). */
int32_t KVOLECONTROL_Nothing(KVOLECONTROL* self);
int32_t KVOLECONTROL_Delete(KVOLECONTROL* self, uint32_t flags);
// Lets go of the counted reference to the script object, once.
void KVOLECONTROL_ReleaseScript(KVOLECONTROL* self);
// When the thread's OLE ends: every control still alive lets go of its
// script object, whose reference list would otherwise keep the control's
// holder in memory that goes with the thread's pool.
struct KVROIAPPLICATION;
void KVOLECONTROL_ReleaseLiveControls(struct KVROIAPPLICATION* app);
int32_t KVOLECONTROL_Close(KVOLECONTROL* self, int32_t clear, int32_t* done);
int32_t KVOLECONTROL_GetClassLongName(KVOLECONTROL* self, struct obThis* session, char** out);
int32_t KVOLECONTROL_GetClassShortName(KVOLECONTROL* self, struct obThis* session, char** out);
int32_t KVOLECONTROL_GetDocFileName(KVOLECONTROL* self, struct obThis* session, char** out);
int32_t KVOLECONTROL_Invalidate(KVOLECONTROL* self);
int32_t KVOLECONTROL_GetIROIControlSite(KVOLECONTROL* self, KvOleSiteCallbacks** out);
int32_t KVOLECONTROL_GetIsOCX(KVOLECONTROL* self, uint32_t* out);
int32_t KVOLECONTROL_IsExcluded(KVOLECONTROL* self);
int32_t KVOLECONTROL_RaiseError(KVOLECONTROL* self, int32_t error_id, const char* member, int32_t wants_result);
int32_t KVOLECONTROL_GetBinary(KVOLECONTROL* self, HGLOBAL* out);
int32_t KVOLECONTROL_GetObjectData(KVOLECONTROL* self, struct obThis* session, void** out);
int32_t KVOLECONTROL_ReleaseNativePointer(KVOLECONTROL* self, IUnknown* pointer);
int32_t KVOLECONTROL_SetIROIClientSite(KVOLECONTROL* self, KvOleSiteCallbacks* site);
int32_t KVOLECONTROL_SetHostNames(KVOLECONTROL* self);
int32_t KVOLECONTROL_CreateAutomation(KVOLECONTROL* self);
int32_t KVOLECONTROL_SetBinary(KVOLECONTROL* self, HGLOBAL block);
int32_t KVOLECONTROL_LoadFromStorage(KVOLECONTROL* self, struct IStorage* storage);
/* Activation, drawing, data, ambient properties, creation, persistence and
 * the clipboard (the object-side files). */
int32_t KVOLECONTROL_Activate(KVOLECONTROL* self, const KVROI_ACTIVATE* request);
int32_t KVOLECONTROL_AddVerbsToMenu(KVOLECONTROL* self, const KVROI_VERBMENUINFO* menu);
int32_t KVOLECONTROL_DoVerb(KVOLECONTROL* self, int32_t verb);
int32_t KVOLECONTROL_AttributeChanged(KVOLECONTROL* self, uint32_t code);
int32_t KVOLECONTROL_BrowseClass(KVOLECONTROL* self, void* request);
int32_t KVOLECONTROL_CanPaste(KVOLECONTROL* self, uint32_t* out);
int32_t KVOLECONTROL_CanPasteLink(KVOLECONTROL* self, uint32_t* out);
int32_t KVOLECONTROL_CanPasteSpecial(KVOLECONTROL* self, uint32_t* out);
int32_t KVOLECONTROL_ClipboardCut(KVOLECONTROL* self);
int32_t KVOLECONTROL_ClipboardCopy(KVOLECONTROL* self);
int32_t KVOLECONTROL_ClipboardPaste(KVOLECONTROL* self);
int32_t KVOLECONTROL_ClipboardPasteLink(KVOLECONTROL* self);
int32_t KVOLECONTROL_ClipboardPasteSpecial(KVOLECONTROL* self, void* owner);
int32_t KVOLECONTROL_DisplayAsDefault(KVOLECONTROL* self, int32_t flag);
int32_t KVOLECONTROL_DoDragDrop(KVOLECONTROL* self);
int32_t KVOLECONTROL_EnumSyntax(KVOLECONTROL* self, void* request);
int32_t KVOLECONTROL_FreezeEvents(KVOLECONTROL* self, int32_t freeze);
int32_t KVOLECONTROL_GetDataBlob(KVOLECONTROL* self, struct obThis* session, uint32_t format, void** out);
int32_t KVOLECONTROL_GetDataString(KVOLECONTROL* self, struct obThis* session, uint32_t format, char** out);
int32_t KVOLECONTROL_EatsEscape(KVOLECONTROL* self, uint32_t* out);
int32_t KVOLECONTROL_EatsReturn(KVOLECONTROL* self, uint32_t* out);
int32_t KVOLECONTROL_GetIsButton(KVOLECONTROL* self, uint32_t* out);
int32_t KVOLECONTROL_GetIsExclusive(KVOLECONTROL* self, uint32_t* out);
int32_t KVOLECONTROL_GetIsTriState(KVOLECONTROL* self, uint32_t* out);
int32_t KVOLECONTROL_GetOKToSetFocus(KVOLECONTROL* self, uint32_t* out);
int32_t KVOLECONTROL_GetIUnknown(KVOLECONTROL* self, IUnknown** out);
int32_t KVOLECONTROL_HasBinary(KVOLECONTROL* self, uint32_t* out);
int32_t KVOLECONTROL_UIDeactivate(KVOLECONTROL* self);
int32_t KVOLECONTROL_InPlaceDeactivate(KVOLECONTROL* self, int32_t force);
int32_t KVOLECONTROL_InPlaceWindowActivated(KVOLECONTROL* self, int32_t frame, int32_t activate);
int32_t KVOLECONTROL_InPlaceResizeBorder(KVOLECONTROL* self, int32_t ignored, const RECT* border);
int32_t KVOLECONTROL_InPlaceSetObjectRects(KVOLECONTROL* self, const RECT* position, const RECT* clip);
int32_t KVOLECONTROL_InPlaceTranslateAccel(KVOLECONTROL* self, MSG* message);
int32_t KVOLECONTROL_Insert(KVOLECONTROL* self, KvOleInsertRecord* record);
int32_t KVOLECONTROL_InsertClass(KVOLECONTROL* self, const KvOleInsertClassRecord* record);
int32_t KVOLECONTROL_InsertFromDialogResult(KVOLECONTROL* self, void* result, const char* script_class);
int32_t KVOLECONTROL_GetInvisibleAtRuntime(KVOLECONTROL* self, uint32_t* out);
int32_t KVOLECONTROL_GetLinkItem(KVOLECONTROL* self, struct obThis* session, char** out);
int32_t KVOLECONTROL_ListBox(KVOLECONTROL* self, void* request);
int32_t KVOLECONTROL_ApplyDropTarget(KVOLECONTROL* self);
int32_t KVOLECONTROL_Open(KVOLECONTROL* self, const KvOleOpenRecord* record);
int32_t KVOLECONTROL_PointInIPWindow(KVOLECONTROL* self, int32_t x, int32_t y);
int32_t KVOLECONTROL_Save(KVOLECONTROL* self, int32_t same_as_load);
int32_t KVOLECONTROL_SaveAs(KVOLECONTROL* self, const void* block);
int32_t KVOLECONTROL_Select(KVOLECONTROL* self, const KVROI_VERBMENUINFO* menu);
int32_t KVOLECONTROL_SetDataBlob(KVOLECONTROL* self, uint32_t format, const void* blob);
int32_t KVOLECONTROL_SetDataString(KVOLECONTROL* self, uint32_t format, const char* text);
int32_t KVOLECONTROL_SetDisplayType(KVOLECONTROL* self, uint32_t type);
int32_t KVOLECONTROL_SetResized(KVOLECONTROL* self, int32_t flag);
int32_t KVOLECONTROL_Draw(KVOLECONTROL* self, HDC dc, const RECT* rect);
int32_t KVOLECONTROL_TranslateAccelerator(KVOLECONTROL* self, MSG* message);
int32_t KVOLECONTROL_ConnectAutomation(KVOLECONTROL* self);
int32_t KVOLECONTROL_UpdateLinksDialog(KVOLECONTROL* self);
int32_t KVOLECONTROL_GetInPlaceWindow(KVOLECONTROL* self, HWND* out);
int32_t KVOLECONTROL_WindowAttributeChanged(KVOLECONTROL* self, uint32_t code);
int32_t KVOLECONTROL_UserClassName(KVOLECONTROL* self, char* buffer, uint32_t size);
int32_t KVOLECONTROL_RunHelp(KVOLECONTROL* self, uint32_t command);
int32_t KVOLECONTROL_GetStorageInterface(KVOLECONTROL* self, struct IStorage** out);
int32_t KVOLECONTROL_SaveAsStorage(KVOLECONTROL* self, const void* block);
int32_t KVOLECONTROL_SaveAsDocfile(KVOLECONTROL* self, const void* block);

/* ---- The control's life (kvolecontrol.cpp) ---------------------------- */

/* Constructs a zeroed control of the thread's pool from the creation record:
 * status 1 (usable) or 2 (no OLE record). */
void KVOLECONTROL_Construct(KVOLECONTROL* self, const KVROI_CONTROLCREATE* record);
/* Empties the object part: status 1, or 2 and -4004 without the thread's
 * OLE state record. */
int32_t KVOLECONTROL_Reset(KVOLECONTROL* self);
/* Connects a newly created or loaded object (misc status, events, property
 * scan, view and data advise, extents, activation when visible); with
 * layout the layout check runs. 0, or the property scan's failure for an
 * ActiveX control. */
int32_t KVOLECONTROL_ConnectObject(KVOLECONTROL* self, int32_t layout);
/* Releases the object and everything obtained from it (guarded against
 * re-entry). */
void KVOLECONTROL_ReleaseObject(KVOLECONTROL* self);
/* Detaches the storage object, closes, tells the host, disconnects the
 * automation client. */
int32_t KVOLECONTROL_Clear(KVOLECONTROL* self, int32_t flag);
/* Keeps the storage (one reference) instead of the one held so far. */
void KVOLECONTROL_SetStorage(KVOLECONTROL* self, struct IStorage* storage);
/* The object's class id in registry form, a new text of the pool: 0, or
 * E_FAIL without object, -6142 to -6145. */
int32_t KVOLECONTROL_ClassIdText(KVOLECONTROL* self, QMCPPSTRING* out);
/* Converts an OLE 1 file into a compound file of the same name: 0, -4126,
 * -6087, -4058, -6088, -6089. */
int32_t KVOLECONTROL_ConvertOle1File(KVOLECONTROL* self, const char* file_name);
/* Posts message 1281 with the value to the script control's window. */
void KVOLECONTROL_PostToWindow(KVOLECONTROL* self, LPARAM value);
/* Calls the notification callback (never while destroying or without
 * callback and value). */
int32_t KVOLECONTROL_Notify(KVOLECONTROL* self, KVROI_NOTIFY* notice);
/* The design mode from the host (GetDesignFlag), stored in the control. */
uint32_t KVOLECONTROL_DesignMode(KVOLECONTROL* self);
/* The sub-object of an interface id as the control's QueryInterface
 * answers it (AddRef'd), or E_NOINTERFACE. */
HRESULT KVOLECONTROL_QueryInterface(KVOLECONTROL* self, const IID* iid, void** out);
/* The container count moved by the sub-objects. */
ULONG KVOLECONTROL_AddRefContainer(KVOLECONTROL* self);
ULONG KVOLECONTROL_ReleaseContainer(KVOLECONTROL* self);

/* Pool texts. */
int32_t QMCPPSTRING_Set(KVOLECONTROL* self, QMCPPSTRING* text, const char* value);
void QMCPPSTRING_Free(KVOLECONTROL* self, QMCPPSTRING* text);

/* ---- Site-callback calls (kvolecontrol_sitecalls.cpp) ------------------
 * Each calls the host's operation with the refusal flag; a refusal answers
 * its fixed code; without site callbacks nothing is called and 0 comes
 * back with the out value untouched. */
int32_t KVOLECONTROL_SiteInvalidate(KVOLECONTROL* self);
int32_t KVOLECONTROL_SiteObjectCleared(KVOLECONTROL* self);
int32_t KVOLECONTROL_SiteSetObjectRect(KVOLECONTROL* self, RECT* rect);
int32_t KVOLECONTROL_SiteSetFrameBorderSpace(KVOLECONTROL* self, RECT* widths);
int32_t KVOLECONTROL_SiteSetDocBorderSpace(KVOLECONTROL* self, RECT* widths);
int32_t KVOLECONTROL_SiteGetFrameBorder(KVOLECONTROL* self, RECT* out);
int32_t KVOLECONTROL_SiteGetDocBorder(KVOLECONTROL* self, RECT* out);
/* Without a window from the host, the parent of the control window. */
int32_t KVOLECONTROL_SiteGetContainerWindow(KVOLECONTROL* self, HWND* out);
int32_t KVOLECONTROL_SiteGetControlWindow(KVOLECONTROL* self, HWND* out);
int32_t KVOLECONTROL_SiteGetFrameWindow(KVOLECONTROL* self, HWND* out);
int32_t KVOLECONTROL_SiteIsMDIFrame(KVOLECONTROL* self, int32_t* out);
int32_t KVOLECONTROL_SiteGetAcceleratorTable(KVOLECONTROL* self, HACCEL* table, int32_t* count);
/* which 0: slot 43, 1: slot 44. */
int32_t KVOLECONTROL_SiteGetControlRect(KVOLECONTROL* self, int32_t which, RECT* out);
int32_t KVOLECONTROL_SiteGetClipRect(KVOLECONTROL* self, RECT* out);
int32_t KVOLECONTROL_SiteRequestFrameBorderSpace(KVOLECONTROL* self, RECT* widths);
int32_t KVOLECONTROL_SiteRequestDocBorderSpace(KVOLECONTROL* self, RECT* widths);
int32_t KVOLECONTROL_SiteQueryActivateWhenVisible(KVOLECONTROL* self, int32_t* out);

/* ---- Object-side parts other operations call ---------------------------
 * (activation, extents and drawing, data, ambient properties: the
 * object-side files.) */
/* Extents of the object (HIMETRIC and the natural rectangle). */
int32_t KVOLECONTROL_ComputeExtents(KVOLECONTROL* self);
/* Lays the object out again when its extent or the control moved. */
int32_t KVOLECONTROL_LayoutCheck(KVOLECONTROL* self);
/* Prepares the icon aspect of the drawing format. */
void KVOLECONTROL_PrepareIcon(KVOLECONTROL* self);
/* Gets the view interfaces and sets the view advise. */
int32_t KVOLECONTROL_AdviseView(KVOLECONTROL* self);
/* Scans the object's bindable properties into the property table. */
int32_t KVOLECONTROL_ScanProperties(KVOLECONTROL* self);
/* Frees the table with its names (kvolecontrol_events.cpp). */
void KVOLECONTROL_FreePropertyTable(KVOLECONTROL* self);
/* Opens (or creates) the active document stream in the object's storage. */
int32_t KVOLECONTROL_OpenDocumentStream(KVOLECONTROL* self);

/* ---- Control events (kvolecontrol_events.cpp) ------------------------- */
/* Connects the ActiveX control's default source interface and property
 * notifications; the events get their script routines. */
int32_t KVOLECONTROL_ConnectEvents(KVOLECONTROL* self);
void KVOLECONTROL_FreeEventTable(KVOLECONTROL* self);

KV_END_C

#endif
