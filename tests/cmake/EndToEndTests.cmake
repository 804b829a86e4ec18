# e2e: the real program on a virtual X server and on a headless Wayland compositor, driven by real
# input and checked by screenshots; read through a private accessibility bus; installed and packaged.
# Not for Windows, whose program is tested under Wine (CrossTests.cmake).
if(WIN32)
  return()
endif()
set(e2e ${AFFINE_PYTEST} ${CMAKE_CURRENT_SOURCE_DIR}/e2e_xvfb.py)
# For the scripts that must know a sanitized program (its resident size grows by design, and the
# packaged program is the sanitized build's): AFFINE_SANITIZED=1.
set(e2e_told_env ${e2e_env})
if(AFFINE_SANITIZE)
  list(APPEND e2e_told_env AFFINE_SANITIZED=1)
endif()

# Driven by key presses, closed as a window manager would, with exit code 0 (and, in a sanitizer
# build, no leak); at twice the scale too, where each pixel must show as a 2 x 2 block of its own
# colour. With the mouse too: clicks beside the thumb and on the tick marks, the wheel, drags checked
# while the button is down, a drag released outside the window, a button held on the ticks.
# Screenshots land in the build's tests/<test name>/.
foreach(scale 1 2)
  foreach(input Keys Pointer)
    set(name e2e_xvfb)
    if(input STREQUAL "Pointer")
      string(APPEND name _pointer)
    endif()
    if(scale GREATER 1)
      string(APPEND name _scale${scale})
    endif()
    add_test(NAME ${name} COMMAND ${e2e}::Test${input} --program $<TARGET_FILE:affine-demo> --picture ${picture}
                                  --out ${CMAKE_CURRENT_BINARY_DIR}/${name} --scale ${scale})
    set_tests_properties(${name} PROPERTIES LABELS e2e TIMEOUT 300 ENVIRONMENT "${e2e_env}")
  endforeach()
endforeach()

# The session ending the program by each of its signals.
add_test(NAME e2e_session_end COMMAND ${e2e}::TestSessionEnd --program $<TARGET_FILE:affine-demo> --picture ${picture}
                                      --out ${CMAKE_CURRENT_BINARY_DIR}/e2e_session_end)
set_tests_properties(e2e_session_end PROPERTIES LABELS e2e TIMEOUT 300 ENVIRONMENT "${e2e_env}")

# Random input for AFFINE_SOAK_SECONDS (a short soak; configure a longer one to run on request:
# -DAFFINE_SOAK_SECONDS=180, then `ctest -L soak`), from a seed it prints.
add_test(NAME e2e_soak COMMAND ${e2e}::test_soak --program $<TARGET_FILE:affine-demo> --picture ${picture}
                               --out ${CMAKE_CURRENT_BINARY_DIR}/e2e_soak --seconds ${AFFINE_SOAK_SECONDS})
math(EXPR soak_timeout "${AFFINE_SOAK_SECONDS} + 180")
set_tests_properties(e2e_soak PROPERTIES LABELS "e2e;soak" TIMEOUT ${soak_timeout} ENVIRONMENT "${e2e_told_env}")

# What a screen reader reads, through a private accessibility bus, before and after real keys.
find_program(DBUS_RUN_SESSION dbus-run-session REQUIRED)
add_test(NAME e2e_atspi
  COMMAND ${DBUS_RUN_SESSION} -- ${AFFINE_PYTEST} ${CMAKE_CURRENT_SOURCE_DIR}/atspi_test.py --program $<TARGET_FILE:affine-demo>)
set_tests_properties(e2e_atspi PROPERTIES LABELS e2e TIMEOUT 300 ENVIRONMENT "${e2e_env}")
# In the desktop's language: each catalogue's, Japanese first of two (the captions' own), and one
# without a catalogue (the layout's captions).
foreach(language en de fr es ja:de pt)
  string(MAKE_C_IDENTIFIER ${language} name)
  add_test(NAME e2e_atspi_in_${name}
    COMMAND ${DBUS_RUN_SESSION} -- ${AFFINE_PYTEST} ${CMAKE_CURRENT_SOURCE_DIR}/atspi_test.py --program $<TARGET_FILE:affine-demo>
            --language ${language})
  set_tests_properties(e2e_atspi_in_${name} PROPERTIES LABELS e2e TIMEOUT 300 ENVIRONMENT "${e2e_env}")
endforeach()

# Natively on Wayland, on a headless weston: at output scale 1 and 2, and scaled by Qt itself.
# (Not emulated: X11 covers the emulated program.)
if(NOT emulated)
  set(output_scales 1 2 1)
  set(qt_scales 1 1 2)
  foreach(output_scale qt_scale IN ZIP_LISTS output_scales qt_scales)
    set(name wayland_scale${output_scale})
    if(qt_scale GREATER 1)
      string(APPEND name _qt${qt_scale})
    endif()
    add_test(NAME ${name}
      COMMAND ${AFFINE_PYTEST} ${CMAKE_CURRENT_SOURCE_DIR}/wayland_test.py --program $<TARGET_FILE:affine-demo>
              --window-tests $<TARGET_FILE:window_tests> --picture ${picture} --out ${CMAKE_CURRENT_BINARY_DIR}/${name}
              --output-scale ${output_scale} --scale ${qt_scale})
    set_tests_properties(${name} PROPERTIES LABELS "e2e;wayland" TIMEOUT 300 ENVIRONMENT "${sanitizer_env}")
  endforeach()
endif()

# Installed and packaged as a desktop program; the packaged program ignores Qt's own options.
add_test(NAME install_and_package
  COMMAND ${AFFINE_PYTEST} ${CMAKE_CURRENT_SOURCE_DIR}/install_test.py --build ${PROJECT_BINARY_DIR}
          --picture ${picture} --out ${CMAKE_CURRENT_BINARY_DIR}/install_and_package)
set_tests_properties(install_and_package PROPERTIES LABELS "e2e;install" TIMEOUT 600 ENVIRONMENT "${e2e_told_env}")
