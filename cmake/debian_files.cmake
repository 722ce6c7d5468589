# The files the Debian package carries besides the common ones: the man pages compressed, the
# Debian changelog for this version and the machine-readable copyright, in Debian's doc layout.
# Whoever builds a package to hand out sets the maintainer; the placeholders say so.
set(TALVO2_MAINTAINER_NAME "Unset Maintainer Name" CACHE STRING
  "Name in the package's Maintainer field; set -DTALVO2_MAINTAINER_NAME=... to hand it out")
set(TALVO2_MAINTAINER_EMAIL "set-TALVO2_MAINTAINER_EMAIL@example.org" CACHE STRING
  "E-mail address in the package's Maintainer field; set -DTALVO2_MAINTAINER_EMAIL=...")
set(TALVO2_DEBIAN_REVISION 1 CACHE STRING "Debian revision of the package's version")

find_program(GZIP_PROGRAM gzip REQUIRED)
set(debian_dir ${CMAKE_BINARY_DIR}/debian)
file(MAKE_DIRECTORY ${debian_dir})

# The copyright file: the licence's text as the MIT (Expat) licence's paragraph.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE license_lines)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license_text)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_line "${license_text}")
set(copyright_holder ${CMAKE_MATCH_1})
set(license_body "")
set(past_header FALSE)
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Permission is hereby")
    set(past_header TRUE)
  endif()
  if(past_header)
    if(line STREQUAL "")
      string(APPEND license_body " .\n")
    else()
      string(APPEND license_body " ${line}\n")
    endif()
  endif()
endforeach()
file(WRITE ${debian_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: talvo2
Upstream-Contact: ${TALVO2_MAINTAINER_NAME} <${TALVO2_MAINTAINER_EMAIL}>

Files: *
Copyright: ${copyright_holder}
License: Expat
Comment: Expat is Debian's name for the MIT licence.

License: Expat
${license_body}")

# The changelog: one entry for the version being built.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${debian_dir}/changelog
"talvo2 (${PROJECT_VERSION}-${TALVO2_DEBIAN_REVISION}) unstable; urgency=medium

  * Package of talvo2 ${PROJECT_VERSION}.

 -- ${TALVO2_MAINTAINER_NAME} <${TALVO2_MAINTAINER_EMAIL}>  ${changelog_date}
")

# gzip -9n: the best compression and no name or time stamp, as Debian asks.
foreach(pair man/talvo2.1:talvo2.1 man/tintaro.1:tintaro.1 debian/changelog:changelog.Debian)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 name)
  execute_process(COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_BINARY_DIR}/${source}
    OUTPUT_FILE ${debian_dir}/${name}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()

install(FILES ${debian_dir}/talvo2.1.gz ${debian_dir}/tintaro.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${debian_dir}/copyright ${debian_dir}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME talvo2 COMPONENT debian EXCLUDE_FROM_ALL)
