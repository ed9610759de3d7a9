; The main road of a Rowscriber application, wholly from its scripts: the
; window's open event connects a transaction of its own to the test's
; SQLite file (CONNECT), gives its control a source by create, ties the
; transaction to it, retrieves with one argument, sorts, filters, changes
; three rows, inserts and fills a row, deletes one, reads the counts, the
; items and their states, updates, commits, reads them again and saves
; the rows as CSV with headings; then a data store does the same over a
; second file, with a transaction of its own. Each answer goes to the test
; as a line of standard output (kv_road_probe.dll).
group "road.kvl" "a_road.apl"
global message message
global error error
global transaction gt_control
global transaction gt_store
global ds_road gds_store

class dw_1 : rowscriber
  init x = 0
  init y = 0
  init width = 800
  init height = 300
  ; The rows' events: the count a retrieve ends with, the counts an update
  ; ends with.
  external function long lf_event(string as_what, long al_value) library "kv_road_probe.dll" alias "kv_road_long"
  event long retrieveend(long rowcount)
    push_const_string "retrieveend"
    copy_const_string 1
    push_local_var rowcount
    eventcall dw_1.lf_event, 2, 0, 0
    pop_pop
    push_const_long 0
    return 1, 0
  end
  event long updateend(long rowsinserted, long rowsupdated, long rowsdeleted)
    push_const_string "updateend.rowsinserted"
    copy_const_string 1
    push_local_var rowsinserted
    eventcall dw_1.lf_event, 2, 0, 0
    pop_pop
    push_const_string "updateend.rowsupdated"
    copy_const_string 1
    push_local_var rowsupdated
    eventcall dw_1.lf_event, 2, 0, 0
    pop_pop
    push_const_string "updateend.rowsdeleted"
    copy_const_string 1
    push_local_var rowsdeleted
    eventcall dw_1.lf_event, 2, 0, 0
    pop_pop
    push_const_long 0
    return 1, 0
  end
endclass

class ds_road : datastore
  ; The same events of the rows behind the data store's hidden window.
  external function long lf_event(string as_what, long al_value) library "kv_road_probe.dll" alias "kv_road_long"
  event long retrieveend(long rowcount)
    push_const_string "ds.retrieveend"
    copy_const_string 1
    push_local_var rowcount
    eventcall ds_road.lf_event, 2, 0, 0
    pop_pop
    push_const_long 0
    return 1, 0
  end
  event long updateend(long rowsinserted, long rowsupdated, long rowsdeleted)
    push_const_string "ds.updateend.rowsinserted"
    copy_const_string 1
    push_local_var rowsinserted
    eventcall ds_road.lf_event, 2, 0, 0
    pop_pop
    push_const_string "ds.updateend.rowsupdated"
    copy_const_string 1
    push_local_var rowsupdated
    eventcall ds_road.lf_event, 2, 0, 0
    pop_pop
    push_const_string "ds.updateend.rowsdeleted"
    copy_const_string 1
    push_local_var rowsdeleted
    eventcall ds_road.lf_event, 2, 0, 0
    pop_pop
    push_const_long 0
    return 1, 0
  end
endclass

