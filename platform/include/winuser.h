/* Window manager interfaces. Message boxes are answered by the responder
 * (kvplat_responder.h) when no person is there. */
#ifndef KVPLAT_WINUSER_H
#define KVPLAT_WINUSER_H
#include "windef.h"
#include "wingdi.h"

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

/* Headless: the responder (kvplat_responder.h) chooses the answer; a NULL
 * caption is "Error". An unknown button set answers 0 (ERROR_INVALID_PARAMETER). */
WINBASEAPI int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
/* Sounds nothing: appends "MessageBeep\t<type>" to the request log
 * (<root>/requests.log, kvplat_base.h) and answers TRUE. */
WINBASEAPI BOOL WINAPI MessageBeep(UINT uType);

/* ---- Resource counts. GR_GDIOBJECTS: the GDI objects the process holds
 * (made and not deleted; stock objects are not counted). Only
 * GetCurrentProcess() is answered (another handle: 0, ERROR_INVALID_HANDLE),
 * and only the GDI count (another kind: 0, ERROR_INVALID_PARAMETER). */
#define GR_GDIOBJECTS 0
WINBASEAPI DWORD WINAPI GetGuiResources(HANDLE hProcess, DWORD uiFlags);

/* ---- Help. No help viewer is opened: each request appends the line
 * "WinHelp\t<file>\t<command>\t<data>" (file in UTF-8, command in decimal;
 * the data is the keyword text for HELP_COMMAND, HELP_KEY and
 * HELP_PARTIALKEY, else its number in decimal) to the request log. The
 * answer is TRUE when the help file (the name before a ">" window suffix)
 * exists, and for HELP_QUIT; else FALSE. */
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_SETINDEX 0x0005
#define HELP_CONTEXTPOPUP 0x0008
#define HELP_FINDER 0x000B
#define HELP_KEY 0x0101
#define HELP_COMMAND 0x0102
#define HELP_PARTIALKEY 0x0105
WINBASEAPI BOOL WINAPI WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData);
/* Writes the message to standard error and ends the process at once with
 * exit status 3. */
WINBASEAPI void WINAPI FatalAppExitA(UINT uAction, LPCSTR lpMessageText);

/* ---- Window manager: types --------------------------------------------- */

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

typedef struct tagWNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASSA, *LPWNDCLASSA;

typedef struct tagWNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
} WNDCLASSEXA, *LPWNDCLASSEXA;

typedef struct tagCREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *PMSG, *LPMSG;

typedef struct tagMINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;

/* The head of every WM_NOTIFY record: the sender, its id and the code. */
typedef struct tagNMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
} NMHDR, *LPNMHDR;

/* WM_STYLECHANGING and WM_STYLECHANGED: the old and new styles (wParam
 * GWL_STYLE or GWL_EXSTYLE). */
typedef struct tagSTYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
} STYLESTRUCT, *LPSTYLESTRUCT;


typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);

typedef struct tagWINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
} WINDOWPOS, *LPWINDOWPOS, *PWINDOWPOS;

typedef struct tagNCCALCSIZE_PARAMS {
  RECT rgrc[3];
  PWINDOWPOS lppos;
} NCCALCSIZE_PARAMS, *LPNCCALCSIZE_PARAMS;

typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

typedef struct tagSCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

/* What WM_HELP asks help for (its lParam): F1 on a focused window
 * (HELPINFO_WINDOW: the window and its control id) or on the highlighted
 * item of an open menu (HELPINFO_MENUITEM: the item's id and its menu),
 * with the pointer's screen position. */
#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002
typedef struct tagHELPINFO {
  UINT cbSize;
  int iContextType;
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
} HELPINFO, *LPHELPINFO;

#ifdef __cplusplus
static_assert(sizeof(HELPINFO) == 28, "help record");
static_assert(sizeof(WINDOWPOS) == 28 && sizeof(NCCALCSIZE_PARAMS) == 52, "window position records");
static_assert(sizeof(PAINTSTRUCT) == 64 && sizeof(SCROLLINFO) == 28, "paint and scroll records");
#endif

