// The session's answers about events found last (see event_known.h).
#include "event_known.h"

#include "obext.h"

namespace {

const OB_EXT_KIND kKnownSlots = {sizeof(EvKnownAnswers), nullptr, nullptr};

}  // namespace

const int ev_known_slot = ob_ext_register_fixed(OB_EXT_EVENT_ANSWERS, &kKnownSlots);
