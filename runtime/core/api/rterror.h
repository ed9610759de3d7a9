/* Runtime errors. An error id is also the id of its text among the runtime
 * library's string resources. Raising an error builds a record of where in
 * the script it happened, fills the application's error object, may fire the
 * application's SystemError event, is offered to the host's error hook, is
 * shown in a message box and normally halts the application. The last error
 * raised is also kept in the session (rt_error_id, rt_error_text). */
#ifndef KV_RTERROR_H
#define KV_RTERROR_H

#include <stdint.h>

#include "obthis.h"
#include "obtypes.h"
#include "kvscriptargs.h" /* the engine's view of these, held to them here */
#include "kvscriptevent.h" /* the error record, and the engine's view of its calls */

/* Runtime errors (20501-20596, shown as R0001-R0096). */
#define RT_ERR_DIVIDE_BY_ZERO 20501     /* division by zero */
#define RT_ERR_NULL_OBJECT 20502        /* null object reference */
#define RT_ERR_ARRAY_BOUNDS 20503       /* array bounds exceeded */
#define RT_ERR_NEGATIVE_VALUE 20505     /* negative value in a function */
#define RT_ERR_BAD_SUBSCRIPT 20508      /* bad subscript of an array reference */
#define RT_ERR_DLL_ARG_TYPE 20510       /* external function %s: unsupported argument type */
#define RT_ERR_NO_PROPERTY 20513        /* property cannot be referenced */
#define RT_ERR_DLL_OPEN 20514           /* library %s of a native binding cannot be opened */
#define RT_ERR_DLL_FUNCTION 20515       /* the library has no export %s */
#define RT_ERR_STRING_TOO_LONG 20516    /* maximum string length exceeded */
#define RT_ERR_NO_RETURN_VALUE 20518    /* the function returns no value */
#define RT_ERR_ANY_CONVERT 20519        /* any value %s cannot be converted to %s */
#define RT_ERR_DB_COMMAND 20520         /* database command failed */
#define RT_ERR_INVOKE_ID 20521          /* call by virtual-table id failed */
#define RT_ERR_FUNCTION_NOT_FOUND RT_ERR_INVOKE_ID
#define RT_ERR_UNKNOWN_OBJECT_TYPE 20522 /* unknown object type %s */
#define RT_ERR_ASSIGN_OBJECT 20523      /* object of type %s cannot be assigned to %s */
#define RT_ERR_OVERFLOW 20525           /* double or real expression overflowed */
#define RT_ERR_FIELD_ASSIGN 20526       /* assignment of field %s not supported */
#define RT_ERR_NEGATIVE_POWER 20527     /* negative base needs a whole exponent */
#define RT_ERR_ANY_ARRAY 20529          /* array not expected in an any variable */
#define RT_ERR_CREATE_USING 20530       /* CREATE USING: class %s cannot be created */
#define RT_ERR_CREATE_AUTOINST 20531    /* CREATE USING: class %s is auto-instantiated */
#define RT_ERR_EXT_FUNCTION_NAME 20532  /* external object function %s: bad name */
#define RT_ERR_EXT_FUNCTION_TYPE 20533  /* external object function %s: bad argument type */
#define RT_ERR_EXT_FUNCTION_COUNT 20534 /* external object function %s: wrong argument count */
#define RT_ERR_EXT_FUNCTION 20535       /* calling external object function %s failed */
#define RT_ERR_EXT_PROPERTY_NAME 20536  /* external object property %s: bad name */
#define RT_ERR_EXT_PROPERTY_TYPE 20537  /* external object property %s: type mismatch */
#define RT_ERR_EXT_PROPERTY_INDEX 20538 /* external object property %s: wrong subscript count */
#define RT_ERR_EXT_PROPERTY 20539       /* external object property %s: access error */
#define RT_ERR_ANY_MISMATCH 20540       /* any types %s and %s do not fit */
#define RT_ERR_ANY_UNSUITABLE 20541     /* any type %s unsuitable */
#define RT_ERR_DLL_ARG_DIFFERS 20542    /* argument type differs from external function %s */
#define RT_ERR_NO_PARENT 20543          /* no parent object */
#define RT_ERR_ANY_NOT_ARRAY 20547      /* any variable expects an array */
#define RT_ERR_ARRAY_OBJECT_SIZE 20548  /* array to object: sizes differ */
#define RT_ERR_ARRAY_OBJECT_TYPE 20549  /* array to object: types differ */
#define RT_ERR_BAD_ARGLIST 20551        /* bad argument list of function/event %s */
#define RT_ERR_COLUMN_RANGE 20559       /* column out of range */
#define RT_ERR_ROW_RANGE 20560          /* row out of range */
#define RT_ERR_ARRAY_DIMENSIONS 20561   /* array of %d dimensions to object */
#define RT_ERR_VOID_IN_EXPRESSION 20563 /* no-value function/event in an expression */
#define RT_ERR_OBJECT_ARRAY_LEFT 20564  /* object array needed on the left */
#define RT_ERR_INVOKE_NAME 20565        /* call by name failed */
#define RT_ERR_ARRAY_SUBSCRIPT 20566    /* bad array subscript */
#define RT_ERR_DLL_NULL_OBJECT 20568    /* null object passed to external function %s */
#define RT_ERR_PROTECTED_FUNCTION 20569 /* function refused in a protected session */
#define RT_ERR_CLASSDEF_LOCKED 20588    /* class definitions asked for while a group is held open */
#define RT_ERR_PROTECTED_DLL_CALL 20570 /* external function %s called from a protected session */
#define RT_ERR_REMOTE_BYREF_POSTED 20573 /* a posted call to another session with a by-reference argument */
#define RT_ERR_REMOTE_BAD_OBJECT 20577 /* an object argument of a class that cannot cross sessions */
#define RT_ERR_ARG_NOT_ARRAY 20579      /* argument to %s must be an array */
#define RT_ERR_NOT_ACCESSIBLE 20583     /* function or event not accessible */
#define RT_ERR_WRONG_ARGCOUNT 20584     /* wrong number of arguments */
#define RT_ERR_REFARG 20585             /* error in a by-reference argument */
#define RT_ERR_AMBIGUOUS 20586          /* ambiguous function or event reference */
#define RT_ERR_ANY_UNINITIALISED 20591  /* any value %s to %s, maybe never assigned */
#define RT_ERR_CORBA_LOCAL 20595       /* a CORBA proxy class created locally */
#define RT_ERR_CREATE_RECURSION 20596   /* creation of %s while one is being initialised */

