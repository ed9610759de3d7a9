// The end of the script mail functions' sessions with the application.
#include "shlist.h"
#include "fnsessionend.h"

void OBAPI fnmailLogoffAll(FN_RTCONTEXT* rt) {
  if (!rt || !rt->mail_sessions) return;
  // UNFINISHED: the script mail functions log on no sessions yet; once they
  // do, each session of the list is logged off here before the list goes.
  shlist_delete(rt->mail_sessions);
  rt->mail_sessions = nullptr;
}
