// The session's library search list: replaced from a comma-separated text
// in an executable, read back joined by commas.
#include <string>
#include <vector>

#include "shell/api/fnrtctx.h"
#include "kvstg.h"
#include "libloaderapi.h"
#include "core/api/obliblist.h"
#include "core/api/obmgr.h"
#include "core/api/otarglist.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "kvplat_base.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {

// The executable's own name and at most this many names of the argument.
constexpr size_t kMaxListed = 499;

// The names of a comma-separated list (commas found double-byte aware),
// blanks around each cut, empty names dropped.
std::vector<std::string> split_names(const char* text) {
  std::vector<std::string> names;
  std::string current;
  auto flush = [&] {
    size_t start = current.find_first_not_of(' '), end = current.find_last_not_of(' ');
    if (start != std::string::npos) names.push_back(current.substr(start, end - start + 1));
    current.clear();
  };
  for (size_t i = 0; text[i];) {
    if (text[i] == ',') {
      flush();
      ++i;
    } else if (kvplat_cp932_is_lead((unsigned char)text[i]) && text[i + 1]) {
      current.append(text + i, 2);
      i += 2;
    } else {
      current += text[i++];
    }
  }
  flush();
  return names;
}

// The executable's file name: the module the window layer keeps, or the
// main program when the session has no window layer.
std::string executable_name(obThis* ctx) {
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  char name[260] = "";
  DWORD n = GetModuleFileNameA(rt ? rt->run_instance : nullptr, name, sizeof name);
  return std::string(name, n < sizeof name ? n : 0);
}

}  // namespace

SF_HANDLER(fnSetLibraryList) {
  if (sf::refuse(ctx, "SetLibraryList")) return 1;
  bool object_null = false;
  if (argc >= 2) {  // the application object: only its null flag counts
    OT_DATA_NODE* object = ot_get_next_evaled_arg(ctx);
    object_null = sf::is_null_item(object);
    if (object) ot_free_val_ptr(ctx, object);
  }
  sf::TextArg list(ctx);
  if (object_null || list.null()) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  std::vector<std::string> names = split_names(list.text());
  if (ob_get_mode(ctx) != OB_MODE_EXECUTABLE || names.size() > kMaxListed) {
    sf::return_int(ctx, -1);
    return 1;
  }
  names.insert(names.begin(), executable_name(ctx));
  std::vector<const char*> pointers;
  for (const std::string& n : names) pointers.push_back(n.c_str());
  int valid = ob_validate_liblist(ctx, pointers.data(), (int)pointers.size());
  sf::return_int(ctx, (int16_t)(valid > 0 ? ob_set_liblist(ctx, pointers.data(), (int)pointers.size()) : valid));
  return 1;
}

SF_HANDLER(fnGetLibraryList) {
  int count = 0;
  char** names = ob_get_liblist(ctx, &count);
  std::string joined;
  for (int i = 0; i < count; ++i) joined += (i ? "," : "") + std::string(names[i]);
  if (names) kvstg_fee(ctx->pool, names);
  sf::return_string(ctx, joined.c_str());
  return 1;
}
