/* The multiple-document interface: a frame window, its "MDIClient" child
 * and the document windows (children of the client) the client creates,
 * activates, arranges and lists in the frame's window menu. */
#ifndef KVPLAT_WINMDI_H
#define KVPLAT_WINMDI_H
#include "winuser.h" /* which includes winmenu.h, which includes this header */

/* The lpCreateParams of the client's creation. */
typedef struct tagCLIENTCREATESTRUCT {
  HMENU hWindowMenu;  /* where the window list goes, or NULL */
  UINT idFirstChild;  /* the command id of the first document window */
} CLIENTCREATESTRUCT, *LPCLIENTCREATESTRUCT;

/* WM_MDICREATE's lParam; the document window gets it as lpCreateParams. */
typedef struct tagMDICREATESTRUCTA {
  LPCSTR szClass;
  LPCSTR szTitle;
  HANDLE hOwner;
  int x, y, cx, cy;
  DWORD style;
  LPARAM lParam;
} MDICREATESTRUCTA, *LPMDICREATESTRUCTA;

#define WS_EX_MDICHILD 0x00000040L

#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002
#define MDIS_ALLCHILDSTYLES 0x0001

WINBASEAPI LRESULT WINAPI DefFrameProcA(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam);
WINBASEAPI LRESULT WINAPI DefMDIChildProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
/* Ctrl+F4 closes the active document window, Ctrl+F6 and Ctrl+Tab go to
 * the next one (with Shift the previous one). */
WINBASEAPI BOOL WINAPI TranslateMDISysAccel(HWND hWndClient, LPMSG lpMsg);

#endif
