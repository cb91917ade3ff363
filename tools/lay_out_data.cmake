# Lays the shipped data out beside the programs without ever overwriting a user's file.
#   cmake -DSRC=<data folder> -DDST=<program folder> -P lay_out_data.cmake
# A file is copied only when it does not exist at the destination and was never laid out before:
# the manifest .shipped_data in DST lists what has been laid out (or found present), so a demo file
# that the user deleted does not come back with the next build.
if(NOT SRC OR NOT DST)
    message(FATAL_ERROR "lay_out_data.cmake needs -DSRC=<data folder> -DDST=<program folder>")
endif()
if(NOT IS_DIRECTORY "${SRC}")
    return()
endif()

set(manifest "${DST}/.shipped_data")
set(done "")
if(EXISTS "${manifest}")
    file(STRINGS "${manifest}" done)
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SRC}" "${SRC}/*")
list(SORT files)
set(added "")
foreach(rel IN LISTS files)
    list(FIND done "${rel}" seen)
    if(NOT seen EQUAL -1)
        continue()
    endif()
    if(NOT EXISTS "${DST}/${rel}")
        get_filename_component(dir "${DST}/${rel}" DIRECTORY)
        file(MAKE_DIRECTORY "${dir}")
        file(COPY_FILE "${SRC}/${rel}" "${DST}/${rel}" ONLY_IF_DIFFERENT)
    endif()
    list(APPEND added "${rel}")
endforeach()

if(added)
    list(JOIN added "\n" lines)
    file(APPEND "${manifest}" "${lines}\n")
endif()
