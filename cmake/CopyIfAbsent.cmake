# cmake -DSRC=file -DDST=file -P CopyIfAbsent.cmake: copies only when DST does not exist yet.
if(NOT EXISTS "${DST}")
    configure_file("${SRC}" "${DST}" COPYONLY)
endif()