/* ---- Window manager: constants ----------------------------------------- */
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TOOLWINDOW 0x00000080L

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_ICONIC WS_MINIMIZE

#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)(LONG_PTR)-1)
#define HWND_NOTOPMOST ((HWND)(LONG_PTR)-2)
#define HWND_DESKTOP ((HWND)0)

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_NOSENDCHANGING 0x0400
/* Set by the window manager in WM_WINDOWPOSCHANGED when the client area kept
 * its size or place; DefWindowProc sends WM_SIZE or WM_MOVE only without them. */
#define SWP_NOCLIENTSIZE 0x0800
#define SWP_NOCLIENTMOVE 0x1000
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6

#define CWP_ALL 0x0000
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_PARENTCLOSING 1
#define SW_PARENTOPENING 3

#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTGROWBOX 4
#define HTSIZE HTGROWBOX
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
#define HTCLOSE 20

#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130

#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

#define WHEEL_DELTA 120

/* The high word of a key message's lParam. */
#define KF_EXTENDED 0x0100
#define KF_DLGMODE 0x0800
#define KF_MENUMODE 0x1000
#define KF_ALTDOWN 0x2000
#define KF_REPEAT 0x4000
#define KF_UP 0x8000

#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

#define DCX_WINDOW 0x00000001L
#define DCX_CACHE 0x00000002L
#define DCX_NORESETATTRS 0x00000004L
#define DCX_CLIPCHILDREN 0x00000008L
#define DCX_CLIPSIBLINGS 0x00000010L
#define DCX_PARENTCLIP 0x00000020L
#define DCX_EXCLUDERGN 0x00000040L
#define DCX_INTERSECTRGN 0x00000080L
#define DCX_LOCKWINDOWUPDATE 0x00000400L
#define DCX_VALIDATE 0x00200000L

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)
#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_LTUP 0x0001
#define ESB_DISABLE_RTDN 0x0002
#define ESB_DISABLE_BOTH 0x0003
#define ESB_DISABLE_LEFT ESB_DISABLE_LTUP
#define ESB_DISABLE_RIGHT ESB_DISABLE_RTDN
#define ESB_DISABLE_UP ESB_DISABLE_LTUP
#define ESB_DISABLE_DOWN ESB_DISABLE_RTDN

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_KANA 0x15
#define VK_KANJI 0x19
#define VK_ESCAPE 0x1B
#define VK_CONVERT 0x1C
#define VK_NONCONVERT 0x1D
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5

#define COLOR_SCROLLBAR 0
#define COLOR_WINDOW 5
#define COLOR_BTNFACE 15

#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZE MAKEINTRESOURCEA(32640)
#define IDC_ICON MAKEINTRESOURCEA(32641)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HELP MAKEINTRESOURCEA(32651)

#define CW_USEDEFAULT ((int)0x80000000)
#define HWND_MESSAGE ((HWND)(LONG_PTR)-3)

#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)

#define GCL_MENUNAME (-8)
#define GCL_HBRBACKGROUND (-10)
#define GCL_HCURSOR (-12)
#define GCL_HICON (-14)
#define GCL_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCL_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)
#define GCL_HICONSM (-34)

/* The window messages (WM_*), the system metrics (SM_*) and the settings
 * (SPI_*), generated at build time from their definitions. */
#include "winmsg_codes.h"
#include "sysmetric_codes.h"

#define SIZE_RESTORED 0

/* WM_ENTERIDLE's wParam: the loop that went idle is a dialog box's. */
#define MSGF_DIALOGBOX 0

/* The icon kinds of WM_SETICON and WM_GETICON. */
#define ICON_SMALL 0
#define ICON_BIG 1

