/* The OLE user-interface dialogs (oledlg, reached by name): the object's
 * verb menu, the links dialog and the update-links progress, over a
 * container's link container, and Paste Special. The dialogs are modal and, without a user,
 * answered by the platform's responder (kvplat_responder.h). */
#ifndef KVPLAT_OLEDLG_H
#define KVPLAT_OLEDLG_H
#include "oleidl.h"

/* Results of the dialogs. */
#define OLEUI_FALSE 0
#define OLEUI_SUCCESS 1
#define OLEUI_OK 1
#define OLEUI_CANCEL 2
#define OLEUI_ERR_STANDARDMIN 100
#define OLEUI_ERR_STRUCTURENULL 101
#define OLEUI_ERR_STRUCTUREINVALID 102
#define OLEUI_ERR_CBSTRUCTINCORRECT 103
#define OLEUI_ERR_HWNDOWNERINVALID 104
#define OLEUI_ERR_LPSZCAPTIONINVALID 105
#define OLEUI_ERR_LPFNHOOKINVALID 106
#define OLEUI_ERR_HINSTANCEINVALID 107
#define OLEUI_ERR_LPSZTEMPLATEINVALID 108
#define OLEUI_ERR_HRESOURCEINVALID 109
#define OLEUI_ERR_FINDTEMPLATEFAILURE 110
#define OLEUI_ERR_LOADTEMPLATEFAILURE 111
#define OLEUI_ERR_DIALOGFAILURE 112
#define OLEUI_ERR_LOCALMEMALLOC 113
#define OLEUI_ERR_GLOBALMEMALLOC 114
#define OLEUI_ERR_LOADSTRING 115
#define OLEUI_ERR_STANDARDMAX 116
/* The insert-object dialog's own checks. */
#define OLEUI_IOERR_LPSZFILEINVALID (OLEUI_ERR_STANDARDMAX + 0)
#define OLEUI_IOERR_LPSZLABELINVALID (OLEUI_ERR_STANDARDMAX + 1)
#define OLEUI_IOERR_HICONINVALID (OLEUI_ERR_STANDARDMAX + 2)
#define OLEUI_IOERR_LPFORMATETCINVALID (OLEUI_ERR_STANDARDMAX + 3)
#define OLEUI_IOERR_PPVOBJINVALID (OLEUI_ERR_STANDARDMAX + 4)
#define OLEUI_IOERR_LPIOLECLIENTSITEINVALID (OLEUI_ERR_STANDARDMAX + 5)
#define OLEUI_IOERR_LPISTORAGEINVALID (OLEUI_ERR_STANDARDMAX + 6)
#define OLEUI_IOERR_SCODEHASERROR (OLEUI_ERR_STANDARDMAX + 7)
#define OLEUI_IOERR_LPCLSIDEXCLUDEINVALID (OLEUI_ERR_STANDARDMAX + 8)
#define OLEUI_IOERR_CCHFILEINVALID (OLEUI_ERR_STANDARDMAX + 9)

/* A container's links, numbered by the container (0 ends GetNextLink's
 * walk; GetNextLink(0) gives the first). Texts are multibyte, the ones
 * handed out from the task allocator. */
typedef struct IOleUILinkContainerA IOleUILinkContainerA;
typedef IOleUILinkContainerA* LPOLEUILINKCONTAINERA;
typedef struct IOleUILinkContainerAVtbl {
  KVPLAT_UNKNOWN_SLOTS(IOleUILinkContainerA);
  DWORD(STDMETHODCALLTYPE* GetNextLink)(IOleUILinkContainerA* self, DWORD link);
  HRESULT(STDMETHODCALLTYPE* SetLinkUpdateOptions)(IOleUILinkContainerA* self, DWORD link, DWORD options);
  HRESULT(STDMETHODCALLTYPE* GetLinkUpdateOptions)(IOleUILinkContainerA* self, DWORD link, DWORD* options);
  HRESULT(STDMETHODCALLTYPE* SetLinkSource)(IOleUILinkContainerA* self, DWORD link, LPSTR display_name,
                                            ULONG file_name_length, ULONG* eaten, BOOL validate_source);
  HRESULT(STDMETHODCALLTYPE* GetLinkSource)(IOleUILinkContainerA* self, DWORD link, LPSTR* display_name,
                                            ULONG* file_name_length, LPSTR* full_link_type, LPSTR* short_link_type,
                                            BOOL* source_available, BOOL* is_selected);
  HRESULT(STDMETHODCALLTYPE* OpenLinkSource)(IOleUILinkContainerA* self, DWORD link);
  HRESULT(STDMETHODCALLTYPE* UpdateLink)(IOleUILinkContainerA* self, DWORD link, BOOL error_message,
                                         BOOL reserved);
  HRESULT(STDMETHODCALLTYPE* CancelLink)(IOleUILinkContainerA* self, DWORD link);
} IOleUILinkContainerAVtbl;
struct IOleUILinkContainerA {
  const IOleUILinkContainerAVtbl* lpVtbl;
};

