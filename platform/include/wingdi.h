/* Drawing interfaces: GDI objects, device contexts, regions, raster and line
 * drawing, text, and the drawing helpers of the window manager (system
 * colours, FillRect, DrawText, DrawEdge, DrawFrameControl).
 *
 * Headless and deterministic: the screen is a 1024 x 768, 32-bpp, 96-dpi
 * device; pixels are 0x00RRGGBB; right and bottom edges of rectangles and the
 * end points of lines are not drawn; drawing is aliased. Coordinates map to
 * device units by the DC's mapping mode (below); in MM_TEXT, the default,
 * device = logical - window origin + viewport origin. */
#ifndef KVPLAT_WINGDI_H
#define KVPLAT_WINGDI_H
#include "windef.h"



#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
#define HGDI_ERROR ((HANDLE)(LONG_PTR)-1)

/* ---- Objects ------------------------------------------------------------ */
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_STYLE_MASK 0x0000000F

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

#define LF_FACESIZE 32
typedef struct tagLOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *PLOGFONTA, *LPLOGFONTA;

#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

typedef struct tagTEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICA, *PTEXTMETRICA, *LPTEXTMETRICA;

/* tmPitchAndFamily: bit 0 set means a variable pitch. */
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

/* ---- Device-independent bitmaps ----------------------------------------- */
#define BI_RGB 0L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

typedef struct tagDIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
} DIBSECTION, *PDIBSECTION, *LPDIBSECTION;

/* ---- Device contexts ---------------------------------------------------- */
#define TRANSPARENT 1
#define OPAQUE 2
/* Blits leave out the pixels of the background colour (devices with C1_TRANSPARENT). */
#define NEWTRANSPARENT 3

#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

#define MM_TEXT 1

#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define TECHNOLOGY 2
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define DT_RASDISPLAY 1
#define RC_BITBLT 1
#define RC_BITMAP64 8
#define RC_PALETTE 0x0100
#define RC_DI_BITMAP 0x0080
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000

WINBASEAPI HGDIOBJ WINAPI GetStockObject(int i);
/* Answers the object it replaces (for a region: its region type); NULL
 * when the handle is not a pen, brush, font, bitmap or region, or a bitmap
 * that another DC holds or that does not suit the DC. */
WINBASEAPI HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
/* Stock objects and system colour brushes are kept (TRUE). A pen, brush or
 * font still selected into a DC lives on until the DC lets it go; a
 * selected bitmap is refused (FALSE). */
WINBASEAPI BOOL WINAPI DeleteObject(HGDIOBJ ho);
/* Without a buffer: the size the object's record needs. */
WINBASEAPI int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv);
WINBASEAPI DWORD WINAPI GetObjectType(HGDIOBJ h);
WINBASEAPI HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);

WINBASEAPI HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color);
WINBASEAPI HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen);
WINBASEAPI HBRUSH WINAPI CreateSolidBrush(COLORREF color);
WINBASEAPI HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color);
/* The brush keeps a copy of the bitmap's pixels; a monochrome pattern draws
 * 0 bits in the DC's text colour and 1 bits in its background colour. */
WINBASEAPI HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm);
// A pattern brush of a packed DIB (header, colour table, rows); usage names what the table holds.
WINBASEAPI HBRUSH WINAPI CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage);
WINBASEAPI HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush);

/* Planes 1; bits per pixel 1 or 32. Monochrome rows of the initial bits
 * are padded to 16 bits, 1 bits are white; 32-bpp pixels are 0x00RRGGBB. */
WINBASEAPI HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount,
                                       const void* lpBits);
/* Of the DC's kind: colour for a window or screen DC, the format of the
 * selected bitmap for a memory DC (monochrome for a fresh one). */
WINBASEAPI HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);
/* Every DIB format but RLE; *ppvBits receives the bits, which drawing on the
 * bitmap changes. Sections of file mappings are not made. */
WINBASEAPI HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                           HANDLE hSection, DWORD offset);

/* A memory DC drawing on its selected bitmap (at first a 1 x 1 monochrome one). */
WINBASEAPI HDC WINAPI CreateCompatibleDC(HDC hdc);
WINBASEAPI BOOL WINAPI DeleteDC(HDC hdc);
/* The saved state: objects, colours, modes, origins, clip region. */
WINBASEAPI int WINAPI SaveDC(HDC hdc);
/* A negative level counts back from the last save. */
WINBASEAPI BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);
WINBASEAPI int WINAPI GetDeviceCaps(HDC hdc, int index);

