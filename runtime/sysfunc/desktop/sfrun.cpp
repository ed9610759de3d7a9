// Starting other programs and asking for help: Run hands its command line
// to the platform's process start (never a shell), ShowHelp routes a help
// file to HTML Help or WinHelp by its extension.
#include <strings.h>
#include <string.h>

#include <string>

#include "htmlhelp.h"
#include "kvplat_handles.h"
#include "libloaderapi.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "processthreadsapi.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "winnls.h"
#include "winuser.h"

namespace {

enum WindowState { kNormal = 0, kMinimized = 1, kMaximized = 2 };
enum HelpCommand { kIndex = 0, kTopic = 1, kKeyword = 2 };

constexpr DWORD kStartupSize = 68;

// States 1 and 2 are translated, since the platform numbers minimized 2 and maximized 3. Any other
// state is handed on as a raw show command, so a state of 3 also starts the program maximized.
int show_command_of(uint32_t argc, int32_t state) {
  if (argc < 2 || state == kNormal) return SW_SHOWNORMAL;
  if (state == kMinimized) return SW_SHOWMINIMIZED;
  if (state == kMaximized) return SW_SHOWMAXIMIZED;
  return state;
}

// Whether the name before its help-window suffix (">window") names an HTML
// Help file.
bool is_html_help(const std::string& file) {
  // Without a '>' the search gives npos and substr keeps the whole name. With one,
  // "guide.chm>main" is judged as "guide.chm"; the suffix stays in the name that is later passed
  // to HTML Help.
  std::string name = file.substr(0, file.find('>'));
  for (const char* ext : {".chm", ".htm", ".html"}) {
    const size_t n = strlen(ext);
    // The length test has to come first, or the subtraction would point before the start of a name
    // shorter than the extension.
    if (name.size() >= n && strcasecmp(name.c_str() + name.size() - n, ext) == 0) return true;
  }
  return false;
}

// Converts from code page 932 whatever the system's own code page is. With a length of -1 the
// count includes the ending zero, so "abc" gives 4 and the last resize brings it back to 3. A
// failed conversion starts from one unit and ends as an empty string.
std::u16string wide(const std::string& text) {
  int n = MultiByteToWideChar(932, 0, text.c_str(), -1, nullptr, 0);
  std::u16string out(n > 0 ? (size_t)n : 1, u'\0');
  if (n > 0) MultiByteToWideChar(932, 0, text.c_str(), -1, out.data(), n);
  out.resize(out.size() - 1);
  return out;
}

// HtmlHelpW of "hhctrl.ocx", loaded on first use and kept; looked for again
// at the next call while it could not be loaded.
decltype(&HtmlHelpW) html_help() {
  static decltype(&HtmlHelpW) entry = nullptr;
  if (entry) return entry;
  HMODULE lib = LoadLibraryA("hhctrl.ocx");
  if (!lib) return nullptr;
  entry = reinterpret_cast<decltype(&HtmlHelpW)>(reinterpret_cast<void*>(GetProcAddress(lib, "HtmlHelpW")));
  // The library is released when it lacks the entry, so a later call starts afresh. Once the entry
  // is found the library has to stay loaded, because the kept pointer leads into it.
  if (!entry) FreeLibrary(lib);
  return entry;
}

// The help request of the command; false when the combination shows nothing.
bool show_html_help(HWND owner, const std::string& file, int32_t command, uint32_t argc, uint32_t number,
                    const std::string& keyword) {
  auto entry = html_help();
  if (!entry) return false;
  std::u16string name = wide(file), words = wide(keyword);
  if (command == kTopic && argc >= 3) return entry(owner, name.c_str(), HH_HELP_CONTEXT, number) != nullptr;
  if (command == kKeyword && argc >= 3) {
    // The link and the words it points to are locals of this function and need to live until the
    // call returns. With fIndexOnFail set, a keyword that isn't found opens the index instead of
    // failing.
    HH_AKLINK link{};
    link.cbStruct = sizeof link;
    link.pszKeywords = words.c_str();
    link.fIndexOnFail = TRUE;
    return entry(owner, name.c_str(), HH_KEYWORD_LOOKUP, (DWORD_PTR)&link) != nullptr;
  }
  // Any command other than topic or keyword opens the file's default page, but just with exactly
  // two arguments. ShowHelp with command 0 and a third argument shows nothing and so answers -1.
  if (command != kTopic && command != kKeyword && argc == 2) return entry(owner, name.c_str(), HH_DISPLAY_TOPIC, 0) != nullptr;
  return false;
}

// Follows the same three cases as show_html_help, so both kinds of file accept the same argument
// combinations. The name and keyword go over as bytes, without the conversion to wide text.
bool show_win_help(HWND owner, const std::string& file, int32_t command, uint32_t argc, uint32_t number,
                   const std::string& keyword) {
  if (command == kTopic && argc >= 3) return WinHelpA(owner, file.c_str(), HELP_CONTEXT, number) != FALSE;
  if (command == kKeyword && argc >= 3)
    return WinHelpA(owner, file.c_str(), HELP_PARTIALKEY, (ULONG_PTR)keyword.c_str()) != FALSE;
  if (command != kTopic && command != kKeyword && argc == 2) return WinHelpA(owner, file.c_str(), HELP_CONTENTS, 0) != FALSE;
  return false;
}

}  // namespace

