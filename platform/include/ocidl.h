/* Controls: the control and its site, connection points that carry a
 * control's events to its container's sinks, class information, property
 * pages and property notifications, persistence in an initialisable stream
 * and a property bag, and the richer in-place sites (Ex, windowless). */
#ifndef KVPLAT_OCIDL_H
#define KVPLAT_OCIDL_H
#include "oleauto.h"
#include "oleidl.h"
#include "typelib.h"

/* What a control tells its container about its keyboard: the accelerators
 * (mnemonics) it wants and whether it takes Return and Escape. */
#define CTRLINFO_EATS_RETURN 1
/* The two flags are independent bits of CONTROLINFO.dwFlags: a control that takes both keys
   reports 1 | 2 = 3. */
#define CTRLINFO_EATS_ESCAPE 2
/* The container sets cb, then the control fills the rest through GetControlInfo. The 16-bit cAccel
   is followed by two bytes of padding, which puts dwFlags at offset 12 and makes the record 16
   bytes with 4-byte handles. */
typedef struct tagCONTROLINFO {
  ULONG cb; /* sizeof(CONTROLINFO) */
  HACCEL hAccel;
  USHORT cAccel;
  DWORD dwFlags;
} CONTROLINFO, *LPCONTROLINFO;

/* Whole-number coordinates, the himetric side of TransformCoords (hundredths of a millimetre, 2540
   to the inch). */
typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL, *LPPOINTL;
/* Fractional coordinates, the container side of TransformCoords: a container's own unit need not
   be a whole pixel, so rounding is left to whoever draws. */
typedef struct tagPOINTF {
  float x;
  float y;
} POINTF, *LPPOINTF;
/* TransformCoords directions. */
#define XFORMCOORDS_POSITION 0x1
/* A call joins one kind (position or size) with one direction: a position going to container units
   is 0x1 | 0x4 = 0x5, a size going to himetric is 0x2 | 0x8 = 0xA. Kind matters because a position
   depends on the container's origin and axis direction, while a size does not. */
#define XFORMCOORDS_SIZE 0x2
#define XFORMCOORDS_HIMETRICTOCONTAINER 0x4
#define XFORMCOORDS_CONTAINERTOHIMETRIC 0x8
#define XFORMCOORDS_EVENTCOMPAT 0x10

/* The interface names are declared ahead of the tables because the tables name each other: the
   connection point container hands out connection points, whose table in turn leads back to the
   container. */
typedef struct IOleControl IOleControl;
typedef struct IOleControlSite IOleControlSite;
typedef struct IConnectionPointContainer IConnectionPointContainer;
typedef struct IConnectionPoint IConnectionPoint;
typedef struct IEnumConnections IEnumConnections;
typedef struct IEnumConnectionPoints IEnumConnectionPoints;
typedef struct IProvideClassInfo IProvideClassInfo;
typedef struct IProvideClassInfo2 IProvideClassInfo2;
typedef struct ISpecifyPropertyPages ISpecifyPropertyPages;
typedef struct IPropertyPage IPropertyPage;
typedef struct IPropertyPageSite IPropertyPageSite;
typedef struct IPropertyNotifySink IPropertyNotifySink;
typedef struct IPersistStreamInit IPersistStreamInit;
typedef struct IPropertyBag IPropertyBag;
typedef struct IErrorLog IErrorLog;
typedef struct IPersistPropertyBag IPersistPropertyBag;
typedef struct IOleInPlaceSiteEx IOleInPlaceSiteEx;
typedef struct IOleInPlaceSiteWindowless IOleInPlaceSiteWindowless;
typedef struct ISimpleFrameSite ISimpleFrameSite;
typedef struct IVBGetControl IVBGetControl;

/* The order of the slots is the binary contract: callers reach an operation by its position after
   the three IUnknown slots, so an entry may not be moved, inserted or removed. The same holds for
   every operation table below. */
typedef struct IOleControlVtbl {
  KVPLAT_UNKNOWN_SLOTS(IOleControl);
  HRESULT(STDMETHODCALLTYPE* GetControlInfo)(IOleControl* self, CONTROLINFO* info);
  HRESULT(STDMETHODCALLTYPE* OnMnemonic)(IOleControl* self, MSG* msg);
  /* The container calls this after one of its ambient properties changed; DISPID_UNKNOWN (-1)
     stands for several at once, so a control must then read again all those it uses. */
  HRESULT(STDMETHODCALLTYPE* OnAmbientPropertyChange)(IOleControl* self, DISPID id);
  /* TRUE and FALSE calls nest: events stay frozen until each TRUE has been matched by a FALSE. */
  HRESULT(STDMETHODCALLTYPE* FreezeEvents)(IOleControl* self, BOOL freeze);
} IOleControlVtbl;
/* An interface pointer leads to nothing but the table pointer. An implementation puts this record
   first in its own object and its private data behind it, so that self can be turned back into the
   object. */
