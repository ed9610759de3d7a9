/* Font services shared by the runtime and the engine library: fonts with
 * substituted face names, the font chooser behind the face and size
 * pickers, their list helpers, point sizes of logical fonts, and device
 * contexts of the current printer. */
#ifndef KV_SHFONT_H
#define KV_SHFONT_H

#include "kvapi.h"
#include "kvstg.h"
#include "windef.h"
#include "wingdi.h"
#include "winuser.h"

/* The index of the item equal to text (the control's own exact search from
 * the top) in a combo box (class "ComboBox") or a list box; -1 when none.
 * The pool arguments are not used. */
KVEXPORT int KVAPI shIsStringInDDLB(HWND control, const char* text, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);
KVEXPORT int KVAPI shIsStringInListBox(HWND control, const char* text, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);
/* Selects the first item beginning with text, else item 0; the index. */
KVEXPORT int KVAPI shFontSetCombo(HWND combo, const char* text);
/* An item of a face list: 30 character widths wide, item_height high. */
KVEXPORT int KVAPI shFontMeasureItem(MEASUREITEMSTRUCT* item, int char_width, int item_height);
/* The font's size in points on the device (null: the screen): the cell
 * height less the internal leading, times 72, over the pixels per inch. */
KVEXPORT int KVAPI shFontLogfontToPoint(HDC dc, const LOGFONTA* font);

/* Kinds of faces in a chooser. */
#define SH_FACE_TRUETYPE 't'
#define SH_FACE_PRINTER 'p' /* a device font of the printer */
#define SH_FACE_VECTOR 'g'

/* What a chooser lists. */
#define SH_FONT_SCREEN 0x0001
#define SH_FONT_PRINTER 0x0002

/* One face of a chooser, in enumeration order, one per name (compared
 * without case). */
typedef struct SH_FONT_FACE {
  struct SH_FONT_FACE* next;
  BYTE kind; /* SH_FACE_*, 0 any other */
  BYTE charset;
  BYTE pitch_family;
  char name[32];
  LONG scalable; /* 1 for TrueType and vector faces */
} SH_FONT_FACE;

/* The state of a font picker, from the caller's pool. */
typedef struct SH_FONT_CHOOSER {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  SH_FONT_FACE* first;
  SH_FONT_FACE* last;
  SH_FONT_FACE* current;
  LONG count;
  WORD flags; /* SH_FONT_SCREEN, SH_FONT_PRINTER; other bits kept */
  LONG char_width;
  LONG item_height;
} SH_FONT_CHOOSER;

/* Fonts with substituted face names (the font initialization file
 * "kvfnt70.ini" beside the runtime library, section "FontSubstitutes", maps
 * a face that is not installed to one that is); a Japanese face name
 * selects the Japanese character set. */
KVEXPORT HFONT KVAPI shCreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                                  DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision,
                                  DWORD clip_precision, DWORD quality, DWORD pitch_family, const char* face);
KVEXPORT HFONT KVAPI shCreateFontIndirect(const LOGFONTA* font);
/* Empties the substitute cache; the next font creation builds it again. */
KVEXPORT void KVAPI shFreeFontSubstituteList(void);
/* The enumeration callback entering each installed face into the cache. */
KVEXPORT int CALLBACK System_EnumFonts(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type, LPARAM param);

/* A chooser listing the screen's and/or the printer's faces (printer faces
 * fall back to the screen's when there is no printer). */
KVEXPORT SH_FONT_CHOOSER* KVAPI shFontNew(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int char_width, int item_height,
                                          WORD flags);
/* Lists the faces again; the count. */
KVEXPORT int KVAPI shFontRefresh(SH_FONT_CHOOSER* chooser);
KVEXPORT void KVAPI shFontDelete(SH_FONT_CHOOSER* chooser);
/* Makes the face of that name current; the current face. */
KVEXPORT SH_FONT_FACE* KVAPI shFontSetCurrent(SH_FONT_CHOOSER* chooser, const char* name);
/* Fills a combo or list box with the face names; the count. */
KVEXPORT int KVAPI shFontLoadFaces(SH_FONT_CHOOSER* chooser, HWND control);
/* Fills a combo or list box with the face's point sizes; their count. */
KVEXPORT int KVAPI shFontLoadPoints(SH_FONT_CHOOSER* chooser, const char* face, HWND control);
/* Draws an item of an owner-drawn face list. */
KVEXPORT int KVAPI shFontDrawItem(SH_FONT_CHOOSER* chooser, const DRAWITEMSTRUCT* item);

/* A device context of the current printer, null when there is none; with a
 * buffer (80 bytes) also the profile's default printer entry. */
KVEXPORT HDC KVAPI shGetPrinterDC(char* buffer);
/* 1 when the current printer can make a device context. */
KVEXPORT int KVAPI shIsThereAPrinter(void);

#endif