SF_HANDLER(fnRun) {
  if (sf::refuse(ctx, "Run")) return 1;
  sf::TextArg line(ctx);
  int32_t state = kNormal, state_null = 0;
  if (argc >= 2) state = ot_get_simple_intarg(ctx, &state_null);
  // A null argument gives a null result with the value -1, while a program that can't be started
  // gives a plain -1.
  if (line.null() || state_null) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  STARTUPINFOA startup{};
  startup.cb = kStartupSize;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = (WORD)show_command_of(argc, state);
  PROCESS_INFORMATION started{};
  // CreateProcessA may write into its command line, so it gets a copy that can be changed. The
  // application name is null, which makes the platform take the program from the first word of the
  // line.
  std::string command = line.text();
  const BOOL ok = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                                 nullptr, &startup, &started);
  if (ok) {
    // Closing the two handles doesn't end the started program. Run doesn't wait for it, and
    // keeping them would leak two handles with each call.
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
  }
  sf::return_int(ctx, ok ? 1 : -1);
  return 1;
}

SF_HANDLER(fnShowHelp) {
  if (sf::refuse(ctx, "ShowHelp")) return 1;
  sf::TextArg file(ctx);
  int32_t command_null = 0;
  const int32_t command = ot_get_simple_intarg(ctx, &command_null);
  bool topic_null = false;
  uint32_t number = 0;
  std::string keyword;
  if (argc >= 3) {
    // A string is the keyword; any other type gives the number in its value word.
    OT_DATA_NODE* topic = ot_get_next_evaled_arg(ctx);
    topic_null = sf::is_null_item(topic);
    if (!topic_null && topic->type == OT_STRING) {
      const char* t = (const char*)ot_get_valptr(ctx, topic);
      // Copied before the value is released below, since the pointer belongs to the value.
      keyword = t ? t : "";
    } else if (!topic_null) {
      // The keyword stays empty on this path, and the number stays 0 when a string was passed. The
      // command later picks one of the two, so a topic request with a string asks for topic 0.
      number = topic->value;
    }
    if (topic) ot_free_val_ptr(ctx, topic);
  }
  if (file.null() || command_null || topic_null) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  const std::string name = file.text();
  // An empty name is a failure with a plain -1, not a null result as for a null name.
  if (name.empty()) {
    sf::return_int(ctx, -1);
    return 1;
  }
  HWND owner = GetActiveWindow();
  const bool shown = is_html_help(name) ? show_html_help(owner, name, command, argc, number, keyword)
                                        : show_win_help(owner, name, command, argc, number, keyword);
  sf::return_int(ctx, shown ? 1 : -1);
  return 1;
}