/* The edge of a window being sized (WM_SIZING). */
#define WMSZ_LEFT 1
#define WMSZ_RIGHT 2
#define WMSZ_TOP 3
#define WMSZ_TOPLEFT 4
#define WMSZ_TOPRIGHT 5
#define WMSZ_BOTTOM 6
#define WMSZ_BOTTOMLEFT 7
#define WMSZ_BOTTOMRIGHT 8

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_HOTKEY 0x0080
#define QS_ALLPOSTMESSAGE 0x0100
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY)
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY)
#define QS_ALLINPUT (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY | QS_SENDMESSAGE)

#define PM_QS_INPUT (QS_INPUT << 16)
#define PM_QS_POSTMESSAGE ((QS_POSTMESSAGE | QS_HOTKEY | QS_TIMER) << 16)
#define PM_QS_PAINT (QS_PAINT << 16)
#define PM_QS_SENDMESSAGE (QS_SENDMESSAGE << 16)

#define MWMO_WAITALL 0x0001
#define MWMO_ALERTABLE 0x0002
#define MWMO_INPUTAVAILABLE 0x0004

#ifndef ERROR_INVALID_THREAD_ID
#define ERROR_INVALID_THREAD_ID 1444L
#endif
#ifndef ERROR_CLASS_ALREADY_EXISTS
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#endif
#ifndef ERROR_INVALID_INDEX
#define ERROR_INVALID_INDEX 1413L
#endif
#ifndef ERROR_CANNOT_FIND_WND_CLASS
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#endif
#ifndef ERROR_INVALID_MESSAGE
#define ERROR_INVALID_MESSAGE 1002L
#endif
#ifndef ERROR_NOT_ENOUGH_QUOTA
#define ERROR_NOT_ENOUGH_QUOTA 1816L
#endif

/* ---- Window classes ------------------------------------------------------
 * A class is found by name (case-insensitive) or by its atom; a class of the
 * caller's instance is preferred, else any class of that name. The class
 * atoms share the range 0xC000-0xFFFF with registered window messages. */
WINBASEAPI ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass);
WINBASEAPI ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpWndClass);
/* Refused with ERROR_CLASS_HAS_WINDOWS while windows of the class exist. */
WINBASEAPI BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);
WINBASEAPI BOOL WINAPI GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA lpWndClass);
WINBASEAPI BOOL WINAPI GetClassInfoExA(HINSTANCE hInstance, LPCSTR lpszClass, LPWNDCLASSEXA lpwcx);
/* Index >= 0: the class's extra bytes; negative: the GCL_ values. */
WINBASEAPI DWORD WINAPI GetClassLongA(HWND hWnd, int nIndex);
WINBASEAPI DWORD WINAPI SetClassLongA(HWND hWnd, int nIndex, LONG dwNewLong);
WINBASEAPI int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount);

/* ---- Windows -------------------------------------------------------------
 * Headless: windows are records in one window table; each top-level window
 * draws on a surface of its own. A window belongs to the thread that created
 * it. A window made with WS_VISIBLE is shown after WM_CREATE (WM_SHOWWINDOW,
 * then activation for a top-level window); a child tells its parents with
 * WM_PARENTNOTIFY. Destruction hides the window, destroys the windows it
 * owns, passes the activation on (to the owner first) and takes the focus,
 * capture and caret from it before WM_DESTROY. */
WINBASEAPI HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                                       int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                                       HINSTANCE hInstance, LPVOID lpParam);
#define CreateWindowA(cls, name, style, x, y, w, h, parent, menu, inst, param) \
  CreateWindowExA(0L, cls, name, style, x, y, w, h, parent, menu, inst, param)
/* Only the window's own thread may destroy it (ERROR_ACCESS_DENIED). */
WINBASEAPI BOOL WINAPI DestroyWindow(HWND hWnd);
WINBASEAPI BOOL WINAPI IsWindow(HWND hWnd);
/* The parent of a child window, else the owner; NULL for message-only windows. */
WINBASEAPI HWND WINAPI GetParent(HWND hWnd);
WINBASEAPI BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd);
WINBASEAPI DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);
/* Among its defaults: WM_KEYF1 sends the window WM_HELP (HELPINFO_WINDOW);
 * WM_HELP, WM_CONTEXTMENU and WM_MOUSEWHEEL go on to the parent of a child
 * window until a procedure takes them. */
