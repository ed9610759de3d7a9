// The tooltip window's object and the operations its files share.
#ifndef KV_CONTROLS_TOOLTIP_LOCAL_H
#define KV_CONTROLS_TOOLTIP_LOCAL_H

#include <windows.h>

#include <commctrl.h>

// One per tooltip window, in window long 0 from its first message to its
// final destroy.
struct KVTooltip {
  HWND window;
  HFONT font;
  int font_owned;
  int active;
  int initial_delay;
  int autopop_delay;
  int reshow_delay;
  int current;  // tool index, -1 none
  UINT_PTR timer;
  int remaining;
  int count;
  int capacity;
  TOOLINFOA* tools;  // the callers' records, each with its own copy of a text
  char* shown_text;
};

// Tools: records, their texts and finding them.
bool tt_record_ok(const TOOLINFOA* record);
bool tt_is_text(LPCSTR text);
int tt_find(const KVTooltip* tip, const TOOLINFOA* record);
int tt_tool_at(const KVTooltip* tip, HWND window, POINT point);
bool tt_add(KVTooltip* tip, const TOOLINFOA* record);
void tt_remove(KVTooltip* tip, int index);
void tt_set_text(TOOLINFOA* tool, LPSTR text);
void tt_copy_out(const TOOLINFOA* tool, TOOLINFOA* out);
void tt_text_out(const TOOLINFOA* tool, TOOLINFOA* out);
void tt_free_tools(KVTooltip* tip);

// Subclassing of tool windows (TTF_SUBCLASS).
HWND tt_subclass_target(const TOOLINFOA* tool);
void tt_subclass(HWND tool_window, HWND tip_window);
void tt_unsubclass(HWND tool_window);

// Showing and hiding the tip.
void tt_hide(KVTooltip* tip);
void tt_show(KVTooltip* tip);
void tt_paint(KVTooltip* tip);
void tt_start_timer(KVTooltip* tip, UINT_PTR id, int ms);

#endif
