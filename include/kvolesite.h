/* The site-callback interface an OLE control of the runtime holds to ask the
 * window that shows it for windows, rectangles, border space and menus, and
 * to tell it of repaints, data changes and in-place activation. The runtime
 * calls it; the window layer and the engine implement it.
 *
 * 59 operations in fixed slots, each stdcall with the site first and
 * answering an HRESULT; slots 0 to 2 are IUnknown's. Every operation from
 * slot 3 on ends with a 32-bit status out-word (the refusal flag), which the
 * implementation sets to 0 unless it refuses. An implementation adds its
 * deleting destructor after slot 58 (flag bit 0: free the memory). */
#ifndef KV_KVOLESITE_H
#define KV_KVOLESITE_H

#include <stdint.h>

#include "kvunknwn.h"

/* {6F1C2A40-7E3B-4D52-9A61-3C0D5E8B7A19}: the interface's own identifier. */
static const IID IID_KvOleSiteCallbacks = {0x6F1C2A40, 0x7E3B, 0x4D52, {0x9A, 0x61, 0x3C, 0x0D, 0x5E, 0x8B, 0x7A, 0x19}};

typedef struct KvOleSiteCallbacks KvOleSiteCallbacks;

/* One of the container's menus as GetContainerMenus fills the caller's
 * array (CountContainerMenus entries): the popup, its menu flags, its title
 * and its group (0 none, 2 the window group, 4 the container group). */
typedef struct KvOleContainerMenu {
  HMENU menu;
  uint32_t flags;
  char title[128];
  uint32_t group;
} KvOleContainerMenu;

/* Shapes of the operations: no argument, one 32-bit value, two values, a
 * rectangle in or out, a window out, a 32-bit value out. */
typedef HRESULT(STDMETHODCALLTYPE* KvOleSiteOp)(KvOleSiteCallbacks* self, int32_t* status);
typedef HRESULT(STDMETHODCALLTYPE* KvOleSiteValueOp)(KvOleSiteCallbacks* self, uint32_t value, int32_t* status);
typedef HRESULT(STDMETHODCALLTYPE* KvOleSiteTwoOp)(KvOleSiteCallbacks* self, uint32_t a, uint32_t b, int32_t* status);
typedef HRESULT(STDMETHODCALLTYPE* KvOleSiteRectOp)(KvOleSiteCallbacks* self, RECT* rect, int32_t* status);
typedef HRESULT(STDMETHODCALLTYPE* KvOleSiteWindowOp)(KvOleSiteCallbacks* self, HWND* window, int32_t* status);
typedef HRESULT(STDMETHODCALLTYPE* KvOleSiteIntOp)(KvOleSiteCallbacks* self, int32_t* value, int32_t* status);

typedef struct KvOleSiteCallbacksVtbl {
  KV_UNKNOWN_SLOTS(KvOleSiteCallbacks);                          /* 0-2 */
  KvOleSiteOp Invalidate;                                        /* 3 */
  KvOleSiteOp OnInPlaceDeactivated;                              /* 4 */
  KvOleSiteValueOp NotifyContainer[8];                           /* 5-12: drag enter .. close */
  KvOleSiteValueOp SetDragCursor[3];                             /* 13-15: copy, move, link */
  KvOleSiteOp ResetDragCursor;                                   /* 16 */
  KvOleSiteOp UIActivated;                                       /* 17 */
  KvOleSiteOp UIDeactivated;                                     /* 18 */
  KvOleSiteOp DeactivateInPlace;                                 /* 19 */
  KvOleSiteTwoOp OnFrameTranslateAccelerator;                    /* 20 */
  KvOleSiteOp OnInPlaceActivate;                                 /* 21 */
  KvOleSiteOp OnInPlaceDeactivating;                             /* 22 */
  KvOleSiteOp OnDeactivateAndUndo;                               /* 23 */
  KvOleSiteOp OnDiscardUndoState;                                /* 24 */
  KvOleSiteOp OnScroll;                                          /* 25 */
  KvOleSiteOp OnInPlaceSetFocus;                                 /* 26 */
  KvOleSiteOp Reserved27;                                        /* 27 */
  KvOleSiteValueOp Reserved28;                                   /* 28 */
  KvOleSiteValueOp SetObjectRect;                                /* 29: a RECT* as the value */
  KvOleSiteOp ObjectCleared;                                     /* 30 */
  KvOleSiteRectOp SetFrameBorderSpace;                           /* 31: widths left, top, right, bottom */
  KvOleSiteValueOp SetDocBorderSpace;                            /* 32 */
  KvOleSiteValueOp OnEnableModeless;                             /* 33 */
  KvOleSiteValueOp OnSetStatusText;                              /* 34 */
  KvOleSiteValueOp OnContextSensitiveHelp;                       /* 35 */
  KvOleSiteRectOp GetFrameBorder;                                /* 36 */
  KvOleSiteRectOp GetDocBorder;                                  /* 37 */
  KvOleSiteWindowOp GetContainerWindow;                          /* 38 */
  KvOleSiteWindowOp GetControlWindow;                            /* 39 */
  KvOleSiteWindowOp GetFrameWindow;                              /* 40 */
  KvOleSiteIntOp IsMDIFrame;                                     /* 41 */
  KvOleSiteTwoOp GetAcceleratorTable;                            /* 42 */
  KvOleSiteRectOp GetControlRect[2];                             /* 43, 44 */
  KvOleSiteRectOp GetClipRect;                                   /* 45 */
  KvOleSiteValueOp RequestFrameBorderSpace;                      /* 46 */
  KvOleSiteValueOp RequestDocBorderSpace;                        /* 47 */
  KvOleSiteIntOp CountContainerMenus;                            /* 48 */
  KvOleSiteValueOp GetContainerMenus;                            /* 49 */
  KvOleSiteIntOp IsDesignMode[2];                                /* 50, 51 */
  KvOleSiteValueOp IsUserMode;                                   /* 52 */
  KvOleSiteIntOp GetDesignFlag;                                  /* 53 */
  KvOleSiteValueOp GetForeColor;                                 /* 54 */
  KvOleSiteValueOp GetBackColor;                                 /* 55 */
  KvOleSiteValueOp GetFont;                                      /* 56 */
  KvOleSiteValueOp GetTextAlign;                                 /* 57 */
  KvOleSiteIntOp QueryActivateWhenVisible;                       /* 58 */
  void*(STDMETHODCALLTYPE* Destroy)(KvOleSiteCallbacks* self, uint32_t flags); /* 59 */
} KvOleSiteCallbacksVtbl;

struct KvOleSiteCallbacks {
  const KvOleSiteCallbacksVtbl* lpVtbl;
};

#ifdef __cplusplus
static_assert(sizeof(KvOleSiteCallbacksVtbl) == 60 * sizeof(void*), "site-callback slots");
static_assert(__builtin_offsetof(KvOleSiteCallbacksVtbl, UIActivated) == 17 * sizeof(void*), "slot 17");
static_assert(__builtin_offsetof(KvOleSiteCallbacksVtbl, SetFrameBorderSpace) == 31 * sizeof(void*), "slot 31");
static_assert(__builtin_offsetof(KvOleSiteCallbacksVtbl, GetControlRect) == 43 * sizeof(void*), "slot 43");
static_assert(__builtin_offsetof(KvOleSiteCallbacksVtbl, QueryActivateWhenVisible) == 58 * sizeof(void*), "slot 58");
#endif

#endif
