# Usage: cmake -DBUILD=<build tree> -DSCRATCH=<empty folder> -DSOURCE=<consumer folder> [-DFLAGS=<compiler flags>]
#            -P buildConsumer.cmake
# Installs the build tree into a scratch prefix, then configures, builds and runs the consumer against it alone. A
# sanitized tree needs its sanitizers in the consumer too.

file(REMOVE_RECURSE ${SCRATCH})
function(step)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "Failed (${failed}): ${ARGN}")
    endif()
endfunction()
step(${CMAKE_COMMAND} --install ${BUILD} --prefix ${SCRATCH}/prefix)
step(${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH}/build -G Ninja -DCMAKE_PREFIX_PATH=${SCRATCH}/prefix
    "-DCMAKE_CXX_FLAGS=${FLAGS}")
step(${CMAKE_COMMAND} --build ${SCRATCH}/build)
step(${SCRATCH}/build/consumer)