WINBASEAPI LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
WINBASEAPI LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                                          LPARAM lParam);
/* Index >= 0: the window's extra bytes; negative: the GWL_ values. */
WINBASEAPI LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex);
WINBASEAPI LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong);
WINBASEAPI int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
/* The length of the window's text in bytes (WM_GETTEXTLENGTH), 0 for no window. */
WINBASEAPI int WINAPI GetWindowTextLengthA(HWND hWnd);
WINBASEAPI BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString);

/* Properties: keys are strings (case-insensitive) or atoms (MAKEINTATOM). */
#ifndef MAKEINTATOM
#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#endif
WINBASEAPI BOOL WINAPI SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData);
WINBASEAPI HANDLE WINAPI GetPropA(HWND hWnd, LPCSTR lpString);
WINBASEAPI HANDLE WINAPI RemovePropA(HWND hWnd, LPCSTR lpString);
/* GetPropA of an atom key for a handle that may name no window: NULL then,
 * with the thread's last error left as it is. */
KVPLAT_API HANDLE kvplat_window_atom_prop(HWND hWnd, ATOM atom);

/* 0xC000-0xFFFF; the same name (case-insensitive) gives the same id. */
WINBASEAPI UINT WINAPI RegisterWindowMessageA(LPCSTR lpString);

/* ---- Message queues ------------------------------------------------------
 * Each thread has its own queue. Retrieval order: sent messages (served at
 * once), posted messages, WM_QUIT when no posted message is left, input,
 * WM_TIMER of due timers (at most one pending per timer), WM_PAINT. */
WINBASEAPI BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
WINBASEAPI BOOL WINAPI PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
/* Across threads the sender waits for the answer and meanwhile serves the
 * messages sent to its own thread; 0 when the receiving thread has ended. */
WINBASEAPI LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
WINBASEAPI BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                                    UINT wRemoveMsg);
/* 0 for WM_QUIT, -1 for an invalid window filter. */
WINBASEAPI BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
/* WM_KEYDOWN posts WM_CHAR, WM_SYSKEYDOWN WM_SYSCHAR, of the key on the
 * Japanese keyboard with the thread's key state: Ctrl+letter 1-26,
 * Ctrl+Enter 10; F1 posts WM_KEYF1, which the default window procedure
 * turns into WM_HELP for the window. Nonzero for every key message. */
WINBASEAPI BOOL WINAPI TranslateMessage(const MSG* lpMsg);
WINBASEAPI LRESULT WINAPI DispatchMessageA(const MSG* lpMsg);
WINBASEAPI void WINAPI PostQuitMessage(int nExitCode);
WINBASEAPI DWORD WINAPI GetMessagePos(void);
WINBASEAPI LONG WINAPI GetMessageTime(void);
/* High word: the kinds in the queue; low word: the kinds new since the last
 * look at the queue. */
WINBASEAPI DWORD WINAPI GetQueueStatus(UINT flags);
WINBASEAPI BOOL WINAPI InSendMessage(void);
/* Handles as WaitForMultipleObjects; WAIT_OBJECT_0 + nCount when input of
 * the wake mask arrived since the thread last looked at its queue. */
WINBASEAPI DWORD WINAPI MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll,
                                                  DWORD dwMilliseconds, DWORD dwWakeMask);
/* MWMO_INPUTAVAILABLE also wakes for input already in the queue; MWMO_WAITALL
 * is not supported (ERROR_INVALID_PARAMETER). */
WINBASEAPI DWORD WINAPI MsgWaitForMultipleObjectsEx(DWORD nCount, const HANDLE* pHandles, DWORD dwMilliseconds,
                                                    DWORD dwWakeMask, DWORD dwFlags);
/* Waits until input new since the thread last looked at its queue arrives. */
WINBASEAPI BOOL WINAPI WaitMessage(void);