struct IOleControl {
  const IOleControlVtbl* lpVtbl;
};

/* Modifier bits of IOleControlSite::TranslateAccelerator. */
#define KEYMOD_SHIFT 0x1
/* The modifiers are bits that add up: Shift with Alt arrives as 0x1 | 0x4 = 0x5. */
#define KEYMOD_CONTROL 0x2
#define KEYMOD_ALT 0x4
typedef struct IOleControlSiteVtbl {
  KVPLAT_UNKNOWN_SLOTS(IOleControlSite);
  /* Tells the container that what GetControlInfo answered is out of date, so it must ask the
     control again before it matches further mnemonics. */
  HRESULT(STDMETHODCALLTYPE* OnControlInfoChanged)(IOleControlSite* self);
  /* TRUE and FALSE calls must balance, since a lock left over keeps the control in-place active. */
  HRESULT(STDMETHODCALLTYPE* LockInPlaceActive)(IOleControlSite* self, BOOL lock);
  HRESULT(STDMETHODCALLTYPE* GetExtendedControl)(IOleControlSite* self, IDispatch** out);
  /* Both points are passed by address because the flags decide which one is read and which one is
     written: with the to-container direction himetric is the input, with the other one container
     is. */
  HRESULT(STDMETHODCALLTYPE* TransformCoords)(IOleControlSite* self, POINTL* himetric, POINTF* container,
                                              DWORD flags);
  HRESULT(STDMETHODCALLTYPE* TranslateAccelerator)(IOleControlSite* self, MSG* msg, DWORD modifiers);
  HRESULT(STDMETHODCALLTYPE* OnFocus)(IOleControlSite* self, BOOL got_focus);
  HRESULT(STDMETHODCALLTYPE* ShowPropertyFrame)(IOleControlSite* self);
} IOleControlSiteVtbl;
struct IOleControlSite {
  const IOleControlSiteVtbl* lpVtbl;
};

/* Connection points. Cookies are never 0. */
#define CONNECT_E_NOCONNECTION ((HRESULT)0x80040200L)
/* The four failures share facility 4 (interface-specific), so their codes carry this meaning only
   when they come from a connection point operation. */
#define CONNECT_E_ADVISELIMIT ((HRESULT)0x80040201L)
#define CONNECT_E_CANNOTCONNECT ((HRESULT)0x80040202L)
#define CONNECT_E_OVERRIDDEN ((HRESULT)0x80040203L)
/* One live connection as the enumerator reports it: the sink and the cookie that Unadvise takes to
   end it. */
typedef struct tagCONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
} CONNECTDATA, *LPCONNECTDATA;

