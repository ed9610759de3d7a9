/* Common controls of the platform: the progress bar ("msctls_progress32")
 * and the track bar ("msctls_trackbar32"), whose classes are registered with
 * the other system classes; the messages, notifications and records of the
 * header, list view, tree view, tab control and property sheet (the platform
 * has none of them: the runtime brings its own) and of the tooltips. */
#ifndef KVPLAT_COMMCTRL_H
#define KVPLAT_COMMCTRL_H
#include <stddef.h>

#include "windef.h"
#include "winuser.h"

/* A text the receiver asks its parent for when it needs it. */
#define LPSTR_TEXTCALLBACKA ((LPSTR)-1)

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

/* ---- Notifications common to the controls ------------------------------- */
#define NM_FIRST (0U - 0U)
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)

/* Colours: none, and the receiver's default. */
#define CLR_NONE 0xFFFFFFFFL
#define CLR_DEFAULT 0xFF000000L

/* ---- Header ----------------------------------------------------------------
 * A row of column titles; each item a button with a title, a bitmap or both,
 * separated by dividers the user drags. */
#define HDS_HORZ 0x0000
#define HDS_BUTTONS 0x0002
#define HDS_HIDDEN 0x0008

#define HDI_WIDTH 0x0001
#define HDI_HEIGHT HDI_WIDTH
#define HDI_TEXT 0x0002
#define HDI_FORMAT 0x0004
#define HDI_LPARAM 0x0008
#define HDI_BITMAP 0x0010

#define HDF_LEFT 0
#define HDF_RIGHT 1
#define HDF_CENTER 2
#define HDF_JUSTIFYMASK 0x0003
#define HDF_BITMAP 0x2000
#define HDF_STRING 0x4000
#define HDF_OWNERDRAW 0x8000

#define HDM_FIRST 0x1200
#define HDM_GETITEMCOUNT (HDM_FIRST + 0)
#define HDM_INSERTITEMA (HDM_FIRST + 1) /* wParam index, lParam HDITEMA*; the index or -1 */
#define HDM_DELETEITEM (HDM_FIRST + 2)
#define HDM_GETITEMA (HDM_FIRST + 3)
#define HDM_SETITEMA (HDM_FIRST + 4)
#define HDM_LAYOUT (HDM_FIRST + 5) /* lParam HDLAYOUT* */
#define HDM_HITTEST (HDM_FIRST + 6) /* lParam HDHITTESTINFO* */

#define HHT_NOWHERE 0x0001
#define HHT_ONHEADER 0x0002
#define HHT_ONDIVIDER 0x0004
#define HHT_ONDIVOPEN 0x0008
#define HHT_ABOVE 0x0100
#define HHT_BELOW 0x0200
#define HHT_TORIGHT 0x0400
#define HHT_TOLEFT 0x0800

#define HDN_FIRST (0U - 300U)
#define HDN_ITEMCHANGINGA (HDN_FIRST - 0)
#define HDN_ITEMCHANGEDA (HDN_FIRST - 1)
#define HDN_ITEMCLICKA (HDN_FIRST - 2)
#define HDN_ITEMDBLCLICKA (HDN_FIRST - 3)
#define HDN_DIVIDERDBLCLICKA (HDN_FIRST - 5)
#define HDN_BEGINTRACKA (HDN_FIRST - 6)
#define HDN_ENDTRACKA (HDN_FIRST - 7)
#define HDN_TRACKA (HDN_FIRST - 8)

#define ODT_HEADER 100

typedef struct _HD_ITEMA {
  UINT mask;
  int cxy;
  LPSTR pszText;
  HBITMAP hbm;
  int cchTextMax;
  int fmt;
  LPARAM lParam;
} HDITEMA, *LPHDITEMA, HD_ITEMA;

typedef struct _HD_LAYOUT {
  RECT* prc;
  WINDOWPOS* pwpos;
} HDLAYOUT, *LPHDLAYOUT, HD_LAYOUT;

typedef struct _HD_HITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
} HDHITTESTINFO, *LPHDHITTESTINFO, HD_HITTESTINFO;

/* iButton: 0 left, 1 right, 2 middle. */
typedef struct tagNMHEADERA {
  NMHDR hdr;
  int iItem;
  int iButton;
  HDITEMA* pitem;
} NMHEADERA, *LPNMHEADERA, HD_NOTIFYA;

