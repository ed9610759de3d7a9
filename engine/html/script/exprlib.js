// The client-script functions that translated expressions call, one section
// each, named as the translator records them ("//@section NAME" starts a
// section). They give the engine's answers: a null argument gives null,
// numbers follow the engine's rounding, dates and times are the library's
// classes (years less 1900, months from 0).

//@section DatetimeManagement
function RZ_DateClass(year, month, day) {
  this.year = year;
  this.month = month;
  this.day = day;
}
function RZ_TimeClass(hour, min, sec, usec) {
  this.hour = hour;
  this.min = min;
  this.sec = sec;
  this.usec = usec || 0;
}
// Seven fields, or a date and a time (null: midnight).
function RZ_DatetimeClass(year, month, day, hour, min, sec, usec) {
  if (arguments.length == 2) {
    var date = year, time = month;
    this.year = date.year;
    this.month = date.month;
    this.day = date.day;
    this.hour = time ? time.hour : 0;
    this.min = time ? time.min : 0;
    this.sec = time ? time.sec : 0;
    this.usec = time ? time.usec : 0;
    return;
  }
  this.year = year;
  this.month = month;
  this.day = day;
  this.hour = hour;
  this.min = min;
  this.sec = sec;
  this.usec = usec || 0;
}
// Days since 1 January 1970 of a proleptic Gregorian date.
function RZ_DaysOf(year, month, day) {
  var y = year - (month <= 2 ? 1 : 0);
  var era = Math.floor(y / 400);
  var yoe = y - era * 400;
  var m = month;
  var doy = Math.floor((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5) + day - 1;
  var doe = yoe * 365 + Math.floor(yoe / 4) - Math.floor(yoe / 100) + doy;
  return era * 146097 + doe - 719468;
}
function RZ_DateOfDays(days) {
  var z = days + 719468;
  var era = Math.floor(z / 146097);
  var doe = z - era * 146097;
  var yoe = Math.floor((doe - Math.floor(doe / 1460) + Math.floor(doe / 36524) - Math.floor(doe / 146096)) / 365);
  var doy = doe - (365 * yoe + Math.floor(yoe / 4) - Math.floor(yoe / 100));
  var mp = Math.floor((5 * doy + 2) / 153);
  var d = doy - Math.floor((153 * mp + 2) / 5) + 1;
  var m = mp < 10 ? mp + 3 : mp - 9;
  return new RZ_DateClass(yoe + era * 400 + (m <= 2 ? 1 : 0) - 1900, m - 1, d);
}
function RZ_DayIndex(d) { return RZ_DaysOf(d.year + 1900, d.month + 1, d.day); }
function RZ_SecondOfDay(t) { return t.hour * 3600 + t.min * 60 + t.sec; }
function RZ_Valid(y, m, d) {
  if (m < 1 || m > 12 || d < 1) return false;
  var next = RZ_DateOfDays(RZ_DaysOf(y, m, d));
  return next.day == d && next.month == m - 1;
}
// "yyyy-mm-dd" or "yyyy/mm/dd".
function RZ_DateParse(text) {
  var m = /^\s*(\d{1,4})[-\/](\d{1,2})[-\/](\d{1,2})\s*$/.exec(text);
  if (!m) return null;
  var y = +m[1], mo = +m[2], d = +m[3];
  return RZ_Valid(y, mo, d) ? new RZ_DateClass(y - 1900, mo - 1, d) : null;
}
// "hh:mm[:ss[.ffffff]]".
function RZ_TimeParse(text) {
  var m = /^\s*(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,6}))?)?\s*$/.exec(text);
  if (!m) return null;
  var h = +m[1], mi = +m[2], s = m[3] ? +m[3] : 0;
  if (h > 23 || mi > 59 || s > 59) return null;
  var us = m[4] ? +(m[4] + "000000").substring(0, 6) : 0;
  return new RZ_TimeClass(h, mi, s, us);
}
function RZ_DatetimeParse(text) {
  var m = /^\s*(\S+)(?:\s+(\S+))?\s*$/.exec(text);
  if (!m) return null;
  var date = RZ_DateParse(m[1]);
  if (!date) return null;
  var time = m[2] ? RZ_TimeParse(m[2]) : new RZ_TimeClass(0, 0, 0, 0);
  return time ? new RZ_DatetimeClass(date, time) : null;
}
function RZ_IsDate(text) { return text != null && RZ_DateParse(text) != null; }
function RZ_IsTime(text) { return text != null && RZ_TimeParse(text) != null; }
function RZ_IsDatetime(text) { return text != null && RZ_DatetimeParse(text) != null; }
function RZ_Today() {
  var now = new Date();
  return new RZ_DateClass(now.getFullYear() - 1900, now.getMonth(), now.getDate());
}
function RZ_Now() {
  var now = new Date();
  return new RZ_TimeClass(now.getHours(), now.getMinutes(), now.getSeconds(), now.getMilliseconds() * 1000);
}

