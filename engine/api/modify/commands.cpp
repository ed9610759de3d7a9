// The command words of a Modify text: a name without a dot is CREATE,
// TABLE or DESTROY, each reading the rest of its command itself.
#include "api/api/rzmodify.h"
#include "core/api/rzkeyword.h"
#include "rzkeyword_tables.h"

extern "C" int rzModifyCommand(RZ_MODIFY_CONTEXT* c, const char* word) {
  switch (rzKeywordLookup(word, rzModifyCommandKeywords, rzModifyCommandKeywordsCount)) {
    case RZ_KW_MODIFYCMD_CREATE: return rzModifyCreate(c);
    case RZ_KW_MODIFYCMD_TABLE: return rzModifyTable(c);
    case RZ_KW_MODIFYCMD_DESTROY: return rzModifyDestroy(c);
    default: return 1;
  }
}