WINBASEAPI COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
WINBASEAPI COLORREF WINAPI GetTextColor(HDC hdc);
WINBASEAPI COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
WINBASEAPI COLORREF WINAPI GetBkColor(HDC hdc);
WINBASEAPI int WINAPI SetBkMode(HDC hdc, int mode);
WINBASEAPI int WINAPI GetBkMode(HDC hdc);
WINBASEAPI int WINAPI SetROP2(HDC hdc, int rop2);
WINBASEAPI int WINAPI GetROP2(HDC hdc);
WINBASEAPI int WINAPI GetMapMode(HDC hdc);
/* The brush origin in device units: pattern pixel (0,0) lies there. */
WINBASEAPI BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
WINBASEAPI BOOL WINAPI GetBrushOrgEx(HDC hdc, LPPOINT lppt);
WINBASEAPI BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
WINBASEAPI BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint);
WINBASEAPI BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
WINBASEAPI BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint);
WINBASEAPI BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
WINBASEAPI BOOL WINAPI OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
WINBASEAPI BOOL WINAPI ScaleViewportExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE lpsz);
WINBASEAPI BOOL WINAPI ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE lpsz);

/* ---- Regions -------------------------------------------------------------
 * Rectangle regions (unions of rectangles) over pixman. */
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

WINBASEAPI HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2);
WINBASEAPI HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect);
WINBASEAPI BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
/* hrgnDst = hrgnSrc1 op hrgnSrc2 (RGN_COPY takes hrgnSrc1 only); answers the
 * type of the result. */
WINBASEAPI int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
WINBASEAPI BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2);
WINBASEAPI int WINAPI OffsetRgn(HRGN hrgn, int x, int y);
WINBASEAPI int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc);
WINBASEAPI BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y);
WINBASEAPI BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect);
WINBASEAPI BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr);

/* The clip region in device units; NULL removes it. Answers its type. */
WINBASEAPI int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn);
WINBASEAPI int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
WINBASEAPI int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
/* The bounds of what the DC may draw on, in logical units. */
WINBASEAPI int WINAPI GetClipBox(HDC hdc, LPRECT lprect);

/* ---- Raster operations ---------------------------------------------------
 * Ternary codes: bits 16-23 are the result for pattern P, source S and
 * destination D by the index P*4 + S*2 + D. */
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

WINBASEAPI BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
/* Colour into monochrome: white where the source equals the source DC's
 * background colour; monochrome into colour: 0 is the destination DC's text
 * colour, 1 its background colour. */
WINBASEAPI BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
WINBASEAPI COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
/* CLR_INVALID outside the surface or the clip. */
WINBASEAPI COLORREF WINAPI GetPixel(HDC hdc, int x, int y);

/* ---- Lines and shapes ---------------------------------------------------
 * One-pixel lines through the DC's ROP2; the end point is not drawn. */
WINBASEAPI BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
WINBASEAPI BOOL WINAPI LineTo(HDC hdc, int x, int y);
WINBASEAPI BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt);
WINBASEAPI BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt);
/* Outline with the pen, inside with the brush, both through the ROP2. */
WINBASEAPI BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
/* The ellipse inside the rectangle: the pixels whose centres lie within it,
 * those at its edge in the pen, the others in the brush. */
WINBASEAPI BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom);

/* ---- Shapes, masks and shape regions ---------------------------------------
 * Figures draw each pixel once: the outline in the pen, the inside in the
 * brush, both through the ROP2. A one-pixel pen draws on the box's edge
 * pixels (right and bottom inside the box); a wide pen is round, centred on
 * that outline, or for PS_INSIDEFRAME wholly inside the box. Without a pen
 * the figure is one pixel smaller each way. Arcs run counterclockwise from
 * the radial through the start point to the radial through the end point. */
#define ALTERNATE 1
#define WINDING 2
#define MAKEROP4(fore, back) ((DWORD)((((back) << 8) & 0xFF000000) | (fore)))

WINBASEAPI int WINAPI SetPolyFillMode(HDC hdc, int mode);
WINBASEAPI int WINAPI GetPolyFillMode(HDC hdc);
/* A pixel is inside when its centre is: on a left edge inside, on a right
 * edge outside; the pen closes the outline through every point. */
WINBASEAPI BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt);
WINBASEAPI BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz);
WINBASEAPI BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
WINBASEAPI BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
WINBASEAPI BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
WINBASEAPI BOOL WINAPI Chord(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
/* Where the monochrome mask is 1 the foreground code (bits 16-23 of rop),
 * where it is 0 the background code (bits 24-31: MAKEROP4); without a
 * mask, BitBlt with the foreground code. */
WINBASEAPI BOOL WINAPI MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc,
                               int ySrc, HBITMAP hbmMask, int xMask, int yMask, DWORD rop);
/* Brushes are always tiled from the DC's current brush origin: TRUE for a
 * brush or palette, which need nothing more. */
WINBASEAPI BOOL WINAPI UnrealizeObject(HGDIOBJ h);
/* The pixels Polygon fills, and those Ellipse and RoundRect draw with a
 * one-pixel pen, as regions. */
WINBASEAPI HRGN WINAPI CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode);
WINBASEAPI HRGN WINAPI CreatePolyPolygonRgn(const POINT* pptl, const INT* pc, int cPoly, int iMode);
WINBASEAPI HRGN WINAPI CreateEllipticRgn(int x1, int y1, int x2, int y2);
WINBASEAPI HRGN WINAPI CreateEllipticRgnIndirect(const RECT* lprect);
WINBASEAPI HRGN WINAPI CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h);

