# Build conventions shared by every target of the project.

set(HEYU_WARNINGS -Wall -Wextra -Wpedantic -Wshadow)

if(HEYU_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Every target includes headers spelled from the module root ("data/TMainDM.h").
function(heyu_target_defaults target)
    target_compile_options(${target} PRIVATE ${HEYU_WARNINGS})
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
endfunction()

# One library per module, from the sources of its folder. A module without sources yet is an
# interface target so that dependants can already name it.
function(heyu_module name)
    cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(excluded ${ARG_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "/${excluded}$")
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources} ${headers})
        heyu_target_defaults(${name})
        target_link_libraries(${name} PUBLIC ${ARG_LIBS})
        # Automatic moc does not notice a header the glob adds to an existing build tree, and the
        # tree would link without the new class's moc: when the files change, its stamp goes.
        set(files_list ${CMAKE_CURRENT_BINARY_DIR}/${name}_files.txt)
        set(files "${sources};${headers}")
        if(EXISTS ${files_list})
            file(READ ${files_list} previous_files)
        endif()
        if(NOT "${previous_files}" STREQUAL "${files}")
            file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
            file(WRITE ${files_list} "${files}")
        endif()
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    endif()
endfunction()

# One QtTest executable per class or window, registered with CTest under its labels.
# GUI tests run on the offscreen platform; tests that skip themselves are reported as skipped.
# COMMAND runs the executable from elsewhere (a copy in an installed tree).
function(heyu_test name)
    cmake_parse_arguments(ARG "" "COMMAND" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    heyu_target_defaults(${name})
    target_link_libraries(${name} PRIVATE heyu_testsupport Qt6::Test ${ARG_LIBS})
    if(NOT ARG_COMMAND)
        set(ARG_COMMAND ${name})
    endif()
    add_test(NAME ${name} COMMAND ${ARG_COMMAND})
    set_tests_properties(${name} PROPERTIES
        LABELS "${ARG_LABELS}"
        # Skipped only when nothing failed: a skipped row must not hide a failed one.
        SKIP_REGULAR_EXPRESSION "Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped"
        # Each test keeps the user settings it writes (column widths) in a folder of its own.
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;HEYU_REPORT_DIR=${PROJECT_BINARY_DIR}/app/Report;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}-settings"
        TIMEOUT 600)
endfunction()

# Install layout: bin/, share/heyu-stock/ and the desktop's share/ folders under any prefix.
# The program finds its data folder relative to its own folder, so the tree can be moved.
include(GNUInstallDirs)
set(HEYU_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/heyu-stock)
file(RELATIVE_PATH HEYU_DATA_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${HEYU_INSTALL_DATADIR})