/* ---- Timers --------------------------------------------------------------
 * With a window: the timer of (window, id), replaced when it exists; answers
 * the id (0 is refused with ERROR_INVALID_PARAMETER). Without: a new thread timer, WM_TIMER with no window posted to the
 * calling thread; answers its new id. A TIMERPROC is called by
 * DispatchMessageA. Timers die with their window. */
WINBASEAPI UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
WINBASEAPI BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent);

/* The bitmap resource of the module (null: the program) as a bitmap of the
 * screen's format; null when there is none or it is no picture. */
WINBASEAPI HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName);

/* ---- Rectangles: right and bottom edges exclusive; a rectangle is empty
 * when it has no width or no height. A null argument answers FALSE. */
WINBASEAPI BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
WINBASEAPI BOOL WINAPI SetRectEmpty(LPRECT lprc);
WINBASEAPI BOOL WINAPI CopyRect(LPRECT lprcDst, const RECT* lprcSrc);
WINBASEAPI BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy);
WINBASEAPI BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy);
WINBASEAPI BOOL WINAPI IsRectEmpty(const RECT* lprc);
WINBASEAPI BOOL WINAPI EqualRect(const RECT* lprc1, const RECT* lprc2);
WINBASEAPI BOOL WINAPI PtInRect(const RECT* lprc, POINT pt);
/* The common part; empty (all zero) and FALSE when there is none. */
WINBASEAPI BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
/* The smallest rectangle holding both; an empty one takes no part. */
WINBASEAPI BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
/* The first less the second where that leaves a rectangle (the second spans
 * the first on one axis), else the first. */
WINBASEAPI BOOL WINAPI SubtractRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);

/* ---- Geometry and z-order ------------------------------------------------
 * Window rectangles are kept in the parent's client coordinates (the
 * screen's for top-level windows) on a 1024 x 768 desktop. A new child goes
 * below its siblings, a new top-level window on top. SetWindowPos sends
 * WM_WINDOWPOSCHANGING (the procedure may change the WINDOWPOS), WM_NCCALCSIZE
 * when the size or the frame changes, and WM_WINDOWPOSCHANGED when anything
 * changed; only DefWindowProc's handling of WM_WINDOWPOSCHANGED sends WM_MOVE
 * and WM_SIZE. */
WINBASEAPI HWND WINAPI GetDesktopWindow(void);
WINBASEAPI BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
WINBASEAPI BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
WINBASEAPI BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect);
WINBASEAPI BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);
WINBASEAPI BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint);
WINBASEAPI BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint);
WINBASEAPI int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
/* The deepest visible window at the screen point; a disabled child answers for
 * its parent. */
WINBASEAPI HWND WINAPI WindowFromPoint(POINT Point);
/* Point in the parent's client coordinates; the parent itself when no child
 * holds it, NULL outside the parent's client area. */
WINBASEAPI HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT Point);
WINBASEAPI HWND WINAPI ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags);
WINBASEAPI HWND WINAPI GetWindow(HWND hWnd, UINT uCmd);
WINBASEAPI HWND WINAPI GetTopWindow(HWND hWnd);
WINBASEAPI BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
/* Every descendant, depth first in z-order; without a parent as EnumWindows. */
WINBASEAPI BOOL WINAPI EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
/* Class by name or atom, title without regard to case; NULL matches any. */
WINBASEAPI HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName);
WINBASEAPI HWND WINAPI FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass, LPCSTR lpszWindow);
/* Answers whether the window was visible before. */
WINBASEAPI BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
/* Visible with every ancestor. */
WINBASEAPI BOOL WINAPI IsWindowVisible(HWND hWnd);
WINBASEAPI BOOL WINAPI IsWindowEnabled(HWND hWnd);
/* Answers whether the window was disabled before; disabling takes the focus
 * from the window and its children. */
WINBASEAPI BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable);
WINBASEAPI BOOL WINAPI IsIconic(HWND hWnd);
WINBASEAPI BOOL WINAPI IsZoomed(HWND hWnd);
WINBASEAPI HWND WINAPI SetParent(HWND hWndChild, HWND hWndNewParent);