/* ---- Fonts and text ------------------------------------------------------
 * Faces the system names map to installed fonts (MS Gothic and MS Mincho
 * to the IPA fonts, Arial, Times New Roman and Courier New to the
 * Liberation fonts); other names go to fontconfig. A negative height is the
 * em size in pixels, a positive one the cell height, 0 a cell of 16 pixels;
 * a width other than 0 scales the glyphs across until the average character
 * width is that many pixels. Text is CP932. */
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
#define TA_MASK (TA_BASELINE | TA_CENTER | TA_UPDATECP | TA_RTLREADING)

WINBASEAPI HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                                    DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                                    DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                                    DWORD iPitchAndFamily, LPCSTR pszFaceName);
WINBASEAPI HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf);
/* Ascent and descent from the font's Windows metrics (OS/2 usWinAscent,
 * usWinDescent); the advances are whole pixels. */
WINBASEAPI BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm);
WINBASEAPI BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
WINBASEAPI int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR lpName);
/* Character widths, bytes and extents. Text is code page 932 whatever the
 * font's character set. GetCharWidth answers a width for each byte code: a
 * single-byte character its advance, a lead or trail byte half the advance
 * of a full-width character (so that byte widths add up to a line). Extents
 * are the characters' advances plus the character extra after each;
 * GetTextExtentExPointA fills lpnDx for every byte with the extent through
 * the character the byte belongs to, and lpnFit with the bytes of the whole
 * characters that fit in nMaxExtent. */
WINBASEAPI BOOL WINAPI GetCharWidthA(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer);
WINBASEAPI BOOL WINAPI GetCharWidth32A(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer);
WINBASEAPI BOOL WINAPI GetTextExtentExPointA(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent,
                                             LPINT lpnFit, LPINT lpnDx, LPSIZE lpSize);
WINBASEAPI int WINAPI SetTextCharacterExtra(HDC hdc, int extra);
WINBASEAPI int WINAPI GetTextCharacterExtra(HDC hdc);
/* (x, y) is the reference point SetTextAlign names (by default the top left
 * of the text's cell); with TA_UPDATECP the current position is, and the
 * text moves it. An OPAQUE background fills the cells. Text turns by the
 * font's escapement; the raster operation does not apply to it. */
WINBASEAPI UINT WINAPI SetTextAlign(HDC hdc, UINT align);
WINBASEAPI UINT WINAPI GetTextAlign(HDC hdc);
WINBASEAPI BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
/* ETO_OPAQUE fills lprect with the background colour, ETO_CLIPPED keeps the
 * text inside it; lpDx, when given, are the advances to use, one a byte
 * (the character extra is not added to them). */
WINBASEAPI BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString,
                                   UINT c, const INT* lpDx);

/* ---- Font enumeration -----------------------------------------------------
 * The alias faces come first, in the alias table's order, as TrueType faces
 * with the table's character set (SHIFTJIS_CHARSET for the Japanese ones),
 * then fontconfig's scalable families by name. Each entry describes the
 * face at a cell of 16 pixels; a callback answering 0 ends the listing, and
 * the result is the last callback's answer (1 when none was called). */
#define LF_FULLFACESIZE 64
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004
#define NTM_ITALIC 0x00000001
#define NTM_BOLD 0x00000020
#define NTM_REGULAR 0x00000040
#define OUT_STROKE_PRECIS 3
#define CLIP_STROKE_PRECIS 2
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2

typedef struct tagENUMLOGFONTA {
  LOGFONTA elfLogFont;
  BYTE elfFullName[LF_FULLFACESIZE];
  BYTE elfStyle[LF_FACESIZE];
} ENUMLOGFONTA, *LPENUMLOGFONTA;

typedef struct tagENUMLOGFONTEXA {
  LOGFONTA elfLogFont;
  BYTE elfFullName[LF_FULLFACESIZE];
  BYTE elfStyle[LF_FACESIZE];
  BYTE elfScript[LF_FACESIZE];
} ENUMLOGFONTEXA, *LPENUMLOGFONTEXA;

/* The TEXTMETRICA fields, then four of its own. */
typedef struct tagNEWTEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  DWORD ntmFlags;
  UINT ntmSizeEM;
  UINT ntmCellHeight;
  UINT ntmAvgWidth;
} NEWTEXTMETRICA, *LPNEWTEXTMETRICA;

typedef struct tagFONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
} FONTSIGNATURE, *LPFONTSIGNATURE;

typedef struct tagNEWTEXTMETRICEXA {
  NEWTEXTMETRICA ntmTm;
  FONTSIGNATURE ntmFontSig;
} NEWTEXTMETRICEXA;

typedef int(CALLBACK* FONTENUMPROCA)(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM);

/* Without a family, one entry a face; with one, an entry for each style of
 * that face (an alias has the one). */
WINBASEAPI int WINAPI EnumFontFamiliesA(HDC hdc, LPCSTR lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam);
/* lfCharSet DEFAULT_CHARSET lists every character set of a face (a
 * fontconfig family covering Japanese as SHIFTJIS_CHARSET, one covering
 * English as ANSI_CHARSET), another only the faces of that set; an empty
 * lfFaceName lists the faces, a name the styles of that face. The entries
 * are ENUMLOGFONTEXA and NEWTEXTMETRICEXA. */
