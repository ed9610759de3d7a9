/* Runtime errors raised by the object manager. A raised error is recorded in
 * the session (rt_error_id, rt_error_text of obThis); its text is the string
 * resource of the runtime library whose id is the error id. */
#ifndef KV_RTERROR_H
#define KV_RTERROR_H

#include "obthis.h"
#include "obtypes.h"

/* Error ids raised by the object manager. */
#define RT_ERR_DLL_OPEN 20514         /* library %s of a native binding cannot be opened */
#define RT_ERR_DLL_FUNCTION 20515     /* the library has no export %s */
#define RT_ERR_INVOKE_ID 20521        /* call by virtual-table id failed */
#define RT_ERR_CREATE_USING 20530     /* CREATE USING: class %s cannot be created */
#define RT_ERR_CREATE_AUTOINST 20531  /* CREATE USING: class %s is auto-instantiated */
#define RT_ERR_INVOKE_NAME 20565      /* call by name failed */
#define RT_ERR_PROTECTED_DLL_CALL 20570 /* external function %s called from a protected session */
#define RT_ERR_NOT_ACCESSIBLE 20583   /* function or event not accessible */
#define RT_ERR_WRONG_ARGCOUNT 20584   /* wrong number of arguments */
#define RT_ERR_REFARG 20585           /* error in a by-reference argument */
#define RT_ERR_AMBIGUOUS 20586        /* ambiguous function or event reference */
#define RT_ERR_CREATE_RECURSION 20596 /* creation of %s while one is being initialised */
#define RT_ERR_ANCESTOR_MISSING 25002       /* ancestor %s not found */
#define RT_ERR_ANCESTOR_MISSING_IN 25003    /* ancestor %s (of %s) not found */
#define RT_ERR_ANCESTOR_CONFLICT 25004      /* ancestor %s (of %s) conflicts with %s */

/* Longest formatted text, without its terminator. */
#define RT_ERROR_TEXT_MAX 999

/* Raises the error of that id with its text unchanged: records id and text
 * in the session. Answers 0 (the error is not absorbed). */
OBEXPORT int OBAPI rt_error(struct obThis* ctx, int id);
/* As rt_error, the text being the id's text formatted with the printf-style
 * values, cut at RT_ERROR_TEXT_MAX bytes (never inside a double-byte
 * character). */
OBEXPORT int _rt_formatted_error(struct obThis* ctx, int id, ...);

#endif
