// The session's table of the files its scripts opened: entries in a list in
// the order opened, numbered from 1 by the lowest free number.
#ifndef KV_SFFILETABLE_H
#define KV_SFFILETABLE_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "windows.h"

struct FN_FILE_ENTRY {
  int32_t number;
  int32_t mode;    // 0 line mode, 1 stream mode
  int32_t access;  // 0 read, 1 write
  uint32_t handle;
};

// The entry with that number, or null.
FN_FILE_ENTRY* FN_FileFind(obThis* C, int32_t number);
// A new entry with a new number, appended to the list (made when missing);
// null when the session has no window layer or no memory is left.
FN_FILE_ENTRY* FN_FileAddEntry(obThis* C);
// Removes and frees the entry of that number and frees its number; the list
// goes when it has become empty.
void FN_FileRemoveEntry(obThis* C, int32_t number);
int32_t FN_FileNewNumber(obThis* C);
void FN_FileFreeNumber(obThis* C, int32_t number);

// The operating-system handle of an open script file, -1 when the session
// has no file with that number.
extern "C" OBEXPORT int32_t OBAPI FN_FileGetHandle(obThis* C, int32_t number);

// The hook of both file dialogs: centres a dialog of the old shell.
extern "C" OBEXPORT UINT_PTR OBAPI FN_FileDlgHook(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

#endif
