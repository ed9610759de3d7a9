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

// A date, time or date-time as text in the locale's formats, as the
// engine writes one without a format: a date-time at midnight is its date
// alone. (The RZ_FormatDate section comes with every use.)
function RZ_Fraction(usec) { return usec ? "." + String(1000000 + usec).substring(1) : ""; }
RZ_DateClass.prototype.toString = function () { return RZ_FormatDate("[SHORTDATE]", this); };
RZ_TimeClass.prototype.toString = function () { return RZ_FormatDate("[TIME]", this) + RZ_Fraction(this.usec); };
RZ_DatetimeClass.prototype.toString = function () {
  var date = RZ_FormatDate("[SHORTDATE]", this);
  if (!this.hour && !this.min && !this.sec && !this.usec) return date;
  return date + " " + RZ_FormatDate("[TIME]", this) + RZ_Fraction(this.usec);
};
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
//@section RZ_FormatNumber
// A number in a display format, as the engine lays it out: sections for
// positive, negative, zero and null values; placeholders "0" and "#",
// grouping by ",", the decimal point, "%", literals in quotes or after a
// backslash, [GENERAL]; colours name no text. The separators are the
// page's locale ones.
function RZ_FmtSections(mask) {
  var out = [], cur = "", i = 0;
  while (i < mask.length) {
    var c = mask.charAt(i);
    if (c == "\\" && i + 1 < mask.length) { cur += mask.substr(i, 2); i += 2; continue; }
    if (c == "'" || c == "\"" || c == "[") {
      var close = c == "[" ? "]" : c, j = mask.indexOf(close, i + 1);
      if (j < 0) j = mask.length - 1;
      cur += mask.substring(i, j + 1);
      i = j + 1;
      continue;
    }
    if (c == ";") { out.push(cur); cur = ""; i++; continue; }
    cur += c;
    i++;
  }
  out.push(cur);
  return out;
}
function RZ_FmtIntl(name, fallback) {
  return typeof RZ_IntlNumber != "undefined" && RZ_IntlNumber[name] != null ? RZ_IntlNumber[name] : fallback;
}
// The significant digits of a positive number as the engine prints them
// (16, or 15 when the sixteenth pair ends in 99 or 01), and its exponent.
function RZ_FmtDigits(v) {
  var e = v.toExponential(15), m = e.substring(0, e.indexOf("e")).replace(".", "");
  if (/(99|01)$/.test(m)) e = v.toExponential(14), m = e.substring(0, e.indexOf("e")).replace(".", "");
  var exp = parseInt(e.substring(e.indexOf("e") + 1), 10);
  return {digits: m.replace(/0+$/, ""), exponent: exp + 1};
}
function RZ_FmtGeneral(v) {
  // A double shows at most six decimal places.
  var scaled = Math.abs(v) * 1e6, whole = Math.floor(scaled);
  if (scaled - whole + 1e-13 >= 0.5) whole += 1;
  v = (v < 0 ? -whole : whole) / 1e6;
  if (v == 0) return "0";
  var point = RZ_FmtIntl("decimal", "."), sign = v < 0 ? "-" : "", d = RZ_FmtDigits(Math.abs(v));
  var digits = d.digits || "0", x = d.exponent;
  if (x - 1 >= -4 && x - 1 <= 16) {
    if (x <= 0) return sign + "0" + point + new Array(1 - x).join("0") + digits;
    if (digits.length <= x) return sign + digits + new Array(x - digits.length + 1).join("0");
    return sign + digits.substring(0, x) + point + digits.substring(x);
  }
  var ex = x - 1;
  return sign + digits.charAt(0) + (digits.length > 1 ? point + digits.substring(1) : "") + "E" +
         (ex < 0 ? "-" : "+") + Math.abs(ex);
}
function RZ_FormatNumber(format, value) {
  if (format == null) return null;
  var sections = RZ_FmtSections(String(format)), index = 0, minus = false;
  if (value == null) index = 3;
  else if (value < 0 && sections.length > 1 && sections[1] != "") index = 1;
  else if (value == 0 && sections.length > 2 && sections[2] != "") index = 2;
  else minus = value < 0;
  if (index >= sections.length) return "";
  var mask = sections[index];
  if (value == null) value = 0;
  if (index == 2) value = 0;
  var v = Math.abs(value), out = "", i;
  // The items: runs of placeholders before and after the point.
  var intZeros = 0, intHashes = 0, fracZeros = 0, fracHashes = 0, grouped = false, afterPoint = false;
  var percent = false, general = false, runs = 0, inRun = false;
  for (i = 0; i < mask.length; i++) {
    var c = mask.charAt(i);
    if (c == "\\") { i++; inRun = false; continue; }
    if (c == "'" || c == "\"" || c == "[") {
      var close = c == "[" ? "]" : c, j = mask.indexOf(close, i + 1);
      if (c == "[" && mask.substring(i + 1, j).toUpperCase() == "GENERAL") general = true;
      i = j < 0 ? mask.length : j;
      inRun = false;
      continue;
    }
    if (c == "0" || c == "#") {
      if (!inRun && !afterPoint) runs++;
      inRun = true;
      if (afterPoint) { if (c == "0") fracZeros++; else fracHashes++; }
      else { if (c == "0") intZeros++; else intHashes++; }
    } else if (c == "," && inRun && !afterPoint) {
      grouped = true;
    } else if (c == ".") {
      afterPoint = true;
      inRun = false;
    } else {
      if (c == "%") percent = true;
      inRun = false;
    }
  }
  if (percent) v *= 100;
  var places = fracZeros + fracHashes;
  if (!general) {
    var scaled = v * Math.pow(10, places), whole = Math.floor(scaled), frac = scaled - whole;
    if (frac + 1e-13 >= 0.5) whole += 1;
    v = whole / Math.pow(10, places);
  }
  var fixed = v.toFixed(places), intText = fixed, fracText = "";
  if (places > 0) intText = fixed.substring(0, fixed.indexOf(".")), fracText = fixed.substring(fixed.indexOf(".") + 1);
  if (intText == "0") intText = "";
  while (intText.length < intZeros) intText = "0" + intText;
  if (grouped) {
    var sep = RZ_FmtIntl("thousands", ","), g = "";
    for (var k = 0; k < intText.length; k++) {
      if (k > 0 && (intText.length - k) % 3 == 0) g += sep;
      g += intText.charAt(k);
    }
    intText = g;
  }
  fracText = fracText.replace(/0+$/, "");
  while (fracText.length < fracZeros) fracText += "0";
  // The layout: literals as they stand, the items where their runs begin.
  var wroteInt = false, wroteFrac = false;
  afterPoint = false;
  for (i = 0; i < mask.length; i++) {
    var ch = mask.charAt(i);
    if (ch == "\\") { out += mask.charAt(++i); continue; }
    if (ch == "'" || ch == "\"") {
      var end = mask.indexOf(ch, i + 1);
      if (end < 0) end = mask.length;
      out += mask.substring(i + 1, end);
      i = end;
      continue;
    }
    if (ch == "[") {
      var shut = mask.indexOf("]", i + 1);
      if (shut < 0) shut = mask.length;
      if (mask.substring(i + 1, shut).toUpperCase() == "GENERAL") out += RZ_FmtGeneral(index == 2 ? 0 : Math.abs(value) * (minus ? -1 : 1)), minus = false;
      i = shut;
      continue;
    }
    if (ch == "0" || ch == "#" || (ch == "," && !afterPoint && wroteInt && !wroteFrac)) {
      if (afterPoint) {
        if (!wroteFrac) out += fracText, wroteFrac = true;
      } else if (!wroteInt) {
        out += (minus ? "-" : "") + intText;
        minus = false;
        wroteInt = true;
      }
      continue;
    }
    if (ch == ".") {
      afterPoint = true;
      if (!wroteInt) out += (minus ? "-" : ""), minus = false, wroteInt = true;
      out += RZ_FmtIntl("decimal", ".");
      continue;
    }
    out += ch;
  }
  return out;
}
//@section RZ_FormatString
// A text in a string format: "@" takes the next character (a blank when
// the text is used up), [GENERAL] the rest; a second section is the null
// value's.
function RZ_FormatString(format, value) {
  if (format == null) return null;
  var sections = RZ_FmtSections(String(format)), index = value == null ? 1 : 0;
  if (index >= sections.length) return value == null ? "" : String(value);
  var mask = sections[index], text = value == null ? "" : String(value), at = 0, out = "";
  for (var i = 0; i < mask.length; i++) {
    var c = mask.charAt(i);
    if (c == "@") { out += at < text.length ? text.charAt(at++) : " "; continue; }
    if (c == "\\") { out += mask.charAt(++i); continue; }
    if (c == "'") {
      var end = mask.indexOf("'", i + 1);
      if (end < 0) end = mask.length;
      out += mask.substring(i + 1, end);
      i = end;
      continue;
    }
    if (c == "[") {
      var shut = mask.indexOf("]", i + 1);
      if (shut < 0) shut = mask.length;
      if (mask.substring(i + 1, shut).toUpperCase() == "GENERAL") out += text.substring(at), at = text.length;
      i = shut;
      continue;
    }
    out += c;
  }
  return out;
}
//@section RZ_FormatDate
// A date, time or date-time in a date format: month, day, year, hour,
// minute, second and fraction codes, AM/PM markers, literals, and the
// locale's [SHORTDATE], [LONGDATE], [TIME] and [GENERAL]; a part the value
// lacks prints question marks.
function RZ_FmtIntlDate(name, fallback) {
  return typeof RZ_IntlDate != "undefined" && RZ_IntlDate[name] != null ? RZ_IntlDate[name] : fallback;
}
function RZ_FmtTwo(n) { return n < 10 ? "0" + n : String(n); }
function RZ_FormatDate(format, value) {
  if (format == null) return null;
  var sections = RZ_FmtSections(String(format)), index = value == null ? 1 : 0;
  // A null value without a section of its own has no text.
  if (index >= sections.length) return value == null ? null : "";
  var mask = sections[index].replace(/\[(SHORTDATE|GENERAL|LONGDATE|TIME)\]/gi, function (w, k) {
    k = k.toUpperCase();
    if (k == "LONGDATE") return RZ_FmtIntlDate("longDate", "mmmm d, yyyy");
    if (k == "TIME") return RZ_FmtIntlDate("time", "hh:mm:ss");
    return RZ_FmtIntlDate("shortDate", "m/d/yy");
  });
  var hasDate = value != null && value.year != null, hasTime = value != null && value.hour != null;
  var twelve = /a\/p|am\/pm/i.test(mask), out = "", lastHour = false;
  var months = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
                "November", "December"];
  var days = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"];
  for (var i = 0; i < mask.length;) {
    var c = mask.charAt(i), lower = c.toLowerCase(), n = 1;
    if (c == "\\") { out += mask.charAt(i + 1); i += 2; continue; }
    if (c == "'" || c == "\"") {
      var end = mask.indexOf(c, i + 1);
      if (end < 0) end = mask.length;
      out += mask.substring(i + 1, end);
      i = end + 1;
      continue;
    }
    if (c == "[") { var shut = mask.indexOf("]", i + 1); i = shut < 0 ? mask.length : shut + 1; continue; }
    if (/^(am\/pm|a\/p)/i.test(mask.substring(i))) {
      var marker = mask.substring(i).match(/^(am\/pm|a\/p)/i)[0], pm = hasTime && value.hour >= 12;
      if (!hasTime) out += marker.length == 3 ? "?" : "??";
      else if (marker.length == 5) out += marker.charAt(0) == "a" ? (pm ? "pm" : "am") : (pm ? "PM" : "AM");
      else out += marker.charAt(0) == "a" ? (pm ? "p" : "a") : (pm ? "P" : "A");
      i += marker.length;
      continue;
    }
    while (i + n < mask.length && mask.charAt(i + n).toLowerCase() == lower && "mdyhsf".indexOf(lower) >= 0) n++;
    if (lower == "m" && lastHour && n <= 2) {
      out += !hasTime ? "??" : n == 1 ? String(value.min) : RZ_FmtTwo(value.min);
    } else if (lower == "m") {
      out += !hasDate ? (n == 4 ? "???" : "??")
             : n == 1 ? String(value.month + 1) : n == 2 ? RZ_FmtTwo(value.month + 1)
             : n == 3 ? months[value.month].substring(0, 3) : months[value.month];
    } else if (lower == "d") {
      var wd = hasDate ? (RZ_DaysOf(value.year + 1900, value.month + 1, value.day) % 7 + 11) % 7 : 0;
      out += !hasDate ? (n == 3 ? "???" : "??")
             : n == 1 ? String(value.day) : n == 2 ? RZ_FmtTwo(value.day)
             : n == 3 ? days[wd].substring(0, 3) : days[wd];
    } else if (lower == "y") {
      out += !hasDate ? (n == 4 ? "????" : "??") : n == 4 ? String(value.year + 1900) : RZ_FmtTwo((value.year + 1900) % 100);
    } else if (lower == "h") {
      var h = hasTime ? value.hour : 0;
      if (twelve) h = h == 0 ? 12 : h > 12 ? h - 12 : h;
      out += !hasTime ? "??" : n == 1 ? String(h) : RZ_FmtTwo(h);
    } else if (lower == "s") {
      out += !hasTime ? "??" : n == 1 ? String(value.sec) : RZ_FmtTwo(value.sec);
    } else if (lower == "f") {
      var us = hasTime ? String(1000000 + value.usec).substring(1) : "??????";
      out += us.substring(0, n);
    } else {
      out += mask.substr(i, n);
    }
    if (lower == "h") lastHour = true;
    else if (lower == "m" || lower == "s" || lower == "d" || lower == "y") lastHour = false;
    i += n;
  }
  return out;
}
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
