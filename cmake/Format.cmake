# `format` rewrites the project's C++ files with .clang-format; `format-check` fails on drift.
find_program(CLANG_FORMAT clang-format)
if(CLANG_FORMAT)
  add_custom_target(format COMMAND ${PROJECT_SOURCE_DIR}/scripts/format.sh
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
  add_custom_target(format-check COMMAND ${PROJECT_SOURCE_DIR}/scripts/format.sh --check
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
endif()
