// UNFINISHED: stand-ins for what the window manager defines in parallel: the
// window-message codes, virtual keys and the two window functions the
// controls call. Delete this file and wm_stub.cpp when the controls are built
// with the full window manager (the includes of it become winuser.h).
#ifndef KV_USER_CONTROLS_WM_STUB_H
#define KV_USER_CONTROLS_WM_STUB_H
#include "winuser.h"

#ifndef WM_SETFOCUS
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_PAINT 0x000F
#define WM_CANCELMODE 0x001F
#define WM_DRAWITEM 0x002B
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_NCHITTEST 0x0084
#define WM_GETDLGCODE 0x0087
#define WM_COMMAND 0x0111
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_CAPTURECHANGED 0x0215
#endif
#ifndef VK_SPACE
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#endif
#ifndef MK_LBUTTON
#define MK_LBUTTON 0x0001
#endif
#ifndef MAKEWPARAM
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#endif
#ifndef GW_HWNDFIRST
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#endif

KV_EXTERN_C HWND WINAPI GetWindow(HWND hWnd, UINT uCmd);
KV_EXTERN_C BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);

#endif