WINBASEAPI int WINAPI EnumFontFamiliesExA(HDC hdc, LPLOGFONTA lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam,
                                          DWORD dwFlags);

/* ---- Bitmaps in device-independent formats, stretching, the screen -------
 * DIBs of 1, 4, 8, 16, 24 and 32 bits a pixel: BI_RGB (16 bits are 5-5-5),
 * BI_BITFIELDS (16 and 32 bits), BI_RLE8 and BI_RLE4 (bottom-up only); a
 * positive height is bottom-up, a negative one top-down; the 12-byte core
 * header too. Headers, tables and bits that do not describe such a picture,
 * or whose sizes overflow, answer 0 or NULL with ERROR_INVALID_PARAMETER.
 * DIB_PAL_COLORS tables index the default palette: palettes have no effect
 * on this true-colour device. */
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L
#define CBM_INIT 0x04L

typedef struct tagRGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
} RGBTRIPLE;

typedef struct tagBITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
} BITMAPCOREHEADER, *PBITMAPCOREHEADER, *LPBITMAPCOREHEADER;

#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
} BITMAPFILEHEADER, *PBITMAPFILEHEADER, *LPBITMAPFILEHEADER;
#pragma pack(pop)

/* Stretch modes: how StretchBlt and StretchDIBits merge the source pixels that
 * shrink into one. BLACKONWHITE ANDs them, WHITEONBLACK ORs them, the others
 * keep one. */
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

#define CAPS1 94
#define C1_TRANSPARENT 0x0001

/* Sizes in bytes of the bitmap's rows padded to 16 bits (DIB sections: to 32). */
WINBASEAPI LONG WINAPI GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits);
WINBASEAPI LONG WINAPI SetBitmapBits(HBITMAP hbm, DWORD cb, const void* pvBits);
/* A colour bitmap (monochrome for a 1-bpp header with CBM_INIT of black and
 * white), drawn with the bits when fdwInit has CBM_INIT. */
WINBASEAPI HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                                         const BITMAPINFO* pbmi, UINT iUsage);
/* Scan lines counted from the bottom for bottom-up DIBs; answers the lines
 * set or read. GetDIBits with lpvBits NULL fills in the header (and for
 * 1, 4 and 8 bits a pixel the default colour table); into 1, 4 and 8 bits it
 * writes the default table and the nearest colours (DIB_RGB_COLORS only). */
WINBASEAPI int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
                                UINT usage);
WINBASEAPI int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits,
                                const BITMAPINFO* lpbmi, UINT ColorUse);
WINBASEAPI int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                                        UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                                        UINT ColorUse);
WINBASEAPI int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                                    int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                                    UINT iUsage, DWORD rop);
/* A negative width or height mirrors the picture. */
WINBASEAPI BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                                  int ySrc, int wSrc, int hSrc, DWORD rop);
WINBASEAPI int WINAPI SetStretchBltMode(HDC hdc, int mode);
WINBASEAPI int WINAPI GetStretchBltMode(HDC hdc);
/* Bits of DIB sections in other formats than 32-bit BI_RGB follow the
 * drawing when each GDI call returns; nothing is left to flush. */
WINBASEAPI BOOL WINAPI GdiFlush(void);
/* Sets the calling thread's batch limit (0: the default, 20) and answers
 * the one before; nothing is batched whatever the limit. */
WINBASEAPI DWORD WINAPI GdiSetBatchLimit(DWORD limit);
/* "DISPLAY" (any case) only: a DC of the screen like GetDC(NULL). */
WINBASEAPI HDC WINAPI CreateDCA(LPCSTR pwszDriver, LPCSTR pwszDevice, LPCSTR pszPort, const void* pdm);

/* ---- Palettes -------------------------------------------------------------
 * Logical palettes are kept and answered, but have no effect on this
 * true-colour device: colours draw as they are, RealizePalette maps no
 * entries. */
typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *LPLOGPALETTE;

/* 1 to 1024 entries; GetObjectA of a palette gives its entry count as a WORD. */
WINBASEAPI HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal);
/* Answers the palette selected before (at first the stock DEFAULT_PALETTE). */
WINBASEAPI HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd);
WINBASEAPI UINT WINAPI RealizePalette(HDC hdc);
/* Without a buffer: the number of entries. */
WINBASEAPI UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries);
/* The system palette of a display that reports one (see kvplat_display.h):
 * the 20 colours of the default palette, then black. */
WINBASEAPI UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries);

/* ---- Window-manager drawing helpers -------------------------------------- */
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_BTNHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24

/* 0 for an index outside the table. */
WINBASEAPI DWORD WINAPI GetSysColor(int nIndex);
/* One brush per colour, following SetSysColors; NULL outside the table. */
WINBASEAPI HBRUSH WINAPI GetSysColorBrush(int nIndex);
/* For this process; FALSE (nothing changed) when an index is outside the table. */
WINBASEAPI BOOL WINAPI SetSysColors(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues);

