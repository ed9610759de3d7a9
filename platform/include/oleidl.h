/* Embedded objects: the data-transfer records (FORMATETC, STGMEDIUM), the
 * data object that takes and gives data in those formats, the embedded
 * object itself (IOleObject) and the running state of an object's server
 * (IRunnableObject); the sites a container gives its objects, in-place
 * activation, views and the presentation cache, persistence in storages and
 * streams, advise sinks and their holders, links, and drag and drop.
 *
 * The operations of IDataObject and IOleObject that take a pointer typed
 * void* take the interface named in the comment beside the slot. */
#ifndef KVPLAT_OLEIDL_H
#define KVPLAT_OLEIDL_H
#include "objbase.h"
#include "unknwn.h"
#include "winuser.h"

/* Declares embedding interfaces in plain C form: an object is a struct holding one pointer to a
   constant table of function pointers, and each call passes the object back as the first argument.
   Formats (FORMATETC) and media (STGMEDIUM) are the currency between data objects, caches, advise
   sinks and drop targets. A container talks to its object through IOleObject and the object
   answers through the client and in-place sites. Tables that extend another repeat its slots
   first, in the same order, so slot order is a binary contract, and the assertions near the end
   check record sizes and slot counts. */
typedef WORD CLIPFORMAT;

/* Aspects of an object's presentation. */
#define DVASPECT_CONTENT 1
/* Aspects are single bits so that several can be joined where a set is wanted, as in the `aspects`
   argument of SetAdvise: content and icon together are 1 | 4 = 5. A FORMATETC names one aspect at
   a time. */
#define DVASPECT_THUMBNAIL 2
#define DVASPECT_ICON 4
#define DVASPECT_DOCPRINT 8

/* Kinds of storage medium (bits of FORMATETC.tymed). */
#define TYMED_NULL 0
/* A request may join several kinds it accepts, for example TYMED_HGLOBAL | TYMED_ISTREAM = 5, and
   the provider picks one. The STGMEDIUM that comes back names exactly the one picked, because that
   value selects the union member to read. */
#define TYMED_HGLOBAL 1
#define TYMED_FILE 2
#define TYMED_ISTREAM 4
#define TYMED_ISTORAGE 8
#define TYMED_GDI 16
#define TYMED_MFPICT 32
#define TYMED_ENHMF 64

/* Directions of a format enumeration. */
#define DATADIR_GET 1
/* A data object may take formats it does not give, so the two directions are enumerated separately
   through EnumFormatEtc. */
#define DATADIR_SET 2

/* Advise flags. */
#define ADVF_NODATA 1
/* The flags combine. ADVF_PRIMEFIRST | ADVF_ONLYONCE = 6 asks for one notification sent at once
   and then drops the connection, which works like an asynchronous GetData. With ADVF_NODATA the
   sink is told of the change without the data and must fetch it if it wants it. */
#define ADVF_PRIMEFIRST 2
#define ADVF_ONLYONCE 4
/* Asks for the data once more when the object stops running, the last moment at which a sink can
   still get it from the live object. */
#define ADVF_DATAONSTOP 64
/* The ADVFCACHE_* bits concern the presentation cache and share one number space with the ADVF_*
   bits, so one DWORD can carry both without a clash. */
#define ADVFCACHE_NOHANDLER 8
#define ADVFCACHE_FORCEBUILTIN 16
#define ADVFCACHE_ONSAVE 32

/* Target device: sizes and offsets of the four texts that follow. */
typedef struct tagDVTARGETDEVICE {
  /* Counts the bytes of the whole block, including what follows the fixed part. Copying
     sizeof(DVTARGETDEVICE) bytes would cut the variable part off, so a copy has to go by this
     field. */
  DWORD tdSize;
  /* The offsets count bytes from the start of the structure, not from tdData. tdData itself lies
     at 12 (4 bytes of size and four 2-byte offsets), so data placed first in it has offset 12. An
     offset of 0 means the item is absent. */
  WORD tdDriverNameOffset;
  WORD tdDeviceNameOffset;
  WORD tdPortNameOffset;
  WORD tdExtDevmodeOffset;
  /* Declared with one element only to name where the variable data begins; the real length follows
     from tdSize. */
  BYTE tdData[1];
} DVTARGETDEVICE;

/* Describes one rendering: which format, for which device, which aspect, which piece and on which
   medium. The same record serves as a request, as an enumerated offer and as the key of an advise
   or cache connection. */
typedef struct tagFORMATETC {
  /* A 2-byte clipboard format number. Two bytes of padding follow it, so code that compares
     records by raw memory would also compare those bytes; compare the fields instead. */
  CLIPFORMAT cfFormat;
  /* When an enumerator hands out a record with a non-null pointer here, the block comes from the
     task allocator and the receiver frees it. Copying the record alone leaves both copies pointing
     at the same block. */
  DVTARGETDEVICE* ptd; /* target device, null for any */
  DWORD dwAspect;
  /* Picks a piece of a presentation that is split up, such as a page; -1 means the whole and is
     the usual value for content, thumbnail and icon. */
  LONG lindex;
  DWORD tymed;
} FORMATETC;

/* Carries the data itself. `tymed` must be read before the union is touched, since the members
   overlap in the same 4 bytes. ReleaseStgMedium is the usual way to dispose of one, as it follows
   both `tymed` and pUnkForRelease. */
typedef struct tagSTGMEDIUM {
  DWORD tymed;
  union {
    /* TYMED_MFPICT also arrives here, but the block then holds a METAFILEPICT whose metafile is a
       handle of its own. Freeing just the block would leak that metafile. */
    HGLOBAL hGlobal;     /* TYMED_HGLOBAL; TYMED_MFPICT: a METAFILEPICT block */
    HBITMAP hBitmap;     /* TYMED_GDI */
    HENHMETAFILE hEnhMetaFile; /* TYMED_ENHMF */
    LPOLESTR lpszFileName; /* TYMED_FILE, from the task allocator */
    IStream* pstm;       /* TYMED_ISTREAM */
    void* pstg;          /* TYMED_ISTORAGE: an IStorage */
  };
  /* Decides who disposes of the medium. Null leaves the receiver to free it according to its kind;
     otherwise the receiver releases this interface and the provider frees the medium when it sees
     fit. Set it to null explicitly when filling a medium, because a leftover value would be called
     through. */
  IUnknown* pUnkForRelease;
} STGMEDIUM;

/* The name is declared before the table because the slots take a pointer to the object while the
   object holds a pointer to the table. The other interfaces here follow the same pattern. */
typedef struct IDataObject IDataObject;
typedef struct IDataObjectVtbl {
  KVPLAT_UNKNOWN_SLOTS(IDataObject);
  /* The provider allocates the medium and fills `medium`; on success the caller owns it and
     releases it. */
  HRESULT(STDMETHODCALLTYPE* GetData)(IDataObject* self, FORMATETC* format, STGMEDIUM* medium);
  /* Unlike GetData, the caller supplies the medium, with its `tymed` and handle already set, and
     the object writes into it. The caller keeps ownership, and a block that is too small is a
     failure, not a reason to reallocate. */
  HRESULT(STDMETHODCALLTYPE* GetDataHere)(IDataObject* self, FORMATETC* format, STGMEDIUM* medium);
  /* Tests whether GetData would accept the format without rendering anything. Compare the answer
     with S_OK rather than using SUCCEEDED, since S_FALSE also counts as success. */
  HRESULT(STDMETHODCALLTYPE* QueryGetData)(IDataObject* self, FORMATETC* format);
  /* Lets a caller find out that two requests would give the same rendering. DATA_S_SAMEFORMATETC
     says that the output equals the input; it is a success code, so a test for S_OK alone misses
     it. */
  HRESULT(STDMETHODCALLTYPE* GetCanonicalFormatEtc)(IDataObject* self, FORMATETC* in, FORMATETC* out);
  /* release TRUE: the object takes the medium over. */
  HRESULT(STDMETHODCALLTYPE* SetData)(IDataObject* self, FORMATETC* format, STGMEDIUM* medium, BOOL release);
  HRESULT(STDMETHODCALLTYPE* EnumFormatEtc)(IDataObject* self, DWORD direction, void** out /* IEnumFORMATETC */);
  /* `connection` receives the number that DUnadvise needs later. The object holds a reference on
     the sink until then, so a sink that is itself kept alive by the connection does not go away
     before it is unadvised. */
  HRESULT(STDMETHODCALLTYPE* DAdvise)(IDataObject* self, FORMATETC* format, DWORD flags, void* sink /* IAdviseSink */,
                                      DWORD* connection);
  HRESULT(STDMETHODCALLTYPE* DUnadvise)(IDataObject* self, DWORD connection);
  HRESULT(STDMETHODCALLTYPE* EnumDAdvise)(IDataObject* self, void** out /* IEnumSTATDATA */);
} IDataObjectVtbl;
/* An implementation places this pointer at the very start of its own object, so that `self` can be
   converted back to the implementing type. The table is constant and can be shared by all
   instances. */
