# shellcheck shell=bash
# Sourced by the sanitised test runs: how AddressSanitizer and
# UndefinedBehaviorSanitizer behave while the tests run.
# Leaks are not what these runs look for (the platform libraries keep a few
# on purpose); every freed block is filled so that reading it goes wrong.
# The web engine library, built without the sanitizer, frees some of its own
# objects with another size than it made them with; that check alone is
# off, so that the tests that open a post (and its web view) run too.
# Any undefined behaviour (float-to-integer overflow included) ends the
# program with its stack.
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:max_free_fill_size=65536:free_fill_byte=190:malloc_fill_byte=190:new_delete_type_mismatch=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