/* hbr may also be a system colour index + 1 (COLOR_WINDOW + 1 ...). */
WINBASEAPI int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
WINBASEAPI int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
WINBASEAPI BOOL WINAPI InvertRect(HDC hDC, const RECT* lprc);
/* XORs a dotted outline (every other pixel, aligned to the device grid):
 * drawn twice it leaves the pixels as they were. */
WINBASEAPI BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc);

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000

/* Answers the height of the text drawn (0 on failure). Lines break at CR,
 * LF and CR LF; DT_WORDBREAK also after blanks and between double-byte
 * characters. "&x" underlines x unless DT_NOPREFIX; "&&" is one '&'.
 * DT_CALCRECT only measures: right and bottom of lpRect become the text's.
 * DT_EXPANDTABS sets tab stops 8 average character widths apart from each
 * line's start; with DT_TABSTOP bits 8 to 15 are the number instead (and no
 * flags). The ellipses cut a line too wide at its end by characters
 * (DT_END_ELLIPSIS), by words where one fits (DT_WORD_ELLIPSIS), or before
 * the last backslash (DT_PATH_ELLIPSIS); DT_MODIFYSTRING writes a single
 * cut line back into lpchText, which holds four bytes more. DT_PREFIXONLY
 * draws only the mnemonic's underline, DT_EDITCONTROL no last line shown in
 * part, DT_INTERNAL uses the system font; DT_RTLREADING reads left to right. */
WINBASEAPI int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format);

#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define BDR_OUTER (BDR_RAISEDOUTER | BDR_SUNKENOUTER)
#define BDR_INNER (BDR_RAISEDINNER | BDR_SUNKENINNER)
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)

#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_TOPLEFT (BF_TOP | BF_LEFT)
#define BF_TOPRIGHT (BF_TOP | BF_RIGHT)
#define BF_BOTTOMLEFT (BF_BOTTOM | BF_LEFT)
#define BF_BOTTOMRIGHT (BF_BOTTOM | BF_RIGHT)
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000

/* Each border is one pixel wide: the outer line, then the inner one.
 * BF_ADJUST shrinks lprc by the borders drawn; BF_MIDDLE fills what is left. */
WINBASEAPI BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags);

#define DFC_CAPTION 1
#define DFC_MENU 2
#define DFC_SCROLL 3
#define DFC_BUTTON 4

#define DFCS_BUTTONCHECK 0x0000
#define DFCS_BUTTONRADIOIMAGE 0x0001
#define DFCS_BUTTONRADIOMASK 0x0002
#define DFCS_BUTTONRADIO 0x0004
#define DFCS_BUTTON3STATE 0x0008
#define DFCS_BUTTONPUSH 0x0010

#define DFCS_CAPTIONCLOSE 0x0000
#define DFCS_CAPTIONMIN 0x0001
#define DFCS_CAPTIONMAX 0x0002
#define DFCS_CAPTIONRESTORE 0x0003
#define DFCS_CAPTIONHELP 0x0004

#define DFCS_MENUARROW 0x0000
#define DFCS_MENUCHECK 0x0001
#define DFCS_MENUBULLET 0x0002
#define DFCS_MENUARROWRIGHT 0x0004

#define DFCS_SCROLLUP 0x0000
#define DFCS_SCROLLDOWN 0x0001
#define DFCS_SCROLLLEFT 0x0002
#define DFCS_SCROLLRIGHT 0x0003
#define DFCS_SCROLLCOMBOBOX 0x0005
#define DFCS_SCROLLSIZEGRIP 0x0008

#define DFCS_INACTIVE 0x0100
#define DFCS_PUSHED 0x0200
#define DFCS_CHECKED 0x0400
#define DFCS_TRANSPARENT 0x0800
#define DFCS_HOT 0x1000
#define DFCS_ADJUSTRECT 0x2000
#define DFCS_FLAT 0x4000
#define DFCS_MONO 0x8000

/* Push buttons, check boxes, radio buttons, scroll arrows and size grips,
 * caption buttons and menu marks (black on white, for the menu to copy;
 * DFCS_TRANSPARENT leaves backgrounds and faces' middles as they are;
 * DFCS_HOT looks plain); FALSE for unknown kinds. */
WINBASEAPI BOOL WINAPI DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState);

/* ---- Mapping modes, regions, clipping and scrolling ----------------------
 * device = (logical - window origin) * viewport extent / window extent
 *          + viewport origin, rounded half away from zero. The metric and
 * English modes scale by 96 pixels an inch, y growing upwards. */
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

/* Answers the old mode, 0 on failure. */
WINBASEAPI int WINAPI SetMapMode(HDC hdc, int iMode);
WINBASEAPI int WINAPI GetMapMode(HDC hdc);
/* Extents change only in MM_ISOTROPIC and MM_ANISOTROPIC (elsewhere the call
 * does nothing and succeeds); an isotropic viewport shrinks to scale x and y
 * alike. */