struct IDataObject {
  const IDataObjectVtbl* lpVtbl;
};

/* GetUserType forms and Close options. */
#define USERCLASSTYPE_FULL 1
#define USERCLASSTYPE_SHORT 2
#define USERCLASSTYPE_APPNAME 3
/* Close options and the user-type forms above are separate sets whose values overlap: 1 means the
   full name for GetUserType but discarding changes for Close. */
#define OLECLOSE_SAVEIFDIRTY 0
#define OLECLOSE_NOSAVE 1
#define OLECLOSE_PROMPTSAVE 2

typedef struct IOleObject IOleObject;
typedef struct IOleObjectVtbl {
  KVPLAT_UNKNOWN_SLOTS(IOleObject);
  /* The object keeps a reference to the site, and the container passes null to have it dropped. A
     class with OLEMISC_SETCLIENTSITEFIRST needs this call before its state is loaded or
     initialised; others accept it afterwards. */
  HRESULT(STDMETHODCALLTYPE* SetClientSite)(IOleObject* self, void* site /* IOleClientSite */);
  HRESULT(STDMETHODCALLTYPE* GetClientSite)(IOleObject* self, void** site /* IOleClientSite */);
  HRESULT(STDMETHODCALLTYPE* SetHostNames)(IOleObject* self, LPCOLESTR app, LPCOLESTR object);
  /* Takes the object from running back to loaded; it is not a release, and the container still
     drops its own references. `save_option` is one of the OLECLOSE_* values, and saving goes
     through the client site's SaveObject. */
  HRESULT(STDMETHODCALLTYPE* Close)(IOleObject* self, DWORD save_option);
  HRESULT(STDMETHODCALLTYPE* SetMoniker)(IOleObject* self, DWORD which, void* moniker /* IMoniker */);
  HRESULT(STDMETHODCALLTYPE* GetMoniker)(IOleObject* self, DWORD assign, DWORD which, void** moniker /* IMoniker */);
  HRESULT(STDMETHODCALLTYPE* InitFromData)(IOleObject* self, IDataObject* data, BOOL creation, DWORD reserved);
  HRESULT(STDMETHODCALLTYPE* GetClipboardData)(IOleObject* self, DWORD reserved, IDataObject** data);
  /* Negative verbs are the predefined OLEIVERB_* ones, zero is the primary verb and positive ones
     belong to the class. `rect` is in pixels relative to `parent`. An unknown verb may yield
     OLEOBJ_S_INVALIDVERB, which means that the primary verb was carried out instead and passes a
     SUCCEEDED test. */
  HRESULT(STDMETHODCALLTYPE* DoVerb)(IOleObject* self, LONG verb, void* msg /* MSG */, void* site /* IOleClientSite */,
                                     LONG index, HWND parent, const RECT* rect);
  HRESULT(STDMETHODCALLTYPE* EnumVerbs)(IOleObject* self, void** out /* IEnumOLEVERB */);
  HRESULT(STDMETHODCALLTYPE* Update)(IOleObject* self);
  /* S_OK means up to date and S_FALSE means not, so SUCCEEDED cannot tell the two apart. */
  HRESULT(STDMETHODCALLTYPE* IsUpToDate)(IOleObject* self);
  HRESULT(STDMETHODCALLTYPE* GetUserClassID)(IOleObject* self, CLSID* clsid);
  /* The name comes from the task allocator; the caller frees it. */
  HRESULT(STDMETHODCALLTYPE* GetUserType)(IOleObject* self, DWORD form, LPOLESTR* name);
  /* The size is in HIMETRIC, hundredths of a millimetre, not pixels. One inch is 2540 units, so
     192 pixels at 96 dots per inch become 192 * 2540 / 96 = 5080. */
  HRESULT(STDMETHODCALLTYPE* SetExtent)(IOleObject* self, DWORD aspect, SIZE* size);
  HRESULT(STDMETHODCALLTYPE* GetExtent)(IOleObject* self, DWORD aspect, SIZE* size);
  HRESULT(STDMETHODCALLTYPE* Advise)(IOleObject* self, void* sink /* IAdviseSink */, DWORD* connection);
  HRESULT(STDMETHODCALLTYPE* Unadvise)(IOleObject* self, DWORD connection);
  HRESULT(STDMETHODCALLTYPE* EnumAdvise)(IOleObject* self, void** out /* IEnumSTATDATA */);
  /* The answer joins OLEMISC_* bits and can differ by aspect, so ask for the aspect that is going
     to be shown. */
  HRESULT(STDMETHODCALLTYPE* GetMiscStatus)(IOleObject* self, DWORD aspect, DWORD* status);
  HRESULT(STDMETHODCALLTYPE* SetColorScheme)(IOleObject* self, void* palette /* LOGPALETTE */);
} IOleObjectVtbl;
struct IOleObject {
  const IOleObjectVtbl* lpVtbl;
};

typedef struct IRunnableObject IRunnableObject;
typedef struct IRunnableObjectVtbl {
  KVPLAT_UNKNOWN_SLOTS(IRunnableObject);
  HRESULT(STDMETHODCALLTYPE* GetRunningClass)(IRunnableObject* self, CLSID* clsid);
  HRESULT(STDMETHODCALLTYPE* Run)(IRunnableObject* self, void* bind_context);
  /* This slot answers a BOOL, not an HRESULT: nonzero means running. Tested as an HRESULT it would
     read backwards, since S_OK is 0 and so is FALSE. */
  BOOL(STDMETHODCALLTYPE* IsRunning)(IRunnableObject* self);
  /* Locks count, so every TRUE needs a matching FALSE. `last_unlock_closes` matters when the count
     falls to zero and decides whether the object then closes. */
  HRESULT(STDMETHODCALLTYPE* LockRunning)(IRunnableObject* self, BOOL lock, BOOL last_unlock_closes);
  /* Tells the object that it is embedded, so that outside references to it do not by themselves
     keep it running. Without it an embedded object's server can stay alive after the container is
     done. */
  HRESULT(STDMETHODCALLTYPE* SetContainedObject)(IRunnableObject* self, BOOL contained);
} IRunnableObjectVtbl;
struct IRunnableObject {
  const IRunnableObjectVtbl* lpVtbl;
};

/* Miscellaneous status bits (GetMiscStatus, the registry's MiscStatus). */
#define OLEMISC_RECOMPOSEONRESIZE 0x1
/* The values are bits of one DWORD and are tested with &, not compared: a control that is
   inside-out and activates when visible has at least 0x80 | 0x100 = 0x180. */
#define OLEMISC_ONLYICONIC 0x2
#define OLEMISC_INSERTNOTREPLACE 0x4
#define OLEMISC_STATIC 0x8
#define OLEMISC_CANTLINKINSIDE 0x10
#define OLEMISC_CANLINKBYOLE1 0x20
#define OLEMISC_ISLINKOBJECT 0x40
#define OLEMISC_INSIDEOUT 0x80
#define OLEMISC_ACTIVATEWHENVISIBLE 0x100
#define OLEMISC_RENDERINGISDEVICEINDEPENDENT 0x200
#define OLEMISC_INVISIBLEATRUNTIME 0x400
#define OLEMISC_ALWAYSRUN 0x800
#define OLEMISC_ACTSLIKEBUTTON 0x1000
#define OLEMISC_ACTSLIKELABEL 0x2000
#define OLEMISC_NOUIACTIVATE 0x4000
#define OLEMISC_ALIGNABLE 0x8000
#define OLEMISC_SIMPLEFRAME 0x10000
#define OLEMISC_SETCLIENTSITEFIRST 0x20000
#define OLEMISC_IMEMODE 0x40000
#define OLEMISC_IGNOREACTIVATEWHENVISIBLE 0x80000
#define OLEMISC_WANTSTOMENUMERGE 0x100000
#define OLEMISC_SUPPORTSMULTILEVELUNDO 0x200000

/* Verbs every object knows, and the flags of an OLEVERB. */
#define OLEIVERB_PRIMARY 0L
/* Negative numbers keep the common verbs apart from a class's own, which count up from 0. A
   container usually leaves the negative ones out of the object's menu and calls them itself. */
