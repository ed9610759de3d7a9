/*
 * The client script of a generated Rowscriber page.
 *
 * This text is the template the page generator cuts its script from: each
 * section runs from its start line (a number sign, "s" and its name) to its
 * end mark and is expanded with the generator's arguments (a dollar sign
 * and one character; two dollar signs are one, a dollar and a number sign a
 * number sign) and conditions (the number sign's "if" and "ifdef" forms).
 * The build joins it with the expression functions' library and writes it
 * in the Japanese code page with CR LF line ends.
 *
 * Arguments of the sections:
 *   $N  the client control's name (an identifier)
 *   $R  a row (0-based), $C a column number (1-based)
 *   $G  an object's name (an identifier)
 *   $A  a text set script-escaped by the generator (the event sections'
 *       texts are HTML-escaped too); it stands inside a quoted literal
 *   $B  ExprFunction: the function's statements
 *   $S  DefineColumnGob, DefineComputeGob: the format function's name or
 *       null; InputEventsCheckbox: the on and off values as two quoted
 *       literals
 *   $D, $E  DefineColumnGob, DefineComputeGob: a quoted format literal, a
 *       format function's name, or null; CodeTableFunctions: $D the code
 *       table's validation function or null; otherwise texts as $A
 *   $0 to $4  numbers, $5 to $9  true or false
 */

#s ControlCreation
var $N = new HTRZ_RowscriberClass("$N");
$N.rowCount = $0;
#if CLIENTSCRIPTABLE
$N.deletedCount = $1;
$N.filteredCount = $2;
$N.modifiedCount = $3;
$N.sortString = "$A";
#eif
#es

#s ControlCompletion
$N.complete($0, $1 - 1, $0 == $1 - 1, document.forms["$N_dataForm"]);
#es

#s NSLayerFormCtrl
$N.addLayerForm($4);
#es

#s AssignContext
$N.context = "$A";
#es

#s RowCreation $N.addRow($R, #es

#s ColumnCreation $N.cols[$C] = new HTRZ_ColumnClass($C, #es

#s InputEvents  onFocus="HTRZ_itemGainFocus($N, this, $R, $C, '$G')#if AUTOSELECT;this.select()#eif" onChange="HTRZ_acceptText($N, this, $R, $C, '$G')" onBlur="HTRZ_itemLoseFocus($N, this, $R, $C, '$G')"#if CLIENTEVENTS onClick="HTRZ_itemClicked($N, this, $R, $C, '$G')"#eif#es

#s InputEventsWithAcceptText  onFocus="HTRZ_itemGainFocus($N, this, $R, $C, '$G')" onChange="HTRZ_acceptText($N, this, $R, $C, '$G')" onBlur="HTRZ_itemLoseFocus($N, this, $R, $C, '$G')"#if CLIENTEVENTS onClick="HTRZ_itemClicked($N, this, $R, $C, '$G')"#eif#es

#s InputEventsRadio  onFocus="HTRZ_itemGainFocus($N, this, $R, $C, '$G')" onClick="HTRZ_itemGainFocus($N, this, $R, $C, '$G');HTRZ_acceptText($N, this, $R, $C, '$G')#if CLIENTEVENTS;HTRZ_itemClicked($N, this, $R, $C, '$G')#eif" onBlur="HTRZ_itemLoseFocus($N, this, $R, $C, '$G')"#es

#s InputEventsCheckbox  onFocus="HTRZ_itemGainFocus($N, this, $R, $C, '$G')" onClick="HTRZ_itemGainFocus($N, this, $R, $C, '$G');HTRZ_setCheckboxValue(this, $S);HTRZ_acceptText($N, this, $R, $C, '$G')#if CLIENTEVENTS;HTRZ_itemClicked($N, this, $R, $C, '$G')#eif" onBlur="HTRZ_itemLoseFocus($N, this, $R, $C, '$G')"#es

#s TextEvents #if CLIENTEVENTS onClick="HTRZ_itemClicked($N, this, $R, -1, '$G')"#eif#es

#s AnchorEvents #if CLIENTEVENTS onClick="return HTRZ_itemClicked($N, this, $R, -1, '$G')"#eif#es

#s ButtonEvents  onClick="HTRZ_buttonPress($N, '$A', $R, '$G')#if INPUTFORM;HTRZ_restoreFocus($N)#eif"#es

