# cmake -DBASH=<bash> -DSOURCE=<source root> -DWORK=<scratch folder> -P expect_planted_include_fails.cmake
# Copies the program's folders into WORK, plants one fault at a time and expects the layer
# check to name it and fail: a header of shell/ included from core/, an include that does not
# name its folder, and a folder circle made by an include that runs back down.
set(folders engine core platform library dates updates viewer references search navigation shell)

function(check_fails what file line expected)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  file(COPY ${SOURCE}/CMakeLists.txt DESTINATION ${WORK})
  foreach(f ${folders})
    file(COPY ${SOURCE}/${f} DESTINATION ${WORK})
  endforeach()
  file(APPEND ${WORK}/${file} "\n${line}\n")
  execute_process(COMMAND ${BASH} ${SOURCE}/scripts/check-layers.sh ${WORK}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(code EQUAL 0)
    message(FATAL_ERROR "${what}: the check passed:\n${out}${err}")
  endif()
  string(FIND "${out}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${what}: the check does not say \"${expected}\":\n${out}${err}")
  endif()
  message(STATUS "${what}: refused as expected")
endfunction()

check_fails("core includes a shell header" core/cDB.cpp "#include \"shell/frmMDIForm.h\""
  "core/ may not include a header of shell/")
check_fails("an include without its folder" viewer/frmDocument.cpp "#include \"frmRemarks.h\""
  "an include names its folder from the source root")
check_fails("the engine reached from above core" viewer/frmDocument.cpp "#include \"engine/qorvel.h\""
  "only core/ reaches the engine library")
check_fails("a circle of folders" dates/frmCalendar.cpp "#include \"navigation/frmMain.h\""
  "folders include each other round a circle")
file(REMOVE_RECURSE ${WORK})