typedef UINT(CALLBACK* LPFNOLEUIHOOK)(HWND, UINT, WPARAM, LPARAM);

/* The links dialog's options. */
#define ELF_SHOWHELP 0x1
#define ELF_DISABLEUPDATENOW 0x2
#define ELF_DISABLEOPENSOURCE 0x4
#define ELF_DISABLECHANGESOURCE 0x8
#define ELF_DISABLECANCELLINK 0x10

typedef struct tagOLEUIEDITLINKSA {
  DWORD cbStruct; /* sizeof(OLEUIEDITLINKSA) */
  DWORD dwFlags;  /* ELF_* */
  HWND hWndOwner;
  LPCSTR lpszCaption; /* null: the dialog's own */
  LPFNOLEUIHOOK lpfnHook;
  LPARAM lCustData;
  HINSTANCE hInstance;
  LPCSTR lpszTemplate;
  HRSRC hResource;
  LPOLEUILINKCONTAINERA lpOleUILinkContainer;
} OLEUIEDITLINKSA, *LPOLEUIEDITLINKSA;

#ifdef __cplusplus
static_assert(sizeof(OLEUIEDITLINKSA) == 40, "OLEUIEDITLINKSA layout");
static_assert(sizeof(IOleUILinkContainerAVtbl) == 11 * sizeof(void*), "link container slots");
#endif

/* Paste Special: the entries the caller offers (a format, the name shown
 * for it and the result text, "%s" in either filled with the source's
 * type name), of which the dialog lists those the source data object
 * gives; an entry with OLEUIPASTE_LINKANYTYPE or OLEUIPASTE_LINKTYPEn is
 * listed for Paste Link when the data gives any, or the n-th, of the link
 * types. */
#define OLEUIPASTE_PASTEONLY 0
#define OLEUIPASTE_LINKTYPE1 0x1
#define OLEUIPASTE_LINKTYPE2 0x2
#define OLEUIPASTE_LINKTYPE3 0x4
#define OLEUIPASTE_LINKTYPE4 0x8
#define OLEUIPASTE_LINKTYPE5 0x10
#define OLEUIPASTE_LINKTYPE6 0x20
#define OLEUIPASTE_LINKTYPE7 0x40
#define OLEUIPASTE_LINKTYPE8 0x80
#define OLEUIPASTE_PASTE 0x200
#define OLEUIPASTE_LINKANYTYPE 0x400
#define OLEUIPASTE_ENABLEICON 0x800

#define PSF_SHOWHELP 0x1
#define PSF_SELECTPASTE 0x2
#define PSF_SELECTPASTELINK 0x4
#define PSF_CHECKDISPLAYASICON 0x8
#define PSF_DISABLEDISPLAYASICON 0x10

/* The dialog's controls. */
#define IDC_PS_PASTE 500
#define IDC_PS_PASTELINK 501
#define IDC_PS_SOURCETEXT 502
#define IDC_PS_DISPLAYLIST 503
#define IDC_PS_DISPLAYASICON 504
#define IDC_PS_RESULTTEXT 505