WINBASEAPI BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
WINBASEAPI BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE lpsize);
WINBASEAPI BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
WINBASEAPI BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE lpsize);
WINBASEAPI BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c);
WINBASEAPI BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c);

/* Region data: a header, then nCount rectangles in bands from the top, each
 * band from the left. */
#define RDH_RECTANGLES 1
typedef struct _RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
} RGNDATAHEADER, *PRGNDATAHEADER;
typedef struct _RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
} RGNDATA, *PRGNDATA, *LPRGNDATA;
typedef struct tagXFORM {
  FLOAT eM11;
  FLOAT eM12;
  FLOAT eM21;
  FLOAT eM22;
  FLOAT eDx;
  FLOAT eDy;
} XFORM, *PXFORM, *LPXFORM;

/* With lpRgnData NULL answers the bytes needed; with a buffer of nCount
 * bytes answers nCount, or 0 when it is too small. */
WINBASEAPI DWORD WINAPI GetRegionData(HRGN hrgn, DWORD nCount, LPRGNDATA lpRgnData);
/* A region from region data of nCount bytes, moved and scaled by lpx when
 * given (rotations and shears are refused). */
WINBASEAPI HRGN WINAPI ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData);
/* A frame w wide and h high inside the region's edges, in the brush. */
WINBASEAPI BOOL WINAPI FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h);
/* Fills with the selected brush through the binary raster operation. */
WINBASEAPI BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn);
WINBASEAPI BOOL WINAPI InvertRgn(HDC hdc, HRGN hrgn);
/* The clip region combined with hrgn (device units) by an RGN_ mode; RGN_COPY
 * with NULL removes it. Answers the type of what the DC may draw on. */
WINBASEAPI int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode);
/* Copies the clip region (device units) into hrgn: 1, or 0 without one, -1 on failure. */
WINBASEAPI int WINAPI GetClipRgn(HDC hdc, HRGN hrgn);
/* Moves the pixels of lprcScroll (logical units; NULL: all the DC may draw
 * on) by dx, dy device pixels, writing only inside lprcClip (NULL: the
 * scroll rectangle) and only where the DC may draw. hrgnUpdate and
 * lprcUpdate receive, in device units, what the move uncovered. */
WINBASEAPI BOOL WINAPI ScrollDC(HDC hDC, int dx, int dy, const RECT* lprcScroll, const RECT* lprcClip,
                                HRGN hrgnUpdate, LPRECT lprcUpdate);

/* Diagonal edges run across the rectangle to the corner the side flags name
 * (BF_TOP or else the bottom, BF_RIGHT or else the left). One ending at the
 * top takes the top-left colours and has the shape (BF_MIDDLE) on its
 * right; one ending at the bottom the bottom-right colours, the shape on its
 * left. BF_ADJUST leaves the rectangle of a diagonal as it is. */
#define BF_DIAGONAL 0x0010
#define BF_DIAGONAL_ENDTOPRIGHT (BF_DIAGONAL | BF_TOP | BF_RIGHT)
#define BF_DIAGONAL_ENDTOPLEFT (BF_DIAGONAL | BF_TOP | BF_LEFT)
#define BF_DIAGONAL_ENDBOTTOMLEFT (BF_DIAGONAL | BF_BOTTOM | BF_LEFT)
#define BF_DIAGONAL_ENDBOTTOMRIGHT (BF_DIAGONAL | BF_BOTTOM | BF_RIGHT)
/* The menu marks as a popup menu draws them; the size grip of a window's
 * lower-left corner (right-to-left layouts). */
#define DFC_POPUPMENU 5
#define DFCS_SCROLLSIZEGRIPRIGHT 0x0010



/* Windows metafiles: a recording DC writes one record per call (16-bit
 * coordinates), the player calls them again on another DC. */
#define DT_METAFILE 5
DECLARE_HANDLE(HMETAFILE);
/* A metafile on the clipboard (CF_METAFILEPICT): global memory holding its
 * mapping mode, extents and handle. */
