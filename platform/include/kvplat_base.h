/* The platform layer's own services (not Win32): its state directory, path
 * translation between Windows paths in code page 932 and host paths in UTF-8,
 * and text conversion at the operating-system boundary. */
#ifndef KVPLAT_BASE_H
#define KVPLAT_BASE_H
#include "windef.h"

/* Byte classes of code page 932: a lead byte starts a double-byte character,
 * a trail byte may follow it. Inline because every double-byte aware loop of
 * the layer asks them for each byte. */
static inline int kvplat_cp932_is_lead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
static inline int kvplat_cp932_is_trail(unsigned char c) {
  return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

/* The root directory of the platform's own state: the setting KVROOT, else
 * $XDG_CONFIG_HOME/korvanthemis (or ~/.config/korvanthemis). Created on first
 * use. The text is UTF-8 and stays valid for the life of the process. */
KVPLAT_API const char* kvplat_root(void);
/* <root>/windows: the Windows directory, with win.ini. Created on first use. */
KVPLAT_API const char* kvplat_windows_dir(void);
/* Drops cached settings so that a changed KVROOT (tests) takes effect. */
KVPLAT_API void kvplat_reset_settings(void);

/* A Windows path (CP932; \ or /, drive letters, "nul") to a host path
 * (UTF-8). Parts that do not exist as written are looked up without regard to
 * case. Returns the length written (without terminator), or -1 when the
 * buffer is too small or the path cannot be translated.
 *
 * - "X:" maps to the drive's root directory: the setting KVDRIVE_X when set,
 *   else KVDRIVE_ROOT, else "/". "X:name" counts from that root as well
 *   (there is no current directory per drive).
 * - A path that starts with "/" is a host absolute path, taken as it is; one
 *   that starts with a single "\" counts from the root of drive C; any other
 *   path stays relative (to the current directory).
 * - "." parts and repeated or final separators are dropped; ".." removes
 *   the part before it and never climbs above a root (a relative path keeps
 *   leading ".." parts).
 * - A last part named "nul", or "nul.<anything>", in any case, gives
 *   "/dev/null".
 * - A UNC path ("\\server\share") has no host translation: -1 with
 *   ERROR_BAD_PATHNAME. An empty path: -1 with ERROR_PATH_NOT_FOUND.
 * - When the path does not exist as written, each missing part is matched
 *   against its directory's entries without regard to ASCII case (the bytes
 *   of double-byte characters are never folded); of several matches the
 *   byte-wise smallest name wins. From the first part without any match on,
 *   the parts are kept as written, so that a new file can be created. */
KVPLAT_API int kvplat_path_to_host(const char* winpath, char* out, int outsize);
/* A host path (UTF-8) to a Windows path (CP932) under the drive mapping:
 * an absolute path below a drive's root becomes "X:\rest" (the drive with the
 * longest matching root; C to Z, then A and B, on a tie), any other path keeps
 * its parts with backslashes between them (a host absolute path outside every
 * root stays absolute). Returns the length, or -1 when the buffer is too
 * small (ERROR_INSUFFICIENT_BUFFER) or a name has no CP932 form
 * (ERROR_NO_UNICODE_TRANSLATION). */
KVPLAT_API int kvplat_path_from_host(const char* hostpath, char* out, int outsize);

/* Text conversion: returns the number of bytes written without terminator
 * (the output is always terminated when outsize > 0), or -1 when the output
 * is too small. inlen -1 means a terminated text. The UTF-8 form of a CP932
 * text takes at most 3 bytes per input byte, the CP932 form of a UTF-8 text
 * at most 1 byte per input byte (plus the terminator). A byte sequence that
 * is no CP932 character becomes U+30FB (the code page's default character);
 * a UTF-8 sequence that is invalid, or a character without a CP932 form,
 * becomes '?'. */
KVPLAT_API int kvplat_cp932_to_utf8(const char* in, int inlen, char* out, int outsize);
KVPLAT_API int kvplat_utf8_to_cp932(const char* in, int inlen, char* out, int outsize);

/* Writes a CP932 text to standard error as UTF-8 (message boxes, failures
 * that must not be lost). */
KVPLAT_API void kvplat_stderr_cp932(const char* text);

/* Debug output: OutputDebugStringA goes to the listener when one is set
 * (it gets the CP932 text as given, one call at a time), else it is appended
 * as UTF-8 to the file named by the setting KVPLAT_DEBUGOUT, else nowhere.
 * A null listener removes the listener. */
typedef void (*KVPLAT_DEBUG_LISTENER)(const char* text, void* ctx);
KVPLAT_API void kvplat_set_debug_listener(KVPLAT_DEBUG_LISTENER fn, void* ctx);
WINBASEAPI void WINAPI OutputDebugStringA(LPCSTR lpOutputString);

#endif
