; An application that traces its own run: its open event opens acc.trc
; (timer kind 1), switches the kinds on, begins, runs the work and ends and
; closes the trace (started with "unclosed" it leaves the trace open); the
; exit code is 0 when every trace function answered 1.
;
; The work and what the trace must show of it:
;   of_main calls of_g three times (lines 50, 51, 52);
;   of_g calls of_f from two lines (30, 31): of_f runs 6 times;
;   of_rec(4) recurses to depth 4 (line 53 calls it, line 41 recurses);
;   an u_item is made (line 54) and destroyed (line 55);
;   a SELECT INTO over esql.db (line 56);
;   a forced collection (line 57);
;   traceuser(7, "user seven") (line 58), traceerror(3, "error three") (line 59).
group "kvtr.kvl" "kvtr.apl"
global message message
global transaction gt_tr
global long gl_code
global long gl_id
class u_item : nonvisualobject
endclass
class kvtr : application
  external function long rt_garbage_collection_hack() library "kvvm70j.dll"
  function long of_decls()
    sql c_items "select id from items" name "c_items" columns 1
    sql s_sel "select id from items" select c_items columns 1
    push_const_long 0
    return 1, 0
  end
  function boolean of_f(ref string as_s, readonly long al_n)
    .line 20
    push_const_bool true
    return 1, 0
  end
  function long of_g()
    local string ls_s
    .line 30
    push_local_var_rp ls_s
    push_const_long 1
    eventcall kvtr.of_f, 2, 0, 0
    pop_n_times 2
    pop
    .line 31
    push_local_var_rp ls_s
    push_const_long 2
    eventcall kvtr.of_f, 2, 0, 0
    pop_n_times 2
    pop
    .line 32
    push_const_long 0
    return 1, 0
  end
  function long of_rec(long al_n)
    .line 40
    push_local_var al_n
    push_const_long 1
    gt_long
    jumpfalse done
    .line 41
    push_local_var al_n
    push_const_long 1
    sub_long
    eventcall kvtr.of_rec, 1, 0, 0
    pop_n_times 1
    pop
  done:
    .line 42
    push_local_var al_n
    return 1, 0
  end
  function long of_main()
    local u_item lu_item
    .line 50
    eventcall kvtr.of_g, 0, 0, 0
    pop_n_times 0
    pop
    .line 51
    eventcall kvtr.of_g, 0, 0, 0
    pop_n_times 0
    pop
    .line 52
    eventcall kvtr.of_g, 0, 0, 0
    pop_n_times 0
    pop
    .line 53
    push_const_long 4
    eventcall kvtr.of_rec, 1, 0, 0
    pop_n_times 1
    pop
    .line 54
    push_local_var_lv lu_item
    create_ext_obj class u_item
    assign_obinst 0
    .line 55
    push_local_var lu_item
    destroy
    .line 56
    push_shared_var_lv gl_id
    push_shared_var gt_tr
    dbselect s_sel, 0, 1
    .line 57
    eventcall kvtr.rt_garbage_collection_hack, 0, 0, 0
    pop_n_times 0
    pop
    .line 58
    push_const_uint 7
    push_const_string "user seven"
    copy_const_string 1
    push_func_class systemfunctions
    class_call 377, 2, 0
    push_result
    pop
    .line 59
    push_const_uint 3
    push_const_string "error three"
    copy_const_string 1
    push_func_class systemfunctions
    class_call 378, 2, 0
    push_result
    pop
    .line 60
    push_const_long 0
    return 1, 0
  end
  ; Adds 1 to gl_code unless the trace function's answer on top is 1.
  function long of_ok(long al_rc)
    push_local_var al_rc
    push_const_long 1
    eq_long
    jumptrue good
    push_shared_var_lv gl_code
    push_shared_var gl_code
    push_const_long 1
    add_long
    assign_long 0
  good:
    push_const_long 0
    return 1, 0
  end
  event long create()
    push_shared_var_lv message
    push_const_string "message"
    create_using 0
    assign_obinst 0
    push_const_long 0
    return 1, 0
  end
  event long open(string commandline)
    push_shared_var_lv gt_tr
    push_const_string "transaction"
    create_using 0
    assign_obinst 0
    push_shared_var gt_tr
    push_const_ref member transaction.dbms
    dot_lv 1
    push_const_string "SQLite"
    copy_const_string 1
    assign_string 2
    push_shared_var gt_tr
    push_const_ref member transaction.database
    dot_lv 1
    push_const_string "esql.db"
    copy_const_string 1
    assign_string 2
    push_shared_var gt_tr
    dbstart
    ; traceopen("acc.trc", timernone!)
    push_const_string "acc.trc"
    copy_const_string 1
    push_const_enum 1, 16556
    push_func_class systemfunctions
    class_call 371, 2, 0
    push_result
    eventcall kvtr.of_ok, 1, 0, 0
    pop_n_times 1
    pop
    ; traceenableactivity of routines, lines, SQL, objects made and
    ; destroyed, user and error events, collections
    push_const_enum 1, 16557
    push_func_class systemfunctions
    class_call 375, 1, 0
    push_result
    eventcall kvtr.of_ok, 1, 0, 0
    pop_n_times 1
    pop
    push_const_enum 2, 16557
    push_func_class systemfunctions
    class_call 375, 1, 0
    push_result
    eventcall kvtr.of_ok, 1, 0, 0
    pop_n_times 1
    pop
    push_const_enum 4, 16557
    push_func_class systemfunctions
    class_call 375, 1, 0
    push_result
    eventcall kvtr.of_ok, 1, 0, 0
    pop_n_times 1
    pop
    push_const_enum 5, 16557
    push_func_class systemfunctions
    class_call 375, 1, 0
    push_result
    eventcall kvtr.of_ok, 1, 0, 0
    pop_n_times 1
    pop
    push_const_enum 6, 16557
    push_func_class systemfunctions
    class_call 375, 1, 0
    push_result
    eventcall kvtr.of_ok, 1, 0, 0
    pop_n_times 1
    pop
    push_const_enum 7, 16557
    push_func_class systemfunctions
    class_call 375, 1, 0
    push_result
    eventcall kvtr.of_ok, 1, 0, 0
    pop_n_times 1
    pop
    push_const_enum 8, 16557
    push_func_class systemfunctions
    class_call 375, 1, 0
    push_result
    eventcall kvtr.of_ok, 1, 0, 0
    pop_n_times 1
    pop
    push_const_enum 10, 16557
    push_func_class systemfunctions
    class_call 375, 1, 0
    push_result
    eventcall kvtr.of_ok, 1, 0, 0
    pop_n_times 1
    pop
    ; tracebegin("acceptance")
    push_const_string "acceptance"
    copy_const_string 1
    push_func_class systemfunctions
    class_call 373, 1, 0
    push_result
    eventcall kvtr.of_ok, 1, 0, 0
    pop_n_times 1
    pop
    eventcall kvtr.of_main, 0, 0, 0
    pop_n_times 0
    pop
    ; Started with "unclosed" the trace stays begun and open as the
    ; application ends.
    push_local_var commandline
    push_const_string "unclosed"
    eq_string 0, 0
    jumptrue finished
    ; traceend(), traceclose()
    push_func_class systemfunctions
    class_call 374, 0, 0
    push_result
    eventcall kvtr.of_ok, 1, 0, 0
    pop_n_times 1
    pop
    push_func_class systemfunctions
    class_call 372, 0, 0
    push_result
    eventcall kvtr.of_ok, 1, 0, 0
    pop_n_times 1
    pop
  finished:
    push_const_long 0
    return 1, 0
  end
  event long close()
    push_shared_var message
    push_const_ref member message.longparm
    dot_lv 1
    push_shared_var gl_code
    assign_long 2
    push_const_long 0
    return 1, 0
  end
endclass