typedef struct tagMETAFILEPICT {
  LONG mm;
  LONG xExt;
  LONG yExt;
  HMETAFILE hMF;
} METAFILEPICT, *LPMETAFILEPICT;
typedef struct tagMETARECORD {
  DWORD rdSize; /* in 16-bit words, these six bytes included */
  WORD rdFunction;
  WORD rdParm[1];
} METARECORD, *LPMETARECORD;
typedef struct tagHANDLETABLE {
  HGDIOBJ objectHandle[1];
} HANDLETABLE, *LPHANDLETABLE;
typedef int(CALLBACK* MFENUMPROC)(HDC hdc, HANDLETABLE* lpht, METARECORD* lpMR, int nObj, LPARAM lParam);
#define META_EOF 0x0000
#define META_REALIZEPALETTE 0x0035
#define META_CREATEPALETTE 0x00F7
#define META_SELECTPALETTE 0x0234
#define META_SELECTCLIPREGION 0x012C
#define META_CREATEREGION 0x06FF
#define META_INVERTREGION 0x012A
#define META_PAINTREGION 0x012B
#define META_FILLREGION 0x0228
#define META_FRAMEREGION 0x0429
#define META_DIBCREATEPATTERNBRUSH 0x0142
#define META_SAVEDC 0x001E
#define META_SETBKMODE 0x0102
#define META_SETMAPMODE 0x0103
#define META_SETROP2 0x0104
#define META_SETPOLYFILLMODE 0x0106
#define META_SETSTRETCHBLTMODE 0x0107
#define META_SETTEXTCHAREXTRA 0x0108
#define META_RESTOREDC 0x0127
#define META_SELECTOBJECT 0x012D
#define META_SETTEXTALIGN 0x012E
#define META_DELETEOBJECT 0x01F0
#define META_SETBKCOLOR 0x0201
#define META_SETTEXTCOLOR 0x0209
#define META_SETWINDOWORG 0x020B
#define META_SETWINDOWEXT 0x020C
#define META_SETVIEWPORTORG 0x020D
#define META_SETVIEWPORTEXT 0x020E
#define META_OFFSETVIEWPORTORG 0x0211
#define META_OFFSETWINDOWORG 0x020F
#define META_SCALEWINDOWEXT 0x0410
#define META_SCALEVIEWPORTEXT 0x0412
#define META_LINETO 0x0213
#define META_MOVETO 0x0214
#define META_CREATEPENINDIRECT 0x02FA
#define META_CREATEFONTINDIRECT 0x02FB
#define META_CREATEBRUSHINDIRECT 0x02FC
#define META_POLYGON 0x0324
#define META_POLYLINE 0x0325
#define META_EXCLUDECLIPRECT 0x0415
#define META_INTERSECTCLIPRECT 0x0416
#define META_ELLIPSE 0x0418
#define META_RECTANGLE 0x041B
#define META_SETPIXEL 0x041F
#define META_TEXTOUT 0x0521
#define META_ROUNDRECT 0x061C
#define META_PATBLT 0x061D
#define META_ARC 0x0817
#define META_PIE 0x081A
#define META_CHORD 0x0830
#define META_EXTTEXTOUT 0x0A32
#define META_POLYPOLYGON 0x0538
#define META_SETDIBTODEV 0x0D33
#define META_DIBBITBLT 0x0940
#define META_DIBSTRETCHBLT 0x0B41
#define META_STRETCHDIB 0x0F43
/* lpszFile NULL: in memory; else the file CloseMetaFile writes. */
WINBASEAPI HDC WINAPI CreateMetaFileA(LPCSTR lpszFile);
WINBASEAPI HMETAFILE WINAPI CloseMetaFile(HDC hdc);
WINBASEAPI BOOL WINAPI DeleteMetaFile(HMETAFILE hmf);
WINBASEAPI HMETAFILE WINAPI GetMetaFileA(LPCSTR lpName);
WINBASEAPI UINT WINAPI GetMetaFileBitsEx(HMETAFILE hMF, UINT cbBuffer, LPVOID lpData);
WINBASEAPI HMETAFILE WINAPI SetMetaFileBitsEx(UINT cbBuffer, const BYTE* lpData);
WINBASEAPI BOOL WINAPI PlayMetaFile(HDC hdc, HMETAFILE hmf);
WINBASEAPI BOOL WINAPI PlayMetaFileRecord(HDC hdc, LPHANDLETABLE lpHandleTable, LPMETARECORD lpMR, UINT noObjs);
WINBASEAPI BOOL WINAPI EnumMetaFile(HDC hdc, HMETAFILE hmf, MFENUMPROC proc, LPARAM param);


/* Enhanced metafiles: records of 32-bit coordinates after a header that
 * names the picture's bounds (device units of the reference device) and
 * frame (.01 mm); the player maps the frame onto a rectangle of the target. */
DECLARE_HANDLE(HENHMETAFILE);
typedef RECT RECTL, *PRECTL;
typedef SIZE SIZEL, *PSIZEL;
typedef struct tagENHMETARECORD {
  DWORD iType;
  DWORD nSize; /* in bytes, a multiple of 4, these eight included */
  DWORD dParm[1];
} ENHMETARECORD, *LPENHMETARECORD;
typedef struct tagENHMETAHEADER {
  DWORD iType;
  DWORD nSize;
  RECTL rclBounds;
  RECTL rclFrame;
  DWORD dSignature;
  DWORD nVersion;
  DWORD nBytes;
  DWORD nRecords;
  WORD nHandles;
  WORD sReserved;
  DWORD nDescription; /* characters, the NULs included */
  DWORD offDescription;
  DWORD nPalEntries;
  SIZEL szlDevice;
  SIZEL szlMillimeters;
  DWORD cbPixelFormat;
  DWORD offPixelFormat;
  DWORD bOpenGL;
  SIZEL szlMicrometers;
} ENHMETAHEADER, *LPENHMETAHEADER;
typedef int(CALLBACK* ENHMFENUMPROC)(HDC hdc, HANDLETABLE* lpht, const ENHMETARECORD* lpmr, int nHandles,
                                     LPARAM data);