/* ---- List view -------------------------------------------------------------
 * Items with a label, an image, a state image and, in report view, sub-item
 * texts in columns. */
#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
#define LVS_TYPEMASK 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_SORTASCENDING 0x0010
#define LVS_SORTDESCENDING 0x0020
#define LVS_SHAREIMAGELISTS 0x0040
#define LVS_NOLABELWRAP 0x0080
#define LVS_AUTOARRANGE 0x0100
#define LVS_EDITLABELS 0x0200
#define LVS_OWNERDRAWFIXED 0x0400
#define LVS_ALIGNTOP 0x0000
#define LVS_ALIGNLEFT 0x0800
#define LVS_ALIGNMASK 0x0C00
#define LVS_OWNERDATA 0x1000
#define LVS_NOSCROLL 0x2000
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_NOSORTHEADER 0x8000

#define LVIF_TEXT 0x0001
#define LVIF_IMAGE 0x0002
#define LVIF_PARAM 0x0004
#define LVIF_STATE 0x0008

#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVIS_CUT 0x0004
#define LVIS_DROPHILITED 0x0008
#define LVIS_OVERLAYMASK 0x0F00
#define LVIS_STATEIMAGEMASK 0xF000
#define INDEXTOSTATEIMAGEMASK(i) ((i) << 12)
#define INDEXTOOVERLAYMASK(i) ((i) << 8)

#define I_IMAGECALLBACK (-1)

#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2

#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVNI_CUT 0x0004
#define LVNI_DROPHILITED 0x0008
#define LVNI_ABOVE 0x0100
#define LVNI_BELOW 0x0200
#define LVNI_TOLEFT 0x0400
#define LVNI_TORIGHT 0x0800

#define LVFI_PARAM 0x0001
#define LVFI_STRING 0x0002
#define LVFI_PARTIAL 0x0008
#define LVFI_WRAP 0x0020
#define LVFI_NEARESTXY 0x0040

#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3

/* LVHT_ABOVE shares its value with LVHT_ONITEMSTATEICON: the first is only
 * answered outside the item area, where no item is hit. */
#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMICON 0x0002
#define LVHT_ONITEMLABEL 0x0004
#define LVHT_ONITEMSTATEICON 0x0008
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
#define LVHT_ABOVE 0x0008
#define LVHT_BELOW 0x0010
#define LVHT_TORIGHT 0x0020
#define LVHT_TOLEFT 0x0040

#define LVA_DEFAULT 0x0000
#define LVA_ALIGNLEFT 0x0001
#define LVA_ALIGNTOP 0x0002
#define LVA_SNAPTOGRID 0x0005

#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008

#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVCFMT_JUSTIFYMASK 0x0003

