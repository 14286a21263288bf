/* The lines of a short visit of The Tovrin ("tea", then No), as it leaves
   them on the normal screen or prints them to a pipe: the peers print the
   same. */
static const char* const visitLines[] = {"The Tovrin version 1.0",
                                         "What would you like, sir?",
                                         " tea",
                                         "The Tovrin gives you tea",
                                         "",
                                         "Would you like something else, sir?",
                                         "1.Yes/2.No 2",
                                         "",
                                         "The Tovrin has left."};
