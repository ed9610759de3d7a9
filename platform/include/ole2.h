/* OLE initialisation: counted per thread on top of COM's (objbase.h);
 * creating, loading, saving, running and drawing embedded and linked
 * objects; the presentation cache and the default handler; advise holders;
 * the OLE clipboard; menu descriptors; memory-backed storage; and the
 * conversion of OLE 1 objects. The link object keeps its source's display
 * name, class and update option in its storage's "\1Ole" stream in a form
 * of its own (olelink.cpp). */
#ifndef KVPLAT_OLE2_H
#define KVPLAT_OLE2_H
#include "objbase.h"
#include "oleidl.h"

/* CoInitializeEx with the apartment model, then counts the OLE
 * initialisation; answers what CoInitializeEx answered. */
WINBASEAPI HRESULT WINAPI OleInitialize(LPVOID pvReserved);
/* Without a matching OleInitialize it does nothing; else counts down and
 * calls CoUninitialize. */
WINBASEAPI void WINAPI OleUninitialize(void);

/* Puts an object into its running state through its IRunnableObject: an
 * object that has none counts as running already (S_OK); null answers
 * E_INVALIDARG; otherwise the answer of its Run. */
WINBASEAPI HRESULT WINAPI OleRun(LPUNKNOWN pUnknown);
/* Whether the object's server runs: the answer of its IRunnableObject's
 * IsRunning, TRUE for an object without that interface, FALSE for null. */
WINBASEAPI BOOL WINAPI OleIsRunning(IOleObject* pObject);


/* The OleCreate family: a new object of class `rclsid` (OleCreate), of the
 * class of a file with its content (OleCreateFromFile), from a data object
 * offering "Embedded Object", "Embed Source" or a storage (OleCreateFromData),
 * or a link to a source named by a moniker, a file or a data object's "Link
 * Source" (OleCreateLink, OleCreateLinkToFile, OleCreateLinkFromData: the
 * platform's link object, IOleLink over the moniker). Each initialises
 * `pStg` as the object's storage, sets `pClientSite` when given, caches
 * per `renderopt` (OLERENDER_DRAW: the content aspect; OLERENDER_FORMAT:
 * `pFormatEtc`) and answers the interface `riid` in `ppvObj` (null on
 * failure). A null storage or out pointer answers E_INVALIDARG; a class
 * that is not registered REGDB_E_CLASSNOTREG; a file whose class cannot be
 * found MK_E_CANTOPENFILE. Data that offers only a metafile picture makes a
 * static object (class CLSID_Picture_Metafile: the picture as its stored
 * presentation, drawn, never run) and answers OLE_S_STATIC; data that
 * offers no form answers OLE_E_STATIC. */
WINBASEAPI HRESULT WINAPI OleCreate(REFCLSID rclsid, const IID* riid, DWORD renderopt, FORMATETC* pFormatEtc,
                                    IOleClientSite* pClientSite, IStorage* pStg, LPVOID* ppvObj);
WINBASEAPI HRESULT WINAPI OleCreateFromFile(REFCLSID rclsid, LPCOLESTR lpszFileName, const IID* riid, DWORD renderopt,
                                            FORMATETC* pFormatEtc, IOleClientSite* pClientSite, IStorage* pStg,
                                            LPVOID* ppvObj);
WINBASEAPI HRESULT WINAPI OleCreateFromData(IDataObject* pSrcDataObj, const IID* riid, DWORD renderopt,
                                            FORMATETC* pFormatEtc, IOleClientSite* pClientSite, IStorage* pStg,
                                            LPVOID* ppvObj);
WINBASEAPI HRESULT WINAPI OleCreateLink(IMoniker* pmkLinkSrc, const IID* riid, DWORD renderopt, FORMATETC* pFormatEtc,
                                        IOleClientSite* pClientSite, IStorage* pStg, LPVOID* ppvObj);
WINBASEAPI HRESULT WINAPI OleCreateLinkToFile(LPCOLESTR lpszFileName, const IID* riid, DWORD renderopt,
                                              FORMATETC* pFormatEtc, IOleClientSite* pClientSite, IStorage* pStg,
                                              LPVOID* ppvObj);
