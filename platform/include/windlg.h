/* Dialog boxes: windows built from a dialog template (DLGTEMPLATE or
 * DLGTEMPLATEEX, kvplat_templates.h reads them), their procedure, keyboard
 * navigation among the controls and the helpers over control ids.
 *
 * Sizes in a template are dialog units: a quarter of the base width and an
 * eighth of the base height of the dialog's font (DS_SETFONT, else the system
 * font). The base width is (extent of "A".."Z" "a".."z" / 26 + 1) / 2, the
 * base height the font's tmHeight. The dialog class "#32770" is the atom
 * 32770; template items name the classes 0x80..0x85 (button, edit, static,
 * list box, scroll bar, combo box) by ordinal.
 *
 * A modal dialog (DialogBox*) disables its owner, runs its own loop and asks
 * the modal responder (kvplat_responder.h) each time it would wait for input;
 * without an answer it takes the next KVPLAT_ANSWERS entry that names one of
 * its controls (OK 1, CANCEL 2, ...), else presses its default push button,
 * else cancels. */
#ifndef KVPLAT_WINDLG_H
#define KVPLAT_WINDLG_H
#include "winuser.h" /* which includes this header at its end */

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#pragma pack(push, 2)
typedef struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x, y, cx, cy;
} DLGTEMPLATE;
#pragma pack(pop)
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;

/* Dialog styles. */
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L

/* The window bytes of a dialog: DWL_MSGRESULT, DWL_DLGPROC, DWL_USER and the
 * dialog manager's own. A class of its own for dialogs reserves them. */
#define DLGWINDOWEXTRA 30
#define DWL_MSGRESULT 0
#define DWL_DLGPROC 4
#define DWL_USER 8

/* Dialog messages. DM_GETDEFID answers MAKELONG(id, DC_HASDEFID), or 0. */
#define DM_GETDEFID (0x0400 + 0)
#define DM_SETDEFID (0x0400 + 1)
#define DM_REPOSITION (0x0400 + 2)
#define DC_HASDEFID 0x534B

WINBASEAPI HWND WINAPI CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate, HWND hWndParent,
                                                  DLGPROC lpDialogFunc, LPARAM dwInitParam);
WINBASEAPI HWND WINAPI CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                                          DLGPROC lpDialogFunc, LPARAM dwInitParam);
WINBASEAPI INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate,
                                                  HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam);
WINBASEAPI INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                                          DLGPROC lpDialogFunc, LPARAM dwInitParam);
WINBASEAPI BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult);
WINBASEAPI LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);
WINBASEAPI BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG lpMsg);
WINBASEAPI BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect);
WINBASEAPI LONG WINAPI GetDialogBaseUnits(void);

WINBASEAPI HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem);
WINBASEAPI int WINAPI GetDlgCtrlID(HWND hWnd);
WINBASEAPI BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
WINBASEAPI UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
WINBASEAPI BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
WINBASEAPI UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
WINBASEAPI BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
WINBASEAPI BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
WINBASEAPI UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton);
WINBASEAPI LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
/* Directory listings into a dialog's list box (LB_DIR) or combo box
 * (CB_DIR): the directory part of lpPathSpec (or all of it, without a
 * wildcard) becomes current, lpPathSpec keeps the file pattern ("*.*" for
 * none), the static control shows the current directory; the files of the
 * pattern come first, then the directories ("[name]") and drives ("[-c-]")
 * the DDL_ bits ask for. DlgDirSelect*ExA copies the selected entry out: a
 * directory as "name\", a drive as "c:"; TRUE for those, FALSE for a file. */
WINBASEAPI int WINAPI DlgDirListA(HWND hDlg, LPSTR lpPathSpec, int nIDListBox, int nIDStaticPath, UINT uFileType);
WINBASEAPI int WINAPI DlgDirListComboBoxA(HWND hDlg, LPSTR lpPathSpec, int nIDComboBox, int nIDStaticPath,
                                          UINT uFiletype);
WINBASEAPI BOOL WINAPI DlgDirSelectExA(HWND hwndDlg, LPSTR lpString, int chCount, int idListBox);
WINBASEAPI BOOL WINAPI DlgDirSelectComboBoxExA(HWND hwndDlg, LPSTR lpString, int cchOut, int idComboBox);

WINBASEAPI HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
WINBASEAPI HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);

#endif
