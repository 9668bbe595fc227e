# Compiler cache and linker choices that keep rebuilds fast, also for a fresh clone in
# another folder (docs/building.md).

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT QV_NO_CCACHE)
  set(QV_CCACHE ON)
endif()

# Precompiled headers pay only without the compiler cache: a precompiled header holds the
# absolute paths of its folder, so every compile that reads it misses the cache in a clone
# in another folder.
if(QV_CCACHE)
  option(QV_USE_PCH "Precompiled headers" OFF)
else()
  option(QV_USE_PCH "Precompiled headers" ON)
endif()

if(QV_CCACHE)
  # base_dir makes paths inside the clone relative, so two clones share cache entries;
  # hash_dir off drops the working folder from the hash (debug info then names the folder
  # of the build that filled the cache). No compile line may carry another absolute path of
  # the clone (a definition, an include of a generated file): ccache hashes it as written.
  # The sloppiness settings let ccache cache compiles that use precompiled headers. -Werror
  # (QV_WERROR) stays out of the hash, so CI's build shares the entries of other builds; a hit
  # repeats its compile's warnings without failing, which ./test checks for in CI.
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
      CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime,locale
      CCACHE_MAXSIZE=5G
      CCACHE_IGNOREOPTIONS=-Werror
      ${CCACHE_PROGRAM})
  if(QV_USE_PCH)
    add_compile_options(-fpch-preprocess)
  endif()
endif()

# A faster linker where one is installed.
find_program(QV_MOLD mold)
find_program(QV_LLD ld.lld)
if(QV_MOLD)
  add_link_options(-fuse-ld=mold)
elseif(QV_LLD)
  add_link_options(-fuse-ld=lld)
endif()
