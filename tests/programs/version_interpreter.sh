#!/bin/sh
# A stand-in command interpreter for the operating-system probe's tests.
# Called as "version_interpreter.sh /c ver", it prints the text of the
# environment variable VERSION_TEXT (backslash escapes such as \n and \r
# taken as printf's %b takes them); any other call prints nothing and ends
# with status 1, so a call of the wrong shape shows in the tests. It also
# tries to reach the terminal, on its standard error and on /dev/tty, which
# must show nowhere.
echo "interpreter noise" >&2
(echo "interpreter noise" > /dev/tty) 2>/dev/null
if [ "$#" -eq 2 ] && [ "$1" = "/c" ] && [ "$2" = "ver" ]; then
  printf '%b' "$VERSION_TEXT"
  exit 0
fi
exit 1
