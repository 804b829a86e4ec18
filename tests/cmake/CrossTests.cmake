# A cross build's own tests: the emulated program against the native one (AFFINE_NATIVE_PROGRAM, the
# x86-64 build's), and on Windows the Wine server every test runs in and the installer.
if(NOT emulated)
  return()
endif()

if(AFFINE_WINESERVER)
  # One persistent wine server for the run (support/start_wine_server.sh says why).
  add_test(NAME wine_server_start
    COMMAND /bin/sh ${CMAKE_CURRENT_SOURCE_DIR}/support/start_wine_server.sh ${AFFINE_WINESERVER}
            ${CMAKE_CROSSCOMPILING_EMULATOR})
  add_test(NAME wine_server_stop COMMAND ${AFFINE_WINESERVER} --kill)
  list(JOIN AFFINE_WINE_LAUNCHER " " launcher)
  set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine LABELS core
    ENVIRONMENT "AFFINE_WINE_LAUNCHER=${launcher}")
  set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine LABELS core)
  set(emulator_fixture FIXTURES_REQUIRED wine)
  # The long form, left out of the preset's suite: many short starts of one test program with and
  # without randomisation, counted (ctest --test-dir build-windows -L long).
  add_test(NAME wine_start_loop
    COMMAND ${AFFINE_PYTEST} ${CMAKE_CURRENT_SOURCE_DIR}/wine_starts_test.py --program $<TARGET_FILE:core_tests>
            --program-arguments=--gtest_filter=*ColourTableTest.*)
  set_tests_properties(wine_start_loop PROPERTIES LABELS long TIMEOUT 7200 ${emulator_fixture}
    ENVIRONMENT "${emulator_env};AFFINE_WINE_LAUNCHER=${launcher}")
endif()
if(NOT AFFINE_GUI)
  return()
endif()
set(e2e ${AFFINE_PYTEST} ${CMAKE_CURRENT_SOURCE_DIR}/e2e_xvfb.py::TestSameAsNative)

if(WIN32)
  # The Windows program under Wine on a virtual X server, each test in a Wine prefix of its own:
  # driven by real keys and a pointer drag, its views pixel for pixel those of the Linux program
  # at every state; its title, icon and exit code.
  # Wine takes its Windows' language from the locale: a Japanese one (compiled here from Debian's
  # locales), so that the program shows the window's own captions, as on a Japanese Windows, and
  # its views stand where the Linux program's do.
  set(wine_locales ${CMAKE_CURRENT_BINARY_DIR}/locales)
  if(NOT EXISTS ${wine_locales}/ja_JP.UTF-8)
    file(MAKE_DIRECTORY ${wine_locales})
    execute_process(COMMAND localedef -i ja_JP -f UTF-8 ${wine_locales}/ja_JP.UTF-8 COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(wine_env ${emulator_env} "WINEDLLOVERRIDES=mscoree,mshtml=" "LOCPATH=${wine_locales}"
      "AFFINE_PROGRAM_LOCALE=ja_JP.UTF-8")
  if(AFFINE_NATIVE_PROGRAM)
    add_test(NAME e2e_wine_same_views_as_linux
      COMMAND ${e2e} --views-only --program $<TARGET_FILE:affine-demo> --picture ${picture}
              --out ${CMAKE_CURRENT_BINARY_DIR}/e2e_wine_same_views_as_linux --native ${AFFINE_NATIVE_PROGRAM})
    set_tests_properties(e2e_wine_same_views_as_linux PROPERTIES LABELS e2e TIMEOUT 600 RUN_SERIAL TRUE
      ENVIRONMENT "${wine_env};WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/wine-e2e")
  endif()
  # The program's own resources read back from the .exe: its version information and its icon.
  add_test(NAME windows_resources
    COMMAND ${AFFINE_PYTEST} ${CMAKE_CURRENT_SOURCE_DIR}/windows_resources_test.py --program $<TARGET_FILE:affine-demo>
            --icon ${PROJECT_SOURCE_DIR}/app/icon.ico)
  set_tests_properties(windows_resources PROPERTIES LABELS e2e)
  # The installer and the zip, as a Windows user meets them.
  add_test(NAME windows_installer
    COMMAND ${AFFINE_PYTEST} ${CMAKE_CURRENT_SOURCE_DIR}/windows_installer_test.py --build ${PROJECT_BINARY_DIR}
            --picture ${picture} --out ${CMAKE_CURRENT_BINARY_DIR}/windows_installer)
  # One Wine program on screen at a time: each of these waits for its own window to appear.
  set_tests_properties(windows_installer PROPERTIES LABELS "e2e;install" TIMEOUT 600 RUN_SERIAL TRUE
    ENVIRONMENT "${wine_env};WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/wine-installer")
elseif(AFFINE_NATIVE_PROGRAM)
  # The emulated program against the native one, state by state after the same key presses: the
  # same pixels.
  add_test(NAME e2e_same_pixels_as_native
    COMMAND ${e2e} --program $<TARGET_FILE:affine-demo> --picture ${picture}
            --out ${CMAKE_CURRENT_BINARY_DIR}/e2e_same_pixels_as_native --native ${AFFINE_NATIVE_PROGRAM})
  set_tests_properties(e2e_same_pixels_as_native PROPERTIES LABELS e2e TIMEOUT 600
    ENVIRONMENT "${e2e_env}")
endif()
