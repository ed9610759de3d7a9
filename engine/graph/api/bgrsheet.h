// The library's own runner of the graph settings sheet, for the dialog
// entries of the pages and of the script functions.
#pragma once

#include <stdint.h>

#include "bgrpages.h"

// The five pages of the dialog record's graph in the runtime's property
// sheet, owned by owner, started on the page of kind and selector as a
// page request names them (an axis 0-2, a text element 1-9): the sheet's
// answer; -1 without graph, for a start page outside the sheet or when no
// working copy can be made; the page builder's other failures minus 10.
int32_t BgrRunSettingsSheet(HWND owner, const BgrGraphDialog* dialog, uint32_t kind, uint32_t selector);
