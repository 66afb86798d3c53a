#!/usr/bin/env bash
# Runs a test command inside a private D-Bus session with an unlocked
# gnome-keyring, under a throwaway HOME. Exits 77 (skipped) when no such
# session can be started here.
set -euo pipefail
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
    echo "skipped: dbus-run-session or gnome-keyring-daemon is not installed"
    exit 77
fi
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/share"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
exec dbus-run-session -- bash -c '
    if ! printf "keyring-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; then
        echo "skipped: gnome-keyring-daemon could not start in the D-Bus session"
        exit 77
    fi
    exec "$@"' run-with-keyring "$@"
