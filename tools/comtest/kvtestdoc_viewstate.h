// kvtestdoc.dll's document view state: what the view saves of itself (a
// mark and a number a test sets) and the number it last applied, for the
// tests of a container's view-state stream.
#pragma once
#include "objidl.h"
#include "windows.h"

// The two numbers, through KvTestDoc_ViewState(which, value), which answers
// the value it replaced.
enum {
  // What SaveViewState writes after the mark; at first 0.
  KVTESTDOC_VIEW_SAVED = 1,
  // What ApplyViewState (or CreateView given a state) read last; 0 until one
  // was read.
  KVTESTDOC_VIEW_APPLIED = 2,
};
typedef DWORD(WINAPI* KvTestDocViewStateFn)(DWORD which, DWORD value);
#define KVTESTDOC_VIEW_STATE "KvTestDoc_ViewState"

// The view's saving and applying of its state.
HRESULT kvtestdoc_save_view_state(IStream* stream);
HRESULT kvtestdoc_apply_view_state(IStream* stream);