#define OLEIVERB_SHOW (-1L)
#define OLEIVERB_OPEN (-2L)
#define OLEIVERB_HIDE (-3L)
#define OLEIVERB_UIACTIVATE (-4L)
#define OLEIVERB_INPLACEACTIVATE (-5L)
#define OLEIVERB_DISCARDUNDOSTATE (-6L)
#define OLEIVERB_PROPERTIES (-7L)
#define OLEVERBATTRIB_NEVERDIRTIES 1
/* Marks the verbs meant for the container's menu. The attributes are bits, so a verb that is
   listed there and leaves the object unchanged has 1 | 2 = 3. */
#define OLEVERBATTRIB_ONCONTAINERMENU 2

typedef struct tagOLEVERB {
  /* The number given to DoVerb. It is independent of the menu command id and of the position in
     the enumeration, so a container has to keep the mapping from command to verb. */
  LONG lVerb;
  LPOLESTR lpszVerbName;
  DWORD fuFlags; /* menu flags (MF_*) */
  DWORD grfAttribs;
} OLEVERB, *LPOLEVERB;

/* Monikers an object is asked for, and how. */
#define OLEGETMONIKER_ONLYIFTHERE 1
/* Asking with OLEGETMONIKER_ONLYIFTHERE creates nothing and may fail, while this one may assign a
   moniker and so make the object linkable from outside. */
#define OLEGETMONIKER_FORCEASSIGN 2
#define OLEGETMONIKER_UNASSIGN 3
#define OLEGETMONIKER_TEMPFORUSER 4
#define OLEWHICHMK_CONTAINER 1
#define OLEWHICHMK_OBJREL 2
#define OLEWHICHMK_OBJFULL 3

/* How a new object is drawn (the OleCreate family's render option). */
#define OLERENDER_NONE 0
/* OLERENDER_DRAW lets the object choose the format to cache, whereas OLERENDER_FORMAT needs a
   FORMATETC from the caller to say which data to keep. */
#define OLERENDER_DRAW 1
#define OLERENDER_FORMAT 2
#define OLERENDER_ASIS 3

/* Link update options and bind flags. */
#define OLEUPDATE_ALWAYS 1
/* The value 2 is not used between the two options, so treat them as separate constants and not as
   a range or as bits. */
#define OLEUPDATE_ONCALL 3
/* Without this bit, binding to a source whose class differs from the one the link recorded is
   refused with OLE_E_CLASSDIFF; with it the binding goes ahead. */
#define OLELINKBIND_EVENIFCLASSDIFF 1

/* Embedded-object failures. */
#define OLE_E_ADVISENOTSUPPORTED ((HRESULT)0x80040003L)
/* The codes starting 0x8004 have the top bit set and become negative as an HRESULT, so FAILED is
   true. Those starting 0x0004 are successes that carry information, and a caller has to compare
   for them explicitly. */
#define OLE_E_NOCONNECTION ((HRESULT)0x80040004L)
#define OLE_E_NOTRUNNING ((HRESULT)0x80040005L)
#define OLE_E_NOCACHE ((HRESULT)0x80040006L)
#define OLE_E_BLANK ((HRESULT)0x80040007L)
#define OLE_E_CLASSDIFF ((HRESULT)0x80040008L)
#define OLE_E_CANT_GETMONIKER ((HRESULT)0x80040009L)
#define OLE_E_CANT_BINDTOSOURCE ((HRESULT)0x8004000AL)
#define OLE_E_STATIC ((HRESULT)0x8004000BL)
#define OLE_E_PROMPTSAVECANCELLED ((HRESULT)0x8004000CL)
#define OLE_E_INVALIDRECT ((HRESULT)0x8004000DL)
#define OLE_E_WRONGCOMPOBJ ((HRESULT)0x8004000EL)
#define OLE_E_INVALIDHWND ((HRESULT)0x8004000FL)
#define OLE_E_NOT_INPLACEACTIVE ((HRESULT)0x80040010L)
#define OLE_E_CANTCONVERT ((HRESULT)0x80040011L)
#define OLE_E_NOSTORAGE ((HRESULT)0x80040012L)
#define OLE_E_OLEVERB ((HRESULT)0x80040000L)
#define OLE_E_ADVF ((HRESULT)0x80040001L)
#define OLE_E_ENUM_NOMORE ((HRESULT)0x80040002L)
#define DV_E_FORMATETC ((HRESULT)0x80040064L)
#define DV_E_DVTARGETDEVICE ((HRESULT)0x80040065L)
#define DV_E_STGMEDIUM ((HRESULT)0x80040066L)
#define DV_E_STATDATA ((HRESULT)0x80040067L)
#define DV_E_LINDEX ((HRESULT)0x80040068L)
#define DV_E_TYMED ((HRESULT)0x80040069L)
#define DV_E_CLIPFORMAT ((HRESULT)0x8004006AL)
#define DV_E_DVASPECT ((HRESULT)0x8004006BL)
#define VIEW_E_DRAW ((HRESULT)0x80040140L)
#define DATA_S_SAMEFORMATETC ((HRESULT)0x00040130L)
#define CACHE_E_NOCACHE_UPDATED ((HRESULT)0x80040170L)
#define CACHE_S_FORMATETC_NOTSUPPORTED ((HRESULT)0x00040170L)
#define CACHE_S_SAMECACHE ((HRESULT)0x00040171L)
#define CACHE_S_SOMECACHES_NOTUPDATED ((HRESULT)0x00040172L)
#define OLEOBJ_E_NOVERBS ((HRESULT)0x80040180L)
#define OLEOBJ_E_INVALIDVERB ((HRESULT)0x80040181L)
/* Differs from OLEOBJ_E_NOVERBS only in the top bit (0x00040180 against 0x80040180) yet means
   something else. Compare whole values; the low half alone is ambiguous. */
#define OLEOBJ_S_INVALIDVERB ((HRESULT)0x00040180L)
#define OLEOBJ_S_CANNOT_DOVERB_NOW ((HRESULT)0x00040181L)
#define INPLACE_E_NOTUNDOABLE ((HRESULT)0x800401A0L)
#define INPLACE_E_NOTOOLSPACE ((HRESULT)0x800401A1L)
#define CLIPBRD_E_CANT_OPEN ((HRESULT)0x800401D0L)
#define CLIPBRD_E_CANT_EMPTY ((HRESULT)0x800401D1L)
#define CLIPBRD_E_CANT_SET ((HRESULT)0x800401D2L)
#define CLIPBRD_E_BAD_DATA ((HRESULT)0x800401D3L)
#define CLIPBRD_E_CANT_CLOSE ((HRESULT)0x800401D4L)
#define OLE_S_USEREG ((HRESULT)0x00040000L)
#define OLE_S_STATIC ((HRESULT)0x00040001L)
#define OLE_S_MAC_CLIPFORMAT ((HRESULT)0x00040002L)
/* QueryContinueDrag returns this and DRAGDROP_S_CANCEL to end the drag, and DoDragDrop reports the
   outcome with the same codes. Both pass SUCCEEDED, so a source must compare for DRAGDROP_S_DROP
   before it deletes data that was moved. */
#define DRAGDROP_S_DROP ((HRESULT)0x00040100L)
#define DRAGDROP_S_CANCEL ((HRESULT)0x00040101L)
#define DRAGDROP_S_USEDEFAULTCURSORS ((HRESULT)0x00040102L)
#define DRAGDROP_E_NOTREGISTERED ((HRESULT)0x80040100L)
#define DRAGDROP_E_ALREADYREGISTERED ((HRESULT)0x80040101L)
#define DRAGDROP_E_INVALIDHWND ((HRESULT)0x80040102L)
#define CONVERT10_E_OLESTREAM_GET ((HRESULT)0x800401C0L)
#define CONVERT10_E_OLESTREAM_PUT ((HRESULT)0x800401C1L)
#define CONVERT10_E_OLESTREAM_FMT ((HRESULT)0x800401C2L)
#define CONVERT10_E_OLESTREAM_BITMAP_TO_DIB ((HRESULT)0x800401C3L)
#define CONVERT10_E_STG_FMT ((HRESULT)0x800401C4L)
#define CONVERT10_S_NO_PRESENTATION ((HRESULT)0x000401C0L)
#define REGDB_E_WRITEREGDB ((HRESULT)0x80040151L)
#define REGDB_E_KEYMISSING ((HRESULT)0x80040152L)
#define REGDB_E_INVALIDVALUE ((HRESULT)0x80040153L)