typedef struct IConnectionPointContainerVtbl {
  KVPLAT_UNKNOWN_SLOTS(IConnectionPointContainer);
  HRESULT(STDMETHODCALLTYPE* EnumConnectionPoints)(IConnectionPointContainer* self, IEnumConnectionPoints** out);
  /* The usual way to a known event interface: find its point by id, then Advise a sink on it. The
     caller releases the point it receives. */
  HRESULT(STDMETHODCALLTYPE* FindConnectionPoint)(IConnectionPointContainer* self, const IID* iid,
                                                  IConnectionPoint** out);
} IConnectionPointContainerVtbl;
struct IConnectionPointContainer {
  const IConnectionPointContainerVtbl* lpVtbl;
};
typedef struct IConnectionPointVtbl {
  KVPLAT_UNKNOWN_SLOTS(IConnectionPoint);
  HRESULT(STDMETHODCALLTYPE* GetConnectionInterface)(IConnectionPoint* self, IID* iid);
  HRESULT(STDMETHODCALLTYPE* GetConnectionPointContainer)(IConnectionPoint* self, IConnectionPointContainer** out);
  /* The point asks the sink for the interface named by GetConnectionInterface and holds a
     reference to it until Unadvise. Where the sink refers back to the control this forms a cycle,
     so the container has to call Unadvise before releasing. As no cookie is 0, a caller can keep 0
     for "not connected". */
  HRESULT(STDMETHODCALLTYPE* Advise)(IConnectionPoint* self, IUnknown* sink, DWORD* cookie);
  HRESULT(STDMETHODCALLTYPE* Unadvise)(IConnectionPoint* self, DWORD cookie);
  HRESULT(STDMETHODCALLTYPE* EnumConnections)(IConnectionPoint* self, IEnumConnections** out);
} IConnectionPointVtbl;
struct IConnectionPoint {
  const IConnectionPointVtbl* lpVtbl;
};
/* The caller releases each item's pUnk. */
typedef struct IEnumConnectionsVtbl {
  /* The second argument is the item type: here whole CONNECTDATA records are copied into the
     caller's array, while the enumerator of points below yields bare interface pointers. */
  KVPLAT_ENUM_SLOTS(IEnumConnections, CONNECTDATA);
} IEnumConnectionsVtbl;
struct IEnumConnections {
  const IEnumConnectionsVtbl* lpVtbl;
};
/* The caller releases each item. */
typedef struct IEnumConnectionPointsVtbl {
  KVPLAT_ENUM_SLOTS(IEnumConnectionPoints, IConnectionPoint*);
} IEnumConnectionPointsVtbl;
struct IEnumConnectionPoints {
  const IEnumConnectionPointsVtbl* lpVtbl;
};

/* Class information: the coclass's type information; the second form adds
 * the default source (event) interface's id. */
#define GUIDKIND_DEFAULT_SOURCE_DISP_IID 1
/* GetClassInfo leads from a control to its coclass description, in which a container can find the
   event interfaces before it connects a sink. */
typedef struct IProvideClassInfoVtbl {
  KVPLAT_UNKNOWN_SLOTS(IProvideClassInfo);
  HRESULT(STDMETHODCALLTYPE* GetClassInfo)(IProvideClassInfo* self, ITypeInfo** out);
} IProvideClassInfoVtbl;
struct IProvideClassInfo {
  const IProvideClassInfoVtbl* lpVtbl;
};
/* C tables have no inheritance, so GetClassInfo is repeated with its own self type. It keeps the
   same position as in the table above, which lets a pointer to this form serve as the shorter one;
   GetGUID must therefore stay last. */
typedef struct IProvideClassInfo2Vtbl {
  KVPLAT_UNKNOWN_SLOTS(IProvideClassInfo2);
  HRESULT(STDMETHODCALLTYPE* GetClassInfo)(IProvideClassInfo2* self, ITypeInfo** out);
  /* Spares the container the search through the type information: with kind
     GUIDKIND_DEFAULT_SOURCE_DISP_IID the id received can go straight to FindConnectionPoint. */
  HRESULT(STDMETHODCALLTYPE* GetGUID)(IProvideClassInfo2* self, DWORD kind, GUID* out);
} IProvideClassInfo2Vtbl;
struct IProvideClassInfo2 {
  const IProvideClassInfo2Vtbl* lpVtbl;
};

/* A counted array of class ids from the task allocator; the caller frees
 * pElems. */
typedef struct tagCAUUID {
  /* The count is in elements, not bytes: three pages mean cElems 3 and a block of 3 * 16 = 48
     bytes at pElems. */
  ULONG cElems;
  GUID* pElems;
} CAUUID;
typedef struct ISpecifyPropertyPagesVtbl {
  KVPLAT_UNKNOWN_SLOTS(ISpecifyPropertyPages);
  /* Each id names the class of a property page, which the frame creates and drives through
     IPropertyPage. The control fills the caller's record and the array passes to the caller. */
  HRESULT(STDMETHODCALLTYPE* GetPages)(ISpecifyPropertyPages* self, CAUUID* pages);
} ISpecifyPropertyPagesVtbl;
struct ISpecifyPropertyPages {
  const ISpecifyPropertyPagesVtbl* lpVtbl;
};

/* A page's title, size (pixels) and help; the texts from the task
 * allocator. */
typedef struct tagPROPPAGEINFO {
  /* The size of the record, 28 bytes with 4-byte pointers. */
  ULONG cb;
  LPOLESTR pszTitle;
  SIZE size;
  LPOLESTR pszDocString;
  LPOLESTR pszHelpFile;
  DWORD dwHelpContext;
} PROPPAGEINFO;
/* Bits for OnStatusChange, which may be joined: a page that has changed and wants its values
   checked reports 0x1 | 0x2 = 0x3. */
