# Makes the release archive afresh and checks what it holds, that its program is
# stripped, and that the README's release section names this version's archive:
#   cmake -DBUILD=... -DVERSION=... -DREADME=... -DOBJDUMP=... -P check-release.cmake
file(REMOVE_RECURSE "${BUILD}/archive")
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD}" --target archive
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
    message(FATAL_ERROR "the archive target failed")
endif()
set(name "tarrowin-${VERSION}-win32")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar tf "${BUILD}/archive/${name}.zip"
                OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
set(expected "")
foreach(entry tarrowin.exe README.txt examples/capitals.csv examples/kanji.csv examples/katakana.csv)
    string(APPEND expected "${name}/${entry}\n")
endforeach()
if(failed OR NOT listing STREQUAL expected)
    message(FATAL_ERROR "the release archive holds\n${listing}instead of\n${expected}")
endif()
set(unpacked "${BUILD}/archive/unpacked")
file(MAKE_DIRECTORY "${unpacked}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "../${name}.zip" WORKING_DIRECTORY "${unpacked}")
execute_process(COMMAND "${OBJDUMP}" -h "${unpacked}/${name}/tarrowin.exe" OUTPUT_VARIABLE sections)
if(NOT sections MATCHES "\\.text" OR sections MATCHES "\\.debug_")
    message(FATAL_ERROR "the program in the archive is not a stripped program:\n${sections}")
endif()
file(REMOVE_RECURSE "${unpacked}")

file(READ "${README}" readme)
string(FIND "${readme}" "${name}.zip" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the README does not name ${name}.zip")
endif()
