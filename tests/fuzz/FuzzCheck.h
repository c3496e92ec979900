#pragma once
// A failed check in a fuzz target: print what was expected and abort, so
// that libFuzzer keeps the input as a crash and the replay tests fail.

#include <cstdio>
#include <cstdlib>

#define RQ_FUZZ_CHECK(condition, ...)                                                      \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: check failed: %s\n  ", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                                   \
      std::fprintf(stderr, "\n");                                                          \
      std::abort();                                                                        \
    }                                                                                      \
  } while (false)