#define PROPPAGESTATUS_DIRTY 0x1
#define PROPPAGESTATUS_VALIDATE 0x2
#define PROPPAGESTATUS_CLEAN 0x4
typedef struct IPropertyPageSiteVtbl {
  KVPLAT_UNKNOWN_SLOTS(IPropertyPageSite);
  /* Called by the page when its state changes, so that the frame can enable or disable its Apply
     button; the frame can also ask by IsPageDirty. */
  HRESULT(STDMETHODCALLTYPE* OnStatusChange)(IPropertyPageSite* self, DWORD flags);
  HRESULT(STDMETHODCALLTYPE* GetLocaleID)(IPropertyPageSite* self, LCID* locale);
  HRESULT(STDMETHODCALLTYPE* GetPageContainer)(IPropertyPageSite* self, IUnknown** out);
  HRESULT(STDMETHODCALLTYPE* TranslateAccelerator)(IPropertyPageSite* self, MSG* msg);
} IPropertyPageSiteVtbl;
struct IPropertyPageSite {
  const IPropertyPageSiteVtbl* lpVtbl;
};
/* A frame works the page in a fixed order: SetPageSite first, SetObjects before the page is shown,
   then Activate to create its window, with Show and Move acting on that window. Deactivate
   destroys the window, and a null site at the end makes the page let go of the frame. */
typedef struct IPropertyPageVtbl {
  KVPLAT_UNKNOWN_SLOTS(IPropertyPage);
  HRESULT(STDMETHODCALLTYPE* SetPageSite)(IPropertyPage* self, IPropertyPageSite* site);
  HRESULT(STDMETHODCALLTYPE* Activate)(IPropertyPage* self, HWND parent, const RECT* rect, BOOL modal);
  HRESULT(STDMETHODCALLTYPE* Deactivate)(IPropertyPage* self);
  HRESULT(STDMETHODCALLTYPE* GetPageInfo)(IPropertyPage* self, PROPPAGEINFO* info);
  /* Gives the page the objects it edits, more than one when several controls are selected. The
     page needs references of its own to the objects it keeps, and a count of 0 tells it to release
     them. */
  HRESULT(STDMETHODCALLTYPE* SetObjects)(IPropertyPage* self, ULONG count, IUnknown** objects);
  HRESULT(STDMETHODCALLTYPE* Show)(IPropertyPage* self, UINT show_command);
  HRESULT(STDMETHODCALLTYPE* Move)(IPropertyPage* self, const RECT* rect);
  /* S_OK means changed and S_FALSE unchanged. Both pass SUCCEEDED, so the answer must be compared
     with S_OK. */
  HRESULT(STDMETHODCALLTYPE* IsPageDirty)(IPropertyPage* self);
  /* Writes the page's values into the objects from SetObjects, so it has nothing to act on before
     that call. */
  HRESULT(STDMETHODCALLTYPE* Apply)(IPropertyPage* self);
  HRESULT(STDMETHODCALLTYPE* Help)(IPropertyPage* self, LPCOLESTR help_dir);
  HRESULT(STDMETHODCALLTYPE* TranslateAccelerator)(IPropertyPage* self, MSG* msg);
} IPropertyPageVtbl;
struct IPropertyPage {
  const IPropertyPageVtbl* lpVtbl;
};

/* A control tells its container of property changes; OnRequestEdit
 * answers S_FALSE to refuse the change. */
typedef struct IPropertyNotifySinkVtbl {
  KVPLAT_UNKNOWN_SLOTS(IPropertyNotifySink);
  /* Comes after the change, while OnRequestEdit comes before it and can still stop it.
     DISPID_UNKNOWN (-1) reports that several properties changed. The sink is attached through a
     connection point like any other. */
  HRESULT(STDMETHODCALLTYPE* OnChanged)(IPropertyNotifySink* self, DISPID id);
  HRESULT(STDMETHODCALLTYPE* OnRequestEdit)(IPropertyNotifySink* self, DISPID id);
} IPropertyNotifySinkVtbl;
struct IPropertyNotifySink {
  const IPropertyNotifySinkVtbl* lpVtbl;
};

/* A new object gets either InitNew or Load, not both, before it is used otherwise: InitNew gives
   it default state, Load the saved one. */
