// The fixed choice lists of the runtime's string table (yes/no, alignment,
// case, data types, edit styles) for combo boxes, and string resources.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "dbiint.h"
#include "kvdbisql.h"
#include "foundation/api/rtentry.h"

namespace {

// One list: the string ids first to last, both included and without gaps, under a list id that is
// also the combo box's control id. Several ids may share a range.
struct ChoiceList {
  int first, last, id;
};

// Searched by list id in row order.
constexpr ChoiceList kLists[] = {
    {20, 21, 6604}, {20, 21, 6609}, {20, 21, 6614}, {20, 21, 6619},  {20, 21, 6624},
    {20, 21, 6629}, {20, 21, 6634}, {20, 21, 6639}, {20, 21, 6112},  {23, 24, 6109},
    {23, 25, 6116}, {23, 25, 6110}, {26, 28, 6113}, {80, 84, 6902},  {130, 135, 113},
};

// Characters of an item as the lists show it, and as the matching reads it.
constexpr int kShown = 38, kMatched = 48;

// Gives null for an unknown id, which callers must check before using the row or calling in_list.
const ChoiceList* find_list(int id) {
  for (const ChoiceList& l : kLists)
    if (l.id == id) return &l;
  return nullptr;
}

bool in_list(const ChoiceList* l, int stringid) { return stringid >= l->first && stringid <= l->last; }

// room counts characters without the NUL and must not exceed kMatched, the size of the buffer.
// Longer strings are cut, and a missing one gives an empty text.
std::string item(int stringid, int room) {
  char text[kMatched + 1] = "";
  LoadStringA(rt_lib_instance(), (UINT)stringid, text, room + 1);
  return text;
}

}  // namespace

int KVAPI DBI_ComboList(int listid, HWND dialog) {
  if (const ChoiceList* l = find_list(listid))
    for (int id = l->first; id <= l->last; ++id)
      SendDlgItemMessageA(dialog, listid, CB_ADDSTRING, 0, (LPARAM)item(id, kShown).c_str());
  return 0;
}

SH_LIST* KVAPI DBI_BuildComboList(KVSTG_POOL* pool, int listid) {
  const ChoiceList* l = find_list(listid);
  if (!l) return nullptr;
  SH_LIST* list = shlist_new(pool, nullptr);
  // Each item is a temporary string, so the list needs a copy that lives in the pool.
  for (int id = l->first; id <= l->last; ++id) shlist_insert(list, kvstg_strdup(pool, item(id, kShown).c_str(), nullptr));
  return list;
}

HRESULT KVAPI DBI_DataTypeListString(int listid, char** out) {
  if (!out) return E_FAIL;
  *out = nullptr;
  const ChoiceList* l = find_list(listid);
  if (!l) return S_OK;
  std::string items;
  // The bar goes before every item except the first, so none trails: "Yes|No".
  for (int id = l->first; id <= l->last; ++id) items += (id == l->first ? "" : "|") + item(id, kShown);
  char head[32];
  // Both ends count: 80 to 84 gives Count=5.
  snprintf(head, sizeof head, "Count=%d\tItems=", l->last - l->first + 1);
  *out = strdup((head + items).c_str());
  return S_OK;
}

int KVAPI DBI_FindComboString(int listid, int stringid, HWND dialog) {
  // The search text is the calling thread's.
  static thread_local char search[kMatched + 1];
  const ChoiceList* l = find_list(listid);
  if (!l) return 0;
  // A string outside the list clears the selection, whereas a listed one that the box lacks leaves
  // it as it was.
  if (!in_list(l, stringid)) {
    SendDlgItemMessageA(dialog, listid, CB_SETCURSEL, (WPARAM)-1, 0);
    return 0;
  }
  snprintf(search, sizeof search, "%s", item(stringid, kMatched).c_str());
  // Searching after index -1 covers the box from its first item; the message matches prefixes
  // without regard to case.
  const LRESULT at = SendDlgItemMessageA(dialog, listid, CB_FINDSTRING, (WPARAM)-1, (LPARAM)search);
  if (at != CB_ERR) SendDlgItemMessageA(dialog, listid, CB_SETCURSEL, (WPARAM)at, 0);
  return 0;
}

HRESULT KVAPI DBI_FindComboListString(int listid, int stringid, char** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  const ChoiceList* l = find_list(listid);
  if (!l) return E_FAIL;
  // The caller frees the 40-byte block, which holds at most 39 characters and the NUL. For a
  // string outside the list *out stays null and the result is still S_OK.
  if (in_list(l, stringid)) {
    *out = (char*)calloc(1, 40);
    snprintf(*out, 40, "%s", item(stringid, kMatched).c_str());
  }
  return S_OK;
}

// Compares whole texts exactly, so "yes" does not match "Yes". An unknown list, a null text or no
// match leaves 0.
int KVAPI DBI_MatchString(int listid, const char* text, int* stringid) {
  *stringid = 0;
  if (const ChoiceList* l = find_list(listid); l && text)
    for (int id = l->first; id <= l->last; ++id)
      if (item(id, kMatched) == text) return *stringid = id, 0;
  return 0;
}

int KVAPI DBI_MatchCombo(int listid, HWND dialog, int* stringid) {
  *stringid = 0;
  const LRESULT at = SendDlgItemMessageA(dialog, listid, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return 0;
  const LRESULT n = SendDlgItemMessageA(dialog, listid, CB_GETLBTEXTLEN, (WPARAM)at, 0);
  if (n == CB_ERR) return 0;
  // The reported length leaves out the NUL that CB_GETLBTEXT also writes, hence one more byte.
  std::string text((size_t)n + 1, '\0');
  SendDlgItemMessageA(dialog, listid, CB_GETLBTEXT, (WPARAM)at, (LPARAM)text.data());
  return DBI_MatchString(listid, text.c_str(), stringid);
}

const char* KVAPI DBI_LoadString(int stringid) {
  // Each thread has its own buffer, overwritten by its next call, so a caller that keeps the text
  // must copy it.
  static thread_local char text[250];
  text[0] = 0;
  LoadStringA(rt_lib_instance(), (UINT)stringid, text, (int)sizeof text);
  return text;
}

int KVAPI DBI_GetKVTypeString(DBI_TRANSACTION* t) {
  static thread_local char text[kMatched + 1];
  snprintf(text, sizeof text, "%s", item((int)t->argb, kMatched).c_str());
  // The result points into the thread's buffer and holds until this thread asks for another type.
  t->result = dbi::word(text);
  return 0;
}
