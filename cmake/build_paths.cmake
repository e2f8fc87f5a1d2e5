# No path of the build machine goes into the binaries: the game finds its data from
# where it runs, and file names in assert messages and debug information are relative.
# The build tree runs like an installed one: its assets lie beside the executable.
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/assets ${PROJECT_BINARY_DIR}/assets SYMBOLIC)
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
