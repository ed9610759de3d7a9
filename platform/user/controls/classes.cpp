// The system control classes, one line each.
#include "commctrl.h"
#include "controls.h"
#include "system_classes.h"

const KvSystemClass kv_system_classes[] = {
    {"Edit", kv_edit_proc, CS_GLOBALCLASS | CS_DBLCLKS, kControlWndExtra},
    {"ListBox", kv_listbox_proc, CS_GLOBALCLASS | CS_DBLCLKS, kControlWndExtra},
    {"button", kv_button_proc, CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, kControlWndExtra},
    {"scrollbar", kv_scrollbar_proc, CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, kControlWndExtra},
    {"static", kv_static_proc, CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC, kControlWndExtra},
    {PROGRESS_CLASSA, kv_progress_proc, CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW, kControlWndExtra},
    {TRACKBAR_CLASSA, kv_trackbar_proc, CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW, kControlWndExtra},
    {"ComboBox", kv_combobox_proc, CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, kControlWndExtra},
    {"ComboLBox", kv_combolbox_proc, CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS, kControlWndExtra},
    {"MDIClient", kv_mdiclient_proc, CS_GLOBALCLASS, 0},
    {nullptr, nullptr, 0, 0},
};
