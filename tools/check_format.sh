#!/bin/sh
# Fails when a C++ file of src/, tests/, bench/ or tools/ differs from the format of .clang-format
# (clang-format 14, Debian's). Prints the places; `clang-format -i <file>` mends a file.
cd "$(dirname "$0")/.." || exit 2
find src tests bench tools \( -name '*.h' -o -name '*.cpp' \) -print0 |
    xargs -0 "${CLANG_FORMAT:-clang-format}" --dry-run --Werror
