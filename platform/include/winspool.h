/* Printing: the virtual printers of the platform, their device settings
 * (DEVMODEA), printer device contexts and print jobs.
 *
 * Two printers are installed, both in win.ini's [devices] section, which is
 * written (with the [windows] "device" entry naming the first) when absent:
 *   "KV PDF=kvpdf,FILE:"  a PDF document of the job, one page a page;
 *   "KV PNG=kvpng,FILE:"  one PNG picture a page.
 * Their default page is A4 portrait at 300 dpi (DMRES_HIGH 600, DMRES_LOW
 * and DMRES_DRAFT 150); landscape swaps width and height. Each sheet keeps a
 * 1/6-inch unprintable border on every side; device point (0,0) is the top
 * left of the printable area.
 *
 * Where a job's output goes: DOCINFO.lpszOutput when given, else a port that
 * is not a device (its text not ending in ':') names the output file; a
 * device port (FILE:, LPT1:) spools to $KVROOT/spool/<name>-<n>.pdf (.png),
 * the name being the document name cleaned of path separators, ".." and
 * control characters, created exclusively with mode 0600. The PNG pages of
 * an output "x.png" are "x.png", "x-2.png", "x-3.png" ... (the page number
 * goes before the extension); a document without pages leaves no file.
 * PASSTHROUGH bytes go to "<output>.raw". */
#ifndef KVPLAT_WINSPOOL_H
#define KVPLAT_WINSPOOL_H
#include "wingdi.h"

/* ---- Device settings ------------------------------------------------------ */
#define CCHDEVICENAME 32
#define CCHFORMNAME 32
#define DM_SPECVERSION 0x0401

/* The settings record: 156 bytes from dmDeviceName through dmPanningHeight,
 * followed by dmDriverExtra private bytes of the driver. */
typedef struct _devicemodeA {
  BYTE dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength; /* tenths of a millimetre */
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality; /* DMRES_* or dots per inch */
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  BYTE dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
} DEVMODEA, *PDEVMODEA, *LPDEVMODEA;

#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DM_PAPERLENGTH 0x00000004
#define DM_PAPERWIDTH 0x00000008
#define DM_SCALE 0x00000010
#define DM_POSITION 0x00000020
#define DM_NUP 0x00000040
#define DM_DISPLAYORIENTATION 0x00000080
#define DM_COPIES 0x00000100
#define DM_DEFAULTSOURCE 0x00000200
#define DM_PRINTQUALITY 0x00000400
#define DM_COLOR 0x00000800
#define DM_DUPLEX 0x00001000
#define DM_YRESOLUTION 0x00002000
#define DM_TTOPTION 0x00004000
#define DM_COLLATE 0x00008000
#define DM_FORMNAME 0x00010000
#define DM_LOGPIXELS 0x00020000
#define DM_BITSPERPEL 0x00040000
#define DM_PELSWIDTH 0x00080000
#define DM_PELSHEIGHT 0x00100000
#define DM_DISPLAYFLAGS 0x00200000
#define DM_DISPLAYFREQUENCY 0x00400000

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11
#define DMPAPER_B5 13
#define DMBIN_ONLYONE 1
#define DMBIN_AUTO 7
#define DMRES_DRAFT (-1)
#define DMRES_LOW (-2)
#define DMRES_MEDIUM (-3)
#define DMRES_HIGH (-4)
#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2
#define DMDUP_SIMPLEX 1
#define DMDUP_VERTICAL 2
#define DMDUP_HORIZONTAL 3
#define DMCOLLATE_FALSE 0
#define DMCOLLATE_TRUE 1

/* ---- The printers ------------------------------------------------------- */
typedef struct _PRINTER_DEFAULTSA {
  LPSTR pDatatype;
  LPDEVMODEA pDevMode;
  DWORD DesiredAccess;
} PRINTER_DEFAULTSA, *LPPRINTER_DEFAULTSA;

/* Opens an installed printer by its device name; FALSE
 * (ERROR_INVALID_PRINTER_NAME) for another name. */
WINBASEAPI BOOL WINAPI OpenPrinterA(LPSTR pPrinterName, HANDLE* phPrinter, LPPRINTER_DEFAULTSA pDefault);
WINBASEAPI BOOL WINAPI ClosePrinter(HANDLE hPrinter);
/* The name of the [windows] "device" entry's printer (size: the buffer's
 * bytes in, the bytes needed with the NUL out); FALSE with
 * ERROR_INSUFFICIENT_BUFFER when it does not fit. */
WINBASEAPI BOOL WINAPI GetDefaultPrinterA(LPSTR pszBuffer, LPDWORD pcchBuffer);