/* The in-place frame the container describes to an activating object. */
typedef struct tagOIFI {
  /* Set by the object before it passes the record to the site's GetWindowContext, so that the
     container knows which layout it is filling. */
  UINT cb; /* sizeof(OLEINPLACEFRAMEINFO) */
  BOOL fMDIApp;
  HWND hwndFrame;
  /* The object's server uses this table to recognise the container's shortcuts while the object
     has the focus. The container remains its owner. */
  HACCEL haccel;
  UINT cAccelEntries;
} OLEINPLACEFRAMEINFO, *LPOLEINPLACEFRAMEINFO;

/* Counts of menus in the six groups of a merged menu: file, edit,
 * container, object, window, help; even entries the container's, odd ones
 * the object's. */
typedef struct tagOleMenuGroupWidths {
  /* The container fills entries 0, 2 and 4 in InsertMenus, then the object inserts its menus and
     fills 1, 3 and 5. With widths 1, 1, 2, 3, 1, 1 the object's middle group starts at menu
     position 1 + 1 + 2 = 4. Wrong counts would send menu commands to the wrong side. */
  LONG width[6];
} OLEMENUGROUPWIDTHS, *LPOLEMENUGROUPWIDTHS;

/* A menu descriptor (OleCreateMenuDescriptor): opaque. */
typedef HGLOBAL HOLEMENU;

/* Border space: the widths a tool bar wants on each side. */
typedef RECT BORDERWIDTHS;
/* Though it is a RECT, the four fields are thicknesses, not coordinates: left 0, top 26, right 0,
   bottom 0 asks for a 26-pixel strip along the top. Calling rectangle helpers such as a width
   calculation on it gives nonsense. */
typedef RECT* LPBORDERWIDTHS;
typedef const RECT* LPCBORDERWIDTHS;

/* The clipboard's "Object Descriptor" and "Link Source Descriptor": the
 * record in global memory, followed by the texts its offsets name (16-bit,
 * NUL-terminated; an offset of 0: no text). */
typedef struct tagOBJECTDESCRIPTOR {
  /* Counts the fixed 52 bytes and the texts after them. A reader should check both offsets against
     it before following them. */
  ULONG cbSize; /* the whole block */
  CLSID clsid;
  DWORD dwDrawAspect;
  SIZEL sizel; /* HIMETRIC extent */
  POINT pointl; /* HIMETRIC offset of the mouse from the object's corner */
  DWORD dwStatus; /* OLEMISC_* */
  /* A byte offset from the start of the record. The first text can start at 52; "Doc" with its
     terminator takes 4 * 2 = 8 bytes, so a second text would start at 60. */
  DWORD dwFullUserTypeName;
  DWORD dwSrcOfCopy;
} OBJECTDESCRIPTOR, *LPOBJECTDESCRIPTOR, LINKSRCDESCRIPTOR;

/* The advise connections a data object keeps. */
typedef struct tagSTATDATA {
  FORMATETC formatetc;
  DWORD advf;
  /* Written with `struct` because the plain name is introduced further down. The record holds a
     counted reference when it comes from an enumerator. */
  struct IAdviseSink* pAdvSink;
  DWORD dwConnection;
} STATDATA;

/* These names come ahead of the tables because the tables refer to one another, for example the
   site to the container and the frame to the active object. */
typedef struct IEnumFORMATETC IEnumFORMATETC;
typedef struct IEnumSTATDATA IEnumSTATDATA;
typedef struct IEnumOLEVERB IEnumOLEVERB;
typedef struct IAdviseSink IAdviseSink;
typedef struct IAdviseSink2 IAdviseSink2;
typedef struct IOleAdviseHolder IOleAdviseHolder;
typedef struct IDataAdviseHolder IDataAdviseHolder;
typedef struct IPersist IPersist;
typedef struct IPersistStorage IPersistStorage;
typedef struct IPersistStream IPersistStream;
typedef struct IParseDisplayName IParseDisplayName;
typedef struct IOleContainer IOleContainer;
typedef struct IOleClientSite IOleClientSite;
typedef struct IOleWindow IOleWindow;
typedef struct IOleInPlaceUIWindow IOleInPlaceUIWindow;
typedef struct IOleInPlaceFrame IOleInPlaceFrame;
typedef struct IOleInPlaceActiveObject IOleInPlaceActiveObject;
typedef struct IOleInPlaceObject IOleInPlaceObject;
typedef struct IOleInPlaceSite IOleInPlaceSite;
typedef struct IOleLink IOleLink;
typedef struct IViewObject IViewObject;
typedef struct IViewObject2 IViewObject2;
typedef struct IOleCache IOleCache;
typedef struct IOleCache2 IOleCache2;
typedef struct IOleCacheControl IOleCacheControl;
typedef struct IDropSource IDropSource;
typedef struct IDropTarget IDropTarget;

/* Enumerators: Next fills up to `wanted` items and answers S_FALSE when it
 * gave fewer; `fetched` may be null only when one is wanted. */
#define KVPLAT_ENUM_SLOTS(T, ITEM)                                                        \
  KVPLAT_UNKNOWN_SLOTS(T);                                                                \
  HRESULT(STDMETHODCALLTYPE* Next)(T * self, ULONG wanted, ITEM * items, ULONG * fetched); \
  HRESULT(STDMETHODCALLTYPE* Skip)(T * self, ULONG n);                                    \
  HRESULT(STDMETHODCALLTYPE* Reset)(T * self);                                            \
  HRESULT(STDMETHODCALLTYPE* Clone)(T * self, T * *out)

typedef struct IEnumFORMATETCVtbl {
  /* The slot macros leave out the semicolon after their last member, so the line that uses one
     supplies it and can add further slots after it. `T` types the `self` argument, which lets each
     interface be called without a cast. */
  KVPLAT_ENUM_SLOTS(IEnumFORMATETC, FORMATETC);
} IEnumFORMATETCVtbl;
struct IEnumFORMATETC {
  const IEnumFORMATETCVtbl* lpVtbl;
};
/* The caller releases each item's pAdvSink. */
typedef struct IEnumSTATDATAVtbl {
  KVPLAT_ENUM_SLOTS(IEnumSTATDATA, STATDATA);
} IEnumSTATDATAVtbl;
struct IEnumSTATDATA {
  const IEnumSTATDATAVtbl* lpVtbl;
};
/* The caller frees each item's lpszVerbName (task allocator). */
typedef struct IEnumOLEVERBVtbl {
  KVPLAT_ENUM_SLOTS(IEnumOLEVERB, OLEVERB);
} IEnumOLEVERBVtbl;
struct IEnumOLEVERB {
  const IEnumOLEVERBVtbl* lpVtbl;
};
/* Notifications an object sends its container. */
#define KVPLAT_ADVISESINK_SLOTS(T)                                                       \
  KVPLAT_UNKNOWN_SLOTS(T);                                                               \
  void(STDMETHODCALLTYPE* OnDataChange)(T * self, FORMATETC * format, STGMEDIUM * medium); \
  void(STDMETHODCALLTYPE* OnViewChange)(T * self, DWORD aspect, LONG index);             \
  void(STDMETHODCALLTYPE* OnRename)(T * self, IMoniker * moniker);                       \
  void(STDMETHODCALLTYPE* OnSave)(T * self);                                             \
  void(STDMETHODCALLTYPE* OnClose)(T * self)
typedef struct IAdviseSinkVtbl {
  /* Sink calls return nothing, so a sink has no way to report a failure. The medium passed to
     OnDataChange stays the sender's: a sink copies what it wants to keep and must not release it. */
  KVPLAT_ADVISESINK_SLOTS(IAdviseSink);
} IAdviseSinkVtbl;
struct IAdviseSink {
  const IAdviseSinkVtbl* lpVtbl;
};
typedef struct IAdviseSink2Vtbl {
  /* The first eight slots match IAdviseSink in order, so a pointer to this interface can serve
     where the simpler one is expected. OnLinkSrcChange has to stay behind them. */
  KVPLAT_ADVISESINK_SLOTS(IAdviseSink2);
  void(STDMETHODCALLTYPE* OnLinkSrcChange)(IAdviseSink2* self, IMoniker* moniker);
} IAdviseSink2Vtbl;
struct IAdviseSink2 {
  const IAdviseSink2Vtbl* lpVtbl;
};

/* The sinks an object keeps (CreateOleAdviseHolder): connections number
 * from 1; Unadvise of an unknown one answers OLE_E_NOCONNECTION. */
