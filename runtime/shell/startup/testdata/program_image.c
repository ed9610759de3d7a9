/* The image of the start-up tests' programs: a library is appended behind
 * a copy of it, and the copy is loaded as the module a run is given. */
int kv_program_image(void) { return 1; }