/* Fatal errors of the engine (25000-25013, shown as R0001-R0014): they fire
 * no SystemError event and use the fatal caption. */
#define RT_ERR_FATAL_FIRST 25000
#define RT_ERR_ANCESTOR_MISSING 25002    /* ancestor %s not found */
#define RT_ERR_ANCESTOR_MISSING_IN 25003 /* ancestor %s (of %s) not found */
#define RT_ERR_ANCESTOR_CONFLICT 25004   /* ancestor %s (of %s) conflicts with %s */
#define RT_ERR_NO_RPC 25006              /* database interface has no remote procedure calls */
#define RT_ERR_INTERNAL 25010            /* internal runtime engine error */
#define RT_ERR_CURSOR_NOT_OPEN 25012     /* cursor not open */
#define RT_ERR_PROC_NOT_EXECUTED 25013   /* stored procedure not executed or no result */

/* Texts of the message of an unabsorbed error. */
#define RT_TEXT_CAPTION 20100        /* caption of a runtime error, with the number */
#define RT_TEXT_FATAL_CAPTION 20101  /* caption of a fatal error, with the number */
#define RT_TEXT_BODY 20103           /* body, with the error text */
#define RT_TEXT_IN_EVENT 20104       /* location: event name, line */
#define RT_TEXT_IN_FUNCTION 20105    /* location: function name, line */
#define RT_TEXT_OBJECT_IN 20106      /* object: group name, class name */
#define RT_TEXT_OBJECT 20107         /* object whose class has its group's name */

/* Longest formatted text, without its terminator; resource texts are read
 * into buffers of this size. */
#define RT_ERROR_TEXT_MAX 999

typedef uint16_t RT_ERROR_ID;

/* The host's error hook: gets the record and two result words, both 0
 * beforehand: show (1: the message is to be shown) and action (1 continue,
 * 2 halt without the close event, anything else halt with it). */
typedef void(OBAPI* RT_ERROR_HOOK)(RT_ERROR_STRUCT* record, int32_t* show, int32_t* action);

#ifdef __cplusplus
extern "C" {
#endif

/* Raises the error of that id with its text unchanged. Answers 1 when the
 * error was absorbed (execution goes on), 0 when it was not (stop). */
OBEXPORT int OBAPI rt_error(struct obThis* ctx, int id);
/* As rt_error, the text being the id's text formatted with the printf-style
 * values, cut at RT_ERROR_TEXT_MAX bytes (never inside a double-byte
 * character). */
OBEXPORT int _rt_formatted_error(struct obThis* ctx, int id, ...);
/* A heap record in the session pool from the formatted text and the current
 * location; free it with rt_free_error_struct. */
OBEXPORT RT_ERROR_STRUCT* _rt_build_error_struct(struct obThis* ctx, int id, ...);
/* A heap record in target's pool from ctx's global error object; 0 when
 * there is no error object or its number is 0. */
OBEXPORT RT_ERROR_STRUCT* OBAPI _rt_get_current_error_struct(struct obThis* ctx, struct obThis* target);
/* The error decision for a record: 1 absorbed, 0 not. */
OBEXPORT int OBAPI rt_error_using_struct(struct obThis* ctx, RT_ERROR_STRUCT* record);
/* An error signalled by the script itself; fire 1 runs SystemError. Answers
 * 0 when the SystemError event failed, else 1. */
OBEXPORT int OBAPI rt_user_error(struct obThis* ctx, int id, const char* text, int fire);
/* Frees a heap record and its four texts. */
OBEXPORT void OBAPI rt_free_error_struct(struct obThis* ctx, RT_ERROR_STRUCT* record);
/* Displayed number of an id: id - 20500 below 25000, id - 24999 from 25000. */
OBEXPORT int OBAPI rt_normalize_error_id(struct obThis* ctx, int id);
/* Pool copy of the string resource of that id (at most 999 bytes; empty
 * when there is none). tag names the caller for the pool's records. */
OBEXPORT char* OBAPI rt_load_error_text(struct obThis* ctx, int id, const char* tag);
/* Offers the record to the host's error hook (below). Answers show: 1 when
 * there is no hook. */
OBEXPORT int OBAPI rt_call_error_hook(struct obThis* ctx, RT_ERROR_STRUCT* record, int may_halt);

#ifdef __cplusplus
}
#endif

#endif
