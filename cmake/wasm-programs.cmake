# What the browser build makes of the libraries: omro-cli for node, on the real file system, with the same
# command table as on Linux and Windows (the commands that need a window or the system's MIDI ports say
# that this build has none).
omro_platform_sources(omro_cli_sources cli)
add_executable(omro-cli ${omro_cli_sources})
target_link_libraries(omro-cli PRIVATE omro_simulation)
target_compile_definitions(omro-cli PRIVATE OMRO_VERSION="${PROJECT_VERSION}")
target_compile_options(omro-cli PRIVATE -Wall -Wextra -Wno-unused-parameter)
# The exit status is main's (EXIT_RUNTIME); the heap grows with the files read.
target_link_options(omro-cli PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node
    # node 18 and 20 fetch the .wasm beside it as a URL and fail; carried inside the script, it needs no fetch.
    -sSINGLE_FILE=1)
set_target_properties(omro-cli PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX .js)
