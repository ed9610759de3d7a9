/* The tab control "KVTabControl32_70": it answers the published tab-control
 * messages and records (commctrl.h), tells its parent with the TCN_ and NM_
 * notifications, and adds colours, tips, hidden and disabled tabs, pictures
 * from bitmaps, tabs on any side and perpendicular labels. */
#ifndef KV_KVTABCTRL_H
#define KV_KVTABCTRL_H

#include <windef.h>

#include <commctrl.h>

#include "kvapi.h"

KV_BEGIN_C
#define KV_TABCONTROL_CLASS "KVTabControl32_70"

/* Style bits above the TCS_ styles. */
#define KVTCS_LEFT 0x00010000u
#define KVTCS_RIGHT 0x00020000u
#define KVTCS_BOTTOM 0x00040000u
#define KVTCS_LEFTRIGHT 0x00080000u
#define KVTCS_TOPBOTTOM 0x00100000u
#define KVTCS_BOLDSELECTED 0x00200000u
#define KVTCS_ALIGNFAR 0x00400000u
#define KVTCS_PICTUREAFTER 0x00800000u
#define KVTCS_NOTEXT 0x01000000u
#define KVTCS_NOPICTURE 0x02000000u
#define KVTCS_PERPENDICULAR 0x04000000u
#define KVTCS_TIPS 0x08000000u
#define KVTCS_SELECTEDFAR 0x10000000u

/* Mask bits of the record's extension. */
#define KVTCIF_VISIBLE 0x0200u
#define KVTCIF_DISABLED 0x0400u
#define KVTCIF_BITMAP 0x0800u
#define KVTCIF_PAGECOLOR 0x1000u
#define KVTCIF_TABCOLOR 0x2000u
#define KVTCIF_TEXTCOLOR 0x4000u
#define KVTCIF_TIP 0x8000u

/* Colours (in lParam) and the whole style word (in lParam). */
#define KVTCM_GETBKCOLOR 0x1300
#define KVTCM_SETBKCOLOR 0x1301
#define KVTCM_GETTEXTCOLOR 0x1323
#define KVTCM_SETTEXTCOLOR 0x1324
#define KVTCM_GETTABCOLOR 0x1325
#define KVTCM_SETTABCOLOR 0x1326
#define KVTCM_SETSTYLE 0x1364

/* The item record: TCITEMA followed by the extension, whose fields are read
 * and written only under their mask bits. */
typedef struct KVTCITEM {
  TCITEMA item;
  HBITMAP bitmap;
  COLORREF page_color;
  COLORREF tab_color;
  COLORREF text_color;
  LPSTR tip;
  int tip_max;
  int disabled;
  int visible;
} KVTCITEM;

KVEXPORT LRESULT KVAPI KVTCProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* Registers the class under KVSHR_Instance: the class atom or 0. */
ATOM KVTabControl_Register(void);
int KVTabControl_Unregister(void);
KV_END_C

#ifdef __cplusplus
static_assert(sizeof(KVTCITEM) == 60 && offsetof(KVTCITEM, bitmap) == 28 && offsetof(KVTCITEM, tip) == 44 &&
                  offsetof(KVTCITEM, visible) == 56,
              "tab item record with its extension");
#endif

#endif
