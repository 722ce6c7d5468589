# How the programs are linked. As shared libraries, libstdc++, libgcc_s and libuchardet (which
# loads libstdc++ itself) are mapped and relocated by the loader before main, on every start
# (about a quarter of the first frame, bench/README.md); linked in, they cost the start
# nothing. Debian ships their static archives. libc and ncurses stay shared (lintian reports a
# linked-in ncurses as an embedded library), and so does libxxhash, a small C library whose
# static archive lacks the vector-unit dispatch the checksum uses. The sanitizer and fuzz
# builds keep everything shared, as their runtimes expect.
option(TALVO2_LINK_STATIC "Link libstdc++, libgcc and libuchardet into the programs" ON)
set(TALVO2_STATIC_RUNTIME ${TALVO2_LINK_STATIC})
if(TALVO2_SANITIZE OR TALVO2_FUZZ)
  set(TALVO2_STATIC_RUNTIME OFF)
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(UCHARDET REQUIRED IMPORTED_TARGET uchardet)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)

# talvo2_<name>_library: the pkg-config module's library, its static archive when the runtime is
# linked in.
function(talvo2_linked_library name module archive)
  add_library(talvo2_${name}_library INTERFACE)
  if(TALVO2_STATIC_RUNTIME)
    find_library(${module}_ARCHIVE NAMES ${archive} HINTS ${${module}_LIBRARY_DIRS} REQUIRED)
    target_link_libraries(talvo2_${name}_library INTERFACE ${${module}_ARCHIVE})
    target_include_directories(talvo2_${name}_library INTERFACE ${${module}_INCLUDE_DIRS})
  else()
    target_link_libraries(talvo2_${name}_library INTERFACE PkgConfig::${module})
  endif()
endfunction()
talvo2_linked_library(uchardet UCHARDET libuchardet.a)
add_library(talvo2_xxhash_library INTERFACE)
target_link_libraries(talvo2_xxhash_library INTERFACE PkgConfig::XXHASH)

# The loader's work for what stays shared: relative relocations packed (DT_RELR, where the
# linker has it), all symbols bound at once (Debian's bindnow hardening as well), and the
# sections no code reaches left out of the file.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" TALVO2_HAVE_PACKED_RELOCS)
set(TALVO2_PROGRAM_LINK_OPTIONS -Wl,-O1 -Wl,--as-needed -Wl,-z,now -Wl,--gc-sections)
if(TALVO2_HAVE_PACKED_RELOCS)
  list(APPEND TALVO2_PROGRAM_LINK_OPTIONS -Wl,-z,pack-relative-relocs)
endif()

# A program's link: those options, and the C++ runtime linked in (only the programs: the tests
# keep it shared).
function(talvo2_program target)
  target_link_options(${target} PRIVATE ${TALVO2_PROGRAM_LINK_OPTIONS})
  if(TALVO2_STATIC_RUNTIME)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
