// A control window given its class's look and the runtime's window
// procedure, and given back the procedure it had. The procedure a family's
// class had is kept once in the family's slot (it is the same for every
// window of the class); a Rowscriber control or data store keeps its own in
// its record.
// UNFINISHED: external and VBX user objects keep their class procedure
// until external user objects come.
#include <string.h>
#include <strings.h>

#include "fnctlclass.h"
#include "shell/api/fnwndprocs.h"
#include "controls/api/kvshr.h"

namespace {

struct Replacement {
  uint32_t class_id;
  WNDPROC procedure;
  uint32_t slot;  // FN_PROC_*, or FN_PROC_SLOTS: kept in the record
};

constexpr Replacement kReplacements[] = {
    {KV_SYSCLASS_ROWSCRIBER, FN_RowscriberWnd, FN_PROC_SLOTS},
    {KV_SYSCLASS_DATASTORE, FN_DataStoreWnd, FN_PROC_SLOTS},
    {KV_SYSCLASS_PICTURE, FN_PictureWnd, FN_PROC_BUTTON},
    {KV_SYSCLASS_STATICTEXT, FN_StaticTextWnd, FN_PROC_BUTTON},
    {KV_SYSCLASS_CHECKBOX, FN_CheckBoxWnd, FN_PROC_BUTTON},
    {KV_SYSCLASS_COMMANDBUTTON, FN_CommandButtonWnd, FN_PROC_BUTTON},
    {KV_SYSCLASS_DROPDOWNLISTBOX, FN_DropDownMainWnd, FN_PROC_COMBO},
    {KV_SYSCLASS_DROPDOWNPICTURELISTBOX, FN_DropDownMainWnd, FN_PROC_COMBO},
    {KV_SYSCLASS_GRAPH, FN_GraphWnd, FN_PROC_BUTTON},
    {KV_SYSCLASS_GROUPBOX, FN_GroupBoxWnd, FN_PROC_GROUPBOX},
    {KV_SYSCLASS_HPROGRESSBAR, FN_ProgressBarWnd, FN_PROC_PROGRESS},
    {KV_SYSCLASS_HSCROLLBAR, FN_HScrollBarWnd, FN_PROC_SCROLLBAR},
    {KV_SYSCLASS_HTRACKBAR, FN_HTrackBarWnd, FN_PROC_TRACKBAR},
    {KV_SYSCLASS_LISTBOX, FN_ListBoxWnd, FN_PROC_LISTBOX},
    {KV_SYSCLASS_PICTURELISTBOX, FN_ListBoxWnd, FN_PROC_LISTBOX},
    {KV_SYSCLASS_LISTVIEW, FN_ListViewWnd, FN_PROC_LISTVIEW},
    {KV_SYSCLASS_MDICLIENT, FN_MDIClientWnd, FN_PROC_MDICLIENT},
    {KV_SYSCLASS_MULTILINEEDIT, FN_MultiLineEditWnd, FN_PROC_EDIT},
    {KV_SYSCLASS_OLECONTROL, FN_OleControlWnd, FN_PROC_BUTTON},
    {KV_SYSCLASS_OLECUSTOMCONTROL, FN_OleControlWnd, FN_PROC_BUTTON},
    {KV_SYSCLASS_RADIOBUTTON, FN_RadioButtonWnd, FN_PROC_BUTTON},
    {KV_SYSCLASS_RICHTEXTEDIT, FN_RichTextEditWnd, FN_PROC_RICHTEXT},
    {KV_SYSCLASS_SINGLELINEEDIT, FN_SingleLineEditWnd, FN_PROC_EDIT},
    {KV_SYSCLASS_STATICHYPERLINK, FN_StaticTextWnd, FN_PROC_BUTTON},
    {KV_SYSCLASS_TAB, FN_TabControlWnd, FN_PROC_TAB},
    {KV_SYSCLASS_TREEVIEW, FN_TreeViewWnd, FN_PROC_TREEVIEW},
    {KV_SYSCLASS_VPROGRESSBAR, FN_ProgressBarWnd, FN_PROC_PROGRESS},
    {KV_SYSCLASS_VSCROLLBAR, FN_VScrollBarWnd, FN_PROC_SCROLLBAR},
    {KV_SYSCLASS_VTRACKBAR, FN_VTrackBarWnd, FN_PROC_TRACKBAR},
    {KV_SYSCLASS_EDITMASK, FN_EditMaskWnd, FN_PROC_EDITMASK},
    {KV_SYSCLASS_PICTUREBUTTON, FN_CommandButtonWnd, FN_PROC_BUTTON},
    {KV_SYSCLASS_PICTUREHYPERLINK, FN_PictureWnd, FN_PROC_BUTTON},
};

const Replacement* replacement_of(uint32_t class_id) {
  for (const Replacement& r : kReplacements)
    if (r.class_id == class_id) return &r;
  return nullptr;
}

WNDPROC replace(HWND window, WNDPROC procedure) {
  return (WNDPROC)(uintptr_t)SetWindowLongA(window, GWL_WNDPROC, (LONG)(uintptr_t)procedure);
}

// The family's slot keeps the class procedure the first window replaced.
void replace_in_family(HWND window, WNDPROC procedure, uint32_t slot) {
  if ((WNDPROC)(uintptr_t)GetWindowLongA(window, GWL_WNDPROC) == procedure) return;
  const WNDPROC previous = replace(window, procedure);
  if (!FN_CtlProcSlot(slot)) FN_CtlProcSlotSet(slot, previous);
}

// A drop-down's edit and list windows take procedures of their own.
void replace_dropdown_children(HWND combo) {
  for (HWND child = GetWindow(combo, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[32] = {};
    GetClassNameA(child, name, sizeof name);
    if (!strcasecmp(name, "edit"))
      replace_in_family(child, FN_DropDownEditWnd, FN_PROC_COMBO_EDIT);
    else if (!strcasecmp(name, "combolbox"))
      replace_in_family(child, FN_DropDownListWnd, FN_PROC_COMBO_LIST);
  }
}

}  // namespace

void OBAPI FN_CtlSubclass(obThis*, FN_CTLDATA* rec) {
  if (!rec->window) return;
  KVC_SubClass3D(rec->window, 1, rec->border);
  if (rec->class_id == KV_SYSCLASS_USEROBJECT && rec->class_data &&
      ((const FN_USEROBJECTDATA*)rec->class_data)->object_type == 0)
    KVC_SubClassMain3D(rec->window);
  const Replacement* r = replacement_of(rec->class_id);
  if (!r) return;
  if (r->slot == FN_PROC_SLOTS) {
    if (!rec->original_proc) rec->original_proc = replace(rec->window, r->procedure);
    return;
  }
  replace_in_family(rec->window, r->procedure, r->slot);
  if (r->slot == FN_PROC_COMBO) replace_dropdown_children(rec->window);
}

void OBAPI FN_CtlUnsubclass(obThis*, FN_CTLDATA* rec) {
  if (!rec->window) return;
  const Replacement* r = replacement_of(rec->class_id);
  const WNDPROC previous = !r ? nullptr : r->slot == FN_PROC_SLOTS ? rec->original_proc : FN_CtlProcSlot(r->slot);
  if (previous) SetWindowLongA(rec->window, GWL_WNDPROC, (LONG)(uintptr_t)previous);
}