typedef struct IOleAdviseHolderVtbl {
  KVPLAT_UNKNOWN_SLOTS(IOleAdviseHolder);
  /* An object can pass its own IOleObject::Advise, Unadvise and EnumAdvise calls on to this holder
     and then call the SendOn* slots when the event occurs, instead of keeping a list of sinks. */
  HRESULT(STDMETHODCALLTYPE* Advise)(IOleAdviseHolder* self, IAdviseSink* sink, DWORD* connection);
  HRESULT(STDMETHODCALLTYPE* Unadvise)(IOleAdviseHolder* self, DWORD connection);
  HRESULT(STDMETHODCALLTYPE* EnumAdvise)(IOleAdviseHolder* self, IEnumSTATDATA** out);
  HRESULT(STDMETHODCALLTYPE* SendOnRename)(IOleAdviseHolder* self, IMoniker* moniker);
  HRESULT(STDMETHODCALLTYPE* SendOnSave)(IOleAdviseHolder* self);
  HRESULT(STDMETHODCALLTYPE* SendOnClose)(IOleAdviseHolder* self);
} IOleAdviseHolderVtbl;
struct IOleAdviseHolder {
  const IOleAdviseHolderVtbl* lpVtbl;
};

/* The data sinks of a data object (CreateDataAdviseHolder). */
typedef struct IDataAdviseHolderVtbl {
  KVPLAT_UNKNOWN_SLOTS(IDataAdviseHolder);
  /* `data` is needed here as well as when sending, because ADVF_PRIMEFIRST makes the holder fetch
     and send the data during this call. `format` and `advf` are kept per connection. */
  HRESULT(STDMETHODCALLTYPE* Advise)(IDataAdviseHolder* self, IDataObject* data, FORMATETC* format, DWORD advf,
                                     IAdviseSink* sink, DWORD* connection);
  HRESULT(STDMETHODCALLTYPE* Unadvise)(IDataAdviseHolder* self, DWORD connection);
  HRESULT(STDMETHODCALLTYPE* EnumAdvise)(IDataAdviseHolder* self, IEnumSTATDATA** out);
  /* Asks `data` for the format each connection wants and passes it to the sink. An object that is
     shutting down gives ADVF_DATAONSTOP in `advf` so that the connections that asked for it
     receive the final data. */
  HRESULT(STDMETHODCALLTYPE* SendOnDataChange)(IDataAdviseHolder* self, IDataObject* data, DWORD reserved,
                                               DWORD advf);
} IDataAdviseHolderVtbl;
struct IDataAdviseHolder {
  const IDataAdviseHolderVtbl* lpVtbl;
};

/* Persistence: the class that reads the state back, and the state in a
 * storage (with the hand-off states of Save, SaveCompleted, HandsOff) or a
 * stream. */
typedef struct IPersistVtbl {
  KVPLAT_UNKNOWN_SLOTS(IPersist);
  HRESULT(STDMETHODCALLTYPE* GetClassID)(IPersist* self, CLSID* clsid);
} IPersistVtbl;
struct IPersist {
  const IPersistVtbl* lpVtbl;
};
typedef struct IPersistStorageVtbl {
  KVPLAT_UNKNOWN_SLOTS(IPersistStorage);
  /* GetClassID repeats the IPersist slot at the same index, directly after the three of IUnknown,
     so this interface can also be used as an IPersist. */
  HRESULT(STDMETHODCALLTYPE* GetClassID)(IPersistStorage* self, CLSID* clsid);
  /* S_OK means there are unsaved changes and S_FALSE means there are none. SUCCEEDED is true for
     both, so compare with S_OK. */
  HRESULT(STDMETHODCALLTYPE* IsDirty)(IPersistStorage* self);
  /* Called once for a new object, in place of Load, which serves an existing one. An object gets
     one of the two and keeps the storage it receives for later incremental access. */
  HRESULT(STDMETHODCALLTYPE* InitNew)(IPersistStorage* self, IStorage* storage);
  HRESULT(STDMETHODCALLTYPE* Load)(IPersistStorage* self, IStorage* storage);
  /* After this the object may read its storage but must not write to it until SaveCompleted.
     `same_as_load` TRUE says that `storage` is the one from InitNew or Load, so that unchanged
     parts can be left as they are. */
  HRESULT(STDMETHODCALLTYPE* Save)(IPersistStorage* self, IStorage* storage, BOOL same_as_load);
  /* Ends the state entered by Save or HandsOffStorage. A non-null storage replaces the one the
     object held; null keeps the current one and is not valid after HandsOffStorage, when the
     object holds none. */
  HRESULT(STDMETHODCALLTYPE* SaveCompleted)(IPersistStorage* self, IStorage* storage);
  /* Makes the object release its storage and the streams and storages opened within it, so that
     the container can rename or replace the file. The object cannot reach its storage until
     SaveCompleted gives it one. */
  HRESULT(STDMETHODCALLTYPE* HandsOffStorage)(IPersistStorage* self);
} IPersistStorageVtbl;
struct IPersistStorage {
  const IPersistStorageVtbl* lpVtbl;
};
typedef struct IPersistStreamVtbl {
  KVPLAT_UNKNOWN_SLOTS(IPersistStream);
  HRESULT(STDMETHODCALLTYPE* GetClassID)(IPersistStream* self, CLSID* clsid);
  HRESULT(STDMETHODCALLTYPE* IsDirty)(IPersistStream* self);
  HRESULT(STDMETHODCALLTYPE* Load)(IPersistStream* self, IStream* stream);
  /* `clear_dirty` FALSE writes a copy and leaves the object marked as changed, as a save to a
     second place needs. The stream is written from its current position and is not the object's to
     keep. */
  HRESULT(STDMETHODCALLTYPE* Save)(IPersistStream* self, IStream* stream, BOOL clear_dirty);
  /* An upper bound in bytes for what Save would write, used to reserve room. An estimate that is
     too low can make a save into a fixed-size stream fail. */
  HRESULT(STDMETHODCALLTYPE* GetSizeMax)(IPersistStream* self, ULARGE_INTEGER* size);
} IPersistStreamVtbl;
struct IPersistStream {
  const IPersistStreamVtbl* lpVtbl;
};

/* A container of objects: the base of the item container (moniker.h). */
typedef struct IParseDisplayNameVtbl {
  KVPLAT_UNKNOWN_SLOTS(IParseDisplayName);
  /* `eaten` receives the number of characters understood, so that a caller can go on parsing the
     rest of a composite name or point at the place where parsing stopped. */
  HRESULT(STDMETHODCALLTYPE* ParseDisplayName)(IParseDisplayName* self, IBindCtx* bc, LPOLESTR name, ULONG* eaten,
                                               IMoniker** out);
} IParseDisplayNameVtbl;
struct IParseDisplayName {
  const IParseDisplayNameVtbl* lpVtbl;
};
/* Enumeration flags of EnumObjects. */
#define OLECONTF_EMBEDDINGS 1
/* The kinds are bits: embeddings and links together are 1 | 2 = 3. OLECONTF_ONLYUSER and
   OLECONTF_ONLYIFRUNNING narrow the chosen kinds. */
#define OLECONTF_LINKS 2
#define OLECONTF_OTHERS 4
#define OLECONTF_ONLYUSER 8
#define OLECONTF_ONLYIFRUNNING 16
typedef struct IOleContainerVtbl {
  KVPLAT_UNKNOWN_SLOTS(IOleContainer);
  HRESULT(STDMETHODCALLTYPE* ParseDisplayName)(IOleContainer* self, IBindCtx* bc, LPOLESTR name, ULONG* eaten,
                                               IMoniker** out);
  HRESULT(STDMETHODCALLTYPE* EnumObjects)(IOleContainer* self, DWORD flags, IEnumUnknown** out);
  /* Keeps the container running while something outside uses an object in it. Each TRUE needs its
     FALSE, or the container stays alive. */
  HRESULT(STDMETHODCALLTYPE* LockContainer)(IOleContainer* self, BOOL lock);
} IOleContainerVtbl;
struct IOleContainer {
  const IOleContainerVtbl* lpVtbl;
};

/* The container's side of one embedded object. */
typedef struct IOleClientSiteVtbl {
  KVPLAT_UNKNOWN_SLOTS(IOleClientSite);
  /* The object calls this to ask for saving; the container answers by calling back into the
     object's IPersistStorage Save and SaveCompleted. The object must therefore be ready for those
     calls before this one returns. */
  HRESULT(STDMETHODCALLTYPE* SaveObject)(IOleClientSite* self);
  HRESULT(STDMETHODCALLTYPE* GetMoniker)(IOleClientSite* self, DWORD assign, DWORD which, IMoniker** out);
  HRESULT(STDMETHODCALLTYPE* GetContainer)(IOleClientSite* self, IOleContainer** out);
  HRESULT(STDMETHODCALLTYPE* ShowObject)(IOleClientSite* self);
  /* Tells the container whether the object is open in a window of its own, which is when
     containers hatch its place in the document. */
  HRESULT(STDMETHODCALLTYPE* OnShowWindow)(IOleClientSite* self, BOOL show);
  HRESULT(STDMETHODCALLTYPE* RequestNewObjectLayout)(IOleClientSite* self);
} IOleClientSiteVtbl;
struct IOleClientSite {
  const IOleClientSiteVtbl* lpVtbl;
};

