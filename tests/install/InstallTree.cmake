# Installs the build tree BUILD into the fresh DESTDIR ROOT under PREFIX, and copies EXTRA (a test
# that must run from the installed bin folder) beside the programs.
file(REMOVE_RECURSE ${ROOT})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${ROOT} ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
file(COPY ${EXTRA} DESTINATION ${ROOT}${PREFIX}/bin)