typedef struct tagOLEUIPASTEENTRYA {
  FORMATETC fmtetc;
  LPCSTR lpstrFormatName;
  LPCSTR lpstrResultText;
  DWORD dwFlags;        /* OLEUIPASTE_* */
  DWORD dwScratchSpace; /* the dialog's own */
} OLEUIPASTEENTRYA, *LPOLEUIPASTEENTRYA;

typedef struct tagOLEUIPASTESPECIALA {
  DWORD cbStruct; /* sizeof(OLEUIPASTESPECIALA) */
  DWORD dwFlags;  /* PSF_*; on return PSF_CHECKDISPLAYASICON as chosen */
  HWND hWndOwner;
  LPCSTR lpszCaption; /* null: "Paste Special" */
  LPFNOLEUIHOOK lpfnHook;
  LPARAM lCustData;
  HINSTANCE hInstance;
  LPCSTR lpszTemplate;
  HRSRC hResource;
  IDataObject* lpSrcDataObj; /* null: the clipboard's */
  LPOLEUIPASTEENTRYA arrPasteEntries;
  int cPasteEntries;
  UINT* arrLinkTypes; /* clipboard formats */
  int cLinkTypes;
  UINT cClsidExclude;
  CLSID* lpClsidExclude;
  int nSelectedIndex; /* out: the chosen entry */
  BOOL fLink;         /* out: Paste Link chosen */
  HGLOBAL hMetaPict;  /* out: the icon picture when shown as an icon, the caller's to free */
  SIZEL sizel;        /* out: the source's extent from its object descriptor */
} OLEUIPASTESPECIALA, *LPOLEUIPASTESPECIALA;

#ifdef __cplusplus
static_assert(sizeof(OLEUIPASTEENTRYA) == 36, "OLEUIPASTEENTRYA layout");
static_assert(sizeof(OLEUIPASTESPECIALA) == 84, "OLEUIPASTESPECIALA layout");
#endif

/* OLEUI_OK with the choice, OLEUI_CANCEL, or the OLEUI_ERR_* / OLEUI_IOERR_*
 * code of a bad structure (no entries: OLEUI_IOERR_ARRPASTEENTRIESINVALID). */
#define OLEUI_IOERR_SRCDATAOBJECTINVALID (OLEUI_ERR_STANDARDMAX + 0)
#define OLEUI_IOERR_ARRPASTEENTRIESINVALID (OLEUI_ERR_STANDARDMAX + 1)
#define OLEUI_IOERR_ARRLINKTYPESINVALID (OLEUI_ERR_STANDARDMAX + 2)
#define OLEUI_PSERR_CLIPBOARDCHANGED (OLEUI_ERR_STANDARDMAX + 3)
#define OLEUI_PSERR_GETCLIPBOARDFAILED (OLEUI_ERR_STANDARDMAX + 4)
WINBASEAPI UINT WINAPI OleUIPasteSpecialA(LPOLEUIPASTESPECIALA request);

/* Puts the object's verbs at `position` of `menu`: one verb as an entry
 * "<verb> <type>", several as a popup "<type>" holding them (ids from
 * `first_id`, at most up to `last_id`; `add_convert` appends "Convert..."
 * with `convert_id`), the popup answered in `popup`. A null object or one
 * without verbs leaves a disabled entry and answers FALSE. */
WINBASEAPI BOOL WINAPI OleUIAddVerbMenuA(IOleObject* object, LPCSTR short_type, HMENU menu, UINT position,
                                         UINT first_id, UINT last_id, BOOL add_convert, UINT convert_id,
                                         HMENU* popup);
/* The links dialog over the container's links: Update Now, Open Source,
 * Change Source, Break Link and the update options call the link
 * container. OLEUI_OK or OLEUI_CANCEL as the dialog closed; a bad
 * structure its OLEUI_ERR_* code. */
WINBASEAPI UINT WINAPI OleUIEditLinksA(LPOLEUIEDITLINKSA links);
/* Updates every automatic link of the container under a progress dialog
 * captioned `caption`; FALSE when an update failed (the links dialog then
 * offers itself, answered as OleUIEditLinksA's). */
WINBASEAPI BOOL WINAPI OleUIUpdateLinksA(LPOLEUILINKCONTAINERA container, HWND parent, LPSTR caption, int links);

#endif
