/* Common dialogs (ANSI): the colour and font choosers, the open and save
 * file-name dialogs and the print and page set-up dialogs. Each is a modal
 * dialog of the class "#32770" that the modal responder
 * (kvplat_responder.h) answers like any other dialog: it
 * clicks controls by id, types into them, or ends the dialog; without an
 * answer the dialog's default button is pressed: OK, but Cancel in a file
 * dialog that no file-dialog responder answers.
 * The file dialogs also ask the file-dialog responder set with
 * kvplat_set_file_dialog_responder: its answer is typed into the name field
 * and OK is pressed; when it declines the dialog is cancelled. Every file
 * dialog is written to standard error:
 *   --- FileDialog: <Open|Save> <title>
 *   --- answer: <file|CANCEL>
 */
#ifndef KVPLAT_COMMDLG_H
#define KVPLAT_COMMDLG_H
#include "windef.h"
#include "wingdi.h"
#include "winuser.h"

/* Flags of OPENFILENAMEA. */
#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagOFNA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
} OPENFILENAMEA, *LPOPENFILENAMEA;

#ifdef __cplusplus
static_assert(sizeof(OPENFILENAMEA) == 76, "OPENFILENAMEA layout");
#endif

/* Hooks and templates. Old style (no OFN_EXPLORER): the caller's template
 * (OFN_ENABLETEMPLATE: lpTemplateName in hInstance; OFN_ENABLETEMPLATEHANDLE:
 * hInstance is the template's memory) replaces the dialog, and whichever of
 * the standard controls (edt1, lst1, lst2, cmb1, cmb2, chx1, pshHelp, IDOK,
 * IDCANCEL) it holds are served. The hook sees every message of the dialog
 * before the layer does (a nonzero answer takes the message) and
 * WM_INITDIALOG after the layer's own with the caller's record in lParam.
 * Explorer style: the dialog is the layer's own; the caller's template, or an
 * empty one when there is only a hook, becomes a DS_CONTROL child below its
 * controls, the hook its dialog procedure (WM_INITDIALOG with the record).
 * The child gets WM_NOTIFY with an OFNOTIFYA from the dialog: CDN_INITDONE
 * and CDN_FOLDERCHANGE when the dialog is ready, CDN_FOLDERCHANGE when the
 * directory changes, CDN_SELCHANGE when a file of the list is chosen, and
 * CDN_FILEOK when OK takes a name (the result is in the record already); a
 * nonzero DWL_MSGRESULT of the child to CDN_FILEOK keeps the dialog. The
 * dialog (the child's parent) answers the CDM_ messages: the bytes needed,
 * copied into lParam when wParam holds them. */
#define CDN_FIRST (0U - 601U)
#define CDN_INITDONE (CDN_FIRST - 0U)
#define CDN_SELCHANGE (CDN_FIRST - 1U)
#define CDN_FOLDERCHANGE (CDN_FIRST - 2U)
#define CDN_FILEOK (CDN_FIRST - 5U)

#define CDM_FIRST (WM_USER + 100)
#define CDM_LAST (WM_USER + 200)
#define CDM_GETSPEC (CDM_FIRST + 0)       /* the name field */
#define CDM_GETFILEPATH (CDM_FIRST + 1)   /* the name field in the directory */
#define CDM_GETFOLDERPATH (CDM_FIRST + 2) /* the directory */

typedef struct _OFNOTIFYA {
  NMHDR hdr;
  LPOPENFILENAMEA lpOFN;
  LPSTR pszFile;
} OFNOTIFYA, *LPOFNOTIFYA;

WINBASEAPI BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn);
WINBASEAPI BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn);

/* The file-dialog responder: kind is KVPLAT_FILE_OPEN or KVPLAT_FILE_SAVE.
 * It gets a copy of the caller's record and may write a NUL-terminated name
 * (or, with OFN_ALLOWMULTISELECT, a directory and names each ending with NUL
 * and a final NUL) into its lpstrFile, at most nMaxFile bytes, and return
 * TRUE to accept; FALSE cancels. The answer is typed into the name field and
 * OK takes it as the person's choice: without the existence checks, but with
 * the overwrite prompt. The result is written within nMaxFile (else
 * FNERR_BUFFERTOOSMALL with the needed size in its first two bytes) with
 * nFileOffset, nFileExtension and lpstrFileTitle (cut to nMaxFileTitle); a
 * multiple selection has its names apart by NULs with OFN_EXPLORER, else by
 * blanks. Without a responder the dialog's default button is Cancel. NULL
 * removes the responder. */
#define KVPLAT_FILE_OPEN 0
#define KVPLAT_FILE_SAVE 1
typedef BOOL(CALLBACK* KVPLAT_FILE_DIALOG_RESPONDER)(int kind, LPOPENFILENAMEA ofn, void* ctx);
KVPLAT_API void kvplat_set_file_dialog_responder(KVPLAT_FILE_DIALOG_RESPONDER fn, void* ctx);