/* In-place activation: every participant has a window. */
#define KVPLAT_OLEWINDOW_SLOTS(T)                                 \
  KVPLAT_UNKNOWN_SLOTS(T);                                        \
  HRESULT(STDMETHODCALLTYPE* GetWindow)(T * self, HWND * window); \
  HRESULT(STDMETHODCALLTYPE* ContextSensitiveHelp)(T * self, BOOL enter)
typedef struct IOleWindowVtbl {
  /* The shared base of the in-place interfaces: three IUnknown slots and two of its own, so the
     interfaces built on it add theirs from index 5. */
  KVPLAT_OLEWINDOW_SLOTS(IOleWindow);
} IOleWindowVtbl;
struct IOleWindow {
  const IOleWindowVtbl* lpVtbl;
};

/* Shared by document and frame windows. An object first asks GetBorder for the area, proposes
   widths with RequestBorderSpace and, once those are accepted, claims them with SetBorderSpace
   before placing its tool bars. SetActiveObject with a null object withdraws the active one and
   has to come before that object goes away. */
#define KVPLAT_OLEUIWINDOW_SLOTS(T)                                                                \
  KVPLAT_OLEWINDOW_SLOTS(T);                                                                       \
  HRESULT(STDMETHODCALLTYPE* GetBorder)(T * self, RECT * border);                                  \
  HRESULT(STDMETHODCALLTYPE* RequestBorderSpace)(T * self, LPCBORDERWIDTHS widths);                \
  HRESULT(STDMETHODCALLTYPE* SetBorderSpace)(T * self, LPCBORDERWIDTHS widths);                    \
  HRESULT(STDMETHODCALLTYPE* SetActiveObject)(T * self, IOleInPlaceActiveObject * active, LPCOLESTR name)
typedef struct IOleInPlaceUIWindowVtbl {
  KVPLAT_OLEUIWINDOW_SLOTS(IOleInPlaceUIWindow);
} IOleInPlaceUIWindowVtbl;
struct IOleInPlaceUIWindow {
  const IOleInPlaceUIWindowVtbl* lpVtbl;
};
typedef struct IOleInPlaceFrameVtbl {
  KVPLAT_OLEUIWINDOW_SLOTS(IOleInPlaceFrame);
  /* First step of menu merging: the object creates an empty menu, the container adds its groups
     here, the object adds its own and builds the descriptor, and SetMenu installs the result. */
  HRESULT(STDMETHODCALLTYPE* InsertMenus)(IOleInPlaceFrame* self, HMENU shared, LPOLEMENUGROUPWIDTHS widths);
  HRESULT(STDMETHODCALLTYPE* SetMenu)(IOleInPlaceFrame* self, HMENU shared, HOLEMENU descriptor, HWND active_object);
  /* The container takes its own entries out of the shared menu again. The object calls this after
     it has removed its menus and before it destroys the shared one, as popups still attached would
     be destroyed with it. */
  HRESULT(STDMETHODCALLTYPE* RemoveMenus)(IOleInPlaceFrame* self, HMENU shared);
  HRESULT(STDMETHODCALLTYPE* SetStatusText)(IOleInPlaceFrame* self, LPCOLESTR text);
  HRESULT(STDMETHODCALLTYPE* EnableModeless)(IOleInPlaceFrame* self, BOOL enable);
  HRESULT(STDMETHODCALLTYPE* TranslateAccelerator)(IOleInPlaceFrame* self, MSG* msg, WORD id);
} IOleInPlaceFrameVtbl;
struct IOleInPlaceFrame {
  const IOleInPlaceFrameVtbl* lpVtbl;
};

typedef struct IOleInPlaceActiveObjectVtbl {
  KVPLAT_OLEWINDOW_SLOTS(IOleInPlaceActiveObject);
  /* S_OK: the object took the message. */
  HRESULT(STDMETHODCALLTYPE* TranslateAccelerator)(IOleInPlaceActiveObject* self, MSG* msg);
  /* The frame and document notices are separate because an MDI container can switch documents
     while its frame stays active. The object shows or hides its menus and tool bars on the
     document notice. */
  HRESULT(STDMETHODCALLTYPE* OnFrameWindowActivate)(IOleInPlaceActiveObject* self, BOOL activate);
  HRESULT(STDMETHODCALLTYPE* OnDocWindowActivate)(IOleInPlaceActiveObject* self, BOOL activate);
  /* Called when the frame or document changes size. The object negotiates its border space again
     through `window`; `frame` tells it whether that is the frame or a document window. */
  HRESULT(STDMETHODCALLTYPE* ResizeBorder)(IOleInPlaceActiveObject* self, const RECT* border,
                                           IOleInPlaceUIWindow* window, BOOL frame);
  HRESULT(STDMETHODCALLTYPE* EnableModeless)(IOleInPlaceActiveObject* self, BOOL enable);
} IOleInPlaceActiveObjectVtbl;
struct IOleInPlaceActiveObject {
  const IOleInPlaceActiveObjectVtbl* lpVtbl;
};

/* InPlaceDeactivate includes leaving the UI-active state, while UIDeactivate ends just that state
   and leaves the object active in place. SetObjectRects takes both rectangles in the parent
   window's client coordinates: position (10,10)-(110,60) clipped by (0,0)-(100,50) shows
   (10,10)-(100,50). */
#define KVPLAT_OLEINPLACEOBJECT_SLOTS(T)                                               \
  KVPLAT_OLEWINDOW_SLOTS(T);                                                           \
  HRESULT(STDMETHODCALLTYPE* InPlaceDeactivate)(T * self);                             \
  HRESULT(STDMETHODCALLTYPE* UIDeactivate)(T * self);                                  \
  HRESULT(STDMETHODCALLTYPE* SetObjectRects)(T * self, const RECT* position, const RECT* clip); \
  HRESULT(STDMETHODCALLTYPE* ReactivateAndUndo)(T * self)
typedef struct IOleInPlaceObjectVtbl {
  KVPLAT_OLEINPLACEOBJECT_SLOTS(IOleInPlaceObject);
} IOleInPlaceObjectVtbl;
struct IOleInPlaceObject {
  const IOleInPlaceObjectVtbl* lpVtbl;
};

/* Activation runs CanInPlaceActivate, OnInPlaceActivate, GetWindowContext, then OnUIActivate for
   the menus; deactivation runs OnUIDeactivate, then OnInPlaceDeactivate. CanInPlaceActivate
   refuses with S_FALSE, so compare with S_OK. GetWindowContext returns references to release and
   leaves `document` null when the document window is the frame. Scroll takes its SIZE by value,
   which the stdcall stack layout depends on. */
#define KVPLAT_OLEINPLACESITE_SLOTS(T)                                                                  \
  KVPLAT_OLEWINDOW_SLOTS(T);                                                                            \
  HRESULT(STDMETHODCALLTYPE* CanInPlaceActivate)(T * self);                                             \
  HRESULT(STDMETHODCALLTYPE* OnInPlaceActivate)(T * self);                                              \
  HRESULT(STDMETHODCALLTYPE* OnUIActivate)(T * self);                                                   \
  HRESULT(STDMETHODCALLTYPE* GetWindowContext)(T * self, IOleInPlaceFrame * *frame,                     \
                                               IOleInPlaceUIWindow * *document, RECT * position,       \
                                               RECT * clip, LPOLEINPLACEFRAMEINFO info);                \
  HRESULT(STDMETHODCALLTYPE* Scroll)(T * self, SIZE extent);                                            \
  HRESULT(STDMETHODCALLTYPE* OnUIDeactivate)(T * self, BOOL undoable);                                  \
  HRESULT(STDMETHODCALLTYPE* OnInPlaceDeactivate)(T * self);                                            \
  HRESULT(STDMETHODCALLTYPE* DiscardUndoState)(T * self);                                               \
  HRESULT(STDMETHODCALLTYPE* DeactivateAndUndo)(T * self);                                              \
  HRESULT(STDMETHODCALLTYPE* OnPosRectChange)(T * self, const RECT* position)
typedef struct IOleInPlaceSiteVtbl {
  KVPLAT_OLEINPLACESITE_SLOTS(IOleInPlaceSite);
} IOleInPlaceSiteVtbl;
struct IOleInPlaceSite {
  const IOleInPlaceSiteVtbl* lpVtbl;
};

