// The crosstab definition dialog of a control.
#include "kvrzentries.h"

// UNFINISHED: the dialog that edits a crosstab's columns, rows and values
// waits for the crosstab definition and its source rows (issue 78); until
// then every control answers 0, as one that is no crosstab or whose dialog
// was left.
extern "C" KVEXPORT int32_t KVAPI rzCrosstabDLG(HWND) { return 0; }
