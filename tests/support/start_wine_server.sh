#!/bin/sh
# Starts one persistent Wine server for a run of the Windows suite, with the prefix's own services
# started by it: a test that starts while the last one's server is shutting down would lose its
# connection, and services started by a test would hold its output open. They run in the
# background, so they must not hold CTest's output pipes either. A server left by an interrupted
# run is ended first: a second one cannot start beside it. A server cannot start in a prefix that
# does not exist yet (a WINEPREFIX of the user's that no build has used): its folder is made, and
# wineboot fills it.
#
# The server starts as the emulator's programs do (AFFINE_WINE_LAUNCHER, the command before Wine's:
# without address-space randomisation).
#
# usage: start_wine_server.sh WINESERVER EMULATOR...   (EMULATOR: the command that runs a Windows program)
exec </dev/null >/dev/null 2>&1
server=$1
shift
"$server" --kill
"$server" --wait
# shellcheck disable=SC2086  # the launcher is a command line, a word an argument
mkdir -p "${WINEPREFIX:-$HOME/.wine}" && $AFFINE_WINE_LAUNCHER "$server" --persistent && "$@" wineboot
