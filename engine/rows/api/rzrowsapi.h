/* Linkage of the row data's functions: plain C functions called by the other
 * modules of the engine library (not exports of kvrze70j.dll). */
#ifndef RZ_ROWS_API_RZROWSAPI_H
#define RZ_ROWS_API_RZROWSAPI_H

#ifdef __cplusplus
#define RZROWS extern "C"
#else
#define RZROWS extern
#endif

#endif