/* OleCreateLinkFromData reads the source's moniker from the data object's
 * "Link Source" stream (as OleSaveToStream wrote it) and links to it. */
WINBASEAPI HRESULT WINAPI OleCreateLinkFromData(IDataObject* pSrcDataObj, const IID* riid, DWORD renderopt,
                                                FORMATETC* pFormatEtc, IOleClientSite* pClientSite, IStorage* pStg,
                                                LPVOID* ppvObj);
/* An object saved in a stream: its class (WriteClassStm), then what its
 * IPersistStream::Save writes; a null object writes the null class.
 * OleLoadFromStream makes the class's object (the platform's monikers
 * directly, any other class in process) and loads it from the stream. */
WINBASEAPI HRESULT WINAPI OleSaveToStream(IPersistStream* pPStm, IStream* pStm);
WINBASEAPI HRESULT WINAPI OleLoadFromStream(IStream* pStm, const IID* iidInterface, void** ppvObj);
/* S_OK when OleCreateFromData (…LinkFromData) can make an object of the
 * data object's formats, S_FALSE when not (OLE_S_STATIC for a picture
 * only). */
WINBASEAPI HRESULT WINAPI OleQueryCreateFromData(IDataObject* pSrcDataObject);
WINBASEAPI HRESULT WINAPI OleQueryLinkFromData(IDataObject* pSrcDataObject);
/* An object of the class `clsid` whose server is not at hand (the default
 * handler): it loads its storage's cached presentation and draws it
 * (IViewObject2, IOleCache2, IPersistStorage, IDataObject from the cache);
 * it cannot run: Run, DoVerb and the operations that need the server answer
 * OLE_E_NOTRUNNING (REGDB_E_CLASSNOTREG for Run when the class is not
 * registered). */
WINBASEAPI HRESULT WINAPI OleCreateDefaultHandler(REFCLSID clsid, IUnknown* pUnkOuter, const IID* riid, LPVOID* lplpObj);
/* Loads an object from its storage: the storage's class is created (its
 * default handler when the class is not registered), loaded through
 * IPersistStorage::Load and given the site. */
WINBASEAPI HRESULT WINAPI OleLoad(IStorage* pStg, const IID* riid, IOleClientSite* pClientSite, LPVOID* ppvObj);
/* Writes the object's class into the storage and asks it to save itself;
 * `fSameAsLoad` as IPersistStorage::Save takes it. */
WINBASEAPI HRESULT WINAPI OleSave(IPersistStorage* pPS, IStorage* pStg, BOOL fSameAsLoad);
/* Locks the object running (IRunnableObject::LockRunning); an object
 * without that interface answers S_OK. */
WINBASEAPI HRESULT WINAPI OleLockRunning(LPUNKNOWN pUnknown, BOOL fLock, BOOL fLastUnlockCloses);
WINBASEAPI HRESULT WINAPI OleSetContainedObject(LPUNKNOWN pUnknown, BOOL fContained);
/* Draws the object's aspect into `lprcBounds` of `hdcDraw` through its
 * IViewObject (E_NOINTERFACE without one; OLE_E_BLANK when it has nothing
 * to draw). */
WINBASEAPI HRESULT WINAPI OleDraw(LPUNKNOWN pUnknown, DWORD dwAspect, HDC hdcDraw, const RECT* lprcBounds);
/* A metafile picture (CF_METAFILEPICT block in global memory) of the
 * class's icon over its label: `lpszLabel`, else the class's short user
 * type; `fUseTypeAsLabel` takes the user type whatever the label. Null when
 * no icon can be made. */
WINBASEAPI HGLOBAL WINAPI OleGetIconOfClass(REFCLSID rclsid, LPOLESTR lpszLabel, BOOL fUseTypeAsLabel);
/* The icon of the file's class, labelled with the file's name. */
WINBASEAPI HGLOBAL WINAPI OleGetIconOfFile(LPOLESTR lpszPath, BOOL fUseFileAsLabel);
/* The formats registered for the class (HKCR\CLSID\{…}\DataFormats\Get-
 * Set\n: "format,aspects,media,directions") as an enumerator;
 * REGDB_E_CLASSNOTREG when it has none. */