/* ---- Activation and focus ------------------------------------------------
 * Each thread has its active window and focus; the foreground window is the
 * active window of the thread that has the user's input. */
WINBASEAPI HWND WINAPI SetActiveWindow(HWND hWnd);
WINBASEAPI HWND WINAPI GetActiveWindow(void);
WINBASEAPI BOOL WINAPI SetForegroundWindow(HWND hWnd);
WINBASEAPI HWND WINAPI GetForegroundWindow(void);
WINBASEAPI HWND WINAPI SetFocus(HWND hWnd);
WINBASEAPI HWND WINAPI GetFocus(void);

/* ---- Painting ------------------------------------------------------------
 * Update regions are lists of rectangles. WM_PAINT is taken after posted
 * messages, input and timers and stays due until the region is validated.
 * DCs come from the drawing module and draw on the top-level window's
 * surface; without DCX_CLIPCHILDREN a DC draws over the children. */
WINBASEAPI BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
WINBASEAPI BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect);
WINBASEAPI BOOL WINAPI InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
WINBASEAPI BOOL WINAPI ValidateRgn(HWND hWnd, HRGN hRgn);
WINBASEAPI BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
WINBASEAPI BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags);

/* Scrolling a window: its client area's pixels move by dx, dy as ScrollDC
 * moves them (client coordinates), the part of its update region in the
 * moved area moves along, SW_SCROLLCHILDREN moves the children that overlap
 * prcScroll (all without it), SW_INVALIDATE invalidates what was uncovered
 * (erasing with SW_ERASE). Answers the type of the uncovered region, which
 * hrgnUpdate and prcUpdate receive; ERROR for a bad window. */
#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004
WINBASEAPI int WINAPI ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip,
                                     HRGN hrgnUpdate, LPRECT prcUpdate, UINT flags);
/* Copies the update region (client coordinates) into hRgn and answers its
 * type, ERROR for a bad window; bErase erases as GetUpdateRect does. */
WINBASEAPI int WINAPI GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
/* Sends the due WM_PAINT to the window and its descendants at once. */
WINBASEAPI BOOL WINAPI UpdateWindow(HWND hWnd);
/* Hides the caret, sends WM_NCPAINT and WM_ERASEBKGND when due, and
 * validates the update region. */
WINBASEAPI HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
WINBASEAPI BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
/* NULL: a DC of the screen, which reads the top-level windows as they lie
 * over the desktop and draws on an overlay above them all. */
WINBASEAPI HDC WINAPI GetDC(HWND hWnd);
WINBASEAPI HDC WINAPI GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags);
WINBASEAPI HDC WINAPI GetWindowDC(HWND hWnd);
WINBASEAPI int WINAPI ReleaseDC(HWND hWnd, HDC hDC);
WINBASEAPI HWND WINAPI WindowFromDC(HDC hDC);

/* ---- Caret ---------------------------------------------------------------
 * One per thread; made hidden. */
WINBASEAPI BOOL WINAPI CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight);
WINBASEAPI BOOL WINAPI DestroyCaret(void);
WINBASEAPI BOOL WINAPI ShowCaret(HWND hWnd);
WINBASEAPI BOOL WINAPI HideCaret(HWND hWnd);
WINBASEAPI BOOL WINAPI SetCaretPos(int X, int Y);
WINBASEAPI BOOL WINAPI GetCaretPos(LPPOINT lpPoint);

/* ---- Mouse, keyboard and cursor ------------------------------------------
 * Input arrives through kvplat_input.h. GetKeyState answers the state as of
 * the last input message the thread took; GetAsyncKeyState the devices' now. */
