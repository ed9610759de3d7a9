; A global function without arguments.
group "functions.kvl" "f_seven.fun"
class f_seven : function_object
  function double f_seven()
    push_const_double 7
    return 1, 0
  end
endclass