/* A link: its source by moniker or display name, its update option and
 * the binding to the running source. */
typedef struct IOleLinkVtbl {
  KVPLAT_UNKNOWN_SLOTS(IOleLink);
  /* Takes one of the OLEUPDATE_* values: automatic links follow their source, while on-call ones
     change when Update is called. */
  HRESULT(STDMETHODCALLTYPE* SetUpdateOptions)(IOleLink* self, DWORD options);
  HRESULT(STDMETHODCALLTYPE* GetUpdateOptions)(IOleLink* self, DWORD* options);
  HRESULT(STDMETHODCALLTYPE* SetSourceMoniker)(IOleLink* self, IMoniker* moniker, REFCLSID clsid);
  HRESULT(STDMETHODCALLTYPE* GetSourceMoniker)(IOleLink* self, IMoniker** moniker);
  HRESULT(STDMETHODCALLTYPE* SetSourceDisplayName)(IOleLink* self, LPCOLESTR name);
  /* The name comes from the task allocator; the caller frees it. */
  HRESULT(STDMETHODCALLTYPE* GetSourceDisplayName)(IOleLink* self, LPOLESTR* name);
  /* May start the source's server and can take long. BindIfRunning connects only to a source that
     is already running, which suits opening a document with many links. */
  HRESULT(STDMETHODCALLTYPE* BindToSource)(IOleLink* self, DWORD bind_flags, IBindCtx* bc);
  HRESULT(STDMETHODCALLTYPE* BindIfRunning)(IOleLink* self);
  /* Reports the present connection without making one, and the caller releases the returned
     reference. */
  HRESULT(STDMETHODCALLTYPE* GetBoundSource)(IOleLink* self, IUnknown** source);
  HRESULT(STDMETHODCALLTYPE* UnbindSource)(IOleLink* self);
  HRESULT(STDMETHODCALLTYPE* Update)(IOleLink* self, IBindCtx* bc);
} IOleLinkVtbl;
struct IOleLink {
  const IOleLinkVtbl* lpVtbl;
};

/* Drawing an object into a device context. `bounds` is in the target's
 * logical units; `continue_draw` (may be null) is asked between parts of a
 * long drawing. */
typedef BOOL(STDMETHODCALLTYPE* KVPLAT_DRAW_CONTINUE)(ULONG_PTR argument);
/* `argument` is handed back unchanged to `continue_draw`, whose FALSE stops the drawing.
   `window_bounds` matters when `dc` records a metafile, and is null otherwise. GetColorSet's
   palette is allocated for the caller, who frees it. The value from Freeze is the key for
   Unfreeze. SetAdvise holds a single sink, so a second call replaces the first and a null sink
   clears it. */
#define KVPLAT_VIEWOBJECT_SLOTS(T)                                                                           \
  KVPLAT_UNKNOWN_SLOTS(T);                                                                                   \
  HRESULT(STDMETHODCALLTYPE* Draw)(T * self, DWORD aspect, LONG index, void* aspect_info,                    \
                                   DVTARGETDEVICE* device, HDC target_info, HDC dc, const RECTL* bounds,     \
                                   const RECTL* window_bounds, KVPLAT_DRAW_CONTINUE continue_draw,           \
                                   ULONG_PTR argument);                                                      \
  HRESULT(STDMETHODCALLTYPE* GetColorSet)(T * self, DWORD aspect, LONG index, void* aspect_info,             \
                                          DVTARGETDEVICE* device, HDC target_info, LOGPALETTE** colors);     \
  HRESULT(STDMETHODCALLTYPE* Freeze)(T * self, DWORD aspect, LONG index, void* aspect_info, DWORD* freeze);  \
  HRESULT(STDMETHODCALLTYPE* Unfreeze)(T * self, DWORD freeze);                                              \
  HRESULT(STDMETHODCALLTYPE* SetAdvise)(T * self, DWORD aspects, DWORD advf, IAdviseSink * sink);            \
  HRESULT(STDMETHODCALLTYPE* GetAdvise)(T * self, DWORD * aspects, DWORD * advf, IAdviseSink * *sink)
typedef struct IViewObjectVtbl {
  KVPLAT_VIEWOBJECT_SLOTS(IViewObject);
} IViewObjectVtbl;
struct IViewObject {
  const IViewObjectVtbl* lpVtbl;
};
typedef struct IViewObject2Vtbl {
  /* The nine IViewObject slots come first and unchanged, with GetExtent added as the tenth. It
     reads the size from the view, so the object need not be running. */
  KVPLAT_VIEWOBJECT_SLOTS(IViewObject2);
  /* The extent in HIMETRIC. */
  HRESULT(STDMETHODCALLTYPE* GetExtent)(IViewObject2* self, DWORD aspect, LONG index, DVTARGETDEVICE* device,
                                        SIZEL* size);
} IViewObject2Vtbl;
struct IViewObject2 {
  const IViewObject2Vtbl* lpVtbl;
};

/* The presentation cache (CreateDataCache): one entry per format and aspect,
 * connection numbers from 1. */
#define KVPLAT_OLECACHE_SLOTS(T)                                                                  \
  KVPLAT_UNKNOWN_SLOTS(T);                                                                        \
  HRESULT(STDMETHODCALLTYPE* Cache)(T * self, FORMATETC * format, DWORD advf, DWORD * connection); \
  HRESULT(STDMETHODCALLTYPE* Uncache)(T * self, DWORD connection);                                \
  HRESULT(STDMETHODCALLTYPE* EnumCache)(T * self, IEnumSTATDATA * *out);                          \
  HRESULT(STDMETHODCALLTYPE* InitCache)(T * self, IDataObject * data);                            \
  HRESULT(STDMETHODCALLTYPE* SetData)(T * self, FORMATETC * format, STGMEDIUM * medium, BOOL release)
typedef struct IOleCacheVtbl {
  /* Cache adds an entry and gives the number that Uncache takes. Repeating a format that is
     already cached yields the success code CACHE_S_SAMECACHE. SetData follows the ownership rule
     of IDataObject's SetData: `release` TRUE hands the medium over. */
  KVPLAT_OLECACHE_SLOTS(IOleCache);
} IOleCacheVtbl;
struct IOleCache {
  const IOleCacheVtbl* lpVtbl;
};
#define UPDFCACHE_NODATACACHE 0x1
#define UPDFCACHE_ONSAVECACHE 0x2
#define UPDFCACHE_ONSTOPCACHE 0x4
#define UPDFCACHE_NORMALCACHE 0x8
#define UPDFCACHE_IFBLANK 0x10
/* Changes how the other bits act: an entry is updated only if it is blank. It is the top bit, so
   the value is unsigned and mode arguments have to stay DWORD. */
#define UPDFCACHE_ONLYIFBLANK 0x80000000
/* 0x10 | 0x2 = 0x12, selecting entries that are blank or cached with ADVFCACHE_ONSAVE. */
#define UPDFCACHE_IFBLANKORONSAVECACHE (UPDFCACHE_IFBLANK | UPDFCACHE_ONSAVECACHE)
/* The complement of the top bit gives 0x7FFFFFFF, every selecting bit without the blank-only
   restriction. The next constant also clears bit 0 and gives 0x7FFFFFFE. */
#define UPDFCACHE_ALL ((DWORD)~UPDFCACHE_ONLYIFBLANK)
#define UPDFCACHE_ALLBUTNODATACACHE (UPDFCACHE_ALL & (DWORD)~UPDFCACHE_NODATACACHE)
/* Says whether changed cache entries are written to storage before their memory is dropped. After
   either choice the cached data has to be read back from storage. */
#define DISCARDCACHE_SAVEIFDIRTY 0
#define DISCARDCACHE_NOSAVE 1
typedef struct IOleCache2Vtbl {
  KVPLAT_OLECACHE_SLOTS(IOleCache2);
  HRESULT(STDMETHODCALLTYPE* UpdateCache)(IOleCache2* self, IDataObject* data, DWORD mode, void* reserved);
  HRESULT(STDMETHODCALLTYPE* DiscardCache)(IOleCache2* self, DWORD option);
} IOleCache2Vtbl;
struct IOleCache2 {
  const IOleCache2Vtbl* lpVtbl;
};
/* Ties a cache to the running object it keeps up to date. */
typedef struct IOleCacheControlVtbl {
  KVPLAT_UNKNOWN_SLOTS(IOleCacheControl);
  /* The cache sets up its advise connections on `data` here and OnStop ends them, so the two calls
     come in pairs around the object's running time. */
  HRESULT(STDMETHODCALLTYPE* OnRun)(IOleCacheControl* self, IDataObject* data);
  HRESULT(STDMETHODCALLTYPE* OnStop)(IOleCacheControl* self);
} IOleCacheControlVtbl;
struct IOleCacheControl {
  const IOleCacheControlVtbl* lpVtbl;
};

