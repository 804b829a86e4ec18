# window: the window headless (Qt's offscreen platform), at several screen scales and under a comma
# locale; endurance: 100,000 track-bar changes.
set(headless QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE= ${sanitizer_env})

# Wine hands a Windows program no variable whose name begins with QT_: there the tests are given
# Qt's variables on their command line too, and window_main.cpp sets them before Qt starts.
function(qt_variables_as_arguments out)  # ARGN: NAME=VALUE...
  set(arguments)
  if(WIN32)
    foreach(variable ${ARGN})
      if(variable MATCHES "^QT_")
        list(APPEND arguments --environment=${variable})
      endif()
    endforeach()
  endif()
  set(${out} ${arguments} PARENT_SCOPE)
endfunction()

add_executable(window_tests window_main.cpp window_test.cpp trackbar_pointer_test.cpp translated_window_test.cpp)
target_compile_definitions(window_tests PRIVATE AFFINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" AFFINE_CATALOGUES="${AFFINE_CATALOGUES}")
target_link_libraries(window_tests PRIVATE window test_support GTest::gtest Qt6::Test)
# The toolkit-free outline (the page's) against Qt's painter, once: no screen scale touches it.
add_executable(raster_canvas_tests raster_canvas_test.cpp)
target_link_libraries(raster_canvas_tests PRIVATE window GTest::gtest_main)
# The window's layout as Qt lays it out, for the page's layout test (the web preset runs it from
# the native build, AFFINE_NATIVE_WINDOW_LAYOUT).
add_executable(window_layout window_layout.cpp)
target_link_libraries(window_layout PRIVATE window)
add_executable(handler_error_tests window_main.cpp handler_errors_test.cpp)
target_link_libraries(handler_error_tests PRIVATE window GTest::gtest Qt6::Test)
if(WIN32)  # Qt is static there: the headless platform is linked in
  foreach(target window_tests handler_error_tests)
    qt_import_plugins(${target} INCLUDE Qt6::QOffscreenIntegrationPlugin)
  endforeach()
endif()

# Unscaled; at a fractional scale whose nearest pixels do not line up with the views' (1.33); at 2,
# the usual high-density screen; at 3, a whole scale that takes the general pixel copy. Each run is
# told on its command line the scale its environment sets, and checks that the window has it.
qt_variables_as_arguments(wine_arguments ${headless})
discover_tests(window_tests "" window ${headless} ARGS --expected-scale=1 ${wine_arguments})
set(window_scales 1.33 2 3)
if(emulated)
  set(window_scales 2)
endif()
foreach(scale ${window_scales})
  qt_variables_as_arguments(wine_arguments ${headless} QT_SCALE_FACTOR=${scale})
  discover_tests(window_tests "/scale${scale}" window ${headless} QT_SCALE_FACTOR=${scale}
    ARGS --expected-scale=${scale} ${wine_arguments})
endforeach()
# At a logical density of 144 dpi (Qt's own scaling off, so that fonts meet that density): the
# layout's 9-point fonts must still be 12 pixels, as drawn at 96 dpi.
if(NOT emulated)
  discover_tests(window_tests "/font_dpi144" window ${headless} QT_FONT_DPI=144 QT_ENABLE_HIGHDPI_SCALING=0
    ARGS --expected-scale=1)
endif()
qt_variables_as_arguments(wine_arguments ${headless})
discover_tests(handler_error_tests "" window ${headless} ARGS ${wine_arguments})
discover_tests(raster_canvas_tests "" window ${headless})

# The same window under a comma locale: the scale label follows the user's separator. A filter
# that matched no test would pass by running nothing, so the run must report a passed test.
# (Windows takes the separator from its regional settings, not from the environment.)
if(NOT WIN32)
  add_test(NAME window_comma_locale COMMAND window_tests --gtest_filter=*RegionalDecimalSeparator*)
  set_tests_properties(window_comma_locale PROPERTIES LABELS window ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;LANG=de_DE.UTF-8;LC_ALL=de_DE.UTF-8;EXPECTED_DECIMAL_SEPARATOR=,;${sanitizer_env}"
    PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] [1-9][0-9]* tests?\\."
    FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]|Sanitizer|runtime error")
endif()

# The same code as the window tests, 100,000 times over: too slow emulated.
if(NOT emulated)
  add_executable(endurance_tests window_main.cpp endurance_test.cpp)
  target_link_libraries(endurance_tests PRIVATE window GTest::gtest Qt6::Test)
  add_test(NAME endurance COMMAND endurance_tests)
  set_tests_properties(endurance PROPERTIES LABELS endurance ENVIRONMENT "${headless}" TIMEOUT 1200)
endif()