//@section NumberManagement
// A number of the text: blanks around it, a sign, digits with one point
// and an exponent; anything else is null.
function RZ_FloatParse(text) {
  if (text == null) return null;
  var t = String(text).replace(/^\s+|\s+$/g, "");
  if (!/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(t)) return null;
  return parseFloat(t);
}
function RZ_IntParse(text) {
  var v = RZ_FloatParse(text);
  return v == null ? null : (v < 0 ? Math.ceil(v) : Math.floor(v));
}

//@section CommonClass
// Whole numbers of kind "whole number" are cut toward zero; older script
// engines lack the function.
if (!Math.trunc)
  Math.trunc = function (v) { return v < 0 ? Math.ceil(v) : Math.floor(v); };
// The binary mantissa of v moved by nudge (the engine's absorption of the
// representation error of a decimal half).
function RZ_Nudged(v, nudge) {
  if (v == 0 || !isFinite(v)) return v;
  var e = Math.floor(Math.log(Math.abs(v)) / Math.LN2) + 1;
  var p = Math.pow(2, e);
  var mant = v / p;
  if (Math.abs(mant) >= 1) { mant /= 2; p *= 2; }
  if (Math.abs(mant) < 0.5) { mant *= 2; p /= 2; }
  return (mant + nudge) * p;
}
function RZ_Round(x, n) {
  if (x == null || n == null) return null;
  var p = Math.pow(10, n), v = x * p;
  return v >= 0 ? Math.floor(RZ_Nudged(v + 0.5, 1e-16)) / p : Math.ceil(RZ_Nudged(v - 0.5, -1e-16)) / p;
}
function RZ_IsNumber(text) { return RZ_FloatParse(text) != null; }
function RZ_Trim(text) { return text == null ? null : String(text).replace(/^ +| +$/g, ""); }

