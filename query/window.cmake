# The query window Form177. Kept apart from the request so that the command line and the
# tests of the request need no Qt.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

add_library(torvanel_query_window STATIC Form177.cpp Form177.h WindowSupport.cpp WindowSupport.h
  CompareWindow.cpp CompareWindow.h)
add_library(Torvanel::query_window ALIAS torvanel_query_window)
set_target_properties(torvanel_query_window PROPERTIES AUTOMOC ON)
target_include_directories(torvanel_query_window PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(torvanel_query_window PUBLIC Qt6::Widgets Torvanel::query)
