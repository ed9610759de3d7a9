// Texts, images and children counts of the tree view's items as they are
// shown: stored, or asked from the parent with TVN_GETDISPINFOA (texts into
// one of two buffers of the thread used in turn, so that two asked texts can
// be held at once), and the notifications to the parent.
#include <cstring>

#include "treeview_local.h"

namespace {
// Returns what an item stores or, where it holds a callback marker, what the parent answers to a
// request built by ask. Answers are not written back to the item, so a callback item is asked
// again at each call. Requests and change notices alike go out through tv_notify, which fills the
// header and returns the parent's result. An asked text lasts only until the second text request
// after it on the same thread.
constexpr int kBuffer = 260;
thread_local char g_texts[2][kBuffer];
thread_local int g_turn = 0;

NMTVDISPINFOA ask(KV_TREEVIEW* tv, KV_TVITEM* it, UINT mask, char* buffer) {
  NMTVDISPINFOA info = {};
  info.item = it->item;
  info.item.mask = mask;
  info.item.pszText = buffer;
  info.item.cchTextMax = buffer != nullptr ? kBuffer : 0;
  // The record starts as a copy of the item, so the callback marker would come back as the count
  // if the parent left the field alone; zero makes that mean no children.
  if (mask == TVIF_CHILDREN) info.item.cChildren = 0;
  tv_notify(tv, TVN_GETDISPINFOA, &info.hdr);
  return info;
}
}  // namespace

const char* tv_text(KV_TREEVIEW* tv, KV_TVITEM* it) {
  const char* stored = it->item.pszText;
  if (stored == nullptr) return "";
  if (stored != LPSTR_TEXTCALLBACKA) return stored;
  char* buffer = g_texts[g_turn];
  g_turn ^= 1;
  // Emptied first, so that a request the parent ignores gives an empty text and not the one left
  // from an earlier turn.
  buffer[0] = 0;
  const NMTVDISPINFOA info = ask(tv, it, TVIF_TEXT, buffer);
  const char* answer = info.item.pszText;
  if (answer == nullptr || answer == LPSTR_TEXTCALLBACKA) return "";
  // The parent may point pszText at its own string instead of filling the buffer; at most 259
  // characters of it are taken, and the next line ends the text in either case.
  if (answer != buffer) strncpy(buffer, answer, kBuffer - 1);
  buffer[kBuffer - 1] = 0;
  return buffer;
}

int tv_image(KV_TREEVIEW* tv, KV_TVITEM* it) {
  const bool selected = (it->item.state & TVIS_SELECTED) != 0;
  const int image = selected ? it->item.iSelectedImage : it->item.iImage;
  if (image != I_IMAGECALLBACK) return image;
  const NMTVDISPINFOA info = ask(tv, it, TVIF_IMAGE, nullptr);
  return selected ? info.item.iSelectedImage : info.item.iImage;
}

int tv_children(KV_TREEVIEW* tv, KV_TVITEM* it) {
  if (it->item.cChildren != I_CHILDRENCALLBACK) return it->item.cChildren;
  return ask(tv, it, TVIF_CHILDREN, nullptr).item.cChildren;
}

int tv_compare_texts(KV_TREEVIEW* tv, KV_TVITEM* a, KV_TVITEM* b) {
  const char* ta = tv_text(tv, a);
  const char* tb = tv_text(tv, b);
  return lstrcmpiA(ta, tb);
}

LRESULT tv_notify(KV_TREEVIEW* tv, UINT code, NMHDR* head) {
  head->hwndFrom = tv->window;
  head->idFrom = (UINT_PTR)GetDlgCtrlID(tv->window);
  head->code = code;
  // WPARAM carries the low 16 bits of the id, sign-extended: id 40000 goes out as -25536, while
  // idFrom keeps 40000.
  return SendMessageA(GetParent(tv->window), WM_NOTIFY, (WPARAM)(short)head->idFrom, (LPARAM)head);
}

void tv_notify_plain(KV_TREEVIEW* tv, UINT code) {
  NMHDR head = {};
  tv_notify(tv, code, &head);
}

LRESULT tv_notify_items(KV_TREEVIEW* tv, UINT code, UINT action, KV_TVITEM* old, KV_TVITEM* now, POINT drag) {
  NMTREEVIEWA note = {};
  note.action = action;
  if (old != nullptr) {
    note.itemOld = old->item;
    // The whole item is copied, but the mask declares only state and lParam valid; for a null item
    // the record stays zero, mask included.
    note.itemOld.mask = TVIF_STATE | TVIF_PARAM;
  }
  if (now != nullptr) {
    note.itemNew = now->item;
    note.itemNew.mask = TVIF_STATE | TVIF_PARAM;
  }
  note.ptDrag = drag;
  return tv_notify(tv, code, &note.hdr);
}

void tv_tell_state(KV_TREEVIEW* tv, KV_TVITEM* it, UINT changed) {
  NMTVDISPINFOA info = {};
  info.item = it->item;
  info.item.mask = TVIF_STATE;
  info.item.stateMask = changed;
  tv_notify(tv, TVN_SETDISPINFOA, &info.hdr);
}
