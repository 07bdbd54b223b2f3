# The module's code as a static library (tests link it directly), and libctb003.so, which adds only the
# three exports and the load/unload hooks.
set(module_dir ${CMAKE_CURRENT_SOURCE_DIR})
file(GLOB_RECURSE module_sources CONFIGURE_DEPENDS ${module_dir}/*.cpp)
list(FILTER module_sources EXCLUDE REGEX "/host/exports\\.cpp$")
list(FILTER module_sources EXCLUDE REGEX "/reports/income_statement/queries/")
add_library(ctb003core STATIC ${module_sources})
target_include_directories(ctb003core PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/include)
target_link_libraries(ctb003core PUBLIC ctbdb ctbui ctbi18n ctbconfig Qt6::Widgets Qt6::PrintSupport)
if(TARGET ctb_income_statement_queries)
  target_link_libraries(ctb003core PUBLIC ctb_income_statement_queries)
endif()
foreach(lib ctbreport ctbformat ctbxlsx)
  if(TARGET ${lib})
    target_link_libraries(ctb003core PUBLIC ${lib})
  endif()
endforeach()

add_library(ctb003 SHARED ${module_dir}/host/exports.cpp)
target_link_libraries(ctb003 PRIVATE ctb003core)
# Only the three entry points leave the library, also none of the static libraries' symbols.
target_link_options(ctb003 PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
# The interface's version: the SONAME changes only when the exports or their structs change
# incompatibly.
set_target_properties(ctb003 PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                                        INSTALL_RPATH "$ORIGIN/ctb003")
install(TARGETS ctb003 LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libctb003
                               NAMELINK_COMPONENT libctb003-dev)
