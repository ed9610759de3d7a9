; A global function of a number: its argument doubled.
group "functions.kvl" "f_twice.fun"
class f_twice : function_object
  function double f_twice(double ad_x)
    push_local_var_double ad_x
    push_const_double 2
    mult_double
    return 1, 0
  end
endclass
