/* Common dialogs, headless: the open and save file-name dialogs (ANSI).
 * No person answers them: a dialog asks the file-dialog responder set with
 * kvplat_set_file_dialog_responder, which may fill lpstrFile and accept;
 * without a responder, or when it declines, the dialog is cancelled (FALSE). Every dialog is written to standard error:
 *   --- FileDialog: <Open|Save> <title>
 *   --- answer: <file|CANCEL>
 */
#ifndef KVPLAT_COMMDLG_H
#define KVPLAT_COMMDLG_H
#include "windef.h"

/* Flags of OPENFILENAMEA. */
#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_EXPLORER 0x00080000

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagOFNA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
} OPENFILENAMEA, *LPOPENFILENAMEA;

#ifdef __cplusplus
static_assert(sizeof(OPENFILENAMEA) == 76, "OPENFILENAMEA layout");
#endif

WINBASEAPI BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn);
WINBASEAPI BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn);

/* The file-dialog responder: kind is KVPLAT_FILE_OPEN or KVPLAT_FILE_SAVE.
 * It may write a NUL-terminated name (or, for an Explorer-style multiple
 * selection, a directory and names each ending with NUL and a final NUL) into
 * ofn->lpstrFile, at most ofn->nMaxFile bytes, and return TRUE to accept;
 * FALSE cancels. On acceptance the dialog sets nFileOffset, nFileExtension
 * and lpstrFileTitle from the name (a multiple selection only with both
 * OFN_ALLOWMULTISELECT and OFN_EXPLORER). NULL removes the responder. */
#define KVPLAT_FILE_OPEN 0
#define KVPLAT_FILE_SAVE 1
typedef BOOL(CALLBACK* KVPLAT_FILE_DIALOG_RESPONDER)(int kind, LPOPENFILENAMEA ofn, void* ctx);
KVPLAT_API void kvplat_set_file_dialog_responder(KVPLAT_FILE_DIALOG_RESPONDER fn, void* ctx);

#endif
