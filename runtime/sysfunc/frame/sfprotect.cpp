// Protected sessions: the functions that reach files, libraries, mail,
// profiles, the registry, directory lists, other programs or windows, help,
// DDE, saving or the printer refuse while the secure-mode word says so.
#include <string.h>

#include "core/api/rterror.h"
#include "sfframe.h"

namespace sf {
namespace {

constexpr int kProtectedFunction = 20569;

// The script names the protected functions carry in the refusal.
constexpr const char* kProtectedNames[] = {
    "GetFileOpenName", "GetFileSaveName", "FileClose", "FileDelete", "FileExists", "FileLength", "FileOpen",
    "FileRead", "FileSeek", "FileWrite", "LibraryCreate", "LibraryDelete", "LibraryDirectory", "LibraryExport",
    "LibraryImport", "SetLibraryList", "mailAddress", "mailDeleteMessage", "mailGetMessage", "mailHandle",
    "mailLogoff", "mailLogon", "mailReadMessage", "mailRecipientDetails", "mailResolveRecipient",
    "mailSaveMessage", "mailSend", "SaveAs", "DoScript", "Post", "Run", "Send", "ShowHelp", "ExecRemote",
    "CloseChannel", "StartServerDDE", "StopServerDDE", "GetDataDDE", "SetDataDDE", "GetDataDDEOrigin", "DirList",
    "DirSelect", "GetRemote", "SetRemote", "StartHotLink", "Print", "PrintBitmap", "PrintCancel", "PrintClose",
    "PrintRowscriber", "PrintDefineFont", "PrintLine", "PrintOpen", "PrintOval", "PrintPage", "PrintRect",
    "PrintRoundRect", "PrintScreen", "PrintSend", "PrintSetFont", "PrintSetSpacing", "PrintSetup", "PrintText",
    "PrintWidth", "PrintX", "PrintY", "ProfileInt", "ProfileString", "SetProfileString", "RegistryGet",
    "RegistryGet2", "RegistrySet", "RegistryDelete", "RegistryKeys", "RegistryValues",
};

}  // namespace

bool is_protected_name(const char* script_name) {
  if (!script_name) return false;
  for (const char* n : kProtectedNames)
    if (strcmp(n, script_name) == 0) return true;
  return false;
}

bool refuse(obThis* ctx, const char* script_name, uint32_t mask) {
  if (((uint32_t)ctx->protected_session & mask) == 0) return false;
  _rt_formatted_error(ctx, kProtectedFunction, script_name);
  return true;
}

}  // namespace sf
