// The message pre-translation of OLE objects, asked by the message loop for
// every queued message before the window accelerators.
// UNFINISHED: objects active in place and ActiveX controls come with the
// window side of OLE; until then no message is consumed here.
#include "ole/api/kvroimodule.h"

int KVAPI FN_OlePreTranslateMessage(const MSG*) { return 0; }