WINBASEAPI HRESULT WINAPI OleRegEnumFormatEtc(REFCLSID clsid, DWORD dwDirection, IEnumFORMATETC** ppenum);
/* The class's registered verbs (HKCR\CLSID\{…}\Verb\n:
 * "name,menu flags,attributes"). */
WINBASEAPI HRESULT WINAPI OleRegEnumVerbs(REFCLSID clsid, IEnumOLEVERB** ppenum);
/* The class's user type (the CLSID key's default value; AuxUserType\2 for
 * the short form, \3 for the application), from the task allocator. */
WINBASEAPI HRESULT WINAPI OleRegGetUserType(REFCLSID clsid, DWORD dwFormOfType, LPOLESTR* pszUserType);
/* The class's MiscStatus (the aspect's own value, else the default; 0 when
 * absent). */
WINBASEAPI HRESULT WINAPI OleRegGetMiscStatus(REFCLSID clsid, DWORD dwAspect, DWORD* pdwStatus);
/* Auto-convert: the class a class's objects are converted to
 * (HKCR\CLSID\{…}\AutoConvertTo), and the conversion of a storage's
 * object to it (its class and format rewritten). */
WINBASEAPI HRESULT WINAPI OleGetAutoConvert(REFCLSID clsidOld, CLSID* pClsidNew);
WINBASEAPI HRESULT WINAPI OleSetAutoConvert(REFCLSID clsidOld, REFCLSID clsidNew);
WINBASEAPI HRESULT WINAPI OleDoAutoConvert(IStorage* pStg, CLSID* pClsidNew);

/* The class's clipboard format and user type stamped into a storage
 * ("\1CompObj"). */
WINBASEAPI HRESULT WINAPI WriteFmtUserTypeStg(IStorage* pstg, CLIPFORMAT cf, LPOLESTR lpszUserType);
WINBASEAPI HRESULT WINAPI ReadFmtUserTypeStg(IStorage* pstg, CLIPFORMAT* pcf, LPOLESTR* lplpszUserType);

/* The presentation cache of an object of class `rclsid`: an entry per
 * format and aspect asked for (IOleCache2; a null format caches the
 * aspect's metafile picture), filled from data set on it, from the running
 * object's data object (IOleCacheControl::OnRun: primed entries at once,
 * blank ones at their first draw, ADVF_DATAONSTOP ones at OnStop) or from
 * its storage's "\2OlePres00n" streams (IPersistStorage), drawn through
 * IViewObject2 and given back through IDataObject. A draw uses what is
 * cached: the running object is asked again only after UpdateCache or
 * DiscardCache. */
WINBASEAPI HRESULT WINAPI CreateDataCache(LPUNKNOWN pUnkOuter, REFCLSID rclsid, const IID* iid, LPVOID* ppv);
/* Advise holders an object keeps its sinks in. */
WINBASEAPI HRESULT WINAPI CreateOleAdviseHolder(IOleAdviseHolder** ppOAHolder);
WINBASEAPI HRESULT WINAPI CreateDataAdviseHolder(IDataAdviseHolder** ppDAHolder);

/* Frees a medium: its memory, file, stream, storage or picture, or calls
 * its pUnkForRelease instead when one is given. */
WINBASEAPI void WINAPI ReleaseStgMedium(STGMEDIUM* pmedium);

/* Storage in global memory: the bytes of a compound file, or a stream,
 * growing as they are written; `fDeleteOnRelease` frees the memory with
 * the last release. A null handle: new memory. */
WINBASEAPI HRESULT WINAPI CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes** pplkbyt);
WINBASEAPI HRESULT WINAPI GetHGlobalFromILockBytes(ILockBytes* plkbyt, HGLOBAL* phglobal);
WINBASEAPI HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm);
WINBASEAPI HRESULT WINAPI GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal);