//@section RZ_Fact
function RZ_Fact(x) {
  if (x == null || x <= 0 || Math.floor(x) != x || x >= 171) return null;
  var product = 1;
  for (var i = 2; i <= x; i++) product *= i;
  return product;
}
//@section RZ_LogTen
function RZ_LogTen(x) { return Math.log(x) / Math.LN10; }
//@section RZ_Sign
function RZ_Sign(x) { return x < 0 ? -1 : x > 0 ? 1 : 0; }
//@section RZ_Truncate
function RZ_Truncate(x, n) {
  var p = Math.pow(10, n), v = x * p;
  return v >= 0 ? Math.floor(v + 5e-15) / p : Math.ceil(v - 5e-15) / p;
}
//@section RZ_DaysAfter
function RZ_DaysAfter(a, b) { return RZ_DayIndex(b) - RZ_DayIndex(a); }
//@section RZ_SecondsAfter
function RZ_SecondsAfter(a, b) { return RZ_SecondOfDay(b) - RZ_SecondOfDay(a); }
//@section RZ_DayNumber
function RZ_DayNumber(d) { return ((RZ_DayIndex(d) % 7) + 11) % 7 + 1; }
//@section RZ_DatetimeCompare
function RZ_DatetimeCompare(a, b) {
  var fields = ["year", "month", "day", "hour", "min", "sec", "usec"];
  for (var i = 0; i < fields.length; i++) {
    var x = a[fields[i]] || 0, y = b[fields[i]] || 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}
//@section RZ_TimeCompare
function RZ_TimeCompare(a, b) {
  var x = RZ_SecondOfDay(a) * 1000000 + (a.usec || 0), y = RZ_SecondOfDay(b) * 1000000 + (b.usec || 0);
  return x < y ? -1 : x > y ? 1 : 0;
}
//@section RZ_Between
function RZ_Between(v, low, high) { return v >= low && v <= high; }
//@section RZ_BetweenByFunc
function RZ_BetweenByFunc(v, low, high, compare) { return compare(v, low) >= 0 && compare(v, high) <= 0; }
//@section RZ_In
function RZ_In(v) {
  for (var i = 1; i < arguments.length; i++)
    if (arguments[i] == v) return true;
  return false;
}
//@section RZ_InByFunc
function RZ_InByFunc(v, compare) {
  for (var i = 2; i < arguments.length; i++)
    if (compare(v, arguments[i]) == 0) return true;
  return false;
}
//@section RZ_ConvertLike
// "%" any run, "_" any one character; the escape character makes the next
// one literal.
function RZ_ConvertLike(pattern, escape) {
  var out = "^";
  for (var i = 0; i < pattern.length; i++) {
    var c = pattern.charAt(i);
    if (escape != null && escape.length && c == escape.charAt(0) && i + 1 < pattern.length) {
      c = pattern.charAt(++i);
      out += c.replace(/[\\^$.*+?()[\]{}|\/-]/g, "\\$&");
    } else if (c == "%") out += "[\\s\\S]*";
    else if (c == "_") out += "[\\s\\S]";
    else out += c.replace(/[\\^$.*+?()[\]{}|\/-]/g, "\\$&");
  }
  return new RegExp(out + "$");
}
//@section RZ_LeftTrim
function RZ_LeftTrim(text) { return text.replace(/^ +/, ""); }
//@section RZ_RightTrim
function RZ_RightTrim(text) { return text.replace(/ +$/, ""); }
//@section RZ_TextBytes
// Texts counted as the engine counts them: in the bytes of code page 932,
// the page's own encoding. A character's bytes are what the browser writes
// for it in a URL query of this page; a double-byte character is one
// lead byte and one trail byte, and a cut through one leaves a lone byte
// that reads as the page would show it.
var RZ_CharBytes = {}, RZ_PairChars = {};
function RZ_IsLead(b) { return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc); }
function RZ_BytesOfChar(c) {
  var code = c.charCodeAt(0);
  if (code < 0x80) return [code];
  if (code >= 0xff61 && code <= 0xff9f) return [code - 0xff61 + 0xa1];
  var known = RZ_CharBytes[c];
  if (known) return known;
  var a = document.createElement("a");
  a.href = "http://localhost/?" + c;
  var q = a.search.substring(1), out = [];
  for (var i = 0; i < q.length;) {
    if (q.charAt(i) == "%") {
      out.push(parseInt(q.substr(i + 1, 2), 16));
      i += 3;
    } else {
      out.push(q.charCodeAt(i++));
    }
  }
  // A character the code page lacks stands for two bytes.
  if (out.length != 2 || !RZ_IsLead(out[0])) out = [0x81, 0x48];
  else RZ_PairChars[out[0] * 256 + out[1]] = c;
  RZ_CharBytes[c] = out;
  return out;
}
function RZ_Bytes(text) {
  var out = [];
  for (var i = 0; i < text.length; i++) {
    var b = RZ_BytesOfChar(text.charAt(i));
    for (var j = 0; j < b.length; j++) out.push(b[j]);
  }
  return out;
}
function RZ_Text(bytes) {
  var out = "";
  for (var i = 0; i < bytes.length; i++) {
    var b = bytes[i];
    if (RZ_IsLead(b) && i + 1 < bytes.length) {
      var c = RZ_PairChars[b * 256 + bytes[i + 1]];
      out += c ? c : "\ufffd";
      i++;
    } else if (b < 0x80) {
      out += String.fromCharCode(b);
    } else if (b >= 0xa1 && b <= 0xdf) {
      out += String.fromCharCode(b - 0xa1 + 0xff61);
    } else {
      out += "\ufffd";
    }
  }
  return out;
}
// A count cut to 0 ... limit, as the engine cuts one.
function RZ_Count(n, limit) {
  n = RZ_Whole(n);
  return !(n > 0) ? 0 : n >= limit ? limit : n;
}
function RZ_Whole(n) { return n < 0 ? Math.ceil(n) : Math.floor(n); }
function RZ_Piece(bytes, begin, end) { return RZ_Text(bytes.slice(begin, end)); }
//@section RZ_Len
function RZ_Len(text) { return RZ_Bytes(text).length; }
//@section RZ_Asc
function RZ_Asc(text) { return text.length ? RZ_Bytes(text.charAt(0))[0] : 0; }
//@section RZ_Pos
// The byte position of the search text from the byte start, scanning
// character by character from there; 0 when not found.
function RZ_Pos(text, search, start) {
  var t = RZ_Bytes(text), s = RZ_Bytes(search);
  var begin = start == null ? 0 : RZ_Whole(start > 32767 ? 32767 : start) - 1;
  if (!t.length || !s.length || !(begin >= 0) || begin >= t.length) return 0;
  for (var i = begin; i + s.length <= t.length; i += RZ_IsLead(t[i]) ? 2 : 1) {
    var j = 0;
    while (j < s.length && t[i + j] == s[j]) j++;
    if (j == s.length) return i + 1;
  }
  return 0;
}
//@section RZ_Left
function RZ_Left(text, count) {
  var b = RZ_Bytes(text);
  return RZ_Piece(b, 0, RZ_Count(count, b.length));
}
//@section RZ_Upper
// Only the letters a to z change, as the engine changes them.
function RZ_Upper(text) { return text.replace(/[a-z]+/g, function (w) { return w.toUpperCase(); }); }
//@section RZ_Lower
function RZ_Lower(text) { return text.replace(/[A-Z]+/g, function (w) { return w.toLowerCase(); }); }
//@section RZ_Fill
function RZ_Fill(text, length) {
  if (length > 64000) return null;
  var b = RZ_Bytes(text), out = [], n = b.length ? RZ_Count(length, 64000) : 0;
  for (var i = 0; i < n; i++) out.push(b[i % b.length]);
  return RZ_Text(out);
}
//@section RZ_Mid
function RZ_Mid(text, start, length) {
  var b = RZ_Bytes(text);
  var skip = RZ_Count(start - 1, b.length);
  var n = length == null ? b.length - skip : RZ_Count(length, b.length - skip);
  return RZ_Piece(b, skip, skip + n);
}
//@section RZ_Replace
function RZ_Replace(text, start, length, replacement) {
  var b = RZ_Bytes(text);
  var head = RZ_Count(start - 1, b.length), skipped = RZ_Count(length, b.length - head);
  return RZ_Piece(b, 0, head) + replacement + RZ_Piece(b, head + skipped, b.length);
}
//@section RZ_Right
function RZ_Right(text, count) {
  var b = RZ_Bytes(text);
  return RZ_Piece(b, b.length - RZ_Count(count, b.length), b.length);
}
//@section RZ_Space
function RZ_Space(count) { return count <= 0 ? "" : new Array(Math.floor(count) + 1).join(" "); }
//@section RZ_WordCap
// A word starts after a blank; its first single-byte character is made
// upper case, the others lower case; double-byte characters and half-width
// katakana are left as they are.
function RZ_WordCap(text) {
  var out = "", start = true;
  for (var i = 0; i < text.length; i++) {
    var c = text.charAt(i);
    if (c == " ") start = true;
    else if (text.charCodeAt(i) < 0x80) {
      c = start ? c.toUpperCase() : c.toLowerCase();
      start = false;
    }
    out += c;
  }
  return out;
}
//@section RZ_DayName
function RZ_DayName(d) {
  return ["日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"][RZ_DayNumber(d) - 1];
}
// UNFINISHED: the sections RZ_FormatNumber, RZ_FormatDate and RZ_FormatString
// (a value shown in a display or edit format, the text of a null value
// included) and the texts of the date-time classes without a format wait on
// the display formats and locale formats of the page, which the generator
// of the page writes.
//@section RZ_DatetimeToDate
function RZ_DatetimeToDate(dt) { return new RZ_DateClass(dt.year, dt.month, dt.day); }
//@section RZ_DatetimeToTime
function RZ_DatetimeToTime(dt) { return new RZ_TimeClass(dt.hour, dt.min, dt.sec, dt.usec); }
//@section RZ_RelativeDate
function RZ_RelativeDate(d, days) {
  var n = days < 0 ? Math.ceil(days) : Math.floor(days);
  return RZ_DateOfDays(RZ_DayIndex(d) + n);
}
//@section RZ_RelativeTime
// The time never wraps past midnight: beyond it the value is null.
function RZ_RelativeTime(t, seconds) {
  var s = RZ_SecondOfDay(t) + (seconds < 0 ? Math.ceil(seconds) : Math.floor(seconds));
  if (!(s >= 0 && s < 86400)) return null;
  return new RZ_TimeClass(Math.floor(s / 3600), Math.floor(s % 3600 / 60), s % 60, 0);
}