#define LVM_FIRST 0x1000
#define LVM_GETBKCOLOR (LVM_FIRST + 0)
#define LVM_SETBKCOLOR (LVM_FIRST + 1)
#define LVM_GETIMAGELIST (LVM_FIRST + 2)
#define LVM_SETIMAGELIST (LVM_FIRST + 3) /* wParam LVSIL_ kind, lParam the list; answers the previous */
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_GETITEMA (LVM_FIRST + 5)
#define LVM_SETITEMA (LVM_FIRST + 6)
#define LVM_INSERTITEMA (LVM_FIRST + 7)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETCALLBACKMASK (LVM_FIRST + 10)
#define LVM_SETCALLBACKMASK (LVM_FIRST + 11)
#define LVM_GETNEXTITEM (LVM_FIRST + 12) /* wParam start, lParam LVNI_ flags */
#define LVM_FINDITEMA (LVM_FIRST + 13)   /* wParam start, lParam LVFINDINFOA* */
#define LVM_GETITEMRECT (LVM_FIRST + 14) /* lParam RECT* whose left is the LVIR_ code */
#define LVM_SETITEMPOSITION (LVM_FIRST + 15) /* lParam MAKELPARAM(x, y) */
#define LVM_GETITEMPOSITION (LVM_FIRST + 16) /* lParam POINT* */
#define LVM_GETSTRINGWIDTHA (LVM_FIRST + 17)
#define LVM_HITTEST (LVM_FIRST + 18) /* lParam LVHITTESTINFO* */
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19) /* lParam: partial visibility is enough */
#define LVM_SCROLL (LVM_FIRST + 20)
#define LVM_REDRAWITEMS (LVM_FIRST + 21)
#define LVM_ARRANGE (LVM_FIRST + 22)
#define LVM_EDITLABELA (LVM_FIRST + 23)
#define LVM_GETEDITCONTROL (LVM_FIRST + 24)
#define LVM_GETCOLUMNA (LVM_FIRST + 25)
#define LVM_SETCOLUMNA (LVM_FIRST + 26)
#define LVM_INSERTCOLUMNA (LVM_FIRST + 27)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETHEADER (LVM_FIRST + 31)
#define LVM_CREATEDRAGIMAGE (LVM_FIRST + 33) /* lParam POINT* */
#define LVM_GETVIEWRECT (LVM_FIRST + 34)
#define LVM_GETTEXTCOLOR (LVM_FIRST + 35)
#define LVM_SETTEXTCOLOR (LVM_FIRST + 36)
#define LVM_GETTEXTBKCOLOR (LVM_FIRST + 37)
#define LVM_SETTEXTBKCOLOR (LVM_FIRST + 38)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_GETORIGIN (LVM_FIRST + 41)
#define LVM_UPDATE (LVM_FIRST + 42)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETITEMTEXTA (LVM_FIRST + 45)
#define LVM_SETITEMTEXTA (LVM_FIRST + 46)
#define LVM_SETITEMCOUNT (LVM_FIRST + 47)
#define LVM_SORTITEMS (LVM_FIRST + 48) /* wParam the argument, lParam PFNLVCOMPARE */
#define LVM_SETITEMPOSITION32 (LVM_FIRST + 49) /* lParam POINT* */
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_GETITEMSPACING (LVM_FIRST + 51)
#define LVM_GETISEARCHSTRINGA (LVM_FIRST + 52)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)

#define LVN_FIRST (0U - 100U)
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_INSERTITEM (LVN_FIRST - 2)
#define LVN_DELETEITEM (LVN_FIRST - 3)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4)
#define LVN_BEGINLABELEDITA (LVN_FIRST - 5)
#define LVN_ENDLABELEDITA (LVN_FIRST - 6)
#define LVN_COLUMNCLICK (LVN_FIRST - 8)
#define LVN_BEGINDRAG (LVN_FIRST - 9)
#define LVN_BEGINRDRAG (LVN_FIRST - 11)
#define LVN_GETDISPINFOA (LVN_FIRST - 50)
#define LVN_SETDISPINFOA (LVN_FIRST - 51)
#define LVN_KEYDOWN (LVN_FIRST - 55)

typedef struct _LV_ITEMA {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
} LVITEMA, *LPLVITEMA, LV_ITEMA;

typedef struct _LV_COLUMNA {
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  int iSubItem;
} LVCOLUMNA, *LPLVCOLUMNA, LV_COLUMNA;

typedef struct _LV_FINDINFOA {
  UINT flags;
  LPCSTR psz;
  LPARAM lParam;
  POINT pt;
  UINT vkDirection;
} LVFINDINFOA, *LPLVFINDINFOA, LV_FINDINFOA;

typedef struct _LV_HITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
} LVHITTESTINFO, *LPLVHITTESTINFO, LV_HITTESTINFO;

typedef struct tagNMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
} NMLISTVIEW, *LPNMLISTVIEW, NM_LISTVIEW;

typedef struct tagLVDISPINFOA {
  NMHDR hdr;
  LVITEMA item;
} NMLVDISPINFOA, *LPNMLVDISPINFOA, LV_DISPINFOA;

#pragma pack(push, 1)
typedef struct tagLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
} NMLVKEYDOWN, *LPNMLVKEYDOWN, LV_KEYDOWN;
#pragma pack(pop)

typedef int(CALLBACK* PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);

/* ---- Tree view -------------------------------------------------------------
 * A hierarchy of items, each with a label, an image for the normal and the
 * selected state and a state image. */
typedef struct _TREEITEM* HTREEITEM;

#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_DISABLEDRAGDROP 0x0010
#define TVS_SHOWSELALWAYS 0x0020

