; Dotted access from scripts through a Rowscriber control's object: the
; window's open event reads dw_1.object.name.width, writes a colour
; expression to dw_1.object.name.color and reads it back, writes
; dw_1.object.data[2, 1] and reads the item back through the dotted path and
; the control's getitemnumber, keeps dw_1.object.data.primary in a
; variable, assigns it back twice, changes an item and reads the variable's
; values and the control's; each value goes to the test (kv_rz_said,
; kv_rz_number). The control's clicked event hands the row and the path of
; its rzo argument's node to the test and reads the name of the object it
; stands for. The window's close event keeps
; dw_1.object in a variable, has Create give the control a new definition,
; which replaces that object, and steps through the variable.
group "rzobject.kvl" "a_object.apl"
global message message
global error error

class dw_1 : rowscriber
  init x = 0
  init y = 0
  init width = 1600
  init height = 400
  init dataobject = "d_emp"
  external function long lf_said(string as_what, string as_value) library "kv_rzprobe.dll" alias "kv_rz_said"
  external function long lf_clicked(long al_row, ulong aul_node) library "kv_rzprobe.dll" alias "kv_rz_clicked"
  event long clicked(integer xpos, integer ypos, long row, rzobject rzo)
    ; the row and the path of the node rzo holds
    push_local_var row
    push_local_var rzo
    push_const_ref member extobject.handle
    dot 0
    push_const_ulong 0
    add_ulong
    eventcall dw_1.lf_clicked, 2, 0, 0
    pop_pop
    ; rzo.name
    push_const_string "clicked"
    copy_const_string 1
    push_local_var rzo
    push_const_string "name"
    copy_const_string 1
    push_const_bool true
    dotfunccall_any __get_attribute@22, 2, 0
    pop_n_times 3
    cnv_any_to_string 1
    eventcall dw_1.lf_said, 2, 0, 0
    pop_pop
    push_const_long 0
    return 1, 0
  end
endclass

