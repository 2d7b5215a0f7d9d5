cmake_minimum_required(VERSION 3.20)
# Fails when a source of the fight rules does not compile against a copy of src/ from which the
# display framework, the UI component set and the engine's audio are taken away, with no SDL
# include path: the fight rules then run where none of them exists.
# Arguments: COMPILER, SOURCE_ROOT (src/), WORK_DIR, RULES_DIR and RULES_SOURCES, FOLDERS (the
# folders under RULES_DIR whose sources are compiled), and optionally SHARD and SHARDS: only every
# SHARDS-th wanted source from the SHARD-th on is compiled.
file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${SOURCE_ROOT}/" DESTINATION "${WORK_DIR}"
     PATTERN "platform/display" EXCLUDE
     PATTERN "platform/ui" EXCLUDE
     PATTERN "tindrel/core/sound" EXCLUDE
     PATTERN "AudioManager.*" EXCLUDE)
set(failures "")
if(NOT DEFINED SHARDS)
  set(SHARDS 1)
  set(SHARD 0)
endif()
set(index -1)
foreach(source IN LISTS RULES_SOURCES)
  if(IS_ABSOLUTE "${source}")
    file(RELATIVE_PATH source "${RULES_DIR}" "${source}")
  endif()
  set(wanted FALSE)
  foreach(folder IN LISTS FOLDERS)
    if(source MATCHES "^${folder}/")
      set(wanted TRUE)
    endif()
  endforeach()
  if(NOT wanted)
    continue()
  endif()
  math(EXPR index "${index} + 1")
  math(EXPR slot "${index} % ${SHARDS}")
  if(NOT slot EQUAL SHARD)
    continue()
  endif()
  file(RELATIVE_PATH rules_path "${SOURCE_ROOT}" "${RULES_DIR}/${source}")
  execute_process(
    COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I${WORK_DIR} ${WORK_DIR}/${rules_path}
    ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(APPEND failures "${source} does not compile alone:\n${errors}\n")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