#define DM_OUT_BUFFER 2
#define DM_IN_PROMPT 4
#define DM_IN_BUFFER 8
#define DM_UPDATE DM_OUT_BUFFER
#define DM_COPY DM_OUT_BUFFER
#define DM_PROMPT DM_IN_PROMPT
#define DM_MODIFY DM_IN_BUFFER

/* fMode 0: the size of the printer's settings record (156 + private bytes).
 * DM_OUT_BUFFER writes the settings to pDevModeOutput: the defaults, with
 * DM_IN_BUFFER the fields of pDevModeInput that its dmFields name merged
 * over them; DM_IN_PROMPT first shows the printer's properties dialog and
 * answers IDOK or IDCANCEL (nothing written). Answers IDOK otherwise, -1 for
 * a bad printer or an input record whose dmSize or dmDriverExtra differ
 * from the printer's. */
WINBASEAPI LONG WINAPI DocumentPropertiesA(HWND hWnd, HANDLE hPrinter, LPSTR pDeviceName, PDEVMODEA pDevModeOutput,
                                           PDEVMODEA pDevModeInput, DWORD fMode);

#define DC_FIELDS 1
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_BINS 6
#define DC_DUPLEX 7
#define DC_SIZE 8
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12
#define DC_ENUMRESOLUTIONS 13
#define DC_PAPERNAMES 16
#define DC_ORIENTATION 17
#define DC_COPIES 18
#define DC_COLLATE 22
#define DC_COLORDEVICE 32

/* What the printer can do. The lists (DC_PAPERS: WORDs, DC_PAPERSIZE: POINTs
 * in tenths of a millimetre, DC_PAPERNAMES: 64-byte names, DC_BINS: WORDs,
 * DC_BINNAMES: 24-byte names, DC_ENUMRESOLUTIONS: LONG pairs) answer their
 * length and fill pOutput when given; -1 for an unknown printer or
 * capability. */
WINBASEAPI int WINAPI DeviceCapabilitiesA(LPCSTR pDevice, LPCSTR pPort, WORD fwCapability, LPSTR pOutput,
                                          const DEVMODEA* pDevMode);

/* ---- Printer device contexts and print jobs ------------------------------ */
#define DT_RASPRINTER 2
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113

/* A DC of an installed printer (the device name decides; the driver and
 * the port may be NULL) with the settings of pdm over the printer's
 * defaults, or of the display ("DISPLAY"). An information context answers
 * GetDeviceCaps like the DC but prints nothing. */
WINBASEAPI HDC WINAPI CreateICA(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const DEVMODEA* pdm);
/* New settings for a printer DC between pages; hdc, or NULL. */
WINBASEAPI HDC WINAPI ResetDCA(HDC hdc, const DEVMODEA* lpdm);

typedef struct _DOCINFOA {
  int cbSize; /* 20 */
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;
  LPCSTR lpszDatatype;
  DWORD fwType;
} DOCINFOA, *LPDOCINFOA;

#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)

/* Answers a job id above 0, or SP_ERROR. */
WINBASEAPI int WINAPI StartDocA(HDC hdc, const DOCINFOA* lpdi);
WINBASEAPI int WINAPI StartPage(HDC hdc);
/* SP_ERROR when the abort procedure ended the job. */
WINBASEAPI int WINAPI EndPage(HDC hdc);
WINBASEAPI int WINAPI EndDoc(HDC hdc);
/* Ends the job leaving no output behind. */
WINBASEAPI int WINAPI AbortDoc(HDC hdc);

/* Called with the DC and 0 in StartPage, EndPage and EndDoc; FALSE ends the
 * job as AbortDoc does. */
typedef BOOL(CALLBACK* ABORTPROC)(HDC hdc, int iError);
WINBASEAPI int WINAPI SetAbortProc(HDC hdc, ABORTPROC proc);

#define QUERYESCSUPPORT 8
#define PASSTHROUGH 19
#define DRAWPATTERNRECT 25

/* DRAWPATTERNRECT's input, device units: style 0 black, 1 white, 2 grey of
 * wPattern percent, 3 the DC's brush. */
typedef struct _DRAWPATRECT {
  POINT ptPosition;
  POINT ptSize;
  WORD wStyle;
  WORD wPattern;
} DRAWPATRECT, *PDRAWPATRECT;

/* QUERYESCSUPPORT (input: the escape as an int) answers 1 for the escapes
 * below; PASSTHROUGH (input: a WORD count and the bytes) answers the count
 * written; DRAWPATTERNRECT answers 1; any other escape, or a DC that is no
 * printer's, answers 0. */
WINBASEAPI int WINAPI Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID pvOut);

#endif