typedef struct IPersistStreamInitVtbl {
  KVPLAT_UNKNOWN_SLOTS(IPersistStreamInit);
  HRESULT(STDMETHODCALLTYPE* GetClassID)(IPersistStreamInit* self, CLSID* clsid);
  /* S_OK means there are unsaved changes and S_FALSE that there are none, so SUCCEEDED cannot tell
     them apart. */
  HRESULT(STDMETHODCALLTYPE* IsDirty)(IPersistStreamInit* self);
  HRESULT(STDMETHODCALLTYPE* Load)(IPersistStreamInit* self, IStream* stream);
  /* clear_dirty FALSE is for saving a copy: the object still counts as changed afterwards. */
  HRESULT(STDMETHODCALLTYPE* Save)(IPersistStreamInit* self, IStream* stream, BOOL clear_dirty);
  /* An upper bound in bytes, which lets the container make room before Save; a stream that cannot
     grow depends on it not being too low. */
  HRESULT(STDMETHODCALLTYPE* GetSizeMax)(IPersistStreamInit* self, ULARGE_INTEGER* size);
  HRESULT(STDMETHODCALLTYPE* InitNew)(IPersistStreamInit* self);
} IPersistStreamInitVtbl;
struct IPersistStreamInit {
  const IPersistStreamInitVtbl* lpVtbl;
};

/* Named values a container keeps for a control (the value's type on Read
 * is the one wanted, VT_EMPTY for any). */
typedef struct IErrorLogVtbl {
  /* Load hands this log on to the bag's Read, so a bad property can be reported by name with its
     EXCEPINFO while the loading goes on. */
  KVPLAT_UNKNOWN_SLOTS(IErrorLog);
  HRESULT(STDMETHODCALLTYPE* AddError)(IErrorLog* self, LPCOLESTR property, EXCEPINFO* error);
} IErrorLogVtbl;
struct IErrorLog {
  const IErrorLogVtbl* lpVtbl;
};
typedef struct IPropertyBagVtbl {
  KVPLAT_UNKNOWN_SLOTS(IPropertyBag);
  /* value goes both ways: its type is read as the request before the result replaces it, so the
     caller must set the type first. An uninitialised VARIANT would ask for a random type. */
  HRESULT(STDMETHODCALLTYPE* Read)(IPropertyBag* self, LPCOLESTR name, VARIANT* value, IErrorLog* log);
  HRESULT(STDMETHODCALLTYPE* Write)(IPropertyBag* self, LPCOLESTR name, VARIANT* value);
} IPropertyBagVtbl;
struct IPropertyBag {
  const IPropertyBagVtbl* lpVtbl;
};
/* The text-like counterpart of stream persistence, with the same choice of InitNew or Load.
   InitNew stands directly after GetClassID here but last in IPersistStreamInit, so the two tables
   cannot stand in for each other. */
typedef struct IPersistPropertyBagVtbl {
  KVPLAT_UNKNOWN_SLOTS(IPersistPropertyBag);
  HRESULT(STDMETHODCALLTYPE* GetClassID)(IPersistPropertyBag* self, CLSID* clsid);
  HRESULT(STDMETHODCALLTYPE* InitNew)(IPersistPropertyBag* self);
  HRESULT(STDMETHODCALLTYPE* Load)(IPersistPropertyBag* self, IPropertyBag* bag, IErrorLog* log);
  /* With save_all FALSE the control may leave out properties that still have their default value;
     with TRUE it writes them all. */
  HRESULT(STDMETHODCALLTYPE* Save)(IPersistPropertyBag* self, IPropertyBag* bag, BOOL clear_dirty, BOOL save_all);
} IPersistPropertyBagVtbl;
struct IPersistPropertyBag {
  const IPersistPropertyBagVtbl* lpVtbl;
};

/* The in-place site with activation without redrawing, and the site of a
 * control without a window of its own. */
#define ACTIVATE_WINDOWLESS 1
/* Shared by the two tables below, each passing its own name as T so that self has the right type.
   The last entry has no semicolon because the line using the macro supplies it. On activation
   no_redraw is an answer from the site, hence the pointer; on deactivation it is a statement by
   the control, passed by value. ACTIVATE_WINDOWLESS goes into flags. */
