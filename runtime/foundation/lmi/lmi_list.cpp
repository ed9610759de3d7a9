// Listing the entries whose names match a pattern, in directory order.
#include <cstring>
#include <vector>

#include "fjstr.h"
#include "lmiint.h"
#include "shregexpr.h"

namespace {

// Runs one directory walk for three exports that differ in what a match does. Each export fills a
// Walk with a plain callback, an extended callback or a found flag and hands it to list, which
// checks the arguments, compiles the pattern and passes visit to LM_DirList with the Walk as its
// argument. The program lives in a vector local to list, so w.program is valid just for that walk.
#define LMI_LISTING 0x100  // the handle's entry state while a listing runs

// Compiles the lower-cased pattern into a program, enlarging the buffer as
// long as the compiler asks for more room. False when it does not compile.
bool compile(const char* pattern, std::vector<unsigned char>& program) {
  std::string p = pattern;
  fjstrlwr(p.data());
  // The first guess is three bytes per pattern byte; a refusal for room doubles it and adds 16.
  // For "abc" the sizes run 9, 34, 84; the added 16 also gets an empty pattern off size 0.
  size_t size = 3 * p.size();
  for (;;) {
    program.assign(size ? size : 1, 0);
    int r = shregExprCmpl(program.data(), p.c_str(), static_cast<int>(size));
    if (r == SHREGEXPR_OK) return true;
    if (r != SHREGEXPR_NO_ROOM) return false;
    size = size * 2 + 16;
  }
}

struct Walk {
  const unsigned char* program;
  LMI_LIST_FN plain;
  LMI_LIST_EX_FN extended;
  void* arg;
  std::vector<lmi::CheckOut> checkouts;
  int* found;
};

int KVAPI visit(LMI_LIBRARY* lib, const LM_ENTRY* rec, void* arg) {
  Walk* w = static_cast<Walk*>(arg);
  if (shregExprMatch(rec->name, w->program) <= 0) return 1;
  if (w->found) {
    *w->found = 1;
  } else if (w->plain) {
    // The recorded length counts the comment too: 120 with a 20-byte comment is reported as 100.
    LMI_ENTRY_INFO info{rec->time, rec->length - rec->comment_length, rec->name};
    w->plain(&info, w->arg);
  } else if (w->extended) {
    LMI_ENTRY_INFO_EX info;
    lmi::record_comment(lib, rec, info.comment);
    info.time = rec->time;
    info.length = rec->length - rec->comment_length;
    info.name = rec->name;
    info.status = LMI_CO_NONE;
    for (const auto& c : w->checkouts)
      if (c.entry == rec->name) {
        info.status = c.status;
        break;
      }
    w->extended(&info, w->arg);
  }
  return 1;
}

int list(LMI_LIBRARY* lib, const char* pattern, Walk& w) {
  if (!lib) return LMI_E_NULLLIB;
  if (!pattern) return LMI_E_PATTERN;
  if (lib->entry_mode) return LMI_E_BUSY;
  std::vector<unsigned char> program;
  if (!compile(pattern, program)) return LMI_E_PATTERN;
  w.program = program.data();
  if (w.extended) {
    std::string raw;
    // A check-out list that can't be read is no error: checkouts stays empty and the entries get
    // LMI_CO_NONE.
    if (lmi::read_checkouts(lib, raw) == 0) lmi::parse_checkouts(raw, w.checkouts);
  }
  lib->entry_mode = LMI_LISTING;
  int r = LM_DirList(lib, visit, &w);
  lib->entry_mode = 0;
  return r < 0 ? r : 0;
}

}  // namespace

KVEXPORT int KVAPI LMI_ListEntries(LMI_LIBRARY* lib, const char* pattern, LMI_LIST_FN callback, void* arg) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    Walk w{nullptr, callback, nullptr, arg, {}, nullptr};
    return list(lib, pattern, w);
  });
}

KVEXPORT int KVAPI LMI_ListEntriesExtended(LMI_LIBRARY* lib, const char* pattern, LMI_LIST_EX_FN callback,
                                           void* arg) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    Walk w{nullptr, nullptr, callback, arg, {}, nullptr};
    return list(lib, pattern, w);
  });
}

KVEXPORT int KVAPI LMI_ListEntryExists(LMI_LIBRARY* lib, const char* pattern, int* found) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    int dummy = 0;
    // With found null the dummy keeps w.found set, so visit takes its first branch.
    Walk w{nullptr, nullptr, nullptr, nullptr, {}, found ? found : &dummy};
    return list(lib, pattern, w);
  });
}