#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040

#define TVIS_FOCUSED 0x0001
#define TVIS_SELECTED 0x0002
#define TVIS_CUT 0x0004
#define TVIS_DROPHILITED 0x0008
#define TVIS_BOLD 0x0010
#define TVIS_EXPANDED 0x0020
#define TVIS_EXPANDEDONCE 0x0040
#define TVIS_OVERLAYMASK 0x0F00
#define TVIS_STATEIMAGEMASK 0xF000

#define I_CHILDRENCALLBACK (-1)

#define TVI_ROOT ((HTREEITEM)0xFFFF0000)
#define TVI_FIRST ((HTREEITEM)0xFFFF0001)
#define TVI_LAST ((HTREEITEM)0xFFFF0002)
#define TVI_SORT ((HTREEITEM)0xFFFF0003)

#define TVSIL_NORMAL 0
#define TVSIL_STATE 2

#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_DROPHILITE 0x0008
#define TVGN_CARET 0x0009

#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
#define TVE_TOGGLE 0x0003
#define TVE_COLLAPSERESET 0x8000

#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVC_BYKEYBOARD 0x0002

#define TVHT_NOWHERE 0x0001
#define TVHT_ONITEMICON 0x0002
#define TVHT_ONITEMLABEL 0x0004
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)
#define TVHT_ONITEMINDENT 0x0008
#define TVHT_ONITEMBUTTON 0x0010
#define TVHT_ONITEMRIGHT 0x0020
#define TVHT_ONITEMSTATEICON 0x0040
#define TVHT_ABOVE 0x0100
#define TVHT_BELOW 0x0200
#define TVHT_TORIGHT 0x0400
#define TVHT_TOLEFT 0x0800

#define TV_FIRST 0x1100
#define TVM_INSERTITEMA (TV_FIRST + 0)
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETINDENT (TV_FIRST + 6)
#define TVM_SETINDENT (TV_FIRST + 7)
#define TVM_GETIMAGELIST (TV_FIRST + 8)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_GETITEMA (TV_FIRST + 12)
#define TVM_SETITEMA (TV_FIRST + 13)
#define TVM_EDITLABELA (TV_FIRST + 14)
#define TVM_GETEDITCONTROL (TV_FIRST + 15)
#define TVM_GETVISIBLECOUNT (TV_FIRST + 16)
#define TVM_HITTEST (TV_FIRST + 17)
#define TVM_CREATEDRAGIMAGE (TV_FIRST + 18)
#define TVM_SORTCHILDREN (TV_FIRST + 19)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
#define TVM_SORTCHILDRENCB (TV_FIRST + 21)
#define TVM_ENDEDITLABELNOW (TV_FIRST + 22)
#define TVM_GETISEARCHSTRINGA (TV_FIRST + 23)
#define TVM_SETBKCOLOR (TV_FIRST + 29)
#define TVM_SETTEXTCOLOR (TV_FIRST + 30)

#define TVN_FIRST (0U - 400U)
#define TVN_SELCHANGINGA (TVN_FIRST - 1)
#define TVN_SELCHANGEDA (TVN_FIRST - 2)
#define TVN_GETDISPINFOA (TVN_FIRST - 3)
#define TVN_SETDISPINFOA (TVN_FIRST - 4)
#define TVN_ITEMEXPANDINGA (TVN_FIRST - 5)
#define TVN_ITEMEXPANDEDA (TVN_FIRST - 6)
#define TVN_BEGINDRAGA (TVN_FIRST - 7)
#define TVN_BEGINRDRAGA (TVN_FIRST - 8)
#define TVN_DELETEITEMA (TVN_FIRST - 9)
#define TVN_BEGINLABELEDITA (TVN_FIRST - 10)
#define TVN_ENDLABELEDITA (TVN_FIRST - 11)
#define TVN_KEYDOWN (TVN_FIRST - 12)

typedef struct tagTVITEMA {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
} TVITEMA, *LPTVITEMA, TV_ITEMA;

typedef struct tagTVINSERTSTRUCTA {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  TVITEMA item;
} TVINSERTSTRUCTA, *LPTVINSERTSTRUCTA, TV_INSERTSTRUCTA;

typedef struct tagTVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
} TVHITTESTINFO, *LPTVHITTESTINFO, TV_HITTESTINFO;