#define ENHMETA_SIGNATURE 0x464D4520
#define ENHMETA_STOCK_OBJECT 0x80000000
#define GM_COMPATIBLE 1
#define EMR_HEADER 1
#define EMR_POLYGON 3
#define EMR_POLYLINE 4
#define EMR_POLYPOLYGON 8
#define EMR_SETWINDOWEXTEX 9
#define EMR_SETWINDOWORGEX 10
#define EMR_SETVIEWPORTEXTEX 11
#define EMR_SCALEVIEWPORTEXTEX 31
#define EMR_SCALEWINDOWEXTEX 32
#define EMR_SETVIEWPORTORGEX 12
#define EMR_SETBRUSHORGEX 13
#define EMR_EOF 14
#define EMR_SETPIXELV 15
#define EMR_SETMAPMODE 17
#define EMR_SETBKMODE 18
#define EMR_SETPOLYFILLMODE 19
#define EMR_SETROP2 20
#define EMR_SETSTRETCHBLTMODE 21
#define EMR_SETTEXTALIGN 22
#define EMR_SETTEXTCOLOR 24
#define EMR_SETBKCOLOR 25
#define EMR_MOVETOEX 27
#define EMR_EXCLUDECLIPRECT 29
#define EMR_INTERSECTCLIPRECT 30
#define EMR_SAVEDC 33
#define EMR_RESTOREDC 34
#define EMR_SELECTOBJECT 37
#define EMR_CREATEPEN 38
#define EMR_CREATEBRUSHINDIRECT 39
#define EMR_DELETEOBJECT 40
#define EMR_ELLIPSE 42
#define EMR_RECTANGLE 43
#define EMR_ROUNDRECT 44
#define EMR_ARC 45
#define EMR_CHORD 46
#define EMR_PIE 47
#define EMR_SELECTPALETTE 48
#define EMR_CREATEPALETTE 49
#define EMR_REALIZEPALETTE 52
#define EMR_LINETO 54
#define EMR_FILLRGN 71
#define EMR_FRAMERGN 72
#define EMR_INVERTRGN 73
#define EMR_PAINTRGN 74
#define EMR_EXTSELECTCLIPRGN 75
#define EMR_BITBLT 76
#define EMR_STRETCHBLT 77
#define EMR_SETDIBITSTODEVICE 80
#define EMR_STRETCHDIBITS 81
#define EMR_EXTCREATEFONTINDIRECTW 82
#define EMR_EXTTEXTOUTA 83
#define EMR_EXTTEXTOUTW 84
#define EMR_CREATEMONOBRUSH 93
#define EMR_CREATEDIBPATTERNBRUSHPT 94
/* hdcRef NULL: the screen; lpFilename NULL: in memory; lprc NULL: the frame
 * from what is drawn; lpDesc two NUL-ended texts and a NUL. */
WINBASEAPI HDC WINAPI CreateEnhMetaFileA(HDC hdcRef, LPCSTR lpFilename, const RECT* lprc, LPCSTR lpDesc);
WINBASEAPI HENHMETAFILE WINAPI CloseEnhMetaFile(HDC hdc);
WINBASEAPI BOOL WINAPI DeleteEnhMetaFile(HENHMETAFILE hmf);
/* lpFilename NULL: a copy in memory; else the bits written to that file. */
WINBASEAPI HENHMETAFILE WINAPI CopyEnhMetaFileA(HENHMETAFILE hEnh, LPCSTR lpFileName);
WINBASEAPI HENHMETAFILE WINAPI GetEnhMetaFileA(LPCSTR lpName);
WINBASEAPI UINT WINAPI GetEnhMetaFileBits(HENHMETAFILE hEMF, UINT nSize, LPBYTE lpData);
WINBASEAPI HENHMETAFILE WINAPI SetEnhMetaFileBits(UINT nSize, const BYTE* pb);
/* The picture as Windows-metafile bits in the mapping mode, its window
 * extent the picture's bounds; the size alone without a buffer, 0 when the
 * buffer is too small. */
WINBASEAPI UINT WINAPI GetWinMetaFileBits(HENHMETAFILE hemf, UINT cbData16, LPBYTE pData16, INT iMapMode, HDC hdcRef);
WINBASEAPI UINT WINAPI GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT nSize, LPENHMETAHEADER lpEnhMetaHeader);
/* Characters (NULs included) without a buffer; else those copied, at most cchBuffer. */
WINBASEAPI UINT WINAPI GetEnhMetaFileDescriptionA(HENHMETAFILE hemf, UINT cchBuffer, LPSTR lpDescription);
WINBASEAPI BOOL WINAPI PlayEnhMetaFile(HDC hdc, HENHMETAFILE hmf, const RECT* lprect);
WINBASEAPI BOOL WINAPI PlayEnhMetaFileRecord(HDC hdc, LPHANDLETABLE pht, const ENHMETARECORD* pmr, UINT cht);
WINBASEAPI BOOL WINAPI EnumEnhMetaFile(HDC hdc, HENHMETAFILE hmf, ENHMFENUMPROC proc, LPVOID param,
                                       const RECT* lpRect);

#endif
