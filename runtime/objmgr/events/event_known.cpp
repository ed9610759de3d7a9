// The session's event slots found last (see event_known.h).
#include "event_known.h"

#include "obext.h"

namespace {

const OB_EXT_KIND kKnownSlots = {sizeof(EvKnownSlots), nullptr, nullptr};

}  // namespace

const int ev_known_slot = ob_ext_register(&kKnownSlots);