typedef int(CALLBACK* PFNTVCOMPARE)(LPARAM, LPARAM, LPARAM);

typedef struct tagTVSORTCB {
  HTREEITEM hParent;
  PFNTVCOMPARE lpfnCompare;
  LPARAM lParam;
} TVSORTCB, *LPTVSORTCB, TV_SORTCB;

typedef struct tagNMTREEVIEWA {
  NMHDR hdr;
  UINT action;
  TVITEMA itemOld;
  TVITEMA itemNew;
  POINT ptDrag;
} NMTREEVIEWA, *LPNMTREEVIEWA, NM_TREEVIEWA;

typedef struct tagTVDISPINFOA {
  NMHDR hdr;
  TVITEMA item;
} NMTVDISPINFOA, *LPNMTVDISPINFOA, TV_DISPINFOA;

#pragma pack(push, 1)
typedef struct tagTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
} NMTVKEYDOWN, *LPNMTVKEYDOWN, TV_KEYDOWN;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(HDITEMA) == 28 && sizeof(HDLAYOUT) == 8 && sizeof(HDHITTESTINFO) == 16, "header records");
static_assert(sizeof(NMHEADERA) == 24 && offsetof(NMHEADERA, pitem) == 20, "header notification");
static_assert(sizeof(LVITEMA) == 36 && offsetof(LVITEMA, lParam) == 32, "list-view item");
static_assert(sizeof(LVCOLUMNA) == 24 && sizeof(LVFINDINFOA) == 24 && sizeof(LVHITTESTINFO) == 16,
              "list-view column, find and hit-test records");
static_assert(sizeof(NMLISTVIEW) == 44 && offsetof(NMLISTVIEW, ptAction) == 32, "list-view notification");
static_assert(sizeof(NMLVDISPINFOA) == 48 && sizeof(NMLVKEYDOWN) == 18 && offsetof(NMLVKEYDOWN, flags) == 14,
              "list-view display-info and key records");
static_assert(sizeof(TVITEMA) == 40 && offsetof(TVITEMA, lParam) == 36, "tree-view item");
static_assert(sizeof(TVINSERTSTRUCTA) == 48 && sizeof(TVSORTCB) == 12 && sizeof(TVHITTESTINFO) == 16,
              "tree-view insertion, sort and hit-test records");
static_assert(sizeof(NMTREEVIEWA) == 104 && offsetof(NMTREEVIEWA, itemNew) == 56 && sizeof(NMTVDISPINFOA) == 52 &&
                  sizeof(NMTVKEYDOWN) == 18,
              "tree-view notifications");
#endif

/* ---- Tab control ----------------------------------------------------------
 * A row (or rows) of tabs above a page body; the platform has no class of its
 * own: the runtime brings its own. */
#define TCS_SCROLLOPPOSITE 0x0001
#define TCS_BOTTOM 0x0002
#define TCS_RIGHT 0x0002
#define TCS_MULTISELECT 0x0004
#define TCS_FLATBUTTONS 0x0008
#define TCS_FORCEICONLEFT 0x0010
#define TCS_FORCELABELLEFT 0x0020
#define TCS_HOTTRACK 0x0040
#define TCS_VERTICAL 0x0080
#define TCS_TABS 0x0000
#define TCS_BUTTONS 0x0100
#define TCS_SINGLELINE 0x0000
#define TCS_MULTILINE 0x0200
#define TCS_RIGHTJUSTIFY 0x0000
#define TCS_FIXEDWIDTH 0x0400
#define TCS_RAGGEDRIGHT 0x0800
#define TCS_FOCUSONBUTTONDOWN 0x1000
#define TCS_OWNERDRAWFIXED 0x2000
#define TCS_TOOLTIPS 0x4000
#define TCS_FOCUSNEVER 0x8000

