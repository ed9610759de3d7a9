/* URLs and string dictionaries: a URL text split into its parts, unescaped
 * and stored in a string dictionary (kvdictvalue.h), and built back from one,
 * each part escaped by its kind.
 *
 * Keys: "service", "user", "password", "host", "port", "path"; every query
 * parameter under its own name. Items are string values.
 *
 * Escaped in every part: the bytes up to 0x1F and from 0x7F up (both bytes of
 * a double-byte character), and space " # % & : ; < = > ? @ [ \ ] ^ ` { | } ~,
 * written as "%" and two lower-case hexadecimal digits. Besides: "/" in user,
 * password, host and port; in the path ":" is written "|" and "\" is written
 * "/"; in query names and values a space is written "+" and "+" is escaped.
 * Unescaping undoes these ("/" in the path gives "\"). */
#ifndef KV_KVURL_H
#define KV_KVURL_H

#include "kvdictvalue.h"

/* S_OK with a new case-sensitive dictionary of the URL's parts (one
 * reference for the caller); E_FAIL, out not written, when the text does not
 * begin with a scheme and ":" (a null url counts as an empty text);
 * E_INVALIDARG for a null out pointer. The url is read only through its
 * GetText, so a string of any implementation will do. Parts that cannot be
 * made are left out. */
KVEXPORT HRESULT KVAPI StringDictionaryFromURL(IValueString* url, IValueStringDictionary** out);
/* S_OK with a new string of the URL built from the dictionary's parts;
 * E_INVALIDARG for a null argument or a dictionary of another
 * implementation; E_OUTOFMEMORY when the URL cannot be made. */
KVEXPORT HRESULT KVAPI URLFromStringDictionary(IValueStringDictionary* dict, IValueString** out);

#endif
