# The layers that hold extended values, built a second time with the extended arithmetic in
# integers (AFFINE_INTEGER_EXTENDED), for the tests and benchmarks that hold that form against the
# x87 in one program. The two builds live in different inline namespaces (arithmetic/Extended.h),
# so they link side by side. Only where long double is the x87's format: elsewhere the layers
# themselves take the integer form already.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64);
int main() {}
]] AFFINE_LONG_DOUBLE_IS_X87_EXTENDED)

# affine_integer_variant(LAYER SOURCES... [BELOW LAYER...]) makes LAYER_integer from the layer's
# sources whose results depend on the extended type, compiled with the layer's own options and on
# top of LAYER itself (for the rest of it, its include paths and flags) and of the integer variants
# of the layers BELOW it.
#
# The choice of form stays inside the variant: whoever links it compiles in its own form unless it
# asks otherwise, by defining AFFINE_INTEGER_EXTENDED on the sources that call the integer form.
function(affine_integer_variant layer)
  if(NOT AFFINE_LONG_DOUBLE_IS_X87_EXTENDED OR NOT (BUILD_TESTING OR AFFINE_BENCH))
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "BELOW")
  add_library(${layer}_integer STATIC ${ARG_UNPARSED_ARGUMENTS})
  target_compile_definitions(${layer}_integer PRIVATE AFFINE_INTEGER_EXTENDED)
  get_target_property(layer_options ${layer} COMPILE_OPTIONS)
  if(layer_options)
    target_compile_options(${layer}_integer PRIVATE ${layer_options})
  endif()
  list(TRANSFORM ARG_BELOW APPEND _integer)
  target_link_libraries(${layer}_integer PUBLIC ${layer} ${ARG_BELOW})
endfunction()