#define TCM_FIRST 0x1300
#define TCM_GETIMAGELIST (TCM_FIRST + 2)
#define TCM_SETIMAGELIST (TCM_FIRST + 3)   /* lParam the new list; answers the old one */
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_GETITEMA (TCM_FIRST + 5)       /* wParam index, lParam TCITEMA* */
#define TCM_SETITEMA (TCM_FIRST + 6)       /* wParam index, lParam TCITEMA* */
#define TCM_INSERTITEMA (TCM_FIRST + 7)    /* wParam index, lParam TCITEMA*; the index or -1 */
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)   /* wParam index, lParam RECT* */
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)     /* answers the previous index or -1 */
#define TCM_HITTEST (TCM_FIRST + 13)       /* lParam TCHITTESTINFO* */
#define TCM_SETITEMEXTRA (TCM_FIRST + 14)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)    /* wParam 0: window to body, else body to window */
#define TCM_SETITEMSIZE (TCM_FIRST + 41)   /* lParam MAKELPARAM(width, height) */
#define TCM_REMOVEIMAGE (TCM_FIRST + 42)
#define TCM_SETPADDING (TCM_FIRST + 43)    /* lParam MAKELPARAM(along, across) */
#define TCM_GETROWCOUNT (TCM_FIRST + 44)
#define TCM_GETTOOLTIPS (TCM_FIRST + 45)
#define TCM_SETTOOLTIPS (TCM_FIRST + 46)
#define TCM_GETCURFOCUS (TCM_FIRST + 47)
#define TCM_SETCURFOCUS (TCM_FIRST + 48)

#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_RTLREADING 0x0004
#define TCIF_PARAM 0x0008
#define TCIF_STATE 0x0010

#define TCHT_NOWHERE 0x0001
#define TCHT_ONITEMICON 0x0002
#define TCHT_ONITEMLABEL 0x0004
#define TCHT_ONITEM (TCHT_ONITEMICON | TCHT_ONITEMLABEL)

#define TCN_FIRST (0U - 550U)
#define TCN_KEYDOWN (TCN_FIRST - 0)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2) /* a nonzero answer keeps the selection */

#define ODT_TAB 101

typedef struct tagTCITEMA {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
} TCITEMA, *LPTCITEMA, TC_ITEMA;

typedef struct tagTCHITTESTINFO {
  POINT pt;
  UINT flags;
} TCHITTESTINFO, *LPTCHITTESTINFO, TC_HITTESTINFO;

#pragma pack(push, 1)
typedef struct tagTCKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
} NMTCKEYDOWN, TC_KEYDOWN;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(TCITEMA) == 28 && offsetof(TCITEMA, pszText) == 12 && offsetof(TCITEMA, lParam) == 24,
              "tab item record");
static_assert(sizeof(TCHITTESTINFO) == 12 && offsetof(TCHITTESTINFO, flags) == 8, "tab hit-test record");
static_assert(sizeof(NMTCKEYDOWN) == 18 && offsetof(NMTCKEYDOWN, flags) == 14, "tab key notification");
#endif

/* ---- Property sheet --------------------------------------------------------
 * A dialog showing one of several page dialogs under a tab control, or a
 * wizard of pages with Back, Next and Finish; the platform has no sheet of
 * its own: the runtime brings its own. Both records are taken only in their
 * 40-byte form. */
struct _PSP;
typedef struct _PSP* HPROPSHEETPAGE;
struct _PROPSHEETPAGEA;

typedef UINT(CALLBACK* LPFNPSPCALLBACKA)(HWND hwnd, UINT msg, struct _PROPSHEETPAGEA* ppsp);
typedef int(CALLBACK* PFNPROPSHEETCALLBACK)(HWND hwnd, UINT msg, LPARAM lparam);

#define PSP_DEFAULT 0x0000
#define PSP_DLGINDIRECT 0x0001
#define PSP_USEHICON 0x0002
#define PSP_USEICONID 0x0004
#define PSP_USETITLE 0x0008
#define PSP_HASHELP 0x0020
#define PSP_USEREFPARENT 0x0040
#define PSP_USECALLBACK 0x0080

#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2

typedef struct _PROPSHEETPAGEA {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  union {
    LPCSTR pszTemplate;
    const void* pResource; /* with PSP_DLGINDIRECT: a DLGTEMPLATE in memory */
  };
  union {
    HICON hIcon;
    LPCSTR pszIcon;
  };
  LPCSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKA pfnCallback;
  UINT* pcRefParent;
} PROPSHEETPAGEA, *LPPROPSHEETPAGEA;
typedef const PROPSHEETPAGEA* LPCPROPSHEETPAGEA;

