/* HTML Help, served by "hhctrl.ocx" (an alias of the platform library). No
 * help viewer is opened: each request appends the line
 * "HtmlHelp\t<file>\t<command>\t<data>" (file in UTF-8, command in decimal;
 * the data is the keywords of the link record for HH_KEYWORD_LOOKUP, the
 * topic text for HH_DISPLAY_TOPIC with one, else the number in decimal) to
 * the request log (<root>/requests.log, kvplat_base.h). The answer is the
 * desktop window when the help file (the name before a ">" window suffix, or
 * "::" topic part) exists, else NULL. */
#ifndef KVPLAT_HTMLHELP_H
#define KVPLAT_HTMLHELP_H
#include "windef.h"

#define HH_DISPLAY_TOPIC 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_DISPLAY_INDEX 0x0002
#define HH_DISPLAY_SEARCH 0x0003
#define HH_KEYWORD_LOOKUP 0x000D
#define HH_HELP_CONTEXT 0x000F
#define HH_CLOSE_ALL 0x0012

typedef struct tagHH_AKLINK {
  int cbStruct;
  BOOL fReserved;
  LPCWSTR pszKeywords;
  LPCWSTR pszUrl;
  LPCWSTR pszMsgText;
  LPCWSTR pszMsgTitle;
  LPCWSTR pszWindow;
  BOOL fIndexOnFail;
} HH_AKLINK, *PHH_AKLINK;

WINBASEAPI HWND WINAPI HtmlHelpW(HWND hwndCaller, LPCWSTR pszFile, UINT uCommand, DWORD_PTR dwData);

#endif
