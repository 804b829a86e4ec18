# core: the arithmetic, the geometry and the resampling, without a GUI; seconds.

add_executable(core_tests area_reduction_test.cpp geometry_test.cpp soft_extended_test.cpp render_preview_test.cpp preview_equivalence_test.cpp
  colour_table_test.cpp bitmap_test.cpp)
target_link_libraries(core_tests PRIVATE test_support GTest::gtest_main)
target_compile_definitions(core_tests PRIVATE AFFINE_PICTURE="${picture}")
# The high-precision oracles need GNU MPFR (tests/support decides); without it (MinGW-w64) they are
# left out.
if(AFFINE_HAVE_MPFR)
  target_sources(core_tests PRIVATE trackbar_values_test.cpp geometry_reference_test.cpp sincos_test.cpp)
elseif(NOT WIN32 AND NOT EMSCRIPTEN)
  message(FATAL_ERROR "The core tests need GNU MPFR (Debian: libmpfr-dev)")
endif()
discover_tests(core_tests "" core ${sanitizer_env})

# The previews and outlines of a grid of settings against the digests an x86-64 build wrote
# (`scripts/remake_test_data.sh digests` makes them anew); then the same grid
# with the extended arithmetic in integers, where long double is the x87's format (elsewhere the
# first run already takes it).
add_executable(digest_grid digest_grid.cpp)
target_link_libraries(digest_grid PRIVATE test_support)
set(digest_tests same_bytes_as_x86_64)
set(digest_programs digest_grid)
if(TARGET resampling_integer)
  add_executable(digest_grid_integer digest_grid.cpp)
  target_link_libraries(digest_grid_integer PRIVATE resampling_integer test_support)
  target_compile_definitions(digest_grid_integer PRIVATE AFFINE_INTEGER_EXTENDED)  # calls that form
  list(APPEND digest_tests same_bytes_in_integer_arithmetic)
  list(APPEND digest_programs digest_grid_integer)
endif()
foreach(name program IN ZIP_LISTS digest_tests digest_programs)
  add_test(NAME ${name} COMMAND ${program} ${picture} ${CMAKE_CURRENT_SOURCE_DIR}/data/x86-64-digests.txt)
  set_tests_properties(${name} PROPERTIES LABELS core ENVIRONMENT "${sanitizer_env}" ${emulator_fixture})
endforeach()

# Checks of the source itself, once, on the build machine.
if(NOT CMAKE_CROSSCOMPILING)
  # The sine and cosine's tables are what their generator writes.
  add_test(NAME sincos_tables_match_their_generator
    COMMAND /bin/sh -c "\"$1\" \"$2\" | cmp - \"$3\"" sh ${DEBIAN_PYTHON3}
            ${PROJECT_SOURCE_DIR}/scripts/make_sincos_tables.py ${PROJECT_SOURCE_DIR}/arithmetic/SinCosTables.h)
  # Each layer includes only the layers before it, and only the window and the program use Qt.
  add_test(NAME layers_include_only_layers_before_them
    COMMAND ${AFFINE_PYTEST} ${CMAKE_CURRENT_SOURCE_DIR}/layering_test.py --root ${PROJECT_SOURCE_DIR})
  set_tests_properties(sincos_tables_match_their_generator layers_include_only_layers_before_them
    PROPERTIES LABELS core)
  # The set-up script's check of what is installed, against faked answers of dpkg's.
  add_test(NAME deps_asks_for_the_machines_own_architecture
    COMMAND ${AFFINE_PYTEST} ${CMAKE_CURRENT_SOURCE_DIR}/scripts/deps_test.py)
  set_tests_properties(deps_asks_for_the_machines_own_architecture PROPERTIES LABELS scripts)
  # The captions' catalogues kept by lupdate from the layout, every caption translated.
  find_program(AFFINE_LUPDATE lupdate PATHS /usr/lib/qt6/bin NO_DEFAULT_PATH REQUIRED)
  add_test(NAME catalogues_are_current_and_complete
    COMMAND ${AFFINE_PYTEST} ${CMAKE_CURRENT_SOURCE_DIR}/scripts/catalogues_test.py)
  set_tests_properties(catalogues_are_current_and_complete PROPERTIES LABELS scripts ENVIRONMENT LUPDATE=${AFFINE_LUPDATE})
endif()
