; A cursor local of the application's open event, which the runtime calls
; from outside the group; the exit code is the OPEN's sqlcode.
group "kvoc.kvl" "kvoc.apl"
global message message
global transaction gt_tr
global long gl_code
class kvoc : application
  function long of_decls()
    sql c_items "select id from items" name "c_items" columns 1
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
    cursor c_items c_items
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
    push_local_var c_items
    push_shared_var gt_tr
    dbopen 0
    push_shared_var_lv gl_code
    push_shared_var gt_tr
    push_const_ref member transaction.sqlcode
    dot 0
    assign_long 0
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