class w_main : window
  init title = "Object"
  init width = 2400
  init height = 600
  control dw_1
  external function long lf_begin() library "kv_rzprobe.dll" alias "kv_rz_begin"
  external function long lf_end() library "kv_rzprobe.dll" alias "kv_rz_end"
  external function string lf_syntax() library "kv_rzprobe.dll" alias "kv_rz_syntax"
  external function long lf_said(string as_what, string as_value) library "kv_rzprobe.dll" alias "kv_rz_said"
  external function long lf_number(string as_what, double adb_value) library "kv_rzprobe.dll" alias "kv_rz_number"
  ; dw_1.object.name.<as_attribute> reported as "as_attribute"
  function integer of_read(string as_attribute)
    push_local_var as_attribute
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_ref member rowscriber.object
    dot 0
    push_const_string "name"
    copy_const_string 1
    push_const_bool false
    dotfunccall __get_attribute@22, 2, 0
    pop_n_times 3
    push_local_var as_attribute
    push_const_bool true
    dotfunccall_any __get_attribute@22, 2, 0
    pop_n_times 3
    cnv_any_to_string 1
    eventcall w_main.lf_said, 2, 0, 0
    pop_pop
    push_const_int 0
    return 1, 0
  end
  ; dw_1.object.data.primary read into a variable, assigned back to the
  ; control twice and the rows changed: the variable's values are its own,
  ; read as they were (kv_rz_said and kv_rz_number "rows").
  function integer of_kept_rows()
    local any la_rows
    local long ll_run
    push_local_var_lv la_rows
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_ref member rowscriber.object
    dot 0
    push_const_string "data"
    copy_const_string 1
    push_const_bool false
    dotfunccall __get_attribute@22, 2, 0
    pop_n_times 3
    push_const_string "primary"
    copy_const_string 1
    push_const_bool true
    dotfunccall_any __get_attribute@22, 2, 0
    pop_n_times 3
    assign_any 0, 8
    push_local_var_lv ll_run
    push_const_long 0
    assign_long 0
  assign:
    push_local_var ll_run
    push_const_long 2
    lt_long
    jumpfalse assigned
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_ref member rowscriber.object
    dot 0
    push_const_string "data"
    copy_const_string 1
    push_const_bool false
    dotfunccall __get_attribute@22, 2, 0
    pop_n_times 3
    push_const_string "primary"
    copy_const_string 1
    push_local_var_any la_rows
    dotfunccall __set_attribute@21, 2, 0
    pop_n_times 3
    pop
    push_local_var_lv ll_run
    incr_long 0, 0
    jump assign
  assigned:
    ; dw_1.object.data[1, 2] = "changed"
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_ref member rowscriber.object
    dot 0
    push_const_string "data"
    copy_const_string 1
    push_const_uint 2
    push_const_long 1
    push_const_long 2
    build_unbounded_arraylist 2, 0x1D00, 2
    push_const_string "changed"
    copy_const_string 1
    dotfunccall __set_attribute_item@23, 4, 0
    pop_n_times 5
    pop
    push_const_string "rows"
    copy_const_string 1
    push_local_var_any la_rows
    push_const_long 1
    calc_unbounded_array_bound
    index_any
    push_const_long 2
    calc_unbounded_array_bound
    index_any
    cnv_any_to_string 1
    eventcall w_main.lf_said, 2, 0, 0
    pop_pop
    push_const_string "rows"
    copy_const_string 1
    push_local_var_any la_rows
    push_const_long 3
    calc_unbounded_array_bound
    index_any
    push_const_long 2
    calc_unbounded_array_bound
    index_any
    cnv_any_to_string 1
    eventcall w_main.lf_said, 2, 0, 0
    pop_pop
    push_const_string "rows"
    copy_const_string 1
    push_local_var_any la_rows
    push_const_long 2
    calc_unbounded_array_bound
    index_any
    push_const_long 1
    calc_unbounded_array_bound
    index_any
    cnv_any_to_double 1
    eventcall w_main.lf_number, 2, 0, 0
    pop_pop
    push_const_string "rows"
    copy_const_string 1
    push_local_var_any la_rows
    push_const_long 3
    calc_unbounded_array_bound
    index_any
    push_const_long 3
    calc_unbounded_array_bound
    index_any
    cnv_any_to_double 1
    eventcall w_main.lf_number, 2, 0, 0
    pop_pop
    ; the control's rows: the variable's, row 1's name changed
    push_const_string "assigned"
    copy_const_string 1
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_ref member rowscriber.object
    dot 0
    push_const_string "data"
    copy_const_string 1
    push_const_uint 2
    push_const_long 1
    push_const_long 2
    build_unbounded_arraylist 2, 0x1D00, 2
    push_const_bool true
    dotfunccall_any __get_attribute_item@24, 4, 0
    pop_n_times 5
    cnv_any_to_string 1
    eventcall w_main.lf_said, 2, 0, 0
    pop_pop
    push_const_string "assigned"
    copy_const_string 1
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_ref member rowscriber.object
    dot 0
    push_const_string "data"
    copy_const_string 1
    push_const_uint 2
    push_const_long 3
    push_const_long 2
    build_unbounded_arraylist 2, 0x1D00, 2
    push_const_bool true
    dotfunccall_any __get_attribute_item@24, 4, 0
    pop_n_times 5
    cnv_any_to_string 1
    eventcall w_main.lf_said, 2, 0, 0
    pop_pop
    push_const_int 0
    return 1, 0
  end
  event long open()
    eventcall w_main.lf_begin, 0, 0, 0
    push_const_string "width"
    copy_const_string 1
    eventcall w_main.of_read, 1, 0, 0
    pop
    ; dw_1.object.name.color = "255~tif(id > 1, 65280, 255)"
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_ref member rowscriber.object
    dot 0
    push_const_string "name"
    copy_const_string 1
    push_const_bool false
    dotfunccall __get_attribute@22, 2, 0
    pop_n_times 3
    push_const_string "color"
    copy_const_string 1
    push_const_string "255\tif(id > 1, 65280, 255)"
    copy_const_string 1
    dotfunccall __set_attribute@21, 2, 0
    pop_n_times 3
    pop
    push_const_string "color"
    copy_const_string 1
    eventcall w_main.of_read, 1, 0, 0
    pop
    ; dw_1.object.data[2, 1] = 42
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_ref member rowscriber.object
    dot 0
    push_const_string "data"
    copy_const_string 1
    push_const_uint 2
    push_const_long 2
    push_const_long 1
    build_unbounded_arraylist 2, 0x1D00, 2
    push_const_long 42
    dotfunccall __set_attribute_item@23, 4, 0
    pop_n_times 5
    pop
    ; dw_1.object.data[2, 1]
    push_const_string "data"
    copy_const_string 1
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_ref member rowscriber.object
    dot 0
    push_const_string "data"
    copy_const_string 1
    push_const_uint 2
    push_const_long 2
    push_const_long 1
    build_unbounded_arraylist 2, 0x1D00, 2
    push_const_bool true
    dotfunccall_any __get_attribute_item@24, 4, 0
    pop_n_times 5
    cnv_any_to_double 1
    eventcall w_main.lf_number, 2, 0, 0
    pop_pop
    ; dw_1.getitemnumber(2, 1)
    push_const_string "getitemnumber"
    copy_const_string 1
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_long 2
    push_const_int 1
    dotfunccall_double dw_1.getitemnumber@266, 2, 0
    pop_n_times 3
    eventcall w_main.lf_number, 2, 0, 0
    pop_pop
    eventcall w_main.of_kept_rows, 0, 0, 0
    pop
    push_const_long 0
    return 1, 0
  end
  event long close()
    local rzobject lo_kept
    local string ls_errors
    eventcall w_main.lf_end, 0, 0, 0
    push_local_var_lv lo_kept
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    push_const_ref member rowscriber.object
    dot 0
    assign_obinst 0
    ; dw_1.create(<the same syntax>, ls_errors)
    push_this
    push_const_ref member w_main.dw_1
    dot 0
    eventcall w_main.lf_syntax, 0, 0, 0
    push_result
    push_local_var_rp ls_errors
    dotfunccall dw_1.create@360, 2, 0
    pop_n_times 3
    pop
    push_const_string "created"
    copy_const_string 1
    push_local_var ls_errors
    eventcall w_main.lf_said, 2, 0, 0
    pop_pop
    ; lo_kept.name.width: the object is gone
    push_const_string "rows"
    copy_const_string 1
    push_local_var lo_kept
    push_const_string "name"
    copy_const_string 1
    push_const_bool false
    dotfunccall __get_attribute@22, 2, 0
    pop_n_times 3
    push_const_string "width"
    copy_const_string 1
    push_const_bool true
    dotfunccall_any __get_attribute@22, 2, 0
    pop_n_times 3
    cnv_any_to_string 1
    eventcall w_main.lf_said, 2, 0, 0
    pop_pop
    push_const_long 0
    return 1, 0
  end
endclass

class a_object : application
  external function string lf_library() library "kv_rzprobe.dll" alias "kv_rz_library"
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
    eventcall a_object.lf_library, 0, 0, 0
    push_result
    push_func_class systemfunctions
    class_call 344, 1, 0
    pop
    push_local_var_rp lw_main
    push_func_class systemfunctions
    class_call 136, 1, 0
    pop
    push_const_long 0
    return 1, 0
  end
endclass
