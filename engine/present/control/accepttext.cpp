// Accepting the in-place edit's text. The presentation makes no in-place
// edit yet, so no text is ever pending and there is nothing to refuse.
#include "present/api/rzpresent.h"

extern "C" int rzAcceptText(RZ_INSTANCE*, int) { return 1; }
