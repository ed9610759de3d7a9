/* Settings of the runtime and its sibling tools: the initialization file
 * (for the runtime kv.ini) in the per-user init path, and a second, shared
 * initialization file named in it.
 *
 * The host program is recognised by the main program's file name: kv70j.exe,
 * lq70j.exe, yq70j.exe (taken as lq70j.exe) or rz70j.exe, else kv70j.exe is
 * assumed. Its prefix ("kv", "lq", "rz") names the initialization file and
 * its section; the prefix's product word (the runtime library's string table)
 * names the registry branch HKEY_CURRENT_USER\Software\Tamrel\<word>\7.0 whose
 * value "InitPath" holds the init path; when it is missing the system
 * profile's section <word> gives "InitPath70", then "InitPath", and finally
 * the program directory. A non-empty init path ends with a backslash.
 *
 * Texts are code page 932; sizes are buffer sizes in bytes including the
 * terminator. Called from the application's thread. */
#ifndef KV_SHPROFILE_H
#define KV_SHPROFILE_H

#include "kvapi.h"

/* The initialization file's path into the buffer (cleared first): init path
 * + prefix + ".ini", or prefix + ".ini" alone when that does not fit. The name
 * is computed once per process and kept until an init path is recorded. When
 * it is computed in this call with creating set and the file does not exist,
 * the recorded init path is removed and the program directory's file is
 * named instead. Answers the length, 0 when the buffer takes nothing. */
KVEXPORT int KVAPI UtilIniFile(char* buffer, int size, int creating);

/* The init path, computed anew; with a file name, the init path followed by
 * the name when both fit (length + name + 4 < size - 1), otherwise the name
 * alone. Texts too long for the buffer are cut at a whole character. Answers
 * the length. */
KVEXPORT int KVAPI OS_UtilGetInitPath(char* buffer, int size, const char* file_name);

/* Records a new init path (blanks around it removed; empty or blank: removes
 * the recorded one). A non-empty path must hold the initialization file and
 * leave room for its name within MAX_PATH, else 0 and nothing changes. The
 * path goes to the registry, or to the system profile when the registry key
 * cannot be created. Answers 1 when recorded. */
KVEXPORT int KVAPI OS_UtilPutInitPath(const char* path);

/* Settings of the initialization file. GetProfStr answers the length. */
KVEXPORT int KVAPI OS_UtilGetProfInt(const char* section, const char* key, int def);
KVEXPORT int KVAPI OS_UtilGetProfStr(const char* section, const char* key, const char* def, char* buffer,
                                     int size);
/* Writes a setting (key null: removes the section, value null: the key);
 * the file is located with the creating flag. Answers nonzero on success. */
KVEXPORT int KVAPI OS_UtilPutProfStr(const char* section, const char* key, const char* value);

/* The shared initialization file: the key "sharedIni" of the section named by
 * the host prefix in the initialization file. Accessible answers the length
 * of that name (0: none configured). Without one, GetProfInt answers the
 * default, GetProfStr the default (empty for null) cut to size - 1 bytes of
 * whole characters with its length (0 for size 0), PutProfStr 0. */
KVEXPORT int KVAPI OS_NetworkSharedProfileAccessible(void);
KVEXPORT int KVAPI OS_NetworkGetProfInt(const char* section, const char* key, int def);
KVEXPORT int KVAPI OS_NetworkGetProfStr(const char* section, const char* key, const char* def, char* buffer,
                                        int size);
KVEXPORT int KVAPI OS_NetworkPutProfStr(const char* section, const char* key, const char* value);

#endif
