// The script methods of the control, the data store and the child object:
// the runtime's late-binding functions call each by its export name with
// the session's context and the call's argument count. Each answers 1 when
// it set its result, 0 when it refused in a protected session.
#ifndef KV_ENGINE_RZSCRIPT_H
#define KV_ENGINE_RZSCRIPT_H

#include <stdint.h>

#include "kvapi.h"

struct obThis;

#define RZ_SCRIPT_METHOD(name) KVEXPORT int32_t KVAPI RZ_##name(struct obThis* ctx, uint32_t argc)

#ifdef __cplusplus
extern "C" {
#endif

// The methods that forward one private message to their control.
RZ_SCRIPT_METHOD(AcceptText);
RZ_SCRIPT_METHOD(DeleteRow);
RZ_SCRIPT_METHOD(DeletedCount);
RZ_SCRIPT_METHOD(Filter);
RZ_SCRIPT_METHOD(FilteredCount);
RZ_SCRIPT_METHOD(GetBorderStyle);
RZ_SCRIPT_METHOD(GetClickedColumn);
RZ_SCRIPT_METHOD(GetClickedRow);
RZ_SCRIPT_METHOD(GetColumn);
RZ_SCRIPT_METHOD(GetColumnName);
RZ_SCRIPT_METHOD(GetRow);
RZ_SCRIPT_METHOD(GetSelectedRow);
RZ_SCRIPT_METHOD(GetSQLSelect);
RZ_SCRIPT_METHOD(InsertRow);
RZ_SCRIPT_METHOD(IsSelected);
RZ_SCRIPT_METHOD(ModifiedCount);
RZ_SCRIPT_METHOD(Reset);
RZ_SCRIPT_METHOD(ReselectRow);
RZ_SCRIPT_METHOD(RowCount);
RZ_SCRIPT_METHOD(ScrollNextPage);
RZ_SCRIPT_METHOD(ScrollNextRow);
RZ_SCRIPT_METHOD(ScrollPriorPage);
RZ_SCRIPT_METHOD(ScrollPriorRow);
RZ_SCRIPT_METHOD(ScrollToRow);
RZ_SCRIPT_METHOD(SelectRow);
RZ_SCRIPT_METHOD(SetBorderStyle);
RZ_SCRIPT_METHOD(SetFilter);
RZ_SCRIPT_METHOD(SetSort);
RZ_SCRIPT_METHOD(SetSQLSelect);
RZ_SCRIPT_METHOD(SetTabOrder);
RZ_SCRIPT_METHOD(Sort);

// The methods on the in-place edit of the cell being edited.
RZ_SCRIPT_METHOD(CanUndo);
RZ_SCRIPT_METHOD(Clear);
RZ_SCRIPT_METHOD(Copy);
RZ_SCRIPT_METHOD(Cut);
RZ_SCRIPT_METHOD(LineCount);
RZ_SCRIPT_METHOD(Paste);
RZ_SCRIPT_METHOD(Position);
RZ_SCRIPT_METHOD(ReplaceText);
RZ_SCRIPT_METHOD(Scroll);
RZ_SCRIPT_METHOD(SelectText);
RZ_SCRIPT_METHOD(SelectedLength);
RZ_SCRIPT_METHOD(SelectedLine);
RZ_SCRIPT_METHOD(SelectedStart);
RZ_SCRIPT_METHOD(SelectedText);
RZ_SCRIPT_METHOD(TextLine);
RZ_SCRIPT_METHOD(Undo);

// The methods that ask a control about itself or change its design, and
// the transaction's syntax from a select.
RZ_SCRIPT_METHOD(CrosstabDialog);
RZ_SCRIPT_METHOD(Describe);
RZ_SCRIPT_METHOD(Find);
RZ_SCRIPT_METHOD(FindGroupChange);
RZ_SCRIPT_METHOD(FindRequired);
RZ_SCRIPT_METHOD(GetBandAtPointer);
RZ_SCRIPT_METHOD(GetChild);
RZ_SCRIPT_METHOD(GetMessageText);
RZ_SCRIPT_METHOD(GetObjectAtPointer);
RZ_SCRIPT_METHOD(GroupCalc);
RZ_SCRIPT_METHOD(Modify);
RZ_SCRIPT_METHOD(OleActivate);
RZ_SCRIPT_METHOD(SetDetailHeight);
RZ_SCRIPT_METHOD(SetPosition);
RZ_SCRIPT_METHOD(SyntaxFromSQL);
// The methods that start the control's long work: retrieval, update,
// printing and its cancel, saving in an export format, the imports.
RZ_SCRIPT_METHOD(ImportClipboard);
RZ_SCRIPT_METHOD(ImportFile);
RZ_SCRIPT_METHOD(ImportString);
RZ_SCRIPT_METHOD(Print);
RZ_SCRIPT_METHOD(PrintCancel);
RZ_SCRIPT_METHOD(Retrieve);
RZ_SCRIPT_METHOD(SaveAs);
RZ_SCRIPT_METHOD(Update);
// The methods that carry rows or the whole control as blobs.
RZ_SCRIPT_METHOD(GetChanges);
RZ_SCRIPT_METHOD(GetFullState);
RZ_SCRIPT_METHOD(GetStateStatus);
RZ_SCRIPT_METHOD(SetChanges);
RZ_SCRIPT_METHOD(SetFullState);
// The methods that move rows, share them, write them as text, exchange them
// with result sets and as HTML.
RZ_SCRIPT_METHOD(CreateFrom_RS);
RZ_SCRIPT_METHOD(GenerateHTMLForm);
RZ_SCRIPT_METHOD(GenerateResultSet);
RZ_SCRIPT_METHOD(GenerateResultSet_RS);
RZ_SCRIPT_METHOD(RowsCopy);
RZ_SCRIPT_METHOD(RowsDiscard);
RZ_SCRIPT_METHOD(RowsMove);
RZ_SCRIPT_METHOD(SaveAsAscii);
RZ_SCRIPT_METHOD(SetHTMLAction);
RZ_SCRIPT_METHOD(ShareData);
RZ_SCRIPT_METHOD(ShareDataOff);

// The methods on single items, item and row status, modified rows and row
// identifiers.
RZ_SCRIPT_METHOD(GetItemDate);
RZ_SCRIPT_METHOD(GetItemDateTime);
RZ_SCRIPT_METHOD(GetItemDecimal);
RZ_SCRIPT_METHOD(GetItemNumber);
RZ_SCRIPT_METHOD(GetItemStatus);
RZ_SCRIPT_METHOD(GetItemString);
RZ_SCRIPT_METHOD(GetItemTime);
RZ_SCRIPT_METHOD(GetNextModified);
RZ_SCRIPT_METHOD(GetRowFromId);
RZ_SCRIPT_METHOD(GetRowId);
RZ_SCRIPT_METHOD(SetItem);
RZ_SCRIPT_METHOD(SetItemStatus);
// The methods on a column's format, rule and value list, the edit's text
// and the current row or column.
RZ_SCRIPT_METHOD(ClearValues);
RZ_SCRIPT_METHOD(GetFormat);
RZ_SCRIPT_METHOD(GetText);
RZ_SCRIPT_METHOD(GetValidate);
RZ_SCRIPT_METHOD(GetValue);
RZ_SCRIPT_METHOD(SetColumn);
RZ_SCRIPT_METHOD(SetFormat);
RZ_SCRIPT_METHOD(SetRow);
RZ_SCRIPT_METHOD(SetText);
RZ_SCRIPT_METHOD(SetValidate);
RZ_SCRIPT_METHOD(SetValue);
// The methods on the control's connection and its database traffic.
RZ_SCRIPT_METHOD(DBCancel);
RZ_SCRIPT_METHOD(DBErrorCode);
RZ_SCRIPT_METHOD(DBErrorMessage);
RZ_SCRIPT_METHOD(GetSQLPreview);
RZ_SCRIPT_METHOD(GetTrans);
RZ_SCRIPT_METHOD(GetUpdateStatus);
RZ_SCRIPT_METHOD(ResetTransObject);
RZ_SCRIPT_METHOD(ResetUpdate);
RZ_SCRIPT_METHOD(SetSQLPreview);
RZ_SCRIPT_METHOD(SetTrans);
RZ_SCRIPT_METHOD(SetTransObject);

#ifdef __cplusplus
}
#endif

#endif
