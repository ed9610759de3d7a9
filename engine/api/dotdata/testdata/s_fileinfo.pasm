; A structure of two longs around two texts, written into rows of a table.
group "dotdata.kvl" "s_fileinfo.str"
class s_fileinfo : structure
  field long il_type
  field string is_path, is_name
  field long il_pos
endclass
