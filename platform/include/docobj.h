/* Active documents: a document server's views, each shown in place in a
 * site of its container, and the site through which a document asks to be
 * activated as a whole. */
#ifndef KVPLAT_DOCOBJ_H
#define KVPLAT_DOCOBJ_H
#include "oleidl.h"

typedef struct IOleDocument IOleDocument;
typedef struct IOleDocumentSite IOleDocumentSite;
typedef struct IOleDocumentView IOleDocumentView;
typedef struct IEnumOleDocumentViews IEnumOleDocumentViews;

/* Document status bits (GetDocMiscStatus). */
#define DOCMISC_CANCREATEMULTIPLEVIEWS 1
#define DOCMISC_SUPPORTCOMPLEXRECTANGLES 2
#define DOCMISC_CANTOPENEDIT 4
#define DOCMISC_NOFILESUPPORT 8

typedef struct IOleDocumentVtbl {
  KVPLAT_UNKNOWN_SLOTS(IOleDocument);
  /* `state` (may be null) holds a view state saved by SaveViewState. */
  HRESULT(STDMETHODCALLTYPE* CreateView)(IOleDocument* self, IOleInPlaceSite* site, IStream* state, DWORD reserved,
                                         IOleDocumentView** out);
  HRESULT(STDMETHODCALLTYPE* GetDocMiscStatus)(IOleDocument* self, DWORD* status);
  /* A document of one view answers it in `one` and leaves `views` null. */
  HRESULT(STDMETHODCALLTYPE* EnumViews)(IOleDocument* self, IEnumOleDocumentViews** views, IOleDocumentView** one);
} IOleDocumentVtbl;
struct IOleDocument {
  const IOleDocumentVtbl* lpVtbl;
};

typedef struct IOleDocumentSiteVtbl {
  KVPLAT_UNKNOWN_SLOTS(IOleDocumentSite);
  /* Null: the site creates the view itself. */
  HRESULT(STDMETHODCALLTYPE* ActivateMe)(IOleDocumentSite* self, IOleDocumentView* view);
} IOleDocumentSiteVtbl;
struct IOleDocumentSite {
  const IOleDocumentSiteVtbl* lpVtbl;
};

typedef struct IOleDocumentViewVtbl {
  KVPLAT_UNKNOWN_SLOTS(IOleDocumentView);
  HRESULT(STDMETHODCALLTYPE* SetInPlaceSite)(IOleDocumentView* self, IOleInPlaceSite* site);
  HRESULT(STDMETHODCALLTYPE* GetInPlaceSite)(IOleDocumentView* self, IOleInPlaceSite** site);
  HRESULT(STDMETHODCALLTYPE* GetDocument)(IOleDocumentView* self, IUnknown** document);
  HRESULT(STDMETHODCALLTYPE* SetRect)(IOleDocumentView* self, RECT* view);
  HRESULT(STDMETHODCALLTYPE* GetRect)(IOleDocumentView* self, RECT* view);
  HRESULT(STDMETHODCALLTYPE* SetRectComplex)(IOleDocumentView* self, RECT* view, RECT* hscroll, RECT* vscroll,
                                             RECT* size_box);
  HRESULT(STDMETHODCALLTYPE* Show)(IOleDocumentView* self, BOOL show);
  HRESULT(STDMETHODCALLTYPE* UIActivate)(IOleDocumentView* self, BOOL activate);
  HRESULT(STDMETHODCALLTYPE* Open)(IOleDocumentView* self);
  HRESULT(STDMETHODCALLTYPE* CloseView)(IOleDocumentView* self, DWORD reserved);
  HRESULT(STDMETHODCALLTYPE* SaveViewState)(IOleDocumentView* self, IStream* state);
  HRESULT(STDMETHODCALLTYPE* ApplyViewState)(IOleDocumentView* self, IStream* state);
  HRESULT(STDMETHODCALLTYPE* Clone)(IOleDocumentView* self, IOleInPlaceSite* site, IOleDocumentView** out);
} IOleDocumentViewVtbl;
struct IOleDocumentView {
  const IOleDocumentViewVtbl* lpVtbl;
};

typedef struct IEnumOleDocumentViewsVtbl {
  KVPLAT_ENUM_SLOTS(IEnumOleDocumentViews, IOleDocumentView*);
} IEnumOleDocumentViewsVtbl;
struct IEnumOleDocumentViews {
  const IEnumOleDocumentViewsVtbl* lpVtbl;
};

#ifdef __cplusplus
static_assert(sizeof(IOleDocumentVtbl) == 6 * sizeof(void*), "document slots");
static_assert(sizeof(IOleDocumentViewVtbl) == 16 * sizeof(void*), "document view slots");
#endif

/* The one definitions of the process (oleiids.cpp). */
WINBASEAPI const IID IID_IOleDocument;
WINBASEAPI const IID IID_IOleDocumentSite;
WINBASEAPI const IID IID_IOleDocumentView;
WINBASEAPI const IID IID_IEnumOleDocumentViews;

#endif
