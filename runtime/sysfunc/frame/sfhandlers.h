// The handlers of the system functions: each takes the session and its
// argument count, fetches its arguments, sets its result and answers 1.
#ifndef KV_SFHANDLERS_H
#define KV_SFHANDLERS_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "shformat.h"
#include "windef.h"

#define SF_HANDLER(name) OBEXPORT int32_t OBAPI name(obThis* ctx, uint32_t argc)

// Texts.
SF_HANDLER(fnAsc);
SF_HANDLER(fnChar);
SF_HANDLER(fnFill);
SF_HANDLER(fnFillW);
SF_HANDLER(fnFillC);
SF_HANDLER(fnLeft);
SF_HANDLER(fnLeftW);
SF_HANDLER(fnLeftC);
SF_HANDLER(fnLeftTrim);
SF_HANDLER(fnLeftTrimW);
SF_HANDLER(fnLen);
SF_HANDLER(fnLenW);
SF_HANDLER(fnLower);
SF_HANDLER(fnMatch);
SF_HANDLER(fnMatchW);
SF_HANDLER(fnMid);
SF_HANDLER(fnMidW);
SF_HANDLER(fnMidC);
SF_HANDLER(fnPos);
SF_HANDLER(fnPosW);
SF_HANDLER(fnReplace);
SF_HANDLER(fnReplaceW);
SF_HANDLER(fnReverse);
SF_HANDLER(fnRight);
SF_HANDLER(fnRightW);
SF_HANDLER(fnRightC);
SF_HANDLER(fnRightTrim);
SF_HANDLER(fnRightTrimW);
SF_HANDLER(fnSpace);
SF_HANDLER(fnTrim);
SF_HANDLER(fnTrimW);
SF_HANDLER(fnUpper);
SF_HANDLER(fnIsArabic);
SF_HANDLER(fnIsAllArabic);
SF_HANDLER(fnAnyArabic);
SF_HANDLER(fnIsArabicAndNumbers);
SF_HANDLER(fnIsHebrew);
SF_HANDLER(fnIsAllHebrew);
SF_HANDLER(fnAnyHebrew);
SF_HANDLER(fnIsHebrewAndNumbers);

// Numbers.
SF_HANDLER(fnAbs);
SF_HANDLER(fnCeiling);
SF_HANDLER(fnCos);
SF_HANDLER(fnExp);
SF_HANDLER(fnFact);
SF_HANDLER(fnInt);
SF_HANDLER(fnIntHigh);
SF_HANDLER(fnIntLow);
SF_HANDLER(fnLog);
SF_HANDLER(fnLogTen);
SF_HANDLER(fnMax);
SF_HANDLER(fnMin);
SF_HANDLER(fnMod);
SF_HANDLER(fnPi);
SF_HANDLER(fnRand);
SF_HANDLER(fnRandomize);
SF_HANDLER(fnRound);
SF_HANDLER(fnSign);
SF_HANDLER(fnSin);
SF_HANDLER(fnSqrt);
SF_HANDLER(fnTan);
SF_HANDLER(fnTruncate);

// Dates and times.
SF_HANDLER(fnDay);
SF_HANDLER(fnDayName);
SF_HANDLER(fnDayNumber);
SF_HANDLER(fnDaysAfter);
SF_HANDLER(fnMonth);
SF_HANDLER(fnYear);
SF_HANDLER(fnRelativeDate);
SF_HANDLER(fnToday);
SF_HANDLER(fnHour);
SF_HANDLER(fnMinute);
SF_HANDLER(fnSecond);
SF_HANDLER(fnNow);
SF_HANDLER(fnRelativeTime);
SF_HANDLER(fnSecondsAfter);

// Inspecting values.
SF_HANDLER(fnIsNull);
SF_HANDLER(fnIsDate);
SF_HANDLER(fnIsTime);
SF_HANDLER(fnIsNumber);
SF_HANDLER(fnIsValid);
SF_HANDLER(fnLowerBound);
SF_HANDLER(fnUpperBound);
SF_HANDLER(fnSetNull);
SF_HANDLER(fnRgb);
SF_HANDLER(fnSizeOf);

