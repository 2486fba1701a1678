# The Windows build's tests, run under Wine through CMAKE_CROSSCOMPILING_EMULATOR (tests/support/with-wine.sh,
# set by scripts/test-windows.sh): the test programs of the folders that need no X display, each test
# listed on its own, and end-to-end checks of the programs and the installer from tests/windows/.
include(GoogleTest)

# Test files that only run on Linux, each with its reason.
set(omro_linux_only_test_files
    # The settings' Linux folders, through setenv and child processes; model/windows/ tests the Windows ones.
    model/ModelSettingsTests.cpp
    # Starts omro-cli with posix_spawn and sends it SIGINT and SIGTERM; cli-output.sh runs its upgrades.
    cli/CliFirmwareTests.cpp
    # A file-size limit (setrlimit) stands for a full disk.
    firmware/FailedDownloadWriteTests.cpp
    # Checks the folder's POSIX mode bits (0700).
    firmware/PrivateTemporaryFolderTests.cpp
    # Runs omro-cli through /bin/sh with ulimit and FIFOs.
    cli/HostileInputTests.cpp
    # Run omro-cli through /bin/sh for its standard output and error; cli-output.sh compares them instead.
    cli/CliCheckAndChartTests.cpp
    cli/CliMapFileTests.cpp
    cli/CliMappingTests.cpp
)

# Single tests that cannot run under Wine, each with its reason: a gtest filter of the names left out.
set(omro_not_under_wine
    # Wine's WinINet does not end a wait for headers when the request is closed from another thread, as
    # Windows does, so a server that sends its headers one byte a second holds the request past its deadline.
    FirmwareCatalogue.slowEndlessAndRedirectedAnswersFailInBoundedTime
)
list(JOIN omro_not_under_wine ":" omro_not_under_wine_filter)

function(omro_windows_test_program folder)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
                                        ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/windows/*.cpp)
    foreach(file ${omro_linux_only_test_files})
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
    if(NOT sources)
        return()
    endif()
    set(target omro_${folder}_tests)
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE omro_test_support ${ARGN})
    target_compile_options(${target} PRIVATE -Wall -Wno-unused-parameter)
    # Wine starts slowly on a busy machine: generous limits, never a timing assertion.
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 300
        TEST_FILTER "-${omro_not_under_wine_filter}"
        PROPERTIES TIMEOUT 600 ENVIRONMENT "OMRO_CLI=$<TARGET_FILE:omro-cli>")
endfunction()

omro_windows_test_program(model omro_model)
omro_windows_test_program(device omro_device)
omro_windows_test_program(firmware omro_firmware)
omro_windows_test_program(simulation omro_simulation)
omro_windows_test_program(cli omro_firmware)
omro_windows_test_program(fuzz omro_firmware)
if(TARGET omro_fuzz_tests)
    file(GLOB omro_fuzz_entries CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*Target.cpp)
    target_sources(omro_fuzz_tests PRIVATE ${omro_fuzz_entries} ${PROJECT_SOURCE_DIR}/fuzz/FuzzCheck.cpp)
    target_include_directories(omro_fuzz_tests PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
    target_compile_definitions(omro_fuzz_tests PRIVATE OMRO_FUZZ_CORPUS_DIR="${PROJECT_SOURCE_DIR}/fuzz/corpus")
endif()

# End-to-end, on the programs as shipped: compared with the Linux omro-cli of the same sources.
set(OMRO_LINUX_CLI "${PROJECT_SOURCE_DIR}/build/omro-cli" CACHE FILEPATH "The Linux omro-cli the Windows programs are compared with")
foreach(check cli-output https-catalogue editor installer)
    add_test(NAME Windows.${check} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/${check}.sh ${CMAKE_BINARY_DIR} ${OMRO_LINUX_CLI})
endforeach()
# Each runs Wine processes of its own for a minute or more; the editor's check also its own X server.
set_tests_properties(Windows.cli-output Windows.https-catalogue Windows.editor Windows.installer PROPERTIES TIMEOUT 900)