WINBASEAPI HWND WINAPI SetCapture(HWND hWnd);
WINBASEAPI BOOL WINAPI ReleaseCapture(void);
WINBASEAPI HWND WINAPI GetCapture(void);
WINBASEAPI SHORT WINAPI GetKeyState(int nVirtKey);
WINBASEAPI SHORT WINAPI GetAsyncKeyState(int vKey);
WINBASEAPI BOOL WINAPI GetKeyboardState(LPBYTE lpKeyState);
/* Replaces the calling thread's key state (what GetKeyState answers); the
 * devices' state stays. */
WINBASEAPI BOOL WINAPI SetKeyboardState(LPBYTE lpKeyState);
/* A cursor of the system (hInstance NULL, an IDC_* id) or of a module's
 * cursor groups: the same shared handle for every caller. */
WINBASEAPI HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
WINBASEAPI HCURSOR WINAPI SetCursor(HCURSOR hCursor);
WINBASEAPI HCURSOR WINAPI GetCursor(void);
WINBASEAPI BOOL WINAPI GetCursorPos(LPPOINT lpPoint);
WINBASEAPI BOOL WINAPI SetCursorPos(int X, int Y);
WINBASEAPI int WINAPI ShowCursor(BOOL bShow);

/* ---- Window scroll bars --------------------------------------------------
 * The position stays within min .. max - page + 1. A change of range or page
 * shows or hides the bar as it is needed (with SIF_DISABLENOSCROLL it stays,
 * disabled); the client area changes with it and WM_SIZE follows. SB_CTL
 * hands the call to the scroll-bar control. A drag of the thumb sends
 * SB_THUMBTRACK with the position's low 16 bits; SIF_TRACKPOS has all. */
WINBASEAPI int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw);
WINBASEAPI BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi);
/* Answers the position before. */
WINBASEAPI int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
WINBASEAPI int WINAPI GetScrollPos(HWND hWnd, int nBar);
WINBASEAPI BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
WINBASEAPI BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos);
WINBASEAPI BOOL WINAPI ShowScrollBar(HWND hWnd, int wBar, BOOL bShow);
WINBASEAPI BOOL WINAPI EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows);

/* ---- System metrics and settings ------------------------------------------
 * The headless screen's values (1024 x 768), as Windows NT 4.0 gives them.
 * An unknown index answers 0. SystemParametersInfoA reads settings only: an
 * unknown action, a set action or a missing pvParam answers FALSE
 * (ERROR_INVALID_PARAMETER). */
WINBASEAPI int WINAPI GetSystemMetrics(int nIndex);
WINBASEAPI BOOL WINAPI SystemParametersInfoA(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);

/* SPI_GETNONCLIENTMETRICS: the frame's sizes from the system metrics and its
 * fonts, each the default GUI font's face and size (the caption's bold);
 * cbSize must be sizeof(NONCLIENTMETRICSA). */
#define SPI_GETNONCLIENTMETRICS 0x0029
typedef struct tagNONCLIENTMETRICSA {
  UINT cbSize;
  int iBorderWidth;
  int iScrollWidth;
  int iScrollHeight;
  int iCaptionWidth;
  int iCaptionHeight;
  LOGFONTA lfCaptionFont;
  int iSmCaptionWidth;
  int iSmCaptionHeight;
  LOGFONTA lfSmCaptionFont;
  int iMenuWidth;
  int iMenuHeight;
  LOGFONTA lfMenuFont;
  LOGFONTA lfStatusFont;
  LOGFONTA lfMessageFont;
} NONCLIENTMETRICSA, *LPNONCLIENTMETRICSA;
#ifdef __cplusplus
static_assert(sizeof(NONCLIENTMETRICSA) == 340, "non-client metrics layout");
#endif
/* 500 ms. */
WINBASEAPI UINT WINAPI GetDoubleClickTime(void);


/* ---- Owner-drawn items: records a control sends its parent; DRAWITEMSTRUCT
 * is 48 bytes. */
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_COMBOBOXEDIT 0x1000

typedef struct tagDRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
} DRAWITEMSTRUCT, *PDRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;

typedef struct tagMEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
} MEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;

typedef struct tagDELETEITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  HWND hwndItem;
  ULONG_PTR itemData;
} DELETEITEMSTRUCT, *LPDELETEITEMSTRUCT;

