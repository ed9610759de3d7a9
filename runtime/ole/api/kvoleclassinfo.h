/* The class-information sheet: a class's methods, events and properties
 * as script-style declarations on three pages of the runtime's property
 * sheet, the class given by its braced class-id text or by the type
 * information of its coclass. */
#ifndef KV_KVOLECLASSINFO_H
#define KV_KVOLECLASSINFO_H

#include <stdint.h>

#include <oleauto.h>
#include <windows.h>

#include "kvapi.h"

KV_BEGIN_C

/* Where the class comes from. */
#define KVOLE_CLASSINFO_BY_CLSID 0
#define KVOLE_CLASSINFO_BY_TYPEINFO 1

/* The pages' dialogs and their lists. */
#define KVOLE_CLASSINFO_METHODS_DIALOG 32245
#define KVOLE_CLASSINFO_EVENTS_DIALOG 32246
#define KVOLE_CLASSINFO_PROPERTIES_DIALOG 32247
#define KVOLE_CLASSINFO_METHODS_LIST 3101
#define KVOLE_CLASSINFO_EVENTS_LIST 3103
#define KVOLE_CLASSINFO_PROPERTIES_LIST 3102

/* One page's parameter: the source, the page index, the result of filling
 * it (written by the page procedure), the type information and the text. */
typedef struct KVOLE_CLASSINFO_PAGE {
  int32_t source;
  int32_t page;
  int32_t result;
  ITypeInfo* info;
  const char* clsid;
} KVOLE_CLASSINFO_PAGE;

/* Where listed texts go: a list box, or a combo box when the flag is set. */
typedef struct KVOLE_LISTCONTEXT {
  HWND list;
  int32_t combo;
} KVOLE_LISTCONTEXT;

/* Shows the sheet modally over the owner through the runtime library's
 * "KVPropertySheet" (nothing shown when it cannot be bound); answers the
 * events page's fill result. */
int32_t KvOleShowClassInfoSheet(HWND owner, int32_t source, const char* clsid, ITypeInfo* info);
/* The pages' dialog procedure: fills the page on WM_INITDIALOG (closing it
 * when that fails); OK closes it. */
INT_PTR CALLBACK KvOleClassInfoPageProc(HWND page, UINT message, WPARAM word, LPARAM value);
/* Methods, events and properties of the class of a class-id text into the
 * page's lists 3101, 3103, 3102 (a missing list receives nothing): the
 * first nonzero enumeration result, 0 when all filled. */
int32_t KvOleFillClassInfoLists(HWND page, const char* clsid);
/* One kind (the page index) of a coclass's members into that page's list. */
int32_t KvOleFillClassInfoPage(HWND page, ITypeInfo* info, int32_t index);
/* Adds a text to the list of the context unless an item beginning with it
 * (case-insensitively) is listed; a list box's horizontal extent widens
 * to the text. Always 0. */
int32_t KvOleAddListText(const char* text, void* context);

KV_END_C

#endif
