/* Simple MAPI: mail over the local folders of a profile. The library name
 * "mapi32.dll" is served by the platform layer. Records, flags and result
 * codes as the published interface gives them. */
#ifndef KVPLAT_MAPI_H
#define KVPLAT_MAPI_H
#include "windef.h"

typedef ULONG LHANDLE, *LPLHANDLE;
typedef ULONG FLAGS;

typedef struct MapiFileDesc {
  ULONG ulReserved;
  ULONG flFlags; /* MAPI_OLE, MAPI_OLE_STATIC */
  ULONG nPosition;
  LPSTR lpszPathName;
  LPSTR lpszFileName;
  LPVOID lpFileType;
} MapiFileDesc, *lpMapiFileDesc;

typedef struct MapiRecipDesc {
  ULONG ulReserved;
  ULONG ulRecipClass; /* MAPI_ORIG, MAPI_TO, MAPI_CC, MAPI_BCC */
  LPSTR lpszName;
  LPSTR lpszAddress;
  ULONG ulEIDSize;
  LPVOID lpEntryID;
} MapiRecipDesc, *lpMapiRecipDesc;

typedef struct MapiMessage {
  ULONG ulReserved;
  LPSTR lpszSubject;
  LPSTR lpszNoteText;
  LPSTR lpszMessageType;
  LPSTR lpszDateReceived; /* "YYYY/MM/DD HH:MM" */
  LPSTR lpszConversationID;
  FLAGS flFlags; /* MAPI_UNREAD, MAPI_RECEIPT_REQUESTED, MAPI_SENT */
  lpMapiRecipDesc lpOriginator;
  ULONG nRecipCount;
  lpMapiRecipDesc lpRecips;
  ULONG nFileCount;
  lpMapiFileDesc lpFiles;
} MapiMessage, *lpMapiMessage;

#define MAPI_ORIG 0
#define MAPI_TO 1
#define MAPI_CC 2
#define MAPI_BCC 3

#define MAPI_OLE 0x00000001
#define MAPI_OLE_STATIC 0x00000002

#define MAPI_UNREAD 0x00000001
#define MAPI_RECEIPT_REQUESTED 0x00000002
#define MAPI_SENT 0x00000004

#define MAPI_LOGON_UI 0x00000001
#define MAPI_NEW_SESSION 0x00000002
#define MAPI_DIALOG 0x00000008
#define MAPI_UNREAD_ONLY 0x00000020
#define MAPI_ENVELOPE_ONLY 0x00000040
#define MAPI_PEEK 0x00000080
#define MAPI_GUARANTEE_FIFO 0x00000100
#define MAPI_BODY_AS_FILE 0x00000200
#define MAPI_AB_NOMODIFY 0x00000400
#define MAPI_SUPPRESS_ATTACH 0x00000800
#define MAPI_FORCE_DOWNLOAD 0x00001000

#define SUCCESS_SUCCESS 0
#define MAPI_USER_ABORT 1
#define MAPI_E_FAILURE 2
#define MAPI_E_LOGIN_FAILURE 3
#define MAPI_E_DISK_FULL 4
#define MAPI_E_INSUFFICIENT_MEMORY 5
#define MAPI_E_ACCESS_DENIED 6
#define MAPI_E_TOO_MANY_SESSIONS 8
#define MAPI_E_TOO_MANY_FILES 9
#define MAPI_E_TOO_MANY_RECIPIENTS 10
#define MAPI_E_ATTACHMENT_NOT_FOUND 11
#define MAPI_E_ATTACHMENT_OPEN_FAILURE 12
#define MAPI_E_ATTACHMENT_WRITE_FAILURE 13
#define MAPI_E_UNKNOWN_RECIPIENT 14
#define MAPI_E_BAD_RECIPTYPE 15
#define MAPI_E_NO_MESSAGES 16
#define MAPI_E_INVALID_MESSAGE 17
#define MAPI_E_TEXT_TOO_LARGE 18
#define MAPI_E_INVALID_SESSION 19
#define MAPI_E_TYPE_NOT_SUPPORTED 20
#define MAPI_E_AMBIGUOUS_RECIPIENT 21
#define MAPI_E_MESSAGE_IN_USE 22
#define MAPI_E_NETWORK_FAILURE 23
#define MAPI_E_INVALID_EDITFIELDS 24
#define MAPI_E_INVALID_RECIPS 25
#define MAPI_E_NOT_SUPPORTED 26