#define KVPLAT_OLEINPLACESITEEX_SLOTS(T)                                                \
  KVPLAT_OLEINPLACESITE_SLOTS(T);                                                       \
  HRESULT(STDMETHODCALLTYPE* OnInPlaceActivateEx)(T * self, BOOL * no_redraw, DWORD flags); \
  HRESULT(STDMETHODCALLTYPE* OnInPlaceDeactivateEx)(T * self, BOOL no_redraw);          \
  HRESULT(STDMETHODCALLTYPE* RequestUIActivate)(T * self)
typedef struct IOleInPlaceSiteExVtbl {
  KVPLAT_OLEINPLACESITEEX_SLOTS(IOleInPlaceSiteEx);
} IOleInPlaceSiteExVtbl;
struct IOleInPlaceSiteEx {
  const IOleInPlaceSiteExVtbl* lpVtbl;
};
/* A windowless control draws and takes input through its container's window, so what it would ask
   of its own window (capture, focus, a device context, repainting, scrolling) it asks of the site. */
typedef struct IOleInPlaceSiteWindowlessVtbl {
  KVPLAT_OLEINPLACESITEEX_SLOTS(IOleInPlaceSiteWindowless);
  /* Asked before activation without a window: S_OK allows it, and S_FALSE means the control has to
     create a window. GetCapture and GetFocus also answer yes or no by S_OK and S_FALSE. */
  HRESULT(STDMETHODCALLTYPE* CanWindowlessActivate)(IOleInPlaceSiteWindowless* self);
  HRESULT(STDMETHODCALLTYPE* GetCapture)(IOleInPlaceSiteWindowless* self);
  HRESULT(STDMETHODCALLTYPE* SetCapture)(IOleInPlaceSiteWindowless* self, BOOL capture);
  HRESULT(STDMETHODCALLTYPE* GetFocus)(IOleInPlaceSiteWindowless* self);
  HRESULT(STDMETHODCALLTYPE* SetFocus)(IOleInPlaceSiteWindowless* self, BOOL focus);
  /* Every device context taken here goes back through ReleaseDC of the same site, which may have
     prepared clipping or off-screen drawing for it. */
  HRESULT(STDMETHODCALLTYPE* GetDC)(IOleInPlaceSiteWindowless* self, const RECT* rect, DWORD flags, HDC* dc);
  HRESULT(STDMETHODCALLTYPE* ReleaseDC)(IOleInPlaceSiteWindowless* self, HDC dc);
  HRESULT(STDMETHODCALLTYPE* InvalidateRect)(IOleInPlaceSiteWindowless* self, const RECT* rect, BOOL erase);
  HRESULT(STDMETHODCALLTYPE* InvalidateRgn)(IOleInPlaceSiteWindowless* self, HRGN region, BOOL erase);
  HRESULT(STDMETHODCALLTYPE* ScrollRect)(IOleInPlaceSiteWindowless* self, INT dx, INT dy, const RECT* scroll,
                                         const RECT* clip);
  HRESULT(STDMETHODCALLTYPE* AdjustRect)(IOleInPlaceSiteWindowless* self, RECT* rect);
  /* Stands in for DefWindowProc: the control passes on messages it does not handle, and the
     message's own result comes back through result, apart from the HRESULT. */
  HRESULT(STDMETHODCALLTYPE* OnDefWindowMessage)(IOleInPlaceSiteWindowless* self, UINT msg, WPARAM wparam,
                                                 LPARAM lparam, LRESULT* result);
} IOleInPlaceSiteWindowlessVtbl;
struct IOleInPlaceSiteWindowless {
  const IOleInPlaceSiteWindowlessVtbl* lpVtbl;
};

/* The site of a control that holds other controls: sees their messages
 * before and after them. */
typedef struct ISimpleFrameSiteVtbl {
  KVPLAT_UNKNOWN_SLOTS(ISimpleFrameSite);
  /* The site can store a value in cookie, and the control hands that value to PostMessageFilter
     for the same message, which is why it is a pointer here and a plain value there. S_FALSE tells
     the control not to process the message. */
  HRESULT(STDMETHODCALLTYPE* PreMessageFilter)(ISimpleFrameSite* self, HWND window, UINT msg, WPARAM wparam,
                                               LPARAM lparam, LRESULT* result, DWORD* cookie);
  HRESULT(STDMETHODCALLTYPE* PostMessageFilter)(ISimpleFrameSite* self, HWND window, UINT msg, WPARAM wparam,
                                                LPARAM lparam, LRESULT* result, DWORD cookie);
} ISimpleFrameSiteVtbl;
struct ISimpleFrameSite {
  const ISimpleFrameSiteVtbl* lpVtbl;
};

