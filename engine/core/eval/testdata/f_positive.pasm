; A global boolean function: whether its argument is above 0.
group "functions.kvl" "f_positive.fun"
class f_positive : function_object
  function boolean f_positive(double ad_x)
    push_local_var_double ad_x
    push_const_double 0
    gt_double
    return 1, 0
  end
endclass