#define PSH_DEFAULT 0x0000
#define PSH_PROPTITLE 0x0001
#define PSH_USEHICON 0x0002
#define PSH_USEICONID 0x0004
#define PSH_PROPSHEETPAGE 0x0008
#define PSH_WIZARD 0x0020
#define PSH_USEPSTARTPAGE 0x0040
#define PSH_NOAPPLYNOW 0x0080
#define PSH_USECALLBACK 0x0100
#define PSH_HASHELP 0x0200
#define PSH_MODELESS 0x0400

#define PSCB_INITIALIZED 1
#define PSCB_PRECREATE 2

typedef struct _PROPSHEETHEADERA {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  union {
    HICON hIcon;
    LPCSTR pszIcon;
  };
  LPCSTR pszCaption;
  UINT nPages;
  union {
    UINT nStartPage;
    LPCSTR pStartPage;
  };
  union {
    LPCPROPSHEETPAGEA ppsp;
    HPROPSHEETPAGE* phpage;
  };
  PFNPROPSHEETCALLBACK pfnCallback;
} PROPSHEETHEADERA, *LPPROPSHEETHEADERA;
typedef const PROPSHEETHEADERA* LPCPROPSHEETHEADERA;

#define PSN_FIRST (0U - 200U)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)  /* an answer of 1 keeps the page */
#define PSN_APPLY (PSN_FIRST - 2)       /* lParam 1 for OK, 0 for Apply; nonzero stops */
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_WIZBACK (PSN_FIRST - 6)     /* -1 stays */
#define PSN_WIZNEXT (PSN_FIRST - 7)     /* -1 stays */
#define PSN_WIZFINISH (PSN_FIRST - 8)   /* nonzero stays */
#define PSN_QUERYCANCEL (PSN_FIRST - 9) /* nonzero stays */

#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2

typedef struct _PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
} PSHNOTIFY, *LPPSHNOTIFY;

#define PSM_SETCURSEL (WM_USER + 101)     /* wParam index, lParam page handle (first) */
#define PSM_REMOVEPAGE (WM_USER + 102)    /* wParam index, lParam page handle (first) */
#define PSM_ADDPAGE (WM_USER + 103)       /* lParam page handle */
#define PSM_CHANGED (WM_USER + 104)       /* wParam the page window */
#define PSM_RESTARTWINDOWS (WM_USER + 105)
#define PSM_REBOOTSYSTEM (WM_USER + 106)
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_QUERYSIBLINGS (WM_USER + 108)
#define PSM_UNCHANGED (WM_USER + 109)     /* wParam the page window */
#define PSM_APPLY (WM_USER + 110)
#define PSM_SETTITLEA (WM_USER + 111)     /* wParam PSH_PROPTITLE or 0, lParam text or string id */
#define PSM_SETWIZBUTTONS (WM_USER + 112) /* lParam PSWIZB_ bits */
#define PSM_PRESSBUTTON (WM_USER + 113)   /* wParam PSBTN_ code */
#define PSM_SETCURSELID (WM_USER + 114)   /* lParam template id */
#define PSM_SETFINISHTEXTA (WM_USER + 115)
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSM_ISDIALOGMESSAGE (WM_USER + 117) /* lParam MSG* */
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)

#define PSWIZB_BACK 0x00000001
#define PSWIZB_NEXT 0x00000002
#define PSWIZB_FINISH 0x00000004

#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6

#define ID_PSRESTARTWINDOWS 0x2
#define ID_PSREBOOTSYSTEM (ID_PSRESTARTWINDOWS | 0x1)

#ifdef __cplusplus
static_assert(sizeof(PROPSHEETPAGEA) == 40 && offsetof(PROPSHEETPAGEA, pszTitle) == 20 &&
                  offsetof(PROPSHEETPAGEA, pcRefParent) == 36,
              "property page record");
static_assert(sizeof(PROPSHEETHEADERA) == 40 && offsetof(PROPSHEETHEADERA, nPages) == 24 &&
                  offsetof(PROPSHEETHEADERA, pfnCallback) == 36,
              "property sheet header");
static_assert(sizeof(PSHNOTIFY) == 16 && offsetof(PSHNOTIFY, lParam) == 12, "property sheet notification");
#endif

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
