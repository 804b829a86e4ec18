#!/bin/sh
# Runs an emulated test program and passes its exit status on, printing it where it is not 0: a
# program that ends before its first word leaves the status in the suite's log, which CTest's
# report would not give (a status and a signal both read "fail" there).
#
# usage: say_exit_status.sh EMULATOR... PROGRAM [ARGUMENTS...]
"$@"
status=$?
[ "$status" -eq 0 ] || echo "exit status $status: $*" >&2
exit "$status"