/* A profile lives in the settings file "mail.ini" of the platform's root
 * directory: [Mail] Default=<profile>, and a section per profile with
 * Name, Address, Inbox and Outbox (Maildir folders) and AddressBook (a file
 * of "name<TAB>address" lines). The folders must belong to the user and be
 * writable by nobody else, or the logon fails. The password is not used. */
WINBASEAPI ULONG WINAPI MAPILogon(ULONG_PTR ulUIParam, LPSTR lpszProfileName, LPSTR lpszPassword, FLAGS flFlags,
                                  ULONG ulReserved, LPLHANDLE lplhSession);
/* Ends the session and removes the folder its read attachments went to. */
WINBASEAPI ULONG WINAPI MAPILogoff(LHANDLE lhSession, ULONG_PTR ulUIParam, FLAGS flFlags, ULONG ulReserved);
/* Writes the message into the outbox; with MAPI_DIALOG, or without a
 * recipient, the send dialog asks first. */
WINBASEAPI ULONG WINAPI MAPISendMail(LHANDLE lhSession, ULONG_PTR ulUIParam, lpMapiMessage lpMessage, FLAGS flFlags,
                                     ULONG ulReserved);
WINBASEAPI ULONG WINAPI MAPISendDocuments(ULONG_PTR ulUIParam, LPSTR lpszDelimChar, LPSTR lpszFilePaths,
                                          LPSTR lpszFileNames, ULONG ulReserved);
/* The id (at most 63 bytes and its terminator) of the inbox message after
 * the seed (the first with none), in file-name order. */
WINBASEAPI ULONG WINAPI MAPIFindNext(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszMessageType,
                                     LPSTR lpszSeedMessageID, FLAGS flFlags, ULONG ulReserved,
                                     LPSTR lpszMessageID);
WINBASEAPI ULONG WINAPI MAPIReadMail(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszMessageID, FLAGS flFlags,
                                     ULONG ulReserved, lpMapiMessage* lppMessage);
/* Replaces the message of the id, or with an empty id adds one to the
 * inbox; the id is written back (64 bytes). */
WINBASEAPI ULONG WINAPI MAPISaveMail(LHANDLE lhSession, ULONG_PTR ulUIParam, lpMapiMessage lpMessage, FLAGS flFlags,
                                     ULONG ulReserved, LPSTR lpszMessageID);
WINBASEAPI ULONG WINAPI MAPIDeleteMail(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszMessageID, FLAGS flFlags,
                                       ULONG ulReserved);
WINBASEAPI ULONG WINAPI MAPIFreeBuffer(LPVOID pv);
WINBASEAPI ULONG WINAPI MAPIAddress(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszCaption, ULONG nEditFields,
                                    LPSTR lpszLabels, ULONG nRecips, lpMapiRecipDesc lpRecips, FLAGS flFlags,
                                    ULONG ulReserved, ULONG* lpnNewRecips, lpMapiRecipDesc* lppNewRecips);
WINBASEAPI ULONG WINAPI MAPIDetails(LHANDLE lhSession, ULONG_PTR ulUIParam, lpMapiRecipDesc lpRecip, FLAGS flFlags,
                                    ULONG ulReserved);
/* The address-book entry of that exact address, or the one whose name
 * begins with the text without regard to case. */
WINBASEAPI ULONG WINAPI MAPIResolveName(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszName, FLAGS flFlags,
                                        ULONG ulReserved, lpMapiRecipDesc* lppRecip);

#endif