class w_main : window
  init title = "Road"
  init width = 1000
  init height = 500
  control dw_1
  external function string lf_setting(string as_name) library "kv_road_probe.dll" alias "kv_road_setting"
  external function long lf_long(string as_what, long al_value) library "kv_road_probe.dll" alias "kv_road_long"
  external function long lf_number(string as_what, double adb_value) library "kv_road_probe.dll" alias "kv_road_number"
  external function long lf_text(string as_what, string as_value) library "kv_road_probe.dll" alias "kv_road_text"
  function long of_control()
    local string ls_syntax
    local string ls_database
    local rzitemstatus le_status
    push_local_var_lv ls_syntax
    push_const_string "KV_ROAD_SYNTAX"
    copy_const_string 1
    eventcall w_main.lf_setting, 1, 0, 0
    pop
    push_result
    assign_string 0
    push_local_var_lv ls_database
    push_const_string "KV_ROAD_DB"
    copy_const_string 1
    eventcall w_main.lf_setting, 1, 0, 0
    pop
    push_result
    assign_string 0
    push_shared_var_lv gt_control
    push_const_string "transaction"
    copy_const_string 1
    create_using 0
    assign_obinst 0
    push_shared_var gt_control
    push_const_ref member transaction.dbms
    dot_lv 1
    push_const_string "SQLite"
    copy_const_string 1
    assign_string 2
    push_shared_var gt_control
    push_const_ref member transaction.database
    dot_lv 1
    push_local_var ls_database
    copy_lvalue_string 1
    assign_string 2
    push_shared_var gt_control
    dbstart
    push_const_string "connect"
    copy_const_string 1
    push_shared_var gt_control
    push_const_ref member transaction.sqlcode
    dot 0
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_local_var ls_syntax
    dotfunccall dw_1.create@359, 1, 0
    pop_n_times 2
    push_const_string "create"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_shared_var gt_control
    dotfunccall dw_1.settransobject@350, 1, 0
    pop_n_times 2
    push_const_string "settransobject"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_double 1
    dotfunccall dw_1.retrieve@306, 1, 0
    pop_n_times 2
    push_const_string "retrieve"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_string "price D"
    copy_const_string 1
    dotfunccall dw_1.setsort@344, 1, 0
    pop_n_times 2
    push_const_string "setsort"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    dotfunccall dw_1.sort@355, 0, 0
    pop_n_times 1
    push_const_string "sort"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_string "price > 50"
    copy_const_string 1
    dotfunccall dw_1.setfilter@329, 1, 0
    pop_n_times 2
    push_const_string "setfilter"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    dotfunccall dw_1.filter@233, 0, 0
    pop_n_times 1
    push_const_string "filter"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 1
    push_const_string "name"
    copy_const_string 1
    push_const_string "\x94\x92\x93\x8d"
    copy_const_string 1
    dotfunccall dw_1.setitem@336, 3, 0
    pop_n_times 4
    push_const_string "setitem.1"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 2
    push_const_string "price"
    copy_const_string 1
    push_const_double 130
    dotfunccall dw_1.setitem@335, 3, 0
    pop_n_times 4
    push_const_string "setitem.2"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 3
    push_const_string "price"
    copy_const_string 1
    push_const_double 90.75
    dotfunccall dw_1.setitem@335, 3, 0
    pop_n_times 4
    push_const_string "setitem.3"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 0
    dotfunccall dw_1.insertrow@296, 1, 0
    pop_n_times 2
    push_const_string "insertrow"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 4
    push_const_string "id"
    copy_const_string 1
    push_const_long 7
    dotfunccall dw_1.setitem@335, 3, 0
    pop_n_times 4
    push_const_string "setitem.4.id"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 4
    push_const_string "grp"
    copy_const_string 1
    push_const_long 1
    dotfunccall dw_1.setitem@335, 3, 0
    pop_n_times 4
    push_const_string "setitem.4.grp"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 4
    push_const_string "price"
    copy_const_string 1
    push_const_double 60.5
    dotfunccall dw_1.setitem@335, 3, 0
    pop_n_times 4
    push_const_string "setitem.4.price"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 4
    push_const_string "name"
    copy_const_string 1
    push_const_string "\x8a\x60"
    copy_const_string 1
    dotfunccall dw_1.setitem@336, 3, 0
    pop_n_times 4
    push_const_string "setitem.4.name"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 3
    dotfunccall dw_1.deleterow@232, 1, 0
    pop_n_times 2
    push_const_string "deleterow"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    dotfunccall dw_1.rowcount@308, 0, 0
    pop_n_times 1
    push_const_string "before.rowcount"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    dotfunccall dw_1.filteredcount@234, 0, 0
    pop_n_times 1
    push_const_string "before.filteredcount"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    dotfunccall dw_1.deletedcount@231, 0, 0
    pop_n_times 1
    push_const_string "before.deletedcount"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 2
    push_const_string "price"
    copy_const_string 1
    dotfunccall dw_1.getitemnumber@267, 2, 0
    pop_n_times 3
    push_const_string "before.getitemnumber"
    copy_const_string 1
    push_result
    eventcall w_main.lf_number, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 1
    push_const_string "name"
    copy_const_string 1
    dotfunccall dw_1.getitemstring@271, 2, 0
    pop_n_times 3
    push_const_string "before.getitemstring"
    copy_const_string 1
    push_result
    eventcall w_main.lf_text, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 1
    push_const_string "name"
    copy_const_string 1
    push_const_enum 0, 16398
    dotfunccall dw_1.getitemstatus@369, 3, 0
    pop_n_times 4
    push_local_var_lv le_status
    push_result
    assign_enum 0
    push_local_var le_status
    push_const_enum 0, 16400
    eq_enum
    jumpfalse status_1
    push_const_string "before.status.1.name"
    copy_const_string 1
    push_const_long 0
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_1:
    push_local_var le_status
    push_const_enum 1, 16400
    eq_enum
    jumpfalse status_2
    push_const_string "before.status.1.name"
    copy_const_string 1
    push_const_long 1
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_2:
    push_local_var le_status
    push_const_enum 2, 16400
    eq_enum
    jumpfalse status_3
    push_const_string "before.status.1.name"
    copy_const_string 1
    push_const_long 2
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_3:
    push_local_var le_status
    push_const_enum 3, 16400
    eq_enum
    jumpfalse status_4
    push_const_string "before.status.1.name"
    copy_const_string 1
    push_const_long 3
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_4:
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 3
    push_const_int 0
    push_const_enum 0, 16398
    dotfunccall dw_1.getitemstatus@368, 3, 0
    pop_n_times 4
    push_local_var_lv le_status
    push_result
    assign_enum 0
    push_local_var le_status
    push_const_enum 0, 16400
    eq_enum
    jumpfalse status_5
    push_const_string "before.status.3.row"
    copy_const_string 1
    push_const_long 0
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_5:
    push_local_var le_status
    push_const_enum 1, 16400
    eq_enum
    jumpfalse status_6
    push_const_string "before.status.3.row"
    copy_const_string 1
    push_const_long 1
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_6:
    push_local_var le_status
    push_const_enum 2, 16400
    eq_enum
    jumpfalse status_7
    push_const_string "before.status.3.row"
    copy_const_string 1
    push_const_long 2
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_7:
    push_local_var le_status
    push_const_enum 3, 16400
    eq_enum
    jumpfalse status_8
    push_const_string "before.status.3.row"
    copy_const_string 1
    push_const_long 3
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_8:
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    dotfunccall dw_1.update@356, 0, 0
    pop_n_times 1
    push_const_string "update"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gt_control
    dbcommit
    push_const_string "commit"
    copy_const_string 1
    push_shared_var gt_control
    push_const_ref member transaction.sqlcode
    dot 0
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    dotfunccall dw_1.rowcount@308, 0, 0
    pop_n_times 1
    push_const_string "after.rowcount"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    dotfunccall dw_1.filteredcount@234, 0, 0
    pop_n_times 1
    push_const_string "after.filteredcount"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    dotfunccall dw_1.deletedcount@231, 0, 0
    pop_n_times 1
    push_const_string "after.deletedcount"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 2
    push_const_string "price"
    copy_const_string 1
    dotfunccall dw_1.getitemnumber@267, 2, 0
    pop_n_times 3
    push_const_string "after.getitemnumber"
    copy_const_string 1
    push_result
    eventcall w_main.lf_number, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 1
    push_const_string "name"
    copy_const_string 1
    dotfunccall dw_1.getitemstring@271, 2, 0
    pop_n_times 3
    push_const_string "after.getitemstring"
    copy_const_string 1
    push_result
    eventcall w_main.lf_text, 2, 0, 0
    pop_pop
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 1
    push_const_string "name"
    copy_const_string 1
    push_const_enum 0, 16398
    dotfunccall dw_1.getitemstatus@369, 3, 0
    pop_n_times 4
    push_local_var_lv le_status
    push_result
    assign_enum 0
    push_local_var le_status
    push_const_enum 0, 16400
    eq_enum
    jumpfalse status_9
    push_const_string "after.status.1.name"
    copy_const_string 1
    push_const_long 0
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_9:
    push_local_var le_status
    push_const_enum 1, 16400
    eq_enum
    jumpfalse status_10
    push_const_string "after.status.1.name"
    copy_const_string 1
    push_const_long 1
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_10:
    push_local_var le_status
    push_const_enum 2, 16400
    eq_enum
    jumpfalse status_11
    push_const_string "after.status.1.name"
    copy_const_string 1
    push_const_long 2
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_11:
    push_local_var le_status
    push_const_enum 3, 16400
    eq_enum
    jumpfalse status_12
    push_const_string "after.status.1.name"
    copy_const_string 1
    push_const_long 3
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_12:
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 3
    push_const_int 0
    push_const_enum 0, 16398
    dotfunccall dw_1.getitemstatus@368, 3, 0
    pop_n_times 4
    push_local_var_lv le_status
    push_result
    assign_enum 0
    push_local_var le_status
    push_const_enum 0, 16400
    eq_enum
    jumpfalse status_13
    push_const_string "after.status.3.row"
    copy_const_string 1
    push_const_long 0
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_13:
    push_local_var le_status
    push_const_enum 1, 16400
    eq_enum
    jumpfalse status_14
    push_const_string "after.status.3.row"
    copy_const_string 1
    push_const_long 1
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_14:
    push_local_var le_status
    push_const_enum 2, 16400
    eq_enum
    jumpfalse status_15
    push_const_string "after.status.3.row"
    copy_const_string 1
    push_const_long 2
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_15:
    push_local_var le_status
    push_const_enum 3, 16400
    eq_enum
    jumpfalse status_16
    push_const_string "after.status.3.row"
    copy_const_string 1
    push_const_long 3
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_16:
    ; The rows as they stand, saved as CSV with headings into the file the
    ; test names.
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_string "KV_ROAD_CSV"
    copy_const_string 1
    eventcall w_main.lf_setting, 1, 0, 0
    pop
    push_result
    push_const_enum 2, 16457
    push_const_bool true
    dotfunccall dw_1.saveas@310, 3, 0
    pop_n_times 4
    push_const_string "saveas"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_const_long 0
    return 1, 0
  end
  function long of_store()
    local string ls_syntax
    local string ls_database
    local rzitemstatus le_status
    ; A data store of the group's class, with its hidden window.
    push_shared_var_lv gds_store
    create_ext_obj class ds_road
    assign_obinst 0
    push_local_var_lv ls_syntax
    push_const_string "KV_ROAD_SYNTAX"
    copy_const_string 1
    eventcall w_main.lf_setting, 1, 0, 0
    pop
    push_result
    assign_string 0
    push_local_var_lv ls_database
    push_const_string "KV_ROAD_DB2"
    copy_const_string 1
    eventcall w_main.lf_setting, 1, 0, 0
    pop
    push_result
    assign_string 0
    push_shared_var_lv gt_store
    push_const_string "transaction"
    copy_const_string 1
    create_using 0
    assign_obinst 0
    push_shared_var gt_store
    push_const_ref member transaction.dbms
    dot_lv 1
    push_const_string "SQLite"
    copy_const_string 1
    assign_string 2
    push_shared_var gt_store
    push_const_ref member transaction.database
    dot_lv 1
    push_local_var ls_database
    copy_lvalue_string 1
    assign_string 2
    push_shared_var gt_store
    dbstart
    push_const_string "ds.connect"
    copy_const_string 1
    push_shared_var gt_store
    push_const_ref member transaction.sqlcode
    dot 0
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_local_var ls_syntax
    dotfunccall ds_road.create@90, 1, 0
    pop_n_times 2
    push_const_string "ds.create"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_shared_var gt_store
    dotfunccall ds_road.settransobject@226, 1, 0
    pop_n_times 2
    push_const_string "ds.settransobject"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_double 1
    dotfunccall ds_road.retrieve@182, 1, 0
    pop_n_times 2
    push_const_string "ds.retrieve"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_string "price D"
    copy_const_string 1
    dotfunccall ds_road.setsort@221, 1, 0
    pop_n_times 2
    push_const_string "ds.setsort"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    dotfunccall ds_road.sort@235, 0, 0
    pop_n_times 1
    push_const_string "ds.sort"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_string "price > 50"
    copy_const_string 1
    dotfunccall ds_road.setfilter@208, 1, 0
    pop_n_times 2
    push_const_string "ds.setfilter"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    dotfunccall ds_road.filter@97, 0, 0
    pop_n_times 1
    push_const_string "ds.filter"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_long 1
    push_const_string "name"
    copy_const_string 1
    push_const_string "\x94\x92\x93\x8d"
    copy_const_string 1
    dotfunccall ds_road.setitem@216, 3, 0
    pop_n_times 4
    push_const_string "ds.setitem.1"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_long 2
    push_const_string "price"
    copy_const_string 1
    push_const_double 130
    dotfunccall ds_road.setitem@215, 3, 0
    pop_n_times 4
    push_const_string "ds.setitem.2"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_long 3
    push_const_string "price"
    copy_const_string 1
    push_const_double 90.75
    dotfunccall ds_road.setitem@215, 3, 0
    pop_n_times 4
    push_const_string "ds.setitem.3"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_long 0
    dotfunccall ds_road.insertrow@170, 1, 0
    pop_n_times 2
    push_const_string "ds.insertrow"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_long 4
    push_const_string "id"
    copy_const_string 1
    push_const_long 7
    dotfunccall ds_road.setitem@215, 3, 0
    pop_n_times 4
    push_const_string "ds.setitem.4.id"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_long 4
    push_const_string "grp"
    copy_const_string 1
    push_const_long 1
    dotfunccall ds_road.setitem@215, 3, 0
    pop_n_times 4
    push_const_string "ds.setitem.4.grp"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_long 4
    push_const_string "price"
    copy_const_string 1
    push_const_double 60.5
    dotfunccall ds_road.setitem@215, 3, 0
    pop_n_times 4
    push_const_string "ds.setitem.4.price"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_long 4
    push_const_string "name"
    copy_const_string 1
    push_const_string "\x8a\x60"
    copy_const_string 1
    dotfunccall ds_road.setitem@216, 3, 0
    pop_n_times 4
    push_const_string "ds.setitem.4.name"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_long 3
    dotfunccall ds_road.deleterow@95, 1, 0
    pop_n_times 2
    push_const_string "ds.deleterow"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    dotfunccall ds_road.rowcount@184, 0, 0
    pop_n_times 1
    push_const_string "ds.before.rowcount"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    dotfunccall ds_road.filteredcount@98, 0, 0
    pop_n_times 1
    push_const_string "ds.before.filteredcount"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    dotfunccall ds_road.deletedcount@94, 0, 0
    pop_n_times 1
    push_const_string "ds.before.deletedcount"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_long 2
    push_const_string "price"
    copy_const_string 1
    dotfunccall ds_road.getitemnumber@137, 2, 0
    pop_n_times 3
    push_const_string "ds.before.getitemnumber"
    copy_const_string 1
    push_result
    eventcall w_main.lf_number, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_long 1
    push_const_string "name"
    copy_const_string 1
    dotfunccall ds_road.getitemstring@143, 2, 0
    pop_n_times 3
    push_const_string "ds.before.getitemstring"
    copy_const_string 1
    push_result
    eventcall w_main.lf_text, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_long 1
    push_const_string "name"
    copy_const_string 1
    push_const_enum 0, 16398
    dotfunccall ds_road.getitemstatus@141, 3, 0
    pop_n_times 4
    push_local_var_lv le_status
    push_result
    assign_enum 0
    push_local_var le_status
    push_const_enum 0, 16400
    eq_enum
    jumpfalse status_17
    push_const_string "ds.before.status.1.name"
    copy_const_string 1
    push_const_long 0
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_17:
    push_local_var le_status
    push_const_enum 1, 16400
    eq_enum
    jumpfalse status_18
    push_const_string "ds.before.status.1.name"
    copy_const_string 1
    push_const_long 1
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_18:
    push_local_var le_status
    push_const_enum 2, 16400
    eq_enum
    jumpfalse status_19
    push_const_string "ds.before.status.1.name"
    copy_const_string 1
    push_const_long 2
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_19:
    push_local_var le_status
    push_const_enum 3, 16400
    eq_enum
    jumpfalse status_20
    push_const_string "ds.before.status.1.name"
    copy_const_string 1
    push_const_long 3
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_20:
    push_shared_var gds_store
    push_const_long 3
    push_const_int 0
    push_const_enum 0, 16398
    dotfunccall ds_road.getitemstatus@140, 3, 0
    pop_n_times 4
    push_local_var_lv le_status
    push_result
    assign_enum 0
    push_local_var le_status
    push_const_enum 0, 16400
    eq_enum
    jumpfalse status_21
    push_const_string "ds.before.status.3.row"
    copy_const_string 1
    push_const_long 0
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_21:
    push_local_var le_status
    push_const_enum 1, 16400
    eq_enum
    jumpfalse status_22
    push_const_string "ds.before.status.3.row"
    copy_const_string 1
    push_const_long 1
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_22:
    push_local_var le_status
    push_const_enum 2, 16400
    eq_enum
    jumpfalse status_23
    push_const_string "ds.before.status.3.row"
    copy_const_string 1
    push_const_long 2
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_23:
    push_local_var le_status
    push_const_enum 3, 16400
    eq_enum
    jumpfalse status_24
    push_const_string "ds.before.status.3.row"
    copy_const_string 1
    push_const_long 3
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_24:
    push_shared_var gds_store
    dotfunccall ds_road.update@236, 0, 0
    pop_n_times 1
    push_const_string "ds.update"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gt_store
    dbcommit
    push_const_string "ds.commit"
    copy_const_string 1
    push_shared_var gt_store
    push_const_ref member transaction.sqlcode
    dot 0
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    dotfunccall ds_road.rowcount@184, 0, 0
    pop_n_times 1
    push_const_string "ds.after.rowcount"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    dotfunccall ds_road.filteredcount@98, 0, 0
    pop_n_times 1
    push_const_string "ds.after.filteredcount"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    dotfunccall ds_road.deletedcount@94, 0, 0
    pop_n_times 1
    push_const_string "ds.after.deletedcount"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_long 2
    push_const_string "price"
    copy_const_string 1
    dotfunccall ds_road.getitemnumber@137, 2, 0
    pop_n_times 3
    push_const_string "ds.after.getitemnumber"
    copy_const_string 1
    push_result
    eventcall w_main.lf_number, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_long 1
    push_const_string "name"
    copy_const_string 1
    dotfunccall ds_road.getitemstring@143, 2, 0
    pop_n_times 3
    push_const_string "ds.after.getitemstring"
    copy_const_string 1
    push_result
    eventcall w_main.lf_text, 2, 0, 0
    pop_pop
    push_shared_var gds_store
    push_const_long 1
    push_const_string "name"
    copy_const_string 1
    push_const_enum 0, 16398
    dotfunccall ds_road.getitemstatus@141, 3, 0
    pop_n_times 4
    push_local_var_lv le_status
    push_result
    assign_enum 0
    push_local_var le_status
    push_const_enum 0, 16400
    eq_enum
    jumpfalse status_25
    push_const_string "ds.after.status.1.name"
    copy_const_string 1
    push_const_long 0
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_25:
    push_local_var le_status
    push_const_enum 1, 16400
    eq_enum
    jumpfalse status_26
    push_const_string "ds.after.status.1.name"
    copy_const_string 1
    push_const_long 1
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_26:
    push_local_var le_status
    push_const_enum 2, 16400
    eq_enum
    jumpfalse status_27
    push_const_string "ds.after.status.1.name"
    copy_const_string 1
    push_const_long 2
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_27:
    push_local_var le_status
    push_const_enum 3, 16400
    eq_enum
    jumpfalse status_28
    push_const_string "ds.after.status.1.name"
    copy_const_string 1
    push_const_long 3
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_28:
    push_shared_var gds_store
    push_const_long 3
    push_const_int 0
    push_const_enum 0, 16398
    dotfunccall ds_road.getitemstatus@140, 3, 0
    pop_n_times 4
    push_local_var_lv le_status
    push_result
    assign_enum 0
    push_local_var le_status
    push_const_enum 0, 16400
    eq_enum
    jumpfalse status_29
    push_const_string "ds.after.status.3.row"
    copy_const_string 1
    push_const_long 0
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_29:
    push_local_var le_status
    push_const_enum 1, 16400
    eq_enum
    jumpfalse status_30
    push_const_string "ds.after.status.3.row"
    copy_const_string 1
    push_const_long 1
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_30:
    push_local_var le_status
    push_const_enum 2, 16400
    eq_enum
    jumpfalse status_31
    push_const_string "ds.after.status.3.row"
    copy_const_string 1
    push_const_long 2
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_31:
    push_local_var le_status
    push_const_enum 3, 16400
    eq_enum
    jumpfalse status_32
    push_const_string "ds.after.status.3.row"
    copy_const_string 1
    push_const_long 3
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
status_32:
    push_shared_var gds_store
    push_const_string "KV_ROAD_CSV2"
    copy_const_string 1
    eventcall w_main.lf_setting, 1, 0, 0
    pop
    push_result
    push_const_enum 2, 16457
    push_const_bool true
    dotfunccall ds_road.saveas@193, 3, 0
    pop_n_times 4
    push_const_string "ds.saveas"
    copy_const_string 1
    push_result
    eventcall w_main.lf_long, 2, 0, 0
    pop_pop
    push_const_long 0
    return 1, 0
  end
  event long open()
    eventcall w_main.of_control, 0, 0, 0
    eventcall w_main.of_store, 0, 0, 0
    ; The road done, the window closes and the application ends.
    push_this
    push_func_class systemfunctions
    class_call 12, 1, 0
    pop
    push_const_long 0
    return 1, 0
  end
endclass

class a_road : application
  event long create()
    push_shared_var_lv message
    push_const_string "message"
    copy_const_string 1
    create_using 0
    assign_obinst 0
    push_shared_var_lv error
    push_const_string "error"
    copy_const_string 1
    create_using 0
    assign_obinst 0
    push_const_long 0
    return 1, 0
  end
  event long open(string commandline)
    local w_main lw_main
    push_local_var_rp lw_main
    push_func_class systemfunctions
    class_call 136, 1, 0
    pop
    push_const_long 0
    return 1, 0
  end
endclass