/* Why the last common dialog failed: 0 after success or Cancel. */
#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_LOCKRESFAILURE 0x0008
#define CDERR_MEMALLOCFAILURE 0x0009
#define CDERR_NOHOOK 0x000B
#define CFERR_NOFONTS 0x2001
#define CFERR_MAXLESSTHANMIN 0x2002
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003
WINBASEAPI DWORD WINAPI CommDlgExtendedError(void);

/* The colour chooser. */
#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_ENABLEHOOK 0x00000010
#define CC_ENABLETEMPLATE 0x00000020
#define CC_ENABLETEMPLATEHANDLE 0x00000040
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100

typedef UINT_PTR(CALLBACK* LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagCHOOSECOLORA {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors; /* 16 colours, read and written back on OK */
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
} CHOOSECOLORA, *LPCHOOSECOLORA;

#ifdef __cplusplus
static_assert(sizeof(CHOOSECOLORA) == 36, "CHOOSECOLORA layout");
#endif

WINBASEAPI BOOL WINAPI ChooseColorA(LPCHOOSECOLORA cc);

/* Controls of the colour chooser: the 48 basic and 16 custom colour cells
 * (clicking one picks its colour; a custom cell also becomes the one "Add"
 * fills), the red, green and blue fields and the buttons of the mixing part,
 * which CC_FULLOPEN or the "Define" button shows. */
#define KVCC_BASIC_CELL(i) (0x700 + (i))
#define KVCC_CUSTOM_CELL(i) (0x740 + (i))
#define COLOR_RED 0x2C2
#define COLOR_GREEN 0x2C3
#define COLOR_BLUE 0x2C4
#define COLOR_CURRENT 0x2C5
#define COLOR_ADD 0x2C8
#define COLOR_MIX 0x2CF

/* Control ids the common dialogs share. */
#define psh3 0x0402 /* the font chooser's Apply */
#define pshHelp 0x040E
#define chx1 0x0410
#define chx2 0x0411
#define lst1 0x0460
#define lst2 0x0461
#define cmb1 0x0470
#define cmb2 0x0471
#define cmb3 0x0472
#define cmb4 0x0473
#define edt1 0x0480

/* The font chooser: faces in cmb1, the style in cmb2, the size in points in
 * cmb3, and with CF_EFFECTS strikeout (chx1), underline (chx2) and the colour
 * (cmb4). Each box takes typed text; on OK the style, size and colour are
 * read from their names. */
#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_SHOWHELP 0x00000004
#define CF_ENABLEHOOK 0x00000008
#define CF_ENABLETEMPLATE 0x00000010
#define CF_ENABLETEMPLATEHANDLE 0x00000020
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_USESTYLE 0x00000080
#define CF_EFFECTS 0x00000100
#define CF_APPLY 0x00000200 /* an Apply button (psh3) for the hook */
#define CF_LIMITSIZE 0x00002000
#define CF_FIXEDPITCHONLY 0x00004000
#define CF_FORCEFONTEXIST 0x00010000

#define BOLD_FONTTYPE 0x0100
#define ITALIC_FONTTYPE 0x0200
#define REGULAR_FONTTYPE 0x0400
#define SCREEN_FONTTYPE 0x2000
#define PRINTER_FONTTYPE 0x4000

typedef UINT_PTR(CALLBACK* LPCFHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagCHOOSEFONTA {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC; /* the printer's, for CF_PRINTERFONTS */
  LOGFONTA* lpLogFont;
  INT iPointSize; /* tenths of a point */
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  LPCFHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
  HINSTANCE hInstance;
  LPSTR lpszStyle; /* CF_USESTYLE: the style's name, LF_FACESIZE bytes */
  WORD nFontType;
  WORD ___MISSING_ALIGNMENT__;
  INT nSizeMin;
  INT nSizeMax;
} CHOOSEFONTA, *LPCHOOSEFONTA;

#ifdef __cplusplus
static_assert(sizeof(CHOOSEFONTA) == 60, "CHOOSEFONTA layout");
#endif

/* Hooks and templates as in the file dialogs' old style (CF_ENABLEHOOK,
 * CF_ENABLETEMPLATE, CF_ENABLETEMPLATEHANDLE; and the same CC_ flags of the
 * colour chooser). The font chooser answers WM_CHOOSEFONT_GETLOGFONT (lParam
 * a LOGFONTA) with the font its fields hold. */
#define WM_CHOOSEFONT_GETLOGFONT (WM_USER + 1)

WINBASEAPI BOOL WINAPI ChooseFontA(LPCHOOSEFONTA cf);

/* The print and page set-up dialogs. Both work on the printer the record's
 * hDevNames names (else the default printer) with the settings of its
 * hDevMode (when they are that printer's); on OK both handles are replaced
 * by new GMEM_MOVEABLE blocks the caller frees: a DEVMODEA of
 * DocumentPropertiesA's size and a DEVNAMES. The old ones are freed. Hooks
 * and templates of these two are not taken (their flags are ignored). */
#define rad1 0x0420 /* all pages; portrait */
#define rad2 0x0421 /* the selection; landscape */
#define rad3 0x0422 /* the pages from edt1 to edt2 */
#define edt2 0x0481
#define edt3 0x0482 /* copies */
#define edt4 0x0483 /* margins: left, top, right, bottom */
#define edt5 0x0484
#define edt6 0x0485
#define edt7 0x0486
#define psh2 0x0401 /* the printer's properties */

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_NOWARNING 0x00000080
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_SHOWHELP 0x00000800
#define PD_DISABLEPRINTTOFILE 0x00080000
#define PD_HIDEPRINTTOFILE 0x00100000

typedef UINT_PTR(CALLBACK* LPPRINTHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK* LPSETUPHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

#pragma pack(push, 1)
typedef struct tagPDA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC; /* PD_RETURNDC / PD_RETURNIC: of the chosen printer and settings */
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPSETUPHOOKPROC lpfnSetupHook;
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
} PRINTDLGA, *LPPRINTDLGA;
#pragma pack(pop)

/* The printer's names: offsets from the record's start of its driver,
 * device and port, each NUL-terminated behind the record. */
typedef struct tagDEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault; /* DN_DEFAULTPRN: the default printer */
} DEVNAMES, *LPDEVNAMES;
#define DN_DEFAULTPRN 0x0001

#ifdef __cplusplus
static_assert(sizeof(PRINTDLGA) == 66, "PRINTDLGA layout");
static_assert(sizeof(DEVNAMES) == 8, "DEVNAMES layout");
#endif

/* Without PD_RETURNDEFAULT a "#32770" dialog: the printer (cmb4) and its
 * properties (psh2), the range (rad1 all, rad2 selection, rad3 pages edt1 to
 * edt2 within nMinPage..nMaxPage), the copies (edt3), print to file (chx1)
 * and collate (chx2); PD_PRINTSETUP shows the printer and the orientation
 * (rad1 portrait, rad2 landscape) instead. PD_RETURNDEFAULT shows nothing
 * and needs both handles NULL. */
WINBASEAPI BOOL WINAPI PrintDlgA(LPPRINTDLGA pd);

#define PSD_MINMARGINS 0x00000001
#define PSD_MARGINS 0x00000002
#define PSD_INTHOUSANDTHSOFINCHES 0x00000004
#define PSD_INHUNDREDTHSOFMILLIMETERS 0x00000008
#define PSD_DISABLEMARGINS 0x00000010
#define PSD_DISABLEPRINTER 0x00000020
#define PSD_DISABLEORIENTATION 0x00000100
#define PSD_RETURNDEFAULT 0x00000400

typedef UINT_PTR(CALLBACK* LPPAGESETUPHOOK)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK* LPPAGEPAINTHOOK)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagPSDA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  DWORD Flags;
  POINT ptPaperSize; /* out; in the units of the flags */
  RECT rtMinMargin;  /* in with PSD_MINMARGINS, else out: the printable area's */
  RECT rtMargin;     /* in with PSD_MARGINS (else 1 inch or 25 mm), out */
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPAGESETUPHOOK lpfnPageSetupHook;
  LPPAGEPAINTHOOK lpfnPagePaintHook;
  LPCSTR lpPageSetupTemplateName;
  HGLOBAL hPageSetupTemplate;
} PAGESETUPDLGA, *LPPAGESETUPDLGA;

#ifdef __cplusplus
static_assert(sizeof(PAGESETUPDLGA) == 84, "PAGESETUPDLGA layout");
#endif

/* Sizes are in thousandths of an inch (PSD_INTHOUSANDTHSOFINCHES) or in
 * hundredths of a millimetre (PSD_INHUNDREDTHSOFMILLIMETERS, also without
 * either: the locale is metric), the flag set on return. The dialog shows
 * the margins (edt4..edt7: left, top, right, bottom) in millimetres or inches
 * and the orientation (rad1, rad2); a margin below its minimum or margins
 * that leave no paper keep the dialog. PSD_RETURNDEFAULT shows nothing. */
WINBASEAPI BOOL WINAPI PageSetupDlgA(LPPAGESETUPDLGA psd);

#define PDERR_SETUPFAILURE 0x1001
#define PDERR_RETDEFFAILURE 0x1009
#define PDERR_CREATEICFAILURE 0x100A
#define PDERR_PRINTERNOTFOUND 0x100B
#define PDERR_NODEFAULTPRN 0x1008

#endif
