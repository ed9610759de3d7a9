// TABLE(definition): the table of a live control replaced by a new one.
#include "api/api/rzmodify.h"

extern "C" int rzModifyTable(RZ_MODIFY_CONTEXT*) {
  // UNFINISHED: redefining the table (the new store read by the compiler's
  // table reader, columns matched by name keeping their objects and
  // criteria, objects of dropped columns released, the connection and the
  // eight log-on texts moved with the passwords zeroed in the old store,
  // the old store freed without its shared statements, every object's
  // statements parsed again against the new columns) waits for the release
  // of a whole row store; until then TABLE is a syntax error and the table
  // stays as it was.
  return 1;
}
