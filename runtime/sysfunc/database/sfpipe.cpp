// The pipeline object's native half: the pipe of the database interface's
// pipeline engine that the object's create event keeps in its anchor and
// its destroy event closes.
// UNFINISHED: the pipeline engine (its pipes, their notices and the close)
// is not built yet; until it is, no pipe is made (the anchor keeps 0) and a
// pipeline object has none to close.
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"

// pipecreate: the new pipe as a long; 0 when none can be made.
int32_t OBAPI fnpipeCreate(obThis* ctx, uint32_t) {
  sf::return_long(ctx, 0);
  return 1;
}

// pipedestroy: -1 for an object without a pipe.
int32_t OBAPI fnpipeDestroy(obThis* ctx, uint32_t) {
  sf::return_int(ctx, -1);
  return 1;
}
