/* Common controls of the platform: the progress bar ("msctls_progress32")
 * and the track bar ("msctls_trackbar32"), whose classes are registered with
 * the other system classes, and the tooltip messages and records. */
#ifndef KVPLAT_COMMCTRL_H
#define KVPLAT_COMMCTRL_H
#include "windef.h"
#include "winuser.h"

#define PROGRESS_CLASSA "msctls_progress32"
#define TRACKBAR_CLASSA "msctls_trackbar32"

/* ---- Progress bar ---------------------------------------------------------
 * Range 0..100, position 0 and step 10 at creation; the position always lies
 * inside the range. */
#define PBS_SMOOTH 0x01
#define PBS_VERTICAL 0x04

#define PBM_SETRANGE (0x0400 + 1)   /* lParam: MAKELPARAM(min, max); answers the old range so */
#define PBM_SETPOS (0x0400 + 2)     /* answers the old position */
#define PBM_DELTAPOS (0x0400 + 3)   /* answers the old position */
#define PBM_SETSTEP (0x0400 + 4)    /* answers the old step */
#define PBM_STEPIT (0x0400 + 5)     /* past the end the position wraps to the start */
#define PBM_SETRANGE32 (0x0400 + 6) /* wParam min, lParam max */
#define PBM_GETRANGE (0x0400 + 7)   /* wParam TRUE: answers min, else max; lParam PPBRANGE or NULL */
#define PBM_GETPOS (0x0400 + 8)

typedef struct {
  int iLow;
  int iHigh;
} PBRANGE, *PPBRANGE;

/* ---- Track bar ------------------------------------------------------------
 * Range 0..100, position 0, line 1, page a fifth of the range (set again
 * with each range). A key or click moves the position and then tells the
 * parent (WM_HSCROLL, or WM_VSCROLL with TBS_VERT) with the TB_ code; the
 * high word of wParam is the position for TB_THUMBTRACK and TB_THUMBPOSITION. */
#define TBS_AUTOTICKS 0x0001
#define TBS_VERT 0x0002
#define TBS_HORZ 0x0000
#define TBS_TOP 0x0004
#define TBS_BOTTOM 0x0000
#define TBS_LEFT 0x0004
#define TBS_RIGHT 0x0000
#define TBS_BOTH 0x0008
#define TBS_NOTICKS 0x0010
#define TBS_ENABLESELRANGE 0x0020
#define TBS_FIXEDLENGTH 0x0040
#define TBS_NOTHUMB 0x0080

#define TBM_GETPOS (0x0400)
#define TBM_GETRANGEMIN (0x0400 + 1)
#define TBM_GETRANGEMAX (0x0400 + 2)
#define TBM_GETTIC (0x0400 + 3)
#define TBM_SETTIC (0x0400 + 4)
#define TBM_SETPOS (0x0400 + 5)
#define TBM_SETRANGE (0x0400 + 6) /* lParam: MAKELONG(min, max), signed 16 bits each */
#define TBM_SETRANGEMIN (0x0400 + 7)
#define TBM_SETRANGEMAX (0x0400 + 8)
#define TBM_CLEARTICS (0x0400 + 9)
#define TBM_SETSEL (0x0400 + 10)
#define TBM_SETSELSTART (0x0400 + 11)
#define TBM_SETSELEND (0x0400 + 12)
#define TBM_GETPTICS (0x0400 + 14)
#define TBM_GETTICPOS (0x0400 + 15)
#define TBM_GETNUMTICS (0x0400 + 16)
#define TBM_GETSELSTART (0x0400 + 17)
#define TBM_GETSELEND (0x0400 + 18)
#define TBM_CLEARSEL (0x0400 + 19)
#define TBM_SETTICFREQ (0x0400 + 20)
#define TBM_SETPAGESIZE (0x0400 + 21)
#define TBM_GETPAGESIZE (0x0400 + 22)
#define TBM_SETLINESIZE (0x0400 + 23)
#define TBM_GETLINESIZE (0x0400 + 24)
#define TBM_GETTHUMBRECT (0x0400 + 25)
#define TBM_GETCHANNELRECT (0x0400 + 26)
#define TBM_SETTHUMBLENGTH (0x0400 + 27)
#define TBM_GETTHUMBLENGTH (0x0400 + 28)

#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

/* Tab controls and tree views: the requests the runtime sends to the tab
 * and tree-view controls it creates. */
