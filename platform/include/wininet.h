/* The internet calls over the platform's own HTTP/1.1 client: sessions,
 * connections and requests as handles, URLs canonicalised and cracked the
 * WinINet way. Only the http scheme is served; a redirect is followed at
 * most 5 times (and only to http). The settings KVINET_TIMEOUT_MS (connect
 * and every read, default 30,000) and KVINET_BODY_LIMIT (bytes of a
 * response body, default 64 MiB) bound every exchange: a response that
 * breaks them fails as a whole. Header text handed in must be "Name: value"
 * lines. */
#ifndef KVPLAT_WININET_H
#define KVPLAT_WININET_H

#include "windef.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void* HINTERNET;
typedef WORD INTERNET_PORT;

#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_INVALID_PORT_NUMBER 0
#define INTERNET_SERVICE_HTTP 3
#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_FLAG_RELOAD 0x80000000u
#define ICU_ESCAPE 0x80000000u
#define ICU_DECODE 0x10000000u

typedef enum {
  INTERNET_SCHEME_UNKNOWN = -1,
  INTERNET_SCHEME_DEFAULT = 0,
  INTERNET_SCHEME_FTP = 1,
  INTERNET_SCHEME_GOPHER = 2,
  INTERNET_SCHEME_HTTP = 3,
  INTERNET_SCHEME_HTTPS = 4,
  INTERNET_SCHEME_FILE = 5
} INTERNET_SCHEME;

typedef struct {
  DWORD dwStructSize;
  LPSTR lpszScheme;
  DWORD dwSchemeLength;
  INTERNET_SCHEME nScheme;
  LPSTR lpszHostName;
  DWORD dwHostNameLength;
  INTERNET_PORT nPort;
  LPSTR lpszUserName;
  DWORD dwUserNameLength;
  LPSTR lpszPassword;
  DWORD dwPasswordLength;
  LPSTR lpszUrlPath;
  DWORD dwUrlPathLength;
  LPSTR lpszExtraInfo;
  DWORD dwExtraInfoLength;
} URL_COMPONENTSA;
typedef URL_COMPONENTSA URL_COMPONENTS;

#define ERROR_INTERNET_TIMEOUT 12002L
#define ERROR_INTERNET_INVALID_URL 12005L
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006L
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007L
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018L
#define ERROR_INTERNET_CANNOT_CONNECT 12029L
#define ERROR_INTERNET_CONNECTION_ABORTED 12030L
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152L
#define ERROR_HTTP_INVALID_HEADER 12153L
#define ERROR_HTTP_REDIRECT_FAILED 12156L
#define ERROR_INTERNET_BODY_TOO_LARGE 12157L

WINBASEAPI BOOL WINAPI InternetCanonicalizeUrlA(LPCSTR lpszUrl, LPSTR lpszBuffer, LPDWORD lpdwBufferLength,
                                                DWORD dwFlags);
WINBASEAPI BOOL WINAPI InternetCrackUrlA(LPCSTR lpszUrl, DWORD dwUrlLength, DWORD dwFlags,
                                         URL_COMPONENTSA* lpUrlComponents);
WINBASEAPI HINTERNET WINAPI InternetOpenA(LPCSTR lpszAgent, DWORD dwAccessType, LPCSTR lpszProxy,
                                          LPCSTR lpszProxyBypass, DWORD dwFlags);
WINBASEAPI HINTERNET WINAPI InternetOpenUrlA(HINTERNET hInternet, LPCSTR lpszUrl, LPCSTR lpszHeaders,
                                             DWORD dwHeadersLength, DWORD dwFlags, DWORD_PTR dwContext);
WINBASEAPI HINTERNET WINAPI InternetConnectA(HINTERNET hInternet, LPCSTR lpszServerName, INTERNET_PORT nServerPort,
                                             LPCSTR lpszUserName, LPCSTR lpszPassword, DWORD dwService,
                                             DWORD dwFlags, DWORD_PTR dwContext);
WINBASEAPI HINTERNET WINAPI HttpOpenRequestA(HINTERNET hConnect, LPCSTR lpszVerb, LPCSTR lpszObjectName,
                                             LPCSTR lpszVersion, LPCSTR lpszReferrer, LPCSTR* lplpszAcceptTypes,
                                             DWORD dwFlags, DWORD_PTR dwContext);
WINBASEAPI BOOL WINAPI HttpSendRequestA(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength,
                                        LPVOID lpOptional, DWORD dwOptionalLength);
WINBASEAPI BOOL WINAPI InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead,
                                        LPDWORD lpdwNumberOfBytesRead);
WINBASEAPI BOOL WINAPI InternetCloseHandle(HINTERNET hInternet);

#ifdef __cplusplus
}
#endif

#endif
