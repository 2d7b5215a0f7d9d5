# Runs "rivetfall-tool content check" on a copy of the built content folder with a fixture's
# files laid over it, and prints the check's report. Called by CTest with -DTOOL (rivetfall-tool),
# -DCONTENT (the built content folder), -DWORK (a scratch folder), and -DFIXTURE (a folder whose
# files replace or join the content's) and/or -DREMOVE_TWEAKABLE (a member path of the
# tweakables, dot-separated, removed from the source tweakables -DTWEAKABLES) and/or
# -DSET_TWEAKABLE with -DSET_VALUE (a member path given a JSON value) and/or -DWRITE_FILE with
# -DWRITE_TEXT (a file of the copy written with that text, empty when none is given) and/or
# -DEDIT_FILE with -DEDIT_FROM and -DEDIT_TO (a file of the copy with each match of the regular
# expression replaced). Fails unless the check fails.
file(REMOVE_RECURSE ${WORK})
file(COPY ${CONTENT}/ DESTINATION ${WORK})
if(FIXTURE)
  file(COPY ${FIXTURE}/ DESTINATION ${WORK})
endif()
if(REMOVE_TWEAKABLE)
  file(READ ${TWEAKABLES} text)
  string(REPLACE "." ";" members "${REMOVE_TWEAKABLE}")
  string(JSON text REMOVE "${text}" tweakables ${members})
  file(WRITE ${WORK}/data/tweakables.json "${text}")
endif()
if(SET_TWEAKABLE)
  file(READ ${TWEAKABLES} text)
  string(REPLACE "." ";" members "${SET_TWEAKABLE}")
  string(JSON text SET "${text}" tweakables ${members} "${SET_VALUE}")
  file(WRITE ${WORK}/data/tweakables.json "${text}")
endif()
if(WRITE_FILE)
  file(WRITE ${WORK}/${WRITE_FILE} "${WRITE_TEXT}")
endif()
if(EDIT_FILE)
  file(READ ${WORK}/${EDIT_FILE} text)
  string(REGEX REPLACE "${EDIT_FROM}" "${EDIT_TO}" edited "${text}")
  if(edited STREQUAL text)
    message(FATAL_ERROR "${EDIT_FROM} matches nothing in ${EDIT_FILE}")
  endif()
  file(WRITE ${WORK}/${EDIT_FILE} "${edited}")
endif()
execute_process(COMMAND ${TOOL} content check ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE report
                ERROR_VARIABLE report)
message("${report}")
file(REMOVE_RECURSE ${WORK})
if(status EQUAL 0)
  message(FATAL_ERROR "the content check passed on a broken fixture")
endif()