/* Drag and drop: the source is asked whether to go on and for the cursor;
 * the target is told of the drag over it. */
#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
/* Joined to one of the other effects while the target scrolls, for example 0x80000001 for copy.
   Mask it off before comparing the effect with a single DROPEFFECT_* value. */
#define DROPEFFECT_SCROLL 0x80000000
/* The Alt key in a drag's key state (beside the MK_* of the mouse messages). */
#define MK_ALT 0x20
typedef struct IDropSourceVtbl {
  KVPLAT_UNKNOWN_SLOTS(IDropSource);
  /* S_OK goes on, DRAGDROP_S_DROP drops and DRAGDROP_S_CANCEL gives up. The source decides from
     `escape` and from whether the button that began the drag is still down in `key_state`. */
  HRESULT(STDMETHODCALLTYPE* QueryContinueDrag)(IDropSource* self, BOOL escape, DWORD key_state);
  /* Returning DRAGDROP_S_USEDEFAULTCURSORS leaves the cursor to the system; S_OK says that the
     source has set its own. */
  HRESULT(STDMETHODCALLTYPE* GiveFeedback)(IDropSource* self, DWORD effect);
} IDropSourceVtbl;
struct IDropSource {
  const IDropSourceVtbl* lpVtbl;
};
/* The point is passed by value: x and y in screen pixels. */
typedef struct IDropTargetVtbl {
  KVPLAT_UNKNOWN_SLOTS(IDropTarget);
  /* `effect` comes in as the effects the source allows and goes out as the one the target picks.
     DragOver and DragLeave do not receive the data object, so a target that needs it there keeps a
     reference from this call. */
  HRESULT(STDMETHODCALLTYPE* DragEnter)(IDropTarget* self, IDataObject* data, DWORD key_state, POINT point,
                                        DWORD* effect);
  HRESULT(STDMETHODCALLTYPE* DragOver)(IDropTarget* self, DWORD key_state, POINT point, DWORD* effect);
  /* Comes when the drag leaves or is cancelled, and is not sent after Drop. Both therefore have to
     release what DragEnter kept and remove any highlighting. */
  HRESULT(STDMETHODCALLTYPE* DragLeave)(IDropTarget* self);
  HRESULT(STDMETHODCALLTYPE* Drop)(IDropTarget* self, IDataObject* data, DWORD key_state, POINT point,
                                   DWORD* effect);
} IDropTargetVtbl;
struct IDropTarget {
  const IDropTargetVtbl* lpVtbl;
};

#ifdef __cplusplus
/* 2 bytes of format, 2 of padding and four 4-byte fields make 20. The sizes fix a layout with
   4-byte pointers, so a build with wider ones stops here. The checks run in C++ only. */
static_assert(sizeof(FORMATETC) == 20, "FORMATETC layout");
static_assert(sizeof(STGMEDIUM) == 12, "STGMEDIUM layout");
/* Tables are measured in pointers: 3 IUnknown slots and 9 of its own. A slot that is added or lost
   is caught, but two that are swapped are not, so order needs checking by eye. */
static_assert(sizeof(IDataObjectVtbl) == 12 * sizeof(void*), "data object slots");
static_assert(sizeof(IOleObjectVtbl) == 24 * sizeof(void*), "OLE object slots");
static_assert(sizeof(IRunnableObjectVtbl) == 8 * sizeof(void*), "runnable object slots");
static_assert(sizeof(OLEVERB) == 16, "OLEVERB layout");
static_assert(sizeof(STATDATA) == 32, "STATDATA layout");
static_assert(sizeof(OLEINPLACEFRAMEINFO) == 20, "OLEINPLACEFRAMEINFO layout");
static_assert(sizeof(OLEMENUGROUPWIDTHS) == 24, "OLEMENUGROUPWIDTHS layout");
/* 4 + 16 + 4 + 8 + 8 + 3 * 4 = 52, with no padding between the fields. */
static_assert(sizeof(OBJECTDESCRIPTOR) == 52, "OBJECTDESCRIPTOR layout: its texts follow at 52");
static_assert(sizeof(IEnumFORMATETCVtbl) == 7 * sizeof(void*), "enumerator slots");
static_assert(sizeof(IAdviseSinkVtbl) == 8 * sizeof(void*), "advise sink slots");
static_assert(sizeof(IAdviseSink2Vtbl) == 9 * sizeof(void*), "advise sink slots");
static_assert(sizeof(IOleAdviseHolderVtbl) == 9 * sizeof(void*), "advise holder slots");
static_assert(sizeof(IDataAdviseHolderVtbl) == 7 * sizeof(void*), "data advise holder slots");
static_assert(sizeof(IPersistStorageVtbl) == 10 * sizeof(void*), "storage persistence slots");
static_assert(sizeof(IPersistStreamVtbl) == 8 * sizeof(void*), "stream persistence slots");
static_assert(sizeof(IOleContainerVtbl) == 6 * sizeof(void*), "container slots");
static_assert(sizeof(IOleClientSiteVtbl) == 9 * sizeof(void*), "client site slots");
static_assert(sizeof(IOleInPlaceUIWindowVtbl) == 9 * sizeof(void*), "document window slots");
/* The frame has the 9 slots of a document window and 6 more, 15 in all. */
static_assert(sizeof(IOleInPlaceFrameVtbl) == 15 * sizeof(void*), "frame slots");
static_assert(sizeof(IOleInPlaceActiveObjectVtbl) == 10 * sizeof(void*), "active object slots");
static_assert(sizeof(IOleInPlaceObjectVtbl) == 9 * sizeof(void*), "in-place object slots");
static_assert(sizeof(IOleInPlaceSiteVtbl) == 15 * sizeof(void*), "in-place site slots");
static_assert(sizeof(IOleLinkVtbl) == 14 * sizeof(void*), "link slots");
static_assert(sizeof(IViewObjectVtbl) == 9 * sizeof(void*), "view slots");
static_assert(sizeof(IViewObject2Vtbl) == 10 * sizeof(void*), "view slots");
static_assert(sizeof(IOleCache2Vtbl) == 10 * sizeof(void*), "cache slots");
static_assert(sizeof(IDropTargetVtbl) == 7 * sizeof(void*), "drop target slots");
#endif

/* {000001xx-0000-0000-C000-000000000046}: the one definitions of the
 * process (oleiids.cpp). */
WINBASEAPI const IID IID_IDataObject;
/* Interface ids are compared by value, not by address, so a caller's copy of an id matches as
   well. */
WINBASEAPI const IID IID_IOleObject;
WINBASEAPI const IID IID_IRunnableObject;
WINBASEAPI const IID IID_IEnumFORMATETC;
WINBASEAPI const IID IID_IEnumOLEVERB;
WINBASEAPI const IID IID_IEnumSTATDATA;
WINBASEAPI const IID IID_IPersistStream;
WINBASEAPI const IID IID_IPersistStorage;
WINBASEAPI const IID IID_IPersist;
WINBASEAPI const IID IID_IViewObject;
WINBASEAPI const IID IID_IAdviseSink;
WINBASEAPI const IID IID_IDataAdviseHolder;
WINBASEAPI const IID IID_IOleAdviseHolder;
WINBASEAPI const IID IID_IOleInPlaceObject;
/* Several in-place interfaces begin with the IOleWindow slots, so an object can answer a query for
   this id with the pointer of one of those interfaces. */
WINBASEAPI const IID IID_IOleWindow;
WINBASEAPI const IID IID_IOleInPlaceUIWindow;
WINBASEAPI const IID IID_IOleInPlaceFrame;
WINBASEAPI const IID IID_IOleInPlaceActiveObject;
WINBASEAPI const IID IID_IOleClientSite;
WINBASEAPI const IID IID_IOleInPlaceSite;
WINBASEAPI const IID IID_IParseDisplayName;
WINBASEAPI const IID IID_IOleContainer;
WINBASEAPI const IID IID_IOleLink;
WINBASEAPI const IID IID_IOleCache;
WINBASEAPI const IID IID_IDropSource;
WINBASEAPI const IID IID_IDropTarget;
WINBASEAPI const IID IID_IAdviseSink2;
WINBASEAPI const IID IID_IViewObject2;
WINBASEAPI const IID IID_IOleCache2;
WINBASEAPI const IID IID_IOleCacheControl;

#endif
