// The system control classes, one line each.
#include "commctrl.h"
#include "controls.h"
#include "system_classes.h"

const KvSystemClass kv_system_classes[] = {
    {"Edit", kv_edit_proc, CS_GLOBALCLASS | CS_DBLCLKS, kControlWndExtra, IDC_IBEAM},
    {"ListBox", kv_listbox_proc, CS_GLOBALCLASS | CS_DBLCLKS, kControlWndExtra, IDC_ARROW},
    {"button", kv_button_proc, CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW,
     kControlWndExtra, IDC_ARROW},
    {"scrollbar", kv_scrollbar_proc, CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW,
     kControlWndExtra, IDC_ARROW},
    {"static", kv_static_proc, CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC, kControlWndExtra, IDC_ARROW},
    {PROGRESS_CLASSA, kv_progress_proc, CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW, kControlWndExtra, IDC_ARROW},
    {TRACKBAR_CLASSA, kv_trackbar_proc, CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW, kControlWndExtra, IDC_ARROW},
    {"ComboBox", kv_combobox_proc, CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW,
     kControlWndExtra, IDC_ARROW},
    {"ComboLBox", kv_combolbox_proc, CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS, kControlWndExtra, IDC_ARROW},
    {"MDIClient", kv_mdiclient_proc, CS_GLOBALCLASS, 0, IDC_ARROW},
    {nullptr, nullptr, 0, 0, nullptr},
};
