# The page of the benchmark's site: its benchmark's script loaded before page.js.
# usage: cmake -DPAGE=SITE/index.html -P WithBench.cmake
file(READ ${PAGE} page)
string(REPLACE "<script src=\"page.js\">" "<script src=\"page_bench.js\"></script>\n<script src=\"page.js\">"
       with_bench "${page}")
if(with_bench STREQUAL page)
  message(FATAL_ERROR "${PAGE} loads no page.js")
endif()
file(WRITE ${PAGE} "${with_bench}")
