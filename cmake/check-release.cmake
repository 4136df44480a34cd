# Makes the release archive and checks what it holds, and that the README's
# release section names this version's archive:
#   cmake -DBUILD=... -DVERSION=... -DREADME=... -P check-release.cmake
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
file(READ "${README}" readme)
string(FIND "${readme}" "${name}.zip" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the README does not name ${name}.zip")
endif()
