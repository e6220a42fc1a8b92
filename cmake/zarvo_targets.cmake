# Shared target settings, and the helper that builds a component of the
# module twice: for the tests and lean for the module.

# What every target of the project's own code gets: sources include each
# other from the top ("convert/frame_converters.h"), warnings on, and the
# sanitizers or fuzzing coverage when the preset asks for them.
# Generated headers ("plugin/zarvo_version.h") sit in the build tree's
# generated/ folder.
set(ZARVO_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
add_library(zarvo_code_options INTERFACE)
target_include_directories(zarvo_code_options INTERFACE ${PROJECT_SOURCE_DIR} ${ZARVO_GENERATED_DIR})
target_compile_options(zarvo_code_options INTERFACE -Wall -Wextra)
if(ZARVO_SANITIZE)
  target_compile_options(zarvo_code_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(zarvo_code_options INTERFACE -fsanitize=address,undefined)
endif()
if(ZARVO_FUZZERS)
  # Coverage for everything the fuzzers reach; they link libFuzzer itself.
  target_compile_options(zarvo_code_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# The module's code is plain C with C++ syntax: it throws nothing, asks no
# type at run time and is never unwound through. Compiled so, it needs
# neither libstdc++ nor the unwinder, and zarvo.auo carries only itself.
add_library(zarvo_module_options INTERFACE)
target_include_directories(zarvo_module_options INTERFACE ${PROJECT_SOURCE_DIR} ${ZARVO_GENERATED_DIR})
target_compile_options(zarvo_module_options INTERFACE
  -Wall -Wextra -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables)

# zarvo_add_module_component(NAME SOURCES...): one component of the
# module's code, built twice.
#   NAME         a static library for tests, benchmarks, fuzzers and
#                zarvo-host, with the toolchain's usual runtime;
#   NAME_module  (32-bit Windows only) the same sources as objects for
#                zarvo.auo, compiled with zarvo_module_options.
# Source file properties (the MMX switch) apply to both, as both are made in
# the component's own folder.
function(zarvo_add_module_component name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC zarvo_code_options)
  if(WIN32)
    add_library(${name}_module OBJECT ${ARGN})
    target_link_libraries(${name}_module PRIVATE zarvo_module_options)
  endif()
endfunction()
