// What the tab's methods and the window layer share: the marks a user
// object keeps as a tab page (in its run-time words), the page list walked
// in tab order, and the routines that keep the tab's items, the pages'
// places and the selected page in step.
#ifndef KV_FNTAB_LOCAL_H
#define KV_FNTAB_LOCAL_H

#include "shell/api/fnctldata.h"
#include "core/api/obthis.h"

// The run-time words of a user object as a tab page: it is one, its
// controls exist, its tab item's number, its controls had their
// constructor.
enum FnPageWord : uint32_t { kFnPageFlag = 4, kFnPageCreated = 5, kFnPageIndex = 6, kFnPageConstructed = 7 };
// The word of a user object's record, 0 for another record.
uint32_t fn_page_word(const FN_CTLDATA* rec, FnPageWord word);
void fn_set_page_word(FN_CTLDATA* rec, FnPageWord word, uint32_t value);
// A user object that is a tab page.
bool fn_is_page(const FN_CTLDATA* rec);
// Page n (from 0) of the tab's page list, null beyond it.
FN_CTLDATA* fn_tab_page(const FN_CTLDATA* tab, int32_t n);
// Every page's tab index set to its place in the page list.
void fn_tab_number_pages(FN_CTLDATA* tab);

// The new page's tab item appended to its tab, with its text, colours,
// state, tip and picture; the item's number becomes the page's tab index.
void FN_TabInsertPage(obThis* C, FN_CTLDATA* page);
// The page's tab item changed after the page property of that field
// changed; the control's answer.
int32_t FN_TabUpdatePage(obThis* C, FN_CTLDATA* page, uint32_t field);
// Every page moved onto the tab's display area.
void FN_TabResize(obThis* C, FN_CTLDATA* tab);
// Moves tab from to before the tab at to (both from 0; to out of range:
// the end), the page list and indexes following, the selection kept; 0 when
// from is no tab.
int32_t FN_TabMove(FN_CTLDATA* tab, int32_t from, int32_t to);
// After the selection changed: selectedtab set, the selected page's
// controls made and given their constructor when they are not yet, the
// page shown, the others hidden.
void FN_TabSelChange(obThis* C, FN_CTLDATA* tab);
// The page's controls made now (created mark set), registered with the
// enclosing window, and given their constructor events when asked.
void fn_page_create_controls(obThis* C, FN_CTLDATA* page, bool construct);
// Every page whose controls were held back made now, with their
// constructor events, as CreatePage makes one.
void FN_TabCreatePages(obThis* C, FN_CTLDATA* tab);
// The 1-based number of the tab under the position of the current message,
// or -1.
int32_t FN_TabHitIndex(obThis* C, struct OB_OBJECT* tab);
// At creation: the tab's pages made (their controls held back when the tab
// creates on demand) and laid out; once the tab is active (its layout
// message): laid out again and its selected tab (the first when out of
// range) selected.
void fn_tab_created(obThis* C, FN_CTLDATA* tab);
void fn_tab_layout(obThis* C, FN_CTLDATA* tab);

#endif
