# Installs the build tree into a fresh prefix, as a packager does, and checks
# what lands there: the program in the bin directory, where it starts and
# prints its usage, and the sample element files, byte for byte, in the
# package's data directory.
#
#   cmake -DBUILD_DIR=... -DPREFIX=... -DBINDIR=bin -DDATADIR=share
#         -DSAMPLES_DIR=... -P install_test.cmake

foreach(v BUILD_DIR PREFIX BINDIR DATADIR SAMPLES_DIR)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "${v} not given")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(program "${PREFIX}/${BINDIR}/zor")
if(NOT EXISTS "${program}")
  message(FATAL_ERROR "no ${program} after the install:\n${output}")
endif()

# The installed program, started from a directory of its own with no
# terminal type: the usage text and exit status 0.
set(run_dir "${PREFIX}/run")
file(MAKE_DIRECTORY "${run_dir}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=TERM --unset=ZOR "${program}" -?
                WORKING_DIRECTORY "${run_dir}" INPUT_FILE /dev/null TIMEOUT 20
                RESULT_VARIABLE result OUTPUT_VARIABLE usage ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "installed zor -? ended with ${result}:\n${usage}${errors}")
endif()
foreach(line "Usage:  >zor [-option]" "-? :  Display this message."
             "Option overrides the STORED switches in ZOR.SYS file."
             "You can direct the directory where ZOR.SYS file exists.")
  string(FIND "${usage}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "usage text lacks \"${line}\":\n${usage}")
  endif()
endforeach()
file(GLOB left RELATIVE "${run_dir}" "${run_dir}/*")
if(left)
  message(FATAL_ERROR "zor -? wrote files: ${left}")
endif()

foreach(name comet.dat comet_lib.dat mpla.dat mpla_lib.dat)
  set(installed "${PREFIX}/${DATADIR}/zor/${name}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SAMPLES_DIR}/${name}" "${installed}"
                  RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    message(FATAL_ERROR "${installed} is missing or differs from the sample")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
