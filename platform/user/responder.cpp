// The responder: callback, list of answers from the setting, default button.
#include "responder.h"

#include <stdlib.h>
#include <strings.h>

#include <mutex>
#include <string>

#include "kvplat_responder.h"
#include "winuser.h"

namespace kvuser {
namespace {

// The buttons of each button set, in their order on the box.
const int kButtons[][3] = {{IDOK, 0, 0},         {IDOK, IDCANCEL, 0}, {IDABORT, IDRETRY, IDIGNORE},
                           {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, 0},    {IDRETRY, IDCANCEL, 0}};
// The style's low bits index kButtons directly, so known_buttons has to hold before any other
// function here looks up a set.
constexpr UINT kButtonSets = sizeof kButtons / sizeof kButtons[0];

const struct {
  int id;
  const char* name;
} kAnswers[] = {{IDOK, "OK"},         {IDCANCEL, "CANCEL"}, {IDABORT, "ABORT"}, {IDRETRY, "RETRY"},
                {IDIGNORE, "IGNORE"}, {IDYES, "YES"},       {IDNO, "NO"}};

// Guards the callbacks with their contexts and the place in the list. It is not recursive, so
// callbacks are called only after it is released and may themselves set a new responder.
std::mutex g_lock;
KVPLAT_RESPONDER g_callback = nullptr;
void* g_callback_ctx = nullptr;
KVPLAT_MODAL_RESPONDER g_modal = nullptr;
void* g_modal_ctx = nullptr;
std::string g_list;  // the setting as last seen
size_t g_next = 0;   // entries of it already taken

bool offers(UINT type, int id) {
  const int* set = kButtons[type & MB_TYPEMASK];
  // Without the test for 0, an unknown answer would match the empty places of a shorter set.
  return id != 0 && (set[0] == id || set[1] == id || set[2] == id);
}

int answer_by_name(std::string word) {
  size_t b = word.find_first_not_of(" \t"), e = word.find_last_not_of(" \t");
  // A word of nothing but blanks becomes empty and matches no name.
  word = b == std::string::npos ? std::string() : word.substr(b, e - b + 1);
  for (const auto& a : kAnswers)
    if (strcasecmp(word.c_str(), a.name) == 0) return a.id;
  return 0;
}

// The next entry of KVPLAT_ANSWERS as an ID* code (0 when none or unknown).
int next_listed() {
  const char* setting = getenv("KVPLAT_ANSWERS");
  if (!setting || !*setting) return 0;
  std::lock_guard<std::mutex> guard(g_lock);
  // A changed setting is read from its first entry again; the same text set once more goes on
  // where it was.
  if (g_list != setting) {
    g_list = setting;
    g_next = 0;
  }
  size_t start = 0;
  // Steps over the entries taken: with "yes,no" and g_next 1, start moves from 0 to 4. Past the
  // last entry it becomes npos, and the list has no more answers until the setting changes.
  for (size_t i = 0; i < g_next && start != std::string::npos; ++i) {
    start = g_list.find(',', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return 0;
  // Counted before the word is looked up, so an unknown word uses up its turn as well.
  ++g_next;
  return answer_by_name(g_list.substr(start, g_list.find(',', start) - start));
}

int default_button(UINT type) {
  const int* set = kButtons[type & MB_TYPEMASK];
  UINT index = (type & MB_DEFMASK) >> 8;
  // A default button the set does not have falls back to the first: MB_DEFBUTTON3 on a box with OK
  // and Cancel gives IDOK.
  return index < 3 && set[index] ? set[index] : set[0];
}

}  // namespace

const char* answer_name(int id) {
  for (const auto& a : kAnswers)
    if (a.id == id) return a.name;
  return nullptr;
}

bool known_buttons(UINT type) { return (type & MB_TYPEMASK) < kButtonSets; }

int box_buttons(UINT type, int* out, int* def) {
  const int* set = kButtons[type & MB_TYPEMASK];
  int n = 0;
  while (n < 3 && set[n]) {
    out[n] = set[n];
    ++n;
  }
  int index = (int)((type & MB_DEFMASK) >> 8);
  *def = index < n ? index : 0;
  return n;
}

int respond(LPCSTR caption, LPCSTR text, UINT type) {
  KVPLAT_RESPONDER fn;
  void* ctx;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    fn = g_callback;
    ctx = g_callback_ctx;
  }
  if (fn) {
    int id = fn(caption, text, type, ctx);
    if (offers(type, id)) return id;
  }
  // Reached only when the callback gave no button of this box, so a callback that answers leaves
  // the list untouched. An entry that does not fit the box is used up all the same, and the
  // default button answers.
  int listed = next_listed();
  return offers(type, listed) ? listed : default_button(type);
}

int modal_ask(const KVPLAT_MODAL& loop, LONG_PTR* value) {
  KVPLAT_MODAL_RESPONDER fn;
  void* ctx;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    fn = g_modal;
    ctx = g_modal_ctx;
  }
  *value = 0;
  if (!fn) return KVPLAT_MODAL_PASS;
  int answer = fn(&loop, value, ctx);
  // Any code outside PASS..CANCEL counts as PASS.
  return answer >= KVPLAT_MODAL_PASS && answer <= KVPLAT_MODAL_CANCEL ? answer : KVPLAT_MODAL_PASS;
}

int listed_answer() { return next_listed(); }

}  // namespace kvuser

void kvplat_set_modal_responder(KVPLAT_MODAL_RESPONDER fn, void* ctx) {
  std::lock_guard<std::mutex> guard(kvuser::g_lock);
  kvuser::g_modal = fn;
  kvuser::g_modal_ctx = ctx;
}

void kvplat_set_responder(KVPLAT_RESPONDER fn, void* ctx) {
  // Function and context change under one lock, so respond cannot pair a new function with an old
  // context.
  std::lock_guard<std::mutex> guard(kvuser::g_lock);
  kvuser::g_callback = fn;
  kvuser::g_callback_ctx = ctx;
}
