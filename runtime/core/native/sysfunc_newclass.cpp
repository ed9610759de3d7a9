// The class a create statement instantiates, relative to the class whose
// script creates: a type of the creating class's group, else a secondary
// class of its ancestry, which is then declared in the creating class's
// group.
#include <ctype.h>

#include <string>

#include "core/api/obclassref.h"
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "core/api/obtypedef.h"
#include "core/api/otarglist.h"
#include "shdbg.h"

namespace {

// Trace category of the search.
constexpr long kTraceClassSearch = 22;

const char* name_of(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  const char* name = group ? ot_get_class_name(ctx, group, class_id) : nullptr;
  return name ? name : "";
}

// The inherited copy, in the creating class's group, of a secondary class
// found in the ancestry; 0xC000 when it cannot be declared.
uint16_t promote(obThis* ctx, OB_GROUP* group, uint16_t primary, OB_GROUP* found_group, uint16_t found,
                 const char* name) {
  OB_GROUP* defining_group = found_group;
  const uint16_t defining = ob_get_primary_class(ctx, &defining_group, found);
  if (!defining_group || defining == OB_NO_CLASS) return OB_NO_CLASS;
  const char* defining_name = name_of(ctx, defining_group, defining);
  _sh_dbg_out(kTraceClassSearch, "Promote ancestor sec class to current class: %s prim: %s\n", name,
              name_of(ctx, group, primary));
  int status = 0;
  return ob_decl_inherited_sec_class(ctx, group, defining_name, name, primary, &status);
}

}  // namespace

OBEXPORT int32_t OBAPI ot_find_new_class(obThis* ctx, OB_GROUP* group, uint16_t class_id, const char* given,
                                         OB_GROUP** group_out, uint16_t* class_out) {
  // The type table holds its names in lower case.
  std::string lower(given ? given : "");
  for (char& ch : lower) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
  const char* name = given ? lower.c_str() : nullptr;
  auto* trace = ctx->trace;
  sh_dbg_enter(trace, kTraceClassSearch, "ot_find_new_class");
  OB_GROUP* g = group;
  uint16_t primary = ob_get_primary_class(ctx, &g, class_id);
  if (g && primary != OB_NO_CLASS && (g != group || primary != class_id)) {
    // The creating class is nested: the primary class of its own ancestry
    // line.
    OB_GROUP* matched = group;
    const uint16_t sec = ob_match_sec_class_ancestry(ctx, &matched, class_id, g, primary);
    if (matched && sec != OB_NO_CLASS) {
      g = matched;
      primary = ob_get_primary_class(ctx, &g, sec);
    }
  }
  if (!g) g = group;
  uint16_t found = g && name ? ob_type_reference(ctx, g, name) : static_cast<uint16_t>(OB_NO_CLASS);
  OB_GROUP* found_group = g;
  if (found == OB_NO_CLASS && g && name) {
    _sh_dbg_out(kTraceClassSearch, "Search for secondary class: %s \n", name);
    OB_GROUP* ancestry_group = g;
    const uint16_t inherited = ob_find_sec_class_in_ancestry(ctx, &ancestry_group, primary, name);
    if (inherited != OB_NO_CLASS) found = promote(ctx, g, primary, ancestry_group, inherited, name);
    if (found == OB_NO_CLASS) _sh_dbg_out(0, "Class being instantiated no longer exists: %s\n", name);
  }
  *group_out = found == OB_NO_CLASS ? nullptr : found_group;
  *class_out = found;
  sh_dbg_leave(trace, kTraceClassSearch, "ot_find_new_class");
  return 1;
}
