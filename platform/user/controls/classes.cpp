// The system control classes, one line each.
#include "controls.h"
#include "system_classes.h"

const KvSystemClass kv_system_classes[] = {
    {"Edit", kv_edit_proc, CS_GLOBALCLASS | CS_DBLCLKS, kControlWndExtra},
    {"ListBox", kv_listbox_proc, CS_GLOBALCLASS | CS_DBLCLKS, kControlWndExtra},
    {nullptr, nullptr, 0, 0},
};
