#pragma once
// Tests that measure what the sanitizers change (the memory a process holds) or that fault on
// purpose (crash reports: the sanitizers take the signal first) skip in a build with them
// (QV_SANITIZE, cmake/sanitize.cmake).
#include <gtest/gtest.h>

#ifdef QV_SANITIZED
#define QV_SKIP_UNDER_SANITIZERS(why) GTEST_SKIP() << "not under the sanitizers: " << (why)
#else
#define QV_SKIP_UNDER_SANITIZERS(why) static_cast<void>(why)
#endif