#s ComputeEvents #if CLIENTEVENTS onClick="HTRZ_itemClicked($N, this, $R, -1, '$G')"#eif#es

#s RegionEvents #if CLIENTEVENTS onClick="HTRZ_itemClicked($N, this, $R, -1, '$G')"#eif#es

#s DependentCompute
$N.cols[$C].addDepend(new HTRZ_DependCompute($N, "$G"));
#es

#s DependentColumn
$N.cols[$C].addDepend(new HTRZ_DependColumn($N, "$G"));
#es

#s DefineColumnGob
$N.gobs.$G = new HTRZ_ColumnGob($N, "$G", $C, $0, $1, $5, $6, $7, !!(0#if AUTOSELECT+1#eif), $S, $D, $E);
#es

#s ColumnClassDisplayAndDataValues
$N.cols[$C].codeTable[$0] = ["$D", "$E"];
#es

#s CodeTableFunctions
$N.gobs.$G.useCodeTable($N.cols[$C], $D);
#es

#s DefineComputeGob
$N.gobs.$G = new HTRZ_ComputeGob($N, "$G", $1, $B, $S, $D);
#es

#s ExprFunction
function $S(exprCtx)
{
    var result;
$B
    return result;
}
#es

#s IntlDateFormats
var RZ_IntlDate = {shortDate: "$A", longDate: "$B", time: "$D"};
#es

#s IntlNumberFormats
var RZ_IntlNumber = {positiveCurrency: "$A", negativeCurrency: "$B", decimal: "$D", thousands: "$E"};
#es

#s RZ_ShowCodeTableDisplayValue
// The display value of a data value in a column's code table; the value's
// own text when the table lacks it.
function RZ_ShowCodeTableDisplayValue(col, value)
{
    if (value == null) return "";
    var text = HTRZ_valueText(value);
    for (var i = 0; i < col.codeTable.length; i++)
        if (col.codeTable[i] && col.codeTable[i][1] == text) return col.codeTable[i][0];
    return text;
}
#es

#s RZ_DateCompare
// Dates in calendar order: below 0, 0 or above 0.
function RZ_DateCompare(a, b)
{
    if (a.year != b.year) return a.year - b.year;
    if (a.month != b.month) return a.month - b.month;
    return a.day - b.day;
}
#es

#s StringManagement
// A typed text is the text itself; every text is a valid one.
function RZ_StringParse(text) { return text == null ? null : String(text); }
function RZ_IsString(text) { return true; }
#es

#s CommonClass
/*
 * The client control library: the page's control, its rows, columns and
 * display objects, the events of the input elements and the actions the
 * page posts back.
 *
 * A row is an array: element 0 its state record, element c the value of
 * column c (null for a null value). Rows are kept by their 1-based number.
 */

// A text as the server's tokenizer reads it inside quotes.
function escapeString(text)
{
    var out = "";
    text = String(text);
    for (var i = 0; i < text.length; i++) {
        var c = text.charAt(i);
        if (c == '"' || c == "'" || c == "~") out += "~" + c;
        else if (c == "\r") out += "~r";
        else if (c == "\n") out += "~n";
        else out += c;
    }
    return out;
}

// What an event answers when the page defines no handler for it.
function _evtDefault() { return 0; }

function RZ_parseIsSpace(c) { return c == " " || c == "\t" || c == "\r" || c == "\n"; }
function RZ_parseIsDigit(c) { return c >= "0" && c <= "9"; }
function RZ_parseIsAlpha(c) { return (c >= "a" && c <= "z") || (c >= "A" && c <= "Z"); }

// Whether the page defines the handler of a client event for the control.
function HTRZ_eventImplemented(ctl, name)
{
    return typeof window[ctl.name + "_" + name] == "function";
}

// Raises a client event: the page's handler's answer, 0 without one.
function HTRZ_raise(ctl, name, args)
{
#if CLIENTEVENTS
    if (HTRZ_eventImplemented(ctl, name)) {
        var answer = window[ctl.name + "_" + name].apply(null, args);
        return answer ? answer : 0;
    }
#eif
    return _evtDefault();
}

// Whether a character may stand in a text the server reads back.
function allowInString(c) { return c != "\0"; }

// A value that is a number not below zero.
function RZ_IsNonNegativeNumber(text)
{
    return RZ_IsNumber(text) && RZ_FloatParse(text) >= 0;
}

// Whether a text is a display or data value of the column's code table.
function RZ_IsValidDisplayOrDataValue(col, text)
{
    for (var i = 0; i < col.codeTable.length; i++) {
        var entry = col.codeTable[i];
        if (entry && (entry[0] == text || entry[1] == text)) return true;
    }
    return false;
}

// The context of an expression function: the control, the row (1-based)
// and the text being edited.
function HTRZ_exprContextClass(ctl, row, text)
{
    this.rz = ctl;
    this.row = row;
    this.currentText = text;
}

// The state of a row (0 unchanged, 1 modified, 2 new, 3 new and modified),
// its original values and the modified flag of each column.
function HTRZ_Col0Class(state)
{
    this.state = state;
    this.original = [];
    this.modified = [];
}

// A row as the server wrote it: its key text, then the column values.
function HTRZ_RowClass(ctl, row, keys, values)
{
    var r = [new HTRZ_Col0Class(0)];
    for (var i = 0; i < values.length; i++) r.push(values[i]);
    r.keys = keys;
    r.number = row;
    r.generateChange = HTRZ_Row_generateChange;
    r.dumpRow = HTRZ_Row_dumpRow;
    return r;
}

// A value as the server reads it back.
function HTRZ_valueText(v)
{
    if (v && v.hour != null && v.year != null)
        return HTRZ_pad(v.year + 1900, 4) + "-" + HTRZ_pad(v.month + 1, 2) + "-" + HTRZ_pad(v.day, 2) + " " +
            HTRZ_pad(v.hour, 2) + ":" + HTRZ_pad(v.min, 2) + ":" + HTRZ_pad(v.sec, 2);
    if (v && v.year != null)
        return HTRZ_pad(v.year + 1900, 4) + "-" + HTRZ_pad(v.month + 1, 2) + "-" + HTRZ_pad(v.day, 2);
    if (v && v.hour != null)
        return HTRZ_pad(v.hour, 2) + ":" + HTRZ_pad(v.min, 2) + ":" + HTRZ_pad(v.sec, 2);
    if (v === true) return "1";
    if (v === false) return "0";
    return String(v);
}

function HTRZ_pad(n, width)
{
    var s = String(n);
    while (s.length < width) s = "0" + s;
    return s;
}

// The change record of a modified row; nothing for an unchanged one.
function HTRZ_Row_generateChange()
{
    var col0 = this[0];
    if (!(col0.state & 1)) return "";
    var items = "";
    for (var c = 1; c < this.length; c++) {
        if (!col0.modified[c]) continue;
        var v = this[c];
        if (v == null) items += "(" + c + " 1)";
        else items += "(" + c + " 0 '" + escapeString(HTRZ_valueText(v)) + "')";
    }
    return "(ModifyRow " + (this.number - 1) + " " + this.keys + " (" + items + "))";
}

// The row's values as text, for the page's own use.
function HTRZ_Row_dumpRow()
{
    var out = [];
    for (var c = 1; c < this.length; c++) out.push(this[c] == null ? "null" : HTRZ_valueText(this[c]));
    return out.join(",");
}

// The display object of a column object: its elements are named after it
// and, in the detail band, the row.
function HTRZ_ColumnGob(ctl, name, column, rowInDetail, region, required, nilIsNull, focusRect, autoSelect,
                        format, displayFormat, editFormat)
{
    this.ctl = ctl;
    this.name = name;
    this.column = column;
    this.rowInDetail = rowInDetail;
    this.region = region;
    this.required = required;
    this.nilIsNull = nilIsNull;
    this.focusRect = focusRect;
    this.autoSelect = autoSelect;
    this.format = format;
    this.displayFormat = displayFormat;
    this.editFormat = editFormat;
    this.codeTableColumn = null;
    this.codeTableCheck = null;
    this.useCodeTable = function (col, check) {
        this.codeTableColumn = col;
        this.codeTableCheck = check;
    };
    this.element = function (row) {
        return HTRZ_findControl(this.ctl, this.region == 0 ? this.name + "_" + (row - 1) : this.name);
    };
    // The text of a value, shown (display format) or edited (edit format).
    this.text = function (value, editing) {
        if (value == null) return "";
        if (this.codeTableColumn) {
            var ct = this.codeTableColumn.codeTable;
            for (var i = 0; i < ct.length; i++)
                if (ct[i] && ct[i][1] == HTRZ_valueText(value)) return ct[i][0];
        }
        var f = editing ? this.editFormat : this.displayFormat;
        if (typeof f == "function") f = f(new HTRZ_exprContextClass(this.ctl, 0, ""));
        if (f != null && typeof this.format == "function") return this.format(value, f);
        return HTRZ_valueText(value);
    };
}

// The display object of a computed field.
function HTRZ_ComputeGob(ctl, name, region, compute, format, displayFormat)
{
    this.ctl = ctl;
    this.name = name;
    this.region = region;
    this.computeFunction = compute;
    this.format = format;
    this.displayFormat = displayFormat;
    this.compute = function (exprCtx) {
        return typeof this.computeFunction == "function" ? this.computeFunction(exprCtx) : null;
    };
    this.element = function (row) {
        return HTRZ_findControl(this.ctl, this.region == 0 ? this.name + "_" + (row - 1) : this.name);
    };
    this.text = function (value) {
        if (value == null) return "";
        var f = this.displayFormat;
        if (typeof f == "function") f = f(new HTRZ_exprContextClass(this.ctl, 0, ""));
        if (f != null && typeof this.format == "function") return this.format(value, f);
        return HTRZ_valueText(value);
    };
}

// A computed field shown again after a column it uses changed.
function HTRZ_DependComputeUpdate(row)
{
    var gob = this.ctl.gobs[this.name];
    if (!gob) return;
    var element = gob.element(row);
    if (!element) return;
    var value = gob.compute(new HTRZ_exprContextClass(this.ctl, row, ""));
    element.value = gob.text(value);
}

function HTRZ_DependCompute(ctl, name)
{
    this.ctl = ctl;
    this.name = name;
    this.update = HTRZ_DependComputeUpdate;
}

// Another element showing a column, shown again after it changed.
function HTRZ_DependColumnUpdate(row, source)
{
    var gob = this.ctl.gobs[this.name];
    if (!gob) return;
    var element = gob.element(row);
    if (!element || element == source) return;
    var value = this.ctl.rows[row][gob.column];
    if (element.type == "checkbox") element.checked = element.value == HTRZ_valueText(value);
    else if (element.value != null) element.value = gob.text(value, element.type == "text");
}

function HTRZ_DependColumn(ctl, name)
{
    this.ctl = ctl;
    this.name = name;
    this.update = HTRZ_DependColumnUpdate;
}

function HTRZ_Column_addDepend(dependent) { this.depends.push(dependent); }

function HTRZ_Column_updateDependents(row, source)
{
    for (var i = 0; i < this.depends.length; i++) this.depends[i].update(row, source);
}

// A table column: its number, name, the functions that turn a typed text
// into a value and check it, the validation rule and its message, and the
// objects that show it or compute from it.
function HTRZ_ColumnClass(column, name, parse, typeCheck, validate, validateMsg, compute, displayGob)
{
    this.column = column;
    this.name = name;
    this.parse = parse;
    this.typeCheck = typeCheck;
    this.validate = validate;
    this.validateMsg = validateMsg;
    this.computeFunction = compute;
    this.displayGob = displayGob;
    this.codeTable = [];
    this.depends = [];
    this.addDepend = HTRZ_Column_addDepend;
    this.updateDependents = HTRZ_Column_updateDependents;
}

// The element of a name in the control's forms.
function HTRZ_findControl(ctl, name)
{
    var forms = [ctl.dataForm].concat(ctl.layerForms);
    for (var i = 0; i < forms.length; i++) {
        var form = forms[i];
        if (form && form.elements[name]) return form.elements[name];
    }
#ifdef JAVASCRIPT40
    // The version-4 object model finds elements outside the forms too.
    var byName = document.getElementsByName ? document.getElementsByName(name) : null;
    if (byName && byName.length) return byName[0];
#endif
    return null;
}

function HTRZ_setCurrentRow(ctl, row)
{
    if (row == ctl.currRow) return true;
    if (HTRZ_raise(ctl, "RowFocusChanging", [ctl.currRow, row]) != 0) return false;
    ctl.currRow = row;
    HTRZ_raise(ctl, "RowFocusChanged", [row]);
    return true;
}

function HTRZ_itemGainFocus(ctl, element, row, column, name)
{
    HTRZ_setCurrentRow(ctl, row + 1);
    ctl.focusElement = element;
    ctl.focusRow = row + 1;
    ctl.focusColumn = column;
    ctl.focusName = name;
    ctl.pendingText = HTRZ_elementText(element);
    HTRZ_raise(ctl, "ItemFocusChanged", [row + 1, name]);
    return true;
}

function HTRZ_itemLoseFocus(ctl, element, row, column, name)
{
    if (ctl.pendingText != null && HTRZ_elementText(element) != ctl.pendingText)
        HTRZ_acceptText(ctl, element, row, column, name);
    return true;
}

// The text an input element holds.
function HTRZ_elementText(element)
{
    if (element.options && element.selectedIndex >= 0) return element.options[element.selectedIndex].value;
    if (element.type == "checkbox") return element.checked ? element.onValue : element.offValue;
    return element.value;
}

// Every change of the page, as the server's context reads them.
function HTRZ_getChanges(ctl)
{
    var out = "";
    for (var r in ctl.rows) {
        var row = ctl.rows[r];
        if (row && row.generateChange) out += row.generateChange();
    }
    return out;
}

// A refused value: the page's ItemError handler, else the message.
function HTRZ_itemError(ctl, row, column, name, text, message)
{
    if (HTRZ_raise(ctl, "ItemError", [row, name, text]) != 0) return;
    alert(message);
}

function HTRZ_restoreFocus(ctl)
{
    var element = ctl.focusElement;
    if (element && element.focus) {
        try { element.focus(); } catch (e) { }
    }
}

function HTRZ_setCheckboxValue(element, onValue, offValue)
{
    element.onValue = onValue;
    element.offValue = offValue;
}

// Checks and takes the text of an input element into its row: required
// columns need a value, the typed text must be of the column's type and
// pass its rule; dependents are shown again. False when it was refused.
function HTRZ_acceptText(ctl, element, row, column, name)
{
    var col = ctl.cols[column];
    var gob = ctl.gobs[name];
    var values = ctl.rows[row + 1];
    if (!col || !values) return true;
    var text = HTRZ_elementText(element);
    ctl.pendingText = null;
    var value = null;
    if (gob && gob.codeTableColumn) {
        var ct = gob.codeTableColumn.codeTable;
        for (var i = 0; i < ct.length; i++)
            if (ct[i] && ct[i][0] == text) text = ct[i][1];
        if (gob.codeTableCheck && text != "" && !gob.codeTableCheck(gob.codeTableColumn, text)) {
            HTRZ_itemError(ctl, row + 1, column, name, text, "項目 '" + text + "' は、入力条件則にあっていません。");
            return false;
        }
    }
    var empty = text == null || text == "";
    if (empty && gob && gob.required) {
        HTRZ_itemError(ctl, row + 1, column, name, text, "項目 '" + col.name + "' には値を入力してください。");
        return false;
    }
    if (!(empty && (col.parse != RZ_StringParse || (gob && gob.nilIsNull)))) {
        if (typeof col.typeCheck == "function" && !col.typeCheck(text)) {
            HTRZ_itemError(ctl, row + 1, column, name, text, "項目 '" + text + "' は、入力条件則にあっていません。");
            return false;
        }
        value = typeof col.parse == "function" ? col.parse(text) : text;
    }
    if (typeof col.validate == "function") {
        var ctx = new HTRZ_exprContextClass(ctl, row + 1, text);
        var saved = values[column];
        values[column] = value;
        var ok = col.validate(ctx);
        values[column] = saved;
        if (!ok) {
            var message = typeof col.validateMsg == "function" ? col.validateMsg(ctx) : null;
            if (message == null || message == "") message = "項目 '" + text + "' は、入力条件則にあっていません。";
            HTRZ_itemError(ctl, row + 1, column, name, text, message);
            return false;
        }
    }
    if (HTRZ_raise(ctl, "ItemChanged", [row + 1, name, text]) != 0) return false;
    if (HTRZ_valueText(values[column]) != HTRZ_valueText(value) || (values[column] == null) != (value == null)) {
        var col0 = values[0];
        if (!col0.modified[column]) col0.original[column] = values[column];
        values[column] = value;
        col0.modified[column] = true;
        col0.state |= 1;
    }
    col.updateDependents(row + 1, element);
    return true;
}

function HTRZ_itemClicked(ctl, element, row, column, name)
{
    ctl.clickedRow = row + 1;
    ctl.clickedColumn = column;
    return HTRZ_raise(ctl, "Clicked", [row + 1, name]) == 0;
}

// Posts an action with the page's context, unless OnSubmit refuses.
function HTRZ_performAction(ctl, action)
{
    if (HTRZ_raise(ctl, "OnSubmit", [action]) != 0) return false;
    var form = ctl.submitForm;
    form.elements[ctl.name + "_action"].value = action;
    form.elements[ctl.name + "_context"].value = HTRZ_GetFullContext(ctl);
    form.submit();
    return true;
}

// The context the server wrote, followed by this page's changes, the
// current row and the sort string.
function HTRZ_GetFullContext(ctl)
{
    var out = ctl.context + "(";
#if INPUTFORM
    out += HTRZ_getChanges(ctl);
    if (ctl.currRow > 0) out += "(row " + (ctl.currRow - 1) + ")";
#eif
    if (ctl.sortString != null && ctl.sortString != "") out += "(sortString '" + escapeString(ctl.sortString) + "')";
    return out + ")";
}

// A button: ButtonClicking may refuse it; "Print" prints the window, an
// empty action posts nothing; ButtonClicked follows.
function HTRZ_buttonPress(ctl, action, row, name)
{
    if (HTRZ_raise(ctl, "ButtonClicking", [row + 1, name]) != 0) return false;
    if (ctl.focusElement && HTRZ_acceptPending(ctl) == -1) return false;
    var posted = false;
    if (action == "Print") window.print();
    else if (action == "InsertRow" || action == "DeleteRow") {
        if (row >= 0) ctl.currRow = row + 1;
        posted = HTRZ_performAction(ctl, action);
    } else if (action != "") posted = HTRZ_performAction(ctl, action);
    HTRZ_raise(ctl, "ButtonClicked", [row + 1, name]);
    return posted;
}

function HTRZ_getColNum(ctl, column)
{
    if (typeof column == "number") return ctl.cols[column] ? column : -1;
    for (var c in ctl.cols)
        if (ctl.cols[c] && ctl.cols[c].name == column) return Number(c);
    return -1;
}

// Takes the text being edited; -1 when it was refused.
function HTRZ_acceptPending(ctl)
{
    var element = ctl.focusElement;
    if (!element || ctl.pendingText == null) return 1;
    if (HTRZ_elementText(element) == ctl.pendingText) return 1;
    return HTRZ_acceptText(ctl, element, ctl.focusRow - 1, ctl.focusColumn, ctl.focusName) ? 1 : -1;
}

function HTRZ_post(ctl, action)
{
    if (HTRZ_acceptPending(ctl) == -1) return -1;
    return HTRZ_performAction(ctl, action) ? 1 : -1;
}

function HTRZ_DeletedCount() { return this.deletedCount; }
function HTRZ_DeleteRow(row)
{
    if (HTRZ_acceptPending(this) == -1) return -1;
    this.currRow = row;
    return HTRZ_performAction(this, "DeleteRow") ? 1 : -1;
}
function HTRZ_GetClickedColumn() { return this.clickedColumn; }
function HTRZ_GetClickedRow() { return this.clickedRow; }
function HTRZ_GetColumn() { return this.focusColumn; }
function HTRZ_GetNextModified(row)
{
    for (var r = row + 1; r <= this.lastRow + 1; r++)
        if (this.rows[r] && (this.rows[r][0].state & 1)) return r;
    return 0;
}
function HTRZ_GetRow() { return this.currRow; }
function HTRZ_GetItem(row, column)
{
    var c = HTRZ_getColNum(this, column);
    if (!this.rows[row] || c < 0) return -1;
    return this.rows[row][c];
}
function HTRZ_GetItemStatus(row, column)
{
    var c = HTRZ_getColNum(this, column);
    if (!this.rows[row] || c < 0) return -1;
    return this.rows[row][0].modified[c] ? 1 : 0;
}
function HTRZ_InsertRow(row)
{
    if (HTRZ_acceptPending(this) == -1) return -1;
    this.currRow = row;
    return HTRZ_performAction(this, "InsertRow") ? 1 : -1;
}
function HTRZ_ModifiedCount()
{
    var n = 0;
    for (var r in this.rows)
        if (this.rows[r] && (this.rows[r][0].state & 1)) n++;
    return this.modifiedCount + n;
}
function HTRZ_Retrieve() { return HTRZ_post(this, "Retrieve"); }
function HTRZ_RowCount() { return this.rowCount; }
function HTRZ_ScrollFirstPage() { return HTRZ_post(this, "PageFirst"); }
function HTRZ_ScrollLastPage() { return HTRZ_post(this, "PageLast"); }
function HTRZ_ScrollNextPage() { return HTRZ_post(this, "PageNext"); }
function HTRZ_ScrollPriorPage() { return HTRZ_post(this, "PagePrior"); }
function HTRZ_SetItem(row, column, value)
{
    var c = HTRZ_getColNum(this, column);
    var values = this.rows[row];
    if (!values || c < 0) return -1;
    var col0 = values[0];
    if (!col0.modified[c]) col0.original[c] = values[c];
    values[c] = value;
    col0.modified[c] = true;
    col0.state |= 1;
    this.cols[c].updateDependents(row, null);
    return 1;
}
function HTRZ_SetColumn(column)
{
    var c = HTRZ_getColNum(this, column);
    if (c < 0) return -1;
    this.focusColumn = c;
    return 1;
}
function HTRZ_SetRow(row)
{
    if (!this.rows[row]) return -1;
    return HTRZ_setCurrentRow(this, row) ? 1 : -1;
}
function HTRZ_SetSort(text) { this.sortString = text; return 1; }
function HTRZ_Sort() { return HTRZ_post(this, "Sort"); }
function HTRZ_Update()
{
    if (HTRZ_raise(this, "UpdateStart", []) != 0) return -1;
    return HTRZ_post(this, "Update");
}

// The client control: the page's rows, columns and display objects, and
// the forms it posts with.
function HTRZ_RowscriberClass(name)
{
    this.name = name;
    this.submitForm = document.forms[name + "_submitForm"];
    this.dataForm = null;
    this.layerForms = [];
    this.rows = [];
    this.cols = [];
    this.gobs = {};
    this.context = "";
    this.sortString = null;
    this.rowCount = 0;
    this.deletedCount = 0;
    this.filteredCount = 0;
    this.modifiedCount = 0;
    this.currRow = 0;
    this.currPage = 1;
    this.pageCount = 1;
    this.rowHeight = 0;
    this.firstRow = 0;
    this.lastRow = -1;
    this.singleRow = false;
    this.clickedRow = 0;
    this.clickedColumn = 0;
    this.focusElement = null;
    this.focusRow = 0;
    this.focusColumn = 0;
    this.focusName = null;
    this.pendingText = null;
    this.addRow = function (row, keys) {
        var values = [];
        for (var i = 2; i < arguments.length; i++) values.push(arguments[i]);
        this.rows[row + 1] = new HTRZ_RowClass(this, row + 1, keys, values);
    };
    this.addLayerForm = function (index) {
        var forms = document.forms;
        this.layerForms[index] = forms[forms.length - 1];
    };
    this.complete = function (first, last, single, form) {
        this.firstRow = first;
        this.lastRow = last;
        this.singleRow = single;
        this.dataForm = form;
    };
#ifdef CLIENTSCRIPTABLE
    this.DeletedCount = HTRZ_DeletedCount;
    this.DeleteRow = HTRZ_DeleteRow;
    this.GetClickedColumn = HTRZ_GetClickedColumn;
    this.GetClickedRow = HTRZ_GetClickedRow;
    this.GetColumn = HTRZ_GetColumn;
    this.GetNextModified = HTRZ_GetNextModified;
    this.GetRow = HTRZ_GetRow;
    this.GetItem = HTRZ_GetItem;
    this.GetItemStatus = HTRZ_GetItemStatus;
    this.InsertRow = HTRZ_InsertRow;
    this.ModifiedCount = HTRZ_ModifiedCount;
    this.Retrieve = HTRZ_Retrieve;
    this.RowCount = HTRZ_RowCount;
    this.ScrollFirstPage = HTRZ_ScrollFirstPage;
    this.ScrollLastPage = HTRZ_ScrollLastPage;
    this.ScrollNextPage = HTRZ_ScrollNextPage;
    this.ScrollPriorPage = HTRZ_ScrollPriorPage;
    this.SetItem = HTRZ_SetItem;
    this.SetColumn = HTRZ_SetColumn;
    this.SetRow = HTRZ_SetRow;
    this.SetSort = HTRZ_SetSort;
    this.Sort = HTRZ_Sort;
    this.Update = HTRZ_Update;
#endif
}
HTRZ_RowscriberClass.isNav4 = document.layers != null;
HTRZ_RowscriberClass.isIE4 = document.all != null;
#es
