#!/bin/sh
# A stand-in command interpreter that takes its time, as a hung one would:
# whatever it is asked, it starts a sleep of SLEEP_SECONDS (1000 when unset)
# as a child of its own, writes its process id and the sleep's on one line
# to the file named by PID_FILE (when set), and waits for the sleep, then
# ends with status 0. The sleep stays in the interpreter's process group,
# so only an end of the whole group leaves nothing behind.
sleep "${SLEEP_SECONDS:-1000}" &
if [ -n "$PID_FILE" ]; then
  echo "$$ $!" > "$PID_FILE.part" && mv "$PID_FILE.part" "$PID_FILE"
fi
wait