/* The OLE clipboard over the platform clipboard: OleSetClipboard puts the
 * data object's formats on it (rendered when asked), OleGetClipboard
 * answers a data object over what it holds, OleFlushClipboard renders
 * every format into the platform clipboard and lets the data object go (the
 * formats stay). */
WINBASEAPI HRESULT WINAPI OleSetClipboard(IDataObject* pDataObj);
WINBASEAPI HRESULT WINAPI OleGetClipboard(IDataObject** ppDataObj);
WINBASEAPI HRESULT WINAPI OleFlushClipboard(void);
/* S_OK when the data object is the one OleSetClipboard put there. */
WINBASEAPI HRESULT WINAPI OleIsCurrentClipboard(IDataObject* pDataObj);

/* Drag and drop within the process. RegisterDragDrop makes the window a
 * drop target (the target is held until RevokeDragDrop); DoDragDrop runs a modal loop over the thread's input: the mouse
 * is captured, each mouse move and key asks the source whether to go on
 * (Esc cancels, the left button's release drops), the registered window
 * under the mouse (or its nearest registered ancestor) is told of the drag
 * and answers the effect, and the source gives the feedback. When no input
 * is queued the loop asks the modal responder (KVPLAT_MODAL_DRAGDROP): RUN
 * takes what the callback queued, END drops where the mouse is, anything
 * else, or nothing queued, cancels; without an answer the loop waits for
 * the person at a display, and headless it cancels. Answers DRAGDROP_S_DROP (the target's
 * effect in *pdwEffect, none when nothing took the drop), DRAGDROP_S_CANCEL
 * or the failure of the source or of the target's Drop. */
WINBASEAPI HRESULT WINAPI RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget);
WINBASEAPI HRESULT WINAPI RevokeDragDrop(HWND hwnd);
WINBASEAPI HRESULT WINAPI DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, DWORD dwOKEffects,
                                     DWORD* pdwEffect);
/* An external lock on an object: a reference held for it (fLock), or given
 * back. */
WINBASEAPI HRESULT WINAPI CoLockObjectExternal(IUnknown* pUnk, BOOL fLock, BOOL fLastUnlockReleases);

/* Menu descriptors: the shared menu and its group widths, and the
 * dispatch of the frame's menu commands to the in-place object's window
 * while the descriptor is set (null descriptor: removed). */
WINBASEAPI HOLEMENU WINAPI OleCreateMenuDescriptor(HMENU hmenuCombined, LPOLEMENUGROUPWIDTHS lpMenuWidths);
WINBASEAPI HRESULT WINAPI OleDestroyMenuDescriptor(HOLEMENU holemenu);
WINBASEAPI HRESULT WINAPI OleSetMenuDescriptor(HOLEMENU holemenu, HWND hwndFrame, HWND hwndActiveObject,
                                               IOleInPlaceFrame* lpFrame, IOleInPlaceActiveObject* lpActiveObj);

/* An OLE 1 object stream: the caller's Get reads into the buffer, Put
 * writes; each answers the count moved. */
typedef struct _OLESTREAM* LPOLESTREAM;
typedef struct _OLESTREAMVTBL {
  DWORD(CALLBACK* Get)(LPOLESTREAM stream, void* buffer, DWORD count);
  DWORD(CALLBACK* Put)(LPOLESTREAM stream, const void* buffer, DWORD count);
} OLESTREAMVTBL, *LPOLESTREAMVTBL;
typedef struct _OLESTREAM {
  LPOLESTREAMVTBL lpstbl;
} OLESTREAM;
/* Converts an OLE 1 object (embedded or linked, with its presentation)
 * into the storage of an OLE 2 object of its class. Every length read is
 * bounded by the stream's own data: a short, damaged or oversized image
 * answers CONVERT10_E_OLESTREAM_GET or CONVERT10_E_OLESTREAM_FMT and
 * writes nothing further. `ptd` must be null. */
WINBASEAPI HRESULT WINAPI OleConvertOLESTREAMToIStorage(LPOLESTREAM lpolestream, IStorage* pstg,
                                                        const DVTARGETDEVICE* ptd);

#endif