// Conversions and unit conversion. FN_ConvertUnits converts a value by its
// mode (1 and 2 pixels to units horizontally and vertically, 3 and 4 units
// to pixels); any other mode gives 0.
OBEXPORT int32_t OBAPI FN_ConvertUnits(int32_t value, int32_t mode);
SF_HANDLER(fnPixelsToUnits);
SF_HANDLER(fnUnitsToPixels);
SF_HANDLER(fnDec);
SF_HANDLER(fnDouble);
SF_HANDLER(fnInteger);
SF_HANDLER(fnLong);
SF_HANDLER(fnLong2);
SF_HANDLER(fnReal);
SF_HANDLER(fnBlob);
SF_HANDLER(fnBlobEdit);
SF_HANDLER(fnBlobMid);
SF_HANDLER(fnToAnsi);
SF_HANDLER(fnFromAnsi);
SF_HANDLER(fnDate);
SF_HANDLER(fnDateTime);
SF_HANDLER(fnTime);
SF_HANDLER(fnToUnicode);
SF_HANDLER(fnFromUnicode);
SF_HANDLER(fnString);

// Display formatting. A compiled format (kinds numeric, date-time, string)
// is a block of the session pool that the caller frees; null when the mask
// does not compile. The mask formatters write the value (its null section
// when null is set) into at most length bytes with the terminator, or ""
// when the mask does not compile; they answer 1 when they formatted.
// FN_FormatData writes the default text of an item; 0 for a type without one.
enum : int32_t { kMaskNumeric = 1, kMaskDateTime = 2, kMaskString = 3 };
OBEXPORT SH_FORMAT* OBAPI FN_CompileMask(obThis* ctx, const char* mask, int32_t kind);
int32_t OBAPI FN_FormatDoubleMask(obThis* ctx, char* out, int32_t length, const char* mask, double value,
                                  int32_t null);
int32_t OBAPI FN_FormatDecimalMask(obThis* ctx, char* out, int32_t length, const char* mask, const SH_DEC* value,
                                   int32_t null);
int32_t OBAPI FN_FormatStringMask(obThis* ctx, char* out, int32_t length, const char* mask, const char* text,
                                  int32_t null);
int32_t OBAPI FN_FormatDateTimeMask(obThis* ctx, char* out, int32_t length, const char* mask, const SH_TIME* value,
                                    int32_t null);
OBEXPORT int32_t OBAPI FN_FormatData(obThis* ctx, const OT_DATA_NODE* v, char* out, int32_t length);

// Initialization files.
SF_HANDLER(fnProfileInt);
SF_HANDLER(fnProfileString);
SF_HANDLER(fnSetProfileString);

// The registry. FN_RegistryRootKey splits a key path "ROOT\below": the
// root is a root key's full name or a beginning that only one root name
// has, without regard to case; 1 with the root key (a HKEY value) and the
// path below it (empty without a backslash), 0 with root 0 when the root
// is unknown.
OBEXPORT int32_t OBAPI FN_RegistryRootKey(const char* path, uint32_t* root, const char** below);
SF_HANDLER(fnRegistryGet);
SF_HANDLER(fnRegistryGet2);
SF_HANDLER(fnRegistrySet);
SF_HANDLER(fnRegistrySet2);
SF_HANDLER(fnRegistryDelete);
SF_HANDLER(fnRegistryKeys);
SF_HANDLER(fnRegistryValues);

