# The page's script (OUT) joined from its parts (PARTS, in order, separated by "|"): one classic
# script, every part inside one closure, since a module script does not load from file://.
string(REPLACE "|" ";" parts "${PARTS}")
set(script "// Joined at build time from web/script/: edit the parts there.\n\"use strict\";\n\n(function () {\n")
foreach(part IN LISTS parts)
  file(READ ${part} text)
  cmake_path(GET part FILENAME name)
  string(APPEND script "\n// ${name}\n${text}")
endforeach()
string(APPEND script "})();\n")
file(WRITE ${OUT} "${script}")
