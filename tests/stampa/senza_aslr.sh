#!/bin/sh
# Runs the sanitized test with the addresses of its mappings not randomised where the system lets
# a process ask it: on kernels that randomise with more bits than this compiler's AddressSanitizer
# expects, its shadow memory can collide with the program's mappings before main() runs.
if setarch "$(uname -m)" -R true 2>/dev/null; then exec setarch "$(uname -m)" -R "$@"; fi
exec "$@"