/* A container's enumeration of the controls it holds, which a control
 * finds through the item container. */
#define GC_WCH_SIBLING 0x00000001L
/* The low bits choose which controls are listed and the high bits (0x08000000 and up) narrow or
   reverse the list, so one of each can be joined: the siblings after this control are 0x1 |
   0x10000000 = 0x10000001. */
#define GC_WCH_CONTAINER 0x00000002L
#define GC_WCH_CONTAINED 0x00000004L
#define GC_WCH_ALL 0x00000008L
#define GC_WCH_FREVERSEDIR 0x08000000L
#define GC_WCH_FONLYNEXT 0x10000000L
#define GC_WCH_FONLYPREV 0x20000000L
#define GC_WCH_FSELECTED 0x40000000L
typedef struct IVBGetControlVtbl {
  KVPLAT_UNKNOWN_SLOTS(IVBGetControl);
  /* container_flags picks the kinds of objects wanted, select_flags takes the GC_WCH values. The
     caller releases the enumerator and the items it yields. */
  HRESULT(STDMETHODCALLTYPE* EnumControls)(IVBGetControl* self, DWORD container_flags, DWORD select_flags,
                                           IEnumUnknown** out);
} IVBGetControlVtbl;
struct IVBGetControl {
  const IVBGetControlVtbl* lpVtbl;
};

#ifdef __cplusplus
/* The four record sizes hold only with 4-byte pointers and handles: CONNECTDATA is 4 + 4 = 8
   there, but would be 16 with 8-byte pointers, and the build would stop. */
static_assert(sizeof(CONTROLINFO) == 16, "CONTROLINFO layout");
static_assert(sizeof(CONNECTDATA) == 8, "CONNECTDATA layout");
static_assert(sizeof(CAUUID) == 8, "CAUUID layout");
static_assert(sizeof(PROPPAGEINFO) == 28, "PROPPAGEINFO layout");
/* The slot counts include the three of IUnknown, here 3 + 4 = 7. They catch an entry added or lost
   but not two entries swapped, so the order still has to be checked by eye. */
static_assert(sizeof(IOleControlVtbl) == 7 * sizeof(void*), "control slots");
static_assert(sizeof(IOleControlSiteVtbl) == 10 * sizeof(void*), "control site slots");
static_assert(sizeof(IConnectionPointVtbl) == 8 * sizeof(void*), "connection point slots");
static_assert(sizeof(IPropertyPageVtbl) == 14 * sizeof(void*), "property page slots");
static_assert(sizeof(IPersistStreamInitVtbl) == 9 * sizeof(void*), "stream persistence slots");
static_assert(sizeof(IOleInPlaceSiteExVtbl) == 18 * sizeof(void*), "in-place site slots");
/* The 18 slots of the Ex site and 12 of its own make 30. */
static_assert(sizeof(IOleInPlaceSiteWindowlessVtbl) == 30 * sizeof(void*), "windowless site slots");
#endif

/* The one definitions of the process (oleiids.cpp). */
WINBASEAPI const IID IID_IOleControl;
/* Each interface declared at the top has its id here, in the same order; a new interface needs a
   line in both places and a definition. */
WINBASEAPI const IID IID_IOleControlSite;
WINBASEAPI const IID IID_IConnectionPointContainer;
WINBASEAPI const IID IID_IConnectionPoint;
WINBASEAPI const IID IID_IEnumConnections;
WINBASEAPI const IID IID_IEnumConnectionPoints;
WINBASEAPI const IID IID_IProvideClassInfo;
WINBASEAPI const IID IID_IProvideClassInfo2;
WINBASEAPI const IID IID_ISpecifyPropertyPages;
WINBASEAPI const IID IID_IPropertyPage;
WINBASEAPI const IID IID_IPropertyPageSite;
WINBASEAPI const IID IID_IPropertyNotifySink;
WINBASEAPI const IID IID_IPersistStreamInit;
WINBASEAPI const IID IID_IPropertyBag;
WINBASEAPI const IID IID_IErrorLog;
WINBASEAPI const IID IID_IPersistPropertyBag;
WINBASEAPI const IID IID_IOleInPlaceSiteEx;
WINBASEAPI const IID IID_IOleInPlaceSiteWindowless;
WINBASEAPI const IID IID_ISimpleFrameSite;
WINBASEAPI const IID IID_IVBGetControl;

#endif