#define TCM_GETITEMCOUNT 0x1304
#define TCM_GETITEMA 0x1305
#define TCM_GETCURSEL 0x130B
#define TCM_SETCURSEL 0x130C
#define TCN_SELCHANGE ((UINT)(0u - 551u))
#define TVM_GETITEMA 0x110C
#define TVIF_PARAM 0x0004
#define TVM_SETINDENT 0x1107
#define TVM_GETIMAGELIST 0x1108
#define TVM_SETIMAGELIST 0x1109
#define TVSIL_STATE 2
#define TVM_SETBKCOLOR 0x111D
#define TVM_SETTEXTCOLOR 0x111E

/* List views: colours and extended styles. */
#define LVM_SETBKCOLOR 0x1001
#define LVM_SETTEXTCOLOR 0x1024
#define LVM_SETTEXTBKCOLOR 0x1026
#define LVM_SETEXTENDEDLISTVIEWSTYLE 0x1036

/* ---- Tooltips -------------------------------------------------------------
 * A tool is a window or a rectangle of one, described by TOOLINFOA; its text
 * is a pointer, a string resource id below 0x10000, or LPSTR_TEXTCALLBACKA
 * (asked from the tool's window with TTN_NEEDTEXTA). The platform registers
 * no tooltip class of its own. */
#define TOOLTIPS_CLASSA "tooltips_class32"

#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02

#define TTF_IDISHWND 0x0001
#define TTF_CENTERTIP 0x0002
#define TTF_RTLREADING 0x0004
#define TTF_SUBCLASS 0x0010

#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

#define LPSTR_TEXTCALLBACKA ((LPSTR)-1)

#define TTM_ACTIVATE (0x0400 + 1)         /* wParam: the active flag */
#define TTM_SETDELAYTIME (0x0400 + 3)     /* wParam TTDT_ code, lParam milliseconds */
#define TTM_ADDTOOLA (0x0400 + 4)         /* lParam TOOLINFOA*; answers 1 or 0 */
#define TTM_DELTOOLA (0x0400 + 5)         /* lParam TOOLINFOA* naming window and id */
#define TTM_NEWTOOLRECTA (0x0400 + 6)     /* lParam TOOLINFOA* with the new rectangle */
#define TTM_RELAYEVENT (0x0400 + 7)       /* lParam MSG* of a mouse message */
#define TTM_GETTOOLINFOA (0x0400 + 8)     /* lParam TOOLINFOA*, filled */
#define TTM_SETTOOLINFOA (0x0400 + 9)     /* lParam TOOLINFOA* */
#define TTM_HITTESTA (0x0400 + 10)        /* lParam TTHITTESTINFOA* */
#define TTM_GETTEXTA (0x0400 + 11)        /* lParam TOOLINFOA* whose lpszText is the buffer */
#define TTM_UPDATETIPTEXTA (0x0400 + 12)  /* lParam TOOLINFOA* with instance and text */
#define TTM_GETTOOLCOUNT (0x0400 + 13)
#define TTM_ENUMTOOLSA (0x0400 + 14)      /* wParam index, lParam TOOLINFOA* */
#define TTM_GETCURRENTTOOLA (0x0400 + 15) /* lParam TOOLINFOA* */
#define TTM_WINDOWFROMPOINT (0x0400 + 16) /* lParam POINT* in screen coordinates */

#define TTN_FIRST (0U - 520U)
#define TTN_NEEDTEXTA (TTN_FIRST - 0)
#define TTN_SHOW (TTN_FIRST - 1)
#define TTN_POP (TTN_FIRST - 2)

typedef struct tagTOOLINFOA {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  LPSTR lpszText;
} TOOLINFOA, *LPTOOLINFOA;

typedef struct _TT_HITTESTINFOA {
  HWND hwnd;
  POINT pt;
  TOOLINFOA ti;
} TTHITTESTINFOA, *LPTTHITTESTINFOA;

/* TTN_NEEDTEXTA: lpszText starts at szText; the tool's window answers a
 * text pointer, or a string id with its module in hinst. */
typedef struct tagNMTTDISPINFOA {
  NMHDR hdr;
  LPSTR lpszText;
  char szText[80];
  HINSTANCE hinst;
  UINT uFlags;
} NMTTDISPINFOA, *LPNMTTDISPINFOA, TOOLTIPTEXTA, *LPTOOLTIPTEXTA;

#ifdef __cplusplus
static_assert(sizeof(TOOLINFOA) == 40, "tool record layout");
static_assert(sizeof(TTHITTESTINFOA) == 52, "hit-test record layout");
static_assert(sizeof(NMTTDISPINFOA) == 104, "need-text record layout");
#endif

#endif