// Library files. FN_LibraryEntryList is the listing callback of
// LibraryDirectory: it appends "name TAB date time TAB comment TAB LF" for
// an entry (its name cut at the first '.'; without the compiled flag only
// entries whose extension begins with "sr"), each part only while it fits
// below the listing's 60,000 bytes; a part that does not fit sets the
// length to 60,000, which ends the listing.
struct LMI_ENTRY_INFO_EX;
typedef struct FN_LIBRARY_LISTING {
  SH_FORMAT* date_format;  // compiled "[GENERAL]"
  SH_FORMAT* time_format;  // compiled "hh:mm:ss"
  char* buffer;            // the listing, kept terminated
  uint32_t length;
  uint32_t compiled;       // 1: the compiled entries of an executable are listed
} FN_LIBRARY_LISTING;
OBEXPORT int OBAPI FN_LibraryEntryList(struct LMI_ENTRY_INFO_EX* info, void* listing);
SF_HANDLER(fnLibraryCreate);
SF_HANDLER(fnLibraryDelete);
SF_HANDLER(fnLibraryDirectory);
SF_HANDLER(fnLibraryExport);
SF_HANDLER(fnLibraryImport);
SF_HANDLER(fnSetLibraryList);
SF_HANDLER(fnGetLibraryList);

// The run of the application.
SF_HANDLER(fnGetApplication);
SF_HANDLER(fnCommandParm);
SF_HANDLER(fnCPU);
SF_HANDLER(fnGetEnvironment);
SF_HANDLER(fnIdle);
SF_HANDLER(fnTimer);
SF_HANDLER(fnYield);
SF_HANDLER(fnRestart);
SF_HANDLER(fnSend);
SF_HANDLER(fnPost);
SF_HANDLER(fnSignalError);
SF_HANDLER(fnSignalErrorMsg);
SF_HANDLER(fnPopulateError);
SF_HANDLER(fnDoScript);
SF_HANDLER(fnSetActionCode);

// Script files.
SF_HANDLER(fnFileOpen);
SF_HANDLER(fnFileRead);
SF_HANDLER(fnFileWrite);
SF_HANDLER(fnFileSeek);
SF_HANDLER(fnFileClose);
SF_HANDLER(fnFileDelete);
SF_HANDLER(fnFileExists);
SF_HANDLER(fnFileLength);
SF_HANDLER(fnGetFileOpenName);
SF_HANDLER(fnGetFileSaveName);

// The user and the desktop.
SF_HANDLER(fnMessageBox);
SF_HANDLER(fnBeep);
SF_HANDLER(fnClipboardSys);
SF_HANDLER(fnKeyDown);
SF_HANDLER(fnSetPointer);
SF_HANDLER(fnRun);
SF_HANDLER(fnShowHelp);

// Print jobs: the job number is the print layer's job handle.
SF_HANDLER(fnPrintOpen);
SF_HANDLER(fnPrint);
SF_HANDLER(fnPrintText);
SF_HANDLER(fnPrintDefineFont);
SF_HANDLER(fnPrintSetFont);
SF_HANDLER(fnPrintSetSpacing);
SF_HANDLER(fnPrintSend);
SF_HANDLER(fnPrintLine);
SF_HANDLER(fnPrintBitmap);
SF_HANDLER(fnPrintScreen);
SF_HANDLER(fnPrintRect);
SF_HANDLER(fnPrintOval);
SF_HANDLER(fnPrintRoundRect);
SF_HANDLER(fnPrintClose);
SF_HANDLER(fnPrintPage);
SF_HANDLER(fnPrintX);
SF_HANDLER(fnPrintY);
SF_HANDLER(fnPrintCancel);
SF_HANDLER(fnPrintWidth);
SF_HANDLER(fnPrintSetup);
SF_HANDLER(fnPrintRowscriber);

// Dynamic description areas: the methods that set a dynamic statement's
// input parameters and read its result columns by 1-based index.
SF_HANDLER(fnSetDynamicParm);
SF_HANDLER(fnGetDynamicNumber);
SF_HANDLER(fnGetDynamicString);
SF_HANDLER(fnGetDynamicDate);
SF_HANDLER(fnGetDynamicTime);
SF_HANDLER(fnGetDynamicDateTime);

