/*
 * Turns a false condition into a line on stderr naming the place and the expression, then aborts.
 */
#pragma once
// What the harnesses share: a broken promise stops the run as a crash.

#include <cstdio>
#include <cstdlib>

// The do/while makes it a single statement, usable under an unbraced if. Unlike assert, it still
// evaluates the condition when NDEBUG is set.
#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "%s:%d: promise broken: %s\n", __FILE__, __LINE__, #cond);                            \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)
