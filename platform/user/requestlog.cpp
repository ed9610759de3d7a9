// The request log and the help services recorded in it.
#include "requestlog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "htmlhelp.h"
#include "kvplat_base.h"
#include "textcodec.h"
#include "winnls.h"
#include "winuser.h"

namespace kvuser {

// Help calls become one line each in requests.log and are answered by whether the file they name
// exists. WinHelpA gets its text in code page 932, converts it to UTF-8 for the log and looks the
// file up by the original bytes. HtmlHelpW gets UTF-16 and converts the path twice, to UTF-8 for
// the log and to 932 for the lookup. A log that cannot be opened is passed over and does not
// change the answer.
void log_request(const std::vector<std::string>& fields) {
  std::string line;
  // The address test singles out the first field: with line.empty() alone, an empty first field
  // would lose the tab after it.
  for (const std::string& f : fields) line += (line.empty() && &f == &fields.front() ? "" : "\t") + f;
  line += '\n';
  int fd = open((std::string(kvplat_root()) + "/requests.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t n = write(fd, line.data(), line.size());
  (void)n;
  close(fd);
}

bool help_file_exists(const std::string& name) {
  // npos is the largest size_t, so the smaller result is the marker that comes first, or the whole
  // name when there is none: "a.hlp>main" gives "a.hlp".
  std::string file = name.substr(0, std::min(name.find('>'), name.find("::")));
  char host[4096];
  struct stat st;
  return !file.empty() && kvplat_path_to_host(file.c_str(), host, sizeof host) >= 0 && stat(host, &st) == 0 &&
         S_ISREG(st.st_mode);
}

}  // namespace kvuser

namespace {

std::string wide_to(UINT code_page, LPCWSTR text) {
  if (text == nullptr) return std::string();
  int n = WideCharToMultiByte(code_page, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out((size_t)n, '\0');
  WideCharToMultiByte(code_page, 0, text, -1, out.data(), n, nullptr, nullptr);
  // n counts the terminating zero, because the text was passed with length -1; the zero is cut off
  // here.
  out.resize((size_t)n - 1);
  return out;
}

}  // namespace

BOOL WINAPI WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
  std::string file = lpszHelp ? lpszHelp : "";
  bool text = uCommand == HELP_COMMAND || uCommand == HELP_KEY || uCommand == HELP_PARTIALKEY;
  // dwData is a pointer to text for these three commands only; for others it is logged as a
  // decimal number and must not be followed.
  std::string data = !text ? std::to_string(dwData) : dwData ? reinterpret_cast<LPCSTR>(dwData) : "";
  kvuser::log_request({"WinHelp", kvplat::text::cp932_to_utf8(file), std::to_string(uCommand),
                       kvplat::text::cp932_to_utf8(data)});
  // HELP_QUIT succeeds whatever file is named, even none.
  return uCommand == HELP_QUIT || kvuser::help_file_exists(file);
}

HWND WINAPI HtmlHelpW(HWND hwndCaller, LPCWSTR pszFile, UINT uCommand, DWORD_PTR dwData) {
  std::string data;
  if (uCommand == HH_KEYWORD_LOOKUP && dwData != 0)
    data = wide_to(CP_UTF8, reinterpret_cast<const HH_AKLINK*>(dwData)->pszKeywords);
  else if (uCommand == HH_DISPLAY_TOPIC && dwData != 0)
    data = wide_to(CP_UTF8, reinterpret_cast<LPCWSTR>(dwData));
  else
    data = std::to_string(dwData);
  kvuser::log_request({"HtmlHelp", wide_to(CP_UTF8, pszFile), std::to_string(uCommand), data});
  return kvuser::help_file_exists(wide_to(932, pszFile)) ? GetDesktopWindow() : nullptr;
}