/* WM_COMPAREITEM: the owner answers -1 when item 1 comes before item 2, 0
 * when they are equal, 1 when it comes after; an item not yet in the list
 * has the index -1. */
typedef struct tagCOMPAREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  HWND hwndItem;
  UINT itemID1;
  ULONG_PTR itemData1;
  UINT itemID2;
  ULONG_PTR itemData2;
  DWORD dwLocaleId;
} COMPAREITEMSTRUCT, *LPCOMPAREITEMSTRUCT;

/* ---- Answers to WM_GETDLGCODE ------------------------------------------- */
/* Answers to WM_GETDLGCODE. */
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

/* ---- Image kinds of control images ---------------------------------------- */
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define IMAGE_ENHMETAFILE 3

/* ---- Icons, cursors and images ------------------------------------------- */
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_WINLOGO MAKEINTRESOURCEA(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK
/* System bitmaps LoadBitmapA makes for a null module. */
#define OBM_COMBO 32738
#define OBM_BTSIZE 32761
#define OBM_CHECKBOXES 32759
/* The scroll arrows, each normal and pressed ("D"), a scroll-bar arrow's
 * size. */
#define OBM_LFARROWD 32740
#define OBM_RGARROWD 32741
#define OBM_DNARROWD 32742
#define OBM_UPARROWD 32743
#define OBM_LFARROW 32750
#define OBM_RGARROW 32751
#define OBM_DNARROW 32752
#define OBM_UPARROW 32753

#define LR_DEFAULTCOLOR 0x0000
#define LR_MONOCHROME 0x0001
#define LR_LOADFROMFILE 0x0010
#define LR_DEFAULTSIZE 0x0040
#define LR_SHARED 0x8000

#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008

typedef struct _ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
} ICONINFO, *PICONINFO;

/* An icon of the system (hInstance NULL, an IDI_* id) or of a module's icon
 * groups at the default size: the same shared handle for every caller. */
WINBASEAPI HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
/* A bitmap, icon or cursor of a module's resources; an icon or cursor group
 * gives the image nearest to cx x cy (0: the default size with
 * LR_DEFAULTSIZE, else the first image's). */
/* With LR_LOADFROMFILE the name is a .bmp, .ico or .cur file; its icons and
 * cursors are never shared. */
WINBASEAPI HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);
/* The masks are copied: the caller keeps and deletes its bitmaps; GetIconInfo
 * hands out new copies the caller deletes. */
WINBASEAPI HICON WINAPI CreateIconIndirect(PICONINFO piconinfo);
/* Icons and cursors of device-dependent planes, rows padded to 16 bits:
 * the AND mask and the XOR image (for a cursor, and for an icon of one
 * plane of one bit, both monochrome). The hot spot of an icon is its centre. */
WINBASEAPI HICON WINAPI CreateIcon(HINSTANCE hInstance, int nWidth, int nHeight, BYTE cPlanes, BYTE cBitsPixel,
                                   const BYTE* lpbANDbits, const BYTE* lpbXORbits);
WINBASEAPI HCURSOR WINAPI CreateCursor(HINSTANCE hInst, int xHotSpot, int yHotSpot, int nWidth, int nHeight,
                                       const void* pvANDPlane, const void* pvXORPlane);
/* A cursor of a .cur file, or of an animated cursor (.ani) file's first frame. */
WINBASEAPI HCURSOR WINAPI LoadCursorFromFileA(LPCSTR lpFileName);
WINBASEAPI BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo);
WINBASEAPI BOOL WINAPI DestroyIcon(HICON hIcon);
WINBASEAPI BOOL WINAPI DestroyCursor(HCURSOR hCursor);
WINBASEAPI HICON WINAPI CopyIcon(HICON hIcon);
WINBASEAPI BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon);
WINBASEAPI BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth,
                                  UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw, UINT diFlags);

#include "winctl.h"
#include "winbtn.h"
#include "windlg.h"
#include "winmenu.h"
#endif