// The transaction-server context, its error log and the component proxies.
SF_HANDLER(fn_txnservice_srvobj_create);
SF_HANDLER(fn_txnservice_srvobj_destroy);
SF_HANDLER(fn_txnservice_get_local_connection);
SF_HANDLER(fn_txnservice_which_server);
SF_HANDLER(fn_txnservice_set_complete);
SF_HANDLER(fn_txnservice_set_abort);
SF_HANDLER(fn_txnservice_enable_commit);
SF_HANDLER(fn_txnservice_disable_commit);
SF_HANDLER(fn_txnservice_is_in_txn);
SF_HANDLER(fn_txnservice_is_txn_aborted);
SF_HANDLER(fn_txnservice_is_caller_in_role);
SF_HANDLER(fn_txnservice_is_security_enabled);
SF_HANDLER(fn_txnservice_impersonate_client);
SF_HANDLER(fn_txnservice_revert_to_self);
SF_HANDLER(fn_txnservice_is_impersonating);
SF_HANDLER(fn_txnservice_create_instance);
SF_HANDLER(fn_txnservice_lookup);
SF_HANDLER(fn_txnservice_log_create);
SF_HANDLER(fn_txnservice_log_close);
SF_HANDLER(fn_txnservice_log_report);
SF_HANDLER(fnLocalCorbaObjectError);

// The pipeline object's pipe, made by its create event and closed by its
// destroy event, and its run: cancel, repair and start.
SF_HANDLER(fnpipeCreate);
SF_HANDLER(fnpipeDestroy);
SF_HANDLER(fnCancel);
SF_HANDLER(fnRepair);
SF_HANDLER(fnStart);

// DDE channels and service.
SF_HANDLER(fnOpenChannel);
SF_HANDLER(fnCloseChannel);
SF_HANDLER(fnStartServerDDE);
SF_HANDLER(fnStopServerDDE);
SF_HANDLER(fnExecRemote);
SF_HANDLER(fnGetRemote);
SF_HANDLER(fnSetRemote);
SF_HANDLER(fnRespondRemote);
SF_HANDLER(fnGetCommandDDE);
SF_HANDLER(fnGetCommandDDEOrigin);
SF_HANDLER(fnGetDataDDE);
SF_HANDLER(fnGetDataDDEOrigin);
SF_HANDLER(fnSetDataDDE);
SF_HANDLER(fnStartHotLink);
SF_HANDLER(fnStopHotLink);
// The same as methods of the window called on.
SF_HANDLER(fnwOpenChannel);
SF_HANDLER(fnwCloseChannel);
SF_HANDLER(fnwExecRemote);
SF_HANDLER(fnwGetRemote);
SF_HANDLER(fnwSetRemote);
SF_HANDLER(fnwStartHotLink);
SF_HANDLER(fnwStopHotLink);
SF_HANDLER(fnwStartServerDDE);
SF_HANDLER(fnwStopServerDDE);
SF_HANDLER(fnwGetDataDDE);
SF_HANDLER(fnwGetDataDDEOrigin);
SF_HANDLER(fnwGetCommandDDE);
SF_HANDLER(fnwGetCommandDDEOrigin);
SF_HANDLER(fnwSetDataDDE);
SF_HANDLER(fnwRespondRemote);

// Mail sessions.
SF_HANDLER(fnmailAddress);
SF_HANDLER(fnmailDeleteMessage);
SF_HANDLER(fnmailGetMessages);
SF_HANDLER(fnmailHandle);
SF_HANDLER(fnmailLogoff);
SF_HANDLER(fnmailLogon);
SF_HANDLER(fnmailReadMessage);
SF_HANDLER(fnmailRecipientDetails);
SF_HANDLER(fnmailResolveRecipient);
SF_HANDLER(fnmailSend);
SF_HANDLER(fnmailSaveMessage);
OBEXPORT int32_t OBAPI FN_MailIsAvailable(uint32_t ignored);
OBEXPORT void OBAPI FN_MailWithAttachment(struct OB_OBJECT* object, HWND parent, const char* path);

#endif
